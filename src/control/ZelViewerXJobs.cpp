// The control's jobs: the starters and bodies of its report operations
// (the threads, slots, waits and the procedure each job thread runs are
// ControlJobs'), the progress window and the messages the job threads post
// to the control window.

#include "control/ControlEngineContext.h"
#include "control/ZelViewerXCtrl.h"
#include "platform/Notifier.h"
#include "supporter/ErrorText.h"
#include "supporter/StringSplit.h"

namespace {

const char* const kStartReport = "Start Report..";

} // namespace

// ---- Retrieve ----

void CZelViewerXCtrl::Retrieve() {
    m_jobs.WaitForAll();
    // A job that never runs leaves no report: the retrieve failed.
    m_settings.RunValues().retrieveStatus = 1;
    StartRetrieveJob();
}

void CZelViewerXCtrl::StartRetrieveJob() {
    auto startAndWait = [this](JobSlotIndex slot) {
        try {
            if (m_jobs.Start(slot, [this] { RetrieveThreadProc(); }))
                m_jobs.WaitFor(slot);
        } catch (...) {
            // A thread that cannot start, or a failing wait, ends the start quietly.
        }
    };
    if (m_settings.Settings().PreviewIsSearchable) {
        DisableToolbarButtons();
        // The status bar counts the pages while the document is built.
        PlaceStatusBar();
        m_progress.Show();
        m_progress.Update(10, CString(kStartReport));
        startAndWait(SlotRetrieve);
    } else if (m_settings.Settings().isPluginAsync) {
        m_progress.Show();
        m_progress.Update(10, CString(kStartReport));
        startAndWait(SlotRetrievePlugin);
    } else if (!m_settings.Settings().ViewerIsRunThread) {
        RetrieveJob();
        return;
    } else {
        EnableToolbar(false);
        m_progress.Show();
        m_progress.Update(10, CString(kStartReport));
        startAndWait(SlotRetrieve);
        EnableToolbar(true);
    }
    if (m_settings.RunValues().progress && m_display.ProgressWindow())
        m_progress.Hide();
}

void CZelViewerXCtrl::RetrieveThreadProc() {
    RetrieveJob();
    if (m_settings.Settings().PreviewIsSearchable) {
        HideStatusBar();
        EnableToolbarAfterRetrieve();
    }
}

int CZelViewerXCtrl::RetrieveJob() {
    m_display.ZrfDocument().reset();
    m_display.ShownDocument().reset();
    m_settings.RunValues().IsZRF = m_settings.Properties().IsZRF;
    CString name = m_settings.RunValues().jrfFileName;
    if (m_settings.RunValues().IsZRF && name.GetLength() >= 4 &&
        name.Right(4).CompareNoCase(CString(".jrf")) == 0) {
        m_settings.RunValues().IsZRF = 0;
        m_display.ZrfPreview() = 1;
    } else {
        m_display.ZrfPreview() = 0;
    }
    // A host that drives the control from another program learns the
    // outcome from this status: a run that ended without anything to show
    // failed, whatever the run itself returned.
    // Data that could not be read fail it too: the report then runs without
    // its rows, and still shows what it made.
    m_settings.RunValues().retrieveStatus = 1;
    RetrieveOutcome& outcome = m_runData.LastRetrieve();
    int result = 0;
    {
        RetrieveOutcome::Recording recording(outcome);
        result = RunReport();
    }
    const bool shown = result != 0 && HasViewablePages();
    m_settings.RunValues().retrieveStatus = shown && !outcome.DataFailed() ? 0 : 1;
    if (!shown)
        ForgetPageCounts();
    return result;
}

void CZelViewerXCtrl::ForgetPageCounts() {
    m_display.TotalPage() = 0;
    m_display.CurrentPage() = 0;
}

// ---- report jobs by file ----

void CZelViewerXCtrl::PrintReportThreadProc(const CString& fileName, const CString& argument,
                                            const CString& third, int page, int mode) {
    m_jobs.WaitForAll();
    if (!CheckViewerCreated())
        return;
    std::unique_ptr<IReportForm> form = m_services.model->CreateReportForm();
    if (!form) {
        AfxMessageBox(NoReportFormMessage(), MB_OK);
        return;
    }
    // A print whose form failed to load prints nothing and reports no end:
    // the load has shown why.
    if (!LoadJobForm(*form, fileName, argument, 0) || !form->HasArgInfo())
        return;
    ControlEngineContext context(EngineParts());
    CString error;
    const bool printed =
        m_services.viewer->PrintReport(context, *form, page < 1 ? 1 : page, third, mode != 0, error);
    m_runData.ClearSecondary();
    if (!printed) {
        AfxMessageBox(error, MB_OK);
        return;
    }
    FirePrintEnd();
}

