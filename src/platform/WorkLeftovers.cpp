#include "platform/WorkLeftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/Folders.h"

namespace platform {

namespace {

// The start time of the process (clock ticks after boot, field 22 of its
// stat line); empty when it cannot be read.
std::string StartTimeOf(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    std::FILE* file = std::fopen(path.c_str(), "re");
    if (!file)
        return {};
    char buffer[1024];
    const size_t got = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    const std::string_view line(buffer, got);
    // The command name in parentheses may hold spaces and parentheses of
    // its own: the fields are counted after the last ')'.
    const size_t close = line.rfind(')');
    if (close == std::string_view::npos)
        return {};
    size_t at = close + 1;
    // Fields 3 to 21 come before the start time.
    for (int field = 3; field <= 22; ++field) {
        while (at < line.size() && line[at] == ' ')
            ++at;
        const size_t end = line.find(' ', at);
        if (field == 22)
            return std::string(line.substr(at, end == std::string_view::npos ? line.size() - at : end - at));
        if (end == std::string_view::npos)
            return {};
        at = end;
    }
    return {};
}

bool ParsePid(std::string_view digits, pid_t& pid) {
    long value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size() || value <= 0 || value > 0x3FFFFFFF)
        return false;
    pid = static_cast<pid_t>(value);
    return true;
}

std::mutex g_sweptMutex;
std::set<std::pair<dev_t, ino_t>> g_sweptFolders; // guarded by g_sweptMutex
bool g_sweptWorkFolders = false;                  // guarded by g_sweptMutex

std::string TempFolder() {
    std::string temp = GetSystemTempPath().ToUtf8();
    while (temp.size() > 1 && temp.back() == '/')
        temp.pop_back();
    return temp;
}

// Calls `take` with each entry of the open folder that belongs to this
// user, and whether it is a folder (links are neither: they are never
// followed or removed).
template <class Take> void ForEachOwnEntryAt(int folderFd, Take take) {
    const int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    std::vector<std::pair<std::string, bool>> found;
    while (dirent* entry = ::readdir(dir)) {
        struct stat st {};
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != ::getuid())
            continue;
        if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))
            found.emplace_back(entry->d_name, S_ISDIR(st.st_mode));
    }
    for (const auto& [name, isFolder] : found)
        take(::dirfd(dir), name, isFolder);
    ::closedir(dir);
}

template <class Take> void ForEachOwnEntry(const std::string& folder, Take take) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ForEachOwnEntryAt(fd, take);
    ::close(fd);
}

// The owner mark of a work file's name, or empty.
std::string_view WorkFileMark(std::string_view name) {
    if (name.substr(0, kWorkFilePrefix.size()) != kWorkFilePrefix)
        return {};
    name.remove_prefix(kWorkFilePrefix.size());
    const std::string_view mark = LeadingProcessMark(name);
    // Something must follow the '-' after the mark.
    return mark.size() + 1 < name.size() ? mark : std::string_view();
}

// The owner mark of a work folder's name ("<prefix>.zw<mark>-XXXXXX"), or empty.
std::string_view WorkFolderMark(std::string_view name) {
    const size_t infix = name.rfind(kWorkFolderInfix);
    if (infix == std::string_view::npos)
        return {};
    name.remove_prefix(infix + kWorkFolderInfix.size());
    const std::string_view mark = LeadingProcessMark(name);
    return !mark.empty() && name.size() == mark.size() + 7 ? mark : std::string_view();
}

void RemoveFolder(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

} // namespace

const std::string& OwnProcessMark() {
    static const std::string mark = [] {
        const pid_t self = ::getpid();
        const std::string start = StartTimeOf(self);
        return std::to_string(self) + (start.empty() ? std::string() : "." + start);
    }();
    return mark;
}

std::string_view LeadingProcessMark(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    if (at == 0)
        return {};
    if (at < text.size() && text[at] == '.') {
        const size_t dot = at++;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        if (at == dot + 1)
            return {};
    }
    if (at >= text.size() || text[at] != '-')
        return {};
    return text.substr(0, at);
}

bool IsMarkOfEndedProcess(std::string_view mark) {
    const size_t dot = mark.find('.');
    pid_t pid = 0;
    if (!ParsePid(mark.substr(0, dot), pid) || pid == ::getpid())
        return false;
    if (::kill(pid, 0) != 0)
        return errno == ESRCH;
    if (dot == std::string_view::npos)
        return false;
    // The pid is in use: by the owner only when it started when the owner did.
    const std::string start = StartTimeOf(pid);
    return !start.empty() && start != mark.substr(dot + 1);
}

std::string NewWorkFileName() {
    // A name nobody can guess in advance: the folder may be shared.
    thread_local std::mt19937_64 random{std::random_device{}()};
    return std::string(kWorkFilePrefix) + OwnProcessMark() + "-" + std::to_string(random());
}

void SweepEndedWorkFilesAt(int folderFd, bool once) {
    if (once) {
        struct stat st {};
        if (::fstat(folderFd, &st) != 0)
            return;
        std::lock_guard<std::mutex> lock(g_sweptMutex);
        if (!g_sweptFolders.emplace(st.st_dev, st.st_ino).second)
            return;
    }
    ForEachOwnEntryAt(folderFd, [](int fd, const std::string& name, bool isFolder) {
        const std::string_view mark = WorkFileMark(name);
        if (!isFolder && !mark.empty() && IsMarkOfEndedProcess(mark))
            ::unlinkat(fd, name.c_str(), 0);
    });
}

void SweepEndedWorkFiles(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    SweepEndedWorkFilesAt(fd, false);
    ::close(fd);
}

void SweepEndedWorkFolders(bool once) {
    if (once) {
        std::lock_guard<std::mutex> lock(g_sweptMutex);
        if (std::exchange(g_sweptWorkFolders, true))
            return;
    }
    const std::string temp = TempFolder();
    if (temp.empty())
        return;
    ForEachOwnEntry(temp, [&](int, const std::string& name, bool isFolder) {
        const std::string_view mark = WorkFolderMark(name);
        if (isFolder && !mark.empty() && IsMarkOfEndedProcess(mark))
            RemoveFolder(temp + "/" + name);
    });
}

void RemoveOwnWorkFiles(const std::string& folder) {
    ForEachOwnEntry(folder, [](int fd, const std::string& name, bool isFolder) {
        if (!isFolder && WorkFileMark(name) == OwnProcessMark())
            ::unlinkat(fd, name.c_str(), 0);
    });
}

void RemoveOwnWorkFolders() {
    const std::string temp = TempFolder();
    if (temp.empty())
        return;
    ForEachOwnEntry(temp, [&](int, const std::string& name, bool isFolder) {
        if (isFolder && WorkFolderMark(name) == OwnProcessMark())
            RemoveFolder(temp + "/" + name);
    });
}

} // namespace platform
