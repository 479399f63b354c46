#pragma once
// Which text the system's drawing shapes before it measures or writes it,
// and the glyphs of such text for the writers that place glyphs themselves.

#include <cstdint>
#include <memory>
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

class FontFace;

// The one face a shaped line is drawn in when one face shows all of it: the
// item's own face, else the face fallback gives for the first character
// the own face lacks. Null when no single face has every character (Hangul
// and Arabic on one line): such a line is shaped by ShapeTextInFaces.
std::shared_ptr<const FontFace> SingleShapingFace(const std::shared_ptr<const FontFace>& own, bool bold,
                                                  bool trueTypeOnly, const char16_t* text, int count);

// A stretch of shaped glyphs in one face, in line order.
struct ShapedRun {
    std::shared_ptr<const FontFace> face;
    std::vector<ShapedGlyph> glyphs;
};

// Shapes the text as ShapeText does, each character in the face the
// unshaped path draws it in (the own face where it has the glyph, else the
// face fallback gives); a mark or a space stays in the face of the
// character before it when that face has it, so that it joins its letters.
// The runs come from left to right as the bidi order puts them.
bool ShapeTextInFaces(const std::shared_ptr<const FontFace>& own, bool bold, bool trueTypeOnly,
                      const char16_t* text, int count, bool rtl, std::vector<ShapedRun>& runs);

} // namespace platform
