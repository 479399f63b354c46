// The built host program, driven over its socket by a small client window the
// way the bridge drives it, and run from the command line.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/HostProtocol.h"
#include "host/ZelViewerDlg.h"
#include "platform/CopyData.h"
#include "platform/MessageWindow.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"
#include "supporter/Compression.h"

using namespace std::chrono_literals;

namespace {

// A private runtime folder for the host and this test.
class RuntimeFolder {
public:
    RuntimeFolder() {
        ::setenv("XDG_RUNTIME_DIR", m_folder.Path().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    const std::string& Path() const { return m_folder.Path(); }

private:
    zeltest::ScratchFolder m_folder;
};

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 60s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        platform::PumpPendingMessages();
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// A client window the host answers, as the bridge has one: what the host
// sends back is kept in order.
class HostClient {
public:
    explicit HostClient(const CString& name)
        : me(name), window(name, [this](const platform::CopyDataMessage& m) -> LRESULT {
              std::lock_guard<std::mutex> lock(mutex);
              received.emplace_back(m.code, ReadWideText(m.bytes));
              return 0;
          }) {}
    // Sends on a worker thread so that this thread keeps handling the host's replies.
    void Send(uint64_t code, const std::vector<uint8_t>& bytes) {
        LRESULT r = -1;
        bool ok = false;
        std::atomic<bool> done{false};
        std::thread t([&] {
            ok = platform::SendCopyData(host, me, platform::WM_COPYDATA, code, bytes, &r);
            done = true;
        });
        WaitFor([&] { return done.load(); });
        t.join();
        EXPECT_TRUE(ok) << code;
        EXPECT_EQ(r, 0) << code;
    }
    // Waits for the host's first reply; empty when none came.
    std::vector<std::pair<uint64_t, CString>> WaitForReplies() {
        WaitFor([&] {
            std::lock_guard<std::mutex> lock(mutex);
            return !received.empty();
        });
        std::lock_guard<std::mutex> lock(mutex);
        return received;
    }
    void Forget() {
        std::lock_guard<std::mutex> lock(mutex);
        received.clear();
    }

    const CString host{kZelViewerHostTitle};
    const CString me;
    std::mutex mutex;
    std::vector<std::pair<uint64_t, CString>> received;
    platform::CopyDataWindow window;
};

} // namespace

TEST(HostProgramTest, CommandsOverTheSocketAndClose) {
    RuntimeFolder folder;
    platform::ApplicationScope app;
    HostClient client("HostProgramTest client");
    ASSERT_TRUE(client.window.IsListening()) << client.window.GetError().ToUtf8();
    const CString& host = client.host;
    const CString& me = client.me;
    pid_t pid = zeltest::StartProgram({ZEL_HOST_PROGRAM});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitFor([&] { return platform::FindCopyDataWindow(host); }))
        << "the host window never appeared";

