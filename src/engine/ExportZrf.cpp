#include "engine/ExportZrf.h"

#include "document/ZelDocument.h"
#include "document/ZrfPageSpool.h"
#include "engine/ExporterFactories.h"
#include "engine/IEngineContext.h"
#include "engine/ReportRun.h"
#include "platform/AtomicFileWriter.h"
#include "platform/CheckedCast.h"
#include "platform/Exceptions.h"
#include "repository/CArgInfo.h"
#include "repository/CColumnInfo.h"
#include "repository/CDCBand.h"
#include "repository/CPageInfo.h"
#include "repository/CReportForm.h"
#include "repository/CReportInfo.h"
#include "repository/CSQLInfo.h"
#include "repository/LayoutServices.h"
#include "repository/component/CBaseComponent.h"
#include "repository/component/ReferenceTags.h"

namespace {

const ExportFormat kZrfFormat{CString(".zrf"),
                              CString("ZelReport Files(*.zrf)|*.zrf||"),
                              CString(),
                              CString("Zrf Exporting Start.."),
                              CString("Zrf Exporting finished.."),
                              CString()};

// The text of an expression evaluated for the form and its root; empty
// when it does not parse.
CString EvaluateForForm(CReportForm& form, const CString& text) {
    CBaseComponent* root = form.GetRootComponent();
    return root && !text.IsEmpty() ? EvaluateReferenceText(&form, root, text) : CString();
}

const CDCBand* FindRootBand(const CReportForm& form, const char* id) {
    const CBaseComponent* root = form.GetRootComponent();
    return root ? root->FindBand(CString(id)) : nullptr;
}

int RootBandHeight(const CReportForm& form, const char* id) {
    const CDCBand* band = FindRootBand(form, id);
    return band ? band->GetHeight() : 0;
}

} // namespace

void StoreCommonValues(ZelDocument& document, const CMapStringToString* commonValues) {
    if (!commonValues)
        return;
    for (const auto& [id, value] : *commonValues)
        document.SetRefValue(CString("[CT]") + id, value);
}

void StoreArgumentValues(ZelDocument& document, const CArgInfo* arguments) {
    if (!arguments)
        return;
    for (int i = 0; i < arguments->GetArgCount(); ++i)
        document.SetRefValue(CString("[A]") + arguments->GetArgNameAt(i), arguments->GetArgValueAt(i));
}

void StoreMetaValues(ZelDocument& document, CReportForm& form) {
    const SqlInfoMap* metas = form.GetMetaSqlInfos();
    ILayoutServices* services = form.GetLayoutServices();
    if (!metas)
        return;
    for (const auto& [sqlId, sql] : *metas) {
        if (!sql || !sql->GetColumns())
            continue;
        for (const auto& column : *sql->GetColumns()) {
            if (!column)
                continue;
            CString upper = column->GetName();
            upper.MakeUpper();
            const CString value =
                services ? services->GetDatasetFirstRowValue(sqlId, column->GetName()) : CString();
            document.SetRefValue(CString("[META]") + sqlId + CString("#") + upper, value);
        }
    }
}

void StoreReferenceValues(ZelDocument& document, IEngineContext& context, CReportForm& form) {
    StoreCommonValues(document, context.GetCommonValues());
    StoreArgumentValues(document, form.GetArgInfo());
    StoreMetaValues(document, form);
}

std::unique_ptr<ZelDocument> MakeRecordingDocument(CDC* measuring, const CString& path,
                                                   const ExportGeometry& g, const CReportForm& form,
                                                   const ExportSettings& settings) {
    const CPageInfo* page = form.GetPageInfo();
    auto document = std::make_unique<ZelDocument>(
        measuring, path, platform::SaturatingCast<int>(g.pageWidth),
        platform::SaturatingCast<int>(g.pageHeight), platform::SaturatingCast<int>(g.printableWidth),
        platform::SaturatingCast<int>(g.printableHeight), platform::SaturatingCast<int>(g.leftMargin),
        platform::SaturatingCast<int>(g.topMargin), page ? page->GetPageSize() : CString(),
        page ? page->GetOrientation() : CString(), page ? page->GetLanguage() : CString());
    document->SetIncludeImage(settings.includeImage);
    document->SetFontRevision(settings.fontRevision);
    return document;
}

