#pragma once
// Value-returning text operations of the query scripts' string object, also
// used by items, the page renderer, chart axes, barcodes and the HTML
// import. Each takes copies and leaves its arguments unchanged; positions
// and lengths are in UTF-16 code units.

#include <memory>
#include <vector>

#include "platform/CString.h"

CString StrConcat(const CString& a, const CString& b);
// An empty part occurs in every text.
bool StrContains(const CString& text, const CString& part);
// Overlapping occurrences count ("aaaa" holds "aa" three times); 0 for an
// empty part.
int StrCountOccurrences(const CString& text, const CString& part);
// The first occurrence at or after start; -1 when start is out of 0..length
// or there is none.
int StrIndexOf(const CString& text, const CString& part, int start);
int StrLength(const CString& text);
// The whole pad repeated (width - length) times before (after) the text.
CString StrPadLeft(const CString& text, int width, const CString& pad);
CString StrPadRight(const CString& text, int width, const CString& pad);
CString StrTrimLeft(const CString& text);
CString StrTrimRight(const CString& text);
CString CopyTrimmed(const CString& text);
// The fallback when the text is exactly empty.
CString StrNvl(const CString& text, const CString& fallback);
// Every non-overlapping occurrence, left to right; an empty old part
// replaces nothing.
CString StrReplace(const CString& text, const CString& oldPart, const CString& newPart);
// Characters begin .. end - 1, as a middle extraction clamps them.
CString Substring(const CString& text, int begin, int end);
// The tokens of a whole-delimiter split, in order.
std::unique_ptr<std::vector<CString>> StrSplit(const CString& text, const CString& delimiter);
