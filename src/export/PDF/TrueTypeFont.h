#pragma once
// Reads a TrueType or OpenType font file, or one member of a TrueType
// collection: the names, the global metrics, the advance widths, the
// character maps and the kerning pairs.
//
// Font files are outside input. Every table is read only after its offset
// and length are checked against the file, and every field inside a table
// against the table; a damaged file is reported in a message box like any
// read error and leaves the font with what was read before it.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "export/PDF/BaseFont.h"
#include "export/PDF/RandomAccessFileOrArray.h"

class PdfDictionary;

// What a character map gives for a character.
struct TrueTypeGlyphEntry {
    int glyph = 0;
    int width = 0; // 1/1000 em
};

class TrueTypeFont : public BaseFont {
public:
    // An empty font: nothing read, font type 0.
    TrueTypeFont();
    // The single-byte font the factory asks for: empty, the arguments unused.
    TrueTypeFont(const CString& fontFile, const CString& encoding, bool embedded, const FontBytes& fontBytes);
    // Reads the font of `fontFile` (a path, optionally ",Bold", ",Italic" or
    // ",BoldItalic", or a collection's path with ",<index>"), from
    // `alternativePath` when one is given. With namesOnly only the table
    // directory and the names are read.
    TrueTypeFont(const CString& fontFile, const CString& encoding, bool embedded, const FontBytes& fontBytes,
                 const CString& alternativePath, bool namesOnly);
    ~TrueTypeFont() override;

    int GlyphWidth(int code, const CString& glyphName) override;
    int KernAmount(int first, int second) override;
    bool SetKernAmount(int first, int second, int amount) override;
    float MetricValue(int key, float size) override;
    CString PostScriptName() const override { return m_postScriptName; }
    void SetPostScriptName(const CString& name) override { m_postScriptName = name; }
    void FullNameRecords(FontNameList& list) const override;
    void FamilyNameRecords(FontNameList& list) const override;
    bool HasKernTable() const override { return !m_kerning.empty(); }
    std::optional<FontGlyphBox> GlyphBox(int code, const CString& glyphName) override;

    // The glyph and advance the character maps give for a character. A
    // character of the Basic Multilingual Plane is looked up in the maps
    // once and then read from a table of its block (the pages ask for every
    // character of every text); the font is used by one thread at a time.
    std::optional<TrueTypeGlyphEntry> LookupGlyph(int code) const;
    std::optional<TrueTypeGlyphEntry> GetMetrics(int code) const { return LookupGlyph(code); }
    // In 1/1000 em; glyphs at or past the end of 'hmtx' take its last advance.
    int AdvanceOfGlyph(int glyph) const;
    // A new FontDescriptor; the program reference may be null.
    std::unique_ptr<PdfDictionary> BuildDescriptor(const PdfIndirectReference* fontProgram,
                                                   const CString& subsetTag) const;
    std::vector<CString> CodePagesSupported() const;

    const CString& GetFileName() const { return m_fileName; }
    const CString& GetStyle() const { return m_style; }
    CString GetReadError() const override { return m_readError; }
    const CString& GetCollectionIndexText() const { return m_collectionIndexText; }
    int64_t GetDirectoryOffset() const { return m_directoryOffset; }
    bool IsCff() const { return m_cff; }
    bool HasTable(const char* tag) const { return m_tables.count(tag) != 0; }
    int GetUnitsPerEm() const { return m_head.unitsPerEm; }
    int GetFsType() const { return m_os2.fsType; }
    double GetItalicAngle() const { return m_italicAngle; }
    bool HasCmap31() const { return m_cmap31.has_value(); }
    bool HasCmap10() const { return m_cmap10.has_value(); }

protected:
    using CharacterMap = std::unordered_map<int32_t, TrueTypeGlyphEntry>;

