#pragma once
// Small value classes the writer and the formula compiler share: boxed
// values with their text forms, format holders that keep only a pattern, a
// pointer stack and a string tokenizer.

#include "platform/CString.h"

#include <vector>

class UBoolean {
public:
    explicit UBoolean(bool v) : m_value(v) {}
    bool BooleanValue() const { return m_value; }
    CString ToString() const { return CString(m_value ? "true" : "false"); }

private:
    bool m_value;
};

class UInteger {
public:
    explicit UInteger(int v) : m_value(v) {}
    int IntValue() const { return m_value; }
    CString ToString() const { return ToString(m_value); }
    static CString ToString(int v);
    // The leading base-10 integer of the text (after white space and a sign);
    // 0 when none starts it.
    static int ParseInt(const CString& text);

private:
    int m_value;
};

class ULong {
public:
    explicit ULong(int v) : m_value(v) {}
    explicit ULong(const CString& text) : m_value(UInteger::ParseInt(text)) {}
    int LongValue() const { return m_value; }

private:
    int m_value;
};

class UDouble {
public:
    explicit UDouble(double v) : m_value(v) {}
    // The whole text read as a number; 0.0 when anything is left over.
    explicit UDouble(const CString& text);
    double DoubleValue() const { return m_value; }
    CString ToString() const { return ToString(m_value); }
    static CString ToString(double v);

private:
    double m_value;
};

class UFormat {
public:
    explicit UFormat(const CString& pattern) : m_pattern(pattern) {}
    virtual ~UFormat() = default;
    CString ToPattern() const { return m_pattern; }
    void ApplyPattern(const CString& p) { m_pattern = p; }
    // No value is formatted: the spreadsheet application does that.
    CString Format(double) const { return m_pattern; }

private:
    CString m_pattern;
};

class UDateFormat : public UFormat {
public:
    using UFormat::UFormat;
};
class UNumberFormat : public UFormat {
public:
    using UFormat::UFormat;
};
class UDecimalFormat : public UNumberFormat {
public:
    using UNumberFormat::UNumberFormat;
};
class USimpleDateFormat : public UDateFormat {
public:
    using UDateFormat::UDateFormat;
};

// A stack of pointers it does not own (the design's stack deleted its
// entries; here the owners stay with the caller).
class PtrStack {
public:
    void Push(void* p) { m_items.push_back(p); }
    // Raise CInvalidArgException on an empty stack.
    void* Pop();
    void* Peek() const;
    bool IsEmpty() const { return m_items.empty(); }
    int Size() const { return static_cast<int>(m_items.size()); }
    void* Get(int position) const;
    int IndexOf(const void* p) const;
    void Clear() { m_items.clear(); }

private:
    std::vector<void*> m_items; // the top is the back
};

class UStringTokenizer {
public:
    // mode true: every delimiter character separates and empty tokens are
    // skipped; false: the delimiter is a whole text and empty pieces count.
    UStringTokenizer(const CString& text, const CString& delimiter, bool mode);
    int CountTokens() const { return static_cast<int>(m_tokens.size()); }
    const std::vector<CString>& GetTokens() const { return m_tokens; }

private:
    std::vector<CString> m_tokens;
};
