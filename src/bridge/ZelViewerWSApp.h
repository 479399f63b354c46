#pragma once
// The bridge between browser pages and the viewer host: requests arrive as
// ESC-ended UTF-8 records over a WebSocket, a few are answered at once, the
// others wait in a job queue that one job thread works through, sending the
// host its command messages. Results from the host (a finished export or
// print) go to the page whose job the host is carrying out, or, outside any
// job, to the connection that sent the most recent message.
//
// No page can hold up the others through the host: closing the host runs
// off the WebSocket thread and gives the host a bounded time before it is
// ended, a command the host does not answer in time ends it too, and what
// the bridge holds for a connection, and for all together, is bounded.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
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
    // WM_CLOSE to the host window, waiting a bounded time until it is handled
    // and the host has gone; true then, or when there is no window. False
    // when the host did not go in time.
    virtual bool CloseHost() = 0;
    // Ends the host at once and returns once it has gone (or could not be
    // ended); the host's process, 0 when there was none.
    virtual int KillHost() = 0;
    // Starts the host program, with the text as its command line when not
    // empty; false when it could not be started.
    virtual bool StartHost(const CString& commandLine) = 0;
    virtual void BringHostToTop() = 0;
    virtual void Sleep(int milliseconds) = 0;
    // The bridge is stopping: every wait on the host (an answer, a start, an
    // end) ends at once, and later ones do not wait.
    virtual void Stop() {}
};

struct BridgeTimings {
    // Looks for the host window after starting it: count and pause.
    int startPolls = 5;
    int startPollMs = 300;
    int drmPolls = 10;
    int drmPollMs = 500;
    // How long a retrieve waits for the host's word that its job has ended,
    // and any command for the host's answer; a host past it is ended.
    int retrieveWaitMs = 300000;
    // How long a "close" or "reset" gives the host to go.
    int closeWaitMs = 5000;
    // How long one page's job may hold the host before the jobs of other
    // pages that wait for an answer are told that the viewer is busy, with
    // the time to wait, instead of waiting as long as that job may.
    int busyReplyMs = 3000;
    // How long the printers the control named answer the printer queries
    // again: a page asking over and over makes no control each time, which
    // would hold up every other page's requests and results.
    int printerAnswerMs = 2000;
};

// What the bridge holds for pages: a request, the unfinished request and the
// waiting jobs of one connection, and of all connections together.
struct BridgeLimits {
    size_t maxRequestBytes = 8u << 20;
    size_t maxConnectionBytes = 32u << 20;
    size_t maxTotalBytes = 256u << 20;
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
    static constexpr size_t kMaxRequestBytes = BridgeLimits().maxRequestBytes;

    CZelViewerWSApp(IBridgeHost& host, FrameWriter writer, VariableQuery variables, MacQuery mac,
                    BridgeTimings timings = {});

    // A request over the cap is answered "FAIL#" and its connection closed
    // through `closer`; a connection past what it, or all together, may hold
    // is ended at once through `dropper` (by default `closer`).
    void SetRequestLimit(size_t bytes, ConnectionCloser closer);
    void SetMemoryLimits(const BridgeLimits& limits, ConnectionCloser dropper);
    // Closes of the host ("close", "reset") then run on a thread of their
    // own; without it they run where the request is handled.
    void StartHostKeeper();
    ~CZelViewerWSApp();

    // WebSocket side (the WebSocket thread).
    void OnReceive(ConnectionId connection, const uint8_t* bytes, size_t length);
    void OnClosed(ConnectionId connection);

    // Job side: runs the head job, if any; false when the queue was empty.
    bool RunOneJob();
    // The job thread's loop, until Stop.
    void RunReportJobThread();
    void Stop();

    // Results from the host (the user-interface thread); `senderProcess` is
    // the sending process when known.
    intptr_t OnCopyData(uint64_t code, const std::vector<uint8_t>& bytes, int senderProcess = 0);

    size_t GetQueueLength();
    // What the bridge holds for the connection's requests, and for all.
    size_t GetHeldBytes(ConnectionId connection);
    size_t GetHeldBytes();
    bool HasCurrentConnection();
    int GetViewerBusy() const { return m_viewerBusy; }

private:
    struct Job {
        ConnectionId connection;
        CString request;
        size_t bytes = 0;    // as counted against the limits
        uint64_t serial = 0; // in the order queued
    };
    // A page's "close" or "reset" waiting for the host to go.
    struct CloseOrder {
        ConnectionId connection;
        bool reset;
    };
    // False for a connection that was dropped.
    bool setWsi(ConnectionId connection);
    void AddJob(ConnectionId connection, const CString& request);
    void HandleRequest(ConnectionId connection, const CString& request);
    void HandleBytes(ConnectionId connection, const std::vector<uint8_t>& joined);
    void Write(ConnectionId connection, std::vector<uint8_t> frame);
    // The failure reply a page expects for a job that will not be carried
    // out; empty for commands without a reply.
    static std::vector<uint8_t> FailureReply(const CString& command);
    // Carries the job out; `quiet` writes no reply (a page's state set again).
    // False when a retrieve failed or a print or export did not reach the host.
    bool Dispatch(const Job& job, bool quiet = false);

