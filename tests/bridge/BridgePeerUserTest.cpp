// Only the bridge's own user reaches it: a program of another local user is
// cut off as soon as its connection is accepted, whatever Origin it sends.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "BridgeTestSupport.h"
#include "platform/LocalPeer.h"
#include "support/ForeignListener.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

using namespace std::chrono_literals;

namespace {

// A user made for the test and removed after it (root only).
class TemporaryUser {
public:
    TemporaryUser() : m_name("zelpeer" + std::to_string(::getpid())) {
        const auto made = zeltest::RunProgram(
            {"useradd", "--no-create-home", "--no-user-group", "--shell", "/usr/sbin/nologin", m_name});
        m_made = made.status == 0;
        m_error = made.errors;
        if (passwd* entry = m_made ? ::getpwnam(m_name.c_str()) : nullptr) {
            m_uid = entry->pw_uid;
            m_gid = entry->pw_gid;
        }
    }
    ~TemporaryUser() {
        if (m_made)
            zeltest::RunProgram({"userdel", m_name});
    }
    bool Made() const { return m_made && m_uid > 0; }
    const std::string& Error() const { return m_error; }
    // The command run as this user, with no supplementary groups.
    std::vector<std::string> As(std::vector<std::string> command) const {
        std::vector<std::string> argv{"setpriv", "--reuid=" + std::to_string(m_uid),
                                      "--regid=" + std::to_string(m_gid), "--clear-groups"};
        argv.insert(argv.end(), command.begin(), command.end());
        return argv;
    }
    uid_t Uid() const { return m_uid; }
    gid_t Gid() const { return m_gid; }

private:
    std::string m_name;
    bool m_made = false;
    std::string m_error;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
};

platform::TcpEnd Loopback4(unsigned port) {
    platform::TcpEnd end;
    end.address[10] = end.address[11] = 0xFF;
    end.address[12] = 127;
    end.address[15] = 1;
    end.port = port;
    return end;
}

} // namespace

TEST(LocalPeerTest, TheOwnerIsTheRowWhoseLocalEndIsThePeer) {
    // Rows as the kernel prints them: a listener, the bridge's end (uid 0),
    // the page's end (uid 1001) over IPv4, and one over IPv6 (uid 1002).
    const std::string tcp =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
        "   0: 0100007F:41F6 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 1 1\n"
        "   1: 0100007F:41F6 0100007F:D431 01 00000000:00000000 00:00000000 00000000     0        0 2 1\n"
        "   2: 0100007F:D431 0100007F:41F6 01 00000000:00000000 00:00000000 00000000  1001        0 3 1\n";
    const std::string tcp6 =
        "  sl  local_address                         remote_address                        st tx_queue "
        "rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
        "   0: 00000000000000000000000001000000:A000 00000000000000000000000001000000:41F6 01 "
        "00000000:00000000 00:00000000 00000000  1002        0 4 1\n"
        "   1: 0000000000000000FFFF00000100007F:B000 0000000000000000FFFF00000100007F:41F6 01 "
        "00000000:00000000 00:00000000 00000000  1003        0 5 1\n";
    platform::TcpEnd v6peer, v6self;
    v6peer.address[15] = 1;
    v6peer.port = 0xA000;
    v6self.address[15] = 1;
    v6self.port = 0x41F6;
    struct {
        const std::string* table;
        platform::TcpEnd peer, self;
        bool found;
        uid_t uid;
    } cases[] = {
        {&tcp, Loopback4(0xD431), Loopback4(0x41F6), true, 1001},
        // Our own end is never taken for the peer's.
        {&tcp, Loopback4(0x41F6), Loopback4(0xD431), true, 0},
        {&tcp, Loopback4(0xD432), Loopback4(0x41F6), false, 0},
        {&tcp6, v6peer, v6self, true, 1002},
        // A v4-mapped socket of the IPv6 table is the IPv4 peer it stands for.
        {&tcp6, Loopback4(0xB000), Loopback4(0x41F6), true, 1003},
        {&tcp6, Loopback4(0xA000), Loopback4(0x41F6), false, 0},
    };
    for (const auto& c : cases) {
        uid_t uid = 4242;
        EXPECT_EQ(platform::FindTcpOwnerInTable(*c.table, c.peer, c.self, uid), c.found) << c.peer.port;
        if (c.found) {
            EXPECT_EQ(uid, c.uid) << c.peer.port;
        }
    }
}