    // The socket is the user's alone, in a folder no one else may enter.
    struct stat st {};
    const std::string socketPath = platform::GetCopyDataSocketPath(host).ToUtf8();
    ASSERT_EQ(::stat(socketPath.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((folder.Path() + "/zelviewer-windows").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    auto send = [&](uint64_t code, const std::vector<uint8_t>& bytes) { client.Send(code, bytes); };
    send(0, {});
    send(200, MakeWidePayload(CString(u"reqtype\x1Fretrieve\x1EjrfFileName\x1F"
                                      u"a.jrf\x1E")));
    send(8, {});
    const auto replies = client.WaitForReplies();
    ASSERT_FALSE(replies.empty());
    // The report could not be fetched (no server is named): the retrieve failed, and says why.
    EXPECT_EQ(replies[0].first, 100u);
    EXPECT_EQ(replies[0].second.ToUtf8().rfind("RetrieveFail#", 0), 0u) << replies[0].second.ToUtf8();
    EXPECT_GT(replies[0].second.GetLength(), 13);
    // A second host finds the first one live and ends, saying why.
    const zeltest::ProcessResult second = zeltest::RunProgram({ZEL_HOST_PROGRAM});
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.errors.find("another viewer host"), std::string::npos) << second.errors;
    // An unknown code is ignored and the host stays up.
    send(150, {});
    EXPECT_TRUE(platform::FindCopyDataWindow(host));
    // The raise request is answered by the window holding the control's window.
    send(kBringViewerToTopCode, {});
    EXPECT_TRUE(platform::FindCopyDataWindow(host));

    // A record too large for the protocol is refused without harm.
    std::vector<uint8_t> huge(platform::kMaxCopyDataBytes + 1);
    EXPECT_FALSE(platform::SendCopyData(host, me, platform::WM_COPYDATA, 200, huge));

    std::thread closer([&] { platform::SendCopyData(host, me, platform::WM_CLOSE, 0, {}); });
    EXPECT_EQ(zeltest::WaitProgram(pid, 30s), 0);
    closer.join();
    EXPECT_FALSE(platform::FindCopyDataWindow(host));
}

TEST(HostProgramTest, CommandLineRunReportsTheControlsFailure) {
    RuntimeFolder folder;
    const std::string out = folder.Path() + "/out.pdf";
    // An earlier export at the same place is neither lost nor taken for this run's file.
    std::FILE* old = std::fopen(out.c_str(), "w");
    ASSERT_NE(old, nullptr);
    std::fputs("old", old);
    std::fclose(old);
    const zeltest::ProcessResult run =
        zeltest::RunProgram({ZEL_HOST_PROGRAM, "--report", folder.Path() + "/r.jrf", "--data", "local",
                             "--arg", "a#1", "--format", "PDF", "--out", out});
    ASSERT_GE(run.status, 0) << "ended by a signal";
    EXPECT_NE(run.status, 0);
    std::FILE* kept = std::fopen(out.c_str(), "r");
    ASSERT_NE(kept, nullptr);
    char oldText[8] = {};
    EXPECT_EQ(std::fread(oldText, 1, sizeof oldText, kept), 3u);
    std::fclose(kept);
    EXPECT_NE(run.errors.find("ZelViewer4: "), std::string::npos) << run.errors;

    // Usage errors.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--report", "x"}, {"--out", "y"}, {"--report", "x", "--bogus", "1"}, {"--report"}}) {
        std::vector<std::string> argv{ZEL_HOST_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        EXPECT_EQ(zeltest::RunProgram(argv).status, 2) << args.front() << " ... (" << args.size() << ")";
    }
}

// What a person at a text console meets: the viewer without a display says
// why instead of aborting, and a run without a runtime folder prints only
// its own lines, also when it is to be quiet.
TEST(HostProgramTest, NoDisplayAndNoRuntimeFolderAreToldOrQuiet) {
    zeltest::ScratchFolder folder;
    const std::string bare = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR ";
    const std::string host = zeltest::ShellQuote(ZEL_HOST_PROGRAM);
    for (const std::string& args :
         {std::string(), std::string(" ") + zeltest::ShellQuote(ZEL_EXAMPLES_DIR "/orders_by_region.xml")}) {
        const zeltest::ProcessResult viewer = zeltest::RunShell(bare + host + args);
        EXPECT_EQ(viewer.status, 1) << args << "\n" << viewer.errors;
        EXPECT_NE(viewer.errors.find("there is no display"), std::string::npos) << viewer.errors;
    }
    const std::string out = folder.Path() + "/orders.pdf";
    const zeltest::ProcessResult run = zeltest::RunShell(
        bare + host + " --quiet --data ORDERS=" +
        zeltest::ShellQuote(ZEL_EXAMPLES_DIR "/orders_by_region.csv") + " --report " +
        zeltest::ShellQuote(ZEL_EXAMPLES_DIR "/orders_by_region.xml") + " --out " + zeltest::ShellQuote(out));
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
}

// A page names a packed definition (a ".jrf" file, one zlib stream of the
// XML) by its records, as the bridge forwards them: the host's control reads
// it from the report folder and the run shows its page. A damaged one fails.
TEST(HostProgramTest, PackedDefinitionNamedByTheBridgesRecords) {
    RuntimeFolder folder;
    const std::string reports = folder.Path() + "/reports";
    std::filesystem::create_directories(reports);
    std::filesystem::create_directories(folder.Path() + "/cfg/ZelViewer");
    const std::string conf = folder.Path() + "/cfg/ZelViewer/allowed-folders.conf";
    zeltest::WriteTextFile(conf, "@defaults\n" + reports + "\n");
    ::chmod(conf.c_str(), 0600);
    ::setenv("XDG_CONFIG_HOME", (folder.Path() + "/cfg").c_str(), 1);
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ZelReport VERSION=\"4.0\">"
        "<General oscharset=\"UTF-8\"/><PageInfo pagesize=\"A5\" orientation=\"Portrait\"/>"
        "<FontInfos><FontInfo name=\"Arial\" size=\"10\" style=\"0\"/></FontInfos>"
        "<BorderInfos><BorderInfo/></BorderInfos>"
        "<BC type=\"BC\" id=\"ROOT\" rx=\"0\" ry=\"0\" rwidth=\"400\" rheight=\"500\">"
        "<Band id=\"MP\" top=\"0\" height=\"100\"><Item id=\"T\" type=\"TEXT\" x1=\"0\" "
        "y1=\"0\" x2=\"200\" y2=\"20\" font=\"0\" border=\"0\"><ItemValue>packed 한글</ItemValue></Item>"
        "</Band></BC></ZelReport>";
    int length = 0;
    std::vector<uint8_t> packed =
        DeflateBuffer(reinterpret_cast<const uint8_t*>(xml.data()), static_cast<int>(xml.size()), length);
    packed.resize(static_cast<size_t>(length));
    zeltest::WriteTextFile(reports + "/packed.jrf", std::string(packed.begin(), packed.end()));
    zeltest::WriteTextFile(reports + "/damaged.jrf", std::string(packed.begin(), packed.end() - 9));

    platform::ApplicationScope app;
    HostClient client("HostProgramTest packed client");
    ASSERT_TRUE(client.window.IsListening()) << client.window.GetError().ToUtf8();
    pid_t pid = zeltest::StartProgram({ZEL_HOST_PROGRAM});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitFor([&] { return platform::FindCopyDataWindow(client.host); }))
        << "the host window never appeared";
    auto retrieve = [&](const char* name) {
        client.Forget();
        client.Send(200, MakeWidePayload(CString::FromUtf8(
                             "reqtype\x1Fretrieve\x1EisLocalFile\x1Ftrue\x1EjrfFileDir\x1F" + reports +
                             "\x1EjrfFileName\x1F" + name + "\x1E")));
        client.Send(8, {});
        const auto replies = client.WaitForReplies();
        return replies.empty() ? std::string() : replies[0].second.ToUtf8();
    };
    client.Send(0, {});
    EXPECT_EQ(retrieve("packed.jrf"), "RetrieveEnd");
    EXPECT_EQ(retrieve("damaged.jrf"),
              "RetrieveFail#[" + reports +
                  "/damaged.jrf] The report definition is a packed (.jrf) file, but its "
                  "packed (zlib) data is cut short.");

    std::thread closer([&] { platform::SendCopyData(client.host, client.me, platform::WM_CLOSE, 0, {}); });
    EXPECT_EQ(zeltest::WaitProgram(pid, 30s), 0);
    closer.join();
    ::unsetenv("XDG_CONFIG_HOME");
}
