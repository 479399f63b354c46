#include "engine/ExportXlsx.h"

#include <algorithm>
#include <memory>

#include "engine/ExporterFactories.h"
#include "engine/IEngineContext.h"
#include "engine/ReportRun.h"
#include "engine/SheetPlanner.h"
#include "engine/SpreadsheetExport.h"
#include "export/OOXML/XlsxWriter.h"
#include "platform/AtomicFileWriter.h"
#include "platform/CheckedCast.h"
#include "platform/Exceptions.h"
#include "platform/Notifier.h"
#include "repository/CReportForm.h"

namespace {

const ExportFormat kXlsxFormat{CString(".xlsx"),
                               CString("Excel Files(*.xlsx)|*.xlsx||"),
                               CString("Xlsx"),
                               CString("Excel(xlsx) Exporting Start.."),
                               CString("Excel(xlsx) Exporting finished.."),
                               CString()};

// A SpreadsheetML sheet has 16,384 columns.
constexpr int kXlsxMaxGridPositions = 16384;

} // namespace

// A new sheet is named by the plan, or by the writer's numbering when the
// plan gives no name.
class ExportXlsx::Pages final : public SheetPages<XlsxWriter, XlsxPageDevice, PageSink> {
public:
    Pages(XlsxWriter& writer, SheetPlanner& planner, std::unique_ptr<XlsxPageDevice> first)
        : SheetPages(writer, planner, std::move(first),
                     [&writer](const SheetBreak& next, std::vector<int>* grid) {
                         return writer.CreateDCNamed(next.name, grid);
                     }) {}
};

ExportXlsx::ExportXlsx(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
                       const ExportGeometry& geometry, double scale, const CString& option, bool adjustPage)
    : ExportExe(context, run, fromPage, toPage, geometry, scale, option), m_adjustPage(adjustPage) {
    m_waitLogName = "ExportXlsx";
}

bool ExportXlsx::Run(CString& error) {
    m_warnings.clear();
    ExportFileTarget target;
    platform::AtomicFileWriter file;
    if (!OpenOutput(kXlsxFormat, "XLSX", target, file, error))
        return false;

    CReportForm& form = GetReport();
    XlsxPageSetupArgs setup;
    ReadSpreadsheetPageSetup(form, setup);
    CString baseName = SheetBaseName(m_settings);
    SheetPlanSettings plan = MakeSheetPlanSettings(m_settings, m_option);
    plan.mode = m_exportMode;
    plan.noPagingOptions = {CString("Xlsx_no"), CString("Xlsx_no_omit")};
    plan.maxGridPositions = kXlsxMaxGridPositions;
    plan.naming = SheetNaming::Xlsx;
    // "Xlsx_no" hands the writer no page height; the writer leaves it out of
    // the rows of both no-paging options anyway, so that each page ends at
    // its lowest item.
    // A report without margins has a printable area a point taller than its
    // page: a sheet's page of rows never runs past the paper.
    const double rowsHeight = std::min(m_printableHeight, m_pageHeight - std::max(0.0, m_topMargin));
    const int pageHeight =
        m_option.CompareNoCase(CString("Xlsx_no")) == 0 ? 0 : platform::SaturatingCast<int>(rowsHeight);

    bool written = false;
    try {
        XlsxWriter writer(&GetMeasuringDC(), baseName, setup, platform::SaturatingCast<int>(m_printableWidth),
                          pageHeight, m_option, m_adjustPage);
        SheetPlanner planner(form, plan, m_fromPage, m_toPage, m_document);
        if (planner.IsGridTooWide())
            m_context.ShowWarningBox(CString(kTooManyColumnsMessage), MB_ICONERROR);
        const CString title = planner.FirstSheetTitle(baseName);
        std::vector<int>* grid = &planner.GetGrid();
        Pages pages(writer, planner,
                    title.IsEmpty() ? writer.CreateDCSameSheet(grid)
                                    : writer.CreateDCSameSheetNamed(title, grid));
        if (RunPages(pages, error)) {
            CString reason;
            const bool saved = writer.Save(file, reason);
            written = CommitPackage(saved, reason, file, "XLSX", target.path, error);
        }
        m_warnings = writer.GetWarnings();
    } catch (const CException& e) {
        error = WriteFailure("XLSX", target.path, e.GetErrorMessage());
        written = false;
    }
    if (!written)
        file.Discard();
    EndSpreadsheetRun(m_context, written, kXlsxFormat.finishText, m_warnings, target.path);
    return written;
}

std::unique_ptr<ExportExe> MakeExportXlsx(const ExporterArgs& args) {
    return std::make_unique<ExportXlsx>(args.context, args.run, args.fromPage, args.toPage, args.geometry,
                                        args.scale, args.option, args.adjustPage);
}
