#pragma once
// Text services of the control: the key words of the row and column
// delimiters, and the typed setting look-ups with defaults.

#include "platform/CString.h"
#include "platform/Collections.h"

// "TAB", "ENTER", "BACKSPACE", "CARRIAGE-RETURN" and "FORM-FEED" (exactly
// these capitals) replaced by tab, line feed, backspace, carriage return and
// form feed. Other words ("SPACE", "COMMA", ...) stay as they are.
CString ExpandDelimiterWords(const CString& text);

// The value under key read as a flag ("true" in any letter case), an
// integer, or text; the default when there is no map or no such key.
bool LookupBoolSetting(const CMapStringToString* map, const CString& key, bool defaultValue);
int LookupIntSetting(const CMapStringToString* map, const CString& key, int defaultValue);
CString LookupStringSetting(const CMapStringToString* map, const CString& key, const CString& defaultValue);
