#include "bridge/ZelViewerWSApp.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "bridge/BridgeProtocol.h"
#include "host/HostProtocol.h"
#include "platform/Notifier.h"

namespace {

constexpr uint8_t kEsc = 0x1B;

const char* const kBusyWarning =
    "현재 리포트를 조회중입니다.\n현재 조회중인 프로그램을 종료후 사용해 주세요.";
const char* const kDrmBusyWarning =
    "현재 리포트를 조회중입니다.\n현재 조회중인 프로그램을 종료 후 사용해 주세요.";
const char* const kNotStarted = "ZelViewer가 실행되지 않았습니다!";

// What a queued job or a waiting close costs besides its text.
constexpr size_t kEntryBytes = 64;

bool Contains(const CString& command, const char* word) {
    return command.Find(CString(word)) >= 0;
}

bool Equal(const CString& command, const char* word) {
    return command.CompareNoCase(CString(word)) == 0;
}

// The command's own word, before its first '#': what follows is its
// argument, a path or a name the page chose, and may hold any word.
bool IsWord(const CString& command, const char* word) {
    const int hash = command.Find(u'#');
    return Equal(hash < 0 ? command : command.Left(hash), word);
}

// Payloads of the command messages: the text and its NUL, exactly; the host
// checks every count and reads no further.
std::vector<uint8_t> RequestPayload(const CString& request) {
    return MakeWidePayload(request);
}
std::vector<uint8_t> ArgumentPayload(const CString& argument) {
    return MakeWidePayload(argument);
}

bool IsRetrieve(const CString& command) {
    return Equal(command, "retrieve") || Equal(command, "retrievebind") || Contains(command, "retrievezrf");
}

// The commands whose end the host reports later as a print or an export.
bool IsPrintCommand(const CString& command) {
    for (const char* word : {"print", "printset", "directprint", "printreport", "printsetreport",
                             "printreportresizing", "printhtmlzrf"})
        if (Equal(command, word))
            return true;
    return false;
}
bool IsExportCommand(const CString& command) {
    return Equal(command, "exporthtmlzrf") || Equal(command, "exportset") ||
           Contains(command, "exportfile") || Equal(command, "exportreport") ||
           Equal(command, "exportsetreport");
}

// Jobs that set what the host holds for a page and can be sent again: not
// the prints and exports, which make something, nor a start of the host.
bool SetsPageState(const CString& command) {
    if (IsRetrieve(command))
        return true;
    for (const char* word : {"setprogress", "setvisibletbbutton", "loadtemplet", "setvariable", "setpage"})
        if (Contains(command, word))
            return true;
    for (const char* word :
         {"setdataset", "firstpage", "previouspage", "nextpage", "lastpage", "zoomin", "zoomout", "refresh"})
        if (Equal(command, word))
            return true;
    return false;
}

// What a new retrieve makes moot: the last report and the moves within it.
bool SupersededByRetrieve(const CString& command) {
    if (IsRetrieve(command) || Contains(command, "setpage"))
        return true;
    for (const char* word :
         {"firstpage", "previouspage", "nextpage", "lastpage", "zoomin", "zoomout", "refresh"})
        if (Equal(command, word))
            return true;
    return false;
}

// A failure with its reason after the code that pages look for.
std::vector<uint8_t> FailureWithReason(const CString& command, const CString& reason) {
    if (IsRetrieve(command))
        return RetrieveReply(false, reason);
    if (IsPrintCommand(command))
        return Utf8ReplyWithTerminator(CString("PRINTEND#1#") + reason);
    if (IsExportCommand(command))
        return Utf8ReplyWithTerminator(CString("EXPORTEND#0#") + reason);
    return {};
}

// A job not carried out because another page's job holds the viewer: its
// failure, with the reason after the code pages look for.
std::vector<uint8_t> BusyReply(const CString& command, const CString& reason) {
    if (IsRetrieve(command))
        return NarrowReply(CString("FAIL#") + reason);
    return FailureWithReason(command, reason);
}

std::vector<uint8_t> PrintFailed() {
    return Utf8ReplyWithTerminator(CString("PRINTEND#1"));
}
std::vector<uint8_t> ExportFailed() {
    return Utf8ReplyWithTerminator(CString("EXPORTEND#0"));
}

void Warn(const char* text, const char* caption) {
    MessageBoxWithCaption(CString::FromUtf8(text), CString::FromUtf8(caption), MB_OK);
}

} // namespace

