#pragma once
// The bytes a symbol carries for a text. A character that the chosen
// encoding cannot hold would otherwise become the code page's default
// character and the symbol would read as other data, so such a text gives
// no bytes and a reason instead.

#include <string>

#include "platform/CString.h"

namespace barcode {

// The text in the ANSI code page, up to its first zero character.
bool TryAnsiBytes(const CString& text, std::string& bytes, CString& error);
// The text in UTF-8; a lone surrogate has no UTF-8 form.
bool TryUtf8Bytes(const CString& text, std::string& bytes, CString& error);
// UTF-8 when the encoding name is exactly "UTF-8", else the ANSI code page.
bool TryTextBytes(const CString& text, const CString& encodingName, std::string& bytes, CString& error);

} // namespace barcode