MasterPageCursor::MasterPageCursor(CReportForm& form, bool on) : m_form(form), m_on(on) {}

bool MasterPageCursor::Take(int page, CString& title) {
    title.Empty();
    const CArray<int>* starts = m_form.m_groupStartPages.get();
    if (!m_on || !starts)
        return false;
    while (m_position < starts->GetSize() && starts->GetAt(m_position) < page)
        ++m_position;
    if (m_position >= starts->GetSize() || starts->GetAt(m_position) != page)
        return false;
    const CStringArray* names = m_form.m_groupKeys.get();
    if (names && m_position < names->GetSize())
        title = EvaluateForForm(m_form, names->GetAt(m_position));
    ++m_position;
    return true;
}

// Every page goes onto one recorder of the document, so that the pictures
// it numbers keep names of their own across the run; a page opens in the
// document just before it is laid out, as a master page where a group
// starts. A document built for the preview also tells the searchable
// preview of its pages.
class ExportZrf::DocumentPages final : public PageSink {
public:
    DocumentPages(ExportZrf& exporter, ZelDocument& document, ZelRecordingCDC& device)
        : m_exporter(exporter), m_document(document), m_device(device),
          m_masters(exporter.GetReport(), exporter.m_settings.sheetPerMasterPage) {}
    // The preview's building: pages numbered from the offset on.
    void TellPreview(int pageOffset) {
        m_building = true;
        m_offset = pageOffset;
    }
    CDC* BeginPage(int page, CString&) override {
        const ExportSettings& settings = m_exporter.m_settings;
        if (m_building) {
            if (settings.previewIsSearchable)
                m_exporter.m_context.PostSearchPageMessage(1, m_offset + page);
            else if (settings.progress)
                m_exporter.m_context.SetProgressText(
                    FormatString(CString("Generating Report : Page %d"), m_offset + page));
        }
        CString title;
        const bool master = m_masters.Take(page, title);
        m_document.AddPage(master ? 1 : 0, title);
        return &m_device;
    }
    // A file's export: each page goes out to the spool once it is drawn.
    void SpoolTo(ZrfPageSpool& spool, const CString& path) {
        m_spool = &spool;
        m_path = path;
    }
    bool EndPage(int page, CDC&, CString& error) override {
        if (m_spool) {
            CString reason;
            if (!m_spool->SpoolPage(m_document.GetRoot()->GetPages().GetCount(), reason)) {
                error = WriteFailure("ZRF", m_path, reason);
                return false;
            }
        }
        if (m_building && m_exporter.m_settings.previewIsSearchable) {
            if (m_offset == 0 && page == 1)
                m_exporter.m_context.SetSearchDocument(&m_document);
            else
                m_exporter.m_context.PostSearchPageMessage(2, m_offset + page);
        }
        return true;
    }

private:
    ExportZrf& m_exporter;
    ZelDocument& m_document;
    ZelRecordingCDC& m_device;
    MasterPageCursor m_masters;
    bool m_building = false;
    int m_offset = 0;
    ZrfPageSpool* m_spool = nullptr;
    CString m_path;
};

ExportZrf::ExportZrf(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
                     const ExportGeometry& geometry, double scale, const CString& option)
    : ExportExe(context, run, fromPage, toPage, geometry, scale, option) {}

ExportZrf::ExportZrf(ReportRun& run, IEngineContext& context)
    : ExportExe(context, run, 1, run.GetPageCount(), GeometryOfForm(run.GetForm(), 1.0), 1.0,
                CString("Zrf")) {}

std::unique_ptr<ZelDocument> ExportZrf::NewDocument(const CString& path) {
    const ExportGeometry geometry{m_pageWidth,       m_pageHeight, m_printableWidth,
                                  m_printableHeight, m_leftMargin, m_topMargin};
    const CReportForm& form = GetReport();
    std::unique_ptr<ZelDocument> document =
        MakeRecordingDocument(&GetMeasuringDC(), path, geometry, form, m_settings);
    document->SetDWidth(m_pageWidth);
    document->SetDHeight(m_pageHeight);
    document->SetMarginHeader(RootBandHeight(form, "PH"));
    document->SetMarginFooter(RootBandHeight(form, "PT"));
    return document;
}

