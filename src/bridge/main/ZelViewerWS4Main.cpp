// The WebSocket bridge: lets a browser page on this machine drive the viewer
// host over a local secure WebSocket.

#include <pthread.h>
#include <signal.h>
#include <spawn.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "bridge/BridgeSettings.h"
#include "bridge/SystemQueries.h"
#include "bridge/ZelViewerWSApp.h"
#include "host/ControlCalls.h"
#include "host/ControlLibrary.h"
#include "host/ZelViewerDlg.h"
#include "platform/CopyData.h"
#include "platform/MessageWindow.h"
#include "platform/NamedMutex.h"
#include "platform/Notifier.h"
#include "platform/WebSocketServer.h"

extern char** environ;

namespace {

constexpr int kExitAlreadyRunning = 18;
const char* const kBridgeTitle = "ZelViewerWS";

class ProcessHostLink final : public IBridgeHost {
public:
    explicit ProcessHostLink(std::string program) : m_program(std::move(program)) {}
    bool FindHostWindow() override { return platform::FindCopyDataWindow(CString(kZelViewerHostTitle)); }
    void SendToHost(uint64_t code, const std::vector<uint8_t>& payload) override {
        platform::SendCopyData(CString(kZelViewerHostTitle), CString(kBridgeTitle), platform::WM_COPYDATA,
                               code, payload);
    }
    void CloseHost() override {
        if (FindHostWindow())
            platform::SendCopyData(CString(kZelViewerHostTitle), CString(kBridgeTitle), platform::WM_CLOSE, 0,
                                   {});
    }
    bool StartHost(const CString& commandLine) override {
        std::string line = commandLine.ToUtf8();
        std::vector<char*> argv{m_program.data()};
        if (!line.empty())
            argv.push_back(line.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        return posix_spawn(&pid, m_program.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
    }
    // Another program's window cannot be raised from here; the host raises
    // itself when it places its window.
    void BringHostToTop() override {}
    void Sleep(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

private:
    std::string m_program;
};

struct PrinterQuery {
    CString key;
    CString result;
};

} // namespace

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    // The signals end the message loop through their own thread; the host
    // programs the bridge starts are reaped without waiting.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGCHLD, SIG_IGN);

    platform::ApplicationScope app;
    platform::NamedMutex single(CString("ZelViewerWS4"));
    if (!single.TryLock()) {
        std::fprintf(stderr, "ZelViewerWS4: another bridge is running\n");
        return kExitAlreadyRunning;
    }
    const BridgeSettings settings = BridgeSettings::Load();
    const int port = FindFreePort(settings.ports.data(), static_cast<int>(settings.ports.size()));
    if (port == 0) {
        AfxMessageBox(CString("사용 가능한 포트가 없습니다."), MB_OK);
        return kExitAlreadyRunning;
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
    ProcessHostLink host(settings.hostProgram);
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

    platform::CopyDataWindow dialog(
        CString(kBridgeTitle), [&](const platform::CopyDataMessage& m) -> LRESULT {
            return m.message == platform::WM_COPYDATA ? bridge.OnCopyData(m.code, m.bytes) : 0;
        });
    if (!dialog.IsListening())
        std::fprintf(stderr, "ZelViewerWS4: the host cannot answer: %s\n",
                     dialog.GetError().ToUtf8().c_str());

    std::thread jobs([&] { bridge.RunReportJobThread(); });

    platform::WebSocketServerSettings ws;
    ws.port = port;
    ws.certificateFile = settings.certificateFile;
    ws.privateKeyFile = settings.privateKeyFile;
    ws.protocolName = "zel-protocol";
    ws.allowedOrigins = settings.allowedOrigins;
    std::string error;
    std::thread service;
    if (server.Create(ws,
                      {[&](uint64_t c, const uint8_t* b, size_t n) { bridge.OnReceive(c, b, n); },
                       [&](uint64_t c) { bridge.OnClosed(c); }},
                      error)) {
        std::fprintf(stderr, "ZelViewerWS4: listening on 127.0.0.1:%d\n", port);
        service = std::thread([&] { server.Run(50); });
    } else {
        std::fprintf(stderr, "ZelViewerWS4: %s\n", error.c_str());
        AfxMessageBox(CString("[ERROR] libwebsocket init failed."), MB_OK);
    }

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