void CZelViewerXCtrl::RefreshFrameJob(const CString& fileName, const CString& argument, const CString& type) {
    m_jobs.WaitForAll();
    if (!CheckViewerCreated() || !m_pReportForm)
        return;
    ShowRunStartProgress();
    ClearAllRunData();
    if (!type.IsEmpty())
        m_settings.RunValues().execType = type;
    if (!fileName.IsEmpty()) {
        ReloadReportForm(fileName);
        if (!m_pReportForm)
            return;
    }
    m_runData.ArgumentMap().reset();
    m_runData.SqlMap().reset();
    m_settings.RunValues().arg = argument;
    if (!argument.IsEmpty()) {
        m_runData.ArgumentMap() = std::make_unique<CMap<CString, CString>>(ParseHashPairs(argument));
        Services().data->SetServletParameters(m_pReportForm.get(), m_runData.ArgumentMap().get());
    }
    if (m_settings.RunValues().execType == CString("TYPE2"))
        GiveDataTip();
    RunFormIntoPreview();
}

void CZelViewerXCtrl::ExportReportJob(const CString& fileName, const CString& argument, const CString& type,
                                      int exportDialog) {
    m_jobs.WaitForAll();
    BeginExportJob();
    if (!CheckViewerCreated()) {
        FailExportJob(CString("The control's window is not created yet."), false);
        return;
    }
    if (fileName.IsEmpty() && exportDialog == 0) {
        ExportFile(type);
        return;
    }
    const CString name = fileName.IsEmpty() ? m_settings.RunValues().jrfFileName : fileName;
    std::unique_ptr<IReportForm> form = Services().model->CreateReportForm();
    if (!form) {
        FailExportJob(NoReportFormMessage(), true);
        return;
    }
    form->MarkSingleRun();
    LoadJobForm(*form, name, argument, 1);
    m_settings.RunValues().exportFilePath.Empty();
    // A form that did not load was reported by the load; nothing is
    // exported and no event is raised.
    if (!form->HasArgInfo()) {
        const JobOutcome load = m_log.TakeJobOutcome();
        FailExportJob(!load.ok
                          ? load.reason
                          : CString("The report definition \"") + name + CString("\" could not be loaded."),
                      false);
        return;
    }
    CString pageFileName;
    if (!exportDialog && !BeginExportToFileName(pageFileName)) {
        FailExportJob(m_settings.RunValues().exportError, false);
        return;
    }
    ControlEngineContext context(EngineParts());
    CString error;
    const bool exported = Services().exporter->Export(context, form.get(), type, exportDialog != 0, error);
    if (!exportDialog)
        EndExportToFileName(pageFileName);
    // The job's form kept its data sets apart from the displayed report's;
    // they go with the job.
    m_runData.ClearSecondary();
    EndExportJob(exported, error, type, {.withDialog = exportDialog != 0});
}

void CZelViewerXCtrl::ExportFileJob(const CString& type) {
    m_jobs.WaitForAll();
    BeginExportJob();
    if (!CheckViewerCreated()) {
        FailExportJob(CString("The control's window is not created yet."), false);
        return;
    }
    // Without a loaded report (or ZRF document) there is nothing to export
    // and no event.
    if (const CString nothing = NothingShownToExport(); !nothing.IsEmpty()) {
        FailExportJob(nothing, false);
        return;
    }
    m_settings.RunValues().exportFilePath.Empty();
    CString error, pageFileName;
    if (!BeginExportToFileName(pageFileName)) {
        FailExportJob(m_settings.RunValues().exportError, false);
        return;
    }
    ControlEngineContext context(EngineParts());
    const bool exported = ExportShown(context, type, false, error);
    EndExportToFileName(pageFileName);
    EndExportJob(exported, error, type, {});
}

CString CZelViewerXCtrl::NothingShownToExport() const {
    if (m_settings.RunValues().IsZRF)
        return m_display.ZrfDocument() ? CString() : CString("No page document is loaded to export.");
    if (!m_pReportForm || !m_pReportForm->HasArgInfo())
        return CString("No report is loaded to export.");
    // The report on show ran without the data it names: exported, it would
    // pass for a report without rows.
    if (m_settings.RunValues().retrieveStatus != 0 && m_runData.LastRetrieve().DataFailed())
        return CString("The report was not retrieved, so there is nothing to export: ") +
               m_runData.LastRetrieve().Reason();
    return CString();
}

void CZelViewerXCtrl::BeginExportJob() {
    // Until the file is written the job has failed.
    m_settings.RunValues().exportStatus = 1;
    m_settings.RunValues().exportError.Empty();
    m_log.StartJobOutcome();
}

void CZelViewerXCtrl::FailExportJob(const CString& why, bool show) {
    m_settings.RunValues().exportStatus = 1;
    // The page reads the reason, not where in the code it arose.
    m_settings.RunValues().exportError = MessageOfErrorReport(why);
    if (show && !why.IsEmpty())
        AfxMessageBox(why, MB_OK | MB_ICONERROR);
}

void CZelViewerXCtrl::FinishExportJob() {
    m_settings.RunValues().exportStatus = 0;
    m_settings.RunValues().exportError.Empty();
    FireExportEnd();
}

