#pragma once
// A check box's state in a cell that holds only text: the ballot box, ticked
// or empty, before the label, as the page shows the box beside its label.

#include "output/PageEntries.h"

// The text with the check box's mark before it; the text itself for any
// other entry.
inline CString WithCheckBoxMark(const PageTextEntry& entry, const CString& text) {
    if (entry.item.checkBox == 0)
        return text;
    CString marked(entry.item.checkState != 0 ? u"\u2611" : u"\u2610");
    if (!text.IsEmpty())
        marked += CString(u" ") + text;
    return marked;
}
