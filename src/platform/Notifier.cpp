#include "platform/Notifier.h"

#include <atomic>
#include <cstdio>

namespace {

class LogMessageSink : public IMessageSink {
public:
    int Show(const CString& text, const CString& caption, unsigned type) override {
        std::fprintf(stderr, "[message%s%s] %s\n", caption.IsEmpty() ? "" : ": ", caption.ToUtf8().c_str(),
                     OneLine(text).c_str());
        return platform::DefaultButton(type);
    }
    void Warn(const CString& text) override { std::fprintf(stderr, "[warning] %s\n", OneLine(text).c_str()); }

private:
    static std::string OneLine(const CString& text) {
        std::string line = text.ToUtf8();
        for (auto& c : line)
            if (c == '\n' || c == '\r')
                c = ' ';
        return line;
    }
};

LogMessageSink g_logSink;
std::atomic<IMessageSink*> g_sink{&g_logSink};

} // namespace

int RecordingMessageSink::Show(const CString& text, const CString& caption, unsigned type) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.push_back({text, caption, type});
    return m_answer != 0 ? m_answer : platform::DefaultButton(type);
}

std::vector<RecordingMessageSink::Entry> RecordingMessageSink::Entries() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries;
}

std::vector<CString> RecordingMessageSink::Texts() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<CString> texts;
    for (const auto& e : m_entries)
        texts.push_back(e.text);
    return texts;
}

void RecordingMessageSink::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
}

void RecordingMessageSink::SetAnswer(int answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answer = answer;
}

namespace platform {

namespace {
std::atomic<IProgressSink*> g_progressSink{nullptr};
} // namespace

void SetProgressSink(IProgressSink* sink) {
    g_progressSink.store(sink);
}
IProgressSink* GetProgressSink() {
    return g_progressSink.load();
}

void SetMessageSink(IMessageSink* sink) {
    g_sink.store(sink ? sink : &g_logSink);
}
IMessageSink* GetMessageSink() {
    return g_sink.load();
}

ScopedMessageSink::ScopedMessageSink(IMessageSink* sink) : m_previous(GetMessageSink()) {
    SetMessageSink(sink);
}
ScopedMessageSink::~ScopedMessageSink() {
    SetMessageSink(m_previous);
}

int DefaultButton(unsigned type) {
    bool second = (type & MB_DEFBUTTON2) != 0;
    switch (type & 0xF) {
    case MB_OKCANCEL:
        return second ? IDCANCEL : IDOK;
    case MB_ABORTRETRYIGNORE:
        return second ? IDRETRY : IDABORT;
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return second ? IDNO : IDYES;
    default:
        return IDOK;
    }
}

} // namespace platform

int AfxMessageBox(const CString& text, unsigned type) {
    return platform::GetMessageSink()->Show(text, CString(), type);
}

int MessageBoxWithCaption(const CString& text, const CString& caption, unsigned type) {
    return platform::GetMessageSink()->Show(text, caption, type);
}

void ShowRunWarning(const CString& text) {
    platform::GetMessageSink()->Warn(text);
}
