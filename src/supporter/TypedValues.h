#pragma once
// Whether a cell text is a number, and what kind of value a database
// column type name holds.

#include <string_view>

#include "platform/CString.h"

// Value kind of a column type name.
enum ValueKind : int {
    ValueKindString = 0,
    ValueKindNumber = 1,
    ValueKindDate = 2,
};

// Reads the whole text as a decimal floating-point number: optional leading
// white space, an optional sign, digits with at most one '.', an optional
// exponent (e or E, an optional sign, digits). False when anything is left
// over, when there is no digit, or when the number is too large for a
// double; a number too small for a double reads as 0. Never depends on the
// process locale; "inf", "nan" and hexadecimal forms are not numbers here.
bool TryReadDecimalNumber(std::u16string_view text, double& value);

// True when the text is written as TryReadDecimalNumber reads a number but
// is too large for a double ("1e309", a number of 400 digits): a number the
// report cannot calculate with, which is no reason to show it as 0.
bool IsNumberBeyondRange(std::u16string_view text);

// True when the text is not empty and is read completely as a number (a
// leading blank is accepted, a trailing one is not).
bool IsNumericString(const CString& text);

// 0 String, 1 Number, 2 Date, by the upper-case key words in the type name
// (case-sensitive: lower-case type names are String).
int ValueKindOfTypeName(const CString& typeName);
// "Number", "Date" or "String".
CString ValueKindName(const CString& typeName);

// For a text holding '.', its trailing zeros and then a trailing '.'
// removed ("1.500" gives "1.5", "2.000" gives "2"); other texts unchanged.
CString TrimTrailingZeros(const CString& text);
