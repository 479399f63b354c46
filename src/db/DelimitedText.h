#pragma once
// Cutting helpers shared by the readers of delimited data texts.

#include <string>
#include <string_view>

#include "platform/CString.h"

// Appends the text with CR LF and a lone CR made LF.
inline void AppendNormalizedLineEnds(std::u16string& out, std::u16string_view text) {
    size_t done = 0;
    for (size_t cr = text.find(u'\r'); cr != std::u16string_view::npos; cr = text.find(u'\r', done)) {
        out.append(text.substr(done, cr - done));
        out.push_back(u'\n');
        done = cr + 1;
        if (done < text.size() && text[done] == u'\n')
            ++done;
    }
    out.append(text.substr(done));
}

// CR LF and a lone CR become LF.
inline CString NormalizeLineEnds(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    AppendNormalizedLineEnds(out, text);
    return CString(std::move(out));
}

// ForEachToken for a delimiter of one code unit, telling each token whether
// it holds a CR, learnt on the same pass: f(token, hasCr).
template <typename F> void ForEachUnitToken(std::u16string_view text, char16_t delimiter, F&& f) {
    if (text.empty())
        return;
    const size_t n = text.size();
    size_t start = 0;
    for (;;) {
        size_t end = start;
        bool hasCr = false;
        for (; end < n && text[end] != delimiter; ++end)
            hasCr = hasCr || text[end] == u'\r';
        f(text.substr(start, end - start), hasCr);
        if (end == n)
            return;
        start = end + 1;
        if (start >= n)
            return;
    }
}

// Tokens at every occurrence of the whole delimiter; two in a row give an
// empty token, one at the very end none, an empty text none. An empty
// delimiter leaves the text one token, so a reader can never loop on it.
template <typename F> void ForEachToken(std::u16string_view text, std::u16string_view delimiter, F&& f) {
    if (text.empty())
        return;
    size_t start = 0;
    for (;;) {
        size_t end = delimiter.empty() ? std::u16string_view::npos : text.find(delimiter, start);
        if (end == std::u16string_view::npos) {
            f(text.substr(start));
            return;
        }
        f(text.substr(start, end - start));
        start = end + delimiter.size();
        if (start >= text.size())
            return;
    }
}
