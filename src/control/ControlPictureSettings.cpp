#include "control/ControlPictureSettings.h"

#include "control/ControlJobs.h"
#include "control/ControlSettings.h"
#include "platform/PathConfinement.h"

bool ControlPictureSettings::MayReadPictureFile(const CString& path) const {
    CString resolved;
    return IOutputControl::MayReadPictureFile(path) ||
           platform::PathConfinement::ForCurrentUser().TryResolve(path, platform::PathAccess::Read, resolved);
}

bool ControlPictureSettings::GetExportAsOrgImage() const {
    return m_settings.Settings().ExportAsOrgImage != 0;
}

double ControlPictureSettings::GetExportDS() const {
    const double ds = m_settings.RunValues().exportDS;
    return ds < 0 ? -1.0 : ds;
}

CString ControlPictureSettings::GetReportServerOrigin() const {
    // The report's pictures are read under fileURL; the server's requests
    // go to ZelServerURL or the servlet root.
    const ZelRunValues& run = m_settings.RunValues();
    for (const CString& url : {run.fileURL, run.ZelServerURL, run.servletRootURL})
        if (url.Left(4).CompareNoCase(CString("http")) == 0)
            return url;
    return CString();
}

long ControlPictureSettings::GetPictureRequestLimitMs() const {
    return m_jobs.WaitLimitMs(m_settings.ServerRequestLimitMs());
}

bool ControlPictureSettings::IsRunCancelled() const {
    return m_jobs.IsCancelled();
}
