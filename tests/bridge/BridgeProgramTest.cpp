// The built bridge with a throw-away TLS certificate, driven by python3's
// WebSocket client the way a page drives it; it starts the built host.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;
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

pid_t SpawnBridge(const std::string& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    char* argv[] = {const_cast<char*>(ZEL_BRIDGE_PROGRAM), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int WaitExit(pid_t pid, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(20ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

class BridgeProgramTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zelbridge-test-XXXXXX";
        dir = ::mkdtemp(pattern);
        ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // For the programs started here: the library's own block after a failed start is not ours.
        ::setenv("LSAN_OPTIONS", "suppressions=" ZEL_TEST_DATA_DIR "/bridge/lsan.supp", 1);
        std::system(("mkdir -p '" + dir + "/config/ZelViewer'").c_str());
        // A throw-away certificate for this run only.
        int rc =
            std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout '" +
                         dir + "/key.pem' -out '" + dir + "/cert.pem' >/dev/null 2>&1")
                            .c_str());
        ASSERT_EQ(rc, 0);
        port = FreePort();
        std::ofstream conf(dir + "/config/ZelViewer/ZelViewerWS.conf");
        conf << "CertificateFile=" << dir << "/cert.pem\nPrivateKeyFile=" << dir << "/key.pem\n"
             << "AllowedOrigins=https://good.example\nPorts=" << port << "\nHostProgram=" << ZEL_HOST_PROGRAM
             << "\nHostStartPolls=150\nHostStartPollMs=200\n";
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    bool WaitListening(const std::string& log) {
        for (int i = 0; i < 300; ++i) {
            if (Slurp(log).find("listening on") != std::string::npos)
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    std::string dir;
    int port = 0;
};

} // namespace

TEST_F(BridgeProgramTest, APageDrivesTheHostThroughTheBridge) {
    const std::string log = dir + "/bridge.log";
    pid_t bridge = SpawnBridge(log);
    ASSERT_GT(bridge, 0);
    ASSERT_TRUE(WaitListening(log)) << Slurp(log);

    // A second bridge ends at once with code 18; the first keeps running.
    pid_t second = SpawnBridge(dir + "/second.log");
    EXPECT_EQ(WaitExit(second, 30s), 18);

    // Debian's python3, which has the python3-websocket package.
    const char* python = ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    const std::string session = std::string(python) + " '" + ZEL_TEST_DATA_DIR + "/bridge/ws_session.py' " +
                                std::to_string(port) + " '" + dir + "' 2>&1";
    std::string output;
    FILE* p = popen(session.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        output.append(buf, n);
    int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output << "\n--- bridge:\n" << Slurp(log);

    // The host got the retrieve and reported the control's failure: the
    // engine finds no report definition under the name the page gave.
    EXPECT_NE(Slurp(log).find("The report definition is missing or may not be read there: "),
              std::string::npos)
        << Slurp(log);

    ::kill(bridge, SIGTERM);
    EXPECT_EQ(WaitExit(bridge, 30s), 0) << Slurp(log);
}

TEST_F(BridgeProgramTest, UnusableCertificateLeavesNoServer) {
    std::ofstream(dir + "/config/ZelViewer/ZelViewerWS.conf", std::ios::app)
        << "CertificateFile=" << dir << "/missing.pem\n";
    const std::string log = dir + "/bridge.log";
    pid_t bridge = SpawnBridge(log);
    ASSERT_GT(bridge, 0);
    bool reported = false;
    for (int i = 0; i < 300 && !reported; ++i) {
        reported = Slurp(log).find("[ERROR] libwebsocket init failed.") != std::string::npos;
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(reported) << Slurp(log);
    ::kill(bridge, SIGTERM);
    EXPECT_EQ(WaitExit(bridge, 30s), 0);
}
