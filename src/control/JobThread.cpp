#include "control/JobThread.h"

namespace {
thread_local JobThread* t_currentJob = nullptr;
}

JobThread::JobThread(std::function<void()> body) {
    m_thread = std::thread([this, body = std::move(body)] {
        t_currentJob = this;
        try {
            body();
        } catch (...) {
            // A job reports its own failures; nothing may escape the thread.
        }
        t_currentJob = nullptr;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
        m_finishedCv.notify_all();
    });
    m_id = m_thread.get_id();
}

JobThread::~JobThread() {
    Join();
}

bool JobThread::WaitFor(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_finishedCv.wait_for(lock, timeout, [this] { return m_finished; });
}

bool JobThread::IsFinished() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_finished;
}

void JobThread::Join() {
    std::lock_guard<std::mutex> lock(m_joinMutex);
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

JobThread* JobThread::Current() {
    return t_currentJob;
}
