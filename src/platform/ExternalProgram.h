#pragma once
// Running an outside program and waiting for it: the document conversions
// that have no library here (RTF to Word's .doc) hand the file to an
// installed converter. The program gets no standard input unless one is
// given; what it prints
// on standard output and standard error is kept (up to a limit) for the
// error message. It runs under a keeper process of its own that is the
// subreaper of everything the program starts, so that a program that
// outlives the time limit is stopped with every process it started, also
// those that left its process group or session.

#include <spawn.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct ProgramResult {
    // 0, or the errno of a program that could not be started.
    int startError = 0;
    bool timedOut = false;
    // The caller's stop ended the program.
    bool cancelled = false;
    // The exit status of a program that exited; -1 when it was killed.
    int exitStatus = -1;
    // The signal that ended the program; 0 when it exited.
    int termSignal = 0;
    std::string output;

    bool Succeeded() const { return startError == 0 && !timedOut && !cancelled && exitStatus == 0; }
    // "status N", or the signal that ended the program, for a message.
    std::string DescribeEnd() const;
};

// Runs `program` (looked up on PATH when it holds no '/') with the
// arguments and waits at most `limit`, and no longer than `cancelled` (asked
// a few times a second) says false. A program that outstays either is
// killed with every process it started, as is what it left running when
// it exits.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         std::chrono::milliseconds limit, const std::function<bool()>& cancelled = {});

// Ends the programs running now with what they started: for a process
// that ends outright, so that they do not outlive it.
void EndRunningPrograms();

// The same with `input` written to the program's standard input, which is
// then closed (the elevated helper takes its request this way).
ProgramResult RunProgramWithInput(const std::string& program, const std::vector<std::string>& arguments,
                                  const std::string& input, std::chrono::milliseconds limit);

// True when `program` names an executable file, directly or on PATH.
bool IsProgramAvailable(const std::string& program);

// The absolute path of the executable file `program` names, directly or on
// PATH; empty when there is none. A program started by this path is the one
// that was checked, whatever PATH says later.
std::string FindProgramPath(const std::string& program);

// Sets `flags` on `attributes` together with what makes the child start
// with every signal at its default action and none blocked, whatever this
// process ignores or blocks for itself: a child that inherited an ignored
// SIGCHLD could not wait for its own children, and one that inherited a
// blocked SIGTERM could not be stopped.
void SetChildSignalDefaults(posix_spawnattr_t* attributes, short flags = 0);

} // namespace platform