CZelViewerWSApp::CZelViewerWSApp(IBridgeHost& host, FrameWriter writer, VariableQuery variables, MacQuery mac,
                                 BridgeTimings timings)
    : m_host(host), m_writer(std::move(writer)), m_variables(std::move(variables)), m_mac(std::move(mac)),
      m_timings(timings) {}

CZelViewerWSApp::~CZelViewerWSApp() {
    Stop();
}

void CZelViewerWSApp::SetRequestLimit(size_t bytes, ConnectionCloser closer) {
    m_limits.maxRequestBytes = bytes;
    m_closer = std::move(closer);
}

void CZelViewerWSApp::SetMemoryLimits(const BridgeLimits& limits, ConnectionCloser dropper) {
    m_limits = limits;
    m_dropper = std::move(dropper);
}

void CZelViewerWSApp::StartHostKeeper() {
    if (!m_keeper.joinable())
        m_keeper = std::thread([this] { RunHostKeeper(); });
}

bool CZelViewerWSApp::HoldLocked(ConnectionId connection, size_t bytes) {
    size_t& held = m_held[connection];
    if (held + bytes > m_limits.maxConnectionBytes || m_totalHeld + bytes > m_limits.maxTotalBytes)
        return false;
    held += bytes;
    m_totalHeld += bytes;
    return true;
}

void CZelViewerWSApp::ReleaseLocked(ConnectionId connection, size_t bytes) {
    auto it = m_held.find(connection);
    if (it == m_held.end())
        return;
    const size_t n = std::min(bytes, it->second);
    it->second -= n;
    m_totalHeld -= n;
    if (it->second == 0)
        m_held.erase(it);
}

void CZelViewerWSApp::ForgetLocked(ConnectionId connection) {
    m_pending.erase(connection);
    std::erase_if(m_jobQueue, [&](const Job& job) { return job.connection == connection; });
    std::erase_if(m_closeOrders, [&](const CloseOrder& order) { return order.connection == connection; });
    if (auto it = m_held.find(connection); it != m_held.end()) {
        m_totalHeld -= it->second;
        m_held.erase(it);
    }
    m_open.erase(connection);
    if (auto it = m_pageLogs.find(connection); it != m_pageLogs.end()) {
        m_loggedTotal -= it->second.bytes + it->second.keptBytes;
        m_pageLogs.erase(it);
    }
    if (m_currentWsi == connection)
        m_currentWsi = 0;
}

void CZelViewerWSApp::DropConnection(ConnectionId connection) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ForgetLocked(connection);
        m_dropped.insert(connection);
    }
    std::fprintf(stderr, "ZelViewerWS4: connection %llu dropped: it holds more than the bridge allows\n",
                 static_cast<unsigned long long>(connection));
    if (m_dropper)
        m_dropper(connection);
    else if (m_closer)
        m_closer(connection);
}

bool CZelViewerWSApp::setWsi(ConnectionId connection) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_dropped.count(connection))
        return false; // what a dropped connection still sends is not read
    m_currentWsi = connection;
    m_open.insert(connection);
    return true;
}

void CZelViewerWSApp::AddJob(ConnectionId connection, const CString& request) {
    const size_t bytes = kEntryBytes + 2 * static_cast<size_t>(request.GetLength());
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (HoldLocked(connection, bytes)) {
            m_jobQueue.push_back({connection, request, bytes, ++m_queueSerial});
            m_jobsChanged.notify_all();
            m_keeperPoked = true;
            m_keeperWake.notify_all();
            return;
        }
    }
    DropConnection(connection);
}

void CZelViewerWSApp::Write(ConnectionId connection, std::vector<uint8_t> frame) {
    {
        // A connection that has closed gets nothing: its handle is dead.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (connection == 0 || !m_open.count(connection))
            return;
    }
    if (m_writer)
        m_writer(connection, std::move(frame));
}

std::vector<uint8_t> CZelViewerWSApp::FailureReply(const CString& command) {
    if (IsRetrieve(command))
        return NarrowReply(CString("FAIL#"));
    if (IsPrintCommand(command))
        return PrintFailed();
    if (IsExportCommand(command))
        return ExportFailed();
    return {};
}

