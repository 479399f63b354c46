#include "bridge/ZelViewerWSApp.h"

#include <chrono>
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

bool Contains(const CString& command, const char* word) {
    return command.Find(CString(word)) >= 0;
}

bool Equal(const CString& command, const char* word) {
    return command.CompareNoCase(CString(word)) == 0;
}

// Payload forms of the command messages; the counts reach past the NUL as the host expects.
std::vector<uint8_t> RequestPayload(const CString& request) {
    return MakeWidePayload(request, 4 * static_cast<size_t>(request.GetLength()));
}
std::vector<uint8_t> RequestPlusPayload(const CString& request) {
    return MakeWidePayload(request, 4 * static_cast<size_t>(request.GetLength()) + 4);
}
std::vector<uint8_t> ArgumentPayload(const CString& argument) {
    return MakeWidePayload(argument, 4 * static_cast<size_t>(argument.GetLength()));
}

void Warn(const char* text, const char* caption) {
    MessageBoxWithCaption(CString::FromUtf8(text), CString::FromUtf8(caption), MB_OK);
}

} // namespace

CZelViewerWSApp::CZelViewerWSApp(IBridgeHost& host, FrameWriter writer, VariableQuery variables, MacQuery mac,
                                 BridgeTimings timings)
    : m_host(host), m_writer(std::move(writer)), m_variables(std::move(variables)), m_mac(std::move(mac)),
      m_timings(timings) {}

void CZelViewerWSApp::setWsi(ConnectionId connection) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_currentWsi = connection;
}

void CZelViewerWSApp::AddJob(ConnectionId connection, const CString& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobQueue.push_back({m_nextSerial++, connection, request});
    m_jobsChanged.notify_all();
}

void CZelViewerWSApp::Write(std::vector<uint8_t> frame) {
    ConnectionId connection;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        connection = m_currentWsi;
    }
    if (connection != 0 && m_writer)
        m_writer(connection, std::move(frame));
}

void CZelViewerWSApp::OnReceive(ConnectionId connection, const uint8_t* bytes, size_t length) {
    setWsi(connection);
    size_t esc = 0;
    while (esc < length && bytes[esc] != kEsc)
        ++esc;
    std::vector<uint8_t> joined;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_pendingBytes + esc > kMaxRequestBytes) {
            // Too long to be a request: drop it with what came before.
            m_pendingFragments.clear();
            m_pendingBytes = 0;
            return;
        }
        m_pendingFragments.emplace_back(bytes, bytes + esc);
        m_pendingBytes += esc;
        if (esc == length)
            return; // no ESC yet: the request goes on in a later piece
        for (const auto& piece : m_pendingFragments)
            joined.insert(joined.end(), piece.begin(), piece.end());
        m_pendingFragments.clear();
        m_pendingBytes = 0;
    }
    // Decoding stops at the first 0 byte.
    size_t end = 0;
    while (end < joined.size() && joined[end] != 0)
        ++end;
    HandleRequest(connection,
                  CString::FromUtf8(std::string(joined.begin(), joined.begin() + static_cast<long>(end))));
}

void CZelViewerWSApp::HandleRequest(ConnectionId connection, const CString& request) {
    const CString command = ExtractCommand(request);
    if (Contains(command, "reset")) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_pendingFragments.clear();
            m_pendingBytes = 0;
            m_jobQueue.clear();
        }
        m_host.CloseHost();
        Write(NarrowReply(CString("RESET#complete")));
    } else if (Contains(command, "close")) {
        m_host.CloseHost();
        Write(NarrowReply(CString("CLOSE#complete")));
    } else if (Contains(command, "checkversion")) {
        const bool ok = CheckVersion(CommandArgument(command));
        Write(NarrowReply(CString(ok ? "CHECKVERSION#true" : "CHECKVERSION#false")));
    } else if (Contains(command, "getmac")) {
        Write(NarrowReply(m_mac ? m_mac() : CString("ERROR")));
    } else if (Contains(command, "getprinterinfos")) {
        const CString def = m_variables ? m_variables(CString("Print.DefaultPrinterName")) : CString();
        const CString list = m_variables ? m_variables(CString("Print.PrinterList")) : CString();
        Write(Utf8ReplyWithTerminator(CString("PRINTERINFOS#PRINTERLIST#") + list +
                                      CString("#DEFAULTPRINTERNAME#") + def));
    } else if (Contains(command, "getprinterlist")) {
        const CString list = m_variables ? m_variables(CString("Print.PrinterList")) : CString();
        Write(Utf8ReplyWithTerminator(CString("PRINTERLIST#") + list));
    } else if (Contains(command, "getdefaultprintername")) {
        const CString def = m_variables ? m_variables(CString("Print.DefaultPrinterName")) : CString();
        Write(Utf8ReplyWithTerminator(CString("DEFAULTPRINTERNAME#") + def));
    } else {
        AddJob(connection, request);
    }
}

void CZelViewerWSApp::OnClosed(ConnectionId connection) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pendingFragments.clear();
    m_pendingBytes = 0;
    if (m_currentWsi == connection)
        m_currentWsi = 0;
}

bool CZelViewerWSApp::RunOneJob() {
    Job job;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_jobQueue.empty())
            return false;
        job = m_jobQueue.front();
        if (job.connection != m_currentWsi) {
            m_jobQueue.pop_front(); // its sender has been superseded
            return true;
        }
    }
    Dispatch(job.request);
    std::lock_guard<std::mutex> lock(m_mutex);
    // "reset" may have emptied the queue meanwhile.
    if (!m_jobQueue.empty() && m_jobQueue.front().serial == job.serial)
        m_jobQueue.pop_front();
    return true;
}

