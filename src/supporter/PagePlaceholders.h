#pragma once
// The page-number placeholders that a page document's texts carry until a
// page is drawn: "^page^" for the number of the page and "^totalpage^" for
// the count of pages. Whoever puts a text out for a user fills them in with
// the same rule, so a page shows the same numbers on every device.

#include "platform/CString.h"

// Whether the text holds a page-number placeholder.
bool HasPagePlaceholder(const CString& text);

// The text with the page-number placeholders filled in: "^totalpage^"
// everywhere (followed by "+" while the count is not final), and "^page^"
// (all of them when the text starts with one; else only the first, added to
// the number written just before it).
CString ReplacePagePlaceholders(const CString& text, int pageNumber, int pageCount, bool complete);
