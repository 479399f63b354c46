#include "engine/ContextRun.h"

#include <utility>
#include <vector>

#include "document/ZelDocument.h"
#include "output/ScriptFontTable.h"
#include "repository/CPageInfo.h"
#include "repository/CReportForm.h"
#include "repository/component/CBaseComponent.h"
#include "repository/item/ItemOwner.h"
#include "supporter/PageOrientationText.h"

namespace {

std::unique_ptr<ReportRun> MakeRunOf(IEngineContext& context, const CReportForm& form, bool secondary,
                                     CString& error) {
    auto run =
        std::make_unique<ReportRun>(form, context.GetDatasetMaps(), secondary, context.GetPictureFolder());
    if (!run->IsValid()) {
        error = CString("There is not enough memory to run the report.");
        return nullptr;
    }
    EngineItemOwner& items = run->GetServices().GetEngineItemOwner();
    context.PrepareItemSettings(items.MutableSettings());
    items.ApplyHostSettings(context);
    items.SetCommonValues(context.GetCommonValues());
    items.SetCommonImages(context.GetCommonImages());
    items.SetImageCache(context.GetSharedImageCache());
    items.SetWarningSink(context.GetWarningSink());
    items.SetMultiLanguageFonts(context.GetMultiLanguageFonts());
    items.SetOutputControl(context.GetOutputControl());
    items.SetSessionCookie(context.GetSessionCookie());
    items.SetElevatedHelper(context.GetElevatedHelper());
    ExpressionHostValues values;
    values.commonValues = context.GetCommonValues();
    context.PrepareExpressionValues(values);
    run->GetExpressionContext().SetHostValues(values);
    // The layout reads the same two control settings the items do.
    LayoutSettings layout = run->GetServices().GetLayoutSettings();
    layout.previewMode = items.GetItemSettings().previewMode != 0;
    layout.exportLineItems = items.GetItemSettings().excelExportLineItem != 0;
    run->GetServices().SetLayoutSettings(layout);
    return run;
}

ScriptEnvironment LoggingEnvironment(IEngineContext& context) {
    // The report's scripts write to the control's log.
    ScriptEnvironment environment;
    environment.output = [&context](const std::string& text) {
        if (context.IsLogOn())
            context.WriteLog(CString::FromUtf8(text));
    };
    environment.errorOutput = environment.output;
    // A script that fails leaves the data it was to prepare as it was: the
    // run goes on, and fails.
    environment.showMessage = [&context](const CString& text) { context.ShowFailure(text); };
    // A script the parser gave up on did not prepare what it was to: the
    // run goes on, and warns.
    environment.warning = context.GetWarningSink();
    return environment;
}

} // namespace

void ContextFontWarnings::MissingGlyph(char32_t codePoint, const std::string& family) {
    if (!m_context.IsLogOn())
        return;
    m_context.WriteLog(FormatString("Font: no installed face has the character U+%04X (face \"%s\"); it is "
                                    "drawn as the replacement character.",
                                    static_cast<unsigned>(codePoint), CString::FromUtf8(family)));
}

void ContextFontWarnings::UnshownCharacter(char32_t codePoint, const std::string& family) {
    if (!m_context.IsLogOn())
        return;
    m_context.WriteLog(
        FormatString("Font: the PDF writer cannot express the character U+%04X (face \"%s\"); it "
                     "is drawn as an empty box.",
                     static_cast<unsigned>(codePoint), CString::FromUtf8(family)));
}

void ContextFontWarnings::UnreadableFontFile(const std::string& file) {
    if (!m_context.IsLogOn())
        return;
    m_context.WriteLog(
        FormatString("Font: the font file \"%s\" cannot be read; the text is drawn in the next "
                     "face that has it.",
                     CString::FromUtf8(file)));
}

void ContextFontWarnings::ReplacedFace(const std::string& asked, const std::string& used) {
    const CString text = FormatString("The font \"%s\" cannot be embedded in the PDF (its outlines are not "
                                      "TrueType); its text is drawn in \"%s\".",
                                      CString::FromUtf8(asked), CString::FromUtf8(used));
    if (const auto sink = m_context.GetWarningSink())
        sink(text);
    if (m_context.IsLogOn())
        m_context.WriteLog(CString("Font: ") + text);
}

