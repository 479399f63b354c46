#include "engine/ExportManager.h"

#include <vector>

#include "document/ZelDocument.h"
#include "engine/ContextRun.h"
#include "engine/EngineReportForm.h"
#include "engine/ExportZrf.h"
#include "engine/ExporterFactories.h"
#include "engine/IEngineContext.h"
#include "engine/ReportRun.h"
#include "platform/CheckedCast.h"
#include "platform/Exceptions.h"
#include "repository/CBandPage.h"
#include "repository/CDCBand.h"
#include "repository/CReportForm.h"
#include "repository/component/CBaseComponent.h"
#include "repository/component/CCrossTabComponent.h"

namespace {

// The mode an option's export lays the report out in: its row's code, and
// without the master page's items for every option that says "OMIT",
// whichever code its row shares.
ExportMode ExportModeOfOption(const ExportOptionRow& row, const CString& option) {
    if (!row.code)
        return ExportMode::Pagination();
    const ExportMode mode = ExportMode::FromCode(*row.code);
    CString upper = option;
    upper.MakeUpper();
    return upper.Find(CString("OMIT")) >= 0 ? mode.LeavingOutPageItems() : mode;
}

// The mode of the "Zrf" option, which a page document for the preview is
// built with as well.
ExportMode ZrfExportMode() {
    const std::optional<ExportOptionRow> row = FindExportOption(CString("Zrf"));
    return row && row->code ? ExportMode::FromCode(*row->code) : ExportMode::Pagination();
}

const CString kMasterBand("MP");
const CString kCrosstab("CROSSTAB");
const CString kMasterComponent("MDC");

CDCBand* FindMasterBand(const CReportForm& form) {
    CBaseComponent* root = form.GetRootComponent();
    return root ? root->FindBand(kMasterBand) : nullptr;
}

// The component as a holder of bands, when it is a master component with at
// least one band.
const CBaseComponent* AsMasterWithBands(const CReportComponent* component) {
    if (!component || component->GetType() != kMasterComponent)
        return nullptr;
    const auto* master = dynamic_cast<const CBaseComponent*>(component);
    return master && master->GetBandCount() > 0 ? master : nullptr;
}

// A master component whose bands or their band pages hold a crosstab.
bool MasterHoldsCrosstab(const CReportComponent* component) {
    const CBaseComponent* master = AsMasterWithBands(component);
    if (!master)
        return false;
    for (int b = 0; b < master->GetBandCount(); ++b) {
        const CDCBand* band = master->GetBand(b);
        for (int k = 0; k < band->GetDataComponentCount(); ++k)
            if (band->GetDataComponent(k)->GetType() == kCrosstab)
                return true;
        for (int p = 0; p < band->GetBandPageCount(); ++p) {
            const CBandPage* page = band->GetBandPage(p);
            for (int k = 0; k < page->GetDataComponentCount(); ++k)
                if (page->GetDataComponent(k)->GetType() == kCrosstab)
                    return true;
        }
    }
    return false;
}

// The crosstab answer of a holder whose only component is its only data
// component and a crosstab; none otherwise.
template <class Holder> std::optional<bool> FormulaCrosstabOf(const Holder& holder) {
    if (holder.GetComponentCount() != 1 || holder.GetDataComponentCount() != 1)
        return std::nullopt;
    const CReportComponent* only = holder.GetDataComponent(0);
    if (only != holder.GetComponent(0) || only->GetType() != kCrosstab)
        return std::nullopt;
    const auto* crosstab = dynamic_cast<const CCrossTabComponent*>(only);
    return crosstab && crosstab->HasEmptyHeaderFooterBands();
}

std::vector<int> SplitList(const CReportForm& form) {
    return std::vector<int>(form.m_groupPageRuns.begin(), form.m_groupPageRuns.end());
}

void StretchSingleDataComponent(int count, CReportComponent* only, double width, double height) {
    if (count != 1 || !only)
        return;
    if (only->GetType() == kCrosstab)
        only->SetRWidth(platform::SaturatingCast<int>(width) - only->GetRx());
    only->SetRHeight(platform::SaturatingCast<int>(height) - only->GetRy());
}

} // namespace

ExportGeometry GeometryOfDocument(const ZelDocument& document, double scale) {
    // A recorded document knows its size in whole units only.
    ExportGeometry geometry;
    geometry.pageWidth = (document.GetDWidth() > 0 ? document.GetDWidth() : document.GetWidth()) * scale;
    geometry.pageHeight = (document.GetDHeight() > 0 ? document.GetDHeight() : document.GetHeight()) * scale;
    geometry.printableWidth = document.GetInnerWidth() * scale;
    geometry.printableHeight = document.GetInnerHeight() * scale;
    geometry.leftMargin = document.GetMarginLeft() * scale;
    geometry.topMargin = document.GetMarginTop() * scale;
    return geometry;
}

