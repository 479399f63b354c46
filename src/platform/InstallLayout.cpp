#include "platform/InstallLayout.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace platform {

namespace {

constexpr const char* kSharedDataFolder = "share/zelviewer";

bool IsReadableFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), R_OK) == 0;
}

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

void AddOnce(std::vector<std::string>& folders, const std::string& folder) {
    for (const std::string& known : folders)
        if (known == folder)
            return;
    folders.push_back(folder);
}

} // namespace

std::string FolderOfLoadedCode(const void* address) {
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname)
        return std::string();
    std::error_code ec;
    // A program's own code is named by the path it was started by, which
    // may be relative or a link.
    const auto path = std::filesystem::canonical(info.dli_fname, ec);
    return ec ? std::string() : path.parent_path().string();
}

std::string ProgramFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::vector<std::string> SharedDataFolders() {
    std::vector<std::string> folders;
    const std::string library = FolderOfLoadedCode(reinterpret_cast<const void*>(&SharedDataFolders));
    if (!library.empty())
        AddOnce(folders, std::filesystem::path(library).parent_path().string() + "/" + kSharedDataFolder);
    const std::string program = ProgramFolder();
    if (!program.empty())
        AddOnce(folders, std::filesystem::path(program).parent_path().string() + "/" + kSharedDataFolder);
    return folders;
}

std::string FindSharedDataFile(const std::string& relative) {
    for (const std::string& folder : SharedDataFolders()) {
        const std::string path = folder + "/" + relative;
        if (IsReadableFile(path))
            return path;
    }
    return std::string();
}

std::string FindProgramOnPath(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos)
        return std::string();
    const char* path = std::getenv("PATH");
    if (!path)
        return std::string();
    const std::string folders = path;
    for (size_t at = 0; at <= folders.size();) {
        const size_t end = std::min(folders.find(':', at), folders.size());
        const std::string folder = folders.substr(at, end - at);
        at = end + 1;
        if (folder.empty() || folder[0] != '/')
            continue;
        const std::string candidate = folder + "/" + name;
        if (IsExecutableFile(candidate))
            return candidate;
    }
    return std::string();
}

} // namespace platform
