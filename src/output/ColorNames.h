#pragma once
// The forty colour names items may give colours by (style expression
// results and the like), with the components this system has always used
// for them; some differ from the published CSS table ("gray" is 80, 80, 80).

#include "platform/CString.h"

// Builds the table; called at start-up, and again harmlessly.
void BuildColorNameTable();
// The number of names in the table.
int GetColorNameCount();
// The decimal component texts of a name (looked up in lower case); false
// when the name is not in the table.
bool LookupColorName(const CString& name, CString& red, CString& green, CString& blue);
// A colour text as three component texts: a name of the table; else, with a
// "#", hexadecimal components "#RRGGBB"; else three comma-separated parts,
// trimmed. False when none of these fits.
bool ColorFromName(const CString& text, CString& red, CString& green, CString& blue);
