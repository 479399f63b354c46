#pragma once
// Cutting helpers shared by the readers of delimited data texts.

#include <string>
#include <string_view>

#include "platform/CString.h"

// CR LF and a lone CR become LF.
inline CString NormalizeLineEnds(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            out.push_back(u'\n');
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return CString(std::move(out));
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
