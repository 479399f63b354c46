// Pages that try to hold up the bridge or reach into each other's work, each
// against the built bridge and the host it starts, with python3-websocket as
// the pages.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "BridgeTestSupport.h"
#include "host/ZelViewerDlg.h"
#include "platform/CopyData.h"
#include "platform/PrinterSystem.h"
#include "support/CupsServerFixture.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

using namespace std::chrono_literals;

namespace {

class BridgeHardeningTest : public testing::Test {
protected:
    void SetUp() override {
        ZEL_REQUIRE_PYTHON_MODULE("websocket");
        root = std::filesystem::canonical(scratch.Path()).string();
        certificate = bridge_test::UseFoldersIn(root);
        bridge_test::WriteOrdersReport(root);
    }
    void TearDown() override {
        // A host a failed scenario left running goes too.
        if (const int host = platform::GetCopyDataWindowProcess(CString(kZelViewerHostTitle)); host > 0)
            ::kill(host, SIGKILL);
        StopBridge();
    }
    void StopBridge() {
        if (bridge > 0) {
            ::kill(bridge, SIGTERM);
            zeltest::WaitProgram(bridge, 30s);
        }
        bridge = -1;
    }
    // Starts the bridge with these settings besides the ports and the host; false
    // with the reason in `failure`.
    bool StartBridge(const std::string& settings) {
        ++starts;
        const bridge_test::BridgeRun run =
            bridge_test::StartBridge(root,
                                     std::string("HostProgram=") + ZEL_HOST_PROGRAM +
                                         "\nHostStartPolls=150\nHostStartPollMs=200\n" + settings,
                                     Log());
        bridge = run.pid;
        port = run.port;
        failure = run.failure;
        return port > 0;
    }
    // Each start of the bridge writes a log of its own.
    std::string Log() const { return root + "/bridge-" + std::to_string(starts) + ".log"; }
    zeltest::ProcessResult Scenario(const std::string& name) {
        return zeltest::RunProgram({zeltest::PythonProgram(),
                                    ZEL_TEST_DATA_DIR "/bridge/hardening_session.py", name,
                                    std::to_string(port), certificate, root});
    }
    void ExpectScenario(const std::string& name) {
        const zeltest::ProcessResult run = Scenario(name);
        EXPECT_EQ(run.status, 0) << run.output << run.errors << "\n--- bridge:\n"
                                 << zeltest::ReadTextFile(Log());
    }

    zeltest::ScratchFolder scratch;
    std::string root, certificate, failure;
    int port = 0;
    pid_t bridge = -1;
    int starts = 0;
};

} // namespace

TEST_F(BridgeHardeningTest, ACloseWhileTheHostIsBusyFreezesNoPage) {
    ASSERT_TRUE(StartBridge("HostCloseTimeoutMs=2000\nRetrieveTimeoutMs=60000\n")) << failure;
    ExpectScenario("close-while-busy");
    EXPECT_NE(zeltest::ReadTextFile(Log()).find("did not answer in time and was ended"), std::string::npos)
        << zeltest::ReadTextFile(Log());
}

TEST_F(BridgeHardeningTest, PagesSharingTheHostKeepTheirSettingsAndResultsApart) {
    ASSERT_TRUE(StartBridge("RetrieveTimeoutMs=10000\n")) << failure;
    ExpectScenario("pages-apart");
}

// A page may use ws:// on the same port as wss://; a page of a foreign site
// and an export outside the allowed folders are refused, each with its
// reason in the bridge's log, and the export's in the page's answer.
TEST_F(BridgeHardeningTest, PlainWebSocketAndRefusalsThatSayWhy) {
    ASSERT_TRUE(StartBridge("")) << failure;
    ExpectScenario("plain-and-refusals");
    const std::string log = zeltest::ReadTextFile(Log());
    for (const char* part :
         {"ZelViewerWS4: refused the page at https://foreign.example, which is neither served from this "
          "machine nor among the allowed origins; pages of other sites are let in by AllowedOrigins",
          "/config/ZelViewer/ZelViewerWS.conf\n", "outside the allowed folders"}) {
        EXPECT_NE(log.find(part), std::string::npos) << part << "\n--- bridge:\n" << log;
    }
}

TEST_F(BridgeHardeningTest, PagesRetrievingAndExportingAtOnceEachGetTheirOwnFile) {
    ZEL_REQUIRE_PROGRAM("pdftotext");
    ASSERT_TRUE(StartBridge("RetrieveTimeoutMs=120000\n")) << zeltest::ReadTextFile(Log());
    ExpectScenario("many-exports");
}