void CZelViewerWSApp::OnReceive(ConnectionId connection, const uint8_t* bytes, size_t length) {
    if (!setWsi(connection))
        return;
    // Each ESC ends one request; what follows it in the same piece starts the next.
    size_t start = 0;
    while (start <= length) {
        size_t esc = start;
        while (esc < length && bytes[esc] != kEsc)
            ++esc;
        std::vector<uint8_t> joined;
        bool overLimit = false;
        bool overMemory = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            std::vector<uint8_t>& pending = m_pending[connection];
            const size_t piece = esc - start;
            if (pending.size() + piece > m_limits.maxRequestBytes) {
                ReleaseLocked(connection, pending.size());
                m_pending.erase(connection);
                overLimit = true;
            } else if (!HoldLocked(connection, piece)) {
                overMemory = true;
            } else {
                pending.insert(pending.end(), bytes + start, bytes + esc);
                if (esc == length) {
                    if (pending.empty())
                        m_pending.erase(connection);
                    return; // no ESC yet: the request goes on in a later piece
                }
                joined.swap(pending);
                m_pending.erase(connection);
                ReleaseLocked(connection, joined.size());
            }
        }
        if (overMemory) {
            DropConnection(connection);
            return;
        }
        if (overLimit) {
            // Too long to be a request: refused, and the page that sent it is cut off.
            Write(connection,
                  RetrieveReply(false,
                                CString::FromUtf8("the request is longer than the bridge takes (" +
                                                  std::to_string(m_limits.maxRequestBytes) +
                                                  " bytes, MaxRequestBytes); the connection is closed")));
            if (m_closer)
                m_closer(connection);
            return;
        }
        HandleBytes(connection, joined);
        start = esc + 1;
    }
}

void CZelViewerWSApp::HandleBytes(ConnectionId connection, const std::vector<uint8_t>& joined) {
    // A request holding a NUL cannot be read as the page meant it.
    for (uint8_t b : joined)
        if (b == 0) {
            Write(connection,
                  RetrieveReply(false, CString("the request holds a NUL byte, so it cannot be read "
                                               "as the page meant it; nothing was done")));
            return;
        }
    HandleRequest(connection, CString::FromUtf8(std::string(joined.begin(), joined.end())));
}

void CZelViewerWSApp::HandleRequest(ConnectionId connection, const CString& request) {
    const CString command = ExtractCommand(request);
    if (IsWord(command, "reset")) {
        std::deque<Job> dropped;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            dropped.swap(m_jobQueue);
            for (const Job& job : dropped)
                ReleaseLocked(job.connection, job.bytes);
        }
        // Jobs taken off the queue are answered as failed, where their page waits for an answer.
        for (const Job& job : dropped)
            if (auto reply = FailureReply(ExtractCommand(job.request)); !reply.empty())
                Write(job.connection, std::move(reply));
        RequestClose(connection, true);
    } else if (IsWord(command, "close")) {
        RequestClose(connection, false);
    } else if (IsWord(command, "checkversion")) {
        const bool ok = CheckVersion(CommandArgument(command));
        Write(connection, NarrowReply(CString(ok ? "CHECKVERSION#true" : "CHECKVERSION#false")));
    } else if (IsWord(command, "getmac")) {
        Write(connection, NarrowReply(m_mac ? m_mac() : CString("ERROR")));
    } else if (IsWord(command, "getprinterinfos")) {
        const CString def = PrinterQuery(CString("Print.DefaultPrinterName"));
        const CString list = PrinterQuery(CString("Print.PrinterList"));
        Write(connection, Utf8ReplyWithTerminator(CString("PRINTERINFOS#PRINTERLIST#") + list +
                                                  CString("#DEFAULTPRINTERNAME#") + def));
    } else if (IsWord(command, "getprinterlist")) {
        const CString list = PrinterQuery(CString("Print.PrinterList"));
        Write(connection, Utf8ReplyWithTerminator(CString("PRINTERLIST#") + list));
    } else if (IsWord(command, "getdefaultprintername")) {
        const CString def = PrinterQuery(CString("Print.DefaultPrinterName"));
        Write(connection, Utf8ReplyWithTerminator(CString("DEFAULTPRINTERNAME#") + def));
    } else {
        AddJob(connection, request);
    }
}

CString CZelViewerWSApp::PrinterQuery(const CString& key) {
    if (!m_variables)
        return CString();
    // Asked on the WebSocket thread only, which every page's requests and
    // replies go through.
    const auto now = std::chrono::steady_clock::now();
    if (auto it = m_printerAnswers.find(key);
        it != m_printerAnswers.end() &&
        now - it->second.at < std::chrono::milliseconds(m_timings.printerAnswerMs))
        return it->second.value;
    const CString value = m_variables(key);
    m_printerAnswers[key] = {value, std::chrono::steady_clock::now()};
    return value;
}

