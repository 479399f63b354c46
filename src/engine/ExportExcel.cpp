#include "engine/ExportExcel.h"

#include <memory>

#include "engine/IEngineContext.h"
#include "engine/ReportRun.h"
#include "engine/SheetPlanner.h"
#include "export/XLS/XlsWriter.h"
#include "platform/Exceptions.h"
#include "platform/Notifier.h"
#include "repository/CPageInfo.h"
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

const char* const kTooManyColumns =
    "There are too many columns(more than 256 columns). \nSome cells may be ignored.";

} // namespace

// Each page on the device of its sheet; after the page the plan decides
// whether the next one starts a new sheet.
class ExportExcel::Pages final : public PageSink {
public:
    Pages(XlsWriter& writer, SheetPlanner& planner, std::unique_ptr<XlsPageDevice> first)
        : m_writer(writer), m_planner(planner), m_device(std::move(first)) {}

    CDC* BeginPage(int, CString& error) override {
        if (!m_device) {
            error = CString("The worksheet for the page could not be made.");
            return nullptr;
        }
        m_writer.SetStartRow(*m_device);
        return m_device.get();
    }

    bool EndPage(int page, CDC&, CString& error) override {
        m_writer.EndPage(*m_device);
        const SheetBreak next = m_planner.AfterPage(page);
        if (!next.newSheet)
            return true;
        m_device.reset();
        std::vector<int>* grid = &m_planner.GetGrid();
        m_device = next.name.IsEmpty() ? m_writer.CreateDC(next.position, grid)
                                       : m_writer.CreateDCNamedSheet(next.position, next.name, grid);
        if (!m_device) {
            error = CString("The worksheet for the next page could not be made.");
            return false;
        }
        return true;
    }

private:
    XlsWriter& m_writer;
    SheetPlanner& m_planner;
    std::unique_ptr<XlsPageDevice> m_device;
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
    if (const CPageInfo* page = form.GetPageInfo()) {
        setup.orientation = page->GetOrientation();
        setup.paper = page->GetPageSize();
        setup.leftMargin = page->GetDLeftMargin();
        setup.topMargin = page->GetDTopMargin();
        setup.rightMargin = page->GetDRightMargin();
        setup.bottomMargin = page->GetDBottomMargin();
    }
    setup.fitPaper = m_settings.excelPrintPaperSize;
    setup.fitWidth = m_settings.excelPrintFitWidth;
    setup.fitHeight = m_settings.excelPrintFitHeight;
    const CString sheetName = m_settings.sheetName.IsEmpty() ? CString("Sheet") : m_settings.sheetName;

    SheetPlanSettings plan;
    plan.option = m_option;
    plan.noPagingOptions = {CString("Excel_NO"), CString("Excel_NO_FOR"), CString("EXCEL_NO_OMIT"),
                            CString("EXCEL_NO_OMIT_FOR")};
    plan.sheetPerPage = m_settings.sheetPerPage;
    plan.sheetPerMasterPage = m_settings.sheetPerMasterPage;
    plan.pagesPerSheet = m_settings.sheetPerPageCount;
    plan.nameIsDefault = sheetName == CString("Sheet");
    plan.lineItems = m_settings.excelExportLineItem;
    plan.maxGridPositions = kXlsMaxColumns;

    bool written = false;
    try {
        XlsWriter writer(&GetMeasuringDC(), target.path, m_adjustPage, setup,
                         static_cast<int>(m_printableWidth), static_cast<int>(m_printableHeight), m_option,
                         sheetName);
        writer.SetExactFontSize(m_settings.excelOrgFontSize);
        SheetPlanner planner(form, plan, m_fromPage, m_toPage);
        if (planner.IsGridTooWide())
            AfxMessageBox(CString(kTooManyColumns), MB_ICONERROR);
        CString baseName = writer.GetSheetName();
        const CString title = planner.FirstSheetTitle(baseName);
        writer.SetSheetName(baseName);
        std::vector<int>* grid = &planner.GetGrid();
        std::unique_ptr<XlsPageDevice> first;
        if (title.IsEmpty()) {
            first = writer.CreateDCSameSheet(grid);
        } else {
            first = writer.CreateDCRenamedSheet(title, grid);
            // The group plan keeps the report's title as the base name; the
            // first sheet takes the first group's name in its place, so
            // that no empty sheet is left behind.
            if (planner.GetKind() == SheetPlanKind::Group)
                writer.SetSheetName(baseName);
        }
        Pages pages(writer, planner, std::move(first));
        if (RunPages(pages, error)) {
            std::vector<uint8_t> bytes;
            if (!writer.Save(bytes, error))
                error = WriteFailure(hancell ? "Hancell" : "XLS", target.path, error);
            else
                written =
                    WriteWholeFile(target, bytes.data(), bytes.size(), hancell ? "Hancell" : "XLS", error);
        }
        m_warnings = writer.GetReport().Warnings();
    } catch (const CException& e) {
        error = WriteFailure(hancell ? "Hancell" : "XLS", target.path, e.GetErrorMessage());
        written = false;
    }
    if (written) {
        m_context.UpdateProgress(100, format.finishText);
        if (!m_warnings.empty()) {
            CString text;
            for (const CString& line : m_warnings)
                text += (text.IsEmpty() ? CString() : CString("\n")) + line;
            AfxMessageBox(text, MB_ICONWARNING);
        }
    }
    m_context.HideProgressWindow();
    if (written)
        m_context.SetExportFilePath(target.path);
    return written;
}