ExporterFactory FindExporterFactory(const CString& option) {
    static const struct {
        const char* name;
        ExporterFactory make;
    } factories[] = {
#define EXPORT_FORMAT(name, exporter, ...) {name, &Make##exporter},
#include "export/ExportFormats.def"
#undef EXPORT_FORMAT
    };
    for (const auto& factory : factories)
        if (option.CompareNoCase(CString(factory.name)) == 0)
            return factory.make;
    return nullptr;
}

ExportManager::ExportManager(IEngineContext& context) : m_context(context) {
    context.PrepareExportSettings(m_settings);
}

ExportManager::~ExportManager() = default;

void ExportManager::AdoptRun(std::unique_ptr<ReportRun> run) {
    m_run = std::move(run);
    m_pageCount = m_run ? m_run->GetPageCount() : 0;
}

bool ExportManager::QueryAndExport(EngineReportForm& form, const CString& option, bool withDialog,
                                   CString& error) {
    // An option that selects nothing, an exporter not built yet or an
    // export with nowhere to go is refused before any data is fetched.
    if (withDialog && !m_context.CanShowDialogs()) {
        error = CString("The export dialog needs the control's window.");
        return false;
    }
    if (!withDialog && m_context.GetExportFileName().IsEmpty() && !m_context.CanShowDialogs()) {
        error = CString("No export file name is set.");
        return false;
    }
    if (!withDialog) {
        const std::optional<ExportOptionRow> row = FindExportOption(option);
        if (!row) {
            error = CString("The export option \"") + option + CString("\" names no export format.");
            return false;
        }
        if (!FindExporterFactory(option)) {
            error = CString("The export format \"") + option + CString("\" is not available yet.");
            return false;
        }
    }
    std::unique_ptr<ReportRun> run = MakeContextRun(m_context, form, error);
    if (!run || !QueryAndCountPages(m_context, *run, error))
        return false;
    AdoptRun(std::move(run));
    // The progress window the query showed goes on every way out: a
    // cancelled dialog and a refused range as well as the export's end.
    const bool exported = Execute(option, withDialog, error);
    m_context.HideProgressWindow();
    return exported;
}

bool ExportManager::ExportDocument(ZelDocument& document, int pageCount, const CString& option,
                                   bool withDialog, CString& error) {
    if (!withDialog && m_context.GetExportFileName().IsEmpty() && !m_context.CanShowDialogs()) {
        error = CString("No export file name is set.");
        return false;
    }
    std::unique_ptr<ReportRun> run = MakeDocumentRun(m_context, document, pageCount, error);
    if (!run)
        return false;
    AdoptRun(std::move(run));
    m_document = &document;
    const bool exported = Execute(option, withDialog, error);
    m_context.HideProgressWindow();
    return exported;
}

bool ExportManager::Execute(const CString& option, bool withDialog, CString& error) {
    m_scale = 1.0;
    CString chosen = option;
    int fromPage = 1;
    int toPage = m_pageCount;
    bool adjustPage = m_settings.excelAdjustPage;
    if (withDialog) {
        const CReportForm& form = m_run->GetForm();
        const ExportReportShape shape{CanExportWithoutPaging(form), IsFormulaCrosstab(form)};
        const std::optional<ExportDialogChoice> choice =
            m_context.ShowExportDialog(form, shape, 1, m_pageCount);
        if (!choice) {
            error = CString("The export dialog needs the control's window.");
            return false;
        }
        if (choice->result == 0)
            return false;
        chosen = choice->option;
        adjustPage = choice->adjustPage;
        fromPage = choice->hasRange ? choice->fromPage : 0;
        toPage = choice->hasRange ? choice->toPage : 0;
        if (choice->result == 1 && (chosen.Find(CString("Excel")) >= 0 || chosen.Find(CString("EXCEL")) >= 0))
            m_context.SetExcelExportState(adjustPage, chosen.Find(CString("_NO")) >= 0,
                                          chosen.Find(CString("OMIT")) >= 0);
        if (!choice->hasRange)
            return false;
    }
    // Without pages there is no range to name: say what is missing.
    if (m_pageCount < 1) {
        error = m_document ? CString("The page document has no pages to export.")
                           : CString("The report has no pages to export.");
        return false;
    }
    if (fromPage < 1 || fromPage > toPage || toPage > m_pageCount) {
        error = FormatString(CString("The pages %d to %d are not a page range of the report (%d pages)."),
                             fromPage, toPage, m_pageCount);
        return false;
    }
    // Streamed pages are built in the background from the first page of
    // the range while the exporter takes them.
    if (m_document && m_context.IsStreamingPages())
        m_context.StartStreamedPageBuilder(fromPage, toPage);
    return CreateExporter(chosen, fromPage, toPage, adjustPage, error);
}

