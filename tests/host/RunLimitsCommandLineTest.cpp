// The command line's bounds against a loopback report server that stalls,
// drips or floods: the run's own time limit stops the control's job, the
// server exchange's limit and the data stream's limits end the run with a
// message that names them, and no partial file is left. A run killed by a
// signal removes its temp folder; what a run killed outright left is swept
// by the next one. Several --out files are replaced only all together.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CommandLineTestSupport.h"
#include "support/ReportServerFixture.h"

namespace run_limits_test {

namespace fs = std::filesystem;

// A record of the server's data stream, as DataStream reads it.
std::string Record(char tag, const std::string& body) {
    const uint32_t n = static_cast<uint32_t>(body.size());
    std::string s(1, tag);
    for (int shift = 24; shift >= 0; shift -= 8)
        s.push_back(static_cast<char>((n >> shift) & 0xFF));
    return s + body;
}

class RunLimitsTest : public host_test::CommandLineTest {
protected:
    void SetUp() override {
        CommandLineTest::SetUp();
        ASSERT_TRUE(server.Start()) << server.LastError();
        fs::create_directories(root + "/tmp");
        out = root + "/out.txt";
        zeltest::WriteTextFile(out, "earlier");
    }

    // The environment of a run: its config, and its temp path in the scratch folder.
    std::vector<std::string> Env() const {
        return {"env", "QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + root,
                "XDG_CONFIG_HOME=" + root + "/cfg", "TMPDIR=" + root + "/tmp"};
    }
    // The sample report, its data from the server, written as page text.
    std::vector<std::string> SalesRun(const std::vector<std::string>& extra) const {
        std::vector<std::string> argv = Env();
        for (const std::string& a : {std::string(ZEL_HOST_PROGRAM), std::string("--report"),
                                     std::string(ZEL_EXAMPLES_DIR) + "/sales_by_region.xml",
                                     std::string("--set"), "ZelServerURL=" + server.Url("/zel/data"),
                                     std::string("--format"), std::string("Text"), std::string("--out"), out})
            argv.push_back(a);
        argv.insert(argv.end(), extra.begin(), extra.end());
        return argv;
    }
    // The runs' private temp folders and work files still there (the temp
    // path is inside the scratch folder).
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> found;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.rfind("cmdline-", 0) == 0 || name.rfind(".zeltmp-", 0) == 0)
                found.push_back(it->path().string());
        }
        return found;
    }
    // Waits (up to a minute) for the server to have received a request.
    bool WaitForRequest() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (std::chrono::steady_clock::now() < end) {
            if (!server.Requests().empty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    zeltest::ReportServerFixture server;
    std::string out;
};

// Each limit ends the run with exit status 1 and its own message; the
// earlier file stays and nothing of the run is left in the temp path.
TEST_F(RunLimitsTest, EachLimitEndsTheRunWithItsMessageAndNoFile) {
    const std::string rows = R"({"body": [{"zlib_flood": {"head_b64": )" +
                             zeltest::JsonQuote(zeltest::Base64Encode(Record('P', "SALES"))) +
                             R"(, "repeat_b64": )" +
                             zeltest::JsonQuote(zeltest::Base64Encode(Record('\x01', "N^t1^t2"))) +
                             R"(, "count": 5001, "tail_b64": "AA=="}}]})";
    const std::string bytes =
        R"({"body": [{"zlib_flood": {"repeat_b64": )" +
        zeltest::JsonQuote(zeltest::Base64Encode(Record('\x01', std::string(1000, 'x')))) +
        R"(, "count": 3000}}]})";
    const std::string server127 = "127.0.0.1:" + std::to_string(server.Port());
    struct Case {
        const char* name;
        std::string reply;
        std::vector<std::string> options;
        std::string message;
    };
    const Case cases[] = {
        // The server exchange could wait a minute more; the run's own limit stops the job.
        {"the run's time limit",
         R"({"hold": "stall", "zlib": "late"})",
         {"--time-limit", "2", "--set", "Server.RequestTimeLimit=60"},
         "ZelViewer4: the report did not end within 2 seconds (--time-limit); it was stopped\n"},
        {"a server that drips",
         R"({"zlib": "late and slow", "chunk_size": 1, "chunk_delay_ms": 300})",
         {"--set", "Server.RequestTimeLimit=1"},
         "The server " + server127 + " did not complete its reply within 1 second."},
        {"a server that stalls after its head",
         R"({"zlib": "late", "hold_body": [[2, "stall"]]})",
         {"--set", "Server.RequestTimeLimit=1"},
         "The server " + server127 + " did not complete its reply within 1 second."},
        {"more rows than the setting",
         rows,
         {"--set", "DataStream.MaxRows=5000"},
         "ZelViewer4: The data stream of the report server holds more than 5000 rows (the setting "
         "DataStream.MaxRows); it is refused."},
        {"more bytes than the setting",
         bytes,
         {"--set", "DataStream.MaxBytes=1"},
         "ZelViewer4: The reply of the server is larger than 1 MiB once inflated (the setting "
         "DataStream.MaxBytes); it is refused."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server.Clear());
        ASSERT_TRUE(server.Script("/zel/data", c.reply));
        const zeltest::ProcessResult r = zeltest::RunProgram(SalesRun(c.options));
        EXPECT_TRUE(server.Release("stall")) << server.LastError();
        EXPECT_EQ(r.status, 1) << r.errors;
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
        EXPECT_EQ(zeltest::ReadTextFile(out), "earlier");
        EXPECT_EQ(Leftovers(), std::vector<std::string>());
    }
}

// HTML values that take long to lay out, deeply nested or long, end within
// the run's time limit: laid out, or stopped with the limit's message.
TEST_F(RunLimitsTest, HtmlValuesEndWithinTheTimeLimit) {
    const std::string sample =
        zeltest::ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/host/styled_text.xml");
    const std::string value =
        "<![CDATA[<b>big</b> <i>small</i> <u>lined</u> <font color=\"#0000ff\">blue</font>]]>";
    ASSERT_NE(sample.find(value), std::string::npos);
    auto repeat = [](const std::string& piece, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += piece;
        return out;
    };
    const struct {
        const char* name;
        std::string html;
    } cases[] = {
        {"200,000 nested divs", repeat("<div>a", 200000) + repeat("</div>", 200000)},
        {"50,000 divs one after the other", repeat("<div>a</div>", 50000)},
    };
    constexpr int kLimitSeconds = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string definition = sample;
        definition.replace(definition.find(value), value.size(), "<![CDATA[" + c.html + "]]>");
        const std::string report = root + "/html.xml";
        zeltest::WriteTextFile(report, definition);
        std::vector<std::string> argv = Env();
        for (const std::string& a : {std::string(ZEL_HOST_PROGRAM), std::string("--report"), report,
                                     std::string("--format"), std::string("Text"), std::string("--out"), out,
                                     std::string("--time-limit"), std::to_string(kLimitSeconds)})
            argv.push_back(a);
        const auto started = std::chrono::steady_clock::now();
        const zeltest::ProcessResult r = zeltest::RunProgram(argv);
        const auto took = std::chrono::steady_clock::now() - started;
        // The run's own end: a run that does not stop when asked is ended
        // half a minute after its limit.
        EXPECT_LT(took, std::chrono::seconds(kLimitSeconds + 10));
        EXPECT_EQ(r.errors.find("did not stop when asked"), std::string::npos) << r.errors;
        if (r.status != 0) {
            EXPECT_NE(r.errors.find("did not end within 2 seconds (--time-limit); it was stopped"),
                      std::string::npos)
                << r.errors;
        }
        EXPECT_EQ(Leftovers(), std::vector<std::string>());
    }
}

