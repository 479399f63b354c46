// Every wait of a command-line run on something outside it ends by the run's
// --time-limit: a picture fetched from a server that stalls, a Word
// converter that never ends (and the process it started), a definition's
// script that loops for ever. The run stops within seconds of its limit
// with the limit's message, and leaves no process, work folder or temp
// folder behind.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CommandLineTestSupport.h"
#include "support/ReportServerFixture.h"

namespace outside_waits_test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Far more than the limits of these runs, far less than the waits they
// used to have (minutes): a run that waits on its own again fails here.
constexpr auto kGenerousSlack = std::chrono::seconds(20);

// One page with a text and, when given, a picture of the report's picture
// folder (fetched from the file URL the run sets).
std::string PictureReport(const std::string& picture) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0" BuildNo="2.502.1109.501">
  <General oscharset="UTF-8"/>
  <ReportInfo title="Outside waits"/>
  <PageInfo pagesize="A5" orientation="Portrait" dwidth="420" dheight="595" dtopmargin="0" dbottommargin="0"
            dleftmargin="0" drightmargin="0"/>
  <FontInfos>
    <FontInfo name="Arial" size="14" style="0"/>
  </FontInfos>
  <BorderInfos>
    <BorderInfo/>
  </BorderInfos>
  <BC type="BC" id="ROOT" rx="0" ry="0" rwidth="420" rheight="595">
    <Band id="MP" title="Main" top="0" height="560">
      <Item id="TITLE" type="TEXT" x1="10" y1="10" x2="400" y2="40" font="0" border="0">
        <ItemValue>Quarterly figures</ItemValue>
      </Item>)" +
           (picture.empty() ? std::string() : R"(
      <Item id="LOGO" type="IMAGE" x1="10" y1="60" x2="110" y2="160" border="0">
        <ItemValue>)" + picture + R"(</ItemValue>
      </Item>)") +
           R"(
    </Band>
  </BC>
</ZelReport>
)";
}

bool ProcessIsGone(pid_t pid) {
    if (::kill(pid, 0) != 0)
        return errno == ESRCH;
    // A zombie waiting for init to reap it has ended too.
    const std::string stat = zeltest::ReadTextFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

class OutsideWaitsTest : public host_test::CommandLineTest {
protected:
    void SetUp() override {
        CommandLineTest::SetUp();
        fs::create_directories(root + "/tmp");
        out = root + "/out.pdf";
    }

    // The host with its temp path in the scratch folder; the elapsed time
    // by this process's clock in `took`.
    zeltest::ProcessResult Run(const std::vector<std::string>& options, std::chrono::milliseconds& took,
                               const std::vector<std::string>& env = {}) const {
        std::vector<std::string> argv = {"env", "QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + root,
                                         "XDG_CONFIG_HOME=" + root + "/cfg", "TMPDIR=" + root + "/tmp"};
        argv.insert(argv.end(), env.begin(), env.end());
        argv.push_back(ZEL_HOST_PROGRAM);
        argv.insert(argv.end(), options.begin(), options.end());
        const auto start = Clock::now();
        zeltest::ProcessResult r = zeltest::RunProgram(argv);
        took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        return r;
    }
    // What runs left in the temp path: their folders and work folders.
    std::vector<std::string> TempLeftovers() const {
        std::vector<std::string> found;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root + "/tmp", ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory() && it.depth() == 1)
                found.push_back(it->path().filename().string());
        return found;
    }
    std::string Write(const std::string& name, const std::string& text) const {
        const std::string path = root + "/" + name;
        zeltest::WriteTextFile(path, text);
        return path;
    }

    std::string out;
};

// A picture server that never answers: with only the run's limit, the run
// stops at its limit with the limit's message (not the hard stop of a run
// that did not stop when asked); with a server request limit well inside
// the run's, the picture is given up after it and the run writes its page.
TEST_F(OutsideWaitsTest, APictureFromAStalledServerWaitsNoLongerThanTheRun) {
    zeltest::ReportServerFixture server;
    ASSERT_TRUE(server.Start()) << server.LastError();
    // The server's picture folder "/work/images/" after the file URL.
    const std::string picture = "/site/work/images/logo.png";
    ASSERT_TRUE(server.Script(picture, R"({"hold": "stall"})"));
    const std::string report = Write("picture.xml", PictureReport("logo.png"));
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::chrono::seconds limit;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"the run's limit",
         {"--time-limit", "3"},
         std::chrono::seconds(3),
         1,
         "ZelViewer4: the report did not end within 3 seconds (--time-limit); it was stopped\n"},
        {"the server request limit",
         {"--time-limit", "120", "--set", "Server.RequestTimeLimit=1"},
         std::chrono::seconds(1),
         0,
         "/logo.png\" of the item LOGO cannot be found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> options = {"--report", report, "--format", "PDF",
                                            "--out",    out,    "--set",    "fileURL=" + server.Url("/site")};
        options.insert(options.end(), c.options.begin(), c.options.end());
        std::chrono::milliseconds took{};
        const zeltest::ProcessResult r = Run(options, took);
        EXPECT_TRUE(server.Release("stall")) << server.LastError();
        EXPECT_EQ(r.status, c.status) << r.errors;
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
        EXPECT_EQ(r.errors.find("did not stop when asked"), std::string::npos) << r.errors;
        EXPECT_LT(took, c.limit + kGenerousSlack) << r.errors;
        EXPECT_FALSE(server.Requests().empty());
        EXPECT_EQ(TempLeftovers(), std::vector<std::string>());
        ASSERT_TRUE(server.Clear());
        ASSERT_TRUE(server.Script(picture, R"({"hold": "stall"})"));
    }
    EXPECT_TRUE(fs::exists(out));
}

