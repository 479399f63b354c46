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
#include <thread>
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

int StartBridge(const std::string& log) {
    return zeltest::StartProgram({ZEL_BRIDGE_PROGRAM}, log);
}

class BridgeProgramTest : public testing::Test {
protected:
    void SetUp() override {
        ZEL_REQUIRE_PYTHON_MODULE("websocket");
        dir = folder.Path();
        certificate = bridge_test::UseFoldersIn(dir);
        key = dir + "/data/ZelViewer/ZelViewerWS4/zelkey.key";
        port = bridge_test::FreePort();
        std::ofstream conf(dir + "/config/ZelViewer/ZelViewerWS.conf");
        conf << "AllowedOrigins=https://good.example\nPorts=" << port << "\nHostProgram=" << ZEL_HOST_PROGRAM
             << "\nHostStartPolls=150\nHostStartPollMs=200\nMaxRequestBytes=65536\nRetrieveTimeoutMs=60000\n";
    }
    bool WaitListening(const std::string& log) {
        // The bridge makes its certificate first, slow under the sanitizers.
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < end) {
            if (Slurp(log).find("listening on") != std::string::npos)
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    zeltest::ScratchFolder folder;
    std::string dir, certificate, key;
    int port = 0;
};

} // namespace

TEST_F(BridgeProgramTest, APageDrivesTheHostThroughTheBridge) {
    const std::string log = dir + "/bridge.log";
    pid_t bridge = StartBridge(log);
    ASSERT_GT(bridge, 0);
    ASSERT_TRUE(WaitListening(log)) << Slurp(log);

    // A second bridge ends at once with code 18; the first keeps running.
    pid_t second = StartBridge(dir + "/second.log");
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
        pid_t bridge = StartBridge(log);
        ASSERT_GT(bridge, 0);
        // It ends by itself, saying where it looked, and leaves the lock to the next bridge.
        EXPECT_EQ(zeltest::WaitProgram(bridge, 30s), 1) << c.name;
        EXPECT_NE(Slurp(log).find("[ERROR] libwebsocket init failed."), std::string::npos) << Slurp(log);
        EXPECT_NE(Slurp(log).find(key), std::string::npos) << Slurp(log);
    }
}

TEST_F(BridgeProgramTest, ListensOnLoopbackOnlyAndKeepsItsPortOnRestart) {
    const std::string log = dir + "/bridge.log";
    pid_t bridge = StartBridge(log);
    ASSERT_TRUE(WaitListening(log)) << Slurp(log);
    // Every non-loopback IPv4 address of the machine refuses the port.
    ifaddrs* list = nullptr;
    ASSERT_EQ(::getifaddrs(&list), 0);
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || (a->ifa_flags & IFF_LOOPBACK))
            continue;
        sockaddr_in address = *reinterpret_cast<sockaddr_in*>(a->ifa_addr);
        address.sin_port = htons(static_cast<uint16_t>(port));
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_NE(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << a->ifa_name;
        ::close(fd);
    }
    ::freeifaddrs(list);
    // A connection left in TIME_WAIT does not move the next bridge to another port.
    const std::string python = zeltest::PythonProgram();
    zeltest::RunShell(python + " -c 'import socket; s=socket.create_connection((\"127.0.0.1\", " +
                      std::to_string(port) + ")); s.close()'");
    ::kill(bridge, SIGTERM);
    ASSERT_EQ(zeltest::WaitProgram(bridge, 30s), 0);
    const std::string again = dir + "/again.log";
    bridge = StartBridge(again);
    ASSERT_TRUE(WaitListening(again)) << Slurp(again);
    EXPECT_NE(Slurp(again).find("listening on 127.0.0.1:" + std::to_string(port)), std::string::npos)
        << Slurp(again);
    ::kill(bridge, SIGTERM);
    EXPECT_EQ(zeltest::WaitProgram(bridge, 30s), 0);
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
        pid_t bridge = StartBridge(log);
        ASSERT_GT(bridge, 0);
        EXPECT_TRUE(WaitListening(log)) << Slurp(log);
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