void CZelViewerWSApp::OnClosed(ConnectionId connection) {
    bool endHost = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Its waiting jobs go with it: nobody would read their answers.
        ForgetLocked(connection);
        m_dropped.erase(connection);
        // The job being carried out for it is given up at once: a host
        // still busy with it (a retrieve from a server that does not answer)
        // would hold every other page up until its time ran out.
        if (connection != 0 && connection == m_inFlight && !m_inFlightCancelled) {
            m_inFlightCancelled = true;
            m_retrieveEnded.notify_all();
            if (m_inSend) {
                // No job starts until the host is ended: one that started
                // meanwhile would lose its host halfway through.
                ++m_closing;
                if (m_keeper.joinable()) {
                    m_endForGonePage = true;
                    m_endForJob = m_jobSerial;
                    m_keeperWake.notify_all();
                } else {
                    endHost = true;
                }
            }
        }
    }
    if (endHost) {
        EndHost("was ended: the page it worked for has gone");
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_closing;
        m_jobsChanged.notify_all();
    }
}

bool CZelViewerWSApp::JobCancelled() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_inFlight != 0 && m_inFlightCancelled;
}

bool CZelViewerWSApp::RunOneJob() {
    Job job;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Jobs that came after a "close" wait until the host has gone.
        if (m_jobQueue.empty() || m_closing > 0)
            return false;
        // Taken off the queue as it starts: a "reset" meanwhile answers only
        // the jobs still waiting, not this one, which gets its own answer.
        job = std::move(m_jobQueue.front());
        m_jobQueue.pop_front();
        ReleaseLocked(job.connection, job.bytes);
        if (!m_open.count(job.connection))
            return true; // its page has gone
        m_inFlight = job.connection;
        m_inFlightCancelled = false;
        m_inFlightSince = std::chrono::steady_clock::now();
        m_busyLookedUpTo = 0;
        ++m_jobSerial;
        m_keeperPoked = true;
        m_keeperWake.notify_all();
    }
    const CString command = ExtractCommand(job.request);
    CString reason;
    if (TakeHostFor(job.connection, IsRetrieve(command), reason)) {
        Dispatch(job);
        LogPageJob(job);
    } else {
        std::fprintf(stderr, "ZelViewerWS4: connection %llu: %s\n",
                     static_cast<unsigned long long>(job.connection), reason.ToUtf8().c_str());
        Write(job.connection, FailureWithReason(command, reason));
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_inFlight = 0;
    m_inFlightCancelled = false;
    return true;
}

void CZelViewerWSApp::RunReportJobThread() {
    while (!m_stopping.load()) {
        if (RunOneJob())
            continue;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_jobsChanged.wait_for(lock, std::chrono::milliseconds(10),
                               [&] { return (!m_jobQueue.empty() && m_closing == 0) || m_stopping.load(); });
    }
}

void CZelViewerWSApp::Stop() {
    m_stopping = true;
    m_host.Stop();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobsChanged.notify_all();
        m_retrieveEnded.notify_all();
        m_keeperWake.notify_all();
    }
    if (m_keeper.joinable() && m_keeper.get_id() != std::this_thread::get_id())
        m_keeper.join();
}

void CZelViewerWSApp::EndHost(const char* why) {
    const int process = m_host.KillHost();
    std::fprintf(stderr, "ZelViewerWS4: the viewer host (process %d) %s\n", process, why);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (process > 0)
        m_endedHosts.insert(process);
    m_hostPage = 0;
}

void CZelViewerWSApp::CloseHostNow() {
    if (!m_host.CloseHost())
        EndHost("did not answer in time and was ended");
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hostPage = 0;
}

void CZelViewerWSApp::RequestClose(ConnectionId connection, bool reset) {
    bool overMemory = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_keeper.joinable()) {
            if (!HoldLocked(connection, kEntryBytes)) {
                overMemory = true;
            } else {
                m_closeOrders.push_back({connection, reset});
                ++m_closing;
                m_keeperWake.notify_all();
                return;
            }
        }
    }
    if (overMemory) {
        DropConnection(connection);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        DisplaceHostPageLocked(connection);
    }
    CloseHostNow();
    Write(connection, NarrowReply(CString(reset ? "RESET#complete" : "CLOSE#complete")));
}

