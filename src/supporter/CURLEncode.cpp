#include "supporter/CURLEncode.h"

#include <string>

#include "platform/HexDigits.h"
#include "supporter/TextEncoding.h"

namespace {

constexpr char kUnsafe[] = "\"<>%\\^[]`+$,@:;/!#?=&";

bool IsUnsafe(char c) {
    for (const char* p = kUnsafe; *p != '\0'; ++p) {
        if (*p == c)
            return true;
    }
    return false;
}

void AppendPercent(std::u16string& out, unsigned byte) {
    out.push_back(u'%');
    out.push_back(static_cast<char16_t>(platform::kUpperHexDigits[(byte >> 4) & 0xF]));
    out.push_back(static_cast<char16_t>(platform::kUpperHexDigits[byte & 0xF]));
}

} // namespace

CURLEncode::~CURLEncode() = default;

CString CURLEncode::URLEncode(const CString& text) const {
    const std::string ansi = WideToAnsi(text);
    std::u16string out;
    out.reserve(ansi.size() * 3);
    for (const char c : ansi) {
        // Signed, so every byte from 0x80 up counts as below 33.
        const int value = static_cast<signed char>(c);
        if (IsUnsafe(c) || value < 33 || value > 122)
            AppendPercent(out, static_cast<unsigned char>(c));
        else
            out.push_back(static_cast<char16_t>(value));
    }
    return CString(std::move(out));
}

CString CURLEncode::Utf8PercentEncode(const CString& text) const {
    std::u16string out;
    out.reserve(static_cast<size_t>(text.GetLength()) * 3);
    for (const char16_t c : text.View()) {
        if (c == u'=') {
            AppendPercent(out, '=');
        } else if (c < 0x80) {
            out.push_back(c);
        } else if (c < 0x800) {
            AppendPercent(out, 0xC0 | (c >> 6));
            AppendPercent(out, 0x80 | (c & 0x3F));
        } else {
            AppendPercent(out, 0xE0 | (c >> 12));
            AppendPercent(out, 0x80 | ((c >> 6) & 0x3F));
            AppendPercent(out, 0x80 | (c & 0x3F));
        }
    }
    return CString(std::move(out));
}
