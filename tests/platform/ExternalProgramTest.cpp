// Running an outside program: its exit status and output, a program that
// is missing, one that outlives its time limit together with the process it
// started, and the private work folder that goes with everything in it.

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/ExternalProgram.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace external_program_test {

using namespace std::chrono_literals;

TEST(ExternalProgram, StatusAndOutput) {
    struct Case {
        const char* script;
        int status;
        const char* output;
        const char* end;
    } cases[] = {
        {"echo out; echo err >&2", 0, "out\nerr\n", "status 0"},
        {"exit 3", 3, "", "status 3"},
        {"read line || echo no input", 0, "no input\n", "status 0"},
        // A converter that crashes is told as such, not as a status it never gave.
        {"kill -SEGV $$", -1, "", "was ended by signal 11 (SIGSEGV)"},
    };
    for (const Case& c : cases) {
        const platform::ProgramResult r = platform::RunProgram("sh", {"-c", c.script}, 10s);
        EXPECT_EQ(r.startError, 0) << c.script;
        EXPECT_FALSE(r.timedOut) << c.script;
        EXPECT_EQ(r.exitStatus, c.status) << c.script;
        EXPECT_EQ(r.output, c.output) << c.script;
        EXPECT_EQ(r.Succeeded(), c.status == 0) << c.script;
        EXPECT_EQ(r.DescribeEnd(), c.end) << c.script;
    }
    const platform::ProgramResult missing = platform::RunProgram("/nonexistent/program", {}, 10s);
    EXPECT_EQ(missing.startError, ENOENT);
    EXPECT_FALSE(missing.Succeeded());
    EXPECT_TRUE(platform::IsProgramAvailable("sh"));
    EXPECT_TRUE(platform::IsProgramAvailable("/bin/sh"));
    EXPECT_FALSE(platform::IsProgramAvailable("/nonexistent/program"));
    EXPECT_FALSE(platform::IsProgramAvailable("zelviewer-no-such-program"));
    EXPECT_FALSE(platform::IsProgramAvailable(""));
}

TEST(ExternalProgram, AProgramPastItsLimitStopsWithWhatItStarted) {
    const auto start = std::chrono::steady_clock::now();
    // The child keeps the output open: the limit, not the end of the
    // output, ends the wait. The limit leaves the shell time to say it
    // started on a loaded machine.
    const platform::ProgramResult r = platform::RunProgram("sh", {"-c", "sleep 30 & echo started; wait"}, 3s);
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.exitStatus, -1);
    EXPECT_EQ(r.output, "started\n");
    // Far below the child's 30 s: only a wait that ignored its limit comes near.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 25s);
}

// True once the process has ended (a zombie its new parent has yet to reap
// counts), waiting up to ten seconds for it.
bool EndsSoon(pid_t pid) {
    const auto until = std::chrono::steady_clock::now() + 10s;
    for (;;) {
        if (::kill(pid, 0) != 0 && errno == ESRCH)
            return true;
        std::FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
        char state = 0;
        if (file) {
            const int matched = std::fscanf(file, "%*d (%*[^)]) %c", &state);
            std::fclose(file);
            if (matched == 1 && state == 'Z')
                return true;
        }
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::yield();
    }
}

// The caller's stop ends a program long before its limit, with what it
// started; and a program that exits leaves nothing of its group running,
// even a child that let go of the output.
TEST(ExternalProgram, TheCallersStopAndTheProgramsEndTakeItsGroupAlong) {
    int asked = 0;
    const auto start = std::chrono::steady_clock::now();
    const platform::ProgramResult stopped =
        platform::RunProgram("sh", {"-c", "sleep 30 & echo $!; wait"}, 60s, [&asked] { return ++asked > 2; });
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_FALSE(stopped.timedOut);
    EXPECT_FALSE(stopped.Succeeded());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 25s);
    pid_t child = 0;
    ASSERT_EQ(std::sscanf(stopped.output.c_str(), "%d", &child), 1) << stopped.output;
    EXPECT_TRUE(EndsSoon(child));

    const platform::ProgramResult exited =
        platform::RunProgram("sh", {"-c", "sleep 30 >/dev/null 2>&1 & echo $!"}, 60s);
    EXPECT_EQ(exited.exitStatus, 0);
    EXPECT_TRUE(exited.Succeeded());
    ASSERT_EQ(std::sscanf(exited.output.c_str(), "%d", &child), 1) << exited.output;
    EXPECT_TRUE(EndsSoon(child));
}

