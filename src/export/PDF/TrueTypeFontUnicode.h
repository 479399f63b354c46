#pragma once
// A TrueType font for the Identity encodings, written as a composite font:
// a Type0 font over one CIDFontType2 (CID = glyph number), its descriptor,
// the embedded subset program and a ToUnicode CMap.

#include <vector>

#include "export/PDF/TrueTypeFont.h"

class PdfStream;

class TrueTypeFontUnicode : public TrueTypeFont {
public:
    // Reads the font only for a .ttf/.otf/.ttc file, the encoding
    // "Identity-H" or "Identity-V" and embedding on.
    TrueTypeFontUnicode(const CString& fontFile, const CString& encoding, bool embedded,
                        const FontBytes& fontBytes = nullptr, const CString& alternativePath = CString());
    ~TrueTypeFontUnicode() override;

    void EmitFontObjects(PdfWriter& writer, const PdfIndirectReference& reference, int first, int last,
                         bool subset, const uint8_t* usageMarks, const GlyphUsageMap* glyphs) override;

    bool IsVertical() const { return m_vertical; }

    // The used glyphs in ascending glyph order; empty for no map.
    static std::vector<GlyphUsage> GlyphMetricsList(const GlyphUsageMap* glyphs);
    std::unique_ptr<PdfDictionary> BuildCidFont(const PdfIndirectReference& descriptor,
                                                const CString& subsetTag,
                                                const std::vector<GlyphUsage>& list) const;
    // None for an empty list.
    static std::unique_ptr<PdfStream> BuildToUnicode(const std::vector<GlyphUsage>& list);
    std::unique_ptr<PdfDictionary> BuildType0Font(const PdfIndirectReference& cidFont,
                                                  const CString& subsetTag,
                                                  const PdfIndirectReference* toUnicode) const;
    // The text of the W array without its closing brackets ("[" when no
    // glyph differs from the default width).
    static CString WidthText(const std::vector<GlyphUsage>& list);

private:
    CString BaseFontName(const CString& subsetTag) const;

    bool m_vertical = false;
};
