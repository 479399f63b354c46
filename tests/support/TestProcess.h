#pragma once
// Running other programs from a test: the independent checkers (qpdf,
// poppler, xlrd, zbarimg, ...), python3 as a reference, and our own
// programs. One runner for every test program, so a checker's output,
// its complaints and its exit status are always read the same way.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace zeltest {

struct ProcessResult {
    int status = -1;    // exit status; -1 when it did not start or did not exit normally
    std::string output; // standard output
    std::string errors; // standard error
};

// Runs argv[0], found on PATH, with the arguments and `input` on its
// standard input; no shell comes between.
ProcessResult RunProgram(const std::vector<std::string>& argv, std::string_view input = {});
// Runs a command line through /bin/sh, for pipes and redirections.
ProcessResult RunShell(const std::string& command, std::string_view input = {});
// The standard output of a shell command; its exit status in *status.
std::string RunCommand(const std::string& command, int* status = nullptr);
// The standard output of a shell command given `input` on its standard input.
std::string RunCommand(const std::string& command, std::string_view input);
// Starts a program in the background, its standard error appended to
// `stderrFile` when one is given; -1 when it cannot be started.
int StartProgram(const std::vector<std::string>& argv, const std::string& stderrFile = {});
// Waits for a started program: its exit status, 128 + the signal that ended
// it, or -1 when it did not end within `limit` (it is killed then).
int WaitProgram(int pid, std::chrono::milliseconds limit);
// The text in single quotes for the shell.
std::string ShellQuote(std::string_view text);
// A program's output without the line ends and spaces at its end, for
// messages.
std::string TrimmedOutput(std::string text);

// True when the environment says this is a CI run (CI set and not empty).
bool UnderCI();
// Empty when the program is on PATH, else what the test should report.
std::string MissingProgram(const std::string& name);
// The python3 the tests run: Debian's, which has the packages scripts/setup
// installs (numpy, xlrd, ...), before another python3 earlier on the PATH.
std::string PythonProgram();
// Empty when python3 imports the module, else what the test should report.
std::string MissingPythonModule(const std::string& module);
// For an optional check inside a test: true when the program is there.
// A missing checker is a failure under CI, where scripts/setup installed it,
// and a quiet false elsewhere.
bool HaveChecker(const std::string& program);
bool HavePythonChecker(const std::string& module);

} // namespace zeltest

// Ends the test when a checker it needs is missing: a skip on a developer's
// machine, a failure under CI, where a skip would hide that nothing was checked.
#define ZEL_REQUIRE_CHECKER(missingText)                                                                     \
    do {                                                                                                     \
        const std::string zelMissing_ = (missingText);                                                       \
        if (!zelMissing_.empty()) {                                                                          \
            if (::zeltest::UnderCI())                                                                        \
                FAIL() << zelMissing_ << " (CI is set, so a missing checker fails)";                         \
            else                                                                                             \
                GTEST_SKIP() << zelMissing_;                                                                 \
        }                                                                                                    \
    } while (0)
#define ZEL_REQUIRE_PROGRAM(name) ZEL_REQUIRE_CHECKER(::zeltest::MissingProgram(name))
#define ZEL_REQUIRE_PYTHON_MODULE(module) ZEL_REQUIRE_CHECKER(::zeltest::MissingPythonModule(module))
