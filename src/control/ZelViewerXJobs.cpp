// The control's jobs: the starters and thread procedures of its report
// operations (the threads, slots and waits are ControlJobs'), the progress
// window and the messages the job threads post to the control window.

#include "control/ControlEngineContext.h"
#include "control/ZelViewerXCtrl.h"
#include "platform/Notifier.h"

namespace {

const char* const kStartReport = "Start Report..";

// The report file of a run: the file name, inside the report folder unless
// it is a full path or an address of its own.
CString ReportSourceName(const ZelRunValues& run) {
    const CString& name = run.jrfFileName;
    if (run.jrfFileDir.IsEmpty() || name.Left(1) == CString("/") || name.Left(4) == CString("http"))
        return name;
    if (run.jrfFileDir.Right(1) == CString("/"))
        return run.jrfFileDir + name;
    return run.jrfFileDir + CString("/") + name;
}

} // namespace

// ---- Retrieve ----

void CZelViewerXCtrl::Retrieve() {
    WaitForPendingThreads();
    StartRetrieveJob();
}

void CZelViewerXCtrl::StartRetrieveJob() {
    auto startAndWait = [this](JobSlotIndex slot) {
        try {
            if (StartJobThread(slot, [this] { RetrieveThreadProc(); }))
                WaitForThreadPumping(slot);
        } catch (...) {
            // A thread that cannot start, or a failing wait, ends the start quietly.
        }
    };
    if (m_set.PreviewIsSearchable) {
        NotBuiltYet("DisableToolbarButtons");
        ShowProgressWindow();
        UpdateProgress(10, CString(kStartReport));
        startAndWait(SlotRetrieve);
    } else if (m_set.isPluginAsync) {
        ShowProgressWindow();
        UpdateProgress(10, CString(kStartReport));
        startAndWait(SlotRetrievePlugin);
    } else if (!m_set.ViewerIsRunThread) {
        RetrieveJob();
        return;
    } else {
        EnableToolbar(false);
        ShowProgressWindow();
        UpdateProgress(10, CString(kStartReport));
        startAndWait(SlotRetrieve);
        EnableToolbar(true);
    }
    if (m_run.progress && m_pProgressWindow)
        HideProgressWindow();
}

void CZelViewerXCtrl::RetrieveThreadProc() {
    RetrieveJob();
    if (m_set.PreviewIsSearchable) {
        HideStatusBar();
        NotBuiltYet("EnableToolbarAfterRetrieve");
    }
}

int CZelViewerXCtrl::RetrieveJob() {
    m_pZrfDocument.reset();
    m_pShownDocument.reset();
    m_run.IsZRF = m_prop.IsZRF;
    CString name = m_run.jrfFileName;
    if (m_run.IsZRF && name.GetLength() >= 4 && name.Right(4).CompareNoCase(CString(".jrf")) == 0) {
        m_run.IsZRF = 0;
        m_bZrfPreview = 1;
    } else {
        m_bZrfPreview = 0;
    }
    return RunReport();
}

int CZelViewerXCtrl::RunReport() {
    ClearAllRunData();
    if (m_pReportForm)
        ReleaseReportForm();
    if (m_run.jrfFileName.IsEmpty())
        return 1;
    // The report engine builds and runs the form; until it is there the run
    // ends here with its reason.
    const EngineServices& services = GetEngineServices();
    CString error;
    std::unique_ptr<IReportForm> form = services.model->CreateReportForm();
    if (!form) {
        AfxMessageBox(NotBuiltMessage("report engine"), MB_OK);
        return 0;
    }
    m_pReportForm = std::move(form);
    ControlEngineContext context(*this);
    // A definition text the run was handed goes to the loader as it is;
    // otherwise the report is read from its folder and file name.
    const bool loaded =
        m_strReportFormText.IsEmpty()
            ? services.model->LoadReportFile(context, *m_pReportForm, ReportSourceName(m_run), error)
            : services.model->LoadReportDefinition(context, *m_pReportForm, m_strReportFormText, error);
    if (!loaded || !services.viewer->RunReportPreview(context, *m_pReportForm, error)) {
        AfxMessageBox(error, MB_OK);
        return 0;
    }
    return 1;
}

// ---- report jobs by file ----

void CZelViewerXCtrl::RefreshThreadProc() {
    NotBuiltYet("refresh command");
}

void CZelViewerXCtrl::RefreshFrameThreadProc(const CString& fileName, const CString& argument,
                                             const CString& type) {
    RefreshFrameJob(fileName, argument, type);
}

