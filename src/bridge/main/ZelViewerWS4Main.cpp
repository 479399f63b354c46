// The WebSocket bridge: lets a browser page on this machine drive the viewer
// host over a local WebSocket, secure or plain on the same port.

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QApplication>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "bridge/BridgeDialog.h"
#include "bridge/BridgeProtocol.h"
#include "bridge/BridgeSettings.h"
#include "bridge/SystemQueries.h"
#include "bridge/ZelViewerWSApp.h"
#include "host/ControlCalls.h"
#include "host/ControlLibrary.h"
#include "host/HostProtocol.h"
#include "host/ZelViewerDlg.h"
#include "platform/CopyData.h"
#include "platform/ExternalProgram.h"
#include "platform/Folders.h"
#include "platform/MessageWindow.h"
#include "platform/NamedMutex.h"
#include "platform/Notifier.h"
#include "platform/TlsCertificate.h"
#include "platform/WebSocketServer.h"

extern char** environ;

namespace {

constexpr int kExitAlreadyRunning = 18;

// The longest "drmstart" request passed to the host as its command line.
constexpr size_t kMaxCommandLineBytes = 64 * 1024;

// How long an ended host may take to be gone.
constexpr int kHostExitWaitMs = 5000;

// Waits until the process has ended, at most `ms` and not past a stop; true
// when it has (or is no longer there to wait for). With `kill` it is ended first.
bool AwaitProcessEnd(int process, int ms, bool kill, const platform::CopyDataStop& stop) {
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, process, 0));
    if (fd < 0) {
        if (kill)
            ::kill(process, SIGKILL);
        return errno == ESRCH;
    }
    // Through the process's own descriptor: a number reused meanwhile is never hit.
    if (kill)
        ::syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0);
    pollfd pfd[2] = {{fd, POLLIN, 0}, {stop.GetDescriptor(), POLLIN, 0}};
    int r = 0;
    while ((r = ::poll(pfd, 2, ms)) < 0 && errno == EINTR) {
    }
    ::close(fd);
    return r > 0 && (pfd[0].revents & POLLIN);
}

// The bridge talks only to the host it started itself: a window of that
// title held by any other process (one a bridge before this one left, or
// one started by hand) is never used, and is ended before a host of this
// bridge's takes the title.
class ProcessHostLink final : public IBridgeHost {
public:
    ProcessHostLink(std::string program, int answerTimeoutMs, int closeTimeoutMs)
        : m_program(std::move(program)), m_answerTimeoutMs(answerTimeoutMs),
          m_closeTimeoutMs(closeTimeoutMs) {}
    ~ProcessHostLink() override {
        if (m_lifeline >= 0)
            ::close(m_lifeline);
    }
    bool FindHostWindow() override { return OwnHostProcess() > 0; }
    bool SendToHost(uint64_t code, const std::vector<uint8_t>& payload) override {
        return FindHostWindow() && platform::SendCopyData(CString(kZelViewerHostTitle),
                                                          CString(kBridgeDialogTitle), platform::WM_COPYDATA,
                                                          code, payload, nullptr, m_answerTimeoutMs, &m_stop);
    }
    bool CloseHost() override {
        const int process = OwnHostProcess();
        return process <= 0 || Close(process);
    }
    int KillHost() override {
        const int process = OwnHostProcess();
        if (process > 0 && !AwaitProcessEnd(process, kHostExitWaitMs, true, m_stop))
            std::fprintf(stderr, "ZelViewerWS4: the viewer host (process %d) did not end\n", process);
        return process;
    }
    // By its absolute path, with an argument vector: no shell, no search.
    bool StartHost(const CString& commandLine) override {
        std::string line = commandLine.ToUtf8();
        if (line.size() > kMaxCommandLineBytes)
            return false;
        EndForeignHost();
        std::vector<char*> argv{m_program.data()};
        if (!line.empty())
            argv.push_back(line.data());
        argv.push_back(nullptr);
        // The host's end of the life line is its descriptor 3; the bridge's
        // end is closed on exec, so that no other program holds it.
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return false;
        // Moved onto itself the end would keep its close-on-exec flag.
        if (ends[0] == kLifelineDescriptor) {
            const int moved = ::fcntl(ends[0], F_DUPFD_CLOEXEC, kLifelineDescriptor + 1);
            ::close(ends[0]);
            ends[0] = moved;
            if (moved < 0) {
                ::close(ends[1]);
                return false;
            }
        }
        std::vector<std::string> variables;
        const std::string prefix = std::string(kBridgeLifelineVariable) + "=";
        for (char** v = environ; *v; ++v)
            if (std::strncmp(*v, prefix.c_str(), prefix.size()) != 0)
                variables.emplace_back(*v);
        variables.push_back(prefix + std::to_string(kLifelineDescriptor));
        std::vector<char*> envp;
        for (std::string& v : variables)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[0], kLifelineDescriptor);
        // The bridge blocks its stop signals and ignores SIGCHLD for itself;
        // the host must start without both.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        platform::SetChildSignalDefaults(&attributes);
        pid_t pid = 0;
        const bool started =
            posix_spawn(&pid, m_program.c_str(), &actions, &attributes, argv.data(), envp.data()) == 0;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[0]);
        std::lock_guard<std::mutex> lock(m_mutex);
        // A host of this bridge started before is let go with its line.
        if (m_lifeline >= 0)
            ::close(m_lifeline);
        m_lifeline = started ? ends[1] : -1;
        if (!started)
            ::close(ends[1]);
        m_child = started ? pid : 0;
        return started;
    }
    // Another program's window cannot be raised from here: the host is asked to raise its own.
    void BringHostToTop() override {
        if (FindHostWindow())
            platform::SendCopyData(CString(kZelViewerHostTitle), CString(kBridgeDialogTitle),
                                   platform::WM_COPYDATA, kBringViewerToTopCode, {}, nullptr, 5000, &m_stop);
    }
    void Sleep(int ms) override { m_stop.SleepFor(ms); }
    // The bridge is stopping: no wait on the host goes on, and no new one starts.
    void Stop() override { m_stop.Trigger(); }

