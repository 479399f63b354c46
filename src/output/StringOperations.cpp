#include "output/StringOperations.h"

#include <algorithm>
#include <climits>

#include "supporter/StringSplit.h"

CString StrConcat(const CString& a, const CString& b) {
    return a + b;
}

bool StrContains(const CString& text, const CString& part) {
    return part.IsEmpty() || text.Find(part) >= 0;
}

int StrCountOccurrences(const CString& text, const CString& part) {
    if (part.IsEmpty())
        return 0;
    int count = 0;
    int from = 0;
    while (true) {
        int at = text.Find(part, from);
        if (at < 0)
            return count;
        ++count;
        from = at + 1;
    }
}

int StrIndexOf(const CString& text, const CString& part, int start) {
    if (start < 0 || start > text.GetLength())
        return -1;
    if (part.IsEmpty())
        return start;
    return text.Find(part, start);
}

int StrLength(const CString& text) {
    return text.GetLength();
}

namespace {
CString Repeat(const CString& pad, int times) {
    CString out;
    if (pad.IsEmpty() || times <= 0)
        return out;
    // A width from a script is bounded by what a text can hold.
    int64_t total = static_cast<int64_t>(pad.GetLength()) * times;
    if (total > (INT_MAX / 4))
        return out;
    out.Str().reserve(static_cast<size_t>(total));
    for (int i = 0; i < times; ++i)
        out += pad;
    return out;
}
} // namespace

CString StrPadLeft(const CString& text, int width, const CString& pad) {
    return Repeat(pad, width - text.GetLength()) + text;
}

CString StrPadRight(const CString& text, int width, const CString& pad) {
    return text + Repeat(pad, width - text.GetLength());
}

CString StrTrimLeft(const CString& text) {
    CString t = text;
    t.TrimLeft();
    return t;
}

CString StrTrimRight(const CString& text) {
    CString t = text;
    t.TrimRight();
    return t;
}

CString CopyTrimmed(const CString& text) {
    CString t = text;
    t.TrimRight();
    t.TrimLeft();
    return t;
}

CString StrNvl(const CString& text, const CString& fallback) {
    return text.IsEmpty() ? fallback : text;
}

CString StrReplace(const CString& text, const CString& oldPart, const CString& newPart) {
    if (oldPart.IsEmpty())
        return text;
    CString t = text;
    t.Replace(oldPart, newPart);
    return t;
}

CString Substring(const CString& text, int begin, int end) {
    int64_t count = static_cast<int64_t>(end) - begin;
    count = std::clamp<int64_t>(count, 0, INT_MAX);
    return text.Mid(std::max(begin, 0), static_cast<int>(count));
}

std::unique_ptr<std::vector<CString>> StrSplit(const CString& text, const CString& delimiter) {
    auto out = std::make_unique<std::vector<CString>>();
    StringSplit split(text, delimiter, false);
    for (int i = 0; i < split.GetCount(); ++i)
        out->push_back(split.GetToken(i));
    return out;
}
