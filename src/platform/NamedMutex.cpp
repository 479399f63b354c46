#include "platform/NamedMutex.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

#include "platform/Folders.h"

namespace platform {

namespace {

bool IsPlainName(const CString& name) {
    return !name.IsEmpty() && name.Find(u'/') < 0 && name.Find(u'\0') < 0 && name != CString(".") &&
           name != CString("..");
}

} // namespace

NamedMutex::NamedMutex(const CString& name) {
    if (!IsPlainName(name)) {
        m_openError = EINVAL;
        return;
    }
    CString folder = GetRuntimeFolder();
    if (folder.IsEmpty()) {
        m_openError = ENOENT;
        return;
    }
    std::string path = (folder + u'/' + name + CString(".lock")).ToUtf8();
    // O_NOFOLLOW: a link planted in place of the lock file must not make us
    // create or lock some other file.
    do {
        m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0)
        m_openError = errno;
}

NamedMutex::~NamedMutex() {
    Unlock();
    if (m_fd >= 0)
        close(m_fd);
}

bool NamedMutex::Lock() {
    if (m_fd < 0) {
        m_lockError = EBADF;
        return false;
    }
    if (m_locked)
        return true;
    int rc;
    do {
        rc = flock(m_fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    m_locked = rc == 0;
    m_lockError = m_locked ? 0 : errno;
    return m_locked;
}

bool NamedMutex::LockFor(int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    // flock has no time-out of its own; polling keeps no timer or signal
    // shared with the rest of the process. The pause grows to 20 ms, so a
    // lock that is let go soon is taken soon.
    std::chrono::milliseconds pause(1);
    while (!TryLock()) {
        if (m_lockError != EWOULDBLOCK)
            return false;
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            m_lockError = ETIMEDOUT;
            return false;
        }
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    return true;
}

bool NamedMutex::TryLock() {
    if (m_fd < 0) {
        m_lockError = EBADF;
        return false;
    }
    if (m_locked)
        return true;
    int rc;
    do {
        rc = flock(m_fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    m_locked = rc == 0;
    m_lockError = m_locked ? 0 : errno;
    return m_locked;
}

void NamedMutex::Unlock() {
    if (m_fd >= 0 && m_locked)
        flock(m_fd, LOCK_UN);
    m_locked = false;
}

} // namespace platform
