#pragma once
// Text helpers for request parameters and transfer text: Base64 without line
// breaks, the backslash escapes for text and for bytes, and hexadecimal.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/CString.h"

// Base64 characters, no line breaks, padded with '='. A null pointer or a
// count below 1 gives an empty text.
CString Base64EncodeBytes(const uint8_t* bytes, int count);
// Base64EncodeBytes of the text's UTF-8 bytes.
CString Base64EncodeUtf8(const CString& text);
// The decoded bytes followed by one zero byte; `count` excludes the zero.
// Decoding stops at the first '=' or at the first character that is not a
// letter, a digit, '+' or '/' (a line break ends it too).
std::vector<uint8_t> Base64DecodeBytes(const CString& text, int& count);
// The decoded bytes read as UTF-8, up to the first zero byte.
CString Base64Decode(const CString& text);

// Backslash escape of a text: TAB LF FF CR as \t \n \f \r, backslash doubled,
// '=' ':' '#' '!' behind a backslash, a space behind a backslash when it
// leads the text or `escapeSpace` is on, anything outside 32-126 as \uXXXX.
CString EscapeText(const CString& text, bool escapeSpace);
// The reverse. Throws COleException(E_INVALIDARG) when fewer than three
// characters follow a "\u" at the end of the text.
CString UnescapeText(const CString& text);
// Printable-ASCII form of bytes: NUL as \e, the text escapes above (a space
// always escaped), other bytes as \u00XX.
CString EscapeBinaryText(const uint8_t* bytes, int count);
// The bytes back, followed by one zero byte; `count` = bytes + 1. An empty
// text gives an empty vector and leaves `count` as it is. Throws like
// UnescapeText.
std::vector<uint8_t> UnescapeBinaryText(const CString& text, int& count);

// Reads a hexadecimal number as the C library's base-16 conversion does
// (leading blanks, a sign, an optional "0x"; stops at the first other
// character; 0 when nothing is read), without looking at the locale. Values
// beyond 32 bits give INT_MAX or INT_MIN.
int HexToInt(const CString& text);
// floor(L / 2) bytes, each HexToInt of two characters (low 8 bits); a
// trailing odd character is ignored. No terminator.
std::vector<uint8_t> HexToBytes(const CString& text);

// UTF-8 text as one path segment of a URL: every byte but the unreserved
// ones ("A-Z a-z 0-9 - . _ ~") as "%XX", so that no '/', '#', '?' or '%' in
// a name changes what the address points to.
std::string EscapeUrlPathSegment(const std::string& utf8);
