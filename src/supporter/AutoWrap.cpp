#include "supporter/AutoWrap.h"

#include "platform/Notifier.h"

CString HelperInstallErrorText(int number) {
    return FormatString(CString("ZelViewer not install correct. Please reinstall. (Err %02d)"), number);
}

namespace {

void ShowHelperError(int number) {
    MessageBoxWithCaption(HelperInstallErrorText(number), CString("Error"), MB_OK | MB_ICONERROR);
}

} // namespace

HRESULT AutoWrap(DISPFLAGS kind, Variant* result, IDispatch* object, const CString& name,
                 std::vector<Variant> args) {
    if (object == nullptr) {
        ShowHelperError(3);
        return E_POINTER;
    }
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = object->GetIDsOfNames(&name, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) {
        ShowHelperError(4);
        return hr;
    }
    DISPPARAMS params{std::move(args)};
    hr = object->Invoke(id, LOCALE_SYSTEM_DEFAULT, kind, params, result, nullptr);
    if (FAILED(hr))
        MessageBoxWithCaption(FormatString(CString("IDispatch::Invoke(\"%s\"=%08lx) failed w/err 0x%08lx"),
                                           name, static_cast<uint32_t>(id), static_cast<uint32_t>(hr)),
                              CString("AutoWrap()"), MB_OK | MB_ICONERROR);
    return hr;
}

CString DispatchDnsQueryHelper::GetDnsQueryIp(const CString& host) {
    Variant result;
    HRESULT hr = AutoWrap(DISPATCH_METHOD, &result, m_helper.Get(), CString("GetDnsQueryIp"),
                          {Variant(m_token), Variant(host)});
    if (FAILED(hr) || result.Type() != VT_BSTR)
        return CString();
    return result.Text();
}
