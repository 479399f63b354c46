#pragma once
// The entry of value formatting: a value text, a display mask (an item's
// "format") and a column type name (its "coltype") become the text shown.
// Pure functions of texts; a mask that does not fit leaves the value as it
// was, and nothing is ever reported.

#include <string>

#include "platform/CString.h"

// How a column type name makes a value be formatted.
enum ValueTypeKind : int {
    ValueTypeOther = 0,
    ValueTypeNumber = 1,
    ValueTypeDate = 2,
};

// 1 when the type name contains "NUMBER", else 2 when it contains "DATE",
// else 0. The type name itself is not case-folded: "number" is of kind 0.
int GetValueTypeKind(const CString& typeName);

// Empty value: empty text. Empty mask: the value. Otherwise the number
// masks for kind 1, the date masks for kind 2, FormatUntypedValue for 0.
CString FormatValue(const CString& value, const CString& mask, const CString& typeName);

// FormatValue's text appended to `out`, for callers that format many values
// into one buffer.
void AppendFormattedValue(std::u16string& out, const CString& value, const CString& mask,
                          const CString& typeName);

// For values of kind 0, the mask decides: date tokens (an upper-case M or
// D, or YY, JJJ, HH, SS) make it a date mask, an "@" a group mask, and
// otherwise a numeric (or empty) value goes through the number masks while
// any other value is left as it is.
CString FormatUntypedValue(const CString& value, const CString& mask);

// "@" group masks such as "@@@-@@@@-@@@@", with at most one literal run
// before or after the "@" groups ("TEL @@@-@@@@", "@@@@@ won"). The value
// is unchanged when the number of "@" differs from its length; two or more
// literal runs give the empty text.
CString ApplyGroupMask(const CString& value, const CString& mask);

// Per-position text mask: where the mask has "@" the value's character is
// kept, elsewhere the mask's character replaces it. A mask of another
// length leaves the value unchanged.
CString ApplyTextMask(const CString& value, const CString& mask);

// The value as it is, for outputs whose writer applies the mask itself.
CString GetDisplayText(const CString& value, const CString& mask, const CString& typeName);