TEST_F(BridgeHardeningTest, APageThatVanishesMidRetrieveHoldsNoOtherPageUp) {
    // The host's own wait on the server, and the bridge's on the host, are far
    // longer than the others may wait.
    ASSERT_TRUE(StartBridge("RetrieveTimeoutMs=300000\n")) << zeltest::ReadTextFile(Log());
    ExpectScenario("vanishing-page");
    EXPECT_NE(zeltest::ReadTextFile(Log()).find("was ended: the page it worked for has gone"),
              std::string::npos)
        << zeltest::ReadTextFile(Log());
}

TEST_F(BridgeHardeningTest, APageWhoseServerStallsHoldsNoOtherPageHostage) {
    // The host's wait on the server, and the bridge's on the host, are far
    // longer than the other page may wait.
    ASSERT_TRUE(StartBridge("RetrieveTimeoutMs=300000\n")) << zeltest::ReadTextFile(Log());
    ExpectScenario("stalled-beside-working");
}

// A stop ends the bridge at once and cleanly (status 0): with a page still
// connected, and while its job thread waits on a host that is busy.
TEST_F(BridgeHardeningTest, AStopEndsTheBridgeAtOnceWithAPageConnectedOrTheHostBusy) {
    for (const char* scenario : {"stop-with-page", "stop-while-busy"}) {
        SCOPED_TRACE(scenario);
        ASSERT_TRUE(StartBridge("RetrieveTimeoutMs=60000\n")) << failure;
        ::setenv("ZELTEST_BRIDGE_PID", std::to_string(bridge).c_str(), 1);
        ExpectScenario(scenario);
        ::unsetenv("ZELTEST_BRIDGE_PID");
        EXPECT_EQ(zeltest::WaitProgram(bridge, 30s), 0) << zeltest::ReadTextFile(Log());
        bridge = -1;
    }
}

TEST_F(BridgeHardeningTest, ConnectionsPastTheirBoundsAreDropped) {
    // Unfinished requests of 900 KB: four fit in the total of 4 MiB.
    ASSERT_TRUE(StartBridge("MaxRequestBytes=1048576\nMaxConnectionBytes=2097152\nMaxTotalBytes=4194304\n"))
        << failure;
    ExpectScenario("held-requests");
    EXPECT_NE(zeltest::ReadTextFile(Log()).find("dropped"), std::string::npos)
        << zeltest::ReadTextFile(Log());
    // Replies a page does not read: 64 KiB of them, besides what the sockets hold.
    StopBridge();
    ASSERT_TRUE(StartBridge("MaxConnectionBytes=65536\n")) << failure;
    ExpectScenario("unread-replies");
}

TEST_F(BridgeHardeningTest, WithoutARuntimeFolderBridgeAndHostShareOneAndNeverAnotherUsers) {
    // Another user made the usual folder first: it is not private to us.
    const std::string temp = root + "/tmp";
    const std::string foreign = temp + "/zelviewer-" + std::to_string(::geteuid());
    std::filesystem::create_directories(foreign);
    ::chmod(temp.c_str(), 01777);
    ::chmod(foreign.c_str(), 0777);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    }
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("TMPDIR", temp.c_str(), 1);
    const bool started = StartBridge("");
    ::unsetenv("TMPDIR");
    ASSERT_TRUE(started) << failure;
    ExpectScenario("retrieve");
    EXPECT_TRUE(std::filesystem::is_empty(foreign));
    EXPECT_NE(zeltest::ReadTextFile(Log()).find("using " + foreign + "-"), std::string::npos)
        << zeltest::ReadTextFile(Log());
}

namespace {

// A handle on a running process that tells when it has ended, whoever its
// parent is by then (an orphan's zombie is another process's to reap).
struct ProcessWatch {
    explicit ProcessWatch(int pid) : fd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))) {}
    ~ProcessWatch() {
        if (fd >= 0)
            ::close(fd);
    }
    bool EndsWithin(std::chrono::milliseconds limit) const {
        pollfd p{fd, POLLIN, 0};
        return fd >= 0 && ::poll(&p, 1, static_cast<int>(limit.count())) == 1;
    }
    int fd;
};

std::string EnvironmentOf(int pid) {
    std::string text = zeltest::ReadTextFile("/proc/" + std::to_string(pid) + "/environ");
    std::replace(text.begin(), text.end(), '\0', '\n');
    return "\n" + text;
}

} // namespace

