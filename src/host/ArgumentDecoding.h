#pragma once
// Request values packed with zlib and written as text, so that long
// locations and argument lists survive the trip through the bridge and the
// command line. Every failure gives an empty text; `ok`, when given, says
// whether the value decoded (a stream that is not zlib's, is cut short or
// inflates past the cap did not).

#include <cstdint>

#include "platform/CString.h"

// Compressed bytes written one per character with backslash escapes.
CString DecodeEscapedDeflate(const CString& text, bool* ok = nullptr);
// Compressed bytes written as Base64 whose characters are written as hex pairs.
CString DecodeHexBase64Deflate(const CString& text, bool* ok = nullptr);
// One zlib stream inflated (within the support library's size cap) and read
// as text in the ANSI code page.
CString InflateToText(const uint8_t* bytes, int count, bool* ok = nullptr);