void CZelViewerXCtrl::ExportReportThreadProc(const CString& fileName, const CString& argument,
                                             const CString& type, int exportDialog) {
    ExportReportJob(fileName, argument, type, exportDialog);
}

void CZelViewerXCtrl::PrintReportThreadProc(const CString& fileName, const CString& argument,
                                            const CString& third, int page, int mode) {
    PrintReportJob(fileName, argument, third, page, mode);
}

void CZelViewerXCtrl::ExportThreadProc(const CString& type) {
    ExportFileJob(type);
}

namespace {

// Loads a report named by file into a form of the job's own; a definition
// that cannot be read or loaded ends the job with the reason.
std::unique_ptr<IReportForm> LoadJobForm(CZelViewerXCtrl* ctrl, const CString& fileName, CString& error) {
    const EngineServices& services = GetEngineServices();
    std::unique_ptr<IReportForm> form = services.model->CreateReportForm();
    if (!form) {
        error = NotBuiltMessage("report engine");
        return nullptr;
    }
    ControlEngineContext context(*ctrl);
    if (!services.model->LoadReportFile(context, *form, fileName, error))
        return nullptr;
    return form;
}

} // namespace

void CZelViewerXCtrl::RefreshFrameJob(const CString& fileName, const CString&, const CString& type) {
    WaitForPendingThreads();
    if (!type.IsEmpty())
        m_run.execType = type;
    if (!fileName.IsEmpty())
        m_run.jrfFileName = fileName;
    RunReport();
}

void CZelViewerXCtrl::ExportReportJob(const CString& fileName, const CString& argument, const CString& type,
                                      int exportDialog) {
    WaitForPendingThreads();
    if (!CheckViewerCreated())
        return;
    if (fileName.IsEmpty() && exportDialog == 0) {
        ExportFile(type);
        return;
    }
    CString error;
    std::unique_ptr<IReportForm> form = LoadJobForm(this, fileName, error);
    if (!form || !form->HasArgInfo()) {
        AfxMessageBox(error, MB_OK);
        return;
    }
    m_bExportDialog = exportDialog;
    m_run.exportFilePath.Empty();
    CString pageFileName;
    if (!exportDialog && !BeginExportToFileName(pageFileName))
        return;
    ControlEngineContext context(*this);
    bool exported = GetEngineServices().exporter->Export(context, form.get(), type, exportDialog != 0, error);
    if (!exportDialog)
        EndExportToFileName(pageFileName);
    // The job's form kept its data sets apart from the displayed report's;
    // they go with the job.
    ClearSecondaryRunData();
    if (!exported) {
        AfxMessageBox(error, MB_OK);
        return;
    }
    FireExportEnd();
    (void)argument;
}

void CZelViewerXCtrl::PrintReportJob(const CString& fileName, const CString&, const CString&, int page,
                                     int mode) {
    WaitForPendingThreads();
    if (!CheckViewerCreated())
        return;
    CString error;
    std::unique_ptr<IReportForm> form = LoadJobForm(this, fileName, error);
    if (!form || !form->HasArgInfo()) {
        AfxMessageBox(error, MB_OK);
        return;
    }
    ControlEngineContext context(*this);
    if (!GetEngineServices().viewer->PrintReport(context, *form, page, mode != 0, error)) {
        AfxMessageBox(error, MB_OK);
        return;
    }
    FirePrintEnd();
}

void CZelViewerXCtrl::ExportFileJob(const CString& type) {
    WaitForPendingThreads();
    if (!CheckViewerCreated())
        return;
    // Without a loaded report (or ZRF document) there is nothing to export
    // and no event.
    if (m_run.IsZRF ? !m_pZrfDocument : !(m_pReportForm && m_pReportForm->HasArgInfo()))
        return;
    m_run.exportFilePath.Empty();
    m_bExportDialog = 0;
    CString error, pageFileName;
    if (!BeginExportToFileName(pageFileName))
        return;
    ControlEngineContext context(*this);
    bool exported = GetEngineServices().exporter->Export(context, m_pReportForm.get(), type, false, error);
    EndExportToFileName(pageFileName);
    if (!exported) {
        AfxMessageBox(error, MB_OK);
        return;
    }
    FireExportEnd();
}

void CZelViewerXCtrl::refreshFrame(const CString& filename, const CString& argument, const CString& type) {
    m_jobs.Run(SlotRefreshFrame, m_set.isPluginAsync != 0,
               [this, filename, argument, type] { RefreshFrameThreadProc(filename, argument, type); });
}

