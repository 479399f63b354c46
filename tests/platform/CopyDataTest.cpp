// Messages between programs over the per-user socket: what a hostile or
// foreign peer can and cannot make the receiving window do.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>

#include "platform/CopyData.h"
#include "platform/MessageWindow.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

using namespace std::chrono_literals;

namespace {

class CopyDataTest : public testing::Test {
protected:
    void SetUp() override { ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1); }

    // Runs `send` on another thread while this thread handles the window's messages.
    template <class F> auto OffThread(F send) {
        decltype(send()) result{};
        std::atomic<bool> done{false};
        std::thread t([&] {
            result = send();
            done = true;
        });
        // A generous bound: the send ends by itself, this thread only has
        // to keep handling the window's messages until it has.
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (!done && std::chrono::steady_clock::now() < end) {
            platform::PumpPendingMessages();
            std::this_thread::sleep_for(1ms);
        }
        t.join();
        return result;
    }

    zeltest::ScratchFolder scratch;
    std::string dir = scratch.Path();
    platform::ApplicationScope app;
};

// Writes raw bytes to the window's socket and reads what comes back.
std::string RawExchange(const std::string& path, const std::string& bytes) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return "no connection";
    }
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    char buf[16];
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    ::close(fd);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

} // namespace

TEST_F(CopyDataTest, MessagesReachTheHandlerOnItsThread) {
    std::thread::id handlerThread;
    platform::CopyDataMessage last;
    platform::CopyDataWindow window(CString("Receiver"), [&](const platform::CopyDataMessage& m) -> LRESULT {
        handlerThread = std::this_thread::get_id();
        last = m;
        return 42;
    });
    ASSERT_TRUE(window.IsListening()) << window.GetError().ToUtf8();
    EXPECT_TRUE(platform::FindCopyDataWindow(CString("Receiver")));
    EXPECT_FALSE(platform::FindCopyDataWindow(CString("Nobody")));

    LRESULT r = OffThread([&] {
        LRESULT out = 0;
        platform::SendCopyData(CString("Receiver"), CString("Sender 1"), platform::WM_COPYDATA, 101,
                               {1, 2, 3}, &out);
        return out;
    });
    EXPECT_EQ(r, 42);
    EXPECT_EQ(handlerThread, std::this_thread::get_id());
    EXPECT_EQ(last.code, 101u);
    EXPECT_EQ(last.sender, CString("Sender 1"));
    EXPECT_EQ(last.bytes, (std::vector<uint8_t>{1, 2, 3}));

    // A second window cannot take a live window's title.
    platform::CopyDataWindow twin(CString("Receiver"),
                                  [](const platform::CopyDataMessage&) -> LRESULT { return 0; });
    EXPECT_FALSE(twin.IsListening());

    // Titles that would leave the folder are refused.
    EXPECT_TRUE(platform::GetCopyDataSocketPath(CString("../x")).IsEmpty());
    EXPECT_TRUE(platform::GetCopyDataSocketPath(CString()).IsEmpty());
    EXPECT_TRUE(platform::GetCopyDataSocketPath(CString(std::string(200, 'a').c_str())).IsEmpty());
}

TEST_F(CopyDataTest, MalformedRecordsAreDropped) {
    int calls = 0;
    platform::CopyDataWindow window(CString("Receiver"), [&](const platform::CopyDataMessage&) -> LRESULT {
        ++calls;
        return 1;
    });
    ASSERT_TRUE(window.IsListening());
    const std::string path = platform::GetCopyDataSocketPath(CString("Receiver")).ToUtf8();
    auto header = [](uint32_t magic, uint32_t title, uint32_t data) {
        std::string h(24, '\0');
        uint32_t message = platform::WM_COPYDATA;
        std::memcpy(&h[0], &magic, 4);
        std::memcpy(&h[4], &message, 4);
        std::memcpy(&h[16], &title, 4);
        std::memcpy(&h[20], &data, 4);
        return h;
    };
    const std::string cases[] = {
        "",                                                // connect and go
        header(0x12345678, 0, 0),                          // not our record
        header(0x5A564344, 0, 0xFFFFFFFFu),                // a length past the limit
        header(0x5A564344, 100000, 0),                     // a sender title past the limit
        header(0x5A564344, 0, 100) + std::string(10, 'x'), // cut short
    };
    for (const auto& c : cases)
        EXPECT_EQ(OffThread([&] { return RawExchange(path, c); }), "") << c.size();
    EXPECT_EQ(calls, 0);
    // The window still serves a proper sender.
    EXPECT_TRUE(OffThread([&] {
        return platform::SendCopyData(CString("Receiver"), CString(), platform::WM_COPYDATA, 0, {});
    }));
    EXPECT_EQ(calls, 1);
}

