#pragma once
// UTF-8 and UTF-16 in one place: the one decoder of UTF-8 that every reader
// of bytes uses (strings, data streams, XML, encoding detection), the one
// encoder back, and the mending of lone surrogates before text goes into an
// XML part.
//
// Ill-formed UTF-8 is read as the Unicode standard recommends: each maximal
// ill-formed piece (a byte that cannot start a sequence, or the start of a
// sequence up to the byte that breaks it) is one fault. Overlong forms,
// encoded surrogates (ED A0..BF) and code points past U+10FFFF are faults,
// as is a sequence cut short by the end of the bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The code point of a surrogate pair, a high surrogate and the low one after
// it (IsHighSurrogate, IsLowSurrogate).
constexpr char32_t CombineSurrogates(char32_t high, char32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// The character that starts at text[i] (i < text.size()) and the units it
// takes: a surrogate pair's code point and 2, any other unit itself and 1
// (a surrogate without its partner too, for the caller to judge).
constexpr char32_t CodePointAt(std::u16string_view text, size_t i, size_t& units) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        units = 2;
        return CombineSurrogates(c, text[i + 1]);
    }
    units = 1;
    return c;
}

// Appends a code point as one UTF-16 unit or a surrogate pair.
inline void AppendCodePoint(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
        return;
    }
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

// The sequence at p[0] (a byte of 0x80 or more, n >= 1 bytes available):
// its length with its code point in `cp` when well formed; else minus the
// length of the ill-formed piece (at least 1), which reads as one U+FFFD.
inline int ReadUtf8Sequence(const uint8_t* p, size_t n, char32_t& cp) {
    // Straight-line per length: this is on every text's path.
    const uint8_t b = p[0];
    auto tail = [&](size_t k) { return k < n && (p[k] & 0xC0) == 0x80; };
    if (b >= 0xC2 && b <= 0xDF) {
        if (!tail(1))
            return -1;
        cp = (static_cast<char32_t>(b & 0x1F) << 6) | (p[1] & 0x3F);
        return 2;
    }
    // E0 needs A0 and up and F0 needs 90 and up (shorter forms are
    // overlong); ED A0 and up would encode surrogates, F4 90 and up is past
    // U+10FFFF.
    auto second = [&](uint8_t lo, uint8_t hi) { return n >= 2 && p[1] >= lo && p[1] <= hi; };
    if (b >= 0xE0 && b <= 0xEF) {
        if (!second(b == 0xE0 ? 0xA0 : 0x80, b == 0xED ? 0x9F : 0xBF))
            return -1;
        if (!tail(2))
            return -2;
        cp = (static_cast<char32_t>(b & 0x0F) << 12) | (static_cast<char32_t>(p[1] & 0x3F) << 6) |
             (p[2] & 0x3F);
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        if (!second(b == 0xF0 ? 0x90 : 0x80, b == 0xF4 ? 0x8F : 0xBF))
            return -1;
        if (!tail(2))
            return -2;
        if (!tail(3))
            return -3;
        cp = (static_cast<char32_t>(b & 0x07) << 18) | (static_cast<char32_t>(p[1] & 0x3F) << 12) |
             (static_cast<char32_t>(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        return 4;
    }
    return -1;
}

// Writes the sequence at p[0] (as ReadUtf8Sequence) as one or two UTF-16
// units, U+FFFD for an ill-formed piece; returns the bytes it took. Never
// more units than bytes.
inline size_t DecodeUtf8Sequence(const uint8_t* p, size_t n, char16_t*& out) {
    char32_t cp = 0;
    const int got = ReadUtf8Sequence(p, n, cp);
    if (got < 0) {
        *out++ = 0xFFFD;
        return static_cast<size_t>(-got);
    }
    if (cp >= 0x10000) {
        cp -= 0x10000;
        *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        *out++ = static_cast<char16_t>(cp);
    }
    return static_cast<size_t>(got);
}

// UTF-8 bytes decoded into `dst`, which has room for n units; returns the
// units written.
size_t DecodeUtf8(char16_t* dst, const uint8_t* p, size_t n);
std::u16string Utf8ToUtf16(std::string_view utf8);
// Offset of the first byte of the first ill-formed piece; npos when all is
// well formed.
size_t FindInvalidUtf8(std::string_view utf8);

// UTF-16 appended to `out` as UTF-8; a lone surrogate, which has no UTF-8
// form, is written as U+FFFD.
void AppendUtf8(std::string& out, std::u16string_view text);

// Index of the first surrogate that is not half of a pair; npos when none.
size_t FindLoneSurrogate(std::u16string_view text);
inline bool HasLoneSurrogate(std::u16string_view text) {
    return FindLoneSurrogate(text) != std::u16string_view::npos;
}
// Each surrogate that is not half of a pair becomes U+FFFD, so that a reader
// sees that a character was there; XML has no form for one, and a part that
// holds one cannot be read at all.
void ReplaceLoneSurrogates(std::u16string& text);

} // namespace platform