void CZelViewerXCtrl::EndExportJob(bool exported, CString why, const CString& type, ExportRunEnd how) {
    // A step that went on past a failure (data that could not be read) has
    // made the file of another report than the one asked for; its reason
    // names the cause where the export's own only says it stopped.
    const JobOutcome steps = m_log.TakeJobOutcome();
    if (!steps.ok) {
        exported = false;
        why = steps.reason;
        // Its box has been shown.
        how.showFailure = false;
    }
    if (exported) {
        FinishExportJob();
        return;
    }
    // A failed run names no exported file, even when a writer got as far
    // as naming one.
    m_settings.RunValues().exportFilePath.Empty();
    if (why.IsEmpty() && !how.withDialog)
        why = CString("The export as \"") + type + CString("\" ended without writing its file.");
    FailExportJob(why, how.showFailure);
    // The status already says the run failed when its listeners hear the end.
    if (how.announceFailure)
        FireExportEnd();
}

void CZelViewerXCtrl::RunExportJob(JobSlotIndex slot, std::function<void()> body) {
    // The job's own start says otherwise; a job whose thread never starts
    // keeps this, not what the job before it left.
    m_jobs.WaitForAll();
    FailExportJob(CString("The export job could not be started."), false);
    m_jobs.Run(slot, m_settings.Settings().isPluginAsync != 0, std::move(body));
}

void CZelViewerXCtrl::refreshFrame(const CString& filename, const CString& argument, const CString& type) {
    m_jobs.Run(SlotRefreshFrame, m_settings.Settings().isPluginAsync != 0,
               [this, filename, argument, type] { RefreshFrameJob(filename, argument, type); });
}

void CZelViewerXCtrl::ExportFile(const CString& type) {
    RunExportJob(SlotExportFile, [this, type] { ExportFileJob(type); });
}

void CZelViewerXCtrl::exportReport(const CString& filename, const CString& arg, const CString& type) {
    RunExportJob(SlotExportReport, [this, filename, arg, type] { ExportReportJob(filename, arg, type, 0); });
}

void CZelViewerXCtrl::exportsetReport(const CString& filename, const CString& arg, const CString& type) {
    RunExportJob(SlotExportReport, [this, filename, arg, type] { ExportReportJob(filename, arg, type, 1); });
}

void CZelViewerXCtrl::printReport(const CString& filename, const CString& arg) {
    CString name = filename.IsEmpty() ? m_settings.RunValues().jrfFileName : filename;
    m_jobs.Run(SlotPrintReport, m_settings.Settings().isPluginAsync != 0,
               [this, name, arg] { PrintReportThreadProc(name, arg, CString(), 1, 0); });
}

void CZelViewerXCtrl::printReportResizing(const CString& filename, const CString& arg,
                                          const CString& sizestr) {
    CString name = filename.IsEmpty() ? m_settings.RunValues().jrfFileName : filename;
    m_jobs.Run(SlotPrintReport, m_settings.Settings().isPluginAsync != 0,
               [this, name, arg, sizestr] { PrintReportThreadProc(name, arg, sizestr, 1, 0); });
}

void CZelViewerXCtrl::printsetReport(const CString& filename, const CString& arg, int page) {
    CString name = filename.IsEmpty() ? m_settings.RunValues().jrfFileName : filename;
    m_jobs.Run(SlotPrintReport, m_settings.Settings().isPluginAsync != 0,
               [this, name, arg, page] { PrintReportThreadProc(name, arg, CString(), page, 1); });
}

// ---- progress window ----

void CZelViewerXCtrl::CloseProgressWindow() {
    // In plug-in mode the window stays for the next asynchronous job.
    if (!m_settings.Settings().isPluginAsync)
        RunOnWindowThread([this] { m_display.ProgressWindow().reset(); });
}

// ---- messages from job threads ----

LRESULT CZelViewerXCtrl::OnWorkerProgress(WPARAM code, LPARAM value) {
    switch (code) {
    case 1:
        if (m_settings.Settings().PreviewIsSearchable) {
            if (m_display.StatusBar())
                m_display.StatusBar()->SetCaption(
                    FormatString(CString("Generating Report : page %d"), value));
        } else if (m_display.StatusPopup()) {
            m_display.StatusPopup()->SetCaption(FormatString(CString("Page Calculating.. : page %d"), value));
        }
        break;
    case 2:
        if (m_display.ToolBar() && value != 1)
            m_display.ToolBar()->AppendPageCount(static_cast<int>(value));
        m_display.TotalPage() = static_cast<int>(value);
        if (value == 1)
            ShowFirstSpooledPage();
        break;
    case 3:
        if (!m_settings.Settings().PreviewIsSearchable)
            HideStatusPopup();
        else
            HideStatusBar();
        FinishSpoolWorker();
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CZelViewerXCtrl::OnDataReady(WPARAM, LPARAM) {
    // Nothing in the system posts this; a sender outside the job model gets
    // the loaded form run with the arguments and SQL texts set meanwhile.
    if (m_pReportForm && ReceiveCommonProperties())
        RunLoadedForm();
    return 0;
}

LRESULT CZelViewerXCtrl::OnJobComplete(WPARAM, LPARAM) {
    if (m_display.ProgressWindow() && m_settings.RunValues().progress &&
        m_display.ProgressWindow()->IsVisible()) {
        m_display.ProgressWindow()->SetProgress(100, CString("Complete"));
        CloseProgressWindow();
    }
    return 0;
}
