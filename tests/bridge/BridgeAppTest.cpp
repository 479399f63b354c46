// The bridge's request handling and job thread against a stand-in host that
// records the command messages it gets.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bridge/ZelViewerWSApp.h"
#include "host/HostProtocol.h"
#include "platform/Notifier.h"

namespace {

class FakeHost final : public IBridgeHost {
public:
    bool FindHostWindow() override { return running; }
    bool SendToHost(uint64_t code, const std::vector<uint8_t>& payload) override {
        std::string entry = std::to_string(code);
        CString text = ReadWideText(payload);
        if (!payload.empty())
            entry += ":" + text.ToUtf8();
        sent.push_back(entry);
        sizes.push_back(payload.size());
        if (!takes)
            return false;
        // The host answers from inside its handling, as the real one does.
        if (app && (code == 8 || code == 24 || code == 25) && answersRetrieve)
            app->OnCopyData(
                100, MakeWidePayload(CString(retrieveOk ? "RetrieveEnd" : "RetrieveFail") + retrieveDetail));
        if (app && onCommand)
            onCommand(code);
        return true;
    }
    bool CloseHost() override {
        if (!running)
            return true;
        log.push_back("close");
        running = !closes;
        return closes;
    }
    int KillHost() override {
        if (!running)
            return 0;
        log.push_back("kill");
        if (onKill)
            onKill();
        running = false;
        if (onKilled)
            onKilled();
        return kProcess;
    }
    static constexpr int kProcess = 4242;
    bool StartHost(const CString& commandLine) override {
        log.push_back("start " + commandLine.ToUtf8());
        if (!canStart)
            return false;
        running = appears;
        return true;
    }
    void BringHostToTop() override { log.push_back("top"); }
    void Sleep(int) override { ++sleeps; }

