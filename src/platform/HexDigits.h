#pragma once
// Hex digits read from texts: colours, escapes, identities and URL parts all
// read them through here, so that which characters count as digits (ASCII
// 0-9, a-f and A-F, never a full-width or other wide form) is decided once.
// The writers of hex take their digits from here too.

#include <charconv>
#include <concepts>
#include <string_view>

namespace platform {

// The digit of each value 0 to 15, in the case a format writes.
inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";
inline constexpr char kLowerHexDigits[] = "0123456789abcdef";

// 0 to 15 for a hex digit of either case, -1 for any other character. Kept
// constexpr so that identities written as constant texts are checked while
// compiling.
constexpr int HexDigitValue(char32_t c) {
    return (c >= U'0' && c <= U'9')   ? static_cast<int>(c - U'0')
           : (c >= U'a' && c <= U'f') ? static_cast<int>(c - U'a') + 10
           : (c >= U'A' && c <= U'F') ? static_cast<int>(c - U'A') + 10
                                      : -1;
}

constexpr int HexDigitValue(char16_t c) {
    return HexDigitValue(static_cast<char32_t>(c));
}

// A char converts through unsigned char, so that a byte above 0x7F is never
// taken for a digit by sign extension.
constexpr int HexDigitValue(char c) {
    return HexDigitValue(static_cast<char32_t>(static_cast<unsigned char>(c)));
}

// True with `out` set when `text` is wholly hex digits (no sign, no "0x")
// whose value T holds; false, leaving `out` as it was, otherwise.
template <std::unsigned_integral T> bool TryParseHex(std::string_view text, T& out) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 16);
    if (text.empty() || ec != std::errc() || ptr != end)
        return false;
    out = value;
    return true;
}

} // namespace platform
