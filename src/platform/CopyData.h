#pragma once
// Window messages between programs of the same user: a program that owns a
// "window" listens on a Unix-domain socket named after the window's title in
// a private folder of the user's runtime folder; a sender finds the window by
// that title and sends it records of (message, code, bytes), waiting until the
// owner has handled each one, as a synchronous window message would.
//
// Only processes of the same user are served (the peer's credentials are
// checked on every connection), the folder is 0700 and the socket 0600, and
// every length on the wire is checked before it sizes a buffer.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/MessageWindow.h"

namespace platform {

constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_COPYDATA = 0x004A;

// The largest payload a record may carry.
constexpr uint32_t kMaxCopyDataBytes = 64u << 20;
// The longest window title a record may name as its sender.
constexpr uint32_t kMaxCopyDataTitle = 256;

// One received message. `sender` is the sending window's title (empty when
// the sender named none, as a sender without a window does).
struct CopyDataMessage {
    UINT message = WM_COPYDATA;
    uint64_t code = 0;
    CString sender;
    std::vector<uint8_t> bytes;
    // The sending process, as the socket's peer credentials name it.
    int senderProcess = 0;
};

// The private folder holding the windows' sockets: "<runtime folder>/zelviewer-windows",
// made 0700 when missing. Empty when it cannot be made or is not the user's own.
CString GetCopyDataFolder();
// The socket of the window with that title; empty when the title is empty,
// holds a '/' or the path would be too long for a socket.
CString GetCopyDataSocketPath(const CString& title);

// A window that others find by its title. Each message is handed to the
// handler on the thread that created the window (through its message queue),
// and the sender is answered with the handler's result once it returns.
class CopyDataWindow {
public:
    using Handler = std::function<LRESULT(const CopyDataMessage& message)>;

    CopyDataWindow(const CString& title, Handler handler);
    ~CopyDataWindow();
    CopyDataWindow(const CopyDataWindow&) = delete;
    CopyDataWindow& operator=(const CopyDataWindow&) = delete;

    // False when the socket could not be made (another live window holds the
    // title, or the folder is unusable); `error` says why.
    bool IsListening() const;
    CString GetError() const;
    const CString& GetTitle() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// True when a live window with that title answers.
bool FindCopyDataWindow(const CString& title);

// The process that owns the live window with that title, as the socket's
// peer credentials name it; 0 when no window of this user answers.
int GetCopyDataWindowProcess(const CString& title);

// Ends, at once and for good, every wait of the sends given it: a program
// that is stopping waits for no window's answer. Any thread may trigger it.
class CopyDataStop {
public:
    CopyDataStop();
    ~CopyDataStop();
    CopyDataStop(const CopyDataStop&) = delete;
    CopyDataStop& operator=(const CopyDataStop&) = delete;

    void Trigger();
    bool IsTriggered() const;
    // Readable once triggered (for a poll beside other descriptors).
    int GetDescriptor() const { return m_fd; }
    // Waits `ms` or until triggered; false when triggered.
    bool SleepFor(int ms) const;

private:
    int m_fd = -1;
};

// Sends a message to the window with that title and waits for its handler's
// result. False (result 0) when no such window answers, the exchange broke
// off, the handler's result did not come within `answerTimeoutMs` (-1:
// wait as long as it takes), or `stop` was triggered. `sender` names the
// window that should receive any answer.
bool SendCopyData(const CString& title, const CString& sender, UINT message, uint64_t code,
                  const std::vector<uint8_t>& bytes, LRESULT* result = nullptr, int answerTimeoutMs = -1,
                  const CopyDataStop* stop = nullptr);

} // namespace platform
