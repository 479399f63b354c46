#pragma once
// Glyph names by Unicode value, for the single-byte tables of fonts, and the
// table-tag lists of subset fonts.

#include <cstdint>

#include "platform/CString.h"

// Fills the process-wide map once; later calls return after one size check.
void InitPdfFontCaches();
// The glyph name of a Unicode value; empty when there is none (also before
// InitPdfFontCaches).
CString GlyphNameForCode(int32_t code);
void FreePdfFontCaches();
// Entries in the map (0 before InitPdfFontCaches).
int GlyphNameCacheSize();

// The rows of the standard glyph list: name and Unicode value, in list order.
struct StandardGlyphName {
    const char* name;
    int32_t value;
};
extern const StandardGlyphName StandardGlyphNames[];
extern const int StandardGlyphNameCount;

// Table tags copied into a subset font, each list in ascending byte order as
// a table directory requires.
extern const char* const SubsetTablesPlain[9];
extern const char* const SubsetTablesWithCmap[10];
extern const char* const SubsetTablesExtended[12];