TEST(LocalPeerTest, TheListenerIsTheOneOnTheAddressElseTheOneOnEveryAddress) {
    // A listener on 127.0.0.1:0x1F90 (uid 1005) and on every IPv4 address
    // (uid 1006) of the same port; one on every IPv4 address of 0x1F91
    // (1007); a connection, not a listener, on 0x1F92 (1008).
    const std::string tcp =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
        "   0: 00000000:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1006        0 1 1\n"
        "   1: 0100007F:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1005        0 2 1\n"
        "   2: 00000000:1F91 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1007        0 3 1\n"
        "   3: 0100007F:1F92 0100007F:D431 01 00000000:00000000 00:00000000 00000000  1008        0 4 1\n";
    // Every IPv6 address (and IPv4 through it) on 0x1F93 (1009).
    const std::string tcp6 =
        "  sl  local_address                         remote_address                        st tx_queue "
        "rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
        "   0: 00000000000000000000000000000000:1F93 00000000000000000000000000000000:0000 0A "
        "00000000:00000000 00:00000000 00000000  1009        0 5 1\n";
    platform::TcpEnd v6;
    v6.address[15] = 1;
    struct {
        const std::string* table;
        platform::TcpEnd end;
        bool found, exact;
        uid_t uid;
    } cases[] = {
        {&tcp, Loopback4(0x1F90), true, true, 1005}, {&tcp, Loopback4(0x1F91), true, false, 1007},
        {&tcp, Loopback4(0x1F92), false, false, 0},  {&tcp6, Loopback4(0x1F93), true, false, 1009},
        {&tcp6, Loopback4(0x1F90), false, false, 0},
    };
    for (const auto& c : cases) {
        uid_t uid = 4242;
        bool exact = false;
        EXPECT_EQ(platform::FindTcpListenerOwnerInTable(*c.table, c.end, uid, &exact), c.found) << c.end.port;
        if (c.found) {
            EXPECT_EQ(uid, c.uid) << c.end.port;
            EXPECT_EQ(exact, c.exact) << c.end.port;
        }
    }
    // 0.0.0.0 does not serve ::1.
    v6.port = 0x1F91;
    uid_t uid = 0;
    EXPECT_FALSE(platform::FindTcpListenerOwnerInTable(tcp, v6, uid));
    v6.port = 0x1F93;
    EXPECT_TRUE(platform::FindTcpListenerOwnerInTable(tcp6, v6, uid));
}

namespace {

int Listen(sockaddr_in& address) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), n) != 0 || ::listen(fd, 4096) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &n) != 0)
        return -1;
    return fd;
}

int ConnectTo(const sockaddr_in& address) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// Thousands of other connections on the machine (a flood of them at the
// bridge's port among them) do not make a lookup read the machine's whole
// tables: the kernel is asked for the one socket. A connection whose
// program has closed it stands for nobody.
TEST(LocalPeerTest, LookupsAskForTheOneSocketHoweverManyTheMachineHas) {
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    const rlim_t wanted = 3200;
    if (files.rlim_cur < wanted && files.rlim_max >= wanted) {
        files.rlim_cur = wanted;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    ::getrlimit(RLIMIT_NOFILE, &files);
    const int flood = static_cast<int>(std::min<rlim_t>(3000, files.rlim_cur - 100));
    sockaddr_in address{};
    const int listener = Listen(address);
    ASSERT_GE(listener, 0);
    const unsigned long readsBefore = platform::GetTcpTableReadCount();
    std::vector<int> held;
    for (int i = 0; i < flood; ++i) {
        const int fd = ConnectTo(address);
        ASSERT_GE(fd, 0) << i;
        held.push_back(fd);
    }
    // The page: the newest connection, taken off the queue after the flood's.
    const int page = ConnectTo(address);
    ASSERT_GE(page, 0);
    int accepted = -1;
    for (int i = 0; i <= flood; ++i) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        ASSERT_GE(fd, 0);
        if (i < flood)
            held.push_back(fd);
        else
            accepted = fd;
    }
    uid_t uid = 4242;
    std::string error;
    EXPECT_TRUE(platform::FindLocalTcpPeerUser(accepted, uid, error)) << error;
    EXPECT_EQ(uid, ::geteuid());
    platform::TcpEnd end = Loopback4(ntohs(address.sin_port));
    uid = 4242;
    EXPECT_TRUE(platform::FindLocalTcpListenerUser(end, uid, error)) << error;
    EXPECT_EQ(uid, ::geteuid());
    // Closed by its program, the page's end is no program's.
    ::close(page);
    EXPECT_FALSE(platform::FindLocalTcpPeerUser(accepted, uid, error));
    EXPECT_EQ(platform::GetTcpTableReadCount(), readsBefore) << "the lookups read /proc/net/tcp";
    ::close(accepted);
    for (int fd : held)
        ::close(fd);
    ::close(listener);
    EXPECT_FALSE(platform::FindLocalTcpListenerUser(end, uid, error));
    EXPECT_EQ(platform::GetTcpTableReadCount(), readsBefore);
    if (::geteuid() == 0) {
        const zeltest::ForeignListener foreign(65534, 65534);
        ASSERT_GT(foreign.Port(), 0);
        EXPECT_TRUE(platform::FindLocalTcpListenerUser(Loopback4(foreign.Port()), uid, error)) << error;
        EXPECT_EQ(uid, 65534u);
    }
}

