#pragma once
// Waiting until another thread of the test process sleeps in a wait of the
// code under test: a caller blocked on a full queue, a sender blocked on a
// window that handles no messages, a builder waiting for room. The kernel
// tells what the thread is doing, so no sleep has to be long enough for the
// thread to get there, however slowly a loaded machine runs it.

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace zeltest {

// The kernel's id of the calling thread, for the waits below.
inline pid_t CurrentThreadId() {
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

// The system call the thread is in ("<number> <first argument> <second
// argument> ..." in its syscall file); number -1 while it runs in user
// space or when it is gone.
struct ThreadSyscall {
    long number = -1;
    unsigned long second = 0;
};

inline ThreadSyscall ReadThreadSyscall(pid_t thread) {
    std::ifstream file("/proc/self/task/" + std::to_string(thread) + "/syscall");
    ThreadSyscall call;
    std::string first, second;
    if (!(file >> call.number >> first >> second))
        return ThreadSyscall();
    call.second = std::stoul(second, nullptr, 16);
    return call;
}

// True while the thread sleeps in a condition variable's wait. glibc sleeps
// there in FUTEX_WAIT_BITSET, while a thread queueing for a contended mutex
// (the test's, the allocator's) sleeps in plain FUTEX_WAIT: a thread that
// merely waits its turn for a lock on its way does not count.
inline bool ThreadWaitsOnCondition(pid_t thread) {
    const ThreadSyscall call = ReadThreadSyscall(thread);
    return call.number == SYS_futex && (call.second & FUTEX_CMD_MASK) == FUTEX_WAIT_BITSET;
}

// True while the thread sleeps out a pause (std::this_thread::sleep_for).
inline bool ThreadSleepsInPause(pid_t thread) {
    const long number = ReadThreadSyscall(thread).number;
    return number == SYS_clock_nanosleep || number == SYS_nanosleep;
}

inline bool ThreadHasEnded(pid_t thread) {
    return ::access(("/proc/self/task/" + std::to_string(thread)).c_str(), F_OK) != 0;
}

// Waits until `doing(thread)` holds or the thread has ended (a thread that
// did not stop where it should have ends instead); false when neither
// happened within `limit`. The thread may put its id (CurrentThreadId) into
// `thread` only once it runs.
template <class Doing>
bool WaitUntilThread(const std::atomic<pid_t>& thread, Doing doing,
                     std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (thread.load() == 0 || (!doing(thread.load()) && !ThreadHasEnded(thread.load()))) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Waits until the thread sleeps on a condition variable or has ended.
inline bool WaitUntilThreadWaits(const std::atomic<pid_t>& thread,
                                 std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    return WaitUntilThread(thread, ThreadWaitsOnCondition, limit);
}

} // namespace zeltest
