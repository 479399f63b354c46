#include "platform/ExternalProgram.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

// Enough of a converter's messages to say why it failed.
constexpr size_t kMaxKeptOutput = 64 * 1024;

class FileActions {
public:
    FileActions() { posix_spawn_file_actions_init(&m_actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&m_actions); }
    posix_spawn_file_actions_t* Get() { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
};

class SpawnAttributes {
public:
    SpawnAttributes() { posix_spawnattr_init(&m_attributes); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&m_attributes); }
    posix_spawnattr_t* Get() { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
};

std::string Absolute(const std::string& path) {
    if (path.front() == '/')
        return path;
    char* absolute = realpath(path.c_str(), nullptr);
    std::string resolved = absolute ? absolute : "";
    std::free(absolute);
    return resolved;
}

// The exit status, or -1 with the signal that ended the child in `signal`.
int WaitForExit(pid_t pid, int& signal) {
    signal = 0;
    int status = 0;
    pid_t done;
    while ((done = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    // A child that cannot be waited for (ECHILD: someone else reaped it)
    // has no exit status to report, least of all success.
    if (done != pid)
        return -1;
    if (WIFSIGNALED(status))
        signal = WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The process groups of the programs running now, so that a process that
// is ended outright (a signal, a hard deadline) can end them first. Slots
// of atomics: read from a thread that is about to end the process, without
// a lock that a stopped thread may hold.
constexpr size_t kRunningSlots = 32;
std::atomic<pid_t> g_running[kRunningSlots];

// Holds a slot for the program's group while it runs.
class RunningGroup {
public:
    explicit RunningGroup(pid_t group) {
        for (std::atomic<pid_t>& slot : g_running) {
            pid_t none = 0;
            if (slot.compare_exchange_strong(none, group)) {
                m_slot = &slot;
                break;
            }
        }
    }
    ~RunningGroup() {
        if (m_slot)
            m_slot->store(0);
    }
    RunningGroup(const RunningGroup&) = delete;
    RunningGroup& operator=(const RunningGroup&) = delete;

private:
    std::atomic<pid_t>* m_slot = nullptr;
};

} // namespace

void EndRunningPrograms() {
    for (std::atomic<pid_t>& slot : g_running)
        if (const pid_t group = slot.load(); group > 0)
            ::kill(-group, SIGKILL);
}

void SetChildSignalDefaults(posix_spawnattr_t* attributes, short flags) {
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(attributes, &none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(attributes, &all);
    posix_spawnattr_setflags(attributes,
                             static_cast<short>(flags | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));
}

namespace {

ProgramResult Run(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string* input, std::chrono::milliseconds limit,
                  const std::function<bool()>& cancelled) {
    ProgramResult result;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        result.startError = errno;
        return result;
    }
    int inputFds[2] = {-1, -1};
    if (input && pipe2(inputFds, O_CLOEXEC) != 0) {
        result.startError = errno;
        close(pipeFds[0]);
        close(pipeFds[1]);
        return result;
    }
    FileActions actions;
    if (input)
        posix_spawn_file_actions_adddup2(actions.Get(), inputFds[0], STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(actions.Get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(actions.Get(), pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(actions.Get(), pipeFds[1], STDERR_FILENO);
    SpawnAttributes attributes;
    SetChildSignalDefaults(attributes.Get(), POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(attributes.Get(), 0);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned =
        posix_spawnp(&pid, program.c_str(), actions.Get(), attributes.Get(), argv.data(), environ);
    close(pipeFds[1]);
    if (input)
        close(inputFds[0]);
    if (spawned != 0) {
        close(pipeFds[0]);
        if (input)
            close(inputFds[1]);
        result.startError = spawned;
        return result;
    }
    // The input goes in as the program reads it, between reads of its
    // output, so that neither side waits on a full pipe.
    size_t written = 0;
    int inputFd = -1;
    if (input) {
        inputFd = inputFds[1];
        fcntl(inputFd, F_SETFL, fcntl(inputFd, F_GETFL) | O_NONBLOCK);
        if (input->empty()) {
            close(inputFd);
            inputFd = -1;
        }
    }

    RunningGroup running(pid);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // A wait ends at the deadline or soon after the caller asks it to.
    const auto pollMs = [&]() -> int {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            return -1;
        }
        if (cancelled && cancelled()) {
            result.cancelled = true;
            return -1;
        }
        return static_cast<int>(std::min<long long>(left.count(), cancelled ? 200 : 1000));
    };
    char buffer[4096];
    for (;;) {
        const int wait = pollMs();
        if (wait < 0)
            break;
        pollfd fds[2] = {{pipeFds[0], POLLIN, 0}, {inputFd, POLLOUT, 0}};
        const int ready = poll(fds, inputFd >= 0 ? 2 : 1, wait);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        if (inputFd >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t put = write(inputFd, input->data() + written, input->size() - written);
            if (put > 0)
                written += static_cast<size_t>(put);
            if ((put < 0 && errno != EAGAIN && errno != EINTR) || written == input->size()) {
                close(inputFd);
                inputFd = -1;
            }
        }
        if (!(fds[0].revents & (POLLIN | POLLERR | POLLHUP)))
            continue;
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (result.output.size() < kMaxKeptOutput)
            result.output.append(buffer, static_cast<size_t>(got));
    }
    close(pipeFds[0]);
    if (inputFd >= 0)
        close(inputFd);
    // A program that closed its output may still run: it too has the
    // deadline and the caller's stop. Its end is seen without reaping it,
    // so that its group's id is not given out again before the group is
    // ended below.
    while (!result.timedOut && !result.cancelled) {
        siginfo_t info{};
        const int seen = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if (seen < 0 && errno == EINTR)
            continue;
        if (seen < 0 || info.si_pid == pid)
            break;
        const int wait = pollMs();
        if (wait < 0)
            break;
        poll(nullptr, 0, std::min(wait, 50));
    }
    // Whatever the program started in its group ends with it.
    kill(-pid, SIGKILL);
    result.exitStatus = WaitForExit(pid, result.termSignal);
    if (result.timedOut || result.cancelled)
        result.exitStatus = -1;
    return result;
}

} // namespace

std::string ProgramResult::DescribeEnd() const {
    if (termSignal != 0) {
        const char* name = sigabbrev_np(termSignal);
        return std::string("was ended by signal ") + std::to_string(termSignal) +
               (name ? std::string(" (SIG") + name + ")" : std::string());
    }
    return "status " + std::to_string(exitStatus);
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         std::chrono::milliseconds limit, const std::function<bool()>& cancelled) {
    return Run(program, arguments, nullptr, limit, cancelled);
}

ProgramResult RunProgramWithInput(const std::string& program, const std::vector<std::string>& arguments,
                                  const std::string& input, std::chrono::milliseconds limit) {
    return Run(program, arguments, &input, limit, {});
}

bool IsProgramAvailable(const std::string& program) {
    return !FindProgramPath(program).empty();
}

std::string FindProgramPath(const std::string& program) {
    if (program.empty())
        return std::string();
    auto executable = [](const std::string& candidate) {
        struct stat info {};
        return stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
               access(candidate.c_str(), X_OK) == 0;
    };
    if (program.find('/') != std::string::npos) {
        if (!executable(program))
            return std::string();
        return Absolute(program);
    }
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = end > start ? folders.substr(start, end - start) : std::string(".");
        const std::string candidate = folder + "/" + program;
        if (executable(candidate))
            return Absolute(candidate);
        start = end + 1;
    }
    return std::string();
}

} // namespace platform