    bool running = false, canStart = true, appears = true, takes = true, closes = true;
    bool answersRetrieve = true, retrieveOk = true;
    // After the word of code 100: '#', why, and the warnings.
    CString retrieveDetail;
    CZelViewerWSApp* app = nullptr;
    std::function<void(uint64_t)> onCommand;
    std::function<void()> onKill, onKilled;
    std::vector<std::string> sent, log;
    std::vector<size_t> sizes;
    int sleeps = 0;
};

std::string Req(std::initializer_list<std::pair<const char*, const char*>> records) {
    std::string s;
    for (const auto& [k, v] : records)
        s += std::string(k) + "\x1F" + v + "\x1E";
    return s;
}

class BridgeAppTest : public testing::Test {
protected:
    BridgeAppTest()
        : app(
              host,
              [this](uint64_t c, std::vector<uint8_t> f) {
                  frames.emplace_back(c, std::string(f.begin(), f.end()));
              },
              [this](const CString& key) {
                  queries.push_back(key.ToUtf8());
                  return key == CString("Print.PrinterList") ? printers : CString("PDF");
              },
              [] { return CString("00-11-22-33-44-55 "); }, Timings()),
          scoped(&messages) {
        host.app = &app;
        app.SetRequestLimit(64, [this](uint64_t c) { closed.push_back(c); });
    }
    static BridgeTimings Timings() {
        BridgeTimings t;
        t.retrieveWaitMs = 50;
        // Every printer query asks the control, unless a test says otherwise.
        t.printerAnswerMs = 0;
        return t;
    }
    void Receive(uint64_t connection, const std::string& bytes) {
        app.OnReceive(connection, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    void Page(uint64_t connection, const std::string& request) { Receive(connection, request + "\x1B"); }
    void RunJobs() {
        while (app.RunOneJob()) {
        }
    }
    std::vector<std::string> Frames(uint64_t connection) {
        std::vector<std::string> out;
        for (auto& [c, f] : frames)
            if (c == connection)
                out.push_back(f);
        return out;
    }
    FakeHost host;
    std::vector<std::pair<uint64_t, std::string>> frames;
    std::vector<std::string> queries;
    std::vector<uint64_t> closed;
    CString printers;
    CZelViewerWSApp app;
    RecordingMessageSink messages;
    platform::ScopedMessageSink scoped;
};

} // namespace

TEST_F(BridgeAppTest, DirectCommandsAnswerAtOnce) {
    Page(1, Req({{"reqtype", "checkversion#4, 0, 2312, 801"}}));
    Page(1, Req({{"reqtype", "getmac"}}));
    Page(1, Req({{"reqtype", "getprinterlist"}}));
    printers = CString("A|B");
    Page(1, Req({{"reqtype", "getprinterinfos"}}));
    Page(1, Req({{"reqtype", "getdefaultprintername"}}));
    Page(1, Req({{"reqtype", "close"}}));
    EXPECT_EQ(Frames(1), (std::vector<std::string>{
                             "CHECKVERSION#true", "00-11-22-33-44-55 ", std::string("PRINTERLIST#\0", 13),
                             std::string("PRINTERINFOS#PRINTERLIST#A|B#DEFAULTPRINTERNAME#PDF\0", 52),
                             std::string("DEFAULTPRINTERNAME#PDF\0", 23), "CLOSE#complete"}));
    // The default printer is asked first.
    EXPECT_EQ(queries[1], "Print.DefaultPrinterName");
    EXPECT_EQ(queries[2], "Print.PrinterList");
    EXPECT_EQ(app.GetQueueLength(), 0u);
}

// The command is the word before the first '#': a path after it may hold
// any word, and a word that only begins like a command is none.
TEST_F(BridgeAppTest, OnlyTheCommandWordIsMatched) {
    Page(2, Req({{"reqtype", "retrieve"}}));
    Page(1, Req({{"reqtype", "retrievezrf#/r/closed_orders.zrf"}}));
    Page(1, Req({{"reqtype", "retrievezrf#/r/reset/x.zrf"}}));
    Page(1, Req({{"reqtype", "closeall"}}));
    Page(1, Req({{"reqtype", "exportfile#getmac"}}));
    // Nothing answered at once, nothing closed, and every job still waits.
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(app.GetQueueLength(), 5u);
    RunJobs();
    EXPECT_EQ(Frames(2), std::vector<std::string>{"RETRIEVEEND#"});
    EXPECT_EQ(Frames(1), (std::vector<std::string>{"RETRIEVEEND#", "RETRIEVEEND#"}));
    EXPECT_NE(std::find(host.sent.begin(), host.sent.end(), "25:/r/closed_orders.zrf"), host.sent.end());
    EXPECT_NE(std::find(host.sent.begin(), host.sent.end(), "25:/r/reset/x.zrf"), host.sent.end());
    EXPECT_NE(std::find(host.sent.begin(), host.sent.end(), "12:getmac"), host.sent.end());
}

// A page asking for the printers over and over asks the control once for
// a while: each ask makes a control on the window thread, which every
// page's results go through.
TEST_F(BridgeAppTest, PrinterQueriesAskTheControlOnceForAWhile) {
    BridgeTimings timings = Timings();
    timings.printerAnswerMs = 60000;
    std::vector<std::string> asked;
    size_t answers = 0;
    CZelViewerWSApp flooded(
        host, [&](uint64_t, std::vector<uint8_t> f) { answers += f.size() > 13 ? 1 : 0; },
        [&](const CString& key) {
            asked.push_back(key.ToUtf8());
            return key == CString("Print.PrinterList") ? CString("A|B") : CString("A");
        },
        [] { return CString(); }, timings);
    const std::string request = Req({{"reqtype", "getprinterinfos"}}) + "\x1B";
    for (int i = 0; i < 200; ++i)
        flooded.OnReceive(7, reinterpret_cast<const uint8_t*>(request.data()), request.size());
    EXPECT_EQ(answers, 200u);
    EXPECT_EQ(asked, (std::vector<std::string>{"Print.DefaultPrinterName", "Print.PrinterList"}));
}

TEST_F(BridgeAppTest, EachConnectionKeepsItsOwnPieces) {
    const std::string one = Req({{"reqtype", "checkversion#4, 0, 2312, 802"}}) + "\x1B";
    const std::string two = Req({{"reqtype", "checkversion#1"}}) + "\x1B";
    // Begun on one connection, finished on another: never joined.
    Receive(1, one.substr(0, 4));
    Receive(2, one.substr(4));
    EXPECT_TRUE(Frames(1).empty());
    EXPECT_TRUE(Frames(2).empty()); // the tail alone holds no command the bridge knows
    RunJobs();
    // A close, or traffic, on another connection leaves a half request alone.
    Receive(3, one.substr(0, 10));
    Page(4, Req({{"reqtype", "checkversion#1"}}));
    app.OnClosed(4);
    Receive(3, one.substr(10));
    EXPECT_EQ(Frames(3), std::vector<std::string>{"CHECKVERSION#false"});
    // Two requests in one piece, and the start of a third after the second ESC.
    frames.clear();
    Receive(5, one + two + two.substr(0, 5));
    Receive(5, two.substr(5));
    EXPECT_EQ(Frames(5),
              (std::vector<std::string>{"CHECKVERSION#false", "CHECKVERSION#true", "CHECKVERSION#true"}));
    // A request holding a NUL is refused.
    frames.clear();
    const char withNul[] = "reqtype\x1F"
                           "check\0version#1\x1E\x1B";
    Receive(6, std::string(withNul, sizeof withNul - 1));
    EXPECT_EQ(Frames(6),
              std::vector<std::string>{"FAIL#the request holds a NUL byte, so it cannot be read as "
                                       "the page meant it; nothing was done"});
    // Over the cap (64 bytes here): refused and the connection closed; the rest of its bytes are not a
    // request.
    frames.clear();
    Receive(7, std::string(40, 'x'));
    Receive(7, std::string(40, 'y') + two);
    EXPECT_EQ(Frames(7),
              std::vector<std::string>{"FAIL#the request is longer than the bridge takes (64 bytes, "
                                       "MaxRequestBytes); the connection is closed"});
    EXPECT_EQ(closed, std::vector<uint64_t>{7});
    EXPECT_EQ(app.GetQueueLength(), 0u);
}

TEST_F(BridgeAppTest, RetrieveFailuresAnswerFail) {
    // Each failure with its reason after the word a page looks for.
    struct {
        const char* name;
        std::function<void()> arrange;
        const char* reply;
    } cases[] = {
        {"host cannot be started", [&] { host.canStart = false; },
         "FAIL#the viewer host could not be started"},
        {"host window never appears", [&] { host.appears = false; },
         "FAIL#the viewer host could not be started"},
        {"send fails", [&] { host.takes = false; }, "FAIL#the viewer host could not be started"},
        {"retrieve job fails", [&] { host.retrieveOk = false; }, "FAIL#"},
        {"retrieve job fails and says why",
         [&] {
             host.retrieveOk = false;
             host.retrieveDetail = CString::FromUtf8("#자료 \"x.csv\" cannot be read\nRecord 2 warns");
         },
         "FAIL#자료 \"x.csv\" cannot be read\nRecord 2 warns"},
        {"no word from the host in time", [&] { host.answersRetrieve = false; },
         "FAIL#the viewer host did not say in time how the retrieve ended"},
        {"busy host", [&] { host.running = true; }, // drmstart finds it running: busy
         "FAIL#the viewer is busy with another report; close it first"},
    };
    for (auto& c : cases) {
        host = FakeHost();
        frames.clear();
        CZelViewerWSApp fresh(
            host,
            [this](uint64_t conn, std::vector<uint8_t> f) {
                frames.emplace_back(conn, std::string(f.begin(), f.end()));
            },
            {}, {}, Timings());
        host.app = &fresh;
        c.arrange();
        for (const std::string& r : {Req({{"reqtype", "drmstart"}}), Req({{"reqtype", "retrieve"}})}) {
            if (r.find("drmstart") != std::string::npos && !host.running)
                continue;
            const std::string bytes = r + "\x1B";
            fresh.OnReceive(1, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            while (fresh.RunOneJob()) {
            }
        }
        EXPECT_EQ(Frames(1), std::vector<std::string>{c.reply}) << c.name;
    }
}

TEST_F(BridgeAppTest, RetrieveStartsTheHost) {
    Page(1, Req({{"reqtype", "retrieve"}, {"jrfFileName", "a.jrf"}}));
    EXPECT_EQ(app.GetQueueLength(), 1u);
    RunJobs();
    EXPECT_EQ(host.log, (std::vector<std::string>{"start ", "top"}));
    ASSERT_EQ(host.sent.size(), 3u);
    EXPECT_EQ(host.sent[0], "0");
    EXPECT_EQ(host.sent[1], "200:" + Req({{"reqtype", "retrieve"}, {"jrfFileName", "a.jrf"}}));
    // Exact counts: the text and its NUL.
    EXPECT_EQ(
        host.sizes[1],
        2 * (CString::FromUtf8(Req({{"reqtype", "retrieve"}, {"jrfFileName", "a.jrf"}})).GetLength() + 1u));
    EXPECT_EQ(host.sent[2], "8");
    EXPECT_EQ(Frames(1), std::vector<std::string>{"RETRIEVEEND#"});
    // The warnings of a retrieve that worked come after its word, in UTF-8.
    host.retrieveDetail = CString::FromUtf8("#열 QTY \"five\" is no number");
    Page(1, Req({{"reqtype", "retrieve"}}));
    RunJobs();
    EXPECT_EQ(Frames(1).back(), "RETRIEVEEND#열 QTY \"five\" is no number");
    host.retrieveDetail = CString();

    // With the host running: no start and no code 0; brought to the top even when hidden.
    host.sent.clear();
    host.log.clear();
    Page(1, Req({{"reqtype", "RetrieveBind"}, {"resize", "hide#"}}));
    Page(1, Req({{"reqtype", "retrievezrf#http://x/a.zrf"}}));
    RunJobs();
    EXPECT_EQ(host.log, (std::vector<std::string>{"top", "top"}));
    ASSERT_EQ(host.sent.size(), 4u);
    EXPECT_EQ(host.sent[1], "24");
    EXPECT_EQ(host.sent[3], "25:http://x/a.zrf");
}

TEST_F(BridgeAppTest, HostStartRules) {
    // Hidden retrieve: started without being brought to the top.
    Page(1, Req({{"reqtype", "retrieve"}, {"resize", "hide"}}));
    RunJobs();
    EXPECT_EQ(host.log, std::vector<std::string>{"start "});

    // drmstart while the host runs: warning, busy, and the next retrieve fails.
    Page(1, Req({{"reqtype", "drmstart"}}));
    Page(1, Req({{"reqtype", "retrieve"}}));
    RunJobs();
    EXPECT_EQ(app.GetViewerBusy(), 1);
    ASSERT_GE(messages.Texts().size(), 2u);
    EXPECT_NE(messages.Texts()[0].Find(CString("종료 후")), -1);
    EXPECT_EQ(Frames(1).back(), "FAIL#the viewer is busy with another report; close it first");

    // Without a host: drmstart starts it with the request as its command line.
    host.running = false;
    host.log.clear();
    const std::string drm = Req({{"reqtype", "drmstart"}, {"isDRM", "true"}});
    Page(1, drm);
    RunJobs();
    EXPECT_EQ(host.log, (std::vector<std::string>{"start " + drm, "top"}));
    EXPECT_EQ(app.GetViewerBusy(), 0);

    // A host that cannot start: message, busy, "FAIL#".
    host.running = false;
    host.canStart = false;
    messages.Clear();
    Page(1, Req({{"reqtype", "retrieve"}}));
    RunJobs();
    EXPECT_EQ(Frames(1).back(), "FAIL#the viewer host could not be started");
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], CString("ZelViewer가 실행되지 않았습니다!"));
}

TEST_F(BridgeAppTest, ForwardedCommands) {
    struct {
        bool running;
        std::string request;
        std::vector<std::string> sent;
    } cases[] = {
        {false, Req({{"reqtype", "setvariable"}}), {}},
        // The host it starts gets the setting given before it ran first.
        {false,
         Req({{"reqtype", "setvariable_nexacro"}}),
         {"0", "200:" + Req({{"reqtype", "setvariable"}}),
          "98:" + Req({{"reqtype", "setvariable_nexacro"}})}},
        {true, Req({{"reqtype", "setvariable"}}), {"200:" + Req({{"reqtype", "setvariable"}})}},
        {true,
         Req({{"reqtype", "exportfile"}}),
         {"200:" + Req({{"reqtype", "exportfile"}}), "12:exportfile"}},
        {true, Req({{"reqtype", "PRINT"}}), {"14"}},
        {true, Req({{"reqtype", "SetPage#3"}}), {}},
        {true, Req({{"reqtype", "setpage#3"}}), {"94:3"}},
        {true, Req({{"reqtype", "setvisibletbbutton#btn#false"}}), {"88:btn#false"}},
        {true, Req({{"reqtype", "directprint"}}), {"16"}},
        {true, Req({{"reqtype", "unknown"}}), {}},
        {false, Req({{"reqtype", "zoomin"}}), {}},
    };
    for (auto& c : cases) {
        host.running = c.running;
        host.sent.clear();
        Page(1, c.request);
        RunJobs();
        EXPECT_EQ(host.sent, c.sent) << c.request;
    }
}

TEST_F(BridgeAppTest, RepliesGoToTheConnectionTheyAnswer) {
    host.running = true;
    // The host's print and export results come while it handles the command.
    host.onCommand = [&](uint64_t code) {
        if (code == 14)
            app.OnCopyData(102, MakeWidePayload(CString("0")));
        if (code == 12)
            app.OnCopyData(101, MakeWidePayload(CString("/tmp/a.pdf")));
    };
    // Three retrieves and a print from page 1, a version check from page 2 in between.
    for (int i = 0; i < 3; ++i)
        Page(1, Req({{"reqtype", "retrieve"}}));
    Page(2, Req({{"reqtype", "checkversion#9"}}));
    Page(1, Req({{"reqtype", "print"}}));
    Page(2, Req({{"reqtype", "exportfile#PDF"}}));
    RunJobs();
    EXPECT_EQ(Frames(1), (std::vector<std::string>{"RETRIEVEEND#", "RETRIEVEEND#", "RETRIEVEEND#",
                                                   std::string("PRINTEND#0\0", 11)}));
    EXPECT_EQ(Frames(2),
              (std::vector<std::string>{"CHECKVERSION#false", std::string("EXPORTEND#/tmp/a.pdf\0", 21)}));

    // A result no request asked for (printed from the host's toolbar) goes to the page that spoke last.
    frames.clear();
    app.OnCopyData(102, MakeWidePayload(CString("1")));
    app.OnCopyData(999, {});
    app.OnCopyData(100, MakeWidePayload(CString("RetrieveEnd")));
    EXPECT_EQ(Frames(2),
              (std::vector<std::string>{std::string("PRINTEND#1\0", 11), std::string("VIEWEREND\0", 10)}));

    // The jobs of a page that has gone are dropped, with nothing written to it.
    frames.clear();
    host.sent.clear();
    Page(3, Req({{"reqtype", "retrieve"}}));
    Page(3, Req({{"reqtype", "print"}}));
    app.OnClosed(3);
    RunJobs();
    EXPECT_TRUE(frames.empty());
    EXPECT_TRUE(host.sent.empty());
    app.OnClosed(2);
    EXPECT_FALSE(app.HasCurrentConnection());
    app.OnCopyData(101, MakeWidePayload(CString("/x")));
    EXPECT_TRUE(frames.empty());
}

TEST_F(BridgeAppTest, ResetAndUnreachableHostAnswerEveryPage) {
    // "reset" empties the queue: the retrieves and prints taken off it are answered as failed.
    Page(3, Req({{"reqtype", "retrieve"}}));
    Page(4, Req({{"reqtype", "print"}}));
    Page(4, Req({{"reqtype", "exportset"}}));
    Page(4, Req({{"reqtype", "zoomin"}}));
    Page(5, Req({{"reqtype", "reset"}}));
    EXPECT_EQ(app.GetQueueLength(), 0u);
    EXPECT_EQ(Frames(3), std::vector<std::string>{"FAIL#"});
    EXPECT_EQ(Frames(4),
              (std::vector<std::string>{std::string("PRINTEND#1\0", 11), std::string("EXPORTEND#0\0", 12)}));
    EXPECT_EQ(Frames(5), std::vector<std::string>{"RESET#complete"});

    // A print or export that cannot reach the host is answered at once in its result's form.
    frames.clear();
    for (const char* command :
         {"print", "directprint", "printreport", "exportset", "exportfile#PDF", "exportreport"}) {
        Page(6, Req({{"reqtype", command}}));
        RunJobs();
    }
    EXPECT_EQ(Frames(6),
              (std::vector<std::string>{std::string("PRINTEND#1\0", 11), std::string("PRINTEND#1\0", 11),
                                        std::string("PRINTEND#1\0", 11), std::string("EXPORTEND#0\0", 12),
                                        std::string("EXPORTEND#0\0", 12), std::string("EXPORTEND#0\0", 12)}));
    // "reset" closes the host and answers even with none.
    host.running = true;
    Page(6, Req({{"reqtype", "reset"}}));
    EXPECT_EQ(host.log.back(), "close");

    // A "reset" that comes while a print is being carried out answers the
    // jobs still waiting; the print keeps its own result.
    frames.clear();
    host.running = true;
    host.onCommand = [&](uint64_t code) {
        if (code != 14)
            return;
        Page(7, Req({{"reqtype", "reset"}}));
        app.OnCopyData(102, MakeWidePayload(CString("0")));
    };
    Page(7, Req({{"reqtype", "print"}}));
    RunJobs();
    EXPECT_EQ(Frames(7), (std::vector<std::string>{"RESET#complete", std::string("PRINTEND#0\0", 11)}));
}

TEST_F(BridgeAppTest, AHostThatDoesNotAnswerIsEndedAndWhatItStillSaysGoesNowhere) {
    host.running = true;
    host.takes = false; // the host is there but no command is answered in time
    host.onCommand = nullptr;
    Page(1, Req({{"reqtype", "exportfile#PDF"}}));
    Page(2, Req({{"reqtype", "checkversion#1"}}));
    RunJobs();
    EXPECT_EQ(host.log, std::vector<std::string>{"kill"});
    EXPECT_EQ(Frames(1), std::vector<std::string>{std::string("EXPORTEND#0\0", 12)});
    // The ended host's result, however late, reaches neither the job's page
    // nor the page that spoke last; another sender's still does.
    frames.clear();
    app.OnCopyData(101, MakeWidePayload(CString("/tmp/late.pdf")), FakeHost::kProcess);
    EXPECT_TRUE(frames.empty());
    app.OnCopyData(102, MakeWidePayload(CString("0")), FakeHost::kProcess + 1);
    EXPECT_EQ(Frames(2), std::vector<std::string>{std::string("PRINTEND#0\0", 11)});

    // A result that comes while the timed-out job is still being ended goes
    // nowhere either: its page has its failure answer.
    frames.clear();
    host.running = true;
    host.onKill = [&] { app.OnCopyData(102, MakeWidePayload(CString("0"))); };
    Page(1, Req({{"reqtype", "print"}}));
    RunJobs();
    EXPECT_EQ(Frames(1), std::vector<std::string>{std::string("PRINTEND#1\0", 11)});
    EXPECT_TRUE(Frames(2).empty());
}

TEST_F(BridgeAppTest, AnotherPagesJobGetsTheHostAsNew) {
    host.running = true;
    Page(1, Req({{"reqtype", "retrieve"}, {"exportFileName", "/tmp/x.pdf"}}));
    Page(1, Req({{"reqtype", "exportfile#PDF"}}));
    Page(2, Req({{"reqtype", "retrieve"}}));
    Page(2, Req({{"reqtype", "zoomin"}}));
    Page(1, Req({{"reqtype", "nextpage"}}));
    RunJobs();
    const std::string fresh = std::to_string(kNewPageCode);
    std::vector<std::string> codes;
    for (const std::string& entry : host.sent)
        codes.push_back(entry.substr(0, entry.find(':')));
    // Page 1's report is made again before its move within it.
    EXPECT_EQ(codes, (std::vector<std::string>{"200", "8", "200", "12", fresh, "200", "8", "95", fresh, "200",
                                               "8", "92"}));
    // After the host has gone, the page that starts it needs no renewal.
    host.sent.clear();
    Page(3, Req({{"reqtype", "close"}}));
    Page(4, Req({{"reqtype", "retrieve"}}));
    RunJobs();
    ASSERT_FALSE(host.sent.empty());
    EXPECT_EQ(host.sent[0], "0");
    EXPECT_EQ(std::count(host.sent.begin(), host.sent.end(), fresh), 0);
}

TEST_F(BridgeAppTest, WhatConnectionsHoldIsBoundedAndFreedWhenTheyGo) {
    std::vector<uint64_t> dropped;
    BridgeLimits limits;
    limits.maxRequestBytes = 1000;
    limits.maxConnectionBytes = 2500;
    limits.maxTotalBytes = 2500;
    app.SetMemoryLimits(limits, [&](uint64_t c) { dropped.push_back(c); });
    // Jobs wait while nothing runs them: each counts its text (UTF-16, two bytes a character).
    for (int i = 0; i < 3; ++i)
        Page(1, Req({{"reqtype", "zoomin"}, {"pad", std::string(300, 'x').c_str()}}));
    EXPECT_EQ(app.GetQueueLength(), 3u);
    EXPECT_GT(app.GetHeldBytes(1), 3 * 2 * 300u);
    // The next one takes connection 1 past its bound: dropped, with its jobs.
    Page(1, Req({{"reqtype", "zoomin"}, {"pad", std::string(300, 'x').c_str()}}));
    EXPECT_EQ(dropped, std::vector<uint64_t>{1});
    EXPECT_EQ(app.GetQueueLength(), 0u);
    EXPECT_EQ(app.GetHeldBytes(), 0u);
    // What it still sends is not read.
    Page(1, Req({{"reqtype", "checkversion#1"}}));
    EXPECT_TRUE(Frames(1).empty());

    // Unfinished requests of several connections: past the total, the one that goes over is dropped.
    Receive(2, std::string(900, 'a'));
    Receive(3, std::string(900, 'b'));
    Receive(4, std::string(900, 'c'));
    EXPECT_EQ(dropped, (std::vector<uint64_t>{1, 4}));
    EXPECT_EQ(app.GetHeldBytes(), 1800u);
    // A connection that closes frees what it held, its waiting jobs too.
    Page(5, Req({{"reqtype", "zoomin"}}));
    app.OnClosed(2);
    app.OnClosed(5);
    EXPECT_EQ(app.GetHeldBytes(), 900u);
    EXPECT_EQ(app.GetQueueLength(), 0u);
    Receive(6, std::string(900, 'd'));
    EXPECT_EQ(dropped.size(), 2u);
}

TEST_F(BridgeAppTest, APageWhoseReportAnotherPageSetAsideHasItMadeAgain) {
    host.running = true;
    // Each export names the report the host retrieved last.
    std::string retrieved;
    host.onCommand = [&](uint64_t code) {
        const std::string& last = host.sent.back();
        if (code == 200 && last.find("jrfFileName") != std::string::npos)
            retrieved = last.substr(last.find("jrfFileName\x1F") + 12, 1);
        if (code == 12)
            app.OnCopyData(101, MakeWidePayload(CString::FromUtf8("/tmp/" + retrieved + ".pdf")));
    };
    auto codes = [&] {
        std::vector<std::string> out;
        for (const std::string& entry : host.sent)
            out.push_back(entry.substr(0, entry.find(':')));
        host.sent.clear();
        return out;
    };
    const std::string fresh = std::to_string(kNewPageCode);
    Page(1, Req({{"reqtype", "setvariable"}, {"V", "1"}}));
    Page(1, Req({{"reqtype", "retrieve"}, {"jrfFileName", "A"}}));
    Page(2, Req({{"reqtype", "retrieve"}, {"jrfFileName", "B"}}));
    Page(1, Req({{"reqtype", "exportfile#PDF"}}));
    Page(2, Req({{"reqtype", "exportfile#PDF"}}));
    Page(2, Req({{"reqtype", "exportfile#PDF"}}));
    RunJobs();
    // Page 1's setting and report again, then its export; page 2's the same;
    // page 2's second export finds its report in place.
    EXPECT_EQ(codes(),
              (std::vector<std::string>{"200", "200", "8", fresh, "200", "8", fresh, "200", "200", "8", "200",
                                        "12", fresh, "200", "8", "200", "12", "200", "12"}));
    EXPECT_EQ(Frames(1),
              (std::vector<std::string>{"RETRIEVEEND#", std::string("EXPORTEND#/tmp/A.pdf\0", 21)}));
    EXPECT_EQ(Frames(2), (std::vector<std::string>{"RETRIEVEEND#", std::string("EXPORTEND#/tmp/B.pdf\0", 21),
                                                   std::string("EXPORTEND#/tmp/B.pdf\0", 21)}));

    // Another page closed the viewer: page 1's export starts it and makes the report again.
    frames.clear();
    Page(1, Req({{"reqtype", "nextpage"}}));
    RunJobs();
    Page(2, Req({{"reqtype", "close"}}));
    Page(1, Req({{"reqtype", "exportfile#PDF"}}));
    RunJobs();
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "start "), 1);
    EXPECT_EQ(Frames(1), std::vector<std::string>{std::string("EXPORTEND#/tmp/A.pdf\0", 21)});
    // The page that closed the viewer itself is not given a report it let go.
    frames.clear();
    Page(1, Req({{"reqtype", "close"}}));
    Page(1, Req({{"reqtype", "exportfile#PDF"}}));
    RunJobs();
    EXPECT_EQ(Frames(1), (std::vector<std::string>{"CLOSE#complete", std::string("EXPORTEND#0\0", 12)}));

    // When the report cannot be made again the export says why, and the
    // next job tries again.
    frames.clear();
    host.running = true;
    Page(1, Req({{"reqtype", "retrieve"}, {"jrfFileName", "A"}}));
    Page(2, Req({{"reqtype", "retrieve"}, {"jrfFileName", "B"}}));
    RunJobs();
    host.retrieveOk = false;
    Page(1, Req({{"reqtype", "exportfile#PDF"}}));
    RunJobs();
    host.retrieveOk = true;
    Page(1, Req({{"reqtype", "exportfile#PDF"}}));
    RunJobs();
    const std::string why =
        "EXPORTEND#0#the viewer worked for another page since this page's report was made, "
        "and making the report again failed; retrieve it again";
    EXPECT_EQ(Frames(1), (std::vector<std::string>{"RETRIEVEEND#", why + std::string(1, '\0'),
                                                   std::string("EXPORTEND#/tmp/A.pdf\0", 21)}));
}

