#pragma once
// Character classes that the text engines measure and break lines by.

// A tab, line feed or carriage return: it ends a measured segment.
inline bool IsBreakControl(char16_t c) {
    return c == u'\t' || c == u'\n' || c == u'\r';
}
inline bool IsKhmer(char16_t c) {
    return c >= 0x1780 && c <= 0x17FF;
}
// A Khmer sign that belongs to the consonant before it.
inline bool IsKhmerDependent(char16_t c) {
    return (c >= 0x17B6 && c <= 0x17D3) || c == 0x17DD;
}
