#pragma once
// Message boxes. A GUI host installs a sink that shows a real box on its UI
// thread; headless hosts and tests get a log line and a recorded list.
// Showing a message never blocks a worker thread on a person.

#include <mutex>
#include <vector>

#include "platform/CString.h"

enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONSTOP = 0x10,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

class IMessageSink {
public:
    virtual ~IMessageSink() = default;
    // Returns the button chosen (IDOK, IDYES, ...).
    virtual int Show(const CString& text, const CString& caption, unsigned type) = 0;
    // A warning of a run: something the run could bind or read only in
    // part, after which it goes on. A person sees it as a box with the
    // warning icon; a host that runs without a person (the command line)
    // takes it apart from the failures it reports.
    virtual void Warn(const CString& text) { Show(text, CString(), MB_OK | MB_ICONWARNING); }
};

// Keeps every message; answers with the default button (or a set answer).
class RecordingMessageSink : public IMessageSink {
public:
    struct Entry {
        CString text;
        CString caption;
        unsigned type;
    };
    int Show(const CString& text, const CString& caption, unsigned type) override;
    std::vector<Entry> Entries() const;
    std::vector<CString> Texts() const;
    void Clear();
    void SetAnswer(int answer);

private:
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    int m_answer = 0; // 0: the default button
};

// The steps and pages of a long run, for a host without windows (the command
// line). Called on the thread that runs the job.
class IProgressSink {
public:
    virtual ~IProgressSink() = default;
    virtual void Progress(int percent, const CString& caption) = 0;
};

namespace platform {

// No progress sink is set at first: progress then stays in the windows.
void SetProgressSink(IProgressSink* sink);
IProgressSink* GetProgressSink();

// The default sink writes one line to standard error and answers with the
// default button. Passing nullptr restores it.
void SetMessageSink(IMessageSink* sink);
IMessageSink* GetMessageSink();

// Installs a sink for the lifetime of the object (tests).
class ScopedMessageSink {
public:
    explicit ScopedMessageSink(IMessageSink* sink);
    ~ScopedMessageSink();
    ScopedMessageSink(const ScopedMessageSink&) = delete;
    ScopedMessageSink& operator=(const ScopedMessageSink&) = delete;

private:
    IMessageSink* m_previous;
};

// The button a box of this type answers with when nobody chooses.
int DefaultButton(unsigned type);

} // namespace platform

int AfxMessageBox(const CString& text, unsigned type = MB_OK);
// A run's warning through the message sink (IMessageSink::Warn).
void ShowRunWarning(const CString& text);
int MessageBoxWithCaption(const CString& text, const CString& caption, unsigned type = MB_OK);
