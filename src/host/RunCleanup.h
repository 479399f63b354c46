#pragma once
// What a command-line run leaves behind, and how it is taken away: the run's
// private folder in the temp path ("cmdline-<pid>-XXXXXX") and the hidden
// work files of a replacement in an output folder (".zeltmp-<pid>.<start>-<n>"),
// and the work folders of its jobs. Each name carries the pid of the run
// that made them, so a later run can tell what a dead run left from what a
// live one is still writing.
//
// While a run is on, SIGINT, SIGTERM and SIGHUP are taken by a watcher
// thread instead of ending the process where it stands: the watcher removes
// the run's folder and work files, then lets the signal end the process as
// it would have. The same watcher ends a run that overstays its time limit
// and does not stop when asked.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A new private folder "cmdline-<pid>-XXXXXX" in the system temp path; empty
// when none can be made.
std::string MakeRunFolder();

// Removes what runs that are no longer alive left: their folders in the
// temp path and, in each of the folders given, their work files. Only
// entries of this user are touched; a pid that is alive (or cannot be asked)
// keeps its entries.
void SweepLeftovers(const std::vector<std::string>& outputFolders);

// Removes this process's own work files from the output folders.
void RemoveOwnWorkFiles(const std::vector<std::string>& outputFolders);

class RunCleanup {
public:
    // Blocks the three signals in the calling thread, and so in every thread
    // started after, and starts the watcher. Construct it before any other
    // thread of the run exists.
    RunCleanup(std::string runFolder, std::vector<std::string> outputFolders);
    ~RunCleanup();
    RunCleanup(const RunCleanup&) = delete;
    RunCleanup& operator=(const RunCleanup&) = delete;

    // After `at`, a run that is still going is ended: `message` goes to
    // standard error, the leftovers are removed and the process exits 1.
    void SetHardDeadline(std::chrono::steady_clock::time_point at, std::string message);

    // One more folder the run writes work files into (a picture folder
    // beside an HTML page, made by the run).
    void AddOutputFolder(const std::string& folder);

    // Removes the run's folder and this process's work files now.
    void RemoveLeftovers();

private:
    void Watch();
    // Wakes the watcher so that it sees a stop or a new deadline at once.
    void Wake();
    // Handles a signal taken from the run: never returns.
    [[noreturn]] void EndBySignal(int sig);

    std::string m_runFolder;
    std::vector<std::string> m_outputFolders; // guarded by m_mutex
    sigset_t m_signals{};
    sigset_t m_oldMask{};
    std::atomic<bool> m_stop{false};
    // The watcher waits on both: the three signals as a descriptor, and a
    // counter written when it must look again. -1 when the system gave none
    // (the watcher then looks in short steps).
    int m_signalFd = -1;
    int m_wakeFd = -1;
    std::mutex m_mutex;
    bool m_hasDeadline = false; // guarded by m_mutex, with the two below
    std::chrono::steady_clock::time_point m_deadline;
    std::string m_deadlineMessage;
    std::thread m_watcher;
};
