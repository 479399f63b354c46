#pragma once
// The message boxes of the control while the command line runs a report,
// where no person is there to read them: told apart by their icon, an error
// box fails the run, a warning is kept for standard error (and --strict),
// and an information box or a question is a notice that changes nothing.

#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/Notifier.h"

namespace host_cli {

// An error box, or a plain one (the control's own error reports show no
// icon), fails the run. A warning box is a warning of the run like those
// the control gives as such. An information box, or a question (answered
// with its default button), is a notice. Warnings and notices are kept each
// text once, however many exports of the run give it.
class FailureSink final : public IMessageSink {
public:
    int Show(const CString& text, const CString& caption, unsigned type) override;
    void Warn(const CString& text) override;
    // Prints the notices and warnings not printed before, a line each; the
    // number of warnings so far.
    size_t PrintNewWarnings(std::FILE* to = stderr);
    bool Failed();
    // The first failure's text (empty when it had none).
    CString First();

private:
    std::mutex m_mutex;
    CString m_first;
    int m_count = 0;
    std::vector<CString> m_warnings;
    size_t m_printed = 0;
    std::vector<CString> m_notices;
    size_t m_noticesPrinted = 0;
};

} // namespace host_cli
