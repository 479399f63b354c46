#pragma once
// The text of a report definition from the bytes of its file or reply. A
// ".jrf" definition is one zlib stream of the definition XML; the same XML
// unpacked is read as it is. Which one the bytes are is told by the bytes
// (a zlib header), never by a name, so that a packed file under any name and
// a plain one named ".jrf" both load.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/CString.h"

// True when the bytes open with a zlib header (deflate, a check value that
// makes the first two bytes a multiple of 31).
bool IsZlibHeader(const uint8_t* bytes, size_t size);

// The definition's text: inflated first when the bytes are packed, then read
// as a text file is (a byte-order mark, UTF-8 or the legacy code page).
// False, with the reason in a sentence, when the packed data is damaged, cut
// short or inflates beyond `limit` bytes.
bool DefinitionTextOfBytes(const std::vector<uint8_t>& bytes, CString& text, CString& reason, uint64_t limit);

// The same as bytes: inflated when packed, else a copy. Inflating stops once
// `keep` bytes are out (what a caller needs to see what the file is) when
// `keep` is not zero; the rest of the stream is still checked to its end.
bool DefinitionBytesOf(const uint8_t* bytes, size_t size, std::string& out, std::string& reason,
                       uint64_t limit, size_t keep = 0);
