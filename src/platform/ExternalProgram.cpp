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
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

// Enough of a converter's messages to say why it failed.
constexpr size_t kMaxKeptOutput = 64 * 1024;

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
    // Each keeper ends its program with everything it started, and then
    // itself.
    for (std::atomic<pid_t>& slot : g_running)
        if (const pid_t keeper = slot.load(); keeper > 0)
            ::kill(keeper, SIGTERM);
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

// What the keeper needs, made before the fork: after it, in a process that
// had threads, only calls that take no lock may be made.
struct KeeperStart {
    const char* path;
    char* const* argv;
    // The program's standard input; -1 for /dev/null.
    int inputFd;
    int outputFd;
    // Takes the errno of a program that could not be started.
    int errorFd;
    // The caller's ends of the pipes, which the keeper closes so that the
    // program sees the end of its input.
    int callerOutputFd;
    int callerInputFd;
    pid_t parent;
};

void WriteAll(int fd, const void* data, size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = write(fd, at, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return;
        at += put;
        size -= static_cast<size_t>(put);
    }
}

// Kills every child of this process until none is left. A killed child's
// own children become this process's (it is their subreaper) before the
// child can be waited for, so every descendant comes round in turn,
// whichever session or group it moved to. Returns the program's wait
// status if it was waited for here.
void EndDescendants(pid_t program, int& programStatus, bool& programWaited) {
    char path[64];
    {
        // "/proc/<pid>/task/<pid>/children", without a formatting call.
        char digits[16];
        int n = 0;
        for (pid_t v = getpid(); v > 0 && n < 15; v /= 10)
            digits[n++] = static_cast<char>('0' + v % 10);
        size_t at = 0;
        auto put = [&](const char* text) {
            while (*text && at + 1 < sizeof path)
                path[at++] = *text++;
        };
        auto number = [&] {
            for (int k = n; k > 0 && at + 1 < sizeof path; --k)
                path[at++] = digits[k - 1];
        };
        put("/proc/");
        number();
        put("/task/");
        number();
        put("/children");
        path[at] = 0;
    }
    ::kill(-program, SIGKILL);
    for (;;) {
        const int fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            char buffer[4096];
            pid_t pid = 0;
            for (;;) {
                const ssize_t got = read(fd, buffer, sizeof buffer);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    break;
                for (ssize_t i = 0; i < got; ++i) {
                    if (buffer[i] >= '0' && buffer[i] <= '9') {
                        pid = pid * 10 + (buffer[i] - '0');
                    } else if (pid > 0) {
                        ::kill(pid, SIGKILL);
                        pid = 0;
                    }
                }
            }
            if (pid > 0)
                ::kill(pid, SIGKILL);
            close(fd);
        }
        int status = 0;
        const pid_t done = waitpid(-1, &status, 0);
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            return;
        if (done == program && !programWaited) {
            programStatus = status;
            programWaited = true;
        }
    }
}

// The keeper: the process between the caller and the program. It is the
// subreaper of what the program starts, so that nothing the program
// started outlives it, not even a process that left the program's group
// and session (setsid): when the program ends, or the caller asks it to
// stop (SIGTERM) or goes away, the keeper ends every descendant, then
// itself, with the program's exit status or signal.
[[noreturn]] void Keep(const KeeperStart& start) {
    close(start.callerOutputFd);
    if (start.callerInputFd >= 0)
        close(start.callerInputFd);
    signal(SIGCHLD, SIG_DFL);
    sigset_t stops;
    sigemptyset(&stops);
    for (int sig : {SIGCHLD, SIGTERM, SIGHUP, SIGINT})
        sigaddset(&stops, sig);
    sigprocmask(SIG_BLOCK, &stops, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != start.parent)
        _exit(127);
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    setpgid(0, 0);
    const pid_t program = fork();
    if (program == 0) {
        setpgid(0, 0);
        for (int sig = 1; sig < NSIG; ++sig)
            signal(sig, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        const int input = start.inputFd >= 0 ? start.inputFd : open("/dev/null", O_RDONLY);
        if (input < 0 || dup2(input, STDIN_FILENO) < 0 || dup2(start.outputFd, STDOUT_FILENO) < 0 ||
            dup2(start.outputFd, STDERR_FILENO) < 0) {
            const int error = errno;
            WriteAll(start.errorFd, &error, sizeof error);
            _exit(127);
        }
        execve(start.path, start.argv, environ);
        const int error = errno;
        WriteAll(start.errorFd, &error, sizeof error);
        _exit(127);
    }
    if (program < 0) {
        const int error = errno;
        WriteAll(start.errorFd, &error, sizeof error);
        _exit(127);
    }
    setpgid(program, program);
    close(start.errorFd);
    close(start.outputFd);
    if (start.inputFd >= 0)
        close(start.inputFd);
    // A keeper that is itself ended by the program's signal leaves no core.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);

    int status = 0;
    bool waited = false;
    while (!waited) {
        siginfo_t info{};
        if (sigwaitinfo(&stops, &info) < 0)
            continue;
        if (info.si_signo != SIGCHLD)
            break;
        int childStatus = 0;
        pid_t done;
        while ((done = waitpid(-1, &childStatus, WNOHANG)) > 0) {
            if (done == program) {
                status = childStatus;
                waited = true;
            }
        }
    }
    EndDescendants(program, status, waited);
    if (!waited || !WIFEXITED(status)) {
        const int sig = waited && WIFSIGNALED(status) ? WTERMSIG(status) : SIGKILL;
        signal(sig, SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, sig);
        sigprocmask(SIG_UNBLOCK, &only, nullptr);
        ::kill(getpid(), sig);
        _exit(128 + sig);
    }
    _exit(WEXITSTATUS(status));
}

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
    const std::string path = FindProgramPath(program);
    int errorFds[2];
    if (path.empty() || pipe2(errorFds, O_CLOEXEC) != 0) {
        result.startError = path.empty() ? ENOENT : errno;
        close(pipeFds[0]);
        close(pipeFds[1]);
        if (input) {
            close(inputFds[0]);
            close(inputFds[1]);
        }
        return result;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const KeeperStart start{path.c_str(), argv.data(), input ? inputFds[0] : -1, pipeFds[1],
                            errorFds[1],  pipeFds[0],  input ? inputFds[1] : -1, getpid()};
    const pid_t pid = fork();
    if (pid == 0)
        Keep(start);
    close(pipeFds[1]);
    close(errorFds[1]);
    if (input)
        close(inputFds[0]);
    int spawned = pid < 0 ? errno : 0;
    if (pid > 0) {
        // The errno of a program that could not be started; nothing once it runs.
        int error = 0;
        ssize_t got;
        while ((got = read(errorFds[0], &error, sizeof error)) < 0 && errno == EINTR) {
        }
        if (got == static_cast<ssize_t>(sizeof error)) {
            spawned = error;
            int ignored = 0;
            WaitForExit(pid, ignored);
        }
    }
    close(errorFds[0]);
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
    // Whatever the program started ends with it: the keeper sees to it.
    kill(pid, SIGTERM);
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
