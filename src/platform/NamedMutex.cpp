#include "platform/NamedMutex.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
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
    if (m_fd < 0)
        return false;
    if (m_locked)
        return true;
    int rc;
    do {
        rc = flock(m_fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    m_locked = rc == 0;
    return m_locked;
}

bool NamedMutex::TryLock() {
    if (m_fd < 0)
        return false;
    if (m_locked)
        return true;
    int rc;
    do {
        rc = flock(m_fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    m_locked = rc == 0;
    return m_locked;
}

void NamedMutex::Unlock() {
    if (m_fd >= 0 && m_locked)
        flock(m_fd, LOCK_UN);
    m_locked = false;
}

} // namespace platform
