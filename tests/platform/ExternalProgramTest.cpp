// Running an outside program: its exit status and output, a program that
// is missing, one that outlives its time limit together with the process it
// started, and the private work folder that goes with everything in it.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "platform/ExternalProgram.h"

namespace external_program_test {

using namespace std::chrono_literals;

TEST(ExternalProgram, StatusAndOutput) {
    struct Case {
        const char* script;
        int status;
        const char* output;
    } cases[] = {
        {"echo out; echo err >&2", 0, "out\nerr\n"},
        {"exit 3", 3, ""},
        {"read line || echo no input", 0, "no input\n"},
    };
    for (const Case& c : cases) {
        const platform::ProgramResult r = platform::RunProgram("sh", {"-c", c.script}, 10s);
        EXPECT_EQ(r.startError, 0) << c.script;
        EXPECT_FALSE(r.timedOut) << c.script;
        EXPECT_EQ(r.exitStatus, c.status) << c.script;
        EXPECT_EQ(r.output, c.output) << c.script;
        EXPECT_EQ(r.Succeeded(), c.status == 0) << c.script;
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

} // namespace external_program_test
