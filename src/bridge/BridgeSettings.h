#pragma once
// The bridge's settings: "<config folder>/ZelViewerWS.conf", lines of
// key=value ('#' starts a comment). Absent keys keep their defaults.
//
//   CertificateFile, PrivateKeyFile  the TLS files (default: the app-data
//                                    folder's Marrowby/ZelViewerWS4/zelcrt.crt and zelkey.key)
//   AllowedOrigins                   page origins that may connect, separated by ','
//                                    (default: empty, any page)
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
    std::vector<int> ports{16886, 56888, 56889};
    std::string hostProgram;
    BridgeTimings timings;

    // The defaults, then the user's file when there is one.
    static BridgeSettings Load();
    // Applies one file's lines; unknown keys and bad numbers are passed over.
    void Read(const std::string& text);
};
