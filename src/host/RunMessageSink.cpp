#include "host/RunMessageSink.h"

#include <algorithm>
#include <string>

namespace host_cli {

namespace {

void Keep(std::vector<CString>& texts, const CString& text) {
    if (!text.IsEmpty() && std::find(texts.begin(), texts.end(), text) == texts.end())
        texts.push_back(text);
}

void PrintLines(std::FILE* to, const char* kind, const CString& said) {
    const std::string text = said.ToUtf8();
    for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        std::fprintf(to, "ZelViewer4: %s%s\n", kind, text.substr(at, end - at).c_str());
        at = end + 1;
    }
}

} // namespace

int FailureSink::Show(const CString& text, const CString& caption, unsigned type) {
    const CString said = text.IsEmpty() ? caption : text;
    const unsigned icon = type & 0xF0u;
    if (icon == MB_ICONWARNING) {
        Warn(said);
    } else if (icon == MB_ICONINFORMATION || icon == MB_ICONQUESTION) {
        std::lock_guard<std::mutex> lock(m_mutex);
        Keep(m_notices, said);
    } else {
        std::lock_guard<std::mutex> lock(m_mutex);
        Keep(m_boxes, said);
    }
    return platform::DefaultButton(type);
}

void FailureSink::Warn(const CString& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Keep(m_warnings, text);
}

size_t FailureSink::PrintNewWarnings(std::FILE* to) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (; m_noticesPrinted < m_notices.size(); ++m_noticesPrinted)
        PrintLines(to, "notice: ", m_notices[m_noticesPrinted]);
    for (; m_printed < m_warnings.size(); ++m_printed)
        PrintLines(to, "warning: ", m_warnings[m_printed]);
    return m_warnings.size();
}

bool FailureSink::Failed() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_boxes.empty();
}

CString FailureSink::First() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_boxes.empty() ? CString() : m_boxes.front();
}

std::vector<CString> FailureSink::TakeBoxes() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<CString> taken(m_boxes.begin() + static_cast<std::ptrdiff_t>(m_boxesTaken), m_boxes.end());
    m_boxesTaken = m_boxes.size();
    return taken;
}

} // namespace host_cli
