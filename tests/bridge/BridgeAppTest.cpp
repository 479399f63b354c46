// The bridge's request handling and job thread against a stand-in host that
// records the command messages it gets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/ZelViewerWSApp.h"
#include "host/HostProtocol.h"
#include "platform/Notifier.h"

namespace {

class FakeHost final : public IBridgeHost {
public:
    bool FindHostWindow() override { return running; }
    void SendToHost(uint64_t code, const std::vector<uint8_t>& payload) override {
        std::string entry = std::to_string(code);
        CString text = ReadWideText(payload);
        if (!payload.empty())
            entry += ":" + text.ToUtf8();
        sent.push_back(entry);
        sizes.push_back(payload.size());
    }
    void CloseHost() override {
        if (running)
            log.push_back("close");
        running = false;
    }
    bool StartHost(const CString& commandLine) override {
        log.push_back("start " + commandLine.ToUtf8());
        if (!canStart)
            return false;
        running = appears;
        return true;
    }
    void BringHostToTop() override { log.push_back("top"); }
    void Sleep(int) override { ++sleeps; }

    bool running = false, canStart = true, appears = true;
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
              [] { return CString("00-11-22-33-44-55 "); }),
          scoped(&messages) {}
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
    Page(1, Req({{"reqtype", "closeall"}}));
    EXPECT_EQ(Frames(1), (std::vector<std::string>{
                             "CHECKVERSION#true", "00-11-22-33-44-55 ", std::string("PRINTERLIST#\0", 13),
                             std::string("PRINTERINFOS#PRINTERLIST#A|B#DEFAULTPRINTERNAME#PDF\0", 52),
                             std::string("DEFAULTPRINTERNAME#PDF\0", 23), "CLOSE#complete"}));
    // The default printer is asked first.
    EXPECT_EQ(queries[1], "Print.DefaultPrinterName");
    EXPECT_EQ(queries[2], "Print.PrinterList");
    EXPECT_EQ(app.GetQueueLength(), 0u);
}

TEST_F(BridgeAppTest, PiecesAreJoinedAcrossConnections) {
    const std::string whole = Req({{"reqtype", "checkversion#4, 0, 2312, 802"}}) + "\x1B" + "lost";
    Receive(1, whole.substr(0, 4));
    EXPECT_TRUE(frames.empty());
    Receive(2, whole.substr(4)); // a later piece from another page ends it; the later page is answered
    EXPECT_EQ(Frames(2), std::vector<std::string>{"CHECKVERSION#false"});
    // A request past the size limit is dropped.
    std::string big(CZelViewerWSApp::kMaxRequestBytes + 1, 'x');
    Receive(2, big);
    Page(2, Req({{"reqtype", "checkversion#1"}}));
    EXPECT_EQ(Frames(2).size(), 2u);
}

TEST_F(BridgeAppTest, RetrieveStartsTheHost) {
    Page(1, Req({{"reqtype", "retrieve"}, {"jrfFileName", "a.jrf"}}));
    EXPECT_EQ(app.GetQueueLength(), 1u);
    RunJobs();
    EXPECT_EQ(host.log, (std::vector<std::string>{"start ", "top"}));
    ASSERT_EQ(host.sent.size(), 3u);
    EXPECT_EQ(host.sent[0], "0");
    EXPECT_EQ(host.sent[1], "200:" + Req({{"reqtype", "retrieve"}, {"jrfFileName", "a.jrf"}}));
    EXPECT_EQ(host.sizes[1],
              4 * CString::FromUtf8(Req({{"reqtype", "retrieve"}, {"jrfFileName", "a.jrf"}})).GetLength());
    EXPECT_EQ(host.sent[2], "8");
    EXPECT_EQ(Frames(1), std::vector<std::string>{"RETRIEVEEND#"});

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
    EXPECT_EQ(Frames(1).back(), "FAIL#");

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
    EXPECT_EQ(Frames(1).back(), "FAIL#");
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
        {false,
         Req({{"reqtype", "setvariable_nexacro"}}),
         {"0", "98:" + Req({{"reqtype", "setvariable_nexacro"}})}},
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

TEST_F(BridgeAppTest, RepliesFollowTheMostRecentPage) {
    host.running = true;
    Page(1, Req({{"reqtype", "print"}}));
    Page(2, Req({{"reqtype", "checkversion#9"}}));
    RunJobs();
    EXPECT_TRUE(host.sent.empty()); // page 1's job was superseded and dropped

    app.OnCopyData(101, MakeWidePayload(CString()));
    app.OnCopyData(102, MakeWidePayload(CString("1")));
    app.OnCopyData(999, {});
    app.OnCopyData(100, MakeWidePayload(CString("RetrieveEnd")));
    EXPECT_EQ(Frames(2),
              (std::vector<std::string>{"CHECKVERSION#false", std::string("EXPORTEND#\0", 11),
                                        std::string("PRINTEND#1\0", 11), std::string("VIEWEREND\0", 10)}));
    // After the page closed, results are dropped.
    app.OnClosed(2);
    EXPECT_FALSE(app.HasCurrentConnection());
    app.OnCopyData(101, MakeWidePayload(CString("/x")));
    EXPECT_EQ(Frames(2).size(), 4u);

    // "reset" empties the queue and closes the host, answering even without one.
    Page(3, Req({{"reqtype", "print"}}));
    Page(3, Req({{"reqtype", "print"}}));
    Page(3, Req({{"reqtype", "reset"}}));
    EXPECT_EQ(app.GetQueueLength(), 0u);
    EXPECT_EQ(host.log, std::vector<std::string>{"close"});
    Page(3, Req({{"reqtype", "reset"}}));
    EXPECT_EQ(Frames(3), (std::vector<std::string>{"RESET#complete", "RESET#complete"}));
}
