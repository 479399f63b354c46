#pragma once
// The control as the owner of its print jobs: its print settings, status,
// progress window, log and job threads, for the print flow; and the print
// jobs themselves, by file and of a printHtmlZrf page document, with the
// print dialog choice of the last print command. One part of the control
// object, living as long as it.

#include "control/ControlEngineContext.h"
#include "print/PrintOwner.h"

class CZelViewerXCtrl;
class ZelDocument;

class ControlPrintOwner final : public IPrintOwner {
public:
    explicit ControlPrintOwner(CZelViewerXCtrl& ctrl) : m_ctrl(ctrl), m_context(ctrl) {}

    PrintValues GetPrintValues() const override;
    PrintDialogDefaults GetPrintDialogDefaults() const override;
    void StoreDialogChoice(const CString& printer, int firstPage, int lastPage) override;
    const ILocalizedTexts& GetTexts() const override;
    IEngineContext& GetEngineContext() override { return m_context; }
    void SetPrintStatus(int status) override;
    int GetPrintStatus() const override;
    void SetCurrentPrinter(const CString& printer, const CString& paper) override;
    PrintSetupChoice& PrintSetup() override { return m_setup; }
    void ShowProgressWindow() override;
    void UpdateProgress(int percent, const CString& caption) override;
    void HideProgressWindow() override;
    void WriteLog(const CString& text) override;
    void RunOnWindowThread(const std::function<void()>& body) override;
    void ClearSecondaryRunData() override;
    void CallHostPrintFunc() override;
    void EnableToolbar(bool enable) override;
    bool RunOnPrintThread(std::function<void()> body) override;
    // A printHtmlZrf job prints its own page document: streamed in while
    // it prints, or loaded whole first.
    PrintSource GetPrintSource() const override;
    ZelDocument* GetPrintDocument() override;
    // Waits up to the job's page time-out; the control going away ends the
    // wait as cancelled.
    StreamedPageWait WaitForStreamedPage(int page) override;
    void ReleaseStreamedPage(int page) override;

    // The print commands say before each print whether it shows the print
    // dialog; a printHtmlZrf job's print reads it.
    void SetShowsDialog(bool shows) { m_showsDialog = shows; }
    // A print job by file: the report (and its arguments) loaded into a
    // form of the job's own, kept apart from the shown report's data, and
    // printed from `page` (at least 1), in the paper size when one is given
    // and with the dialog when `mode` is not 0. PrintEnd follows a print; a
    // form that did not load prints nothing and raises no event.
    void PrintReportJob(const CString& fileName, const CString& argument, const CString& paperSize, int page,
                        int mode);
    // Prints a printHtmlZrf job's page document from `currentPage`, with a
    // form that carries only the document's page set-up and `totalPage`;
    // false when nothing was printed.
    bool PrintPageDocument(const ZelDocument& document, int totalPage, int currentPage);

private:
    CZelViewerXCtrl& m_ctrl;
    ControlEngineContext m_context;
    PrintSetupChoice m_setup;
    bool m_showsDialog = false;
};
