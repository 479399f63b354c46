#pragma once
// The automation value: what crosses the dispatch interface as an argument,
// a property value or a result. The coercions follow the automation rules
// a host expects (text to numbers and flags, numbers to text), but never
// read the process locale: numbers in text use '.' and no grouping.

#include <cstdint>

#include "platform/ComTypes.h"

using VARTYPE = uint16_t;
enum : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_UNKNOWN = 13,
    VT_VOID = 24,
};

using VARIANT_BOOL = int16_t;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

class Variant {
public:
    Variant() = default;
    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;
    ~Variant();

    explicit Variant(int16_t v) : m_vt(VT_I2) { m_i2 = v; }
    explicit Variant(int32_t v) : m_vt(VT_I4) { m_i4 = v; }
    explicit Variant(double v) : m_vt(VT_R8) { m_r8 = v; }
    explicit Variant(const CString& text) : m_vt(VT_BSTR), m_text(text) {}
    explicit Variant(const char16_t* text) : m_vt(VT_BSTR), m_text(text) {}
    explicit Variant(const char* utf8) : m_vt(VT_BSTR), m_text(utf8) {}
    // Holds a reference to the interface; vt is VT_UNKNOWN or VT_DISPATCH.
    Variant(IUnknown* p, VARTYPE vt);

    static Variant Null();
    static Variant Bool(bool v);
    static Variant Error(SCODE sc);
    // An argument left out by the caller.
    static Variant Missing() { return Error(DISP_E_PARAMNOTFOUND); }

    VARTYPE Type() const { return m_vt; }
    bool IsEmpty() const { return m_vt == VT_EMPTY; }
    bool IsNull() const { return m_vt == VT_NULL; }

    // Direct reads; they assume the matching type and give 0/empty otherwise.
    int16_t I2() const { return m_vt == VT_I2 ? m_i2 : 0; }
    int32_t I4() const { return m_vt == VT_I4 ? m_i4 : 0; }
    double R8() const { return m_vt == VT_R8 ? m_r8 : 0.0; }
    bool Bool() const { return m_vt == VT_BOOL && m_bool != VARIANT_FALSE; }
    SCODE Scode() const { return m_vt == VT_ERROR ? m_scode : 0; }
    const CString& Text() const { return m_text; }
    IUnknown* Unknown() const { return (m_vt == VT_UNKNOWN || m_vt == VT_DISPATCH) ? m_unk : nullptr; }

    void Clear();

    // Converts to `vt` into `out`. Returns S_OK, DISP_E_TYPEMISMATCH (no
    // conversion), DISP_E_OVERFLOW (value out of range) or DISP_E_BADVARTYPE.
    HRESULT ChangeType(VARTYPE vt, Variant& out) const;

    friend bool operator==(const Variant& a, const Variant& b);

private:
    VARTYPE m_vt = VT_EMPTY;
    union {
        int16_t m_i2;
        int32_t m_i4;
        double m_r8;
        VARIANT_BOOL m_bool;
        SCODE m_scode;
        IUnknown* m_unk = nullptr;
    };
    CString m_text;
};

namespace platform {

// Automation text of a double: up to 15 significant digits, shortest form,
// '.' as decimal separator, exponent as "E+NN" for very large or small values.
CString FormatVariantDouble(double v);

// Reads automation number text: blanks around it, an optional sign, digits
// with an optional fraction and exponent. False for anything else.
bool ParseVariantNumber(const CString& text, double& value);

} // namespace platform

// The automation call form of Variant::ChangeType.
HRESULT VariantChangeType(Variant* dest, const Variant* src, uint16_t flags, VARTYPE vt);
