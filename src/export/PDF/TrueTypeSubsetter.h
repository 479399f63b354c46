#pragma once
// Builds the font program a composite TrueType font embeds: a TrueType file
// with the font's hinting and metric tables and the outlines of the used
// glyphs only (plus glyph 0 and every component of a used composite glyph).
// Glyph numbers do not change: unused glyphs stay in 'loca' with no length.
//
// The font file is outside input: glyph numbers past the font's last glyph
// are left out, a glyph whose location runs backwards or past 'glyf' counts
// as empty, and components are collected by walking a work list once per
// glyph, so components that refer to each other cannot loop.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "export/PDF/BaseFont.h"
#include "export/PDF/RandomAccessFileOrArray.h"

class TrueTypeSubsetter {
public:
    // The reader is the caller's, open on the font file.
    TrueTypeSubsetter(const CString& fileName, RandomAccessFileOrArray& reader,
                      const GlyphUsageMap& glyphsUsed, int64_t directoryOffset);

    // The subset font file; none after a file error (reported in message
    // boxes). A file that is not a TrueType-outline font, or lacks 'head',
    // 'loca' or 'glyf', throws PdfException.
    std::optional<std::vector<uint8_t>> Build();

    // The glyphs the last Build kept, ascending.
    const std::vector<int>& GetGlyphs() const { return m_sortedGlyphs; }

    static uint32_t TableChecksum(const uint8_t* bytes, int64_t count);

    static constexpr int kNotTrueType = 20002;
    static constexpr int kTableMissing = 20003;

private:
    void ReadTableDirectory();
    void ReadLocations();
    void CollectGlyphs();
    void BuildNewGlyphTable();
    void BuildNewLocations();
    std::vector<uint8_t> Assemble();
    // The byte length of a glyph, 0 when its locations are unusable.
    int64_t GlyphLength(int glyph) const;

    CString m_fileName;
    RandomAccessFileOrArray& m_reader;
    std::vector<int> m_glyphList;
    std::map<int, bool> m_glyphsUsed;
    int64_t m_directoryOffset;
    std::map<std::string, std::tuple<uint32_t, int64_t, int64_t>> m_tables; // checksum, offset, length
    bool m_shortLocations = false;
    std::vector<int64_t> m_locations;
    int64_t m_glyfOffset = 0;
    int64_t m_glyfLength = 0;
    std::vector<int64_t> m_newLocations;
    std::vector<uint8_t> m_newLoca;
    int64_t m_realLocaSize = 0;
    std::vector<uint8_t> m_newGlyf;
    int64_t m_realGlyfSize = 0;
    std::vector<int> m_sortedGlyphs;
};
