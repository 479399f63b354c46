#include "script/ScriptValue.h"

#include "repository/CDBInfo.h"
#include "repository/CPreSQLInfo.h"
#include "repository/CSQLInfo.h"
#include "supporter/ValueConvert.h"

bool IsPlainValue(const ScriptValue& v) {
    return std::holds_alternative<CInteger>(v) || std::holds_alternative<CDouble>(v) ||
           std::holds_alternative<CCString>(v) || std::holds_alternative<CBoolean>(v);
}

CString ValueToText(const ScriptValue& v) {
    if (IsNullValue(v))
        return CString("NULL");
    if (auto* i = std::get_if<CInteger>(&v))
        return IntToString(i->value);
    if (auto* d = std::get_if<CDouble>(&v))
        return DoubleToString(d->value);
    if (auto* s = std::get_if<CCString>(&v))
        return s->value;
    if (auto* b = std::get_if<CBoolean>(&v))
        return BoolToString(b->value);
    if (auto* sql = std::get_if<CSQLInfo*>(&v))
        return *sql ? (*sql)->GetId() : CString();
    if (auto* pre = std::get_if<CPreSQLInfo*>(&v))
        return *pre ? (*pre)->GetId() : CString();
    if (auto* db = std::get_if<CDBInfo*>(&v))
        return *db ? (*db)->GetId() : CString();
    return CString();
}

ScriptValue MakeString(const CString& text) {
    return CCString{text};
}
ScriptValue MakeInteger(int32_t v) {
    return CInteger{v};
}
ScriptValue MakeDouble(double v) {
    return CDouble{v};
}
ScriptValue MakeBoolean(bool v) {
    return CBoolean{v};
}

ScriptError::ScriptError(int code, const CString& message) : m_code(code), m_message(message) {
    m_what = "script error " + std::to_string(code);
    if (!message.IsEmpty())
        m_what += ": " + message.ToUtf8();
}