    // Both set m_retrieveDetail to what the page is told after its reply's word.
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
    // One command message; a host that does not answer in time is ended.
    bool Send(uint64_t code, const std::vector<uint8_t>& payload);
    // The host's settings are those of the page it last worked for; another
    // page's job gets the host back as new, and a page whose report was set
    // aside for another's has what it set (its report among it) set again
    // first. False, with the reason, when that could not be done.
    bool TakeHostFor(ConnectionId connection, bool retrieving, CString& reason);
    // Keeps a page's job that sets the host's state, to be set again later.
    void LogPageJob(const Job& job);
    // A "setvariable" that found no host: kept for the host that next works
    // for its page, and sent to it before anything else of the page.
    void KeepSetting(const Job& job);
    void SendKeptSettings();
    // Under m_mutex: the host's page loses its report through another page.
    void DisplaceHostPageLocked(ConnectionId by);
    void EndHost(const char* why);
    // Whether the job being carried out was given up (its page gone, or its host ended).
    bool JobCancelled();
    void CloseHostNow();
    void RequestClose(ConnectionId connection, bool reset);
    void RunHostKeeper();
    // Under m_mutex: takes off the queue the jobs of other pages that wait
    // for an answer while one page's job has held the host past
    // busyReplyMs, with the seconds that job may still take; `next` is
    // when to look again.
    std::vector<Job> TakeBusyJobsLocked(long long& seconds, std::chrono::steady_clock::time_point& next);
    // Under m_mutex: counts bytes held for a connection; false (nothing
    // counted) when that would pass a limit.
    bool HoldLocked(ConnectionId connection, size_t bytes);
    void ReleaseLocked(ConnectionId connection, size_t bytes);
    // Under m_mutex: forgets the connection and everything held for it.
    void ForgetLocked(ConnectionId connection);
    void DropConnection(ConnectionId connection);

    // The control's answer to a printer query, as fresh as printerAnswerMs.
    CString PrinterQuery(const CString& key);

    IBridgeHost& m_host;
    FrameWriter m_writer;
    VariableQuery m_variables;
    struct PrinterAnswer {
        CString value;
        std::chrono::steady_clock::time_point at;
    };
    std::map<CString, PrinterAnswer> m_printerAnswers;
    MacQuery m_mac;
    BridgeTimings m_timings;
    BridgeLimits m_limits;
    ConnectionCloser m_closer;
    ConnectionCloser m_dropper;

    std::mutex m_mutex;
    std::condition_variable m_jobsChanged;
    std::condition_variable m_retrieveEnded;
    ConnectionId m_currentWsi = 0; // 0: none; the most recent sender
    // Each connection's bytes not yet ended by an ESC.
    std::map<ConnectionId, std::vector<uint8_t>> m_pending;
    std::set<ConnectionId> m_open;
    std::set<ConnectionId> m_dropped;
    std::deque<Job> m_jobQueue;
    // The connection of the job being carried out: results the host sends
    // while handling its command answer that job. Once a command of the job
    // has timed out, nothing the host still sends for it goes anywhere.
    ConnectionId m_inFlight = 0;
    bool m_inFlightCancelled = false;
    std::chrono::steady_clock::time_point m_inFlightSince;
    // The jobs queued since the keeper last looked for pages to tell the
    // viewer is busy: those before it were answered or have no answer.
    uint64_t m_queueSerial = 0;
    uint64_t m_busyLookedUpTo = 0;
    bool m_keeperPoked = false;
    // The job thread waits inside a command message to the host.
    bool m_inSend = false;
    // The keeper is to end the host: the page of its job has gone.
    bool m_endForGonePage = false;
    uint64_t m_jobSerial = 0; // counts the jobs begun
    uint64_t m_endForJob = 0;
    // Hosts the bridge has ended: what they still send is late.
    std::set<int> m_endedHosts;
    // The page whose settings the host holds; 0 for a host that is new or gone.
    ConnectionId m_hostPage = 0;
    // What each page set in the host since its first request, in order:
    // its retrieves and the settings before and after them, not its prints
    // or exports. `displaced` once another page's work took its report
    // from the host; the page's next job sets it all again first.
    struct PageLog {
        std::vector<Job> jobs;
        bool displaced = false;
        size_t bytes = 0;
        // More than the page may keep: its state can no longer be set again.
        bool overflow = false;
        std::vector<CString> keptSettings;
        size_t keptBytes = 0;
    };
    std::map<ConnectionId, PageLog> m_pageLogs;
    size_t m_loggedTotal = 0;
    std::map<ConnectionId, size_t> m_held;
    size_t m_totalHeld = 0;
    std::deque<CloseOrder> m_closeOrders;
    // Closes of the host, and ends of it for a page that has gone, waiting
    // or under way: jobs wait for them.
    int m_closing = 0;
    std::condition_variable m_keeperWake;
    std::thread m_keeper;
    // The host's code 100: 0 none yet, 1 succeeded, 2 failed; and its text
    // after the '#': why it failed, then the warnings, a line each.
    int m_retrieveOutcome = 0;
    CString m_hostRetrieveDetail;
    // The last retrieve's detail as the page gets it; the job thread's alone.
    CString m_retrieveDetail;
    std::atomic<bool> m_stopping{false};
    int m_viewerBusy = 0; // the job thread's alone
};
