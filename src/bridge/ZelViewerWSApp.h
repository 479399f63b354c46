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
#include <mutex>
#include <vector>

#include "platform/CString.h"

// The bridge's view of the viewer host program.
class IBridgeHost {
public:
    virtual ~IBridgeHost() = default;
    // Whether the host's window ("ZelViewer Client 4.0") is there now.
    virtual bool FindHostWindow() = 0;
    // One command message, returning once the host has handled it.
    virtual void SendToHost(uint64_t code, const std::vector<uint8_t>& payload) = 0;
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
};

class CZelViewerWSApp {
public:
    using ConnectionId = uint64_t;
    // Writes one text frame to a connection (from any thread).
    using FrameWriter = std::function<void(ConnectionId, std::vector<uint8_t>)>;
    // The control's answer to a printer query ("Print.PrinterList", "Print.DefaultPrinterName").
    using VariableQuery = std::function<CString(const CString& key)>;
    using MacQuery = std::function<CString()>;

    // The longest request accepted, counted in received bytes; a longer one
    // is dropped with its pieces.
    static constexpr size_t kMaxRequestBytes = 8u << 20;

    CZelViewerWSApp(IBridgeHost& host, FrameWriter writer, VariableQuery variables, MacQuery mac,
                    BridgeTimings timings = {});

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
        uint64_t serial;
        ConnectionId connection;
        CString request;
    };
    void setWsi(ConnectionId connection);
    void AddJob(ConnectionId connection, const CString& request);
    void HandleRequest(ConnectionId connection, const CString& request);
    void Write(std::vector<uint8_t> frame);
    void Dispatch(const CString& request);

    bool RetrieveReport(const CString& request, int kind);
    bool Init();
    void DrmStart(const CString& request);
    bool StartHostAndWait(const CString& commandLine, int polls, int pollMs);
    // Sends to the host when its window is there; `init` starts it first when it is not.
    void Forward(uint64_t code, const std::vector<uint8_t>& payload, bool init = false);

    IBridgeHost& m_host;
    FrameWriter m_writer;
    VariableQuery m_variables;
    MacQuery m_mac;
    BridgeTimings m_timings;

    std::mutex m_mutex;
    std::condition_variable m_jobsChanged;
    ConnectionId m_currentWsi = 0; // 0: none
    std::vector<std::vector<uint8_t>> m_pendingFragments;
    size_t m_pendingBytes = 0;
    std::deque<Job> m_jobQueue;
    uint64_t m_nextSerial = 1;
    std::atomic<bool> m_stopping{false};
    int m_viewerBusy = 0; // the job thread's alone
};
