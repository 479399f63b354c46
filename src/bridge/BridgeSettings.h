#pragma once
// The bridge's settings: "<config folder>/ZelViewerWS.conf", lines of
// key=value ('#' starts a comment). Absent keys keep their defaults.
//
//   CertificateFile, PrivateKeyFile  the TLS files (default: the app-data
//                                    folder's ZelViewerWS4/zelcrt.crt and zelkey.key),
//                                    made on the first start that finds neither
//   AllowedOrigins                   further page origins that may connect, separated by ','
//                                    ("https://reports.example.com:8443"); pages served from
//                                    localhost, 127.0.0.1 or [::1] always may (default: empty)
//   AllowMissingOrigin               "true": take handshakes without an Origin (default false)
//   MaxRequestBytes                  the longest request a connection may send (default 8 MiB)
//   MaxConnectionBytes               what one connection may hold in the bridge at once: its
//                                    unfinished request and waiting jobs, and apart from
//                                    them its replies not yet taken (default 32 MiB); a
//                                    connection past it is dropped
//   MaxTotalBytes                    the same for all connections together (default 256 MiB)
//   RetrieveTimeoutMs                how long the host has to answer a command; a retrieve
//                                    waits as long for its end (default 300000); a host that
//                                    does not answer in time is ended
//   HostCloseTimeoutMs               how long "close" and "reset" give the host to go before
//                                    it is ended (default 5000)
//   Ports                            candidate ports in order (default 16886,56888,56889)
//   HostProgram                      the viewer host (default: ZelViewer4 beside the bridge)
//   HostStartPolls, HostStartPollMs  how long to look for a started host's window

#include <string>
#include <vector>

#include "bridge/ZelViewerWSApp.h"

struct BridgeSettings {
    std::string certificateFile;
    std::string privateKeyFile;
    std::vector<std::string> allowedOrigins;
    bool allowMissingOrigin = false;
    size_t maxRequestBytes = CZelViewerWSApp::kMaxRequestBytes;
    size_t maxConnectionBytes = BridgeLimits().maxConnectionBytes;
    size_t maxTotalBytes = BridgeLimits().maxTotalBytes;
    std::vector<int> ports{16886, 56888, 56889};
    std::string hostProgram;
    BridgeTimings timings;

    // The defaults, then the user's file when there is one.
    static BridgeSettings Load();
    // Applies one file's lines; unknown keys and bad numbers are passed over.
    void Read(const std::string& text);
};
