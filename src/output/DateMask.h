#pragma once
// Date masks: a date or date-time value text shown through a mask of
// tokens (YYYY, YY, MMMM, MMM, MM, M, JJJ, DDDD, DDD, DDDDKR, DDDKR, DD, D,
// HH24, HH, AM/PM, MI, SS) and literal text. Tokens are matched without
// regard to case, each only at its first occurrence, and the result is
// upper case. A value that cannot be read, or a mask that needs a field the
// value lacks, gives the value back as it was; nothing is ever reported.

#include <string>

#include "platform/CString.h"

// Brings 8-character (YYYYMMDD) and 14-character (YYYYMMDDHHMISS) values
// into the layouts "YYYY-MM-DD HH:MI:SS", reads a 10-character value with
// the layout "YYYY-MM-DD" and anything else with "YYYY-MM-DD HH:MI:SS", and
// formats it with FormatDateByMask. When the value cannot be formatted the
// rewritten value is returned (20241305 gives "2024-13-05 00:00:00").
CString FormatDateValue(const CString& value, const CString& mask);

// FormatDateValue's text appended to `out`. The usual value layouts are
// written straight from a parse of the mask kept from earlier calls.
void AppendDateValue(std::u16string& out, const CString& value, const CString& mask);

// Reads the year, month, day, hour, minute and second at the positions of
// the tokens YYYY, MM, DD, HH, MI and SS of inputLayout and substitutes
// them into the mask. An empty argument gives the value unchanged.
CString FormatDateByMask(const CString& value, const CString& inputLayout, const CString& mask);

// True when FormatDateValue reads the value as a date (a year of four
// digits, a month from 1 to 12 and a day from 1 to 31 at its layout's
// places, and any time fields it has in range), so that a mask shows it.
bool IsDateValue(const CString& value);