TEST(BridgePeerUserTest, AnotherLocalUsersProgramIsCutOffBeforeTheHandshake) {
    ZEL_REQUIRE_PYTHON_MODULE("websocket");
    ZEL_REQUIRE_PROGRAM("setpriv");
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make a second local user for the test and run a page as it";
    TemporaryUser other;
    ASSERT_TRUE(other.Made()) << other.Error();

    zeltest::ScratchFolder scratch;
    const std::string root = std::filesystem::canonical(scratch.Path()).string();
    bridge_test::UseFoldersIn(root);
    const std::string log = root + "/bridge.log";
    bridge_test::BridgeRun run =
        bridge_test::StartBridge(root, std::string("HostProgram=") + ZEL_HOST_PROGRAM + "\n", log);
    const bool listening = run.pid > 0 && run.port > 0;
    const int bridge = run.pid;
    const int port = run.port;
    const std::string page = zeltest::ReadTextFile(ZEL_TEST_DATA_DIR "/bridge/other_user_page.py");
    // The page's server: ours, and the other user's on a port of localhost.
    sockaddr_in served{};
    const int ownServer = Listen(served);
    ASSERT_GE(ownServer, 0);
    const zeltest::ForeignListener otherServer(other.Uid(), other.Gid());
    ASSERT_GT(otherServer.Port(), 0);
    const std::string ownOrigin = "http://localhost:" + std::to_string(ntohs(served.sin_port));
    const std::string otherOrigin = "http://localhost:" + std::to_string(otherServer.Port());
    const std::vector<std::string> client{zeltest::PythonProgram(), "-c", page, std::to_string(port),
                                          ownOrigin};
    const zeltest::ProcessResult foreign =
        listening ? zeltest::RunProgram(other.As(client)) : zeltest::ProcessResult{};
    // The same client as the bridge's own user is let in.
    const zeltest::ProcessResult own = listening ? zeltest::RunProgram(client) : zeltest::ProcessResult{};
    // But not with a page the other user serves on localhost: what it would
    // make the bridge user's program do (read a file of that user's, export
    // it where the other can read it) is no page of the bridge user's.
    const zeltest::ProcessResult servedByOther =
        listening
            ? zeltest::RunProgram({zeltest::PythonProgram(), "-c", page, std::to_string(port), otherOrigin})
            : zeltest::ProcessResult{};
    ::close(ownServer);
    if (bridge > 0) {
        ::kill(bridge, SIGTERM);
        zeltest::WaitProgram(bridge, 30s);
    }
    const std::string said = zeltest::ReadTextFile(log);
    ASSERT_TRUE(listening) << run.failure << said;

    EXPECT_EQ(foreign.status, 0) << foreign.output << foreign.errors;
    for (const char* line :
         {"raw 127.0.0.1 refused", "page 127.0.0.1 refused", "raw ::1 refused", "page ::1 refused"})
        EXPECT_NE(foreign.output.find(line), std::string::npos) << line << "\n" << foreign.output;
    EXPECT_EQ(foreign.output.find("answered"), std::string::npos) << foreign.output;
    EXPECT_NE(own.output.find("page 127.0.0.1 answered 'CHECKVERSION#true'"), std::string::npos)
        << own.output << own.errors << "\n--- bridge:\n"
        << said;
    EXPECT_NE(own.output.find("page ::1 answered 'CHECKVERSION#true'"), std::string::npos) << own.output;
    for (const char* line : {"page 127.0.0.1 refused", "page ::1 refused"})
        EXPECT_NE(servedByOther.output.find(line), std::string::npos) << line << "\n" << servedByOther.output;
    EXPECT_EQ(servedByOther.output.find("page 127.0.0.1 answered"), std::string::npos)
        << servedByOther.output;
    EXPECT_NE(said.find("another local user's program (uid " + std::to_string(other.Uid()) + ") serves it"),
              std::string::npos)
        << said;
    // Each refusal is in the log, naming the user.
    const std::string refusal =
        "refused a connection from another local user (uid " + std::to_string(other.Uid());
    size_t count = 0;
    for (size_t at = said.find(refusal); at != std::string::npos; at = said.find(refusal, at + 1))
        ++count;
    EXPECT_EQ(count, 4u) << said;
}
