#pragma once
// The internal error reports: a source location and a message in an OK
// message box. Callers pass their own module name and a fixed line number.

#include <cstdint>

#include "platform/CString.h"
#include "platform/Exceptions.h"

// "[FILE]\t: <module>\n[LINE]\t: <line>\n[MSG]\t: <message>". The module name
// is cut to what follows its last '\' (or else its last '/').
void FormatError(const CString& module, uint32_t line, const CString& message);

// "[FILE]\t: ...\n[LINE]\t: ...\n[SCODE]\t: <status in hex>\n[MSG]\t: ..." for a
// caught class-library exception. The exception stays the caller's.
void FormatHResultError(const CString& module, uint32_t line, const CException& e);