// The host ends with the bridge that started it, however the bridge ended;
// a bridge never talks to a host it did not start: one left by another
// (here, started by hand before it) is closed and a host of its own, with
// its own environment, serves the page.
TEST_F(BridgeHardeningTest, TheHostEndsWithItsBridgeAndNoBridgeAdoptsAnothersHost) {
    ::setenv("ZELTEST_BRIDGE_RUN", "first", 1);
    ASSERT_TRUE(StartBridge("")) << failure;
    ExpectScenario("retrieve-and-keep");
    const int firstHost = platform::GetCopyDataWindowProcess(CString(kZelViewerHostTitle));
    ASSERT_GT(firstHost, 0);
    EXPECT_NE(EnvironmentOf(firstHost).find("\nZELTEST_BRIDGE_RUN=first\n"), std::string::npos);
    const ProcessWatch first(firstHost);
    ASSERT_GE(first.fd, 0);
    StopBridge();
    EXPECT_TRUE(first.EndsWithin(60s)) << "the host outlived its bridge\n" << zeltest::ReadTextFile(Log());

    // A host of nobody's holds the window when the next bridge starts.
    const int stray = zeltest::StartProgram({ZEL_HOST_PROGRAM}, root + "/stray-host.log");
    ASSERT_GT(stray, 0);
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (platform::GetCopyDataWindowProcess(CString(kZelViewerHostTitle)) != stray &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(50ms);
    ASSERT_EQ(platform::GetCopyDataWindowProcess(CString(kZelViewerHostTitle)), stray)
        << zeltest::ReadTextFile(root + "/stray-host.log");
    ::setenv("ZELTEST_BRIDGE_RUN", "second", 1);
    ASSERT_TRUE(StartBridge("")) << failure;
    ExpectScenario("retrieve-and-keep");
    const int secondHost = platform::GetCopyDataWindowProcess(CString(kZelViewerHostTitle));
    ASSERT_GT(secondHost, 0);
    EXPECT_NE(secondHost, stray);
    EXPECT_NE(EnvironmentOf(secondHost).find("\nZELTEST_BRIDGE_RUN=second\n"), std::string::npos);
    EXPECT_NE(zeltest::WaitProgram(stray, 30s), -1) << "the stray host was left running";
    EXPECT_NE(zeltest::ReadTextFile(Log()).find("a viewer host this bridge did not start (process " +
                                                std::to_string(stray) + ")"),
              std::string::npos)
        << zeltest::ReadTextFile(Log());
    ::unsetenv("ZELTEST_BRIDGE_RUN");

    // Killed outright, the bridge leaves no host behind either.
    const ProcessWatch second(secondHost);
    ::kill(bridge, SIGKILL);
    zeltest::WaitProgram(bridge, 30s);
    bridge = -1;
    EXPECT_TRUE(second.EndsWithin(60s)) << "the host outlived its killed bridge";
}

// One page asking for the printers again and again, without waiting for
// the answers, while another page retrieves: every ask is answered with the
// print server's printers, the other page's retrieve is served meanwhile,
// and the flood costs the print server (and the bridge's window thread,
// which makes a control for each ask of its own) a few asks, not one each.
TEST_F(BridgeHardeningTest, APageFloodingPrinterQueriesHoldsNoOtherPageUp) {
    zeltest::CupsServerFixture cups;
    ZEL_START_CUPS_SERVER(cups);
    ASSERT_TRUE(cups.AddQueue("ZelFlood", "raw", "file:/dev/null")) << cups.LastError();
    ASSERT_TRUE(cups.SetDefault("ZelFlood")) << cups.LastError();
    const std::string serverLog = std::filesystem::path(cups.Socket()).parent_path().string() + "/error_log";
    auto printerAsks = [&] {
        const std::string log = zeltest::ReadTextFile(serverLog);
        size_t count = 0;
        for (size_t at = log.find("CUPS-Get-Printers"); at != std::string::npos;
             at = log.find("CUPS-Get-Printers", at + 1))
            ++count;
        return count;
    };
    ASSERT_TRUE(StartBridge("")) << failure;
    const size_t before = printerAsks();
    const zeltest::ProcessResult run = Scenario("printer-flood");
    EXPECT_EQ(run.status, 0) << run.output << run.errors << "\n--- bridge:\n" << zeltest::ReadTextFile(Log());
    EXPECT_NE(run.output.find("ZelFlood"), std::string::npos) << run.output;
    const size_t asks = printerAsks() - before;
    EXPECT_GT(asks, 0u) << "the print server was never asked; its log:\n" << zeltest::ReadTextFile(serverLog);
    // 300 asks of the page; the answers are kept a while.
    EXPECT_LT(asks, 30u) << run.output;
}
