#pragma once
// Late-bound calls by method name on a dispatch object (the elevated
// helper's, a host's), and the host-name look-up through the helper.
//
// A call that cannot be made is a status code the caller handles: a missing
// object or an unknown method comes back as a failure with its message for
// the caller to show; nothing here shows it or ends the process.

#include <vector>

#include "platform/Dispatch.h"
#include "supporter/HttpURLUtil.h"

// The locales of the calls: the name look-up in the user's, the call in the
// system's (both ask the object's type library rather than its own table).
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

// "ZelViewer not install correct. Please reinstall. (Err 0n)": the messages
// of a helper that is missing or cannot be called.
CString HelperInstallErrorText(int number);

// A failed call's message and the caption of the box that shows it.
struct AutoWrapMessage {
    CString text;
    CString caption;
};

// Calls `name` on `object` with the call kind (DISPATCH_METHOD,
// DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT, whose one argument is the
// new value) and the arguments in declaration order, as the platform's
// dispatch interface takes them. Returns the call's status, and its message
// in `message` when given:
// - no object: E_POINTER with the "(Err 03)" message, caption "Error";
// - a name the object does not know: the look-up's failure with the
//   "(Err 04)" message, caption "Error";
// - a failed call: its status with the "IDispatch::Invoke" message, caption
//   "AutoWrap()".
// `result` (may be null) gets the call's result.
HRESULT AutoWrap(DISPFLAGS kind, Variant* result, IDispatch* object, const CString& name,
                 std::vector<Variant> args, AutoWrapMessage* message = nullptr);

// The host-name look-up through the helper's "GetDnsQueryIp" (the caller
// token of the helper's start, then the host). An object that lacks the
// method, a failed call or a result that is no text answers empty text, so
// the caller keeps the host as it is. Holds a reference to the object.
class DispatchDnsQueryHelper : public IDnsQueryHelper {
public:
    DispatchDnsQueryHelper(IDispatch* helper, CString token) : m_helper(helper), m_token(std::move(token)) {}
    CString GetDnsQueryIp(const CString& host) override;

private:
    platform::ComPtr<IDispatch> m_helper;
    CString m_token;
};
