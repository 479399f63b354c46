#pragma once
// The library's three 8-bit text encodings: the empty name (the low byte of
// every UTF-16 unit out, the ANSI code page in), "Cp1252" and "PDF"
// (PDFDocEncoding). Names are compared exactly.

#include <cstdint>
#include <vector>

#include "platform/CString.h"

// Builds the reverse maps once per process; safe to call from any thread.
void InitPdfEncodingMaps();
// The maps live as long as the process; kept for the module's exit call.
void FreePdfEncodingMaps();

// One byte per UTF-16 unit. "Cp1252" and "PDF" stop at the first zero unit
// and write '?' for a character the encoding lacks. An empty text or an
// unknown encoding gives no bytes.
std::vector<uint8_t> PdfTextToBytes(const CString& text, const CString& encoding);
// Up to count bytes, ending early at a zero byte. An unknown encoding or no
// bytes gives the empty text.
CString PdfBytesToText(const uint8_t* bytes, const CString& encoding, int count);

// The low byte of every UTF-16 unit (passwords, fixed syntax).
std::vector<uint8_t> StringToIsoBytes(const CString& text);
// "(", the bytes with \b \t \n \f \r ( ) and backslash escaped, ")".
std::vector<uint8_t> EscapeLiteralString(const uint8_t* bytes, size_t count);
