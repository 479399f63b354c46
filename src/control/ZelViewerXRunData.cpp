// The control's part of its run data: the report form with its pictures,
// the host's data sets, and the check of paths that a page hands the control.

#include <cstdio>

#include "control/ZelViewerXCtrl.h"
#include "platform/Notifier.h"

void CZelViewerXCtrl::ClearAllRunData() {
    m_runData.ClearAll();
}

void CZelViewerXCtrl::ClearSecondaryRunData() {
    m_runData.ClearSecondary();
}

void CZelViewerXCtrl::ReleaseReportForm() {
    if (!m_pReportForm)
        return;
    // The pictures of the definition were written by the form loader into
    // temp files; a file that cannot be removed stays, the form goes anyway.
    if (const auto* pictures = m_pReportForm->GetResourcePictures()) {
        for (const auto& [id, path] : *pictures)
            std::remove(path.ToUtf8().c_str());
        m_pReportForm->ForgetResourcePictures();
    }
    m_pReportForm.reset();
}

void CZelViewerXCtrl::CloseServerConnection() {
    // The control opens no server connection of its own: requests use one
    // handle per job, closed when the request ends.
}

// ---- host data sets ----

BOOL CZelViewerXCtrl::SetDatasetFromApp(const CString& sqlid, IUnknown* p) {
    WaitForPendingThreads();
    // Past the last slot nothing is kept.
    if (!m_runData.AddAppDataset(sqlid, p) && m_set.isLog)
        WriteLog(CString("SetDatasetFromApp: all data-set slots are used; ") + sqlid +
                 CString(" is not kept\n"));
    return TRUE;
}

// ---- page-supplied paths ----

BOOL CZelViewerXCtrl::ConfinePagePath(const CString& path, platform::PathAccess access, CString& resolved) {
    CString reason;
    if (platform::PathConfinement::ForCurrentUser().TryResolve(path, access, resolved, reason))
        return TRUE;
    if (m_set.isLog)
        WriteLog(CString("The path \"") + path + CString("\" is refused: ") + reason + CString("\n"));
    return FALSE;
}

BOOL CZelViewerXCtrl::ConfinePageSource(const CString& source, platform::PathAccess access,
                                        CString& resolved) {
    // Read as LoadTextFromUrlOrFile tells an address from a file.
    if (source.GetLength() >= 5 && source.Left(4) == CString("http")) {
        resolved = source;
        return TRUE;
    }
    return ConfinePagePath(source, access, resolved);
}

bool CZelViewerXCtrl::BeginExportToFileName(CString& original) {
    original = m_run.exportFileName;
    if (original.IsEmpty())
        return true;
    CString resolved;
    if (!ConfinePagePath(original, platform::PathAccess::Write, resolved)) {
        AfxMessageBox(CString("[ZelViewer]The export file may not be written there: ") + original, MB_OK);
        return false;
    }
    // The exporter writes the checked path, not a text that could name
    // another file by the time it is opened.
    m_run.exportFileName = resolved;
    return true;
}

void CZelViewerXCtrl::EndExportToFileName(const CString& original) {
    m_run.exportFileName = original;
}
