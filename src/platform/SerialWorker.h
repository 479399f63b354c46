#pragma once
// A thread of its own that runs the tasks handed to it one after another,
// in the order they came, while the caller goes on with its own work.
//
// At most `maxWaiting` tasks wait: handing over one more waits until one
// has started, so that what waits (and the memory it holds) stays bounded
// however far ahead the caller is. An idle worker is woken when `wakeAt`
// tasks wait (or the caller waits for them): each wake of a thread costs
// both threads time, so short tasks are better run a few at a time. What a task throws stops the worker:
// the tasks after it are dropped, and the exception comes back to the
// caller from every later Post and Wait. Destroying the worker drops the
// tasks not started, lets the running one end and joins the thread, so an
// owner left by an exception or a cancel leaves no thread behind.
//
// Where no thread can be made the tasks run on the caller's thread, in
// Post, with the same results.
//
// Only one thread hands tasks over and waits; what a task reads and
// writes belongs to the worker until Wait or Settle returns. A task that
// has run is destroyed (its captures with it) on the caller's thread, at
// the next Post, Wait or Settle, or when the worker goes.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class SerialWorker {
public:
    explicit SerialWorker(size_t maxWaiting, size_t wakeAt = 1);
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    // Queues the task, waiting while `maxWaiting` tasks wait.
    void Post(std::function<void()> task);
    // Waits until every task handed over has run; rethrows what one threw.
    void Wait();
    // Waits as Wait does, without rethrowing; false when a task threw.
    bool Settle();

private:
    void Run();

    const size_t m_maxWaiting;
    const size_t m_wakeAt;
    std::mutex m_mutex;
    // The worker waits on m_work for tasks, the caller on m_done for room
    // in the queue and for the worker to be idle.
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<std::function<void()>> m_tasks;
    // Tasks that have run, for the caller to destroy. The caller swaps them
    // into m_released and clears that outside the lock: two vectors that
    // keep their room, so handing over a task allocates nothing for them.
    std::vector<std::function<void()>> m_spent;
    std::vector<std::function<void()>> m_released;
    bool m_busy = false;
    // The caller waits for every task.
    bool m_draining = false;
    bool m_stop = false;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

} // namespace platform