// A run killed while it works removes its temp folder (made before the
// data request goes out) and ends by the signal, as it would have without
// the clean-up.
TEST_F(RunLimitsTest, ASignalledRunRemovesItsTempFolder) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        ASSERT_TRUE(server.Clear());
        ASSERT_TRUE(server.Script("/zel/data", R"({"hold": "stall", "zlib": "late"})"));
        const std::string errors = root + "/errors.txt";
        fs::remove(errors);
        const int pid = zeltest::StartProgram(SalesRun({"--set", "Server.RequestTimeLimit=60"}), errors);
        ASSERT_GT(pid, 0);
        // The request reached the server: the run is under way.
        ASSERT_TRUE(WaitForRequest());
        const std::vector<std::string> during = Leftovers();
        ASSERT_EQ(during.size(), 1u);
        EXPECT_NE(during[0].find("/cmdline-" + std::to_string(pid) + "-"), std::string::npos) << during[0];
        ASSERT_EQ(::kill(pid, sig), 0);
        EXPECT_EQ(zeltest::WaitProgram(pid, std::chrono::minutes(1)), 128 + sig);
        EXPECT_TRUE(server.Release("stall")) << server.LastError();
        EXPECT_EQ(Leftovers(), std::vector<std::string>());
        EXPECT_NE(zeltest::ReadTextFile(errors).find("stopped by signal " + std::to_string(sig)),
                  std::string::npos)
            << zeltest::ReadTextFile(errors);
        EXPECT_EQ(zeltest::ReadTextFile(out), "earlier");
    }
}

