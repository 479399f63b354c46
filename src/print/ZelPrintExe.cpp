#include "print/ZelPrintExe.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "document/ZelDocument.h"
#include "document/ZelPage.h"
#include "document/ZelRecordingCDC.h"
#include "engine/IReportPageRun.h"
#include "engine/PageGeometry.h"
#include "engine/PageLoop.h"
#include "output/CellBorders.h"
#include "output/ImageOutput.h"
#include "platform/CheckedCast.h"
#include "platform/Notifier.h"
#include "preview/PreviewDocument.h"
#include "print/ZelPrint.h"
#include "repository/CPageInfo.h"
#include "repository/CReportForm.h"
#include "supporter/PageOrientationText.h"

namespace {

short TenthsOfMillimetre(double points) {
    return platform::SaturatingCast<short>(points * 25.4 / 72.0 * 10 + 0.500001);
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

bool ZelPrintExe::TryGetBaseDevMode(const PrintSettings& settings, DEVMODE& devMode) {
    if (settings.devMode) {
        devMode = *settings.devMode;
        return true;
    }
    if (!settings.outputFile.IsEmpty()) {
        devMode = DEVMODE();
        return true;
    }
    platform::PrinterInformation info;
    if (!platform::GetPrinterSystem().GetPrinterInformation(settings.printerName, info))
        return false;
    devMode = info.devMode;
    return true;
}

namespace {

// The paper of the settings, a size given by width and height taken from
// the page (points); `hasPage` false leaves the size as the record has it.
// The paper of a table code, or (code 0 or the user size) a size of its own:
// the page's width and height when there is a page.
void SetPaperOfCode(short code, bool customPaper, bool hasPage, double width, double height, bool rotation,
                    DEVMODE& devMode) {
    devMode.dmFields |= DM_PAPERSIZE;
    if (code > 0 && code != DMPAPER_USER) {
        devMode.dmPaperSize = code;
        return;
    }
    if (customPaper)
        devMode.dmPaperSize = DMPAPER_USER;
    if (hasPage) {
        short paperWidth = TenthsOfMillimetre(width);
        short paperLength = TenthsOfMillimetre(height);
        if (rotation)
            std::swap(paperWidth, paperLength);
        devMode.dmPaperWidth = paperWidth;
        devMode.dmPaperLength = paperLength;
        devMode.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    }
}

// Whether the printer names no papers at all: a queue without a driver (a
// raw queue) hands the job's bytes to its device as they are, so any size
// goes, and it has no setting of its own to print "as it is set" with.
bool PrinterNamesNoPapers(const PrintSettings& settings) {
    return settings.outputFile.IsEmpty() &&
           platform::GetPrinterSystem().GetPapers(settings.printerName).empty();
}

void SetPaper(const PrintSettings& settings, bool hasPage, double width, double height, bool rotation,
              DEVMODE& devMode) {
    const bool anyPaper = PrinterNamesNoPapers(settings);
    short code = settings.paperCode;
    if (code == -1) {
        if (!anyPaper)
            return;
        // The report's paper stands in for the printer's setting.
        code = DMPAPER_USER;
    }
    const bool customPaper =
        !settings.outputFile.IsEmpty() || anyPaper || ZelPrintExe::PrinterHasCustomPaper(settings);
    SetPaperOfCode(code, customPaper, hasPage, width, height, rotation, devMode);
}

} // namespace

bool ZelPrintExe::PrepareDevMode(const PrintSettings& settings, const CPageInfo* page, bool rotation,
                                 DEVMODE& devMode) {
    if (!TryGetBaseDevMode(settings, devMode))
        return false;
    devMode.dmDeviceName = settings.printerName;
    devMode.dmOrientation = settings.orientation;
    devMode.dmFields |= DM_ORIENTATION | DM_COPIES | DM_COLLATE;
    SetPaper(settings, page != nullptr, page ? page->GetDWidth() : 0, page ? page->GetDHeight() : 0, rotation,
             devMode);
    devMode.dmCopies = static_cast<short>(settings.copies);
    devMode.dmCollate = static_cast<short>(settings.collate);
    // A file in place of the printer takes any paper.
    if (!settings.outputFile.IsEmpty())
        return true;
    return platform::GetPrinterSystem().ValidateDevMode(settings.printerName, devMode);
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

bool ZelPrintExe::CheckPagesPerSheet(int pagesPerSheet) {
    if (IsValidPagesPerSheet(pagesPerSheet))
        return true;
    AfxMessageBox(
        FormatString(CString(u"모아찍기 페이지수 입력이 잘못되었습니다.\n[입력값=%d]\n(모아찍기는 1, 2, 4, "
                             u"6, 8 페이지만 지원합니다.)"),
                     pagesPerSheet),
        MB_OK);
    // Nothing was printed: the run has failed.
    m_owner.SetPrintStatus(1);
    return false;
}

bool ZelPrintExe::CheckRange(int pageCount) {
    if (pageCount < 1) {
        AfxMessageBox(CString("The report has no pages to print."), MB_OK);
        m_owner.SetPrintStatus(1);
        return false;
    }
    if (m_settings.firstPage < 1 || m_settings.lastPage < m_settings.firstPage ||
        m_settings.lastPage > pageCount) {
        AfxMessageBox(
            FormatString(CString("The pages %d to %d are not a page range of the report (%d pages)."),
                         m_settings.firstPage, m_settings.lastPage, pageCount),
            MB_OK);
        m_owner.SetPrintStatus(1);
        return false;
    }
    if (m_settings.copies < 1) {
        AfxMessageBox(FormatString(CString("%d copies cannot be printed."), m_settings.copies), MB_OK);
        m_owner.SetPrintStatus(1);
        return false;
    }
    return true;
}

void ZelPrintExe::ComputeGeometry(const PrintGeometryInput& input) {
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
}

bool ZelPrintExe::OpenPrinter(const DEVMODE& devMode) {
    if (m_dc.CreateDC(m_settings.printerName, &devMode, m_settings.outputFile))
        return true;
    AfxMessageBox(CString(u"프린터를 연결하세요."), MB_OK);
    m_owner.SetPrintStatus(1);
    return false;
}

bool ZelPrintExe::StartJob() {
    const CString documentName =
        m_values.reportTitle.IsEmpty() ? m_values.reportFileName : m_values.reportTitle;
    if (m_dc.StartDoc(documentName) > 0)
        return true;
    MessageBoxWithCaption(FormatString(CString("Erorr Code : %d\n%s\n%s\n%s"), -1,
                                       m_settings.printerName.GetString(), m_settings.portName.GetString(),
                                       m_dc.GetLastErrorText().GetString()),
                          CString("Print Error"), MB_OK | MB_ICONERROR);
    Fail();
    return false;
}

void ZelPrintExe::EndJob() {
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

bool ZelPrintExe::DrawDocumentPage(ZelDocument& document, int p) {
    bool drawn = false;
    if (m_source == PrintSource::Spool) {
        auto* spool = dynamic_cast<PreviewDocument*>(&document);
        drawn = spool && spool->DrawPage(&m_dc, m_geometry.scale, p);
    } else {
        drawn = document.RenderPage(&m_dc, m_geometry.scale, p);
    }
    // What the page asked of the document and did not find, told once the
    // page is drawn.
    for (const CString& failure : document.TakeLookupFailures())
        AfxMessageBox(failure, MB_OK);
    if (!drawn)
        AfxMessageBox(FormatString(CString("The page %d could not be printed: it cannot be read."), p),
                      MB_OK);
    return drawn;
}

void ZelPrintExe::DrawPrintImages(IReportPageRun& run, const std::vector<PrintImageRecord>& images) {
    EngineItemOwner& items = run.GetItemOwner();
    const double scale = m_geometry.scale;
    for (const PrintImageRecord& record : images) {
        std::unique_ptr<CxImage> picture =
            LoadImageFromSource(record.location, items.GetSessionCookie(), items.GetOutputControl());
        // A location that gives no picture prints nothing, as on the page.
        if (!picture || !picture->IsValid() || picture->GetWidth() == 0 || picture->GetHeight() == 0)
            continue;
        // The picture's own size: its pixels at 96 per inch, in report units.
        const double x = record.x * scale;
        const double y = record.y * scale;
        const double w = picture->GetWidth() * 0.75 * scale;
        const double h = picture->GetHeight() * 0.75 * scale;
        picture->Draw(&m_dc, CRect(TruncUnit(x), TruncUnit(y), TruncUnit(x + w), TruncUnit(y + h)), nullptr,
                      true);
    }
}

void ZelPrintExe::HoldCopiesInJob(DEVMODE& devMode) {
    m_jobCopies = 1;
    if (m_settings.copies > 1 && PrinterNamesNoPapers(m_settings)) {
        m_jobCopies = m_settings.copies;
        devMode.dmCopies = 1;
    }
}

std::vector<JobPage> ZelPrintExe::PagesInJobOrder() const {
    std::vector<JobPage> pages;
    const int first = m_settings.firstPage;
    const int last = m_settings.lastPage;
    // Collated, the whole range is one copy; else each sheet is repeated,
    // as a printer repeats the sheets it makes copies of.
    const int unit = m_settings.collate != 0 ? last - first + 1 : m_settings.pagesPerSheet;
    pages.reserve(static_cast<size_t>(last - first + 1) * static_cast<size_t>(m_jobCopies));
    for (int start = first; start <= last; start += unit) {
        const int end = std::min(last, start + unit - 1);
        for (int copy = 0; copy < m_jobCopies; ++copy)
            for (int p = start; p <= end; ++p)
                pages.push_back({p, p == end});
    }
    return pages;
}

void ZelPrintExe::ShowPrintProgress(int printed) {
    const int toPrint = (m_settings.lastPage - m_settings.firstPage + 1) * m_jobCopies;
    m_owner.UpdateProgress(printed * 100 / toPrint,
                           FormatString(CString("Printing  : Page %d / %d"), printed, toPrint));
}

bool ZelPrintExe::PrintRecordedSheet(IReportPageRun& run, PagePass& pass, int first, int last, int& printed,
                                     int& cell, CString& error) {
    // The sheet's pages are laid out once, into a recording measured on the
    // printer, and the recording drawn for each copy: a layout cannot go
    // back a page.
    CReportForm& form = run.GetForm();
    const ExportGeometry report = GeometryOfForm(form, 1.0);
    const CPageInfo* info = form.GetPageInfo();
    ZelDocument recording(&m_dc, CString(), TruncUnit(report.pageWidth), TruncUnit(report.pageHeight),
                          TruncUnit(report.printableWidth), TruncUnit(report.printableHeight),
                          TruncUnit(report.leftMargin), TruncUnit(report.topMargin),
                          info ? info->GetPageSize() : CString(), info ? info->GetOrientation() : CString(),
                          info ? info->GetLanguage() : CString());
    std::vector<std::vector<PrintImageRecord>> images;
    for (int p = first; p <= last; ++p) {
        if (pass.IsDone()) {
            error.Format(u"the report has only %d pages", pass.GetPage());
            return false;
        }
        recording.AddPage();
        std::unique_ptr<ZelRecordingCDC> recorder = recording.CreatePageDC();
        form.RestoreCarryValues(p);
        if (!recorder || !pass.LayoutNext(*recorder, true, error)) {
            if (error.IsEmpty())
                error = CString("the page could not be recorded");
            return false;
        }
        images.push_back(run.GetItemOwner().TakePrintImages());
    }
    for (int copy = 0; copy < m_jobCopies; ++copy) {
        for (int p = first; p <= last; ++p) {
            ShowPrintProgress(++printed);
            const bool drawn =
                PlacePage(cell) && recording.RenderPage(&m_dc, m_geometry.scale, p - first + 1);
            for (const CString& failure : recording.TakeLookupFailures())
                AfxMessageBox(failure, MB_OK);
            if (!drawn)
                return false;
            DrawPrintImages(run, images[static_cast<size_t>(p - first)]);
            if (!FinishPage(cell, p == last))
                return false;
        }
    }
    return true;
}

bool ZelPrintExe::PrintLaidOutPages(IReportPageRun& run) {
    CReportForm& form = run.GetForm();
    const bool recorded = m_jobCopies > 1 && m_settings.collate == 0;
    // A collated copy is the range laid out again from the report's start.
    const int passes = recorded ? 1 : m_jobCopies;
    int printed = 0;
    int cell = 0;
    CString error;
    for (int copy = 0; copy < passes && error.IsEmpty(); ++copy) {
        // Recordings are drawn at the page's scale, so they are laid out
        // at the report's own.
        PagePass pass(form, ExportMode::Printer(), recorded ? 1.0 : m_geometry.scale);
        for (int p = 1; p <= m_settings.lastPage; ++p) {
            if (pass.IsDone()) {
                error.Format(u"the report has only %d pages", pass.GetPage());
                break;
            }
            if (p < m_settings.firstPage) {
                if (!pass.LayoutNext(m_dc, false, error))
                    break;
                // Pictures of a page that is not printed are not drawn.
                run.GetItemOwner().TakePrintImages();
                continue;
            }
            if (recorded) {
                const int last = std::min(m_settings.lastPage, p + m_settings.pagesPerSheet - 1);
                if (!PrintRecordedSheet(run, pass, p, last, printed, cell, error)) {
                    if (!error.IsEmpty())
                        break;
                    return false;
                }
                p = last;
                continue;
            }
            ShowPrintProgress(++printed);
            if (!PlacePage(cell))
                return false;
            form.RestoreCarryValues(p);
            if (!pass.LayoutNext(m_dc, true, error))
                break;
            DrawPrintImages(run, run.GetItemOwner().TakePrintImages());
            // Each copy ends on a sheet of its own.
            if (!FinishPage(cell, p == m_settings.lastPage))
                return false;
        }
    }
    if (!error.IsEmpty()) {
        AfxMessageBox(CString("The page could not be printed: ") + error, MB_OK);
        return false;
    }
    return true;
}

void ZelPrintExe::PrintReport(PrintSettings settings, IReportPageRun& run) {
    m_source = m_owner.GetPrintSource();
    ZelDocument* document = m_source == PrintSource::Report ? nullptr : m_owner.GetPrintDocument();
    if (m_source != PrintSource::Report && !document) {
        AfxMessageBox(CString("There is no page document to print."), MB_OK);
        m_owner.SetPrintStatus(1);
        return;
    }
    if (m_source == PrintSource::Streamed ||
        (m_source == PrintSource::Document && document->HasMixedPageSetup())) {
        PrintDocument(settings, *document);
        return;
    }
    m_settings = settings;
    CReportForm& form = run.GetForm();
    const CPageInfo* page = form.GetPageInfo();
    const int n = settings.pagesPerSheet;
    if (!CheckPagesPerSheet(n))
        return;
    const CString orientation = page ? page->GetOrientation() : CString("Portrait");
    m_settings.orientation = static_cast<short>(
        SheetOrientation(n, orientation.GetString(), m_values.printRotation, m_settings.orientation));
    if (!CheckRange(document ? document->GetPageCount() : run.GetPageCount()))
        return;

    DEVMODE devMode;
    if (!PrepareDevMode(m_settings, page, m_values.printRotation, devMode)) {
        AfxMessageBox(CString("DEVMODE is NULL"), MB_OK);
        m_owner.SetPrintStatus(1);
        return;
    }
    HoldCopiesInJob(devMode);
    if (!OpenPrinter(devMode))
        return;

    PrintGeometryInput input;
    if (document) {
        // The document's pages are placed as the document was set up, which
        // for a loaded one need not be the report's set-up.
        input.pageWidth = document->GetWidth();
        input.pageHeight = document->GetHeight();
        input.printableWidth = document->GetInnerWidth();
        input.printableHeight = document->GetInnerHeight();
        input.originX = document->GetMarginLeft();
        input.originY = document->GetMarginTop();
    } else {
        const ExportGeometry report = GeometryOfForm(form, 1.0);
        input.pageWidth = report.pageWidth;
        input.pageHeight = report.pageHeight;
        input.printableWidth = report.printableWidth;
        input.printableHeight = report.printableHeight;
        input.originX = report.leftMargin;
        input.originY = report.topMargin;
    }
    input.leftMargin = m_settings.leftMargin;
    input.topMargin = m_settings.topMargin;
    input.pagesPerSheet = n;
    input.sheetOrientation = m_settings.orientation;
    input.sheetFromPage = devMode.dmPaperSize == DMPAPER_USER && m_settings.paperCode != -1;
    input.autoFit = m_values.printAutoFit;
    input.marginRevision = m_values.printMarginRevision;
    input.rotation = m_values.printRotation;
    ComputeGeometry(input);
    if (!StartJob())
        return;

    if (document) {
        int printed = 0;
        int cell = 0;
        for (const JobPage& page : PagesInJobOrder()) {
            ShowPrintProgress(++printed);
            if (!PlacePage(cell) || !DrawDocumentPage(*document, page.number) ||
                !FinishPage(cell, page.endsSheet)) {
                Fail();
                return;
            }
        }
    } else if (!PrintLaidOutPages(run)) {
        Fail();
        return;
    }
    EndJob();
}

namespace {

short DevOrientation(int pagesPerSheet, const CString& pageOrientation, bool rotation) {
    if (pagesPerSheet == 1)
        return IsPortraitOrientation(pageOrientation) ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
    return static_cast<short>(SheetOrientation(pagesPerSheet, pageOrientation.GetString(), rotation, 1));
}

CString StreamWaitText(StreamedPageWait wait) {
    switch (wait) {
    case StreamedPageWait::DownloadFailed:
        return CString("it could not be downloaded");
    case StreamedPageWait::Cancelled:
        return CString("the print was cancelled");
    case StreamedPageWait::TimedOut:
        return CString("it did not arrive in time");
    default:
        return CString();
    }
}

} // namespace

void ZelPrintExe::PrintDocument(PrintSettings settings, ZelDocument& document) {
    m_settings = settings;
    m_source = m_owner.GetPrintSource();
    if (m_source == PrintSource::Report)
        m_source = dynamic_cast<PreviewDocument*>(&document) ? PrintSource::Spool : PrintSource::Document;
    const bool streamed = m_source == PrintSource::Streamed;
    const int n = settings.pagesPerSheet;
    if (!CheckPagesPerSheet(n) || !CheckRange(document.GetPageCount()))
        return;
    const int first = m_settings.firstPage;
    const int last = m_settings.lastPage;

    // Streamed pages arrive while the print runs: each is waited for, and
    // one that does not come ends the job instead of a blank sheet.
    auto waitFor = [this, streamed](int p) {
        if (!streamed)
            return true;
        if (m_values.isLog)
            m_owner.WriteLog(FormatString(CString("[ZelPrintExe] Wait page : %d\n"), p));
        const StreamedPageWait wait = m_owner.WaitForStreamedPage(p);
        if (wait == StreamedPageWait::Made)
            return true;
        AfxMessageBox(FormatString(CString("The page %d could not be printed: %s."), p,
                                   StreamWaitText(wait).GetString()),
                      MB_OK);
        return false;
    };

    DEVMODE devMode;
    if (!TryGetBaseDevMode(m_settings, devMode)) {
        AfxMessageBox(CString("Printer Open Fail"), MB_OK);
        m_owner.SetPrintStatus(1);
        return;
    }
    if (!waitFor(first)) {
        m_owner.SetPrintStatus(1);
        return;
    }
    ZelPageSetup setup;
    if (!document.GetOutputPageSetup(first, setup)) {
        m_owner.SetPrintStatus(1);
        return;
    }
    m_settings.orientation = DevOrientation(n, setup.orientation, m_values.printRotation);
    devMode.dmDeviceName = m_settings.printerName;
    devMode.dmOrientation = m_settings.orientation;
    devMode.dmFields |= DM_ORIENTATION | DM_COPIES | DM_COLLATE;
    SetPaper(m_settings, true, setup.width, setup.height, m_values.printRotation, devMode);
    devMode.dmCopies = static_cast<short>(m_settings.copies);
    devMode.dmCollate = static_cast<short>(m_settings.collate);
    if (m_settings.outputFile.IsEmpty() &&
        !platform::GetPrinterSystem().ValidateDevMode(m_settings.printerName, devMode)) {
        AfxMessageBox(CString("DocumentProperties is fail"), MB_OK);
        m_owner.SetPrintStatus(1);
        return;
    }
    HoldCopiesInJob(devMode);
    if (!OpenPrinter(devMode))
        return;
    if (!StartJob())
        return;

    const bool customPaper = !m_settings.outputFile.IsEmpty() || PrinterHasCustomPaper(m_settings) ||
                             PrinterNamesNoPapers(m_settings);
    int printed = 0;
    int cell = 0;
    ZelPageSetup previous = setup;
    const std::vector<JobPage> pages = PagesInJobOrder();
    // A streamed page stays until its last copy is printed.
    std::vector<size_t> lastUse(static_cast<size_t>(last - first + 1), 0);
    std::vector<bool> released(lastUse.size(), false);
    for (size_t i = 0; i < pages.size(); ++i)
        lastUse[static_cast<size_t>(pages[i].number - first)] = i;
    for (size_t i = 0; i < pages.size(); ++i) {
        const int p = pages[i].number;
        if (i > 0) {
            if (!waitFor(p) || !document.GetOutputPageSetup(p, setup)) {
                Fail();
                return;
            }
        }
        bool changed = i == 0;
        if (i > 0) {
            // A page of another paper or size: by its name when the table
            // knows it, else by its own width and height.
            const bool otherSize =
                std::minmax(previous.width, previous.height) != std::minmax(setup.width, setup.height);
            const bool otherPaper = previous.paperName != setup.paperName || otherSize;
            const short orientation = DevOrientation(n, setup.orientation, m_values.printRotation);
            const bool otherOrientation = orientation != devMode.dmOrientation;
            const bool otherArea = previous.innerWidth != setup.innerWidth ||
                                   previous.innerHeight != setup.innerHeight ||
                                   previous.originX != setup.originX || previous.originY != setup.originY;
            if (otherPaper) {
                const short code = setup.paperName == CString("D")
                                       ? DMPAPER_USER
                                       : ZelPrint::PaperNameToCode(setup.paperName);
                SetPaperOfCode(code, customPaper, true, setup.width, setup.height, m_values.printRotation,
                               devMode);
            }
            if (otherOrientation) {
                devMode.dmOrientation = orientation;
                devMode.dmFields |= DM_ORIENTATION;
            }
            if ((otherPaper || otherOrientation) && !m_dc.ResetDC(devMode)) {
                AfxMessageBox(FormatString(CString("The page %d could not be printed: %s"), p,
                                           m_dc.GetLastErrorText().GetString()),
                              MB_OK);
                Fail();
                return;
            }
            changed = otherPaper || otherOrientation || otherArea;
        }
        if (changed) {
            PrintGeometryInput input;
            input.pageWidth = setup.width;
            input.pageHeight = setup.height;
            input.printableWidth = setup.innerWidth;
            input.printableHeight = setup.innerHeight;
            input.originX = setup.originX;
            input.originY = setup.originY;
            input.leftMargin = m_settings.leftMargin;
            input.topMargin = m_settings.topMargin;
            input.pagesPerSheet = n;
            input.sheetOrientation = devMode.dmOrientation;
            input.sheetFromPage = devMode.dmPaperSize == DMPAPER_USER;
            input.autoFit = m_values.printAutoFit;
            input.marginRevision = m_values.printMarginRevision;
            input.rotation = m_values.printRotation;
            ComputeGeometry(input);
        }
        previous = setup;

        ShowPrintProgress(++printed);
        if (!PlacePage(cell) || !DrawDocumentPage(document, p) || !FinishPage(cell, pages[i].endsSheet)) {
            Fail();
            return;
        }
        // The page before the one just printed may leave memory once its
        // last copy is out; the first page printed stays.
        if (streamed && p >= first + 2) {
            const auto before = static_cast<size_t>(p - 1 - first);
            if (!released[before] && lastUse[before] < i) {
                released[before] = true;
                m_owner.ReleaseStreamedPage(p - 1);
            }
        }
    }
    if (streamed && last > first)
        m_owner.ReleaseStreamedPage(last);
    EndJob();
}
