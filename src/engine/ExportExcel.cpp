#include "engine/ExportExcel.h"

#include <algorithm>
#include <memory>

#include "engine/ExporterFactories.h"
#include "engine/IEngineContext.h"
#include "engine/ReportRun.h"
#include "engine/SheetPlanner.h"
#include "engine/SpreadsheetExport.h"
#include "export/XLS/XlsWriter.h"
#include "platform/AtomicFileWriter.h"
#include "platform/CheckedCast.h"
#include "platform/Exceptions.h"
#include "platform/Notifier.h"
#include "repository/CReportForm.h"

namespace {

const ExportFormat kExcelFormat{CString(".xls"),
                                CString("Excel Files(*.xls)|*.xls||"),
                                CString("xls"),
                                CString("Excel Exporting Start.."),
                                CString("Excel Exporting finished.."),
                                CString()};
const ExportFormat kHancellFormat{CString(".cell"),
                                  CString("Hancell Files(*.cell)|*.cell||"),
                                  CString("cell"),
                                  CString("Excel Exporting Start.."),
                                  CString("Excel Exporting finished.."),
                                  CString()};

} // namespace

// A new sheet goes at the plan's position, under the plan's name or the
// one numbered after the base name, which a new merged report may change.
class ExportExcel::Pages final : public SheetPages<XlsWriter, XlsPageDevice, PageSink> {
public:
    Pages(XlsWriter& writer, SheetPlanner& planner, std::unique_ptr<XlsPageDevice> first)
        : SheetPages(
              writer, planner, std::move(first), [&writer](const SheetBreak& next, std::vector<int>* grid) {
                  if (!next.baseName.IsEmpty())
                      writer.SetSheetName(next.baseName);
                  return next.name.IsEmpty() ? writer.CreateDC(next.position, grid)
                                             : writer.CreateDCNamedSheet(next.position, next.name, grid);
              }) {}
};

ExportExcel::ExportExcel(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
                         const ExportGeometry& geometry, double scale, const CString& option, bool adjustPage)
    : ExportExe(context, run, fromPage, toPage, geometry, scale, option), m_adjustPage(adjustPage) {}

bool ExportExcel::IsHancellOption(const CString& option) {
    return option.Find(CString("Hcell")) >= 0 || option.Find(CString("HCELL")) >= 0;
}

CString ExportExcel::AsExcelOption(const CString& option) {
    CString excel = option;
    excel.Replace(CString("Hcell"), CString("Excel"));
    excel.Replace(CString("HCELL"), CString("Excel"));
    return excel;
}

bool ExportExcel::Run(CString& error) {
    m_warnings.clear();
    const bool hancell = IsHancellOption(m_option);
    if (hancell)
        m_option = AsExcelOption(m_option);
    const ExportFormat& format = hancell ? kHancellFormat : kExcelFormat;
    ExportFileTarget target;
    if (!ChooseOutput(format, target, error))
        return false;
    m_context.ShowProgressWindow();
    m_context.UpdateProgress(0, format.startText);

    CReportForm& form = GetReport();
    XlsPageSetup setup;
    ReadSpreadsheetPageSetup(form, setup);
    setup.fitPaper = m_settings.excelPrintPaperSize;
    setup.fitWidth = m_settings.excelPrintFitWidth;
    setup.fitHeight = m_settings.excelPrintFitHeight;
    const CString sheetName = SheetBaseName(m_settings);

    SheetPlanSettings plan = MakeSheetPlanSettings(m_settings, m_option);
    plan.mode = m_exportMode;
    plan.noPagingOptions = {CString("Excel_NO"), CString("Excel_NO_FOR"), CString("EXCEL_NO_OMIT"),
                            CString("EXCEL_NO_OMIT_FOR")};
    plan.maxGridPositions = kXlsMaxColumns;

    // A report without margins has a printable area a point taller than its
    // page; a sheet's page of rows never runs past the paper, where a reader
    // would print the last point on a page of its own.
    const double rowsHeight = std::min(m_printableHeight, m_pageHeight - std::max(0.0, m_topMargin));
    bool written = false;
    try {
        XlsWriter writer(&GetMeasuringDC(), target.path, m_adjustPage, setup,
                         platform::SaturatingCast<int>(m_printableWidth),
                         platform::SaturatingCast<int>(rowsHeight), m_option, sheetName);
        writer.SetExactFontSize(m_settings.excelOrgFontSize);
        SheetPlanner planner(form, plan, m_fromPage, m_toPage, m_document);
        if (planner.IsGridTooWide())
            m_context.ShowWarningBox(CString(kTooManyColumnsMessage), MB_ICONERROR);
        CString baseName = writer.GetSheetName();
        const CString title = planner.FirstSheetTitle(baseName);
        writer.SetSheetName(baseName);
        std::vector<int>* grid = &planner.GetGrid();
        std::unique_ptr<XlsPageDevice> first;
        if (title.IsEmpty()) {
            first = writer.CreateDCSameSheet(grid);
        } else {
            first = writer.CreateDCRenamedSheet(title, grid);
            // The group plan keeps the report's title as the base name, and
            // merged reports name their sheets themselves; the first sheet
            // takes the first name in the writer's first sheet's place, so
            // that no empty sheet is left behind.
            if (planner.GetKind() == SheetPlanKind::Group || planner.IsMergedReports())
                writer.SetSheetName(baseName);
        }
        Pages pages(writer, planner, std::move(first));
        if (RunPages(pages, error)) {
            // The file streams from the workbook into the target's work
            // file; a failure on either side leaves the target as it was.
            const char* kind = hancell ? "Hancell" : "XLS";
            platform::AtomicFileWriter file;
            int err = target.TryOpenWriter(file);
            CString reason;
            if (!err &&
                !writer.Save([&](const uint8_t* bytes, size_t count) { return file.TryWrite(bytes, count); },
                             reason)) {
                err = file.GetLastError();
                file.Discard();
                error = err ? WriteFailure(kind, target.path, err) : WriteFailure(kind, target.path, reason);
            } else {
                if (!err)
                    err = file.TryCommit();
                if (err)
                    error = WriteFailure(kind, target.path, err);
                else
                    written = true;
            }
        }
        m_warnings = writer.GetReport().Warnings();
    } catch (const CException& e) {
        error = WriteFailure(hancell ? "Hancell" : "XLS", target.path, e.GetErrorMessage());
        written = false;
    }
    EndSpreadsheetRun(m_context, written, format.finishText, m_warnings, target.path);
    return written;
}

std::unique_ptr<ExportExe> MakeExportExcel(const ExporterArgs& args) {
    return std::make_unique<ExportExcel>(args.context, args.run, args.fromPage, args.toPage, args.geometry,
                                         args.scale, args.option, args.adjustPage);
}
