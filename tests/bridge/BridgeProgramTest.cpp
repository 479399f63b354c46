// The built bridge with the TLS files it makes on its first start, driven by
// python3's WebSocket client the way a page drives it; it starts the built
// host.

#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "BridgeTestSupport.h"
#include "host/HostProtocol.h"
#include "platform/CopyData.h"
#include "platform/TlsCertificate.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

using namespace std::chrono_literals;

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class BridgeProgramTest : public testing::Test {
protected:
    void SetUp() override {
        ZEL_REQUIRE_PYTHON_MODULE("websocket");
        dir = folder.Path();
        certificate = bridge_test::UseFoldersIn(dir);
        key = dir + "/data/ZelViewer/ZelViewerWS4/zelkey.key";
        settings =
            std::string("AllowedOrigins=https://good.example\nHostProgram=") + ZEL_HOST_PROGRAM +
            "\nHostStartPolls=150\nHostStartPollMs=200\nMaxRequestBytes=65536\nRetrieveTimeoutMs=60000\n";
    }
    // Starts the bridge on a few free ports and waits until it listens; its
    // port in `port`.
    bridge_test::BridgeRun Start(const std::string& log) {
        bridge_test::BridgeRun run = bridge_test::StartBridge(dir, settings, log);
        port = run.port;
        return run;
    }
    zeltest::ScratchFolder folder;
    std::string dir, certificate, key, settings;
    int port = 0;
};

} // namespace

