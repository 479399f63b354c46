#pragma once
// Text transformations behind the "krnum", "krphone" and "@" masks.

#include "platform/CString.h"

// The whole number written in Sino-Korean number words, the digit 1 spelled
// out before every unit ("12345" gives "일만이천삼백사십오", "1010"
// "일천일십"). "0" and the empty text give the empty text; a text with a
// non-zero digit more than 20 places from the right is returned unchanged.
// A leading "-" stays in front of the words; other characters that are not
// digits count as zeros.
CString KoreanNumberWords(const CString& digits);

// A Korean telephone number with "-" after its prefix and its exchange
// ("0212345678" gives "02-1234-5678", "01012345678" "010-1234-5678"). A
// text of fewer than 9 or more than 11 characters, or without a known
// prefix, is returned unchanged.
CString KoreanPhoneFormat(const CString& digits);

// The text cut into consecutive groups whose lengths are those of the
// pattern's pieces between "-", joined with "-": "01012345678" with
// "000-0000-0000" gives "010-1234-5678". Characters beyond the pattern are
// dropped; a short text leaves empty groups.
CString DashPatternFormat(const CString& text, const CString& pattern);
