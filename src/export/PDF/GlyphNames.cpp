#include "export/PDF/GlyphNames.h"

#include <memory>
#include <unordered_map>

namespace {
// Filled on the exporting thread before fonts are built; read-only after.
std::unique_ptr<std::unordered_map<int32_t, const char*>> g_glyphNameByCode;
} // namespace

const char* const SubsetTablesPlain[9] = {"cvt ", "fpgm", "glyf", "head", "hhea",
                                          "hmtx", "loca", "maxp", "prep"};
const char* const SubsetTablesWithCmap[10] = {"cmap", "cvt ", "fpgm", "glyf", "head",
                                              "hhea", "hmtx", "loca", "maxp", "prep"};
const char* const SubsetTablesExtended[12] = {"OS/2", "cmap", "cvt ", "fpgm", "glyf", "head",
                                              "hhea", "hmtx", "loca", "maxp", "name", "prep"};

void InitPdfFontCaches() {
    if (g_glyphNameByCode && !g_glyphNameByCode->empty())
        return;
    g_glyphNameByCode = std::make_unique<std::unordered_map<int32_t, const char*>>();
    g_glyphNameByCode->reserve(static_cast<size_t>(StandardGlyphNameCount));
    for (int i = 0; i < StandardGlyphNameCount; ++i)
        (*g_glyphNameByCode)[StandardGlyphNames[i].value] = StandardGlyphNames[i].name;
}

CString GlyphNameForCode(int32_t code) {
    if (!g_glyphNameByCode)
        return CString();
    const auto found = g_glyphNameByCode->find(code);
    return found == g_glyphNameByCode->end() ? CString() : CString(found->second);
}

void FreePdfFontCaches() {
    g_glyphNameByCode.reset();
}

int GlyphNameCacheSize() {
    return g_glyphNameByCode ? static_cast<int>(g_glyphNameByCode->size()) : 0;
}
