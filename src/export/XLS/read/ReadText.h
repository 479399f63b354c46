#pragma once
// The text forms of workbook records. BIFF8 texts are 16-bit or 8-bit; the
// 8-bit ("compressed") form is Latin-1, the low bytes of the characters.
// BIFF7 texts are bytes in the code page the CODEPAGE record names.

#include "export/XLS/read/ReadError.h"
#include "platform/CString.h"

#include <cstdint>

namespace xlsread {

// A BIFF8 string at position: a character count of countBytes (1 or 2)
// bytes, an option byte, optional run and phonetic sizes, the characters
// and the skipped runs and phonetic data. Sets consumed to its whole size.
CString ReadUnicodeString(const BodyReader& body, size_t position, int countBytes,
                          size_t* consumed = nullptr);
// n characters without a count or option byte, 8-bit or 16-bit.
CString ReadChars(const BodyReader& body, size_t position, size_t n, bool sixteenBit);
// n bytes of BIFF7 text in the given code page (1252 when 0 or unknown).
CString ReadByteString(const BodyReader& body, size_t position, size_t n, int codePage);
CString DecodeCodePage(const uint8_t* bytes, size_t n, int codePage);

} // namespace xlsread
