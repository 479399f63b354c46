#include "platform/SerialWorker.h"

#include <algorithm>
#include <pthread.h>
#include <sched.h>
#include <system_error>
#include <utility>

namespace platform {

SerialWorker::SerialWorker(size_t maxWaiting, size_t wakeAt)
    : m_maxWaiting(std::max<size_t>(maxWaiting, 1)), m_wakeAt(std::clamp<size_t>(wakeAt, 1, m_maxWaiting)) {
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // No thread: Post runs the tasks itself.
    }
}

SerialWorker::~SerialWorker() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_tasks.clear();
    }
    m_work.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void SerialWorker::Post(std::function<void()> task) {
    if (!m_thread.joinable()) {
        if (m_failure)
            std::rethrow_exception(m_failure);
        try {
            task();
        } catch (...) {
            m_failure = std::current_exception();
            throw;
        }
        return;
    }
    bool wake = false;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_failure || m_tasks.size() < m_maxWaiting; });
        m_released.swap(m_spent);
        if (m_failure) {
            lock.unlock();
            m_released.clear();
            std::rethrow_exception(m_failure);
        }
        m_tasks.push_back(std::move(task));
        wake = m_tasks.size() >= m_wakeAt;
    }
    if (wake)
        m_work.notify_one();
    // The tasks that have run go here, on the caller's thread.
    m_released.clear();
}

bool SerialWorker::Settle() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Tasks fewer than wake the worker are run now.
    m_draining = true;
    m_work.notify_one();
    m_done.wait(lock, [this] { return m_failure || (m_tasks.empty() && !m_busy); });
    m_draining = false;
    m_released.swap(m_spent);
    const bool settled = !m_failure;
    lock.unlock();
    m_released.clear();
    return settled;
}

void SerialWorker::Wait() {
    if (!Settle()) {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::rethrow_exception(m_failure);
    }
}

void SerialWorker::Run() {
#ifdef SCHED_BATCH
    // Batch work at the same weight: woken, the worker takes a free
    // processor or waits its turn, rather than putting off the thread that
    // woke it (which would then wait for the task it has just handed over).
    // Left as it is when the system refuses.
    sched_param batch{};
    batch.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
#endif
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        // Idle, the worker sleeps until enough tasks wait or the caller
        // waits for them; awake, it runs what there is.
        if (m_tasks.empty())
            m_work.wait(lock, [this] {
                return m_stop || m_tasks.size() >= m_wakeAt || (m_draining && !m_tasks.empty());
            });
        if (m_stop)
            return;
        std::function<void()> task = std::move(m_tasks.front());
        m_tasks.pop_front();
        m_busy = true;
        lock.unlock();
        // The caller may hand the next task over while this one runs.
        m_done.notify_one();
        std::exception_ptr failure;
        try {
            task();
        } catch (...) {
            failure = std::current_exception();
        }
        // The task's captures are let go by the caller, on the thread that
        // made them: memory goes back where it came from, without the
        // allocator's locking between the threads.
        lock.lock();
        m_spent.push_back(std::move(task));
        m_busy = false;
        if (failure) {
            m_failure = failure;
            m_tasks.clear();
        }
        m_done.notify_one();
    }
}

} // namespace platform