// What a run killed outright (SIGKILL) left, its folder in the temp path and
// a work file beside an output, is swept by the next run; what belongs to a
// process that is alive stays.
TEST_F(RunLimitsTest, TheNextRunSweepsWhatADeadRunLeft) {
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    ASSERT_GT(dead, 0);
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    const std::string temp = root + "/tmp/zelviewer-" + std::to_string(::geteuid());
    fs::create_directories(temp);
    ::chmod(temp.c_str(), 0700);
    const std::string deadFolder = temp + "/cmdline-" + std::to_string(dead) + "-a1b2c3";
    const std::string liveFolder = temp + "/cmdline-" + std::to_string(::getpid()) + "-d4e5f6";
    fs::create_directories(deadFolder);
    fs::create_directories(liveFolder);
    zeltest::WriteTextFile(deadFolder + "/export-0.txt", "partial");
    const std::string deadWork = root + "/.zeltmp-" + std::to_string(dead) + "-12345";
    const std::string liveWork = root + "/.zeltmp-" + std::to_string(::getpid()) + "-678";
    const std::string notOurs = root + "/.zeltmp-notapid";
    for (const std::string& f : {deadWork, liveWork, notOurs})
        zeltest::WriteTextFile(f, "partial");

    std::vector<std::string> argv = Env();
    for (const std::string& a :
         {std::string(ZEL_HOST_PROGRAM), std::string("--quiet"), std::string("--report"),
          std::string(ZEL_EXAMPLES_DIR) + "/sales_by_region.xml", std::string("--format"),
          std::string("model"), std::string("--out"), out})
        argv.push_back(a);
    const zeltest::ProcessResult r = zeltest::RunProgram(argv);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_FALSE(fs::exists(deadFolder));
    EXPECT_FALSE(fs::exists(deadWork));
    EXPECT_TRUE(fs::exists(liveFolder));
    EXPECT_TRUE(fs::exists(liveWork));
    EXPECT_TRUE(fs::exists(notOurs));
}

// With several --out, a later format that fails keeps every earlier file as
// it was, and no "finished" of an export is claimed before the failure; a
// run that succeeds says it after its files are in place.
TEST_F(RunLimitsTest, SeveralOutputsAreReplacedOnlyAllTogether) {
    std::string csv;
    for (int i = 1; i <= 5; ++i)
        csv += "Item" + std::to_string(i) + "," + std::to_string(i * 3) + "\n";
    const std::string data = root + "/items.csv";
    zeltest::WriteTextFile(data, csv);
    const std::string report = std::string(ZEL_TEST_DATA_DIR) + "/export/rtf/rtf_sample.xml";
    const std::string rtf = root + "/first.rtf";
    const std::string doc = root + "/second.doc";
    const std::string run = "--report " + zeltest::ShellQuote(report) + " --set isLocalData=true --set " +
                            zeltest::ShellQuote("datasource=T#\"LRfile:" + data + "\"") +
                            " --format Rtf --out " + zeltest::ShellQuote(rtf);
    zeltest::WriteTextFile(rtf, "earlier");
    zeltest::ScopedEnv converter("ZELVIEWER_DOC_CONVERTER", std::string("/nonexistent/office"));
    const zeltest::ProcessResult failed = RunHost(run + " --format Doc --out " + zeltest::ShellQuote(doc));
    EXPECT_EQ(failed.status, 1) << failed.errors;
    EXPECT_NE(failed.errors.find("could not be converted to a Word document"), std::string::npos)
        << failed.errors;
    EXPECT_EQ(failed.errors.find("finished"), std::string::npos) << failed.errors;
    EXPECT_EQ(zeltest::ReadTextFile(rtf), "earlier");
    EXPECT_FALSE(fs::exists(doc));

    const zeltest::ProcessResult written =
        RunHost(run + " --format Rtf --out " + zeltest::ShellQuote(root + "/third.rtf"));
    ASSERT_EQ(written.status, 0) << written.errors;
    const size_t finished = written.errors.find("Rtf Exporting finished..");
    ASSERT_NE(finished, std::string::npos) << written.errors;
    EXPECT_LT(written.errors.find("running"), finished);
    EXPECT_LT(finished, written.errors.find("wrote " + rtf));
    EXPECT_EQ(zeltest::ReadTextFile(rtf).rfind("{\\rtf1", 0), 0u);
    EXPECT_EQ(zeltest::ReadTextFile(rtf), zeltest::ReadTextFile(root + "/third.rtf"));
}

} // namespace run_limits_test