TEST_F(BridgeAppTest, APageThatGoesMidJobHasItsJobGivenUpAtOnce) {
    host.running = true;
    // The host never reports the retrieve's end; the page goes while the
    // bridge waits in the retrieve command.
    host.answersRetrieve = false;
    host.onCommand = [&](uint64_t code) {
        if (code == 8)
            app.OnClosed(1);
    };
    Page(1, Req({{"reqtype", "retrieve"}}));
    Page(2, Req({{"reqtype", "print"}}));
    app.RunOneJob();
    EXPECT_EQ(host.log, (std::vector<std::string>{"top", "kill"}));
    // Nothing more is sent for the page that went; the next page's job runs.
    host.sent.clear();
    host.onCommand = nullptr;
    host.running = true;
    app.RunOneJob();
    EXPECT_EQ(host.sent, std::vector<std::string>{"14"});
    EXPECT_TRUE(Frames(1).empty());
}

// The host is being ended for a page that went while the host was finishing
// that page's export; the next page's export, whose report must be made
// again, waits until the host has gone and then starts one of its own,
// instead of losing the host halfway through making its report.
TEST_F(BridgeAppTest, AHostEndedForAPageThatWentIsGoneBeforeTheNextPageStarts) {
    using namespace std::chrono_literals;
    app.StartHostKeeper();
    host.running = true;
    std::string retrieved;
    std::mutex m;
    std::condition_variable changed;
    bool killStarted = false, killReleased = false, killed = false;
    auto release = [&] {
        std::unique_lock<std::mutex> lock(m);
        killReleased = true;
        changed.notify_all();
        changed.wait_for(lock, 10s, [&] { return killed; });
    };
    // The keeper's end of the host holds until the test lets it go.
    host.onKill = [&] {
        std::unique_lock<std::mutex> lock(m);
        killStarted = true;
        changed.notify_all();
        changed.wait_for(lock, 10s, [&] { return killReleased; });
    };
    host.onKilled = [&] {
        std::lock_guard<std::mutex> lock(m);
        killed = true;
        changed.notify_all();
    };
    int phase = 0;
    host.onCommand = [&](uint64_t code) {
        const std::string& last = host.sent.back();
        if (code == 200 && last.find("jrfFileName") != std::string::npos)
            retrieved = last.substr(last.find("jrfFileName\x1F") + 12, 1);
        if (phase == 1 && code == 12) {
            // Page 1 goes while the host finishes its export: the keeper sets out to end it.
            app.OnClosed(1);
            std::unique_lock<std::mutex> lock(m);
            changed.wait_for(lock, 10s, [&] { return killStarted; });
            return;
        }
        // Page 2's report being made again when the end lands.
        if (phase == 2 && code == 200)
            release();
        if (code == 12)
            app.OnCopyData(101, MakeWidePayload(CString::FromUtf8("/tmp/" + retrieved + ".pdf")));
    };
    Page(2, Req({{"reqtype", "retrieve"}, {"jrfFileName", "B"}}));
    Page(1, Req({{"reqtype", "retrieve"}, {"jrfFileName", "A"}}));
    RunJobs();
    Page(1, Req({{"reqtype", "exportfile#PDF"}}));
    Page(2, Req({{"reqtype", "exportfile#PDF"}}));
    phase = 1;
    ASSERT_TRUE(app.RunOneJob());
    ASSERT_TRUE(killStarted);
    phase = 2;
    // Page 2's job waits for the end to finish.
    const bool ranDuringTheEnd = app.RunOneJob();
    release();
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!ranDuringTheEnd && !app.RunOneJob() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(1ms);
    RunJobs();
    EXPECT_FALSE(ranDuringTheEnd);
    EXPECT_EQ(Frames(2),
              (std::vector<std::string>{"RETRIEVEEND#", std::string("EXPORTEND#/tmp/B.pdf\0", 21)}));
    for (const CString& text : messages.Texts())
        EXPECT_NE(text, CString("SetReportInfo was Failed"));
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "start "), 1);
    app.Stop();
}

