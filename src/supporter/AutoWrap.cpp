#include "supporter/AutoWrap.h"

CString HelperInstallErrorText(int number) {
    return FormatString(CString("ZelViewer not install correct. Please reinstall. (Err %02d)"), number);
}

HRESULT AutoWrap(DISPFLAGS kind, Variant* result, IDispatch* object, const CString& name,
                 std::vector<Variant> args, AutoWrapMessage* message) {
    const auto fail = [message](HRESULT status, const CString& text, const char* caption) {
        if (message)
            *message = AutoWrapMessage{text, CString(caption)};
        return status;
    };
    if (object == nullptr)
        return fail(E_POINTER, HelperInstallErrorText(3), "Error");
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = object->GetIDsOfNames(&name, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr))
        return fail(hr, HelperInstallErrorText(4), "Error");
    DISPPARAMS params{std::move(args)};
    hr = object->Invoke(id, LOCALE_SYSTEM_DEFAULT, kind, params, result, nullptr);
    if (FAILED(hr))
        return fail(hr,
                    FormatString(CString("IDispatch::Invoke(\"%s\"=%08lx) failed w/err 0x%08lx"), name,
                                 static_cast<uint32_t>(id), static_cast<uint32_t>(hr)),
                    "AutoWrap()");
    return hr;
}

CString DispatchDnsQueryHelper::GetDnsQueryIp(const CString& host) {
    Variant result;
    // A helper that cannot answer leaves the host as it is, as an empty
    // answer does: the exchange goes on with the name the page gave.
    HRESULT hr = AutoWrap(DISPATCH_METHOD, &result, m_helper.Get(), CString("GetDnsQueryIp"),
                          {Variant(m_token), Variant(host)});
    if (FAILED(hr) || result.Type() != VT_BSTR)
        return CString();
    return result.Text();
}
