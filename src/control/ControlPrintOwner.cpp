#include "control/ControlPrintOwner.h"

#include "control/HtmlZrfPageStream.h"
#include "control/ZelViewerXCtrl.h"
#include "document/ZelDocument.h"
#include "engine/ContextRun.h"
#include "engine/EngineReportForm.h"
#include "platform/Notifier.h"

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

void ControlPrintOwner::PrintReportJob(const CString& fileName, const CString& argument,
                                       const CString& paperSize, int page, int mode) {
    m_ctrl.WaitForPendingThreads();
    if (!m_ctrl.CheckViewerCreated())
        return;
    std::unique_ptr<IReportForm> form = m_ctrl.Services().model->CreateReportForm();
    if (!form) {
        AfxMessageBox(CZelViewerXCtrl::NoReportFormMessage(), MB_OK);
        return;
    }
    // A print whose form failed to load prints nothing and reports no end:
    // the load has shown why.
    if (!m_ctrl.LoadJobForm(*form, fileName, argument, 0) || !form->HasArgInfo())
        return;
    m_showsDialog = mode != 0;
    ControlEngineContext context(m_ctrl);
    CString error;
    const bool printed = m_ctrl.Services().viewer->PrintReport(context, *form, page < 1 ? 1 : page, paperSize,
                                                               mode != 0, error);
    m_ctrl.ClearSecondaryRunData();
    if (!printed) {
        AfxMessageBox(error, MB_OK);
        return;
    }
    m_ctrl.FirePrintEnd();
}

bool ControlPrintOwner::PrintPageDocument(const ZelDocument& document, int totalPage, int currentPage) {
    std::unique_ptr<IReportForm> form = m_ctrl.Services().model->CreateReportForm();
    if (!form) {
        AfxMessageBox(CZelViewerXCtrl::NoReportFormMessage(), MB_OK);
        return false;
    }
    // The form carries the document's page set-up and page count only.
    if (EngineReportForm* own = EngineReportForm::FromInterface(form.get())) {
        own->GetForm().SetPageInfo(PageInfoOfDocument(document, true));
        own->GetForm().m_totalPages = totalPage;
    }
    m_ctrl.ShowProgressWindow();
    m_ctrl.UpdateProgress(0, CString("Start Printing.."));
    // Nothing printed counts as a failure until the print says otherwise.
    m_ctrl.RunValues().printStatus = 1;
    ControlEngineContext context(m_ctrl);
    CString error;
    const bool started =
        m_ctrl.Services().viewer->PrintReport(context, *form, currentPage, CString(), m_showsDialog, error);
    m_ctrl.HideProgressWindow();
    if (!started) {
        AfxMessageBox(error, MB_OK);
        return false;
    }
    return m_ctrl.RunValues().printStatus != 1;
}