private:
    static constexpr int kLifelineDescriptor = 3;

    // The process behind the host window when it is the host this bridge
    // started; 0 otherwise.
    int OwnHostProcess() {
        const int process = platform::GetCopyDataWindowProcess(CString(kZelViewerHostTitle));
        std::lock_guard<std::mutex> lock(m_mutex);
        return process > 0 && process == m_child ? process : 0;
    }
    // The host handles WM_CLOSE between its commands; one busy past the
    // time, or that does not end after taking it, is ended by the caller.
    bool Close(int process) {
        return platform::SendCopyData(CString(kZelViewerHostTitle), CString(kBridgeDialogTitle),
                                      platform::WM_CLOSE, 0, {}, nullptr, m_closeTimeoutMs, &m_stop) &&
               AwaitProcessEnd(process, m_closeTimeoutMs, false, m_stop);
    }
    void EndForeignHost() {
        const int process = platform::GetCopyDataWindowProcess(CString(kZelViewerHostTitle));
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (process <= 0 || process == m_child)
                return;
        }
        std::fprintf(stderr,
                     "ZelViewerWS4: a viewer host this bridge did not start (process %d) holds the host "
                     "window; it is closed, and this bridge starts its own\n",
                     process);
        if (!Close(process) && !AwaitProcessEnd(process, kHostExitWaitMs, true, m_stop))
            std::fprintf(stderr, "ZelViewerWS4: the viewer host (process %d) did not end\n", process);
    }

    std::string m_program;
    platform::CopyDataStop m_stop;
    int m_answerTimeoutMs;
    int m_closeTimeoutMs;
    std::mutex m_mutex;
    // The host this bridge started last, and the bridge's end of its life line.
    int m_child = 0;
    int m_lifeline = -1;
};

void PrintUsage() {
    std::printf("Usage: ZelViewerWS4 [--help | --version]\n"
                "Lets web pages on this machine drive the report viewer over a local WebSocket\n"
                "(wss:// or ws://127.0.0.1 on the first free port of 16886, 56888 and 56889).\n"
                "Settings: $XDG_CONFIG_HOME/ZelViewer/ZelViewerWS.conf (see the README).\n");
}