TEST_F(BridgeProgramTest, APageDrivesTheHostThroughTheBridge) {
    const std::string log = dir + "/bridge.log";
    const bridge_test::BridgeRun run = Start(log);
    const pid_t bridge = run.pid;
    ASSERT_GT(run.port, 0) << run.failure;

    // A second bridge ends at once with code 18; the first keeps running.
    const pid_t second = zeltest::StartProgram({ZEL_BRIDGE_PROGRAM}, dir + "/second.log");
    EXPECT_EQ(zeltest::WaitProgram(second, 30s), 18);

    // Debian's python3, which has the python3-websocket package.
    const std::string python = zeltest::PythonProgram();
    const zeltest::ProcessResult session =
        zeltest::RunShell(std::string(python) + " '" + ZEL_TEST_DATA_DIR + "/bridge/ws_session.py' " +
                          std::to_string(port) + " '" + dir + "' '" + certificate + "' 2>&1");
    const std::string& output = session.output;
    EXPECT_EQ(session.status, 0) << output << "\n--- bridge:\n" << Slurp(log);

    // The host got the retrieve and reported the control's failure (the
    // page named no report server to ask for the definition), which the page got as "FAIL#".
    EXPECT_NE(Slurp(log).find("[MSG]\t: the URL is not valid"), std::string::npos) << Slurp(log);
    // The install's own key, for its user alone.
    struct stat st {};
    ASSERT_EQ(::stat(key.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ::kill(bridge, SIGTERM);
    EXPECT_EQ(zeltest::WaitProgram(bridge, 30s), 0) << Slurp(log);
}

TEST_F(BridgeProgramTest, UnusableTlsFilesEndTheBridge) {
    // A key that others may read is refused, and so is a pair with one file missing.
    struct {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"key readable by others", [&] { ::chmod(key.c_str(), 0644); }},
        {"certificate missing", [&] { ::unlink(certificate.c_str()); }},
    };
    for (auto& c : cases) {
        std::filesystem::remove_all(dir + "/data");
        std::string error;
        ASSERT_TRUE(platform::EnsureLocalTlsFiles(certificate, key, error)) << error;
        c.arrange();
        const std::string log = dir + "/bridge.log";
        const bridge_test::BridgeRun run =
            bridge_test::LaunchBridge(dir, bridge_test::FreePorts(4), settings, log);
        // It ends by itself, saying where it looked, and leaves the lock to the next bridge.
        if (run.pid > 0)
            ::kill(run.pid, SIGKILL);
        EXPECT_EQ(run.status, 1) << c.name << ": " << run.failure;
        EXPECT_NE(Slurp(log).find("[ERROR] libwebsocket init failed."), std::string::npos) << Slurp(log);
        EXPECT_NE(Slurp(log).find(key), std::string::npos) << Slurp(log);
    }
}

TEST_F(BridgeProgramTest, ListensOnLoopbackOnlyAndKeepsItsPortOnRestart) {
    // The restarted bridge is given its old port alone. Another program may
    // bind that port between the two bridges: the restart then ends at once
    // and the whole round is tried again with new ports, a few times. A
    // bridge that gives up its port on its own does so every time.
    const std::string python = zeltest::PythonProgram();
    for (int round = 1;; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string log = dir + "/bridge-" + std::to_string(round) + ".log";
        const bridge_test::BridgeRun first = Start(log);
        ASSERT_GT(first.port, 0) << first.failure;
        // Every non-loopback IPv4 address of the machine refuses the port.
        ifaddrs* list = nullptr;
        ASSERT_EQ(::getifaddrs(&list), 0);
        for (ifaddrs* a = list; a; a = a->ifa_next) {
            if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || (a->ifa_flags & IFF_LOOPBACK))
                continue;
            sockaddr_in address = *reinterpret_cast<sockaddr_in*>(a->ifa_addr);
            address.sin_port = htons(static_cast<uint16_t>(first.port));
            int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            EXPECT_NE(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << a->ifa_name;
            ::close(fd);
        }
        ::freeifaddrs(list);
        // A connection left in TIME_WAIT does not move the next bridge to another port.
        zeltest::RunShell(python + " -c 'import socket; s=socket.create_connection((\"127.0.0.1\", " +
                          std::to_string(first.port) + ")); s.close()'");
        ::kill(first.pid, SIGTERM);
        ASSERT_EQ(zeltest::WaitProgram(first.pid, 30s), 0);
        const std::string againLog = dir + "/again-" + std::to_string(round) + ".log";
        const bridge_test::BridgeRun again =
            bridge_test::LaunchBridge(dir, std::to_string(first.port), settings, againLog);
        if (again.port > 0) {
            EXPECT_EQ(again.port, first.port) << Slurp(againLog);
            ::kill(again.pid, SIGTERM);
            EXPECT_EQ(zeltest::WaitProgram(again.pid, 30s), 0);
            return;
        }
        if (again.pid > 0)
            ::kill(again.pid, SIGKILL);
        ASSERT_TRUE(again.portsTaken && round < 3) << again.failure;
    }
}

TEST(BridgeOptionsTest, HelpAndVersionNeedNoDisplay) {
    const zeltest::ProcessResult help = zeltest::RunShell(
        std::string("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= ") + ZEL_BRIDGE_PROGRAM + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("Usage: ZelViewerWS4"), std::string::npos);
    const zeltest::ProcessResult version = zeltest::RunShell(std::string(ZEL_BRIDGE_PROGRAM) + " --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.output.find("4, 0, 2312, 801"), std::string::npos);
}

TEST_F(BridgeProgramTest, RunsWithItsDialogOffscreenAndWithoutAnyDisplay) {
    // With a Qt platform the dialog holds the endpoint; without a display the
    // bridge runs as a background service with the endpoint alone.
    for (const bool display : {true, false}) {
        SCOPED_TRACE(display ? "offscreen" : "no display");
        if (!display) {
            ::unsetenv("QT_QPA_PLATFORM");
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
        }
        const std::string log = dir + (display ? "/dialog.log" : "/service.log");
        const bridge_test::BridgeRun run = Start(log);
        ASSERT_GT(run.port, 0) << run.failure;
        const pid_t bridge = run.pid;
        EXPECT_TRUE(platform::FindCopyDataWindow(CString("ZelViewerWS"))) << Slurp(log);
        // The host's results reach it.
        EXPECT_TRUE(platform::SendCopyData(CString("ZelViewerWS"), CString("ZelViewer Client 4.0"),
                                           platform::WM_COPYDATA, 102, MakeWidePayload(CString("0")), nullptr,
                                           5000));
        ::kill(bridge, SIGTERM);
        EXPECT_EQ(zeltest::WaitProgram(bridge, 30s), 0) << Slurp(log);
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}
