#include "platform/UnicodeText.h"

namespace platform {

namespace {

bool IsHigh(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

size_t DecodeUtf8(char16_t* dst, const uint8_t* p, size_t n) {
    char16_t* o = dst;
    const uint8_t* const end = p + n;
    while (p < end) {
        // Runs of ASCII in a tight loop: most text is mostly ASCII.
        while (p < end && *p < 0x80)
            *o++ = *p++;
        if (p == end)
            break;
        p += DecodeUtf8Sequence(p, static_cast<size_t>(end - p), o);
    }
    return static_cast<size_t>(o - dst);
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out(utf8.size(), u'\0');
    out.resize(DecodeUtf8(out.data(), reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size()));
    return out;
}

size_t FindInvalidUtf8(std::string_view utf8) {
    const auto* p = reinterpret_cast<const uint8_t*>(utf8.data());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        char32_t cp = 0;
        const int got = ReadUtf8Sequence(p + i, n - i, cp);
        if (got < 0)
            return i;
        i += static_cast<size_t>(got);
    }
    return std::string_view::npos;
}

void AppendUtf8(std::string& out, std::u16string_view text) {
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = text[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        size_t units = 1;
        if (const char32_t cp = CodePointAt(text, i, units); units == 2) {
            c = cp;
            ++i;
        } else if (IsHigh(static_cast<char16_t>(c)) || IsLow(static_cast<char16_t>(c))) {
            c = 0xFFFD;
        }
        if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

size_t FindLoneSurrogate(std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1]))
            ++i;
        else if (IsHigh(c) || IsLow(c))
            return i;
    }
    return std::u16string_view::npos;
}

void ReplaceLoneSurrogates(std::u16string& text) {
    for (size_t i = FindLoneSurrogate(text); i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1]))
            ++i;
        else if (IsHigh(c) || IsLow(c))
            text[i] = 0xFFFD;
    }
}

} // namespace platform
