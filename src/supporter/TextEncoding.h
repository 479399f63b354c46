#pragma once
// Conversions between the engine's UTF-16 text and the byte encodings that
// text takes at the edges: the legacy ANSI code page and UTF-8. Also the
// detection of a byte text's encoding.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CString.h"

// Written to and read from files and requests: the values must not drift.
enum class TextEncodingCode : int {
    Ansi = 0,
    Utf8 = 1,
    Utf16LE = 2,
    Utf16BE = 3,
};

// The text in the ANSI code page, without a terminator. Characters the code
// page lacks become the default character '?'.
std::string WideToAnsi(const CString& text);
// Also gives the size of the zero-terminated array (bytes + 1).
std::string WideToAnsi(const CString& text, int& size);

// UTF-8 bytes without a terminator; `size` counts a terminator (bytes + 1),
// so an empty text gives size 1.
std::string WideToUtf8(const CString& text);
std::string WideToUtf8(const CString& text, int& size);
// UTF-8 bytes, no terminator; `count` = number of bytes.
std::vector<uint8_t> ToUtf8Bytes(const CString& text, int& count);

// UTF-8 up to its first zero byte. A null pointer gives an empty text.
CString Utf8ToWide(const char* utf8);
CString Utf8ToWide(std::string_view utf8);

// The first `count` bytes, up to the first zero among them: UTF-8 when the
// encoding code is 1, otherwise ANSI (the UTF-16 codes 2 and 3 included).
// A null pointer or a count below 1 gives an empty text.
CString BytesToString(const uint8_t* bytes, int count, int encoding);
// The same with the encoding found by DetectTextEncoding; a UTF-8 byte-order
// mark stays in the text as U+FEFF.
CString BytesToStringDetect(const uint8_t* bytes, int count);

// A TextEncodingCode value (0 to 3) from byte-order marks, else from whether
// the bytes are UTF-8 text.
int DetectTextEncoding(const uint8_t* bytes, int length);
// True for a UTF-8 byte-order mark, or for well-formed UTF-8 that holds at
// least one multi-byte sequence (plain ASCII is not counted as UTF-8).
bool IsUtf8Text(const uint8_t* bytes, int length);