void CZelViewerWSApp::RunHostKeeper() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping.load()) {
        if (m_endForGonePage) {
            m_endForGonePage = false;
            // Unless the host has finished that job meanwhile.
            if (m_endForJob == m_jobSerial && m_inSend) {
                lock.unlock();
                EndHost("was ended: the page it worked for has gone");
                lock.lock();
            }
            --m_closing;
            m_jobsChanged.notify_all();
            continue;
        }
        long long seconds = 0;
        auto next = std::chrono::steady_clock::time_point::max();
        if (std::vector<Job> busy = TakeBusyJobsLocked(seconds, next); !busy.empty()) {
            lock.unlock();
            const CString reason = CString::FromUtf8(
                "the viewer is busy with another page's job; try again in " + std::to_string(seconds) + " s");
            for (const Job& job : busy)
                Write(job.connection, BusyReply(ExtractCommand(job.request), reason));
            lock.lock();
            continue;
        }
        if (m_closeOrders.empty()) {
            auto ready = [&] {
                return !m_closeOrders.empty() || m_endForGonePage || m_stopping.load() || m_keeperPoked;
            };
            if (next == std::chrono::steady_clock::time_point::max())
                m_keeperWake.wait(lock, ready);
            else
                m_keeperWake.wait_until(lock, next, ready);
            m_keeperPoked = false;
            continue;
        }
        // Every close that waits is answered by the one close of the host.
        std::deque<CloseOrder> orders;
        orders.swap(m_closeOrders);
        bool byHostPage = false;
        for (const CloseOrder& order : orders) {
            ReleaseLocked(order.connection, kEntryBytes);
            byHostPage = byHostPage || order.connection == m_hostPage;
        }
        // A page that closed the viewer itself is left without its report;
        // one whose report another page closed gets it made again.
        if (!byHostPage)
            DisplaceHostPageLocked(0);
        lock.unlock();
        CloseHostNow();
        for (const CloseOrder& order : orders)
            Write(order.connection, NarrowReply(CString(order.reset ? "RESET#complete" : "CLOSE#complete")));
        lock.lock();
        m_closing -= static_cast<int>(orders.size());
        m_jobsChanged.notify_all();
    }
}

std::vector<CZelViewerWSApp::Job>
CZelViewerWSApp::TakeBusyJobsLocked(long long& seconds, std::chrono::steady_clock::time_point& next) {
    std::vector<Job> taken;
    if (m_inFlight == 0 || m_inFlightCancelled)
        return taken;
    const auto now = std::chrono::steady_clock::now();
    const auto busyFrom = m_inFlightSince + std::chrono::milliseconds(m_timings.busyReplyMs);
    if (now < busyFrom) {
        next = busyFrom;
        return taken;
    }
    // Looked at once each: a job kept (no answer awaited, or the busy page's
    // own) stays as it is until the next job holds the host.
    for (auto it = m_jobQueue.begin(); it != m_jobQueue.end();) {
        if (it->serial <= m_busyLookedUpTo || it->connection == m_inFlight ||
            FailureReply(ExtractCommand(it->request)).empty()) {
            ++it;
            continue;
        }
        ReleaseLocked(it->connection, it->bytes);
        taken.push_back(std::move(*it));
        it = m_jobQueue.erase(it);
    }
    m_busyLookedUpTo = m_queueSerial;
    const auto held = std::chrono::duration_cast<std::chrono::seconds>(now - m_inFlightSince).count();
    seconds = std::max<long long>(1, (m_timings.retrieveWaitMs + 999) / 1000 - held);
    return taken;
}

size_t CZelViewerWSApp::GetHeldBytes(ConnectionId connection) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_held.find(connection);
    return it == m_held.end() ? 0 : it->second;
}

size_t CZelViewerWSApp::GetHeldBytes() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_totalHeld;
}

bool CZelViewerWSApp::Send(uint64_t code, const std::vector<uint8_t>& payload) {
    {
        // Nothing more is sent for a job whose page has gone.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_inFlight != 0 && m_inFlightCancelled)
            return false;
        m_inSend = true;
    }
    const bool taken = m_host.SendToHost(code, payload);
    bool cancelled = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_inSend = false;
        cancelled = m_inFlight != 0 && m_inFlightCancelled;
    }
    if (taken)
        return true;
    // A stop cuts every wait short; the host ends with the bridge.
    if (m_stopping.load())
        return false;
    // A host that is there but gave no answer in time holds a job it may
    // never finish: it is ended, and what it still says for the job is late.
    if (!cancelled && m_host.FindHostWindow()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_inFlightCancelled = m_inFlight != 0;
        }
        EndHost("did not answer in time and was ended");
    }
    return false;
}

void CZelViewerWSApp::DisplaceHostPageLocked(ConnectionId by) {
    if (m_hostPage == 0 || m_hostPage == by)
        return;
    if (auto it = m_pageLogs.find(m_hostPage); it != m_pageLogs.end())
        it->second.displaced = true;
}

