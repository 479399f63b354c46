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

// The sequence at p[0] (a byte of 0x80 or more, n >= 1 bytes available):
// its length with its code point in `cp` when well formed; else minus the
// length of the ill-formed piece (at least 1), which reads as one U+FFFD.
inline int ReadUtf8Sequence(const uint8_t* p, size_t n, char32_t& cp) {
    const uint8_t b = p[0];
    int need;
    uint8_t lo = 0x80;
    uint8_t hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        need = 1;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 2;
        cp = b & 0x0F;
        if (b == 0xE0)
            lo = 0xA0; // shorter forms are overlong
        else if (b == 0xED)
            hi = 0x9F; // ED A0 and up encode surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 3;
        cp = b & 0x07;
        if (b == 0xF0)
            lo = 0x90;
        else if (b == 0xF4)
            hi = 0x8F; // past U+10FFFF
    } else {
        return -1;
    }
    for (int k = 1; k <= need; ++k) {
        if (static_cast<size_t>(k) >= n || p[k] < lo || p[k] > hi)
            return -k;
        cp = (cp << 6) | (p[k] & 0x3F);
        lo = 0x80;
        hi = 0xBF;
    }
    return need + 1;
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
