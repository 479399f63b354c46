#include "control/ControlPrintOwner.h"

#include "control/HtmlZrfPageStream.h"
#include "control/ZelViewerXCtrl.h"

PrintValues ControlPrintOwner::GetPrintValues() const {
    const ZelRunValues& r = m_ctrl.RunValues();
    const ZelSettings& s = m_ctrl.Settings();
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
    const ZelSettings& s = m_ctrl.Settings();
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
    ZelSettings& s = m_ctrl.Settings();
    s.PrintPrinterName = printer;
    s.PrintFromIndex = firstPage;
    s.PrintToIndex = lastPage;
}

const ILocalizedTexts& ControlPrintOwner::GetTexts() const {
    return m_ctrl.GetLocalizedTexts();
}

void ControlPrintOwner::SetPrintStatus(int status) {
    m_ctrl.RunValues().printStatus = status;
}

int ControlPrintOwner::GetPrintStatus() const {
    return m_ctrl.RunValues().printStatus;
}

void ControlPrintOwner::SetCurrentPrinter(const CString& printer, const CString& paper) {
    m_ctrl.Settings().PrintCurrentPrinterName = printer;
    m_ctrl.Settings().PrintCurrentPaperSize = paper;
}

void ControlPrintOwner::ShowProgressWindow() {
    m_ctrl.ShowProgressWindow();
}

void ControlPrintOwner::UpdateProgress(int percent, const CString& caption) {
    m_ctrl.UpdateProgress(percent, caption);
}

void ControlPrintOwner::HideProgressWindow() {
    m_ctrl.HideProgressWindow();
}

void ControlPrintOwner::WriteLog(const CString& text) {
    m_ctrl.WriteLog(text);
}

void ControlPrintOwner::RunOnWindowThread(const std::function<void()>& body) {
    m_ctrl.RunOnWindowThread(body);
}

void ControlPrintOwner::ClearSecondaryRunData() {
    m_ctrl.ClearSecondaryRunData();
}

void ControlPrintOwner::CallHostPrintFunc() {
    m_ctrl.CallHostPrintFunc();
}

void ControlPrintOwner::EnableToolbar(bool enable) {
    // The toolbar is a window: it changes on the window thread.
    m_ctrl.RunOnWindowThread([this, enable] { m_ctrl.EnableToolbar(enable); });
}

bool ControlPrintOwner::RunOnPrintThread(std::function<void()> body) {
    if (!m_ctrl.StartJobThread(CZelViewerXCtrl::SlotPrint, std::move(body)))
        return false;
    m_ctrl.WaitForThreadPumping(CZelViewerXCtrl::SlotPrint);
    return true;
}

PrintSource ControlPrintOwner::GetPrintSource() const {
    if (m_ctrl.GetHtmlZrfStream())
        return PrintSource::Streamed;
    if (m_ctrl.GetHtmlZrfDocument())
        return PrintSource::Document;
    if (m_ctrl.GetShownPageDocument())
        return m_ctrl.IsZrfPreview() ? PrintSource::Spool : PrintSource::Document;
    return PrintSource::Report;
}

ZelDocument* ControlPrintOwner::GetPrintDocument() {
    return m_ctrl.GetJobPageDocument();
}

StreamedPageWait ControlPrintOwner::WaitForStreamedPage(int page) {
    HtmlZrfPageStream* stream = m_ctrl.GetHtmlZrfStream();
    if (!stream)
        return StreamedPageWait::Cancelled;
    return stream->WaitForPage(page);
}

void ControlPrintOwner::ReleaseStreamedPage(int page) {
    m_ctrl.deleteHtmlDocumentPage(page);
}
