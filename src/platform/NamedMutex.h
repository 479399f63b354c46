#pragma once
// A mutex shared by every process of the user's session, found by name: an
// flock on "<runtime folder>/<name>.lock". The lock belongs to the open file,
// so two NamedMutex objects of one name exclude each other even inside one
// process, and a process that dies releases it with its files.

#include "platform/CString.h"

namespace platform {

class NamedMutex {
public:
    // Opens (creating when needed, mode 0600) the lock file of `name`. The
    // name must be a plain file name: no '/', not empty, not "." or "..".
    explicit NamedMutex(const CString& name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // False when the lock file could not be opened; Lock then fails.
    bool IsValid() const { return m_fd >= 0; }
    // Waits without time limit. False when the lock cannot be taken at all.
    bool Lock();
    // Waits at most `timeoutMs` milliseconds, so a holder that hangs cannot
    // stall the caller for good. False when the lock was not taken;
    // LockError() then says why (ETIMEDOUT when the time ran out).
    bool LockFor(int timeoutMs);
    // Does not wait; false when another holder has it.
    bool TryLock();
    void Unlock();
    // The errno of the failed open, 0 otherwise.
    int OpenError() const { return m_openError; }
    // The errno of the last failed Lock, LockFor or TryLock, 0 otherwise.
    int LockError() const { return m_lockError; }

private:
    int m_fd = -1;
    int m_openError = 0;
    int m_lockError = 0;
    bool m_locked = false;
};

// Takes the named mutex for the lifetime of the object; with `timeoutMs` it
// waits at most that long and may end up not owning it.
class NamedMutexLock {
public:
    explicit NamedMutexLock(const CString& name) : m_mutex(name) { m_owns = m_mutex.Lock(); }
    NamedMutexLock(const CString& name, int timeoutMs) : m_mutex(name) {
        m_owns = m_mutex.LockFor(timeoutMs);
    }
    ~NamedMutexLock() = default; // the mutex unlocks and closes itself
    NamedMutexLock(const NamedMutexLock&) = delete;
    NamedMutexLock& operator=(const NamedMutexLock&) = delete;
    bool OwnsLock() const { return m_owns; }
    // Why the lock is not owned: the open's or the wait's errno.
    int Error() const { return m_mutex.IsValid() ? m_mutex.LockError() : m_mutex.OpenError(); }

private:
    NamedMutex m_mutex;
    bool m_owns = false;
};

} // namespace platform
