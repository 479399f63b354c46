// The built bridge with a throw-away TLS certificate, driven by python3's
// WebSocket client the way a page drives it; it starts the built host.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

int FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(fd);
    return ntohs(a.sin_port);
}

int StartBridge(const std::string& log) {
    return zeltest::StartProgram({ZEL_BRIDGE_PROGRAM}, log);
}

class BridgeProgramTest : public testing::Test {
protected:
    void SetUp() override {
        ZEL_REQUIRE_PYTHON_MODULE("websocket");
        dir = folder.Path();
        ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // For the programs started here: the library's own block after a failed start is not ours.
        ::setenv("LSAN_OPTIONS", "suppressions=" ZEL_TEST_DATA_DIR "/bridge/lsan.supp", 1);
        std::filesystem::create_directories(dir + "/config/ZelViewer");
        // A throw-away certificate for this run only.
        const zeltest::ProcessResult cert = zeltest::RunProgram(
            {"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
             "/CN=127.0.0.1", "-keyout", dir + "/key.pem", "-out", dir + "/cert.pem"});
        ASSERT_EQ(cert.status, 0) << cert.errors;
        port = FreePort();
        std::ofstream conf(dir + "/config/ZelViewer/ZelViewerWS.conf");
        conf << "CertificateFile=" << dir << "/cert.pem\nPrivateKeyFile=" << dir << "/key.pem\n"
             << "AllowedOrigins=https://good.example\nPorts=" << port << "\nHostProgram=" << ZEL_HOST_PROGRAM
             << "\nHostStartPolls=150\nHostStartPollMs=200\n";
    }
    bool WaitListening(const std::string& log) {
        for (int i = 0; i < 300; ++i) {
            if (Slurp(log).find("listening on") != std::string::npos)
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    zeltest::ScratchFolder folder;
    std::string dir;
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
                          std::to_string(port) + " '" + dir + "' 2>&1");
    const std::string& output = session.output;
    EXPECT_EQ(session.status, 0) << output << "\n--- bridge:\n" << Slurp(log);

    // The host got the retrieve and reported the control's failure: the
    // page named no report server to ask for the definition.
    EXPECT_NE(Slurp(log).find("[MSG]\t: the URL is not valid"), std::string::npos) << Slurp(log);

    ::kill(bridge, SIGTERM);
    EXPECT_EQ(zeltest::WaitProgram(bridge, 30s), 0) << Slurp(log);
}

TEST_F(BridgeProgramTest, UnusableCertificateLeavesNoServer) {
    std::ofstream(dir + "/config/ZelViewer/ZelViewerWS.conf", std::ios::app)
        << "CertificateFile=" << dir << "/missing.pem\n";
    const std::string log = dir + "/bridge.log";
    pid_t bridge = StartBridge(log);
    ASSERT_GT(bridge, 0);
    bool reported = false;
    for (int i = 0; i < 300 && !reported; ++i) {
        reported = Slurp(log).find("[ERROR] libwebsocket init failed.") != std::string::npos;
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(reported) << Slurp(log);
    ::kill(bridge, SIGTERM);
    EXPECT_EQ(zeltest::WaitProgram(bridge, 30s), 0);
}
