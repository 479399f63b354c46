#include "host/RunCleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <utility>

#include "platform/ExternalProgram.h"
#include "platform/Folders.h"
#include "platform/WorkLeftovers.h"

namespace {

constexpr std::string_view kRunFolderPrefix = "cmdline-";

// The pid in "<prefix><pid>-<rest>", or 0 when the name is not of that form.
pid_t PidOfName(std::string_view name, std::string_view prefix) {
    if (name.substr(0, prefix.size()) != prefix)
        return 0;
    name.remove_prefix(prefix.size());
    long pid = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (ec != std::errc() || pid <= 0 || end == name.data() + name.size() || *end != '-' ||
        end + 1 == name.data() + name.size())
        return 0;
    return static_cast<pid_t>(pid);
}

bool IsDead(pid_t pid) {
    return pid != getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

std::string TempFolder() {
    std::string temp = platform::GetSystemTempPath().ToUtf8();
    if (!temp.empty() && temp.back() != '/')
        temp += '/';
    return temp;
}

// Calls `take` for each entry of the folder whose name starts with the
// prefix and carries a pid that `pick` accepts, and that belongs to this user.
template <class Pick, class Take>
void ForEachEntry(const std::string& folder, std::string_view prefix, Pick pick, Take take) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    const int fd = ::dirfd(dir);
    std::vector<std::pair<std::string, bool>> found;
    while (dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        const pid_t pid = PidOfName(name, prefix);
        if (pid == 0 || !pick(pid))
            continue;
        struct stat st {};
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != ::getuid())
            continue;
        found.emplace_back(std::string(name), S_ISDIR(st.st_mode));
    }
    ::closedir(dir);
    for (const auto& [name, isFolder] : found)
        take(folder, name, isFolder);
}

} // namespace

std::string MakeRunFolder() {
    const std::string temp = TempFolder();
    if (temp.empty())
        return {};
    std::string pattern = temp + std::string(kRunFolderPrefix) + std::to_string(getpid()) + "-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return {};
    return pattern;
}

void SweepLeftovers(const std::vector<std::string>& outputFolders) {
    const std::string temp = TempFolder();
    if (!temp.empty()) {
        ForEachEntry(temp.substr(0, temp.size() - 1), kRunFolderPrefix, IsDead,
                     [](const std::string& folder, const std::string& name, bool isFolder) {
                         if (!isFolder)
                             return;
                         std::error_code ignored;
                         std::filesystem::remove_all(folder + "/" + name, ignored);
                     });
    }
    platform::SweepEndedWorkFolders();
    for (const std::string& folder : outputFolders)
        platform::SweepEndedWorkFiles(folder);
}

void RemoveOwnWorkFiles(const std::vector<std::string>& outputFolders) {
    for (const std::string& folder : outputFolders)
        platform::RemoveOwnWorkFiles(folder);
}

RunCleanup::RunCleanup(std::string runFolder, std::vector<std::string> outputFolders)
    : m_runFolder(std::move(runFolder)), m_outputFolders(std::move(outputFolders)) {
    sigemptyset(&m_signals);
    sigaddset(&m_signals, SIGINT);
    sigaddset(&m_signals, SIGTERM);
    sigaddset(&m_signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &m_signals, &m_oldMask);
    m_signalFd = ::signalfd(-1, &m_signals, SFD_CLOEXEC);
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC);
    m_watcher = std::thread([this] { Watch(); });
}

RunCleanup::~RunCleanup() {
    m_stop = true;
    Wake();
    m_watcher.join();
    for (int fd : {m_signalFd, m_wakeFd})
        if (fd >= 0)
            ::close(fd);
    pthread_sigmask(SIG_SETMASK, &m_oldMask, nullptr);
}

void RunCleanup::Wake() {
    if (m_wakeFd < 0)
        return;
    const uint64_t one = 1;
    while (::write(m_wakeFd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void RunCleanup::SetHardDeadline(std::chrono::steady_clock::time_point at, std::string message) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hasDeadline = true;
    m_deadline = at;
    m_deadlineMessage = std::move(message);
    Wake();
}

void RunCleanup::AddOutputFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_outputFolders.push_back(folder);
}

void RunCleanup::RemoveLeftovers() {
    // A converter the run started ends with it, and the process group it
    // made with it: nothing of the run goes on under init.
    platform::EndRunningPrograms();
    platform::RemoveOwnWorkFolders();
    // A job still writing may add a file while the folder goes: try again.
    for (int attempt = 0; attempt < 5 && !m_runFolder.empty(); ++attempt) {
        std::error_code ec;
        std::filesystem::remove_all(m_runFolder, ec);
        if (!ec)
            break;
    }
    std::vector<std::string> folders;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        folders = m_outputFolders;
    }
    RemoveOwnWorkFiles(folders);
}

void RunCleanup::EndBySignal(int sig) {
    RemoveLeftovers();
    std::fprintf(stderr, "ZelViewer4: stopped by signal %d; the run's temp files are removed\n", sig);
    // The signal ends the process as it would have without the run's
    // handling, so the caller sees how it ended.
    ::signal(sig, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    ::raise(sig);
    ::_exit(128 + sig);
}

void RunCleanup::Watch() {
    // The watcher sleeps until a signal comes, the run ends or changes its
    // deadline, or the deadline passes, so the end of a run never waits
    // for it. Without the descriptors it looks in short steps instead.
    bool waits = m_signalFd >= 0 && m_wakeFd >= 0;
    const timespec step{0, 100 * 1000 * 1000};
    while (!m_stop.load()) {
        int timeout = -1;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_hasDeadline) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                    m_deadline - std::chrono::steady_clock::now());
                timeout = static_cast<int>(std::clamp<long long>(left.count(), 0, 24LL * 3600 * 1000));
            }
        }
        if (waits) {
            pollfd fds[2] = {{m_signalFd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
            if (::poll(fds, 2, timeout) < 0 && errno != EINTR) {
                // A wait that fails would fail again at once: look in steps.
                waits = false;
                continue;
            }
            if (fds[0].revents & POLLIN) {
                signalfd_siginfo info{};
                if (::read(m_signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
                    EndBySignal(static_cast<int>(info.ssi_signo));
            }
            if (fds[1].revents & POLLIN) {
                uint64_t count = 0;
                (void)!::read(m_wakeFd, &count, sizeof count);
            }
        } else {
            const int sig = sigtimedwait(&m_signals, nullptr, &step);
            if (sig > 0)
                EndBySignal(sig);
        }
        std::string message;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stop.load() || !m_hasDeadline || std::chrono::steady_clock::now() < m_deadline)
                continue;
            message = m_deadlineMessage;
        }
        RemoveLeftovers();
        std::fprintf(stderr, "ZelViewer4: %s\n", message.c_str());
        std::fflush(stderr);
        ::_exit(1);
    }
}
