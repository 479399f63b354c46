#pragma once
// The layouts of the texts a thread last laid out for a writer with the
// plain text engine. A page of a grouped report repeats the same values
// (names, dates, amounts) row after row in the same item box; such a text is
// measured and broken once, and later rows take the lines it was broken
// into. The layout is a function of the text, the font and the box with the
// item's text options: all of them make the key.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/CString.h"

class ZelTextSupporter;

// What decides a plain layout besides the text and the face.
struct WriterTextOptions {
    int64_t style = 0;
    int64_t size = 0;
    int64_t widthPercent = 100;
    int64_t lineSpace = 0;
    int64_t textSpace = 0;
    int64_t excludeDescent = 0;
    int64_t printerFont = 0;
    int64_t orientation = 0;
    int64_t superscript = 0;
    int64_t subscript = 0;
    int64_t minLineHeight = 0;
    int64_t indent = 0;
    int64_t boxWidth = 0;
    int64_t boxHeight = 0;
    int64_t countAll = 0;
    int64_t wordWrap = 0;
    uint64_t faceGeneration = 0;
    bool operator==(const WriterTextOptions&) const = default;
};

// What a layout left for the writer: whether the engine placed anything,
// the characters it placed, the wrapped lines (start, end after their
// trailing blanks and line breaks) and their pitch.
struct WriterTextLayout {
    bool laidOut = false;
    int placed = 0;
    float pitch = 0;
    std::vector<std::pair<int, int>> lines;
};

// The engine's layout as the writer takes it, into `layout` (whose lines
// keep their room for the next one).
void TakeWriterTextLayout(const ZelTextSupporter& engine, int placed, WriterTextLayout& layout);

// The key of a layout: the text, the face and the options, with their hash
// made once for the look-up and the keeping that may follow it. The views
// and the options must outlive the key.
struct WriterTextKey {
    std::u16string_view text;
    std::u16string_view face;
    const WriterTextOptions* options = nullptr;
    uint64_t hash = 0;
};
WriterTextKey MakeWriterTextKey(std::u16string_view text, std::u16string_view face,
                                const WriterTextOptions& options);

// The layout kept for the key on this thread, if any.
const WriterTextLayout* FindWriterTextLayout(const WriterTextKey& key);
// Keeps the layout for the key (a text too long to be repeated is not kept,
// nor a text seen for the first time lately: most of those never come
// again, and keeping each would push out the ones that do).
void KeepWriterTextLayout(const WriterTextKey& key, const WriterTextLayout& layout);
