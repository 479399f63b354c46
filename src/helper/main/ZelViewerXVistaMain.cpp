// ZelViewerXVista: the control's helper program. The control starts it with
// one end of a socketpair and calls its methods by name; pkexec starts its
// elevated half for moves into protected folders.

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "helper/HelperRegistration.h"
#include "helper/HelperServer.h"

namespace {

const char kUsage[] = "usage: ZelViewerXVista --register | --unregister\n"
                      "The helper serves the ZelViewer control that starts it; it does not run on its own.\n";

// The channel must be a stream socket of a peer of this very user: the end
// of the socketpair the control handed down.
bool IsControlChannel(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode))
        return false;
    int type = 0;
    socklen_t length = sizeof type;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM)
        return false;
    ucred peer{};
    length = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != geteuid())
        return false;
    // A listening socket is no channel: the helper serves only its control.
    int listening = 0;
    length = sizeof listening;
    return getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) == 0 && listening == 0;
}

} // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    const std::string option = argc == 2 ? argv[1] : "";
    const helper::HelperSettings settings = helper::HelperSettings::FromEnvironment();
    if (option == "--register") {
        if (!helper::RegisterHelper(settings.selfPath)) {
            std::fputs("ZelViewerXVista: the registration could not be written\n", stderr);
            return 1;
        }
        return 0;
    }
    if (option == "--unregister")
        return helper::UnregisterHelper() ? 0 : 1;
    if (option == "--elevated")
        return helper::RunElevatedHalf(settings);
    if (option.rfind("--channel=", 0) == 0) {
        char* end = nullptr;
        const long fd = std::strtol(option.c_str() + 10, &end, 10);
        if (*end == '\0' && fd > 2 && fd < 1024 && IsControlChannel(static_cast<int>(fd)))
            return helper::ServeChannel(static_cast<int>(fd), settings);
    }
    std::fputs(kUsage, stderr);
    return 2;
}