ContextLanguageFonts::ContextLanguageFonts(IEngineContext& context, const CString& format) {
    if (format.CompareNoCase(CString("PDF")) != 0)
        return;
    ItemSettings settings;
    context.PrepareItemSettings(settings);
    const ScriptFontTable* table = context.GetMultiLanguageFonts();
    if (!settings.pdfMultiLanguage || !table)
        return;
    std::vector<platform::PreferredFace> faces;
    for (const CString& code : table->GetOrder()) {
        const ScriptFontEntry* entry = table->FindScript(code);
        if (!entry || entry->face.IsEmpty())
            continue;
        platform::PreferredFace face;
        face.face = entry->face.Str();
        for (const UNICODE_RANGE& range : entry->ranges)
            face.ranges.emplace_back(range.first, range.last);
        faces.push_back(std::move(face));
    }
    m_scope = std::make_unique<platform::ScopedPreferredFaces>(std::move(faces));
}

std::unique_ptr<ReportRun> MakeContextRun(IEngineContext& context, EngineReportForm& form, CString& error) {
    std::unique_ptr<ReportRun> run = MakeRunOf(context, form.GetForm(), form.IsSecondary(), error);
    // The run's copy of the form shares the data texts; a form run only once
    // lets its own hold go, so that the run's reading frees them.
    if (run && form.IsSingleRun())
        for (SqlInfoMap* map : {form.GetForm().GetSqlInfos(), form.GetForm().GetMetaSqlInfos()})
            if (map != nullptr)
                for (auto& entry : *map)
                    if (entry.second)
                        entry.second->ReleaseDataText();
    return run;
}

std::unique_ptr<CPageInfo> PageInfoOfDocument(const ZelDocument& document, bool turnLandscape) {
    double width = document.GetWidth();
    double height = document.GetHeight();
    if (turnLandscape && !IsPortraitOrientation(document.GetOrientation()))
        std::swap(width, height);
    return std::make_unique<CPageInfo>(document.GetOrientation(), width, height, document.GetMarginTop(),
                                       document.GetMarginBottom(), document.GetMarginLeft(),
                                       document.GetMarginRight(), document.GetPaperName());
}

std::unique_ptr<ReportRun> MakeDocumentRun(IEngineContext& context, const ZelDocument& document,
                                           int pageCount, CString& error) {
    CReportForm form;
    form.SetPageInfo(PageInfoOfDocument(document, false));
    std::unique_ptr<ReportRun> run = MakeRunOf(context, form, false, error);
    if (run)
        run->GetForm().m_totalPages = pageCount;
    return run;
}

std::unique_ptr<ReportRun> MakeSiblingRun(IEngineContext& context, EngineReportForm& form, ReportRun& shown,
                                          CString& error) {
    std::unique_ptr<ReportRun> run = MakeRunOf(context, shown.GetForm(), form.IsSecondary(), error);
    if (!run)
        return nullptr;
    run->GetServices().GetEngineItemOwner().SetColumnPictures(&shown.GetPictures().GetEntries());
    // Its meta values are asked of the server the shown run's data came from.
    run->GetExpressionContext().SetMetaRequestSettings(shown.GetExpressionContext().GetMetaRequestSettings());
    // A copy does not carry the columns the shown run resolved against the
    // data: they are resolved again on it.
    CReportForm& copy = run->GetForm();
    if (copy.GetRootComponent())
        copy.GetRootComponent()->ResolveMetaColumns(&copy);
    return run;
}

int RunContextScript(IEngineContext& context, ReportRun& run, const CString& name, ScriptHookErrors errors) {
    return run.RunScript(name, LoggingEnvironment(context), errors);
}

bool QueryContextRun(IEngineContext& context, ReportRun& run, CString& error) {
    const ScriptEnvironment environment = LoggingEnvironment(context);
    auto prepare = [&context](DataContext& data) { context.PrepareDataContext(data); };
    return run.Query(prepare, environment, ScriptHookErrors::ShowAll, error);
}

bool QueryAndCountPages(IEngineContext& context, ReportRun& run, CString& error) {
    context.ShowProgressWindow();
    context.UpdateProgress(50, CString("Data Querying.."));
    if (!QueryContextRun(context, run, error)) {
        context.HideProgressWindow();
        return false;
    }
    context.UpdateProgress(70, CString("Page Calculating.."));
    if (context.IsLogOn())
        context.WriteLog(CString("CalcPage START\n"));
    const PageLoopResult counted = run.CalculatePages([&context](int page) {
        context.UpdateProgress(70, FormatString(CString("Page Calculating.. : page %d"), page));
        return !context.IsJobCancelled();
    });
    if (context.IsLogOn())
        context.WriteLog(CString("CalcPage END\n"));
    if (!counted.ok) {
        context.HideProgressWindow();
        error = CString("The pages could not be calculated: ") + counted.error;
        return false;
    }
    return true;
}