std::unique_ptr<ZelDocument> ExportManager::MakeZrfDocument(EngineReportForm& form, bool quiet,
                                                            CString& error, int pageOffset) {
    std::unique_ptr<ReportRun> run = MakeContextRun(m_context, form, error);
    if (!run)
        return nullptr;
    const bool showSteps = m_settings.previewIsSearchable && !quiet;
    if (showSteps) {
        m_context.ShowProgressWindow();
        m_context.UpdateProgress(50, CString("Data Querying.."));
    }
    if (!QueryContextRun(m_context, *run, error))
        return nullptr;
    if (showSteps)
        m_context.UpdateProgress(70, CString("Page Calculating.."));
    const PageLoopResult counted = run->CalculatePages([this](int) { return !m_context.IsJobCancelled(); });
    if (!counted.ok) {
        error = CString("The pages could not be calculated: ") + counted.error;
        return nullptr;
    }
    AdoptRun(std::move(run));
    return MakeZrfDocumentOfRun(error, pageOffset);
}

std::unique_ptr<ZelDocument> ExportManager::MakeZrfDocumentOfRun(CString& error, int pageOffset) {
    if (!m_run) {
        error = CString("No report run to build a document of.");
        return nullptr;
    }
    m_scale = 1.0;
    CReportForm& report = m_run->GetForm();
    try {
        ExportZrf exporter(m_context, *m_run, 1, m_pageCount, GeometryOfForm(report, m_scale), m_scale,
                           CString("ZRF"));
        // The items draw for a page document.
        exporter.SetExportMode(ZrfExportMode());
        return exporter.MakeDocument(pageOffset, error);
    } catch (const CException& e) {
        error = e.GetErrorMessage();
        return nullptr;
    }
}

ExportManager::Prepared ExportManager::Prepare(const ExportOptionRow& row, int fromPage, int toPage) {
    Prepared prepared{fromPage, toPage,
                      m_document ? GeometryOfDocument(*m_document, m_scale)
                                 : GeometryOfForm(m_run->GetForm(), m_scale)};
    const CReportForm& form = m_run->GetForm();
    const std::vector<int> splits = SplitList(form);
    const int across = MaxSheetsAcross(splits);
    ExportGeometry& g = prepared.geometry;
    switch (row.preparation) {
    case ExportPreparation::None:
        break;
    case ExportPreparation::LogicalPages:
    case ExportPreparation::LogicalPagesStored:
        // A document's pages are the pages written: it has no sheets
        // across to join.
        if (m_document && row.preparation == ExportPreparation::LogicalPages)
            break;
        if (across > 1) {
            const double widest = across * g.pageWidth;
            if (row.preparation == ExportPreparation::LogicalPagesStored)
                g.pageWidth = widest;
            WidenCrosstabs(m_run->GetForm(), widest);
        }
        prepared.fromPage = ToLogicalPage(splits, fromPage);
        prepared.toPage = ToLogicalPage(splits, toPage);
        break;
    case ExportPreparation::SinglePage:
    case ExportPreparation::SinglePageStored: {
        // A document's pages cannot be laid out again as one page: they are
        // written as they are, and the no-paging plans give each its sheet.
        if (m_document && row.preparation == ExportPreparation::SinglePage)
            break;
        const int logical = ToLogicalPage(splits, form.m_totalPages);
        const double width = across * g.pageWidth;
        const double height = logical * g.pageHeight;
        if (row.preparation == ExportPreparation::SinglePageStored) {
            g.pageWidth = width;
            g.pageHeight = height;
        }
        prepared.fromPage = 1;
        prepared.toPage = FitToSinglePage(width, height);
        break;
    }
    case ExportPreparation::Data:
        prepared.fromPage = 1;
        prepared.toPage = 1;
        g = ExportGeometry{};
        break;
    }
    return prepared;
}

bool ExportManager::ExportRun(const CString& option, int fromPage, int toPage, bool adjustPage,
                              CString& error) {
    if (!m_run) {
        error = CString("No report run to export.");
        return false;
    }
    return CreateExporter(option, fromPage, toPage, adjustPage, error);
}

