#pragma once
// How one job (a data load, an export, a print) ended: whether it did what
// it was asked, the reason when it did not, and what it warned of on the
// way, in order. A job's steps add to it as they go; every caller of the job
// hands it on as it is (the control's status values, the command line's
// exit status and messages, the bridge's replies), rather than guessing the
// outcome from the message boxes it happened to see.

#include <algorithm>
#include <vector>

#include "platform/CString.h"
#include "supporter/ErrorText.h"

struct JobOutcome {
    bool ok = true;
    // Why the job failed: its first failure, which names the cause where a
    // later step only says that it could not go on.
    CString reason;
    // Each text once, in the order the job gave them.
    std::vector<CString> warnings;

    // The reason is what a person reads: an internal error report gives its
    // message, not where in the code it arose.
    void Fail(const CString& why) {
        if (ok || reason.IsEmpty())
            reason = MessageOfErrorReport(why);
        ok = false;
    }
    void Warn(const CString& text) {
        if (!text.IsEmpty() && std::find(warnings.begin(), warnings.end(), text) == warnings.end())
            warnings.push_back(text);
    }
    // The outcome of a step of this job joined to it.
    void Add(const JobOutcome& step) {
        if (!step.ok)
            Fail(step.reason);
        for (const CString& text : step.warnings)
            Warn(text);
    }
};
