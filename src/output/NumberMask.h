#pragma once
// Number masks: digit patterns in the manner of spreadsheet number formats
// ("#", "0", "," and "."), with literal text around them, optional
// separator markers ("#.##0,00^.^," writes "." between groups and ","
// before the decimals; "^2,^" selects groups of two below the thousands),
// and the keywords "krnum" (Korean number words) and "krphone" (Korean
// telephone number). A value that is not a number is shown as 0 by a digit
// pattern; one written as a number but too large to calculate with
// ("1e309") is shown as it was given. Nothing is ever reported.

#include <string>

#include "platform/CString.h"

CString FormatNumberMask(const CString& value, const CString& mask);

// FormatNumberMask's text appended to `out`. The mask is worked out once
// and kept for later calls, so a value costs no text per part of the mask.
void AppendNumberMask(std::u16string& out, const CString& value, const CString& mask);

// Formats the value with one digit pattern and the literal text before its
// first and after its last pattern character. An invalid pattern ("#0#",
// "0##", "0.#0") gives the empty text; an empty pattern gives the value,
// and a pattern without any pattern character is literal text before it.
CString ApplyNumberPattern(const CString& value, const CString& pattern);

// The integer part grouped by three below the thousands and by two above
// ("1234567.891" gives "12,34,567.891"), each "." of the rest written as
// decimalSeparator; nothing is rounded or padded.
CString FormatTwoDigitGroups(const CString& value, const CString& decimalSeparator);

// The separator markers of a mask ("#.##0,00^.^,"), for writers whose
// number formats name their separators apart from the pattern: `pattern`
// is the mask before the markers written with the standard "," and ".",
// `group` and `decimal` the separators the mask shows. Without two markers
// (or for the two-digit groups "^2,^") `marked` is false and `pattern` is
// the whole mask.
struct MaskSeparators {
    bool marked = false;
    CString pattern;
    CString group;
    CString decimal;
};
MaskSeparators SplitMaskSeparators(const CString& mask);
