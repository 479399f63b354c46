#include "supporter/ExpressionScan.h"

namespace {

char16_t ScanCharAt(const CString& text, int i) {
    return i >= 0 && i < text.GetLength() ? text[i] : u'\0';
}

} // namespace

bool IsArithmeticOperatorChar(char16_t c) {
    return c == u'+' || c == u'-' || c == u'*' || c == u'/';
}

bool IsLogicalOperatorAt(const CString& text, int i) {
    char16_t a = ScanCharAt(text, i);
    char16_t b = ScanCharAt(text, i + 1);
    return i >= 0 && i + 1 < text.GetLength() && ((a == u'&' && b == u'&') || (a == u'|' && b == u'|'));
}

bool IsOperatorAt(const CString& text, int i) {
    return IsArithmeticOperatorChar(ScanCharAt(text, i)) || IsLogicalOperatorAt(text, i);
}

bool IsSinglePipeAt(const CString& text, int i) {
    return ScanCharAt(text, i) == u'|' && !IsLogicalOperatorAt(text, i) &&
           !(i > 0 && IsLogicalOperatorAt(text, i - 1));
}

int ReferenceNameEnd(std::u16string_view text, int start) {
    const int length = static_cast<int>(text.size());
    auto at = [&](int i) { return i < length ? text[static_cast<size_t>(i)] : u'\0'; };
    int depth = 0;
    int pos = start;
    while (pos < length) {
        const char16_t c = at(pos);
        if (depth == 0) {
            if (c == u'\t' || c == u'\n' || c == u' ' || c == u',' || c == u':' || c == u'=' || c == u'*' ||
                c == u'+' || c == u'-' || c == u'/') {
                break;
            }
            if ((c == u'|' && at(pos + 1) == u'|') || (c == u'&' && at(pos + 1) == u'&')) {
                break;
            }
        }
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            if (depth == 0) {
                break;
            }
            --depth;
        }
        ++pos;
    }
    return pos;
}

int SkipMasterReference(const CString& text, int i) {
    if (i < 0 || i + 4 >= text.GetLength() || text[i] != u':' || text[i + 1] != u'[' || text[i + 2] != u'M' ||
        text[i + 3] != u':') {
        return -1;
    }
    return text.Find(u']', i + 1);
}

int FindLastOperator(const CString& text) {
    return ScanLastTopLevel(text, [&](int i) { return IsOperatorAt(text, i); });
}

int FindLastOperatorOrBracket(const CString& text) {
    return ScanLastTopLevel(text, [&](int i) {
        char16_t c = text[i];
        return IsOperatorAt(text, i) || c == u'(' || c == u')' || c == u',';
    });
}

int FindCharOutsideQuotes(const CString& text, char16_t c, int from) {
    bool inString = false;
    for (int i = from < 0 ? 0 : from; i < text.GetLength(); ++i) {
        char16_t ch = text[i];
        if (ch == u'\'') {
            if (c == u'\'') {
                return i;
            }
            inString = !inString;
        } else if (!inString && ch == c) {
            return i;
        }
    }
    return -1;
}

int FindLastCharOutsideQuotes(const CString& text, char16_t c) {
    int last = -1;
    for (int from = 0;;) {
        int at = FindCharOutsideQuotes(text, c, from);
        if (at < 0) {
            return last;
        }
        last = at;
        from = at + 1;
    }
}
