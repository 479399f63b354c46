#pragma once
// How the older item text engine takes a text apart into lines: the piece
// up to the next line break, cut to a number of characters and shortened
// until it fits the width, measured on the device with the item's font.

#include <cstddef>
#include <cstdint>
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

// Takes the next line of `text` from code unit `at` on and moves `at` past
// it (line breaks end lines when `breakAtLineFeed`); false when not even one
// character fits. A line costs its own length, however long the text.
bool TakeLegacyLineAt(CReportItem& item, CDC* dc, CFont* font, const CString& text, int& at, int maxChars,
                      int width, bool breakAtLineFeed, LegacyLine& line);
// The lines TakeLegacyLineAt takes off the text one after the other, line
// breaks ending lines, at most `maxLines` of them; `complete` is false when
// a line that does not fit, or the limit, stopped them before the end.
std::vector<LegacyLine> TakeLegacyLines(CReportItem& item, CDC* dc, CFont* font, const CString& text,
                                        int maxChars, int width, bool& complete, size_t maxLines = SIZE_MAX);
// The common cell: a text without a line feed, no longer than `maxChars`,
// that fits `width` as a whole is its own single line, what TakeLegacyLines
// gives for it, found with one measurement. False (and `line` unspecified)
// for any other text, which TakeLegacyLines must take.
bool TakeWholeLegacyLine(CReportItem& item, CDC* dc, CFont* font, const CString& text, int maxChars,
                         int width, LegacyLine& line);

} // namespace legacy_text