bool CZelViewerWSApp::TakeHostFor(ConnectionId connection, bool retrieving, CString& reason) {
    ConnectionId previous = 0;
    std::vector<Job> replay;
    bool restore = false;
    bool overflow = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        previous = m_hostPage;
        DisplaceHostPageLocked(connection);
        m_hostPage = connection;
        if (auto it = m_pageLogs.find(connection); it != m_pageLogs.end() && it->second.displaced) {
            restore = true;
            overflow = it->second.overflow;
            replay = it->second.jobs;
            it->second.displaced = false;
        }
    }
    // What one page set (an export file name, "IsZRF", the decoding of its
    // values) is not another's: the host starts the page's work anew.
    if (previous != 0 && previous != connection && m_host.FindHostWindow())
        Send(kNewPageCode, {});
    if (m_host.FindHostWindow())
        SendKeptSettings();
    if (!restore)
        return true;
    auto stillDisplaced = [&] {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (auto it = m_pageLogs.find(connection); it != m_pageLogs.end())
            it->second.displaced = true;
    };
    if (overflow) {
        stillDisplaced();
        reason = CString("the viewer worked for another page since this page's report was made, and the page "
                         "set more than the bridge keeps to make it again; open the page again");
        return false;
    }
    // The page's report and settings, made again as the page made them; a
    // job that retrieves anew needs only the settings.
    for (const Job& old : replay) {
        const CString command = ExtractCommand(old.request);
        if (retrieving && SupersededByRetrieve(command))
            continue;
        if (!Dispatch(old, true) && IsRetrieve(command)) {
            stillDisplaced();
            reason = CString("the viewer worked for another page since this page's report was made, and "
                             "making the report again failed; retrieve it again");
            return false;
        }
    }
    return true;
}

void CZelViewerWSApp::LogPageJob(const Job& job) {
    const CString command = ExtractCommand(job.request);
    if (!SetsPageState(command))
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open.count(job.connection))
        return;
    PageLog& log = m_pageLogs[job.connection];
    if (log.overflow)
        return;
    if (IsRetrieve(command)) {
        std::erase_if(log.jobs, [&](const Job& old) {
            if (!SupersededByRetrieve(ExtractCommand(old.request)))
                return false;
            log.bytes -= old.bytes;
            m_loggedTotal -= old.bytes;
            return true;
        });
    }
    const size_t bytes = kEntryBytes + 2 * static_cast<size_t>(job.request.GetLength());
    // Bounded apart from the queue's bytes, so that what a page keeps never
    // has its requests refused.
    if (log.bytes + bytes > m_limits.maxConnectionBytes / 2 ||
        m_loggedTotal + bytes > m_limits.maxTotalBytes / 2) {
        m_loggedTotal -= log.bytes;
        log.jobs.clear();
        log.bytes = 0;
        log.overflow = true;
        return;
    }
    log.jobs.push_back({job.connection, job.request, bytes});
    log.bytes += bytes;
    m_loggedTotal += bytes;
}

void CZelViewerWSApp::KeepSetting(const Job& job) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open.count(job.connection))
        return;
    PageLog& log = m_pageLogs[job.connection];
    const size_t bytes = kEntryBytes + 2 * static_cast<size_t>(job.request.GetLength());
    // Within what the page's log may hold, so that the settings never grow
    // past the page's share.
    if (log.bytes + log.keptBytes + bytes > m_limits.maxConnectionBytes / 2 ||
        m_loggedTotal + bytes > m_limits.maxTotalBytes / 2) {
        std::fprintf(stderr,
                     "ZelViewerWS4: connection %llu: a setting given before the viewer runs is not kept: the "
                     "page has given more than the bridge keeps for it\n",
                     static_cast<unsigned long long>(job.connection));
        return;
    }
    log.keptSettings.push_back(job.request);
    log.keptBytes += bytes;
    m_loggedTotal += bytes;
}

void CZelViewerWSApp::SendKeptSettings() {
    std::vector<CString> settings;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_pageLogs.find(m_inFlight);
        if (it == m_pageLogs.end())
            return;
        settings.swap(it->second.keptSettings);
        m_loggedTotal -= it->second.keptBytes;
        it->second.keptBytes = 0;
    }
    for (const CString& request : settings)
        Send(200, RequestPayload(request));
}

size_t CZelViewerWSApp::GetQueueLength() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_jobQueue.size();
}

bool CZelViewerWSApp::HasCurrentConnection() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_currentWsi != 0;
}

bool CZelViewerWSApp::StartHostAndWait(const CString& commandLine, int polls, int pollMs) {
    // A bridge that is stopping starts no host.
    if (m_stopping.load())
        return false;
    if (!m_host.StartHost(commandLine)) {
        Warn(kNotStarted, "오류");
        m_viewerBusy = 1;
        return false;
    }
    m_viewerBusy = 0;
    for (int i = 0; i < polls; ++i) {
        if (m_host.FindHostWindow())
            return true;
        m_host.Sleep(pollMs);
    }
    // A host whose window never appears cannot take the commands that follow.
    return m_host.FindHostWindow();
}

