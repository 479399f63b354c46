#include "control/ControlLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <utility>

#include "platform/Notifier.h"
#include "supporter/TempFileManager.h"

namespace {
// A log that grows without end can fill the disk of a long-running host.
constexpr int64_t kDebugLogLimit = 16 * 1024 * 1024;
} // namespace

void ControlLog::Write(const CString& message) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_fd < 0) {
        // A new file of this control's own, private to the user (0600); on
        // failure the next line tries again.
        CString failure;
        CString path = MakeTempFilePath(CString(), CString("log"), &failure);
        if (path.IsEmpty()) {
            AfxMessageBox(failure, MB_OK);
            return;
        }
        int fd = ::open(path.ToUtf8().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            return;
        ::fchmod(fd, 0600);
        ::flock(fd, LOCK_EX | LOCK_NB);
        static const unsigned char bom[2] = {0xFF, 0xFE};
        if (::write(fd, bom, 2) != 2) {
            ::close(fd);
            return;
        }
        m_fd = fd;
        m_path = path;
        m_size = 2;
    }
    if (m_size >= kDebugLogLimit)
        return;
    std::timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    std::tm local{};
    ::localtime_r(&ts.tv_sec, &local);
    CString line = FormatString(CString("[%04d-%02d-%02d] [%02d:%02d:%02d:%03ld] %s"), local.tm_year + 1900,
                                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                                static_cast<long>(ts.tv_nsec / 1000000), message);
    if (m_size + 2 * static_cast<int64_t>(line.GetLength()) > kDebugLogLimit)
        line = CString("[log size limit reached; later lines are dropped]\n");
    std::string bytes;
    for (char16_t c : line.View()) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        done += static_cast<size_t>(n);
    }
    m_size += static_cast<int64_t>(done);
    if (line.Find(CString("[log size limit reached")) == 0)
        m_size = kDebugLogLimit;
}

void ControlLog::Close() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

CString ControlLog::GetPath() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_path;
}

void ControlLog::WarnOfRun(const CString& text, bool logOn) {
    if (logOn)
        Write(CString("[warning] ") + text + CString("\n"));
    {
        std::lock_guard<std::mutex> lock(m_outcomeMutex);
        m_outcome.Warn(text);
    }
    ShowRunWarning(text);
}

void ControlLog::StartJobOutcome() {
    std::lock_guard<std::mutex> lock(m_outcomeMutex);
    m_outcome = JobOutcome();
}

void ControlLog::FailRun(const CString& why) {
    std::lock_guard<std::mutex> lock(m_outcomeMutex);
    m_outcome.Fail(why);
}

void ControlLog::KeepRunWarning(const CString& text) {
    std::lock_guard<std::mutex> lock(m_outcomeMutex);
    m_outcome.Warn(text);
}

JobOutcome ControlLog::TakeJobOutcome() {
    std::lock_guard<std::mutex> lock(m_outcomeMutex);
    return std::exchange(m_outcome, JobOutcome());
}
