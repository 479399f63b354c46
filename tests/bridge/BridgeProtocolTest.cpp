#include <gtest/gtest.h>

#include "bridge/BridgeProtocol.h"
#include "bridge/BridgeSettings.h"
#include "bridge/SystemQueries.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

TEST(BridgeProtocolTest, CommandExtraction) {
    struct {
        const char16_t* request;
        const char* command;
    } cases[] = {
        {u"reqtype\x1Fretrieve\x1E", "retrieve"},
        {u"fileUrl\x1Fx\x1Ereqtype\x1Fsetpage#3\x1Ejrf\x1Fa\x1E", "setpage#3"},
        {u"reqtype\x1Fretrieve", ""},           // last record without RS: no command
        {u"xxxxxxxprint\x1E", "print"},         // no "reqtype": from the eighth character
        {u"REQTYPE\x1Fprint\x1E", "\x1Fprint"}, // the key's case counts
        {u"abc", ""},
        {u"reqtype\x1F\x1E", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtractCommand(CString(c.request)), CString(c.command)) << CString(c.request).ToUtf8();
    EXPECT_EQ(CommandArgument(CString("setvisibletbbutton#btn#false")), CString("btn#false"));
    EXPECT_EQ(CommandArgument(CString("exportfile")), CString("exportfile"));
}

TEST(BridgeProtocolTest, VersionCheck) {
    struct {
        const char* page;
        bool answer;
    } cases[] = {
        {"4, 0, 2312, 801", true},   {"4, 0, 2312, 800", true}, {"4, 0, 2312, 802", false},
        {"4, 0, 2401, 1", false},    {"3, 9, 9999, 9", true},   {"4, 0, 2312, 9", true},
        {"4, 0, 2312, 8010", false}, {"checkversion", false},   {"", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckVersion(CString(c.page)), c.answer) << c.page;
}

TEST(BridgeProtocolTest, ReplyForms) {
    EXPECT_EQ(NarrowReply(CString("RESET#complete")).size(), 14u);
    auto utf8 = Utf8ReplyWithTerminator(CString("PRINTERLIST#프린터"));
    std::string expected = "PRINTERLIST#프린터";
    expected.push_back('\0');
    EXPECT_EQ(std::string(utf8.begin(), utf8.end()), expected);
}

TEST(BridgeProtocolTest, SettingsFile) {
    BridgeSettings s;
    s.Read("# comment\nCertificateFile = /a/c.crt\nPrivateKeyFile=/a/k.key\nAllowedOrigins=https://a, "
           "https://b:8443\n"
           "Ports=1234, 99999, x, 5678\nHostStartPolls=abc\nHostStartPollMs=50\nnonsense\n");
    EXPECT_EQ(s.certificateFile, "/a/c.crt");
    EXPECT_EQ(s.privateKeyFile, "/a/k.key");
    EXPECT_EQ(s.allowedOrigins, (std::vector<std::string>{"https://a", "https://b:8443"}));
    EXPECT_EQ(s.ports, (std::vector<int>{1234, 5678}));
    EXPECT_EQ(s.timings.startPolls, 5);
    EXPECT_EQ(s.timings.startPollMs, 50);
}

TEST(BridgeProtocolTest, PortsTakenByTcpOrUdp) {
    auto bound = [](int type, int& port) {
        int fd = ::socket(AF_INET, type, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0)
            return -1;
        port = ntohs(a.sin_port);
        return fd;
    };
    int tcpPort = 0, udpPort = 0;
    int tcp = bound(SOCK_STREAM, tcpPort); // bound, not even listening
    int udp = bound(SOCK_DGRAM, udpPort);
    ASSERT_GE(tcp, 0);
    ASSERT_GE(udp, 0);
    ::listen(tcp, 1);
    EXPECT_TRUE(IsPortInUse(tcpPort));
    EXPECT_TRUE(IsPortInUse(udpPort));
    int freePort = 0;
    ::close(bound(SOCK_STREAM, freePort));
    int candidates[] = {tcpPort, udpPort, freePort};
    EXPECT_EQ(FindFreePort(candidates, 3), freePort);
    int takenOnly[] = {tcpPort, udpPort};
    EXPECT_EQ(FindFreePort(takenOnly, 2), 0);
    ::close(tcp);
    ::close(udp);
    CString mac = GetMacAddress();
    EXPECT_TRUE(mac == CString("ERROR") || mac.Right(1) == CString(" ")) << mac.ToUtf8();
}