// A Word converter that never ends, and the process it started, end with
// the run at its limit; the converter's work folder and the RTF spool go too.
TEST_F(OutsideWaitsTest, AConverterThatNeverEndsEndsWithTheRunAndItsChild) {
    const std::string pids = root + "/pids";
    const std::string converter =
        Write("converter.sh", "#!/bin/sh\n"
                              "sleep 1000 &\n"
                              "echo $$ $! > " +
                                  zeltest::ShellQuote(pids + ".part") +
                                  "\n"
                                  "mv " +
                                  zeltest::ShellQuote(pids + ".part") + " " + zeltest::ShellQuote(pids) +
                                  "\n"
                                  "while true; do sleep 1000; done\n");
    ASSERT_EQ(::chmod(converter.c_str(), 0755), 0);
    const std::string report = Write("plain.xml", PictureReport(""));
    std::chrono::milliseconds took{};
    const zeltest::ProcessResult r =
        Run({"--report", report, "--format", "Doc", "--out", root + "/out.doc", "--time-limit", "3"}, took,
            {"ZELVIEWER_DOC_CONVERTER=" + converter});
    EXPECT_EQ(r.status, 1) << r.errors;
    EXPECT_NE(
        r.errors.find("ZelViewer4: the report did not end within 3 seconds (--time-limit); it was stopped"),
        std::string::npos)
        << r.errors;
    EXPECT_LT(took, std::chrono::seconds(3) + kGenerousSlack) << r.errors;
    // The converter ran, and neither it nor its child runs on.
    const std::string started = zeltest::ReadTextFile(pids);
    pid_t shell = 0, child = 0;
    ASSERT_EQ(std::sscanf(started.c_str(), "%d %d", &shell, &child), 2) << started;
    const auto until = Clock::now() + std::chrono::seconds(10);
    while ((!ProcessIsGone(shell) || !ProcessIsGone(child)) && Clock::now() < until)
        std::this_thread::yield();
    EXPECT_TRUE(ProcessIsGone(shell));
    EXPECT_TRUE(ProcessIsGone(child));
    EXPECT_EQ(TempLeftovers(), std::vector<std::string>());
    EXPECT_FALSE(fs::exists(root + "/out.doc"));
}

// A definition's script that loops for ever stops at the run's limit, and
// the run says which script it was.
TEST_F(OutsideWaitsTest, AScriptThatLoopsForEverStopsAtTheRunsLimit) {
    std::string text = zeltest::ReadTextFile(std::string(ZEL_EXAMPLES_DIR) + "/sales_by_region.xml");
    const std::string from = "<ScriptInfo type=\"sqlPre\">";
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    const size_t end = text.find("</ScriptInfo>", at);
    text.replace(at + from.size(), end - at - from.size(), "x = 0; while (true) { x++; }");
    const std::string report = Write("looping.xml", text);
    std::chrono::milliseconds took{};
    const zeltest::ProcessResult r =
        Run({"--report", report, "--format", "Text", "--out", root + "/out.txt", "--time-limit", "3", "--set",
             "ZelServerURL=http://127.0.0.1:9/never"},
            took);
    EXPECT_EQ(r.status, 1) << r.errors;
    EXPECT_NE(
        r.errors.find("ZelViewer4: the report did not end within 3 seconds (--time-limit); it was stopped"),
        std::string::npos)
        << r.errors;
    EXPECT_NE(r.errors.find("The script sqlPre was stopped"), std::string::npos) << r.errors;
    EXPECT_EQ(r.errors.find("did not stop when asked"), std::string::npos) << r.errors;
    EXPECT_LT(took, std::chrono::seconds(3) + kGenerousSlack) << r.errors;
}

} // namespace outside_waits_test
