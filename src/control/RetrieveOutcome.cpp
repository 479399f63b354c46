#include "control/RetrieveOutcome.h"

#include <algorithm>
#include <string>

namespace {

// A text that quotes a value from the data may be as long as the value:
// what the host hands on keeps its start.
CString Shortened(const CString& text) {
    constexpr int kMostUnits = 1000;
    return text.GetLength() <= kMostUnits ? text : text.Left(kMostUnits) + CString("...");
}

} // namespace

void RetrieveOutcome::Begin() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_recording++ > 0)
        return;
    m_dataFailure.Empty();
    m_firstError.Empty();
    m_warnings.clear();
    m_moreWarnings = 0;
}

void RetrieveOutcome::End() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_recording > 0)
        --m_recording;
}

void RetrieveOutcome::DataUnreadable(const CString& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_recording && m_dataFailure.IsEmpty())
        m_dataFailure = Shortened(text);
}

bool RetrieveOutcome::DataFailed() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_dataFailure.IsEmpty();
}

CString RetrieveOutcome::Reason() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dataFailure.IsEmpty() ? m_firstError : m_dataFailure;
}

CString RetrieveOutcome::Warnings() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    CString text;
    for (const CString& warning : m_warnings) {
        if (!text.IsEmpty())
            text += CString("\n");
        text += warning;
    }
    if (m_moreWarnings > 0)
        text += CString::FromUtf8("\n(and " + std::to_string(m_moreWarnings) + " more warnings)");
    return text;
}

void RetrieveOutcome::KeepWarning(const CString& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_recording)
        return;
    // The same warning for each row or page is said once.
    const CString kept = Shortened(text);
    if (std::find(m_warnings.begin(), m_warnings.end(), kept) != m_warnings.end())
        return;
    if (m_warnings.size() < kKeptWarnings)
        m_warnings.push_back(kept);
    else
        ++m_moreWarnings;
}

void RetrieveOutcome::KeepError(const CString& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_recording && m_firstError.IsEmpty())
        m_firstError = Shortened(text);
}

int RetrieveOutcome::Sink::Show(const CString& text, const CString& caption, unsigned type) {
    const unsigned icon = type & 0xF0;
    if (icon == MB_ICONERROR || icon == 0)
        m_outcome.KeepError(text);
    else if (icon == MB_ICONWARNING)
        m_outcome.KeepWarning(text);
    IMessageSink* next = m_next.load();
    return next ? next->Show(text, caption, type) : platform::DefaultButton(type);
}

void RetrieveOutcome::Sink::Warn(const CString& text) {
    m_outcome.KeepWarning(text);
    if (IMessageSink* next = m_next.load())
        next->Warn(text);
}