bool ExportZrf::Run(CString& error) {
    ExportFileTarget target;
    if (!ChooseOutput(kZrfFormat, target, error))
        return false;
    // Written through the target, so that a confined export file stays in
    // the folder that was checked; opened first, so that an output that
    // cannot be written is known before any page is drawn. Until the commit
    // the old file, or none, stays at the path.
    platform::AtomicFileWriter file;
    if (const int err = target.TryOpenWriter(file)) {
        error = WriteFailure("ZRF", target.path, err);
        return false;
    }
    const bool progress = m_settings.progress;
    if (progress) {
        m_context.ShowProgressWindow();
        m_context.UpdateProgress(0, kZrfFormat.startText);
    }
    std::unique_ptr<ZelDocument> document = NewDocument(target.path);
    std::unique_ptr<ZelRecordingCDC> device = document->CreatePageDC();
    if (m_settings.includeImageUrl)
        device->SetRecordMode(2);
    StoreReferenceValues(*document, m_context, GetReport());
    // Each page leaves the document for the spool once it is recorded; the
    // resources stay, for the head that is written last.
    ZrfPageSpool spool(*document->GetRoot());
    CString reason;
    bool written = spool.Open(reason);
    if (!written)
        error = WriteFailure("ZRF", target.path, reason);
    if (written) {
        DocumentPages pages(*this, *document, *device);
        pages.SpoolTo(spool, target.path);
        written = RunPages(pages, error, progress);
    }
    device.reset();
    // A picture the document could not take under its key is told once the
    // pages are recorded.
    for (const CString& failure : document->TakeLookupFailures())
        m_context.ShowMessage(failure, MB_OK);
    if (written) {
        int writeError = 0;
        const auto toFile = [&](const uint8_t* data, size_t size, CString& why) {
            writeError = file.TryWrite(data, size);
            if (writeError)
                why = CString("the file could not be written");
            return writeError == 0;
        };
        written = spool.Finish(toFile, reason) && (writeError = file.TryCommit()) == 0;
        if (!written)
            error = writeError ? WriteFailure("ZRF", target.path, writeError)
                               : WriteFailure("ZRF", target.path, reason);
    }
    if (!written)
        file.Discard();
    if (progress) {
        if (written)
            m_context.UpdateProgress(100, kZrfFormat.finishText);
        m_context.HideProgressWindow();
    }
    if (written)
        m_context.SetExportFilePath(target.path);
    return written;
}

std::unique_ptr<ZelDocument> ExportZrf::MakeDocument(int pageOffset, CString& error) {
    if (!m_settings.runOnThread)
        m_context.HideProgressWindow();
    std::unique_ptr<ZelDocument> document = NewDocument(CString());
    CReportForm& form = GetReport();
    if (const CDCBand* main = FindRootBand(form, "MP"); main && main->GetBackColor() != 0xFFFFFF)
        document->SetBackColor(main->GetBackColor());
    if (const CReportInfo* info = form.GetReportInfo())
        document->SetDocumentName(EvaluateForForm(form, info->GetTitle()));
    std::unique_ptr<ZelRecordingCDC> device = document->CreatePageDC();
    StoreReferenceValues(*document, m_context, form);
    DocumentPages pages(*this, *document, *device);
    pages.TellPreview(pageOffset);
    const bool built = RunPages(pages, error, false);
    device.reset();
    // The measuring device goes with this exporter; the document stays.
    document->SetMeasuringDC(nullptr);
    if (!built) {
        // The preview must not keep a document that goes away here.
        if (m_settings.previewIsSearchable && pageOffset == 0 && m_fromPage <= 1)
            m_context.SetSearchDocument(nullptr);
        return nullptr;
    }
    return document;
}

std::unique_ptr<ExportExe> MakeExportZrf(const ExporterArgs& args) {
    return std::make_unique<ExportZrf>(args.context, args.run, args.fromPage, args.toPage, args.geometry,
                                       args.scale, args.option);
}
