#pragma once
// What the drawing layer reads of the control for pictures: the export
// settings ("ExportAsOrgImage", exportDS), the report server whose session
// cookie a picture download may carry, the folders local pictures are
// read from, and how long a picture download may wait within the job. Read when a picture is drawn, so a
// setting changed between two exports takes effect in the next one.

#include "output/OutputControl.h"

class ControlJobs;
class ControlSettings;

class ControlPictureSettings final : public IOutputControl {
public:
    // Both outlive the settings, which only read them.
    ControlPictureSettings(const ControlSettings& settings, const ControlJobs& jobs)
        : m_settings(settings), m_jobs(jobs) {}

    bool GetExportAsOrgImage() const override;
    double GetExportDS() const override;
    // The report server (the first web address of fileURL, ZelServerURL
    // and the servlet root): the session cookie goes to pictures served
    // from its origin only.
    CString GetReportServerOrigin() const override;
    // Besides the drawing layer's own private folders, where local data is
    // read: the user's own list, under its rules (no hidden entries, never
    // the config folder). A picture kept beside the report's data is drawn;
    // one elsewhere is not.
    bool MayReadPictureFile(const CString& path) const override;
    // A picture fetched from an address waits no longer than the running
    // job may, and ends when the job is stopped.
    long GetPictureRequestLimitMs() const override;
    bool IsRunCancelled() const override;

private:
    const ControlSettings& m_settings;
    const ControlJobs& m_jobs;
};
