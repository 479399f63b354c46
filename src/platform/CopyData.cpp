#include "platform/CopyData.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/Folders.h"
#include "platform/StreamIO.h"

namespace platform {

namespace {

constexpr uint32_t kMagic = 0x5A564344; // "ZVCD"
constexpr UINT kDeliverMessage = WM_USER + 0x4A;
// A peer that connected must send its whole record within this time, however
// it spaces its bytes.
constexpr int kRecordDeadlineMs = 5000;
// Records read at the same time; a peer past this is turned away.
constexpr size_t kMaxReaders = 32;

struct Header {
    uint32_t magic;
    uint32_t message;
    uint64_t code;
    uint32_t titleLength;
    uint32_t dataLength;
};

using Clock = std::chrono::steady_clock;

// Reads exactly `length` bytes before the deadline (none: Clock::time_point::max());
// a peer that stalls is dropped. A byte on `wakeFd` ends the wait too.
bool ReadAllBefore(int fd, void* data, size_t length, Clock::time_point deadline, int wakeFd = -1) {
    auto* p = static_cast<uint8_t*>(data);
    while (length > 0) {
        if (deadline != Clock::time_point::max() || wakeFd >= 0) {
            int timeoutMs = -1;
            if (deadline != Clock::time_point::max()) {
                auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
                if (left <= 0)
                    return false;
                timeoutMs = static_cast<int>(std::min<long long>(left, 1 << 30));
            }
            pollfd pfd[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
            int r = ::poll(pfd, wakeFd >= 0 ? 2 : 1, timeoutMs);
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0 || (wakeFd >= 0 && (pfd[1].revents & POLLIN)))
                return false;
        }
        ssize_t n = ::recv(fd, p, length, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

bool MakeAddress(const CString& path, sockaddr_un& address) {
    std::string bytes = path.ToUtf8();
    if (bytes.empty() || bytes.size() >= sizeof(address.sun_path))
        return false;
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bytes.data(), bytes.size());
    return true;
}

int ConnectTo(const CString& title) {
    sockaddr_un address;
    if (!MakeAddress(GetCopyDataSocketPath(title), address))
        return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

CString GetCopyDataFolder() {
    CString runtime = GetRuntimeFolder();
    if (runtime.IsEmpty())
        return CString();
    std::string folder = runtime.ToUtf8() + "/zelviewer-windows";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return CString();
    if (!IsPrivateFolder(folder))
        return CString();
    return CString::FromUtf8(folder);
}

CString GetCopyDataSocketPath(const CString& title) {
    if (title.IsEmpty() || title.Find(u'/') >= 0 || title.Find(u'\0') >= 0)
        return CString();
    CString folder = GetCopyDataFolder();
    if (folder.IsEmpty())
        return CString();
    CString path = folder + CString("/") + title;
    if (path.ToUtf8().size() >= sizeof(sockaddr_un{}.sun_path))
        return CString();
    return path;
}

struct CopyDataWindow::Impl {
    CString title;
    CString error;
    std::string path;
    Handler handler;
    int listenFd = -1;
    int lockFd = -1;
    int wakePipe[2] = {-1, -1};
    std::thread thread;
    // One reader per connected peer, so that a slow peer holds up no other.
    struct Reader {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::list<Reader> readers;
    // Deliveries to the owner, one record at a time in the order they were read.
    std::mutex deliverMutex;
    std::unique_ptr<MessageWindow> window;

    std::mutex mutex;
    std::condition_variable cv;
    std::optional<CopyDataMessage> pending;
    bool done = false;
    bool stopping = false;
    LRESULT result = 0;

    // On the owner's thread: runs the handler on the waiting record.
    void Deliver() {
        std::optional<CopyDataMessage> message;
        {
            std::lock_guard<std::mutex> lock(mutex);
            message.swap(pending);
        }
        if (!message)
            return;
        LRESULT r = handler ? handler(*message) : 0;
        std::lock_guard<std::mutex> lock(mutex);
        result = r;
        done = true;
        cv.notify_all();
    }

    void Serve(int fd) {
        ucred peer{};
        socklen_t length = sizeof(peer);
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::getuid())
            return;
        const auto deadline = Clock::now() + std::chrono::milliseconds(kRecordDeadlineMs);
        Header header{};
        if (!ReadAllBefore(fd, &header, sizeof(header), deadline, wakePipe[0]) || header.magic != kMagic ||
            header.titleLength > kMaxCopyDataTitle || header.dataLength > kMaxCopyDataBytes)
            return;
        std::string sender(header.titleLength, '\0');
        CopyDataMessage message;
        message.bytes.resize(header.dataLength);
        if (!ReadAllBefore(fd, sender.data(), sender.size(), deadline, wakePipe[0]) ||
            !ReadAllBefore(fd, message.bytes.data(), message.bytes.size(), deadline, wakePipe[0]))
            return;
        message.message = header.message;
        message.code = header.code;
        message.sender = CString::FromUtf8(sender);
        message.senderProcess = static_cast<int>(peer.pid);
        LRESULT r = 0;
        {
            std::lock_guard<std::mutex> one(deliverMutex);
            std::unique_lock<std::mutex> lock(mutex);
            if (stopping)
                return;
            pending = std::move(message);
            done = false;
            window->PostMessage(kDeliverMessage, 0, 0);
            cv.wait(lock, [&] { return done || stopping; });
            pending.reset();
            r = done ? result : 0;
        }
        int64_t answer = r;
        WriteAll(fd, &answer, sizeof(answer));
    }

    void ReapReaders(bool all) {
        for (auto it = readers.begin(); it != readers.end();) {
            if (all || it->finished->load()) {
                it->thread.join();
                it = readers.erase(it);
            } else {
                ++it;
            }
        }
    }

    void Run() {
        for (;;) {
            pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
            int r = ::poll(fds, 2, -1);
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0 || (fds[1].revents & POLLIN))
                break;
            if (!(fds[0].revents & POLLIN))
                continue;
            int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            ReapReaders(false);
            if (readers.size() >= kMaxReaders) {
                ::close(fd);
                continue;
            }
            auto finished = std::make_shared<std::atomic<bool>>(false);
            readers.push_back({std::thread([this, fd, finished] {
                                   Serve(fd);
                                   ::close(fd);
                                   finished->store(true);
                               }),
                               finished});
        }
        ReapReaders(true);
    }
};

CopyDataWindow::CopyDataWindow(const CString& title, Handler handler) : m_impl(std::make_unique<Impl>()) {
    Impl& d = *m_impl;
    d.title = title;
    d.handler = std::move(handler);
    d.window =
        std::make_unique<MessageWindow>([impl = m_impl.get()](UINT message, WPARAM, LPARAM) -> LRESULT {
            if (message == kDeliverMessage)
                impl->Deliver();
            return 0;
        });
    CString path = GetCopyDataSocketPath(title);
    sockaddr_un address;
    if (path.IsEmpty() || !MakeAddress(path, address)) {
        d.error = CString("no usable socket path for the window");
        return;
    }
    d.path = path.ToUtf8();
    // The title's lock decides between windows started at the same time; it
    // goes with the process that holds it, so a socket left behind by a
    // program that ended is replaced and a live one is not.
    d.lockFd = ::open((d.path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (d.lockFd < 0 || ::flock(d.lockFd, LOCK_EX | LOCK_NB) != 0 || FindCopyDataWindow(title)) {
        d.error = CString("another window already has this title");
        d.path.clear();
        if (d.lockFd >= 0)
            ::close(d.lockFd);
        d.lockFd = -1;
        return;
    }
    ::unlink(d.path.c_str());
    d.listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (d.listenFd < 0) {
        d.error = CString("socket failed");
        return;
    }
    // The folder is the user's alone (0700), so the socket is never open to
    // others between the bind and the chmod; the process's umask is left alone.
    int bound = ::bind(d.listenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    if (bound != 0 || ::chmod(d.path.c_str(), 0600) != 0 || ::listen(d.listenFd, 16) != 0 ||
        ::pipe2(d.wakePipe, O_CLOEXEC) != 0) {
        d.error = CString::FromUtf8(std::string("cannot listen: ") + std::strerror(errno));
        ::close(d.listenFd);
        d.listenFd = -1;
        return;
    }
    d.thread = std::thread([&d] { d.Run(); });
}

CopyDataWindow::~CopyDataWindow() {
    Impl& d = *m_impl;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        d.stopping = true;
        d.cv.notify_all();
    }
    if (d.thread.joinable()) {
        char c = 1;
        [[maybe_unused]] ssize_t n = ::write(d.wakePipe[1], &c, 1);
        d.thread.join();
    }
    if (d.listenFd >= 0) {
        ::close(d.listenFd);
        ::unlink(d.path.c_str());
    }
    for (int fd : d.wakePipe)
        if (fd >= 0)
            ::close(fd);
    if (d.lockFd >= 0)
        ::close(d.lockFd);
    d.window.reset();
}

bool CopyDataWindow::IsListening() const {
    return m_impl->listenFd >= 0;
}

CString CopyDataWindow::GetError() const {
    return m_impl->error;
}

const CString& CopyDataWindow::GetTitle() const {
    return m_impl->title;
}

bool FindCopyDataWindow(const CString& title) {
    int fd = ConnectTo(title);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

int GetCopyDataWindowProcess(const CString& title) {
    int fd = ConnectTo(title);
    if (fd < 0)
        return 0;
    ucred peer{};
    socklen_t length = sizeof(peer);
    const bool known = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
                       peer.uid == ::getuid() && peer.pid > 0;
    ::close(fd);
    return known ? static_cast<int>(peer.pid) : 0;
}

CopyDataStop::CopyDataStop() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CopyDataStop::~CopyDataStop() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void CopyDataStop::Trigger() {
    // Never read back: the descriptor stays readable for every later wait.
    const uint64_t one = 1;
    if (m_fd >= 0) {
        [[maybe_unused]] ssize_t n = ::write(m_fd, &one, sizeof one);
    }
}

bool CopyDataStop::IsTriggered() const {
    pollfd pfd{m_fd, POLLIN, 0};
    return m_fd >= 0 && ::poll(&pfd, 1, 0) == 1;
}

bool CopyDataStop::SleepFor(int ms) const {
    if (m_fd < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return true;
    }
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0)
            return true;
        pollfd pfd{m_fd, POLLIN, 0};
        const int r = ::poll(&pfd, 1, static_cast<int>(left));
        if (r > 0)
            return false;
        if (r == 0)
            return true;
        if (errno != EINTR)
            return true;
    }
}

bool SendCopyData(const CString& title, const CString& sender, UINT message, uint64_t code,
                  const std::vector<uint8_t>& bytes, LRESULT* result, int answerTimeoutMs,
                  const CopyDataStop* stop) {
    if (result)
        *result = 0;
    if (stop && stop->IsTriggered())
        return false;
    std::string senderBytes = sender.ToUtf8();
    if (bytes.size() > kMaxCopyDataBytes || senderBytes.size() > kMaxCopyDataTitle)
        return false;
    int fd = ConnectTo(title);
    if (fd < 0)
        return false;
    Header header{kMagic, message, code, static_cast<uint32_t>(senderBytes.size()),
                  static_cast<uint32_t>(bytes.size())};
    int64_t answer = 0;
    bool ok = WriteAll(fd, &header, sizeof(header)) && WriteAll(fd, senderBytes.data(), senderBytes.size()) &&
              WriteAll(fd, bytes.data(), bytes.size()) &&
              ReadAllBefore(fd, &answer, sizeof(answer),
                            answerTimeoutMs < 0 ? Clock::time_point::max()
                                                : Clock::now() + std::chrono::milliseconds(answerTimeoutMs),
                            stop ? stop->GetDescriptor() : -1);
    ::close(fd);
    if (ok && result)
        *result = static_cast<LRESULT>(answer);
    return ok;
}

} // namespace platform
