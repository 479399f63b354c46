#include "platform/Variant.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

CString platform::GuidToString(const GUID& g) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2,
                  g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                  g.Data4[7]);
    return CString(buf);
}

Variant::Variant(IUnknown* p, VARTYPE vt) : m_vt(vt == VT_DISPATCH ? VT_DISPATCH : VT_UNKNOWN) {
    m_unk = p;
    if (m_unk)
        m_unk->AddRef();
}

Variant::Variant(const Variant& other) : m_vt(other.m_vt), m_text(other.m_text) {
    std::memcpy(&m_r8, &other.m_r8, sizeof m_r8);
    if ((m_vt == VT_UNKNOWN || m_vt == VT_DISPATCH) && m_unk)
        m_unk->AddRef();
}

Variant::Variant(Variant&& other) noexcept : m_vt(other.m_vt), m_text(std::move(other.m_text)) {
    std::memcpy(&m_r8, &other.m_r8, sizeof m_r8);
    other.m_vt = VT_EMPTY;
    other.m_r8 = 0.0;
}

Variant& Variant::operator=(const Variant& other) {
    if (this != &other) {
        Variant copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
    if (this != &other) {
        Clear();
        m_vt = other.m_vt;
        m_text = std::move(other.m_text);
        std::memcpy(&m_r8, &other.m_r8, sizeof m_r8);
        other.m_vt = VT_EMPTY;
        other.m_r8 = 0.0;
    }
    return *this;
}

Variant::~Variant() {
    Clear();
}

void Variant::Clear() {
    if ((m_vt == VT_UNKNOWN || m_vt == VT_DISPATCH) && m_unk) {
        IUnknown* p = m_unk;
        m_unk = nullptr;
        p->Release();
    }
    m_vt = VT_EMPTY;
    m_r8 = 0.0;
    m_text.Empty();
}

Variant Variant::Null() {
    Variant v;
    v.m_vt = VT_NULL;
    return v;
}

Variant Variant::Bool(bool b) {
    Variant v;
    v.m_vt = VT_BOOL;
    v.m_bool = b ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

Variant Variant::Error(SCODE sc) {
    Variant v;
    v.m_vt = VT_ERROR;
    v.m_scode = sc;
    return v;
}

bool operator==(const Variant& a, const Variant& b) {
    if (a.m_vt != b.m_vt)
        return false;
    switch (a.m_vt) {
    case VT_I2:
        return a.m_i2 == b.m_i2;
    case VT_I4:
        return a.m_i4 == b.m_i4;
    case VT_R8:
        return a.m_r8 == b.m_r8;
    case VT_BOOL:
        return (a.m_bool != 0) == (b.m_bool != 0);
    case VT_ERROR:
        return a.m_scode == b.m_scode;
    case VT_BSTR:
        return a.m_text == b.m_text;
    case VT_UNKNOWN:
    case VT_DISPATCH:
        return a.m_unk == b.m_unk;
    default:
        return true;
    }
}

namespace platform {

CString FormatVariantDouble(double v) {
    if (std::isnan(v))
        return CString("NaN");
    if (std::isinf(v))
        return CString(v > 0 ? "Infinity" : "-Infinity");
    if (v == 0.0)
        return CString("0");
    // Fifteen significant digits, then drop trailing zeros; an exponent form
    // only outside the range where the plain form stays readable.
    char buf[64];
    int exp10 = static_cast<int>(std::floor(std::log10(std::fabs(v))));
    std::to_chars_result r;
    if (exp10 < -5 || exp10 >= 15)
        r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    else
        r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, std::max(0, 14 - exp10));
    std::string s(buf, r.ptr);
    std::string mantissa = s, exponent;
    if (auto e = s.find('e'); e != std::string::npos) {
        mantissa = s.substr(0, e);
        exponent = s.substr(e + 1);
    }
    if (mantissa.find('.') != std::string::npos) {
        while (!mantissa.empty() && mantissa.back() == '0')
            mantissa.pop_back();
        if (!mantissa.empty() && mantissa.back() == '.')
            mantissa.pop_back();
    }
    if (!exponent.empty()) {
        char sign = exponent[0] == '-' ? '-' : '+';
        size_t digits = exponent.find_first_not_of("+-0");
        std::string e = digits == std::string::npos ? "0" : exponent.substr(digits);
        if (e.size() < 2)
            e.insert(0, 2 - e.size(), '0');
        mantissa += std::string("E") + sign + e;
    }
    return CString(mantissa.c_str());
}

bool ParseVariantNumber(const CString& text, double& value) {
    std::string ascii;
    for (char16_t c : text.View()) {
        if (c > 0x7F)
            return false;
        ascii.push_back(static_cast<char>(c));
    }
    size_t b = ascii.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return false;
    size_t e = ascii.find_last_not_of(" \t\r\n");
    std::string s = ascii.substr(b, e - b + 1);
    bool negative = false;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        s.erase(0, 1);
    }
    // Only digits, one point and an exponent: from_chars alone would also
    // take "inf" and "nan", which automation text never means.
    if (s.empty() || s.find_first_not_of("0123456789.eE+-") != std::string::npos)
        return false;
    if (s[0] == '+' || s[0] == '-')
        return false;
    double v = 0.0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (ptr != s.data() + s.size())
        return false;
    if (ec == std::errc::result_out_of_range)
        v = std::numeric_limits<double>::infinity();
    else if (ec != std::errc())
        return false;
    value = negative ? -v : v;
    return true;
}

} // namespace platform

