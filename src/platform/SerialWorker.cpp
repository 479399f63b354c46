#include "platform/SerialWorker.h"

#include <system_error>
#include <utility>

namespace platform {

SerialWorker::SerialWorker(size_t maxWaiting) : m_maxWaiting(maxWaiting < 1 ? 1 : maxWaiting) {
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
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [this] { return m_failure || m_tasks.size() < m_maxWaiting; });
    if (m_failure)
        std::rethrow_exception(m_failure);
    m_tasks.push_back(std::move(task));
    lock.unlock();
    m_work.notify_one();
}

bool SerialWorker::Settle() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [this] { return m_failure || (m_tasks.empty() && !m_busy); });
    return !m_failure;
}

void SerialWorker::Wait() {
    if (!Settle()) {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::rethrow_exception(m_failure);
    }
}

void SerialWorker::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        m_work.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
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
        // The task's captures go before the caller hears it is done.
        task = nullptr;
        lock.lock();
        m_busy = false;
        if (failure) {
            m_failure = failure;
            m_tasks.clear();
        }
        m_done.notify_one();
    }
}

} // namespace platform
