#pragma once
// The control's debug log: time-stamped lines in a file of the control's
// own in the private temp folder, mode 0600, capped in size. The file stays
// on disk after the control.

#include <cstdint>
#include <mutex>

#include "platform/CString.h"
#include "supporter/JobOutcome.h"

class ControlLog {
public:
    ControlLog() = default;
    ~ControlLog() { Close(); }
    ControlLog(const ControlLog&) = delete;
    ControlLog& operator=(const ControlLog&) = delete;

    // Appends one line (callers test "isLog" first); the file is created
    // with the first line.
    void Write(const CString& message);
    // A warning of a run (data that names what the report does not have,
    // data read only in part, a picture that cannot be found): written to
    // the log when it is on and said through the message sink as a warning,
    // after which the run goes on. Any thread.
    // The warning is also one of the running job's outcome.
    void WarnOfRun(const CString& text, bool logOn);
    // The outcome of the job that runs now, gathered from the steps that go
    // on past what they report (data that cannot be read, a query script
    // that fails), so that the job ends failed with their reason. A job
    // starts its own; any thread may add to it.
    void StartJobOutcome();
    void FailRun(const CString& why);
    // A warning of the job that a box of its own says to the person.
    void KeepRunWarning(const CString& text);
    JobOutcome TakeJobOutcome();
    void Close();
    // Empty until the first line is written.
    CString GetPath() const;

private:
    mutable std::mutex m_mutex;
    int m_fd = -1;
    int64_t m_size = 0;
    CString m_path;
    std::mutex m_outcomeMutex;
    JobOutcome m_outcome;
};