bool CZelViewerWSApp::Init() {
    if (m_host.FindHostWindow()) {
        Warn(kBusyWarning, "경고");
        m_viewerBusy = 1;
        return false;
    }
    if (!StartHostAndWait(CString(), m_timings.startPolls, m_timings.startPollMs))
        return false;
    if (Forward(0, {}))
        SendKeptSettings();
    return true;
}

bool CZelViewerWSApp::Forward(uint64_t code, const std::vector<uint8_t>& payload, bool init) {
    if (JobCancelled())
        return false;
    if (m_host.FindHostWindow()) {
        if (code == 0 && m_viewerBusy != 0)
            return false;
        return Send(code, payload);
    }
    if (code == 0) {
        Warn(kNotStarted, "오류");
        return false;
    }
    if (init) {
        Init();
        if (m_host.FindHostWindow())
            return Send(code, payload);
    }
    return false;
}

bool CZelViewerWSApp::SetReportInfo(const CString& request) {
    if (JobCancelled())
        return false;
    if (m_host.FindHostWindow())
        return Send(200, RequestPayload(request));
    Warn("SetReportInfo was Failed", "오류");
    return false;
}

void CZelViewerWSApp::DrmStart(const CString& request) {
    if (m_host.FindHostWindow()) {
        Warn(kDrmBusyWarning, "경고");
        m_viewerBusy = 1;
        return;
    }
    if (StartHostAndWait(request, m_timings.drmPolls, m_timings.drmPollMs))
        m_host.BringHostToTop();
}

bool CZelViewerWSApp::SendRetrieve(uint64_t code, const std::vector<uint8_t>& payload) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_retrieveOutcome = 0;
        m_hostRetrieveDetail.Empty();
    }
    if (!Forward(code, payload)) {
        m_retrieveDetail = CString("the viewer host did not take the retrieve");
        return false;
    }
    // The host answers from inside its handling, so the word is normally
    // there when the send returns; a host that says nothing in time failed.
    std::unique_lock<std::mutex> lock(m_mutex);
    m_retrieveEnded.wait_for(lock, std::chrono::milliseconds(m_timings.retrieveWaitMs), [&] {
        return m_retrieveOutcome != 0 || m_inFlightCancelled || m_stopping.load();
    });
    m_retrieveDetail = m_retrieveOutcome != 0
                           ? m_hostRetrieveDetail
                           : CString("the viewer host did not say in time how the retrieve ended");
    return m_retrieveOutcome == 1;
}

bool CZelViewerWSApp::RetrieveReport(const CString& request, int kind) {
    const bool hide = request.Find(CString(u"resize\x1Fhide")) >= 0;
    m_retrieveDetail.Empty();
    if (m_host.FindHostWindow()) {
        if (m_viewerBusy == 1) {
            Warn(kBusyWarning, "경고");
            m_retrieveDetail = CString("the viewer is busy with another report; close it first");
            return false;
        }
        m_host.BringHostToTop();
    } else {
        const bool started = StartHostAndWait(CString(), m_timings.startPolls, m_timings.startPollMs);
        if (started && !hide)
            m_host.BringHostToTop();
        if (!started || !Forward(0, {})) {
            m_retrieveDetail = CString("the viewer host could not be started");
            return false;
        }
        SendKeptSettings();
    }
    if (!SetReportInfo(request)) {
        m_retrieveDetail = CString("the viewer host did not take the request");
        return false;
    }
    if (kind == 0)
        return SendRetrieve(8, {});
    if (kind == 1)
        return SendRetrieve(24, {});
    return true;
}

