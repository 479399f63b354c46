#pragma once
// Base64 (the standard alphabet, '=' padding) over libcrypto's block coder.
// The coders know only whole texts of alphabet characters: what a caller
// skips or where it stops reading (line breaks, stray bytes) is the
// caller's rule, applied before it hands the text here.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Appends the Base64 characters of the bytes to `out`: padded with '=' to
// whole groups of four, no line breaks.
void AppendBase64(std::string& out, const uint8_t* data, size_t count);

// Appends the bytes of `text` to `out`. The text is groups of four alphabet
// characters; a group ending in "=" or "==" gives two or one bytes wherever
// it stands (texts joined end to end), and a last group cut short to two or
// three characters gives one or two bytes (a single leftover character gives
// nothing). False, with `out` as it was, for any other character or a '='
// elsewhere in a group.
bool AppendBase64Decoded(std::vector<uint8_t>& out, std::string_view text);

// The alphabet value of a character, or -1 ('=' included).
inline int Base64Value(char32_t c) {
    if (c >= U'A' && c <= U'Z')
        return static_cast<int>(c - U'A');
    if (c >= U'a' && c <= U'z')
        return static_cast<int>(c - U'a') + 26;
    if (c >= U'0' && c <= U'9')
        return static_cast<int>(c - U'0') + 52;
    if (c == U'+')
        return 62;
    if (c == U'/')
        return 63;
    return -1;
}

} // namespace platform
