#pragma once
// How the control's last retrieve ended, for a host that drives it from
// another program and has no person to read its boxes: why it failed, and
// the warnings it gave on the way, in order. A retrieve that could not read
// its data fails, although the report runs on without the rows: an empty
// report would pass for one without data.

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/Notifier.h"

class RetrieveOutcome {
public:
    // The retrieve's own record starts empty; what the control says until
    // End belongs to it. A retrieve inside another (a ZRF file a run shows)
    // adds to the outer one's record.
    void Begin();
    void End();
    // A data file or data the page named that could not be read: the
    // retrieve fails with this text, whatever the run makes of it.
    void DataUnreadable(const CString& text);
    bool DataFailed() const;
    // The retrieve's failure: the data that could not be read, else the
    // first error the control told while it ran; empty when it told none.
    CString Reason() const;
    // The warnings of the retrieve, one a line; past a few, a line that
    // counts the rest.
    CString Warnings() const;

    // The control's boxes while a retrieve runs: each is passed on
    // unchanged, and an error (or a plain box, as the control's own error
    // reports show none) and a warning are also kept for the outcome. It
    // lives as long as the outcome, so that a box another thread began
    // through it while the retrieve ran still ends well.
    class Sink final : public IMessageSink {
    public:
        explicit Sink(RetrieveOutcome& outcome) : m_outcome(outcome) {}
        int Show(const CString& text, const CString& caption, unsigned type) override;
        void Warn(const CString& text) override;
        void SetNext(IMessageSink* next) { m_next.store(next); }

    private:
        RetrieveOutcome& m_outcome;
        std::atomic<IMessageSink*> m_next{nullptr};
    };

    // Begins the record and takes the control's boxes through the outcome's
    // Sink until the object goes.
    class Recording {
    public:
        explicit Recording(RetrieveOutcome& outcome) : m_outcome(outcome), m_scope(outcome.Through()) {
            m_outcome.Begin();
        }
        ~Recording() { m_outcome.End(); }
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;

    private:
        RetrieveOutcome& m_outcome;
        platform::ScopedMessageSink m_scope;
    };

private:
    static constexpr size_t kKeptWarnings = 20;

    void KeepWarning(const CString& text);
    void KeepError(const CString& text);
    // The Sink, passing on to the sink in place now (unless that is the Sink).
    IMessageSink* Through() {
        if (IMessageSink* now = platform::GetMessageSink(); now != &m_sink)
            m_sink.SetNext(now);
        return &m_sink;
    }

    mutable std::mutex m_mutex;
    int m_recording = 0; // the retrieves under way
    CString m_dataFailure;
    CString m_firstError;
    std::vector<CString> m_warnings;
    size_t m_moreWarnings = 0;
    Sink m_sink{*this};
};
