#pragma once
// The stand-in for a local COM server created from its ProgID: a helper
// program started as the caller's child, with one end of a socketpair as its
// only way in, and called by method name over it (platform/HelperChannel.h).
// Each start makes a fresh random caller token and hands it down the
// channel; the helper does its file work only for calls that carry it.
// The helper ends when the object goes and its channel closes.

#include <sys/types.h>

#include <atomic>
#include <mutex>
#include <string>

#include "platform/Dispatch.h"

namespace platform {

class HelperProcess final : public IDispatch {
public:
    // Starts `program` (an absolute path). Null with the reason when it
    // cannot be started or does not answer the greeting.
    static ComPtr<HelperProcess> Start(const std::string& program, CString& reason);

    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetIDsOfNames(const CString* names, unsigned count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID id, LCID lcid, DISPFLAGS flags, DISPPARAMS& params, Variant* result,
                   unsigned* argError) override;
    HRESULT GetTypeInfo(LCID lcid, const DispatchTable** table) override;

    // The token of this start, for the methods that ask for it.
    const CString& GetToken() const { return m_token; }
    // The reason the helper gave with the last call's status.
    CString GetLastReason() const;
    // The helper's process id.
    pid_t GetProcessId() const { return m_pid; }

private:
    HelperProcess(int fd, pid_t pid, CString token);
    ~HelperProcess();
    HRESULT Exchange(const std::vector<Variant>& request, std::vector<Variant>& answer);

    std::atomic<ULONG> m_references{1};
    int m_fd;
    pid_t m_pid;
    CString m_token;
    mutable std::mutex m_mutex;
    CString m_lastReason;
};

// The helper program of `progId`: the absolute path `configured` names when
// it is one, else the registered program, else `beside` (a program next to
// the control library) when it exists; empty when none is there.
std::string FindHelperProgram(const std::string& progId, const std::string& configured,
                              const std::string& beside);

} // namespace platform
