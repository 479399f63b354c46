#pragma once
// The legacy ("ANSI") code page: the one narrow encoding that files, form
// bodies and compressed parameters use. CP949 unless configured otherwise,
// by SetAnsiCodePage or the ZELVIEWER_CODEPAGE environment variable.

#include <string>
#include <string_view>

#include "platform/CString.h"

namespace platform {

// Any name iconv knows ("CP949", "CP1252", "UTF-8"). Returns false and keeps
// the current page when iconv does not know the name.
bool SetAnsiCodePage(const std::string& name);
std::string GetAnsiCodePage();

// Characters the code page lacks become '?', as the system's default
// character does.
std::string WideToAnsiBytes(std::u16string_view text);
// Bytes that are not valid in the code page become '?'.
CString AnsiBytesToWide(std::string_view bytes);
// The same, counting the bytes that became '?' and, when asked, giving the
// offset of the first of them.
CString AnsiBytesToWide(std::string_view bytes, size_t& unreadable, size_t* firstUnreadable);

// A named page other than the configured one, for files that say their own
// (a spreadsheet's code page, a word processor's fixed CP949), with the same
// '?' rules. A page iconv does not know reads and writes ASCII only.
bool IsKnownCodePage(const std::string& name);
std::string WideToCodePageBytes(std::u16string_view text, const std::string& page);
CString CodePageBytesToWide(std::string_view bytes, const std::string& page);

} // namespace platform