void CZelViewerWSApp::RunReportJobThread() {
    while (!m_stopping.load()) {
        if (RunOneJob())
            continue;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_jobsChanged.wait_for(lock, std::chrono::milliseconds(10),
                               [&] { return !m_jobQueue.empty() || m_stopping.load(); });
    }
}

void CZelViewerWSApp::Stop() {
    m_stopping = true;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobsChanged.notify_all();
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
    if (!m_host.StartHost(commandLine)) {
        Warn(kNotStarted, "오류");
        m_viewerBusy = 1;
        return false;
    }
    for (int i = 0; i < polls; ++i) {
        if (m_host.FindHostWindow())
            break;
        m_host.Sleep(pollMs);
    }
    m_viewerBusy = 0;
    return true;
}

bool CZelViewerWSApp::Init() {
    if (m_host.FindHostWindow()) {
        Warn(kBusyWarning, "경고");
        m_viewerBusy = 1;
        return false;
    }
    if (!StartHostAndWait(CString(), m_timings.startPolls, m_timings.startPollMs))
        return false;
    Forward(0, {});
    return true;
}

void CZelViewerWSApp::Forward(uint64_t code, const std::vector<uint8_t>& payload, bool init) {
    if (m_host.FindHostWindow()) {
        if (code == 0 && m_viewerBusy != 0)
            return;
        m_host.SendToHost(code, payload);
        return;
    }
    if (code == 0) {
        Warn(kNotStarted, "오류");
        return;
    }
    if (code == 200 && !init) {
        return;
    }
    if (init) {
        Init();
        if (m_host.FindHostWindow())
            m_host.SendToHost(code, payload);
    }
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

bool CZelViewerWSApp::RetrieveReport(const CString& request, int kind) {
    const bool hide = request.Find(CString(u"resize\x1Fhide")) >= 0;
    auto body = [&] {
        if (m_host.FindHostWindow())
            m_host.SendToHost(200, RequestPayload(request));
        else
            Warn("SetReportInfo was Failed", "오류");
        if (kind == 0)
            Forward(8, {});
        else if (kind == 1)
            Forward(24, {});
    };
    if (m_host.FindHostWindow()) {
        if (m_viewerBusy == 1) {
            Warn(kBusyWarning, "경고");
            return false;
        }
        m_host.BringHostToTop();
        body();
        return true;
    }
    if (!StartHostAndWait(CString(), m_timings.startPolls, m_timings.startPollMs))
        return false;
    if (!hide)
        m_host.BringHostToTop();
    Forward(0, {});
    body();
    return true;
}

void CZelViewerWSApp::Dispatch(const CString& request) {
    const CString command = ExtractCommand(request);
    const CString argument = CommandArgument(command);
    if (Equal(command, "retrieve") || Equal(command, "retrievebind") || Contains(command, "retrievezrf")) {
        const int kind = Equal(command, "retrievebind") ? 1 : Contains(command, "retrievezrf") ? 2 : 0;
        const bool success = RetrieveReport(request, kind);
        if (kind == 2)
            Forward(25, ArgumentPayload(argument));
        Write(NarrowReply(CString(success ? "RETRIEVEEND#" : "FAIL#")));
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
        Forward(14, {});
    } else if (Equal(command, "printset")) {
        Forward(15, {});
    } else if (Equal(command, "directprint")) {
        m_host.BringHostToTop();
        Forward(16, {});
    } else if (Equal(command, "printreport")) {
        Forward(17, RequestPayload(request));
    } else if (Equal(command, "printsetreport")) {
        Forward(18, RequestPayload(request));
    } else if (Equal(command, "printreportresizing")) {
        Forward(19, RequestPayload(request));
    } else if (Equal(command, "printhtmlzrf")) {
        Forward(26, RequestPayload(request), true);
    } else if (Equal(command, "exporthtmlzrf")) {
        Forward(27, RequestPayload(request), true);
    } else if (Equal(command, "exportset")) {
        Forward(13, {});
    } else if (Contains(command, "exportfile")) {
        if (m_host.FindHostWindow())
            m_host.SendToHost(200, RequestPayload(request));
        else
            Warn("SetReportInfo was Failed", "오류");
        Forward(12, ArgumentPayload(argument));
    } else if (Equal(command, "exportreport")) {
        Forward(20, RequestPayload(request));
    } else if (Equal(command, "exportsetreport")) {
        Forward(21, RequestPayload(request));
    } else if (Equal(command, "firstpage")) {
        Forward(90, {});
    } else if (Equal(command, "previouspage")) {
        Forward(91, {});
    } else if (Equal(command, "nextpage")) {
        Forward(92, {});
    } else if (Equal(command, "lastpage")) {
        Forward(93, {});
    } else if (Contains(command, "setvariable_nexacro") || Contains(command, "setvariable_encrypt64")) {
        Forward(98, RequestPlusPayload(request), true);
    } else if (Contains(command, "setvariable")) {
        Forward(200, RequestPlusPayload(request));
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
}

intptr_t CZelViewerWSApp::OnCopyData(uint64_t code, const std::vector<uint8_t>& bytes) {
    if (code == 101)
        Write(Utf8ReplyWithTerminator(CString("EXPORTEND#") + ReadWideText(bytes)));
    else if (code == 102)
        Write(Utf8ReplyWithTerminator(CString("PRINTEND#") + ReadWideText(bytes)));
    else if (code == 999)
        Write(Utf8ReplyWithTerminator(CString("VIEWEREND")));
    return 0;
}
