#include "print/ZelPrintExe.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/ExportExe.h"
#include "engine/PageLoop.h"
#include "engine/ReportRun.h"
#include "platform/Notifier.h"
#include "repository/CPageInfo.h"
#include "repository/CReportForm.h"

namespace {

// The export-mode code of a print run, which the data components test.
constexpr int kPrintExportMode = 1;

short TenthsOfMillimetre(double points) {
    return static_cast<short>(points * 25.4 / 72.0 * 10 + 0.500001);
}

} // namespace

CString PageEndErrorText(int result) {
    switch (result) {
    case -2:
        return CString("Job was ended because the application's abort function returned 0.");
    case -3:
        return CString("User ended the job through Print Manager.");
    case -4:
        return CString("Not enough disk space is currently available for spooling, and no more space will "
                       "become available.");
    case -5:
        return CString("Not enough memory is available for spooling.");
    default:
        return CString("EndPage Error");
    }
}

ZelPrintExe::ZelPrintExe(IPrintOwner& owner) : m_owner(owner), m_values(owner.GetPrintValues()) {
    m_owner.ShowProgressWindow();
    m_owner.UpdateProgress(0, CString("Printing Start.."));
}

ZelPrintExe::~ZelPrintExe() {
    m_owner.HideProgressWindow();
}

bool ZelPrintExe::PrinterHasCustomPaper(const PrintSettings& settings) {
    for (const platform::PrinterPaper& paper : platform::GetPrinterSystem().GetPapers(settings.printerName))
        if (paper.code == DMPAPER_USER)
            return true;
    return false;
}

bool ZelPrintExe::PrepareDevMode(const PrintSettings& settings, const CPageInfo* page, bool rotation,
                                 DEVMODE& devMode) {
    platform::IPrinterSystem& printers = platform::GetPrinterSystem();
    if (settings.devMode) {
        devMode = *settings.devMode;
    } else {
        platform::PrinterInformation info;
        if (!settings.outputFile.IsEmpty()) {
            devMode = DEVMODE();
        } else if (printers.GetPrinterInformation(settings.printerName, info)) {
            devMode = info.devMode;
        } else {
            return false;
        }
    }
    devMode.dmDeviceName = settings.printerName;
    devMode.dmOrientation = settings.orientation;
    devMode.dmFields |= DM_ORIENTATION | DM_COPIES | DM_COLLATE;
    if (settings.paperCode != -1) {
        devMode.dmFields |= DM_PAPERSIZE;
        if (settings.paperCode != 0 && settings.paperCode != DMPAPER_USER) {
            devMode.dmPaperSize = settings.paperCode;
        } else {
            if (!settings.outputFile.IsEmpty() || PrinterHasCustomPaper(settings))
                devMode.dmPaperSize = DMPAPER_USER;
            if (page) {
                short width = TenthsOfMillimetre(page->GetDWidth());
                short length = TenthsOfMillimetre(page->GetDHeight());
                if (rotation)
                    std::swap(width, length);
                devMode.dmPaperWidth = width;
                devMode.dmPaperLength = length;
                devMode.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
            }
        }
    }
    devMode.dmCopies = static_cast<short>(settings.copies);
    devMode.dmCollate = static_cast<short>(settings.collate);
    // A file in place of the printer takes any paper.
    if (!settings.outputFile.IsEmpty())
        return true;
    return printers.ValidateDevMode(settings.printerName, devMode);
}

void ZelPrintExe::Fail() {
    m_dc.AbortDoc();
    m_owner.SetPrintStatus(1);
}

bool ZelPrintExe::PlacePage(int cell) {
    const int n = m_settings.pagesPerSheet;
    if (n == 1 || cell % n == 0) {
        if (m_dc.StartPage() <= 0) {
            AfxMessageBox(CString("StartPage Error"), MB_OK);
            return false;
        }
    }
    const PrintGeometry& g = m_geometry;
    int x = g.offsetX;
    int y = g.offsetY;
    if (n > 1) {
        int column = 0;
        int row = 0;
        CellOfPage(cell % n, g.columns, g.rows, m_settings.pageOrder, column, row);
        x += column * g.cellWidth;
        y += row * g.cellHeight;
    }
    // Window units map onto the cell with one ratio on both axes; the
    // extents truncate as the device does.
    const double ratioX = g.windowWidth > 0 ? std::floor(g.windowWidth * g.ratio) / g.windowWidth : g.ratio;
    const double ratioY =
        g.windowHeight > 0 ? std::floor(g.windowHeight * g.ratio) / g.windowHeight : g.ratio;
    m_dc.SetPageMapping(std::min(ratioX, ratioY), x, y);
    m_dc.SetBkMode(TRANSPARENT);
    return true;
}

bool ZelPrintExe::FinishPage(int& cell, bool lastPage) {
    m_dc.SetViewportOrg(0, 0);
    ++cell;
    const int n = m_settings.pagesPerSheet;
    if (n == 1 || lastPage || cell % n == 0) {
        const int result = m_dc.EndPage();
        if (result < 0) {
            AfxMessageBox(PageEndErrorText(result), MB_OK);
            return false;
        }
        if (m_values.printDelayTime > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_values.printDelayTime));
    }
    return true;
}

