#pragma once
// The internal error reports: a source location and a message, as the text an
// OK message box shows. Nothing is shown here: the caller hands the text back
// to whoever shows it. Callers pass their own module name and a fixed line
// number.

#include <cstdint>

#include "platform/CString.h"
#include "platform/Exceptions.h"

// "[FILE]\t: <module>\n[LINE]\t: <line>\n[MSG]\t: <message>". The module name
// is cut to what follows its last '\' (or else its last '/').
[[nodiscard]] CString FormatError(const CString& module, uint32_t line, const CString& message);

// "[FILE]\t: ...\n[LINE]\t: ...\n[SCODE]\t: <status in hex>\n[MSG]\t: ..." for a
// caught class-library exception. The exception stays the caller's.
[[nodiscard]] CString FormatHResultError(const CString& module, uint32_t line, const CException& e);

// The message of an internal error report (FormatError, FormatHResultError)
// without its source location: what a person is to read as the reason. Any
// other text is given back as it is.
[[nodiscard]] CString MessageOfErrorReport(const CString& text);