bool CZelViewerWSApp::Dispatch(const Job& job, bool quiet) {
    const CString& request = job.request;
    const CString command = ExtractCommand(request);
    const CString argument = CommandArgument(command);
    bool outcome = true;
    // A print or export that cannot reach the host is answered at once, in
    // the form of its later result.
    auto result = [&](bool reached) {
        outcome = reached;
        if (!reached && !quiet)
            Write(job.connection, FailureReply(command));
    };
    if (IsRetrieve(command)) {
        const int kind = Equal(command, "retrievebind") ? 1 : Contains(command, "retrievezrf") ? 2 : 0;
        bool success = RetrieveReport(request, kind);
        if (kind == 2) {
            const CString before = m_retrieveDetail;
            success = SendRetrieve(25, ArgumentPayload(argument)) && success;
            // Why the report info did not reach the host says more than the ZRF's own end.
            if (!before.IsEmpty())
                m_retrieveDetail = before;
        }
        outcome = success;
        if (!quiet)
            Write(job.connection, RetrieveReply(success, m_retrieveDetail));
    } else if (Contains(command, "setprogress")) {
        Forward(89, ArgumentPayload(argument));
    } else if (Contains(command, "setvisibletbbutton")) {
        Forward(88, ArgumentPayload(argument));
    } else if (Contains(command, "loadtemplet")) {
        Forward(23, ArgumentPayload(argument), true);
    } else if (Equal(command, "setdataset")) {
        Forward(4, RequestPayload(request), true);
    } else if (Equal(command, "drmstart")) {
        DrmStart(request);
    } else if (Equal(command, "print")) {
        result(Forward(14, {}));
    } else if (Equal(command, "printset")) {
        result(Forward(15, {}));
    } else if (Equal(command, "directprint")) {
        m_host.BringHostToTop();
        result(Forward(16, {}));
    } else if (Equal(command, "printreport")) {
        result(Forward(17, RequestPayload(request)));
    } else if (Equal(command, "printsetreport")) {
        result(Forward(18, RequestPayload(request)));
    } else if (Equal(command, "printreportresizing")) {
        result(Forward(19, RequestPayload(request)));
    } else if (Equal(command, "printhtmlzrf")) {
        result(Forward(26, RequestPayload(request), true));
    } else if (Equal(command, "exporthtmlzrf")) {
        result(Forward(27, RequestPayload(request), true));
    } else if (Equal(command, "exportset")) {
        result(Forward(13, {}));
    } else if (Contains(command, "exportfile")) {
        const bool infos = SetReportInfo(request);
        result(Forward(12, ArgumentPayload(argument)) && infos);
    } else if (Equal(command, "exportreport")) {
        result(Forward(20, RequestPayload(request)));
    } else if (Equal(command, "exportsetreport")) {
        result(Forward(21, RequestPayload(request)));
    } else if (Equal(command, "firstpage")) {
        Forward(90, {});
    } else if (Equal(command, "previouspage")) {
        Forward(91, {});
    } else if (Equal(command, "nextpage")) {
        Forward(92, {});
    } else if (Equal(command, "lastpage")) {
        Forward(93, {});
    } else if (Contains(command, "setvariable_nexacro") || Contains(command, "setvariable_encrypt64")) {
        Forward(98, RequestPayload(request), true);
    } else if (Contains(command, "setvariable")) {
        if (!Forward(200, RequestPayload(request)) && !JobCancelled() && !m_host.FindHostWindow())
            KeepSetting(job);
    } else if (Contains(command, "setpage")) {
        Forward(94, ArgumentPayload(argument));
    } else if (Equal(command, "zoomin")) {
        Forward(95, {});
    } else if (Equal(command, "zoomout")) {
        Forward(96, {});
    } else if (Equal(command, "refresh")) {
        Forward(97, {});
    } else if (Equal(command, "aboutbox")) {
        Forward(300, {});
    }
    return outcome;
}

intptr_t CZelViewerWSApp::OnCopyData(uint64_t code, const std::vector<uint8_t>& bytes, int senderProcess) {
    ConnectionId target = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A host the bridge has ended had its jobs answered already.
        if (senderProcess > 0 && m_endedHosts.count(senderProcess))
            return 0;
        if (code == 100) {
            // The word, and after its '#' what the page is told with it.
            const CString text = ReadWideText(bytes);
            const int hash = text.Find(u'#');
            m_retrieveOutcome = (hash < 0 ? text : text.Left(hash)) == CString("RetrieveEnd") ? 1 : 2;
            m_hostRetrieveDetail = hash < 0 ? CString() : text.Mid(hash + 1);
            m_retrieveEnded.notify_all();
            return 0;
        }
        // A result that answers the job being carried out goes to its page;
        // one no request asked for (printed from the host's own toolbar) to
        // the page that spoke last.
        if (m_inFlight != 0 && m_inFlightCancelled)
            return 0; // the job was answered as failed when its host did not answer
        target = m_inFlight != 0 ? m_inFlight : m_currentWsi;
    }
    if (code == 101)
        Write(target, Utf8ReplyWithTerminator(CString("EXPORTEND#") + ReadWideText(bytes)));
    else if (code == 102)
        Write(target, Utf8ReplyWithTerminator(CString("PRINTEND#") + ReadWideText(bytes)));
    else if (code == 999)
        Write(target, Utf8ReplyWithTerminator(CString("VIEWEREND")));
    return 0;
}
