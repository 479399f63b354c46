#pragma once
// The bridge between browser pages and the viewer host: requests arrive as
// ESC-ended UTF-8 records over a WebSocket, a few are answered at once, the
// others wait in a job queue that one job thread works through, sending the
// host its command messages. Results from the host (a finished export or
// print) go to the connection that sent the most recent message.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/CString.h"

// The bridge's view of the viewer host program.
class IBridgeHost {
public:
    virtual ~IBridgeHost() = default;
    // Whether the host's window ("ZelViewer Client 4.0") is there now.
    virtual bool FindHostWindow() = 0;
    // One command message, returning once the host has handled it; false
    // when the host did not take it (gone, or no answer in time).
    virtual bool SendToHost(uint64_t code, const std::vector<uint8_t>& payload) = 0;
    // WM_CLOSE to the host window, waiting until it is handled; nothing without a window.
    virtual void CloseHost() = 0;
    // Starts the host program, with the text as its command line when not
    // empty; false when it could not be started.
    virtual bool StartHost(const CString& commandLine) = 0;
    virtual void BringHostToTop() = 0;
    virtual void Sleep(int milliseconds) = 0;
};

struct BridgeTimings {
    // Looks for the host window after starting it: count and pause.
    int startPolls = 5;
    int startPollMs = 300;
    int drmPolls = 10;
    int drmPollMs = 500;
    // How long a retrieve waits for the host's word that its job has ended.
    int retrieveWaitMs = 300000;
};

class CZelViewerWSApp {
public:
    using ConnectionId = uint64_t;
    // Writes one text frame to a connection (from any thread).
    using FrameWriter = std::function<void(ConnectionId, std::vector<uint8_t>)>;
    // The control's answer to a printer query ("Print.PrinterList", "Print.DefaultPrinterName").
    using VariableQuery = std::function<CString(const CString& key)>;
    using MacQuery = std::function<CString()>;
    // Closes a connection (from the WebSocket thread, inside a receive).
    using ConnectionCloser = std::function<void(ConnectionId)>;

    // The longest request accepted by default, counted in received bytes.
    static constexpr size_t kMaxRequestBytes = 8u << 20;

    CZelViewerWSApp(IBridgeHost& host, FrameWriter writer, VariableQuery variables, MacQuery mac,
                    BridgeTimings timings = {});

    // A request over the cap is answered "FAIL#" and its connection closed.
    void SetRequestLimit(size_t bytes, ConnectionCloser closer);

    // WebSocket side (the WebSocket thread).
    void OnReceive(ConnectionId connection, const uint8_t* bytes, size_t length);
    void OnClosed(ConnectionId connection);

    // Job side: runs the head job, if any; false when the queue was empty.
    bool RunOneJob();
    // The job thread's loop, until Stop.
    void RunReportJobThread();
    void Stop();

    // Results from the host (the user-interface thread).
    intptr_t OnCopyData(uint64_t code, const std::vector<uint8_t>& bytes);

    size_t GetQueueLength();
    bool HasCurrentConnection();
    int GetViewerBusy() const { return m_viewerBusy; }

private:
    struct Job {
        ConnectionId connection;
        CString request;
    };
    void setWsi(ConnectionId connection);
    void AddJob(ConnectionId connection, const CString& request);
    void HandleRequest(ConnectionId connection, const CString& request);
    void HandleBytes(ConnectionId connection, const std::vector<uint8_t>& joined);
    void Write(ConnectionId connection, std::vector<uint8_t> frame);
    // The failure reply a page expects for a job that will not be carried
    // out; empty for commands without a reply.
    static std::vector<uint8_t> FailureReply(const CString& command);
    void Dispatch(const Job& job);

    bool RetrieveReport(const CString& request, int kind);
    // Sends a retrieve-type command and waits for the host's code 100.
    bool SendRetrieve(uint64_t code, const std::vector<uint8_t>& payload);
    bool Init();
    void DrmStart(const CString& request);
    bool StartHostAndWait(const CString& commandLine, int polls, int pollMs);
    // Sends to the host when its window is there; `init` starts it first
    // when it is not. True when the host took the message.
    bool Forward(uint64_t code, const std::vector<uint8_t>& payload, bool init = false);
    bool SetReportInfo(const CString& request);

    IBridgeHost& m_host;
    FrameWriter m_writer;
    VariableQuery m_variables;
    MacQuery m_mac;
    BridgeTimings m_timings;
    size_t m_requestLimit = kMaxRequestBytes;
    ConnectionCloser m_closer;

    std::mutex m_mutex;
    std::condition_variable m_jobsChanged;
    std::condition_variable m_retrieveEnded;
    ConnectionId m_currentWsi = 0; // 0: none; the most recent sender
    // Each connection's bytes not yet ended by an ESC.
    std::map<ConnectionId, std::vector<uint8_t>> m_pending;
    std::set<ConnectionId> m_open;
    std::deque<Job> m_jobQueue;
    // The connection of the job being carried out: results the host sends
    // while handling its command answer that job.
    ConnectionId m_inFlight = 0;
    // The host's code 100: 0 none yet, 1 succeeded, 2 failed.
    int m_retrieveOutcome = 0;
    std::atomic<bool> m_stopping{false};
    int m_viewerBusy = 0; // the job thread's alone
};
