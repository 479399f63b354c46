#pragma once
// How the older item text engine takes a text apart into lines: the piece
// up to the next line break, cut to a number of characters and shortened
// until it fits the width, measured on the device with the item's font.

#include <vector>

#include "platform/CDC.h"
#include "platform/CString.h"

class CReportItem;

namespace legacy_text {

struct LegacyLine {
    CString text;
    // The line ran up to a line break, which was taken off with it.
    bool endedAtBreak = false;
    // The measured width of `text`, and the code units taken off the rest.
    int width = 0;
    int consumed = 0;

    bool operator==(const LegacyLine& other) const {
        return text == other.text && endedAtBreak == other.endedAtBreak && width == other.width &&
               consumed == other.consumed;
    }
};

// Takes the next line off `rest` (line breaks end lines when
// `breakAtLineFeed`); false when not even one character fits.
bool TakeLegacyLine(CReportItem& item, CDC* dc, CFont* font, CString& rest, int maxChars, int width,
                    bool breakAtLineFeed, LegacyLine& line);
// The lines TakeLegacyLine takes off the text one after the other, line
// breaks ending lines; `complete` is false when a line that does not fit
// stopped them.
std::vector<LegacyLine> TakeLegacyLines(CReportItem& item, CDC* dc, CFont* font, const CString& text,
                                        int maxChars, int width, bool& complete);
// The common cell: a text without a line feed, no longer than `maxChars`,
// that fits `width` as a whole is its own single line, what TakeLegacyLines
// gives for it, found with one measurement. False (and `line` unspecified)
// for any other text, which TakeLegacyLines must take.
bool TakeWholeLegacyLine(CReportItem& item, CDC* dc, CFont* font, const CString& text, int maxChars,
                         int width, LegacyLine& line);

} // namespace legacy_text
