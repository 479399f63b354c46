#pragma once
// Values of the query-script interpreter. Integers, doubles, strings and
// booleans are plain values, copied wherever they go; query results, string
// arrays and the form's definitions are objects that a value only refers
// to (the run owns the first two, the form the rest).

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <variant>

#include "output/RowBuffer.h"
#include "platform/CString.h"
#include "platform/Collections.h"

class CSQLInfo;
class CPreSQLInfo;
class CDBInfo;
class CArgInfo;

struct CInteger {
    int32_t value = 0;
};
struct CDouble {
    double value = 0.0;
};
struct CCString {
    CString value;
};
struct CBoolean {
    bool value = false;
};

// A data set a script took or queried, with its row cursor (-1: before the
// first row).
class CQueryResult : public CObject {
public:
    const char* GetKindName() const override { return "CQueryResult"; }
    bool OnRow() const {
        return data && cursor >= 0 && cursor < data->rowCount && cursor < data->rows.GetSize();
    }

    std::unique_ptr<DATASET_DATAINFO> data;
    int cursor = -1;
};

using ScriptValue = std::variant<std::monostate, CInteger, CDouble, CCString, CBoolean, CQueryResult*,
                                 CStringArray*, CSQLInfo*, CPreSQLInfo*, CDBInfo*, CArgInfo*>;

inline bool IsNullValue(const ScriptValue& v) {
    return std::holds_alternative<std::monostate>(v);
}
bool IsPlainValue(const ScriptValue& v);
// A query result or a string array has no text: it reads as an empty one.
CString ValueToText(const ScriptValue& v);
// Plain values are copied, objects keep their identity.
inline ScriptValue CopyValue(const ScriptValue& v) {
    return v;
}
ScriptValue MakeString(const CString& text);
ScriptValue MakeInteger(int32_t v);
ScriptValue MakeDouble(double v);
ScriptValue MakeBoolean(bool v);

// The error that ends a run: a division or remainder by zero (code 1), or
// one of the limits that keep a malformed script from running away.
class ScriptError : public std::exception {
public:
    explicit ScriptError(int code, const CString& message = CString());
    int GetCode() const { return m_code; }
    const CString& GetMessage() const { return m_message; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    int m_code;
    CString m_message;
    std::string m_what;
};