void ZelPrintExe::PrintReport(PrintSettings settings, ReportRun& run) {
    m_settings = settings;
    CReportForm& form = run.GetForm();
    const CPageInfo* page = form.GetPageInfo();
    const int n = settings.pagesPerSheet;
    if (!IsValidPagesPerSheet(n)) {
        AfxMessageBox(
            FormatString(
                CString(u"모아찍기 페이지수 입력이 잘못되었습니다.\n[입력값=%d]\n(모아찍기는 1, 2, 4, "
                        u"6, 8 페이지만 지원합니다.)"),
                n),
            MB_OK);
        // Nothing was printed: the run has failed.
        m_owner.SetPrintStatus(1);
        return;
    }
    const CString orientation = page ? page->GetOrientation() : CString("Portrait");
    m_settings.orientation = static_cast<short>(
        SheetOrientation(n, orientation.GetString(), m_values.printRotation, m_settings.orientation));

    const int pageCount = run.GetPageCount();
    if (m_settings.firstPage < 1 || m_settings.lastPage < m_settings.firstPage ||
        m_settings.lastPage > pageCount) {
        AfxMessageBox(
            FormatString(CString("The pages %d to %d are not a page range of the report (%d pages)."),
                         m_settings.firstPage, m_settings.lastPage, pageCount),
            MB_OK);
        m_owner.SetPrintStatus(1);
        return;
    }
    if (m_settings.copies < 1) {
        AfxMessageBox(FormatString(CString("%d copies cannot be printed."), m_settings.copies), MB_OK);
        m_owner.SetPrintStatus(1);
        return;
    }

    DEVMODE devMode;
    if (!PrepareDevMode(m_settings, page, m_values.printRotation, devMode)) {
        AfxMessageBox(CString("DEVMODE is NULL"), MB_OK);
        m_owner.SetPrintStatus(1);
        return;
    }
    if (!m_dc.CreateDC(m_settings.printerName, &devMode, m_settings.outputFile)) {
        AfxMessageBox(CString(u"프린터를 연결하세요."), MB_OK);
        m_owner.SetPrintStatus(1);
        return;
    }

    const ExportGeometry report = GeometryOfForm(form, 1.0);
    PrintGeometryInput input;
    input.pageWidth = report.pageWidth;
    input.pageHeight = report.pageHeight;
    input.printableWidth = report.printableWidth;
    input.printableHeight = report.printableHeight;
    input.originX = report.leftMargin;
    input.originY = report.topMargin;
    input.leftMargin = m_settings.leftMargin;
    input.topMargin = m_settings.topMargin;
    input.pagesPerSheet = n;
    input.sheetOrientation = m_settings.orientation;
    input.sheetFromPage = devMode.dmPaperSize == DMPAPER_USER && m_settings.paperCode != -1;
    input.autoFit = m_values.printAutoFit;
    input.marginRevision = m_values.printMarginRevision;
    input.rotation = m_values.printRotation;
    PrinterDeviceValues device;
    device.horzRes = m_dc.GetDeviceCaps(HORZRES);
    device.vertRes = m_dc.GetDeviceCaps(VERTRES);
    device.logPixelsX = m_dc.GetDeviceCaps(LOGPIXELSX);
    device.logPixelsY = m_dc.GetDeviceCaps(LOGPIXELSY);
    device.physicalWidth = m_dc.GetDeviceCaps(PHYSICALWIDTH);
    device.physicalHeight = m_dc.GetDeviceCaps(PHYSICALHEIGHT);
    device.physicalOffsetX = m_dc.GetDeviceCaps(PHYSICALOFFSETX);
    device.physicalOffsetY = m_dc.GetDeviceCaps(PHYSICALOFFSETY);
    m_geometry = ComputePrintGeometry(input, device);

    const CString documentName =
        m_values.reportTitle.IsEmpty() ? m_values.reportFileName : m_values.reportTitle;
    if (m_dc.StartDoc(documentName) <= 0) {
        MessageBoxWithCaption(
            FormatString(CString("Erorr Code : %d\n%s\n%s\n%s"), -1, m_settings.printerName.GetString(),
                         m_settings.portName.GetString(), m_dc.GetLastErrorText().GetString()),
            CString("Print Error"), MB_OK | MB_ICONERROR);
        Fail();
        return;
    }

    PagePass pass(form, kPrintExportMode, m_geometry.scale);
    const int toPrint = m_settings.lastPage - m_settings.firstPage + 1;
    int printed = 0;
    int cell = 0;
    CString error;
    for (int p = 1; p <= m_settings.lastPage; ++p) {
        if (pass.IsDone()) {
            error.Format(u"the report has only %d pages", pass.GetPage());
            break;
        }
        if (p < m_settings.firstPage) {
            if (!pass.LayoutNext(m_dc, false, error))
                break;
            continue;
        }
        ++printed;
        m_owner.UpdateProgress(printed * 100 / toPrint,
                               FormatString(CString("Printing  : Page %d / %d"), printed, toPrint));
        if (!PlacePage(cell)) {
            Fail();
            return;
        }
        form.RestoreCarryValues(p);
        if (!pass.LayoutNext(m_dc, true, error))
            break;
        if (!FinishPage(cell, p == m_settings.lastPage)) {
            Fail();
            return;
        }
    }
    if (!error.IsEmpty()) {
        AfxMessageBox(CString("The page could not be printed: ") + error, MB_OK);
        Fail();
        return;
    }
    const int ended = m_dc.EndDoc();
    if (ended < 0) {
        AfxMessageBox(ended == SP_OUTOFMEMORY ? CString("Not enough memory is available for spooling")
                                              : CString("EndDoc Error"),
                      MB_OK);
        m_owner.SetPrintStatus(1);
        return;
    }
    m_owner.UpdateProgress(100, CString("Printing finished.."));
    m_owner.HideProgressWindow();
    m_owner.SetPrintStatus(0);
}
