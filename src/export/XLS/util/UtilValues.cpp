/*
 * Converts numbers to and from text, keeps a pointer stack in a vector whose back is the top, and
 * splits a string into tokens once, at construction. Unusable text parses to zero, while the stack
 * raises CInvalidArgException for an entry it does not hold.
 */
#include "export/XLS/util/UtilValues.h"

#include "platform/Exceptions.h"

#include <charconv>
#include <string>

CString UInteger::ToString(int v) {
    return FormatString(CString("%d"), v);
}

int UInteger::ParseInt(const CString& text) {
    int i = 0;
    const int n = text.GetLength();
    while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r')) {
        ++i;
    }
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        // Holding the magnitude at 2^31 keeps the product in range for any run of digits and
        // leaves the limit to the sign: "99999999999" ends as 2147483647, "-99999999999" as
        // -2147483648.
        if (value > 2147483648LL) {
            value = 2147483648LL;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > 2147483647LL) {
        value = 2147483647LL;
    }
    return static_cast<int>(value);
}

UDouble::UDouble(const CString& text) : m_value(0.0) {
    std::string s;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] > 0x7F) {
            return;
        }
        s.push_back(static_cast<char>(text[i]));
    }
    double v = 0.0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars takes neither leading white space nor a plus sign, so " 1" and "+1" give 0.0, as
    // does "1.5x", where it stops before the x.
    if (res.ec == std::errc() && res.ptr == s.data() + s.size()) {
        m_value = v;
    }
}

CString UDouble::ToString(double v) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero, so the end pointer must bound the text.
    return CString(std::string(buf, res.ptr).c_str());
}

void* PtrStack::Pop() {
    if (m_items.empty()) {
        throw CInvalidArgException();
    }
    void* p = m_items.back();
    m_items.pop_back();
    return p;
}

void* PtrStack::Peek() const {
    if (m_items.empty()) {
        throw CInvalidArgException();
    }
    return m_items.back();
}

// Position 0 is the top: after pushing a, b and c, Get(2) is a. IndexOf counts the same way, so a
// pointer pushed twice gives the entry nearest the top.
void* PtrStack::Get(int position) const {
    if (position < 0 || position >= Size()) {
        throw CInvalidArgException();
    }
    return m_items[m_items.size() - 1 - static_cast<size_t>(position)];
}

int PtrStack::IndexOf(const void* p) const {
    for (int i = 0; i < Size(); ++i) {
        if (m_items[m_items.size() - 1 - static_cast<size_t>(i)] == p) {
            return i;
        }
    }
    return -1;
}

UStringTokenizer::UStringTokenizer(const CString& text, const CString& delimiter, bool mode) {
    if (mode) {
        CString current;
        for (int i = 0; i < text.GetLength(); ++i) {
            if (delimiter.Find(text[i]) >= 0) {
                if (!current.IsEmpty()) {
                    m_tokens.push_back(current);
                }
                current = CString();
            } else {
                current += text[i];
            }
        }
        if (!current.IsEmpty()) {
            m_tokens.push_back(current);
        }
        return;
    }
    // An empty delimiter would not move start forward in the loop below, so the text stays one
    // token.
    if (delimiter.IsEmpty()) {
        if (!text.IsEmpty()) {
            m_tokens.push_back(text);
        }
        return;
    }
    int start = 0;
    for (;;) {
        const int pos = text.Find(delimiter, start);
        if (pos < 0) {
            break;
        }
        m_tokens.push_back(text.Mid(start, pos - start));
        start = pos + delimiter.GetLength();
    }
    // A delimiter at the very end adds no empty piece: split at ",", "a,,b" gives three tokens but
    // "a," only one.
    if (start < text.GetLength()) {
        m_tokens.push_back(text.Mid(start));
    }
}
