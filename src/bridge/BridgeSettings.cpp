#include "bridge/BridgeSettings.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Folders.h"

namespace {

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    size_t e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

std::vector<std::string> SplitList(const std::string& s) {
    std::vector<std::string> items;
    std::istringstream in(s);
    for (std::string item; std::getline(in, item, ',');)
        if (auto t = Trim(item); !t.empty())
            items.push_back(t);
    return items;
}

bool ToInt(const std::string& s, int& value, int low, int high) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || v < low || v > high)
        return false;
    value = v;
    return true;
}

std::string ProgramFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

} // namespace

void BridgeSettings::Read(const std::string& text) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = Trim(line.substr(0, eq));
        const std::string value = Trim(line.substr(eq + 1));
        int n = 0;
        if (key == "CertificateFile") {
            certificateFile = value;
        } else if (key == "PrivateKeyFile") {
            privateKeyFile = value;
        } else if (key == "AllowedOrigins") {
            allowedOrigins = SplitList(value);
        } else if (key == "Ports") {
            std::vector<int> list;
            for (const auto& item : SplitList(value))
                if (ToInt(item, n, 1, 65535))
                    list.push_back(n);
            if (!list.empty())
                ports = list;
        } else if (key == "HostProgram") {
            hostProgram = value;
        } else if (key == "HostStartPolls" && ToInt(value, n, 0, 1000)) {
            timings.startPolls = n;
        } else if (key == "HostStartPollMs" && ToInt(value, n, 0, 60000)) {
            timings.startPollMs = n;
        } else if (key == "AllowMissingOrigin") {
            allowMissingOrigin = value == "true" || value == "1";
        } else if (key == "MaxRequestBytes" && ToInt(value, n, 1, 1 << 30)) {
            maxRequestBytes = static_cast<size_t>(n);
        } else if (key == "MaxConnectionBytes" && ToInt(value, n, 1, 1 << 30)) {
            maxConnectionBytes = static_cast<size_t>(n);
        } else if (key == "MaxTotalBytes" && ToInt(value, n, 1, 1 << 30)) {
            maxTotalBytes = static_cast<size_t>(n);
        } else if (key == "RetrieveTimeoutMs" && ToInt(value, n, 1, 3600000)) {
            timings.retrieveWaitMs = n;
        } else if (key == "HostCloseTimeoutMs" && ToInt(value, n, 1, 600000)) {
            timings.closeWaitMs = n;
        }
    }
}

BridgeSettings BridgeSettings::Load() {
    BridgeSettings s;
    const std::string data = platform::GetAppDataFolder().ToUtf8();
    s.certificateFile = data + "/ZelViewerWS4/zelcrt.crt";
    s.privateKeyFile = data + "/ZelViewerWS4/zelkey.key";
    s.hostProgram = ProgramFolder() + "/ZelViewer4";
    std::ifstream in(platform::GetConfigFolder().ToUtf8() + "/ZelViewerWS.conf");
    if (in) {
        std::stringstream text;
        text << in.rdbuf();
        s.Read(text.str());
    }
    return s;
}
