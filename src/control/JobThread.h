#pragma once
// One job's worker thread. The thread starts at once and runs the body;
// waiters see its end through WaitFor. The object joins the thread when it
// is destroyed, so no worker outlives the object that started it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class JobThread {
public:
    // Throws std::system_error when the system cannot start a thread.
    explicit JobThread(std::function<void()> body);
    ~JobThread();
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;

    // Blocks up to `timeout`; true once the body has returned.
    bool WaitFor(std::chrono::milliseconds timeout);
    bool IsFinished() const;
    std::thread::id GetId() const { return m_id; }
    // Idempotent; never joins the calling thread itself.
    void Join();

    // The job whose thread is running on the calling thread, or null.
    static JobThread* Current();

    // The job this job's thread is waiting for right now, or null.
    std::atomic<JobThread*> waitingOn{nullptr};

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_finishedCv;
    bool m_finished = false;
    std::mutex m_joinMutex;
    std::thread m_thread;
    std::thread::id m_id;
};

// A job slot of the control: empty, or holding the running job's thread.
struct JobSlot {
    const char* name = "";
    std::shared_ptr<JobThread> job;
};
