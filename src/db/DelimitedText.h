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
// it holds a CR or a double quote, learnt on the same pass: f(token,
// special). A token that is not special is taken as it is.
template <typename F> void ForEachUnitToken(std::u16string_view text, char16_t delimiter, F&& f) {
    if (text.empty())
        return;
    const size_t n = text.size();
    size_t start = 0;
    for (;;) {
        size_t end = start;
        bool special = false;
        for (; end < n && text[end] != delimiter; ++end)
            special = special || text[end] == u'\r' || text[end] == u'"';
        f(text.substr(start, end - start), special);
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

// A data text written with a byte-order mark may still carry it as its
// first character (U+FEFF); it marks the encoding and is no part of the
// first cell.
inline std::u16string_view WithoutByteOrderMark(std::u16string_view text) {
    if (!text.empty() && text.front() == u'\xFEFF')
        text.remove_prefix(1);
    return text;
}

// The rows of a data text, cut as ForEachToken cuts them, with the line end
// of files written on Windows taken whole: a CR just before the row
// delimiter belongs to the line end, and so does an LF just after a row
// delimiter that is a CR. Without this the CR would end up in the row's last
// cell, and a number there would no longer read as one. f(row) returns
// false to stop.
template <typename F> void ForEachRow(std::u16string_view text, std::u16string_view delimiter, F&& f) {
    if (text.empty())
        return;
    const bool crDelimiter = !delimiter.empty() && delimiter.front() == u'\r';
    const bool lfAfter = delimiter == u"\r";
    size_t start = 0;
    for (;;) {
        size_t end = delimiter.empty() ? std::u16string_view::npos : text.find(delimiter, start);
        if (end == std::u16string_view::npos) {
            f(text.substr(start));
            return;
        }
        std::u16string_view row = text.substr(start, end - start);
        if (!crDelimiter && !row.empty() && row.back() == u'\r')
            row.remove_suffix(1);
        if (!f(row))
            return;
        start = end + delimiter.size();
        if (lfAfter && start < text.size() && text[start] == u'\n')
            ++start;
        if (start >= text.size())
            return;
    }
}