// One page's job holds the host: the other pages' jobs that wait for an
// answer are told at once that the viewer is busy and how long to wait; their
// other jobs, and the busy page's own, wait their turn and are carried out.
TEST(BridgeBusyTest, OnePagesLongJobHasTheOtherPagesToldTheViewerIsBusy) {
    using namespace std::chrono_literals;
    FakeHost host;
    host.running = true;
    std::mutex m;
    std::condition_variable changed;
    std::vector<std::pair<uint64_t, std::string>> frames;
    bool released = false;
    BridgeTimings timings;
    timings.busyReplyMs = 0;
    timings.retrieveWaitMs = 120000;
    CZelViewerWSApp app(
        host,
        [&](uint64_t c, std::vector<uint8_t> f) {
            std::lock_guard<std::mutex> lock(m);
            frames.emplace_back(c, std::string(f.begin(), f.end()));
            changed.notify_all();
        },
        nullptr, nullptr, timings);
    host.app = &app;
    app.StartHostKeeper();
    // Page 1's retrieve holds the host until the test lets it go.
    host.onCommand = [&](uint64_t code) {
        if (code != 8)
            return;
        std::unique_lock<std::mutex> lock(m);
        changed.wait_for(lock, 10s, [&] { return released; });
    };
    auto page = [&](uint64_t c, const std::string& r) {
        const std::string bytes = r + "\x1B";
        app.OnReceive(c, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    };
    page(1, Req({{"reqtype", "retrieve"}}));
    std::thread jobs([&] { app.RunOneJob(); });
    page(2, Req({{"reqtype", "zoomin"}}));
    page(2, Req({{"reqtype", "retrieve"}}));
    page(1, Req({{"reqtype", "nextpage"}}));
    page(2, Req({{"reqtype", "exportfile#PDF"}}));
    page(3, Req({{"reqtype", "print"}}));
    const std::string why = "the viewer is busy with another page's job; try again in 120 s";
    {
        std::unique_lock<std::mutex> lock(m);
        EXPECT_TRUE(changed.wait_for(lock, 10s, [&] { return frames.size() >= 3; }));
        EXPECT_EQ(frames, (std::vector<std::pair<uint64_t, std::string>>{
                              {2, "FAIL#" + why},
                              {2, "EXPORTEND#0#" + why + std::string(1, '\0')},
                              {3, "PRINTEND#1#" + why + std::string(1, '\0')}}));
        released = true;
        changed.notify_all();
    }
    jobs.join();
    host.onCommand = nullptr;
    while (app.RunOneJob()) {
    }
    // Page 2's zoomin in its turn, then page 1's move within its report.
    std::vector<std::string> codes;
    for (const std::string& entry : host.sent)
        codes.push_back(entry.substr(0, entry.find(':')));
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "95"), 1) << testing::PrintToString(codes);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "12"), 0);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "14"), 0);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), "92");
    std::lock_guard<std::mutex> lock(m);
    EXPECT_EQ(frames.back(), (std::pair<uint64_t, std::string>{1, "RETRIEVEEND#"}));
    app.Stop();
}