namespace {

// Automation rounds to integers half to even.
bool RoundToInteger(double v, double lo, double hi, int64_t& out) {
    if (std::isnan(v))
        return false;
    double r = std::nearbyint(v); // the default rounding mode is to nearest even
    if (std::fabs(v - std::trunc(v)) == 0.5) {
        double t = std::trunc(v);
        r = std::fmod(t, 2.0) == 0.0 ? t : t + (v > 0 ? 1.0 : -1.0);
    }
    if (r < lo || r > hi)
        return false;
    out = static_cast<int64_t>(r);
    return true;
}

HRESULT ToDouble(const Variant& src, double& out) {
    switch (src.Type()) {
    case VT_EMPTY:
        out = 0.0;
        return S_OK;
    case VT_I2:
        out = src.I2();
        return S_OK;
    case VT_I4:
        out = src.I4();
        return S_OK;
    case VT_R8:
        out = src.R8();
        return S_OK;
    case VT_BOOL:
        out = src.Bool() ? -1.0 : 0.0;
        return S_OK;
    case VT_BSTR:
        if (!platform::ParseVariantNumber(src.Text(), out))
            return DISP_E_TYPEMISMATCH;
        return std::isinf(out) ? DISP_E_OVERFLOW : S_OK;
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

} // namespace

HRESULT Variant::ChangeType(VARTYPE vt, Variant& out) const {
    if (vt == m_vt) {
        out = *this;
        return S_OK;
    }
    if (m_vt == VT_NULL || m_vt == VT_ERROR || m_vt == VT_VOID)
        return vt == VT_EMPTY ? (out = Variant(), S_OK) : DISP_E_TYPEMISMATCH;

    switch (vt) {
    case VT_EMPTY:
        out = Variant();
        return S_OK;
    case VT_NULL:
        out = Null();
        return S_OK;
    case VT_I2:
    case VT_I4: {
        double d = 0.0;
        HRESULT hr = ToDouble(*this, d);
        if (FAILED(hr))
            return hr;
        int64_t n = 0;
        bool small = vt == VT_I2;
        if (!RoundToInteger(d, small ? -32768.0 : -2147483648.0, small ? 32767.0 : 2147483647.0, n))
            return DISP_E_OVERFLOW;
        out = small ? Variant(static_cast<int16_t>(n)) : Variant(static_cast<int32_t>(n));
        return S_OK;
    }
    case VT_R8: {
        double d = 0.0;
        HRESULT hr = ToDouble(*this, d);
        if (FAILED(hr))
            return hr;
        out = Variant(d);
        return S_OK;
    }
    case VT_BOOL: {
        if (m_vt == VT_BSTR) {
            CString t = m_text;
            t.Trim();
            if (t.CompareNoCase(CString("true")) == 0) {
                out = Bool(true);
                return S_OK;
            }
            if (t.CompareNoCase(CString("false")) == 0) {
                out = Bool(false);
                return S_OK;
            }
        }
        double d = 0.0;
        HRESULT hr = ToDouble(*this, d);
        if (FAILED(hr))
            return hr;
        out = Bool(d != 0.0);
        return S_OK;
    }
    case VT_BSTR:
        switch (m_vt) {
        case VT_EMPTY:
            out = Variant(CString());
            return S_OK;
        case VT_I2:
            out = Variant(FormatString(CString("%d"), static_cast<int>(m_i2)));
            return S_OK;
        case VT_I4:
            out = Variant(FormatString(CString("%d"), m_i4));
            return S_OK;
        case VT_R8:
            out = Variant(platform::FormatVariantDouble(m_r8));
            return S_OK;
        case VT_BOOL:
            out = Variant(CString(m_bool ? "True" : "False"));
            return S_OK;
        default:
            return DISP_E_TYPEMISMATCH;
        }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
        if (m_vt == VT_EMPTY) {
            out = Variant(static_cast<IUnknown*>(nullptr), vt);
            return S_OK;
        }
        if ((m_vt != VT_UNKNOWN && m_vt != VT_DISPATCH) || !m_unk)
            return m_vt == VT_UNKNOWN || m_vt == VT_DISPATCH ? (out = Variant(nullptr, vt), S_OK)
                                                             : DISP_E_TYPEMISMATCH;
        void* p = nullptr;
        if (FAILED(m_unk->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &p)) || !p)
            return DISP_E_TYPEMISMATCH;
        IUnknown* unk = static_cast<IUnknown*>(p);
        out = Variant(unk, vt);
        unk->Release(); // the Variant holds its own reference
        return S_OK;
    }
    default:
        return DISP_E_BADVARTYPE;
    }
}

HRESULT VariantChangeType(Variant* dest, const Variant* src, uint16_t /*flags*/, VARTYPE vt) {
    if (!dest || !src)
        return E_POINTER;
    Variant result;
    HRESULT hr = src->ChangeType(vt, result);
    if (SUCCEEDED(hr))
        *dest = std::move(result);
    return hr;
}