TEST_F(CopyDataTest, PrivateFolderAndAnotherUsersPeer) {
    int calls = 0;
    platform::CopyDataWindow window(CString("Receiver"), [&](const platform::CopyDataMessage&) -> LRESULT {
        ++calls;
        return 0;
    });
    ASSERT_TRUE(window.IsListening());
    const std::string path = platform::GetCopyDataSocketPath(CString("Receiver")).ToUtf8();
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((dir + "/zelviewer-windows").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    if (::getuid() != 0)
        GTEST_SKIP() << "another user's peer needs root to stage";
    // Opened up on purpose so that a process of another user reaches the socket:
    // the peer check alone must turn it away.
    ::chmod(dir.c_str(), 0711);
    ::chmod((dir + "/zelviewer-windows").c_str(), 0711);
    ::chmod(path.c_str(), 0666);
    const std::string script =
        "import os,socket,struct,sys; os.setgid(65534); os.setuid(65534); s=socket.socket(socket.AF_UNIX); "
        "s.connect(sys.argv[1]); r=b''\n"
        "try:\n s.sendall(struct.pack('<IIQII',0x5A564344,0x4A,7,0,0)); r=s.recv(8)\n"
        "except OSError: pass\n"
        "sys.exit(0 if r==b'' else 3)";
    const zeltest::ProcessResult peer = OffThread([&] {
        return zeltest::RunProgram({zeltest::PythonProgram(), "-c", script, path});
    });
    EXPECT_EQ(peer.status, 0) << peer.errors;
    EXPECT_EQ(calls, 0);
}

TEST_F(CopyDataTest, ASlowPeerHoldsUpNoOtherSender) {
    int calls = 0;
    platform::CopyDataWindow window(CString("Receiver"), [&](const platform::CopyDataMessage&) -> LRESULT {
        ++calls;
        return 7;
    });
    ASSERT_TRUE(window.IsListening());
    const std::string path = platform::GetCopyDataSocketPath(CString("Receiver")).ToUtf8();
    // A peer that connects and trickles its header, a byte now and then.
    int slow = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
    ASSERT_EQ(::connect(slow, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::send(slow, "Z", 1, MSG_NOSIGNAL);
    LRESULT r = OffThread([&] {
        LRESULT out = 0;
        platform::SendCopyData(CString("Receiver"), CString(), platform::WM_COPYDATA, 1, {}, &out);
        return out;
    });
    EXPECT_EQ(r, 7);
    // The window still waits for the rest of the slow peer's record: a
    // window that served one peer at a time would have answered the sender
    // only after dropping the slow one (closing its connection) at the end
    // of the record's time limit.
    char byte = 0;
    const ssize_t peeked = ::recv(slow, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
    EXPECT_TRUE(peeked < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        << "the slow peer was dropped before the sender got its answer";
    ::close(slow);

    // A sender that names a time limit stops waiting for a handler that does not answer.
    std::atomic<bool> answered{true};
    std::thread t([&] {
        answered = platform::SendCopyData(CString("Receiver"), CString(), platform::WM_COPYDATA, 2, {},
                                          nullptr, 200);
    });
    t.join(); // nothing pumps this thread's messages meanwhile
    EXPECT_FALSE(answered);
    platform::PumpPendingMessages();
}

TEST_F(CopyDataTest, TwoWindowsStartedTogetherLeaveOneListening) {
    for (int round = 0; round < 5; ++round) {
        std::unique_ptr<platform::CopyDataWindow> a, b;
        std::thread ta([&] {
            a = std::make_unique<platform::CopyDataWindow>(
                CString("Twin"), [](const platform::CopyDataMessage&) -> LRESULT { return 0; });
        });
        std::thread tb([&] {
            b = std::make_unique<platform::CopyDataWindow>(
                CString("Twin"), [](const platform::CopyDataMessage&) -> LRESULT { return 0; });
        });
        ta.join();
        tb.join();
        EXPECT_EQ(int(a->IsListening()) + int(b->IsListening()), 1) << round;
    }
}