void CZelViewerXCtrl::ExportFile(const CString& type) {
    m_jobs.Run(SlotExportFile, m_set.isPluginAsync != 0, [this, type] { ExportThreadProc(type); });
}

void CZelViewerXCtrl::exportReport(const CString& filename, const CString& arg, const CString& type) {
    m_jobs.Run(SlotExportReport, m_set.isPluginAsync != 0,
               [this, filename, arg, type] { ExportReportThreadProc(filename, arg, type, 0); });
}

void CZelViewerXCtrl::exportsetReport(const CString& filename, const CString& arg, const CString& type) {
    m_jobs.Run(SlotExportReport, m_set.isPluginAsync != 0,
               [this, filename, arg, type] { ExportReportThreadProc(filename, arg, type, 1); });
}

void CZelViewerXCtrl::printReport(const CString& filename, const CString& arg) {
    CString name = filename.IsEmpty() ? m_run.jrfFileName : filename;
    m_jobs.Run(SlotPrintReport, m_set.isPluginAsync != 0,
               [this, name, arg] { PrintReportThreadProc(name, arg, CString(), 1, 0); });
}

void CZelViewerXCtrl::printReportResizing(const CString& filename, const CString& arg,
                                          const CString& sizestr) {
    CString name = filename.IsEmpty() ? m_run.jrfFileName : filename;
    m_jobs.Run(SlotPrintReport, m_set.isPluginAsync != 0,
               [this, name, arg, sizestr] { PrintReportThreadProc(name, arg, sizestr, 1, 0); });
}

void CZelViewerXCtrl::printsetReport(const CString& filename, const CString& arg, int page) {
    CString name = filename.IsEmpty() ? m_run.jrfFileName : filename;
    m_jobs.Run(SlotPrintReport, m_set.isPluginAsync != 0,
               [this, name, arg, page] { PrintReportThreadProc(name, arg, CString(), page, 1); });
}

// ---- progress window ----

void CZelViewerXCtrl::ShowProgressWindow() {
    if (!m_run.progress)
        return;
    if (!m_pProgressWindow)
        m_pProgressWindow = std::make_unique<HeadlessProgressWindow>();
    m_pProgressWindow->SetProgress(0, CString());
    m_pProgressWindow->Show();
}

void CZelViewerXCtrl::UpdateProgress(int percent, const CString& caption) {
    if (m_run.progress && m_pProgressWindow && m_pProgressWindow->IsVisible())
        m_pProgressWindow->SetProgress(percent, caption);
}

void CZelViewerXCtrl::SetProgressText(const CString& caption) {
    if (m_run.progress && m_pProgressWindow && m_pProgressWindow->IsVisible())
        m_pProgressWindow->SetCaption(caption);
}

void CZelViewerXCtrl::HideProgressWindow() {
    if (m_run.progress && m_pProgressWindow && m_pProgressWindow->IsVisible())
        m_pProgressWindow->Hide();
}

void CZelViewerXCtrl::CloseProgressWindow() {
    // In plug-in mode the window stays for the next asynchronous job.
    if (!m_set.isPluginAsync)
        m_pProgressWindow.reset();
}

// ---- messages from job threads ----

LRESULT CZelViewerXCtrl::OnWorkerProgress(WPARAM code, LPARAM value) {
    switch (code) {
    case 1:
        if (m_set.PreviewIsSearchable) {
            if (m_pStatusBar)
                m_pStatusBar->SetCaption(FormatString(CString("Generating Report : page %d"), value));
        } else if (m_pStatusPopup) {
            m_pStatusPopup->SetCaption(FormatString(CString("Page Calculating.. : page %d"), value));
        }
        break;
    case 2:
        if (m_pToolBar && value != 1)
            m_pToolBar->AppendPageCount(static_cast<int>(value));
        m_nTotalPage = static_cast<int>(value);
        break;
    case 3:
        if (!m_set.PreviewIsSearchable)
            HideStatusPopup();
        else
            HideStatusBar();
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CZelViewerXCtrl::OnDataReady(WPARAM, LPARAM) {
    // Nothing in the system posts this; the retrieve procedure that would
    // answer it arrives with the report engine.
    NotBuiltYet("OnDataReady");
    return 0;
}

LRESULT CZelViewerXCtrl::OnJobComplete(WPARAM, LPARAM) {
    if (m_pProgressWindow && m_run.progress && m_pProgressWindow->IsVisible()) {
        m_pProgressWindow->SetProgress(100, CString("Complete"));
        CloseProgressWindow();
    }
    return 0;
}
