#pragma once
// The worksheet functions the formula compiler knows, with the number BIFF8
// gives each one, its name and its argument count.

#include "platform/CString.h"

#include <map>

class Function {
public:
    static constexpr int VARIABLE = 255;

    Function(int code, const char* name, int argumentCount);
    virtual ~Function() = default;

    int Code() const { return m_code; }
    const CString& TableName() const { return m_name; }
    int ArgumentCount() const { return m_argumentCount; }
    // The upper-case name formula text shows; empty for a nameless entry.
    CString DisplayName() const;

    // The first entry with the code, else the unknown entry.
    static const Function& FromCode(int code);
    // The entry whose name equals the text in any case, else the unknown entry.
    static const Function& FromName(const CString& text);

    static const Function& Unknown();
    // The nameless entry (code 1) that IF has in tokens.
    static const Function& IfToken();

private:
    int m_code;
    CString m_name;
    int m_argumentCount;
};

// The maps between entries and the upper-case names written in formula text.
class FunctionNames {
public:
    FunctionNames();
    const Function* FunctionForName(const CString& name) const;
    CString NameOfFunction(const Function* entry) const;

    static const FunctionNames& Get();

private:
    std::map<const Function*, CString> m_names;
    std::map<std::u16string, const Function*> m_functions;
};
