#pragma once
// What the bridge's program tests share.

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace bridge_test {

// Distinct loopback TCP ports that were free a moment ago, as a Ports= value
// ("p1,p2,..."). Any other program may bind one of them before the bridge
// does; the bridge then goes on to its next candidate.
inline std::string FreePorts(int count) {
    std::vector<int> held;
    std::string list;
    for (int i = 0; i < count; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        // All of them bound at once, so that the system gives each a port of its own.
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
            if (fd >= 0)
                ::close(fd);
            continue;
        }
        held.push_back(fd);
        list += (list.empty() ? "" : ",") + std::to_string(ntohs(a.sin_port));
    }
    for (int fd : held)
        ::close(fd);
    return list;
}

// A started bridge as far as a test needs it.
struct BridgeRun {
    pid_t pid = -1;          // the running bridge; -1 once it has ended (and been waited for)
    int port = 0;            // the port it listens on, read from its log; 0 when it does not
    int status = -1;         // its exit status once it has ended
    bool portsTaken = false; // it ended because it could bind none of its ports
    std::string failure;     // why it does not listen, with its log
};

// Writes the bridge's settings file in `root` (see UseFoldersIn): Ports=`ports`
// and the other `settings` lines; starts the bridge with its standard error
// appended to `log` and waits until it says where it listens, or ends. A
// bridge that ends is seen at once, not after the wait.
inline BridgeRun LaunchBridge(const std::string& root, const std::string& ports, const std::string& settings,
                              const std::string& log) {
    using namespace std::chrono_literals;
    zeltest::WriteTextFile(root + "/config/ZelViewer/ZelViewerWS.conf", "Ports=" + ports + "\n" + settings);
    const size_t from = zeltest::ReadTextFile(log).size();
    BridgeRun run;
    run.pid = zeltest::StartProgram({ZEL_BRIDGE_PROGRAM}, log);
    if (run.pid <= 0) {
        run.pid = -1;
        run.failure = "the bridge could not be started";
        return run;
    }
    const std::string mark = "listening on 127.0.0.1:";
    // The bridge makes its certificate first, slow under the sanitizers.
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < end) {
        const std::string all = zeltest::ReadTextFile(log);
        const std::string text = all.substr(std::min(from, all.size()));
        if (const size_t at = text.find(mark); at != std::string::npos) {
            const size_t digits = at + mark.size();
            const size_t stop = text.find_first_not_of("0123456789", digits);
            if (stop != std::string::npos && stop > digits) {
                run.port = std::atoi(text.c_str() + digits);
                return run;
            }
        }
        int status = 0;
        if (::waitpid(run.pid, &status, WNOHANG) == run.pid) {
            run.pid = -1;
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            const std::string ended = zeltest::ReadTextFile(log);
            run.portsTaken = (run.status == 1 &&
                              ended.find("could not listen on 127.0.0.1 port", from) != std::string::npos) ||
                             (run.status == 18 &&
                              ended.find("no free port among the candidates", from) != std::string::npos);
            run.failure = "the bridge (Ports=" + ports + ") ended with status " + std::to_string(run.status) +
                          " before it listened:\n" + ended.substr(std::min(from, ended.size()));
            return run;
        }
        std::this_thread::sleep_for(50ms);
    }
    // Not left behind to hold the lock for the next bridge.
    ::kill(run.pid, SIGKILL);
    ::waitpid(run.pid, nullptr, 0);
    run.pid = -1;
    run.failure = "the bridge did not listen within 60 s:\n" + zeltest::ReadTextFile(log);
    return run;
}

// Starts the bridge with `settings` and a few ports free just now as its
// candidates, and waits until it listens. Another program may bind each of
// them before the bridge does; the bridge then ends at once, and a new list
// is tried, a few times.
inline BridgeRun StartBridge(const std::string& root, const std::string& settings, const std::string& log) {
    BridgeRun run;
    for (int attempt = 0; attempt < 3; ++attempt) {
        run = LaunchBridge(root, FreePorts(4), settings, log);
        if (!run.portsTaken)
            break;
    }
    return run;
}

// Points this process's folders, and so those of the programs it starts, into
// `root`: the runtime folder, settings (with `root` an allowed data folder) and
// data; the offscreen Qt platform. Returns where the bridge makes its certificate.
inline std::string UseFoldersIn(const std::string& root) {
    ::setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // For the programs started here: the library's own block after a failed start is not ours.
    ::setenv("LSAN_OPTIONS", "suppressions=" ZEL_TEST_DATA_DIR "/bridge/lsan.supp", 1);
    std::filesystem::create_directories(root + "/config/ZelViewer");
    const std::string allowed = root + "/config/ZelViewer/allowed-folders.conf";
    zeltest::WriteTextFile(allowed, "@defaults\n" + root + "\n");
    ::chmod(allowed.c_str(), 0600);
    return root + "/data/ZelViewer/ZelViewerWS4/zelcrt.crt";
}

// The orders report of the control's tests, with a font for its Korean names,
// and its two data files without their heading lines, in `root`.
inline void WriteOrdersReport(const std::string& root) {
    std::string definition =
        zeltest::ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/control/retrieve_orders.xml");
    definition.replace(
        definition.find("<!--DATASOURCE-->"), 17,
        R"(<UDSInfo id="DB1" udstype="File" filetype="CSV" columndelimiter="," rowdelimiter="ENTER"/>)");
    definition.replace(
        definition.find(R"(<FontInfo name="Arial" size="10" style="0"/>)"), 45,
        R"(<FontInfo name="Arial" size="10" style="0"/><FontInfo name="굴림" size="10" style="0"/>)");
    definition.insert(definition.find(R"(id="M_CUSTOMER")") + 15, R"( font="1")");
    zeltest::WriteTextFile(root + "/orders.xml", definition);
    const std::string orders =
        zeltest::ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/export/orders_ko.csv");
    const std::string lines =
        zeltest::ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/layout/order_lines.csv");
    zeltest::WriteTextFile(root + "/orders.csv", orders.substr(orders.find('\n') + 1));
    zeltest::WriteTextFile(root + "/lines.csv", lines.substr(lines.find('\n') + 1));
}

} // namespace bridge_test
