#pragma once
// A font used in a document, as the writer keeps it: the resource name the
// pages use ("F1", "F2", ...), the reference reserved for its main object,
// the font, and what of it was shown: 256 code marks for single-byte fonts,
// the used glyphs for Identity fonts. At close the usage goes to the font's
// EmitFontObjects, which writes only what was used.
//
// The record shares the font, so the font lives at least as long as the
// writer that will write it. Other kinds of font may derive their own
// records and override WriteFont.

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "export/PDF/BaseFont.h"
#include "export/PDF/PdfIndirectReference.h"

class PdfWriter;
class TrueTypeFont;

class PdfFontUsage {
public:
    PdfFontUsage() = default;
    explicit PdfFontUsage(std::shared_ptr<BaseFont> font);
    PdfFontUsage(const PdfFontUsage&) = delete;
    PdfFontUsage& operator=(const PdfFontUsage&) = delete;
    virtual ~PdfFontUsage() = default;

    // The writer's record of the font, made on its first use.
    static PdfFontUsage* ForFont(PdfWriter& writer, const std::shared_ptr<BaseFont>& font);

    const CString& GetResourceName() const { return m_resourceName; }
    const CString& GetFontName() const { return m_resourceName; }
    const PdfIndirectReference& GetReference() const { return *m_reference; }
    BaseFont* GetBaseFont() const { return m_font.get(); }
    int GetFontType() const { return m_fontType; }
    const GlyphUsageMap& GetGlyphUsage() const { return m_glyphs; }
    const std::array<uint8_t, 256>& GetUsageMarks() const { return m_marks; }

    // The bytes of a content string for the text, noting what they use.
    // Identity fonts give two bytes per glyph (characters without a glyph
    // are dropped); other font types than 0, 1 and 3 give none.
    std::optional<std::vector<uint8_t>> ConvertToBytes(const CString& text);
    // The same bytes appended to `bytes`; false, and nothing appended, when
    // ConvertToBytes gives none.
    bool AppendBytesOf(const CString& text, std::vector<uint8_t>& bytes);
    // The two bytes of a glyph of an Identity font given by number, noted
    // with the characters it stands for; none for another font type or a
    // glyph two bytes cannot name. A glyph keeps the characters it was
    // first shown with.
    std::optional<std::array<uint8_t, 2>> GlyphToBytes(int glyph, const std::u16string& text);

    // Writes the font's objects into the writer's body, the main one under
    // GetReference().
    virtual void WriteFont(PdfWriter& writer);

private:
    friend class PdfWriter;
    CString m_resourceName;
    std::unique_ptr<PdfIndirectReference> m_reference;
    std::shared_ptr<BaseFont> m_font;
    const TrueTypeFont* m_trueType = nullptr; // m_font, when it is one
    int m_fontType = -1;
    std::array<uint8_t, 256> m_marks{};
    GlyphUsageMap m_glyphs;
    // The glyphs below 0x10000 already in m_glyphs, which a text shows
    // again and again.
    std::vector<bool> m_noted;
    bool m_subset = true;
};

bool IsLeadSurrogate(int unit);
bool IsTrailSurrogate(int unit);
bool IsSurrogatePairAt(const CString& text, int index);
// Throws CInvalidArgException for an index outside the text.
int CodePointAt(const CString& text, int index);
