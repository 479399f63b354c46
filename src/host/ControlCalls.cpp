#include "host/ControlCalls.h"

namespace {
// The user's default locale, then the system default locale, as automation clients pass them.
constexpr LCID kUserDefaultLcid = 0x400;
constexpr LCID kSystemDefaultLcid = 0x800;

HRESULT Call(IDispatch* control, const CString& name, std::vector<Variant> args, Variant* result,
             DISPFLAGS flags) {
    if (!control)
        return E_POINTER;
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = control->GetIDsOfNames(&name, 1, kUserDefaultLcid, &id);
    if (FAILED(hr))
        return hr;
    if (result)
        *result = Variant();
    DISPPARAMS params{std::move(args)};
    return control->Invoke(id, kSystemDefaultLcid, flags, params, result, nullptr);
}
} // namespace

HRESULT InvokeControlMethod(IDispatch* control, const CString& name, std::vector<Variant> args,
                            Variant* result) {
    return Call(control, name, std::move(args), result, DISPATCH_METHOD);
}

HRESULT PutControlProperty(IDispatch* control, const CString& name, std::vector<Variant> args) {
    return Call(control, name, std::move(args), nullptr, DISPATCH_PROPERTYPUT);
}

bool ControlKnowsName(IDispatch* control, const CString& name) {
    DISPID id = DISPID_UNKNOWN;
    return control && SUCCEEDED(control->GetIDsOfNames(&name, 1, kUserDefaultLcid, &id));
}
