#pragma once
// The control as the owner of its print jobs: its print settings, status,
// progress window, log and job threads, and the page document a print takes
// its pages from, for the print flow, with the print dialog choice of the
// last print command. One part of the control object, living as long as it.

#include "control/ControlEngineContext.h"
#include "print/PrintOwner.h"

class ZelDocument;

class ControlPrintOwner final : public IPrintOwner {
public:
    explicit ControlPrintOwner(const ControlEngineParts& parts) : m_parts(parts), m_context(parts) {}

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

private:
    ControlEngineParts m_parts;
    ControlEngineContext m_context;
    PrintSetupChoice m_setup;
};
