#include "export/PDF/GlyphNames.h"

// Glyph names of the characters single-byte PDF fonts use, in name order.
const StandardGlyphName StandardGlyphNames[] = {
    {"A", 0x0041},
};
const int StandardGlyphNameCount = static_cast<int>(sizeof StandardGlyphNames / sizeof StandardGlyphNames[0]);