struct PrinterQuery {
    CString key;
    CString result;
};

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintUsage();
            return 0;
        }
        if (arg == "--version") {
            std::printf("ZelViewerWS4 %s\n", kBridgeVersion);
            return 0;
        }
        std::fprintf(stderr, "ZelViewerWS4: unknown option %s\n", argv[i]);
        PrintUsage();
        return 2;
    }
    // The signals end the message loop through their own thread; the host
    // programs the bridge starts are reaped without waiting.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGCHLD, SIG_IGN);

    // Qt keeps the references for the application's life.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    std::unique_ptr<QApplication> widgets;
    // Without a display the bridge runs as a background service with its endpoint only.
    if (platform::HasDisplay()) {
        widgets = std::make_unique<QApplication>(qtArgc, qtArgv);
        // The program ends with its dialog, not when some window closes.
        widgets->setQuitOnLastWindowClosed(false);
    }
    // Without XDG_RUNTIME_DIR the folder of the sockets is chosen here, once,
    // and the host started later finds the same one through the variable.
    if (platform::PinRuntimeFolder().IsEmpty()) {
        std::fprintf(stderr, "ZelViewerWS4: no private folder for the sockets between the bridge and the "
                             "viewer host; set XDG_RUNTIME_DIR to a folder of your own with mode 0700\n");
        return 1;
    }
    platform::ApplicationScope app;
    platform::NamedMutex single(CString("ZelViewerWS4"));
    if (!single.TryLock()) {
        std::fprintf(stderr, "ZelViewerWS4: another bridge is running\n");
        return kExitAlreadyRunning;
    }
    const BridgeSettings settings = BridgeSettings::Load();
    {
        std::string error;
        if (!platform::EnsureLocalTlsFiles(settings.certificateFile, settings.privateKeyFile, error)) {
            std::fprintf(
                stderr,
                "ZelViewerWS4: %s\n[ERROR] libwebsocket init failed.\n"
                "The bridge looked for its certificate at %s and its key at %s; remove both to have "
                "a new pair made on the next start, or name others (CertificateFile, PrivateKeyFile) "
                "in %s/ZelViewerWS.conf.\n",
                error.c_str(), settings.certificateFile.c_str(), settings.privateKeyFile.c_str(),
                platform::GetConfigFolder().ToUtf8().c_str());
            AfxMessageBox(CString("[ERROR] libwebsocket init failed."), MB_OK);
            return 1;
        }
    }

    // Printer queries run on this thread, which owns the control's windows.
    std::unique_ptr<ControlLibrary> library;
    platform::MessageWindow queries([&](UINT, WPARAM, LPARAM lParam) -> LRESULT {
        auto* q = reinterpret_cast<PrinterQuery*>(lParam);
        if (!library)
            library = std::make_unique<ControlLibrary>();
        HostControlSite site(*library, nullptr);
        if (!site.CreateControl()) {
            MessageBoxWithCaption(CString("Error!!"), CString("Could not place control"), MB_OK);
            return 0;
        }
        Variant result;
        InvokeControlMethod(site.GetControl(), CString("getvariable"), {Variant(q->key)}, &result);
        q->result = result.Text();
        site.DestroyControl();
        return 0;
    });

    platform::WebSocketServer server;
    ProcessHostLink host(settings.hostProgram, settings.timings.retrieveWaitMs, settings.timings.closeWaitMs);
    CZelViewerWSApp bridge(
        host,
        [&](uint64_t connection, std::vector<uint8_t> frame) {
            server.WriteText(connection, std::move(frame));
        },
        [&](const CString& key) {
            PrinterQuery q{key, CString()};
            queries.SendMessage(WM_USER + 1, 0, reinterpret_cast<LPARAM>(&q));
            return q.result;
        },
        [] { return GetMacAddress(); }, settings.timings);
    bridge.SetRequestLimit(settings.maxRequestBytes, [&](uint64_t connection) { server.Close(connection); });
    BridgeLimits limits;
    limits.maxRequestBytes = settings.maxRequestBytes;
    limits.maxConnectionBytes = settings.maxConnectionBytes;
    limits.maxTotalBytes = settings.maxTotalBytes;
    bridge.SetMemoryLimits(limits, [&](uint64_t connection) { server.Drop(connection); });
    bridge.StartHostKeeper();

    auto onCopyData = [&](uint64_t code, const std::vector<uint8_t>& bytes, int senderProcess) {
        return bridge.OnCopyData(code, bytes, senderProcess);
    };
    std::unique_ptr<CZelViewerWSDlg> dialog;
    std::unique_ptr<platform::CopyDataWindow> endpoint;
    CString endpointError;
    if (widgets) {
        dialog = std::make_unique<CZelViewerWSDlg>(onCopyData);
        // OK, Cancel, Esc and the close box end the dialog, and with it the program.
        QObject::connect(dialog.get(), &QDialog::finished, [](int) { platform::PostQuitMessage(0); });
        if (!dialog->IsListening())
            endpointError = dialog->GetError();
    } else {
        endpoint = std::make_unique<platform::CopyDataWindow>(
            CString(kBridgeDialogTitle), [&](const platform::CopyDataMessage& m) -> LRESULT {
                return m.message == platform::WM_COPYDATA ? onCopyData(m.code, m.bytes, m.senderProcess) : 0;
            });
        if (!endpoint->IsListening())
            endpointError = endpoint->GetError();
    }
    if (!endpointError.IsEmpty())
        std::fprintf(stderr, "ZelViewerWS4: the host cannot answer: %s\n", endpointError.ToUtf8().c_str());

    std::thread jobs([&] { bridge.RunReportJobThread(); });

    platform::WebSocketServerSettings ws;
    ws.certificateFile = settings.certificateFile;
    ws.privateKeyFile = settings.privateKeyFile;
    ws.protocolName = "zel-protocol";
    ws.allowedOrigins = settings.allowedOrigins;
    ws.allowMissingOrigin = settings.allowMissingOrigin;
    ws.maxQueuedBytes = settings.maxConnectionBytes;
    ws.maxQueuedTotalBytes = settings.maxTotalBytes;
    const platform::WebSocketServer::Events events{
        [&](uint64_t c, const uint8_t* b, size_t n) { bridge.OnReceive(c, b, n); },
        [&](uint64_t c) { bridge.OnClosed(c); },
        [&](const std::string& what) {
            std::fprintf(
                stderr,
                "ZelViewerWS4: refused %s; pages of other sites are let in by AllowedOrigins "
                "(and clients without an Origin by AllowMissingOrigin=true) in %s/ZelViewerWS.conf\n",
                what.c_str(), platform::GetConfigFolder().ToUtf8().c_str());
        },
        [&](const std::string& what) { std::fprintf(stderr, "ZelViewerWS4: refused %s\n", what.c_str()); }};
    // The first candidate that is free and can be bound; one that fails to bind gives way to the next.
    std::string error = "no free port among the candidates";
    bool created = false;
    bool anyFree = false;
    for (int candidate : settings.ports) {
        if (IsPortInUse(candidate))
            continue;
        anyFree = true;
        ws.port = candidate;
        if (server.Create(ws, events, error)) {
            created = true;
            break;
        }
    }
    if (!created) {
        std::fprintf(stderr, "ZelViewerWS4: %s\n[ERROR] libwebsocket init failed.\n", error.c_str());
        AfxMessageBox(CString(anyFree ? "[ERROR] libwebsocket init failed." : "사용 가능한 포트가 없습니다."),
                      MB_OK);
        bridge.Stop();
        jobs.join();
        return anyFree ? 1 : kExitAlreadyRunning;
    }
    if (server.ListensOnIpv6Loopback())
        std::fprintf(stderr, "ZelViewerWS4: listening on 127.0.0.1:%d and [::1]:%d\n", ws.port, ws.port);
    else
        std::fprintf(stderr, "ZelViewerWS4: listening on 127.0.0.1:%d (no IPv6 loopback here)\n", ws.port);
    std::thread service([&] { server.Run(50); });
    if (dialog)
        dialog->OnInitDialog();

    std::thread signals([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        platform::PostQuitMessage(0);
    });
    int code = platform::RunMessageLoop();

    server.Stop();
    if (service.joinable())
        service.join();
    bridge.Stop();
    jobs.join();
    pthread_kill(signals.native_handle(), SIGTERM);
    signals.join();
    return code;
}
