#include "control/ControlPrintOwner.h"

#include "control/ControlDisplay.h"
#include "control/ControlJobs.h"
#include "control/ControlLog.h"
#include "control/ControlPageJob.h"
#include "control/ControlProgress.h"
#include "control/ControlRunData.h"
#include "control/ControlSettings.h"
#include "control/ControlSite.h"
#include "control/HtmlZrfPageStream.h"
#include "document/ZelDocument.h"

PrintValues ControlPrintOwner::GetPrintValues() const {
    const ZelRunValues& r = m_parts.settings.RunValues();
    const ZelSettings& s = m_parts.settings.Settings();
    PrintValues v;
    v.reportTitle = r.ReportTitle;
    v.reportFileName = r.jrfFileName;
    v.printDataType = r.PrintDataType;
    v.printName = r.printname;
    v.printPaperSize = r.printpapersize;
    v.printerTrayName = r.printerTrayName;
    v.printCopies = r.printcopies;
    v.printLeftMargin = r.printleftmargin;
    v.printTopMargin = r.printtopmargin;
    v.pagesPerSheet = r.PrintPagesPerSheet;
    v.printOrder = r.PrintOrder;
    v.printSetMode = r.printsetmode;
    v.usePrinterSet = r.UsePrinterSet != 0;
    v.collate = s.PrintIsCollate != 0;
    v.fromIndex = s.PrintFromIndex;
    v.toIndex = s.PrintToIndex;
    v.printMsg = r.printMsg != 0;
    v.scriptPrint = r.isScriptPrint != 0;
    v.isPlugin = s.isPlugin != 0;
    v.runThread = s.ViewerIsRunThread != 0;
    v.isLog = s.isLog != 0;
    v.printRotation = r.isPrintRotation != 0;
    v.printAutoFit = r.PrintAutoFit != 0;
    v.printMarginRevision = r.PrintMarginRevision != 0;
    v.printDelayTime = r.PrintDelayTime;
    return v;
}

PrintDialogDefaults ControlPrintOwner::GetPrintDialogDefaults() const {
    const ZelSettings& s = m_parts.settings.Settings();
    PrintDialogDefaults d;
    d.printerName = s.PrintPrinterName;
    d.firstPage = s.PrintFromIndex;
    d.lastPage = s.PrintToIndex;
    d.paperSize = s.PrintPaperSize;
    d.copiesEnabled = s.PrintDialogCopiesEnabled;
    d.collateEnabled = s.PrintDialogCollateEnabled;
    d.rangeEnabled = s.PrintDialogRangeEnabled;
    d.marginEnabled = s.PrintDialogMarginEnabled;
    d.propertiesEnabled = s.PrintDialogPropertiesEnabled;
    d.paperSizeEnabled = s.PrintDialogPapersizeEnabled;
    d.currentPrinterName = s.PrintCurrentPrinterName;
    d.currentPaperName = s.PrintCurrentPaperSize;
    d.collate = s.PrintIsCollate;
    return d;
}

void ControlPrintOwner::StoreDialogChoice(const CString& printer, int firstPage, int lastPage) {
    ZelSettings& s = m_parts.settings.Settings();
    s.PrintPrinterName = printer;
    s.PrintFromIndex = firstPage;
    s.PrintToIndex = lastPage;
}

const ILocalizedTexts& ControlPrintOwner::GetTexts() const {
    return m_parts.texts;
}

void ControlPrintOwner::SetPrintStatus(int status) {
    m_parts.settings.RunValues().printStatus = status;
    // A print that starts again has no failure yet.
    if (status == 0)
        m_parts.settings.RunValues().printError.Empty();
}

int ControlPrintOwner::GetPrintStatus() const {
    return m_parts.settings.RunValues().printStatus;
}

void ControlPrintOwner::SetCurrentPrinter(const CString& printer, const CString& paper) {
    m_parts.settings.Settings().PrintCurrentPrinterName = printer;
    m_parts.settings.Settings().PrintCurrentPaperSize = paper;
}

void ControlPrintOwner::ShowProgressWindow() {
    m_parts.progress.Show();
}

void ControlPrintOwner::UpdateProgress(int percent, const CString& caption) {
    m_parts.progress.Update(percent, caption);
}

void ControlPrintOwner::HideProgressWindow() {
    m_parts.progress.Hide();
}

void ControlPrintOwner::WriteLog(const CString& text) {
    m_parts.log.Write(text);
}

void ControlPrintOwner::RunOnWindowThread(const std::function<void()>& body) {
    m_parts.site.RunOnWindowThread(body);
}

void ControlPrintOwner::ClearSecondaryRunData() {
    m_parts.runData.ClearSecondary();
}

void ControlPrintOwner::CallHostPrintFunc() {
    m_parts.site.CallHostPrintFunc();
}

void ControlPrintOwner::EnableToolbar(bool enable) {
    // The toolbar is a window: it changes on the window thread.
    m_parts.site.RunOnWindowThread([this, enable] {
        if (m_parts.display.ToolBar())
            m_parts.display.ToolBar()->EnableWindow(enable);
    });
}

bool ControlPrintOwner::RunOnPrintThread(std::function<void()> body) {
    if (!m_parts.jobs.Start(SlotPrint, std::move(body)))
        return false;
    m_parts.jobs.WaitFor(SlotPrint);
    return true;
}

PrintSource ControlPrintOwner::GetPrintSource() const {
    if (m_parts.pageJob.Stream())
        return PrintSource::Streamed;
    if (m_parts.pageJob.Document())
        return PrintSource::Document;
    if (m_parts.site.GetShownPageDocument())
        return m_parts.display.ZrfPreview() ? PrintSource::Spool : PrintSource::Document;
    return PrintSource::Report;
}

ZelDocument* ControlPrintOwner::GetPrintDocument() {
    // The running printHtmlZrf job's document, else the one shown.
    if (HtmlZrfPageStream* stream = m_parts.pageJob.Stream())
        return stream->GetDocument();
    if (ZelDocument* job = m_parts.pageJob.Document())
        return job;
    return m_parts.site.GetShownPageDocument();
}

StreamedPageWait ControlPrintOwner::WaitForStreamedPage(int page) {
    HtmlZrfPageStream* stream = m_parts.pageJob.Stream();
    if (!stream)
        return StreamedPageWait::Cancelled;
    return stream->WaitForPage(page);
}

void ControlPrintOwner::ReleaseStreamedPage(int page) {
    m_parts.pageJob.ReleasePage(page);
}
