#include "control/PropExchange.h"

bool CPropExchange::Read(const char* key, VARTYPE vt, Variant& out) {
    if (m_mode != Mode::Load || !m_bag)
        return false;
    Variant raw;
    if (FAILED(m_bag->Read(CString(key), &raw)))
        return false;
    return SUCCEEDED(raw.ChangeType(vt, out));
}

void CPropExchange::Write(const char* key, const Variant& value) {
    if (m_bag)
        m_bag->Write(CString(key), value);
}

void CPropExchange::Text(const char* key, CString& member, const CString& defaultValue) {
    if (m_mode == Mode::Save)
        return Write(key, Variant(member));
    Variant v;
    member = Read(key, VT_BSTR, v) ? v.Text() : defaultValue;
}

void CPropExchange::TextNoDefault(const char* key, CString& member) {
    if (m_mode == Mode::Save)
        return Write(key, Variant(member));
    Variant v;
    if (Read(key, VT_BSTR, v))
        member = v.Text();
}

void CPropExchange::Bool(const char* key, BOOL& member, BOOL defaultValue) {
    if (m_mode == Mode::Save)
        return Write(key, Variant::Bool(member != 0));
    Variant v;
    member = Read(key, VT_BOOL, v) ? (v.Bool() ? TRUE : FALSE) : defaultValue;
}

void CPropExchange::Int(const char* key, int& member, int defaultValue) {
    if (m_mode == Mode::Save)
        return Write(key, Variant(static_cast<int32_t>(member)));
    Variant v;
    member = Read(key, VT_I4, v) ? v.I4() : defaultValue;
}

void CPropExchange::Double(const char* key, double& member, double defaultValue) {
    if (m_mode == Mode::Save)
        return Write(key, Variant(member));
    Variant v;
    member = Read(key, VT_R8, v) ? v.R8() : defaultValue;
}
