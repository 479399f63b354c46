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
    // Does not wait; false when another holder has it.
    bool TryLock();
    void Unlock();
    // The errno of the failed open, 0 otherwise.
    int OpenError() const { return m_openError; }

private:
    int m_fd = -1;
    int m_openError = 0;
    bool m_locked = false;
};

// Takes the named mutex for the lifetime of the object.
class NamedMutexLock {
public:
    explicit NamedMutexLock(const CString& name) : m_mutex(name) { m_owns = m_mutex.Lock(); }
    ~NamedMutexLock() = default; // the mutex unlocks and closes itself
    NamedMutexLock(const NamedMutexLock&) = delete;
    NamedMutexLock& operator=(const NamedMutexLock&) = delete;
    bool OwnsLock() const { return m_owns; }

private:
    NamedMutex m_mutex;
    bool m_owns = false;
};

} // namespace platform
