#include "platform/HelperProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/ClassRegistry.h"
#include "platform/ExternalProgram.h"
#include "platform/HelperChannel.h"

extern char** environ;

namespace platform {

namespace {

// A helper that does not greet within this time is not taken.
constexpr int kGreetingTimeoutMs = 10000;

bool IsExecutable(const std::string& path) {
    struct stat info {};
    return !path.empty() && path.front() == '/' && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

bool MakeToken(CString& token) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
    unsigned char bytes[32];
    size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    std::string text;
    for (unsigned char byte : bytes)
        text.push_back(kLetters[byte % (sizeof kLetters - 1)]);
    token = CString::FromUtf8(text);
    return true;
}

void EndChild(pid_t pid) {
    // The helper ends when its channel closes; one that does not is stopped.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR))
            return;
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

std::string FindHelperProgram(const std::string& progId, const std::string& configured,
                              const std::string& beside) {
    if (!configured.empty())
        return IsExecutable(configured) ? configured : std::string();
    const std::string registered = FindRegisteredClassValue(progId, "program");
    if (IsExecutable(registered))
        return registered;
    return IsExecutable(beside) ? beside : std::string();
}

ComPtr<HelperProcess> HelperProcess::Start(const std::string& program, CString& reason) {
    CString token;
    if (!MakeToken(token)) {
        reason = CString("no caller token could be made");
        return {};
    }
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        reason = CString("no channel to the helper: ") + CString::FromUtf8(std::strerror(errno));
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The helper's end becomes its descriptor 3, the only one it inherits.
    posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 4);
    std::string channel = "--channel=3";
    std::string path = program;
    char* argv[] = {path.data(), channel.data(), nullptr};
    pid_t pid = -1;
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    SetChildSignalDefaults(&attributes);
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (spawned != 0) {
        close(ends[0]);
        reason = CString::FromUtf8(program) + CString(" could not be started: ") +
                 CString::FromUtf8(std::strerror(spawned));
        return {};
    }
    ComPtr<HelperProcess> helper = ComPtr<HelperProcess>::Attach(new HelperProcess(ends[0], pid, token));
    std::vector<Variant> answer;
    const int sent =
        WriteHelperRecord(ends[0], {Variant(static_cast<int32_t>(HelperRecordKind::Hello)), Variant(token)});
    const int read = sent ? sent : ReadHelperRecord(ends[0], answer, kGreetingTimeoutMs);
    if (read != 0 || answer.size() != 1 || answer[0].Type() != VT_I4 || answer[0].I4() != S_OK) {
        reason = CString::FromUtf8(program) + CString(" did not answer as the helper");
        return {};
    }
    return helper;
}

HelperProcess::HelperProcess(int fd, pid_t pid, CString token)
    : m_fd(fd), m_pid(pid), m_token(std::move(token)) {}

HelperProcess::~HelperProcess() {
    close(m_fd);
    EndChild(m_pid);
}

HRESULT HelperProcess::QueryInterface(const IID& iid, void** object) {
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG HelperProcess::AddRef() {
    return ++m_references;
}

ULONG HelperProcess::Release() {
    const ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

CString HelperProcess::GetLastReason() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastReason;
}

HRESULT HelperProcess::Exchange(const std::vector<Variant>& request, std::vector<Variant>& answer) {
    // One call at a time: the answer read is the one to this request.
    if (WriteHelperRecord(m_fd, request) != 0 || ReadHelperRecord(m_fd, answer) != 0 || answer.empty() ||
        answer[0].Type() != VT_I4) {
        m_lastReason = CString("the helper program ended or did not answer");
        return RPC_E_DISCONNECTED;
    }
    return answer[0].I4();
}

HRESULT HelperProcess::GetIDsOfNames(const CString* names, unsigned count, LCID, DISPID* ids) {
    if (!names || !ids || count == 0)
        return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Variant> answer;
    const HRESULT status =
        Exchange({Variant(static_cast<int32_t>(HelperRecordKind::Lookup)), Variant(names[0])}, answer);
    ids[0] = SUCCEEDED(status) && answer.size() == 2 && answer[1].Type() == VT_I4 ? answer[1].I4()
                                                                                  : DISPID_UNKNOWN;
    for (unsigned i = 1; i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    if (SUCCEEDED(status) && count > 1)
        return DISP_E_UNKNOWNNAME;
    return status;
}

HRESULT HelperProcess::Invoke(DISPID id, LCID, DISPFLAGS flags, DISPPARAMS& params, Variant* result,
                              unsigned*) {
    if (flags != DISPATCH_METHOD)
        return DISP_E_MEMBERNOTFOUND;
    std::vector<Variant> request = {Variant(static_cast<int32_t>(HelperRecordKind::Invoke)), Variant(id)};
    for (const Variant& arg : params.args)
        request.push_back(arg);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lastReason.Empty();
    std::vector<Variant> answer;
    const HRESULT status = Exchange(request, answer);
    if (answer.size() >= 3) {
        if (result)
            *result = answer[1];
        m_lastReason = answer[2].Text();
    }
    return status;
}

HRESULT HelperProcess::GetTypeInfo(LCID, const DispatchTable** table) {
    if (table)
        *table = nullptr;
    return E_NOTIMPL;
}

} // namespace platform
