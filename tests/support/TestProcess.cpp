#include "support/TestProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace zeltest {
namespace {

struct Pipe {
    int fd[2] = {-1, -1};
    bool Open() { return pipe2(fd, O_CLOEXEC) == 0; }
    void Close(int end) {
        if (fd[end] >= 0)
            close(fd[end]);
        fd[end] = -1;
    }
    ~Pipe() {
        Close(0);
        Close(1);
    }
};

// Feeds the input and drains both outputs together, so a child that
// writes much to one stream never blocks on the other.
void Exchange(Pipe& in, Pipe& out, Pipe& err, std::string_view input, ProcessResult& result) {
    size_t written = 0;
    if (input.empty()) {
        in.Close(1);
    } else {
        // A child that stops reading early must not end the test with SIGPIPE.
        static const bool sigpipeIgnored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
        (void)sigpipeIgnored;
    }
    char buffer[65536];
    while (out.fd[0] >= 0 || err.fd[0] >= 0) {
        pollfd fds[3];
        nfds_t n = 0;
        for (int fd : {out.fd[0], err.fd[0]})
            if (fd >= 0)
                fds[n++] = {fd, POLLIN, 0};
        if (in.fd[1] >= 0)
            fds[n++] = {in.fd[1], POLLOUT, 0};
        if (poll(fds, n, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        for (nfds_t i = 0; i < n; ++i) {
            if (fds[i].revents == 0)
                continue;
            if (fds[i].fd == in.fd[1]) {
                const ssize_t w = write(in.fd[1], input.data() + written, input.size() - written);
                if (w > 0)
                    written += static_cast<size_t>(w);
                if (w < 0 || written == input.size())
                    in.Close(1);
                continue;
            }
            const ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
            Pipe& from = fds[i].fd == out.fd[0] ? out : err;
            if (r > 0)
                (&from == &out ? result.output : result.errors).append(buffer, static_cast<size_t>(r));
            else if (r == 0 || errno != EINTR)
                from.Close(0);
        }
    }
    in.Close(1);
}

} // namespace

ProcessResult RunProgram(const std::vector<std::string>& argv, std::string_view input) {
    ProcessResult result;
    if (argv.empty())
        return result;
    Pipe in, out, err;
    if (!in.Open() || !out.Open() || !err.Open())
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.fd[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err.fd[1], 2);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    in.Close(0);
    out.Close(1);
    err.Close(1);
    if (rc != 0) {
        result.errors = argv[0] + ": cannot be started";
        return result;
    }
    Exchange(in, out, err, input, result);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

ProcessResult RunShell(const std::string& command, std::string_view input) {
    return RunProgram({"/bin/sh", "-c", command}, input);
}

std::string RunCommand(const std::string& command, int* status) {
    ProcessResult result = RunShell(command);
    if (status)
        *status = result.status;
    return result.output;
}

std::string RunCommand(const std::string& command, std::string_view input) {
    return RunShell(command, input).output;
}

int StartProgram(const std::vector<std::string>& argv, const std::string& stderrFile) {
    if (argv.empty())
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!stderrFile.empty())
        posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0600);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int WaitProgram(int pid, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

std::string ShellQuote(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string TrimmedOutput(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

bool UnderCI() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && *ci != '\0';
}

std::string MissingProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (true) {
        const size_t colon = rest.find(':');
        std::string dir(rest.substr(0, colon));
        if (dir.empty())
            dir = ".";
        if (access((dir + "/" + name).c_str(), X_OK) == 0)
            return std::string();
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    return name + " is not on PATH (scripts/setup installs it)";
}

std::string PythonProgram() {
    return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

std::string MissingPythonModule(const std::string& module) {
    const std::string python = PythonProgram();
    if (python == "python3" && !MissingProgram("python3").empty())
        return "python3 is not on PATH (scripts/setup installs it)";
    if (RunProgram({python, "-c", "import " + module}).status == 0)
        return std::string();
    return "python3 cannot import " + module + " (scripts/setup installs it)";
}

namespace {

bool ReportMissing(const std::string& missing) {
    if (missing.empty())
        return true;
    if (UnderCI())
        ADD_FAILURE() << missing << " (CI is set, so a missing checker fails)";
    return false;
}

} // namespace

bool HaveChecker(const std::string& program) {
    return ReportMissing(MissingProgram(program));
}

bool HavePythonChecker(const std::string& module) {
    return ReportMissing(MissingPythonModule(module));
}

} // namespace zeltest
