#pragma once
// Search and rewrite helpers on CString, and linear searches in the class
// library's arrays. Text results are new strings; arguments are not changed.
// Searches are case-sensitive, code unit by code unit.

#include "platform/CString.h"
#include "platform/Collections.h"

// Every occurrence of search replaced, left to right; the replacement is
// never searched again. An empty search leaves the text unchanged.
CString ReplaceString(const CString& text, const CString& search, const CString& replacement);

// Every section from a start marker through the next end marker (searched
// from the start marker itself, so the two may overlap) removed, markers
// included. A start marker without an end marker after it keeps the rest of
// the text. Empty markers leave the text unchanged.
CString RemoveSections(const CString& text, const CString& startMarker, const CString& endMarker);

// The white space in front of each occurrence of a one-character marker
// removed ("a  =b" with "=" gives "a=b"). An empty marker leaves the text
// unchanged.
CString TrimBeforeMarker(const CString& text, const CString& marker);

// The number of non-overlapping occurrences of search in text; 0 for an
// empty search.
int CountOccurrences(const CString& search, const CString& text);

// Copies of pad in front of a non-empty text shorter than width, (width -
// length) of them; with a pad longer than one unit the result is longer.
CString PadLeft(const CString& text, int width, const CString& pad);

// The index of the first element equal to value, or -1.
int FindIntIndex(const CArray<int>& array, int value);
int FindIntIndex(const CDWordArray& array, uint32_t value);
int FindPointerIndex(const CObArray& array, const CObject* pointer);
int FindPointerIndex(const CPtrArray& array, const void* pointer);

// Exchanges elements i and j; indexes outside the array change nothing.
void SwapStrings(CStringArray& array, int i, int j);
