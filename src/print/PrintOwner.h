#pragma once
// What printing needs of the control that prints: its print settings, its
// print status, its progress window, its log and the few things it does
// around a job. The control implements it; tests hand in their own.

#include <functional>

#include "document/StreamedPageWait.h"
#include "platform/CString.h"
#include "platform/Collections.h"
#include "print/PrintSettings.h"

class ILocalizedTexts;
class IEngineContext;
class ZelDocument;

// Where a print takes its pages from: the report laid out again, the
// preview's page spool, the page document the control loaded, or the pages
// the control streams in while the print runs.
enum class PrintSource { Report, Spool, Document, Streamed };

// The control's settings a print reads, taken when the print starts.
struct PrintValues {
    // The job's name: "ReportTitle", else the report file name.
    CString reportTitle;
    CString reportFileName;
    // "PrintDataType": "RAW" sends the job as raw data.
    CString printDataType;
    // "PrintName": the printer to use; empty: the default printer.
    CString printName;
    // "printpapersize": overrides the report's paper.
    CString printPaperSize;
    CString printerTrayName;
    int printCopies = 1;
    double printLeftMargin = -1;
    double printTopMargin = -1;
    int pagesPerSheet = 1;
    int printOrder = 0;
    // "printsetmode": 1 preselects all pages in the dialog.
    int printSetMode = 1;
    bool usePrinterSet = false;
    bool collate = true;
    // "Print.FromIndex", "Print.ToIndex": 0 for the first and last page.
    int fromIndex = 0;
    int toIndex = 0;
    // "printMsg": say so when the named printer is missing.
    bool printMsg = true;
    // "isScriptPrint": the host page prints through its own script.
    bool scriptPrint = false;
    bool isPlugin = false;
    // "Viewer.IsRunThread": pages are printed on a worker thread.
    bool runThread = true;
    bool isLog = false;
    bool printRotation = false;
    bool printAutoFit = false;
    bool printMarginRevision = false;
    // "PrintDelayTime": a pause after each sheet, in milliseconds.
    int printDelayTime = 0;
    // Where the pages go instead of the printer (printing to a PDF file);
    // empty: the printer.
    CString outputFile;
};

class IPrintOwner {
public:
    virtual ~IPrintOwner() = default;
    virtual PrintValues GetPrintValues() const = 0;
    virtual PrintDialogDefaults GetPrintDialogDefaults() const = 0;
    // The dialog's printer and range, kept for the host's own print
    // script ("Print.FromIndex", "Print.ToIndex").
    virtual void StoreDialogChoice(const CString& printer, int firstPage, int lastPage) = 0;
    virtual const ILocalizedTexts& GetTexts() const = 0;
    // The engine's view of the control, for making the print's run.
    virtual IEngineContext& GetEngineContext() = 0;

    // 0 after a good run, 1 after a failed one, -999 when nothing was
    // printed (cancelled, no printer).
    virtual void SetPrintStatus(int status) = 0;
    virtual int GetPrintStatus() const = 0;
    // "Print.CurrentPrinterName" and "Print.CurrentPaperSize".
    virtual void SetCurrentPrinter(const CString& printer, const CString& paper) = 0;
    // The print set-up the user last confirmed in the dialog, kept as long
    // as the owner lives.
    virtual PrintSetupChoice& PrintSetup() = 0;

    virtual void ShowProgressWindow() = 0;
    virtual void UpdateProgress(int percent, const CString& caption) = 0;
    virtual void HideProgressWindow() = 0;
    virtual void WriteLog(const CString& text) = 0;
    // Runs the body on the window thread, where dialogs live, and waits
    // for it.
    virtual void RunOnWindowThread(const std::function<void()>& body) { body(); }

    // The data of a background job's run go after the print.
    virtual void ClearSecondaryRunData() = 0;
    // The host page's print function ("zelPrintFunc").
    virtual void CallHostPrintFunc() = 0;
    virtual void EnableToolbar(bool enable) = 0;
    // Runs the body on the control's print worker thread and waits for it,
    // handling the window's messages meanwhile; false when no thread could
    // be started (the body has not run).
    virtual bool RunOnPrintThread(std::function<void()> body) = 0;

    // The pages' source; the report unless the control shows a page
    // document.
    virtual PrintSource GetPrintSource() const { return PrintSource::Report; }
    // The page document of the spool, document and streamed sources (the
    // spool is a PreviewDocument); null for the report.
    virtual ZelDocument* GetPrintDocument() { return nullptr; }
    // Streamed source: waits until page `page` (1-based) is built into the
    // print document. Anything but Made stops the print.
    virtual StreamedPageWait WaitForStreamedPage(int page) {
        (void)page;
        return StreamedPageWait::Made;
    }
    // Streamed source: the page has been printed and may leave memory.
    virtual void ReleaseStreamedPage(int page) { (void)page; }
};