bool ExportManager::CreateExporter(const CString& option, int fromPage, int toPage, bool adjustPage,
                                   CString& error) {
    if (m_context.IsLogOn())
        m_context.WriteLog(CString("[Export] makePage Start\n"));
    const std::optional<ExportOptionRow> row = FindExportOption(option);
    bool exported = false;
    if (!row) {
        error = CString("The export option \"") + option + CString("\" names no export format.");
    } else {
        // The code becomes the mode every layout call of the export is told,
        // here and once. The formats that draw as the screen does have no
        // code: they draw with the counting pass's mode, as the run was left
        // after its pages were counted.
        const ExportMode mode = ExportModeOfOption(*row, option);
        const Prepared prepared = Prepare(*row, fromPage, toPage);
        const ExporterFactory make = FindExporterFactory(option);
        std::unique_ptr<ExportExe> exporter =
            make ? make(ExporterArgs{m_context, *m_run, prepared.fromPage, prepared.toPage, prepared.geometry,
                                     m_scale, option, adjustPage})
                 : nullptr;
        if (!exporter) {
            error = CString("The export format \"") + option + CString("\" is not available yet.");
        } else if (m_document && !row->fromDocument) {
            error = CString("The export format \"") + option +
                    CString("\" is written from a report's layout, not from a page document.");
        } else {
            exporter->SetPageDocument(m_document);
            exporter->SetExportMode(mode);
            exported = exporter->Run(error);
            exported = exporter->FinishElevatedOutput(exported, error);
            // What the pages' writers could not write, and what the pages
            // asked of the document and did not find, is told once the file
            // is done, never in the middle of a page.
            for (const CString& warning : exporter->TakePageWarnings())
                m_context.ShowMessage(warning, MB_OK);
            if (m_document)
                for (const CString& failure : m_document->TakeLookupFailures())
                    m_context.ShowMessage(failure, MB_OK);
        }
    }
    if (m_context.IsLogOn())
        m_context.WriteLog(CString("[Export] makePage End\n"));
    return exported;
}

int ExportManager::FitToSinglePage(double width, double height) {
    CDCBand* band = FindMasterBand(m_run->GetForm());
    if (!band)
        return 1;
    StretchSingleDataComponent(band->GetDataComponentCount(),
                               band->GetDataComponentCount() == 1 ? band->GetDataComponent(0) : nullptr,
                               width, height);
    for (int p = 0; p < band->GetBandPageCount(); ++p) {
        CBandPage* page = band->GetBandPage(p);
        StretchSingleDataComponent(page->GetDataComponentCount(),
                                   page->GetDataComponentCount() == 1 ? page->GetDataComponent(0) : nullptr,
                                   width, height);
    }
    return 1 + band->GetBandPageCount();
}

void WidenCrosstabs(CReportForm& form, double width) {
    CDCBand* band = FindMasterBand(form);
    if (!band)
        return;
    const int whole = platform::SaturatingCast<int>(width);
    auto widen = [whole](auto& holder) {
        for (int k = 0; k < holder.GetDataComponentCount(); ++k) {
            CReportComponent* component = holder.GetDataComponent(k);
            if (component->GetType() == kCrosstab)
                component->SetRWidth(whole - component->GetRx());
            const CBaseComponent* master = AsMasterWithBands(component);
            if (!master)
                continue;
            for (int b = 0; b < master->GetBandCount(); ++b) {
                const CDCBand* inner = master->GetBand(b);
                for (int i = 0; i < inner->GetDataComponentCount(); ++i) {
                    CReportComponent* crosstab = inner->GetDataComponent(i);
                    if (crosstab->GetType() == kCrosstab)
                        crosstab->SetRWidth(whole - crosstab->GetRx());
                }
                for (int p = 0; p < inner->GetBandPageCount(); ++p) {
                    const CBandPage* page = inner->GetBandPage(p);
                    for (int i = 0; i < page->GetDataComponentCount(); ++i) {
                        CReportComponent* crosstab = page->GetDataComponent(i);
                        if (crosstab->GetType() == kCrosstab)
                            crosstab->SetRWidth(whole - component->GetRx());
                    }
                }
            }
        }
    };
    widen(*band);
    for (int p = 0; p < band->GetBandPageCount(); ++p)
        widen(*band->GetBandPage(p));
}

bool ExportManager::CanExportWithoutPaging(const CReportForm& form) {
    const CDCBand* band = FindMasterBand(form);
    if (!band)
        return true;
    if (band->GetDataComponentCount() >= 2)
        return false;
    if (band->GetDataComponentCount() == 1 && MasterHoldsCrosstab(band->GetDataComponent(0)))
        return false;
    for (int p = 0; p < band->GetBandPageCount(); ++p) {
        const CBandPage* page = band->GetBandPage(p);
        if (page->GetDataComponentCount() > 1)
            return false;
        if (page->GetDataComponentCount() == 1 && MasterHoldsCrosstab(page->GetDataComponent(0)))
            return false;
    }
    return true;
}

bool ExportManager::IsFormulaCrosstab(const CReportForm& form) {
    const CDCBand* band = FindMasterBand(form);
    if (!band)
        return false;
    if (const std::optional<bool> answer = FormulaCrosstabOf(*band))
        return *answer;
    for (int p = 0; p < band->GetBandPageCount(); ++p)
        if (const std::optional<bool> answer = FormulaCrosstabOf(*band->GetBandPage(p)))
            return *answer;
    return false;
}
