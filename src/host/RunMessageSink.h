#pragma once
// The message boxes of the control while the command line runs a report,
// where no person is there to read them. Whether a job failed is its
// outcome's to say (the control's status values), never a box's: a box of
// a job that ended well said something on the way (a warning, for
// standard error and --strict), and the reason a failed job gives is the
// one it kept. A warning box is a warning, and an information box or a
// question a notice that changes nothing.

#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/Notifier.h"

namespace host_cli {

// An error box, or a plain one (the control's own error reports show no
// icon), is kept as what the job said in a box of its own. A warning box is
// a warning of the run like those the control gives as such. An information
// box, or a question (answered with its default button), is a notice.
// Boxes, warnings and notices are kept each text once, however many
// exports of the run give it.
class FailureSink final : public IMessageSink {
public:
    int Show(const CString& text, const CString& caption, unsigned type) override;
    void Warn(const CString& text) override;
    // Prints the notices and warnings not printed before, a line each; the
    // number of warnings so far.
    size_t PrintNewWarnings(std::FILE* to = stderr);
    // Whether any error or plain box was shown.
    bool Failed();
    // The first such box's text (empty when there was none).
    CString First();
    // The error and plain boxes shown since the last call, in order.
    std::vector<CString> TakeBoxes();

private:
    std::mutex m_mutex;
    std::vector<CString> m_boxes;
    size_t m_boxesTaken = 0;
    std::vector<CString> m_warnings;
    size_t m_printed = 0;
    std::vector<CString> m_notices;
    size_t m_noticesPrinted = 0;
};

} // namespace host_cli
