#pragma once
// What the bridge's program tests share.

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/ScratchFolder.h"

namespace bridge_test {

// A TCP port of the loopback address that is free just now.
inline int FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(fd);
    return ntohs(a.sin_port);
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
