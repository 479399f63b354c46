#pragma once
// Which text the system's drawing shapes before it measures or writes it,
// and the glyphs of such text for the writers that place glyphs themselves.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Arabic joins its letters and reads right to left: GDI shapes and orders
// such text when it writes it, so it goes through Qt's text engine with the
// very font file the font resolved to (no other font is merged in). Only
// such text measures other than the sum of its characters' advances.
bool NeedsShaping(const char16_t* text, int count);

// Whether the text holds a right-to-left letter (Hebrew or Arabic): such a
// line is shown in its bidi order, not in the order it is stored.
bool HasRightToLeft(const char16_t* text, int count);

// One glyph of shaped text. Glyphs come in the order they stand on the line
// from left to right; the characters a glyph shows are text[cluster] to
// text[cluster + clusterLength - 1] (length 0 for the further glyphs of a
// cluster). Advances and offsets are in font units.
struct ShapedGlyph {
    uint32_t glyph = 0;
    int cluster = 0;
    int clusterLength = 0;
    int advance = 0;
    int xOffset = 0;
    int yOffset = 0;
    // Set by a right-to-left run, whose characters a reader lays out from
    // the right: a glyph of several characters lists them in that order.
    bool rightToLeft = false;
};

// Shapes the text in one face of a font file as the screen shows it: the
// bidi order of one paragraph (base direction right to left when rtl is
// set), each directional run joined and ordered by the face's own tables,
// kerning off as the screen has it. False, and no glyphs, when the file
// cannot be read or the text is empty.
bool ShapeText(const std::string& fontFile, int faceIndex, const char16_t* text, int count, bool rtl,
               std::vector<ShapedGlyph>& glyphs);

} // namespace platform
