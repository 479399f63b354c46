// The control's part of its run data: the report form with its pictures,
// the host's data sets, and the check of paths that a page hands the control.

#include <cstdio>

#include "control/ZelViewerXCtrl.h"
#include "platform/Notifier.h"
#include "supporter/HttpURLUtil.h"

void CZelViewerXCtrl::ClearAllRunData() {
    m_runData.ClearAll();
    // The grid layout's data sets went with the rest.
    m_runData.GeneratedDatasets() = false;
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
    m_jobs.WaitForAll();
    // Past the last slot nothing is kept.
    if (!m_runData.AddAppDataset(sqlid, p) && m_settings.Settings().isLog)
        m_log.Write(CString("SetDatasetFromApp: all data-set slots are used; ") + sqlid +
                    CString(" is not kept\n"));
    return TRUE;
}

// ---- page-supplied paths ----

namespace {

BOOL Refused(CZelViewerXCtrl& ctrl, const CString& path, const CString& reason) {
    if (ctrl.GetControlSettings().Settings().isLog)
        ctrl.GetLog().Write(CString("The path \"") + path + CString("\" is refused: ") + reason +
                            CString("\n"));
    return FALSE;
}

} // namespace

// The allowed folders are read from the user's config on every check, so a
// change to it applies to the next path.
BOOL CZelViewerXCtrl::ConfinePagePath(const CString& path, platform::PathAccess access, CString& resolved) {
    CString reason;
    if (platform::PathConfinement::ForCurrentUser().TryResolve(path, access, resolved, reason))
        return TRUE;
    return Refused(*this, path, reason);
}

BOOL CZelViewerXCtrl::ConfinePagePath(const CString& path, platform::PathAccess access, CString& resolved,
                                      CString& notUsable) {
    notUsable.Empty();
    const platform::PathConfinement rule = platform::PathConfinement::ForCurrentUser();
    CString reason;
    if (rule.TryResolve(path, access, resolved, reason))
        return TRUE;
    // A missing file and one the folder rule refuses read alike, so that a
    // page learns nothing of what lies outside the folders it may read; the
    // text names the rule, where a person can see which folders those are.
    notUsable = FormatString(u"[%s] File Not Found (what a page may read is decided by %s)", path,
                             rule.DescribeRule());
    return Refused(*this, path, reason);
}

BOOL CZelViewerXCtrl::OpenPagePath(const CString& path, platform::PathAccess access,
                                   platform::ConfinedPath& out) {
    CString reason;
    if (platform::PathConfinement::ForCurrentUser().TryOpen(path, access, out, reason))
        return TRUE;
    return Refused(*this, path, reason);
}

BOOL CZelViewerXCtrl::ConfinePageSource(const CString& source, platform::PathAccess access,
                                        CString& resolved) {
    // Read as LoadTextFromUrlOrFile tells an address from a file.
    if (IsFetchedSource(source)) {
        resolved = source;
        return TRUE;
    }
    return ConfinePagePath(source, access, resolved);
}

bool CZelViewerXCtrl::BeginExportToFileName(CString& original) {
    original = m_settings.RunValues().exportFileName;
    m_runData.ExportTarget().Close();
    if (original.IsEmpty())
        return true;
    if (!OpenPagePath(original, platform::PathAccess::Write, m_runData.ExportTarget())) {
        m_settings.RunValues().exportError =
            CString("[ZelViewer]The export file may not be written there: ") + original;
        AfxMessageBox(m_settings.RunValues().exportError, MB_OK | MB_ICONERROR);
        return false;
    }
    // The exporter writes through the folder opened by the check; the run
    // value names the checked file for what the export reports.
    m_settings.RunValues().exportFileName = m_runData.ExportTarget().GetResolvedPath();
    return true;
}

void CZelViewerXCtrl::EndExportToFileName(const CString& original) {
    m_runData.ExportTarget().Close();
    m_settings.RunValues().exportFileName = original;
}