// A program started while this process blocks SIGTERM and ignores SIGHUP
// (as the bridge does for itself) starts with neither.
TEST(ExternalProgram, TheChildStartsWithDefaultSignals) {
    sigset_t term, old;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &term, &old);
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGHUP, &ignore, &previous);
    const platform::ProgramResult r =
        platform::RunProgram("sh", {"-c", "exec grep -E '^Sig(Blk|Ign)' /proc/self/status"}, 10s);
    sigaction(SIGHUP, &previous, nullptr);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    unsigned long long blocked = ~0ULL, ignored = ~0ULL;
    ASSERT_EQ(std::sscanf(r.output.c_str(), "SigBlk: %llx SigIgn: %llx", &blocked, &ignored), 2) << r.output;
    // Signals 1 to 31; the C library keeps the two above for itself.
    EXPECT_EQ(blocked & 0x7fffffffULL, 0U) << r.output;
    EXPECT_EQ(ignored & 0x7fffffffULL, 0U) << r.output;
}

// With SIGCHLD ignored the system reaps the child itself and the wait finds
// none: that is no exit status, and above all no success.
TEST(ExternalProgram, AChildThatCannotBeWaitedForIsNoSuccess) {
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGCHLD, &ignore, &previous);
    const platform::ProgramResult r = platform::RunProgram("sh", {"-c", "exit 3"}, 10s);
    sigaction(SIGCHLD, &previous, nullptr);
    EXPECT_EQ(r.startError, 0);
    EXPECT_EQ(r.exitStatus, -1);
    EXPECT_FALSE(r.Succeeded());
}

// True once the process has ended or is not there, waiting at most
// `limit` for the event of its end (its pidfd becomes readable).
bool EndsWithin(pid_t pid, std::chrono::milliseconds limit) {
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0)
        return errno == ESRCH;
    pollfd end{fd, POLLIN, 0};
    const int ready = ::poll(&end, 1, static_cast<int>(limit.count()));
    ::close(fd);
    return ready == 1;
}

// A process the program started that left its group and session (setsid)
// ends with the program all the same: when the caller stops the program,
// and when the program exits by itself.
TEST(ExternalProgram, WhatLeftTheProgramsSessionEndsWithIt) {
    zeltest::ScratchFolder scratch;
    const std::string marks = scratch.Path() + "/pid";
    // The detached process writes its pid, then sleeps far past the test.
    const std::string detach = "setsid sh -c 'echo $$ > \"$0.tmp\"; mv \"$0.tmp\" \"$0\"; exec sleep 300' " +
                               zeltest::ShellQuote(marks) + " </dev/null >/dev/null 2>&1 &";
    const struct {
        const char* name;
        std::string script;
        bool stop;
    } cases[] = {
        {"stopped by the caller", detach + " wait", true},
        {"exited", detach + " while [ ! -s " + zeltest::ShellQuote(marks) + " ]; do sleep 0.05; done", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(marks.c_str());
        // The caller stops the program once the detached process is there.
        const auto written = [&marks] { return !zeltest::ReadTextFile(marks).empty(); };
        const platform::ProgramResult r = c.stop ? platform::RunProgram("sh", {"-c", c.script}, 60s, written)
                                                 : platform::RunProgram("sh", {"-c", c.script}, 60s);
        EXPECT_EQ(r.cancelled, c.stop) << r.output;
        EXPECT_EQ(r.Succeeded(), !c.stop) << r.output;
        pid_t detached = 0;
        ASSERT_EQ(std::sscanf(zeltest::ReadTextFile(marks).c_str(), "%d", &detached), 1);
        const bool ended = EndsWithin(detached, 10s);
        EXPECT_TRUE(ended) << "process " << detached << " outlived the program";
        if (!ended)
            ::kill(detached, SIGKILL);
    }
}

} // namespace external_program_test
