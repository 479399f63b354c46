#pragma once
// The automation vocabulary the control speaks with its hosts: class and
// interface identities, reference-counted interfaces and the status codes
// of automation calls. Only what the control and its hosts use.

#include <array>
#include <cstdint>
#include <utility>

#include "platform/CString.h"
#include "platform/Exceptions.h"
#include "platform/HexDigits.h"
#include "platform/WinTypes.h"

using ULONG = uint32_t;
using LCID = uint32_t;
using DISPID = int32_t;

struct GUID {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    std::array<uint8_t, 8> Data4{};

    friend constexpr bool operator==(const GUID&, const GUID&) = default;
};
using IID = GUID;
using CLSID = GUID;

namespace platform {

// Reads the registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}". The
// identities are constants of our own sources, so a malformed one is a
// compile-time error where it is evaluated in a constant expression.
constexpr GUID MakeGuid(const char (&text)[39]) {
    auto hexAt = [&](int pos, int digits) {
        uint32_t v = 0;
        for (int i = 0; i < digits; ++i) {
            int d = HexDigitValue(text[pos + i]);
            if (d < 0)
                throw "bad GUID text";
            v = (v << 4) | static_cast<uint32_t>(d);
        }
        return v;
    };
    if (text[0] != '{' || text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-' ||
        text[37] != '}')
        throw "bad GUID text";
    GUID g;
    g.Data1 = hexAt(1, 8);
    g.Data2 = static_cast<uint16_t>(hexAt(10, 4));
    g.Data3 = static_cast<uint16_t>(hexAt(15, 4));
    g.Data4[0] = static_cast<uint8_t>(hexAt(20, 2));
    g.Data4[1] = static_cast<uint8_t>(hexAt(22, 2));
    for (int i = 0; i < 6; ++i)
        g.Data4[2 + i] = static_cast<uint8_t>(hexAt(25 + 2 * i, 2));
    return g;
}

// The registry form in upper case, braces included.
CString GuidToString(const GUID& guid);

} // namespace platform

inline constexpr GUID GUID_NULL{};
inline constexpr IID IID_IUnknown = platform::MakeGuid("{00000000-0000-0000-C000-000000000046}");
inline constexpr IID IID_IDispatch = platform::MakeGuid("{00020400-0000-0000-C000-000000000046}");
inline constexpr IID IID_IClassFactory = platform::MakeGuid("{00000001-0000-0000-C000-000000000046}");
inline constexpr IID IID_IConnectionPoint = platform::MakeGuid("{B196B286-BAB4-101A-B69C-00AA00341D07}");
inline constexpr IID IID_IPictureDisp = platform::MakeGuid("{7BF80981-BF32-101A-8BBB-00AA00300CAB}");
inline constexpr IID IID_IPersistPropertyBag = platform::MakeGuid("{37D84F60-42CB-11CE-8135-00AA004BB851}");
inline constexpr IID IID_IPropertyBag = platform::MakeGuid("{55272A00-42CB-11CE-8135-00AA004BB851}");
inline constexpr IID IID_IObjectSafety = platform::MakeGuid("{CB5BDC81-93C1-11CF-8F20-00805F2CD064}");

// Status codes of automation calls.
constexpr HRESULT E_NOINTERFACE = MakeHResult(0x80004002u);
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = MakeHResult(0x80020001u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeHResult(0x80020003u);
constexpr HRESULT DISP_E_PARAMNOTFOUND = MakeHResult(0x80020004u);
constexpr HRESULT DISP_E_TYPEMISMATCH = MakeHResult(0x80020005u);
constexpr HRESULT DISP_E_UNKNOWNNAME = MakeHResult(0x80020006u);
constexpr HRESULT DISP_E_BADVARTYPE = MakeHResult(0x80020008u);
constexpr HRESULT DISP_E_EXCEPTION = MakeHResult(0x80020009u);
constexpr HRESULT DISP_E_OVERFLOW = MakeHResult(0x8002000Au);
constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeHResult(0x8002000Eu);
constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHResult(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeHResult(0x80040111u);
constexpr HRESULT RPC_E_DISCONNECTED = MakeHResult(0x80010108u);
constexpr HRESULT CONNECT_E_NOCONNECTION = MakeHResult(0x80040200u);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = MakeHResult(0x80040202u);
constexpr HRESULT SELFREG_E_TYPELIB = MakeHResult(0x80040200u);
constexpr HRESULT SELFREG_E_CLASS = MakeHResult(0x80040201u);

constexpr bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr) {
    return hr < 0;
}

// A reference-counted interface. Objects are destroyed by their last
// Release, never by delete through an interface pointer.
class IUnknown {
public:
    virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

namespace platform {

// Holds one reference; copying adds one, destruction releases it.
template <class T> class ComPtr {
public:
    ComPtr() = default;
    ComPtr(T* p) : m_p(p) {
        if (m_p)
            m_p->AddRef();
    }
    ComPtr(const ComPtr& o) : ComPtr(o.m_p) {}
    ComPtr(ComPtr&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    ComPtr& operator=(ComPtr o) noexcept {
        std::swap(m_p, o.m_p);
        return *this;
    }
    ~ComPtr() { Reset(); }

    // Takes over a reference the caller already owns.
    static ComPtr Attach(T* p) {
        ComPtr c;
        c.m_p = p;
        return c;
    }
    void Reset() {
        if (m_p) {
            T* p = m_p;
            m_p = nullptr;
            p->Release();
        }
    }
    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

} // namespace platform
