#pragma once
// The font type of the document library: the encoding and flags every font
// shares, the 256-code tables for single-byte use, the virtual operations the
// concrete fonts implement, and the static services around fonts (the font
// factory with its per-export cache, reading names from font files, subset
// tags and the 14 standard font names).
//
// Fonts handed out by OpenFont are shared: the cache and every user hold a
// std::shared_ptr, so a font lives as long as the last page device or
// document record that uses it.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "export/PDF/PdfStream.h"
#include "platform/CString.h"

class PdfIndirectReference;
class PdfName;
class PdfWriter;

// One entry of a font's name table.
struct _FontNameSubInfo {
    int platformId = 0;
    int encodingId = 0;
    int languageId = 0;
    CString name;
};
using FontNameList = std::vector<_FontNameSubInfo>;

// The names of one font file: PostScript name, family names (name ID 1) and
// full names (name ID 4), each list in name-table order.
struct FontFileNames {
    CString postScriptName;
    FontNameList familyNames;
    FontNameList fullNames;
};

// One glyph shown in a document: its number, advance in 1/1000 em, and the
// character first shown with it.
struct GlyphUsage {
    GlyphUsage() = default;
    GlyphUsage(int glyphNumber, int advance, int character, std::u16string characters = {})
        : glyph(glyphNumber), width(advance), unicode(character), text(std::move(characters)) {}
    int glyph = 0;
    int width = 0;
    int unicode = 0;
    // The characters a shaped glyph stands for (a joined form, a ligature),
    // when they are not just `unicode`.
    std::u16string text;
};
using GlyphUsageMap = std::map<int, GlyphUsage>;

// xMin, yMin, xMax, yMax.
using FontGlyphBox = std::array<int, 4>;
// A font program held in memory; no caller uses one, the readers read files.
using FontBytes = std::shared_ptr<const std::vector<uint8_t>>;

class BaseFont {
public:
    static constexpr int FONT_TYPE_TT = 1;
    static constexpr int FONT_TYPE_TTUNICODE = 3;

    BaseFont() = default;
    BaseFont(const BaseFont&) = delete;
    BaseFont& operator=(const BaseFont&) = delete;
    virtual ~BaseFont() = default;

    virtual int GlyphWidth(int code, const CString& glyphName);
    virtual int KernAmount(int first, int second);
    virtual bool SetKernAmount(int first, int second, int amount);
    // Writes the font's objects, the main one under `reference`. Single-byte
    // fonts get the used code range and 256 marks; Identity fonts the map.
    virtual void EmitFontObjects(PdfWriter& writer, const PdfIndirectReference& reference, int first,
                                 int last, bool subset, const uint8_t* usageMarks,
                                 const GlyphUsageMap* glyphs);
    virtual float MetricValue(int key, float size);
    virtual CString PostScriptName() const;
    virtual void SetPostScriptName(const CString& name);
    virtual void FullNameRecords(FontNameList& list) const;
    virtual void FamilyNameRecords(FontNameList& list) const;
    virtual bool HasKernTable() const;
    virtual std::optional<FontGlyphBox> GlyphBox(int code, const CString& glyphName);
    // Why the font file could not be read in full; empty when it was.
    virtual CString GetReadError() const { return CString(); }

    int GetFontType() const { return m_fontType; }
    const CString& GetEncoding() const { return m_encoding; }
    bool IsEmbedded() const { return m_embedded; }
    bool IsSymbolic() const { return m_symbolic; }
    bool IsDirectBytes() const { return m_directBytes; }
    // The single-byte tables; codes outside 0-255 give 0, empty or none.
    int WidthOfCode(int code) const;
    CString GlyphNameOfCode(int code) const;
    char16_t UnicodeOfCode(int code) const;
    std::optional<FontGlyphBox> BoxOfCode(int code) const;

    // The bytes that stand for a text in page content.
    std::vector<uint8_t> TextToBytes(const CString& text) const;
    // Fills the four 256-code tables from the encoding.
    void BuildEncodingTables();

    // The font factory; none for names it cannot open. A TrueType file that
    // opens but cannot be read throws PdfException (kFontRead) with the
    // reader's message; so do the name readers below.
    static std::shared_ptr<BaseFont> OpenFont(const CString& name, const CString& encoding, bool embedded,
                                              bool cached = true, const FontBytes& fontBytes = nullptr,
                                              const FontBytes& extraBytes = nullptr);
    static CString StripStyleSuffix(const CString& name);
    static CString NormalizeEncodingName(const CString& encoding);
    // Six capitals and "+"; each call draws new letters from one generator.
    static CString MakeSubsetTag();
    static std::vector<CString> CollectionFontNames(const CString& collectionFile);
    // None when no font can be made of the name.
    static std::optional<FontFileNames> ReadFontFileNames(const CString& name, const CString& encoding,
                                                          const FontBytes& fontBytes = nullptr);
    static bool ReadFamilyNameRecords(const CString& name, const CString& encoding,
                                      const FontBytes& fontBytes, FontNameList& list);
    // A TrueType file name (with any suffix already cut): x.ttf, x.otf, or a
    // collection member x.ttc,N.
    static bool IsTrueTypeFileName(const CString& baseName);

    static void InitPdfStandardFontNames();
    static void FreeBaseFontStatics();
    // The names of the OS/2 code-page range bits 0-63; empty for reserved bits.
    static const std::array<const char*, 64>& CodePageNames();
    // Entries in the font cache that hold a font (for tests and diagnostics).
    static bool IsCached(const CString& key);

protected:
    int m_fontType = 0;
    std::array<int, 256> m_widths{};
    std::array<CString, 256> m_glyphNames;
    std::array<char16_t, 256> m_unicodes{};
    std::array<std::optional<FontGlyphBox>, 256> m_charBoxes;
    CString m_encoding;
    bool m_embedded = false;
    bool m_symbolic = true;
    bool m_directBytes = false;
};

// The stream that carries an embedded font program, always compressed.
class StreamFont : public PdfStream {
public:
    // "Length1", "Length2", ... = the given lengths.
    StreamFont(const std::vector<uint8_t>& program, const std::vector<int>& lengths);
    // "Subtype" = the name when it is not empty.
    StreamFont(const std::vector<uint8_t>& program, const CString& subtype);
    ~StreamFont() override = default;
};
