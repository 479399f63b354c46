#include "platform/ClassRegistry.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/AtomicFileWriter.h"
#include "platform/Folders.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

std::string ReadSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    char buffer[4096];
    while (in && text.size() < (64u << 10)) {
        in.read(buffer, sizeof buffer);
        text.append(buffer, static_cast<size_t>(in.gcount()));
    }
    return text;
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

} // namespace

CString GetRegistrationFolder() {
    CString folder = GetConfigFolder();
    return folder.IsEmpty() ? GetSystemTempPath() + CString("ZelViewer") : folder;
}

std::string RegistryEntryPath(const std::string& relative) {
    return (fs::path(GetRegistrationFolder().ToUtf8()) / relative).string();
}

std::string ClassEntryPath(const CLSID& clsid) {
    return RegistryEntryPath("classes/" + GuidToString(clsid).ToUtf8() + ".conf");
}

std::string ProgIdEntryPath(const std::string& progId) {
    return RegistryEntryPath("progids/" + progId);
}

bool WriteRegistryEntry(const std::string& path, const std::string& content) {
    std::error_code ec;
    const fs::path file(path);
    fs::create_directories(file.parent_path(), ec);
    if (!fs::is_directory(file.parent_path(), ec))
        return false;
    return TryWriteFileAtomically(CString::FromUtf8(path), reinterpret_cast<const uint8_t*>(content.data()),
                                  content.size(), 0644) == 0;
}

bool RemoveRegistryEntry(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
    return !ec && !fs::exists(path, ec);
}

std::string FindRegisteredClassValue(const std::string& progId, const std::string& key) {
    if (progId.empty() || progId.find('/') != std::string::npos || progId.front() == '.')
        return std::string();
    const std::string clsid = Trimmed(ReadSmallFile(ProgIdEntryPath(progId)));
    if (clsid.size() != 38 || clsid.front() != '{' || clsid.back() != '}')
        return std::string();
    std::istringstream entry(ReadSmallFile(RegistryEntryPath("classes/" + clsid + ".conf")));
    for (std::string line; std::getline(entry, line);) {
        if (line.rfind(key + "=", 0) == 0)
            return Trimmed(line.substr(key.size() + 1));
    }
    return std::string();
}

} // namespace platform