    // Splits the font file name into file name, style and collection index.
    void ParseFontFileName(const CString& fontFile);
    // The file name's type is one this reader reads.
    bool IsReadableFileType() const;
    void ReadFont(const CString& alternativePath, bool namesOnly);
    // Reads the offset table and table records at the position; false (and
    // no message) when the version is not a TrueType or OpenType one.
    bool ReadTableDirectory(int64_t directoryOffset, bool allowCff);
    // The table's bytes, or at most `limit` of them; none when the font has
    // no such table. A table outside the file throws CFileException.
    std::optional<std::vector<uint8_t>> LoadTable(const char* tag, int64_t limit = -1);

    CString ReadPostScriptName();
    void ReadNameRecords(int nameId, FontNameList& list);
    CString ReadByteText(int length);
    CString ReadUtf16Text(int length);

    RandomAccessFileOrArray m_file;
    CString m_fileName;
    CString m_style;
    CString m_collectionIndexText;
    int64_t m_directoryOffset = 0;
    std::map<std::string, std::pair<int32_t, int32_t>> m_tables; // tag -> offset, length
    bool m_cff = false;
    int32_t m_cffOffset = 0;
    int32_t m_cffLength = 0;
    CString m_postScriptName;
    // The first file or read error met while reading; the font keeps what was
    // read before it.
    CString m_readError;
    FontNameList m_fullNames;
    FontNameList m_familyNames;

    struct Head {
        int flags = 0, unitsPerEm = 0, xMin = 0, yMin = 0, xMax = 0, yMax = 0, macStyle = 0;
    } m_head;
    struct Hhea {
        int ascender = 0, descender = 0, lineGap = 0, advanceWidthMax = 0, minLeftSideBearing = 0,
            minRightSideBearing = 0, xMaxExtent = 0, caretSlopeRise = 0, caretSlopeRun = 0,
            numberOfHMetrics = 0;
    } m_hhea;
    struct Os2 {
        int version = 0, xAvgCharWidth = 0, usWeightClass = 0, usWidthClass = 0, fsType = 0;
        int ySubscriptXSize = 0, ySubscriptYSize = 0, ySubscriptXOffset = 0, ySubscriptYOffset = 0;
        int ySuperscriptXSize = 0, ySuperscriptYSize = 0, ySuperscriptXOffset = 0, ySuperscriptYOffset = 0;
        int yStrikeoutSize = 0, yStrikeoutPosition = 0, sFamilyClass = 0;
        uint8_t panose[10] = {};
        uint8_t achVendID[4] = {};
        int fsSelection = 0, usFirstCharIndex = 0, usLastCharIndex = 0;
        int sTypoAscender = 0, sTypoDescender = 0, sTypoLineGap = 0, usWinAscent = 0, usWinDescent = 0;
        int32_t ulCodePageRange1 = 0, ulCodePageRange2 = 0;
        int sCapHeight = 0;
    } m_os2;
    double m_italicAngle = 0;
    bool m_fixedPitch = false;
    int m_underlinePosition = 0;
    int m_underlineThickness = 0;
    std::vector<int> m_advances;
    std::optional<CharacterMap> m_cmap10;
    std::optional<CharacterMap> m_cmap31;
    std::optional<CharacterMap> m_cmapExt;
    std::map<int32_t, int> m_kerning;

private:
    // A character's entry in the glyph table; kNotLookedUp until asked for,
    // kNoGlyph when the maps have none.
    static constexpr int kNotLookedUp = -2, kNoGlyph = -1;
    using GlyphBlock = std::array<TrueTypeGlyphEntry, 256>;
    std::optional<TrueTypeGlyphEntry> LookupGlyphInMaps(int code) const;
    mutable std::array<std::unique_ptr<GlyphBlock>, 256> m_glyphBlocks;

    struct MissingTable {
        CString message;
    };
    void ReadMetrics();
    void ReadAdvances();
    void ReadCharacterMaps();
    void ReadKerning();
    void CheckGlyphTables();
    CharacterMap ReadCmapSubtable(const std::vector<uint8_t>& table, int64_t offset, int format, bool symbol);
    // Font units to 1/1000 em; a font without a usable em counts 1000 units.
    int ToThousandths(int value) const;
    MissingTable Missing(const char* tag) const;
};
