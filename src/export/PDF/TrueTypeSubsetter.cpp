#include "export/PDF/TrueTypeSubsetter.h"

#include <algorithm>

#include "export/PDF/FontDataCursor.h"
#include "export/PDF/GlyphNames.h"
#include "export/PDF/PdfEncodings.h"
#include "export/PDF/PdfException.h"

namespace {

constexpr int ARG_1_AND_2_ARE_WORDS = 1;
constexpr int WE_HAVE_A_SCALE = 8;
constexpr int MORE_COMPONENTS = 32;
constexpr int WE_HAVE_AN_X_AND_Y_SCALE = 64;
constexpr int WE_HAVE_A_TWO_BY_TWO = 128;

int64_t Padded(int64_t n) {
    return (n + 3) & ~int64_t(3);
}

void Put32(std::vector<uint8_t>& out, size_t& at, uint32_t v) {
    out[at++] = static_cast<uint8_t>(v >> 24);
    out[at++] = static_cast<uint8_t>(v >> 16);
    out[at++] = static_cast<uint8_t>(v >> 8);
    out[at++] = static_cast<uint8_t>(v);
}

void Put16(std::vector<uint8_t>& out, size_t& at, int v) {
    out[at++] = static_cast<uint8_t>(v >> 8);
    out[at++] = static_cast<uint8_t>(v);
}

} // namespace

TrueTypeSubsetter::TrueTypeSubsetter(const CString& fileName, RandomAccessFileOrArray& reader,
                                     const GlyphUsageMap& glyphsUsed, int64_t directoryOffset)
    : m_fileName(fileName), m_reader(reader), m_directoryOffset(directoryOffset) {
    // The caller's map is left as it is: glyph 0 and components are the
    // subset's own business and must not appear as shown characters.
    for (const auto& entry : glyphsUsed) {
        m_glyphsUsed[entry.first] = true;
        m_glyphList.push_back(entry.first);
    }
}

uint32_t TrueTypeSubsetter::TableChecksum(const uint8_t* bytes, int64_t count) {
    uint32_t sum = 0;
    for (int64_t i = 0; i + 4 <= count; i += 4)
        sum += (static_cast<uint32_t>(bytes[i]) << 24) | (static_cast<uint32_t>(bytes[i + 1]) << 16) |
               (static_cast<uint32_t>(bytes[i + 2]) << 8) | bytes[i + 3];
    return sum;
}

std::optional<std::vector<uint8_t>> TrueTypeSubsetter::Build() {
    try {
        m_reader.Seek(0);
        ReadTableDirectory();
        ReadLocations();
        CollectGlyphs();
        BuildNewGlyphTable();
        BuildNewLocations();
        return Assemble();
    } catch (CException& e) {
        m_reader.Close();
        throw PdfException(PdfException::kFontRead, FormatString("Can not read font file : %s", m_fileName) +
                                                        CString("\n") + e.GetErrorMessage());
    }
}

void TrueTypeSubsetter::ReadTableDirectory() {
    m_reader.Seek(m_directoryOffset);
    if (m_reader.ReadInt() != 0x00010000)
        throw PdfException(kNotTrueType, m_fileName + CString(" is not a true type file."));
    const int numTables = m_reader.ReadUnsignedShort();
    const std::vector<uint8_t> records =
        ReadFontFileRange(m_reader, m_directoryOffset + 12, int64_t(numTables) * 16);
    FontDataCursor c(records, m_fileName);
    for (int i = 0; i < numTables; ++i) {
        const uint8_t* tag = c.Bytes(4);
        const uint32_t checksum = c.U32();
        const int64_t offset = c.U32();
        const int64_t length = c.U32();
        m_tables[std::string(reinterpret_cast<const char*>(tag), 4)] = {checksum, offset, length};
    }
}

void TrueTypeSubsetter::ReadLocations() {
    const auto head = m_tables.find("head");
    if (head == m_tables.end())
        throw PdfException(kTableMissing, CString("Table 'head' does not exist in ") + m_fileName);
    const std::vector<uint8_t> headBytes = ReadFontFileRange(m_reader, std::get<1>(head->second) + 50, 2);
    m_shortLocations = ((headBytes[0] << 8) | headBytes[1]) == 0;
    const auto loca = m_tables.find("loca");
    if (loca == m_tables.end())
        throw PdfException(kTableMissing, CString("Table 'loca' does not exist in ") + m_fileName);
    const std::vector<uint8_t> bytes =
        ReadFontFileRange(m_reader, std::get<1>(loca->second), std::get<2>(loca->second));
    FontDataCursor c(bytes, m_fileName);
    const int64_t entries = m_shortLocations ? c.Size() / 2 : c.Size() / 4;
    m_locations.resize(static_cast<size_t>(entries));
    for (auto& location : m_locations)
        location = m_shortLocations ? int64_t(c.U16()) * 2 : int64_t(c.U32());
}

int64_t TrueTypeSubsetter::GlyphLength(int glyph) const {
    if (glyph < 0 || static_cast<size_t>(glyph) + 1 >= m_locations.size())
        return 0;
    const int64_t start = m_locations[static_cast<size_t>(glyph)];
    const int64_t end = m_locations[static_cast<size_t>(glyph) + 1];
    if (end <= start || end > m_glyfLength)
        return 0;
    return end - start;
}

void TrueTypeSubsetter::CollectGlyphs() {
    const auto glyf = m_tables.find("glyf");
    if (glyf == m_tables.end())
        throw PdfException(kTableMissing, CString("Table 'glyf' does not exist in ") + m_fileName);
    m_glyfOffset = std::get<1>(glyf->second);
    m_glyfLength = std::get<2>(glyf->second);
    if (m_glyfOffset > m_reader.GetLength() || m_glyfLength > m_reader.GetLength() - m_glyfOffset)
        throw CFileException(CFileException::endOfFile, 0, m_fileName);
    if (m_glyphsUsed.emplace(0, true).second)
        m_glyphList.push_back(0);
    const int glyphCount = m_locations.empty() ? 0 : static_cast<int>(m_locations.size() - 1);
    for (size_t k = 0; k < m_glyphList.size(); ++k) {
        const int glyph = m_glyphList[k];
        const int64_t length = GlyphLength(glyph);
        if (length == 0)
            continue;
        const std::vector<uint8_t> data =
            ReadFontFileRange(m_reader, m_glyfOffset + m_locations[static_cast<size_t>(glyph)], length);
        FontDataCursor c(data, m_fileName);
        if (c.S16() >= 0)
            continue;
        c.Skip(8);
        for (;;) {
            const int flags = c.U16();
            const int component = c.U16();
            if (component < glyphCount && m_glyphsUsed.emplace(component, true).second)
                m_glyphList.push_back(component);
            if ((flags & MORE_COMPONENTS) == 0)
                break;
            int skip = (flags & ARG_1_AND_2_ARE_WORDS) ? 4 : 2;
            if (flags & WE_HAVE_A_SCALE)
                skip += 2;
            else if (flags & WE_HAVE_AN_X_AND_Y_SCALE)
                skip += 4;
            if (flags & WE_HAVE_A_TWO_BY_TWO)
                skip += 8;
            c.Skip(skip);
        }
    }
}

void TrueTypeSubsetter::BuildNewGlyphTable() {
    const int glyphCount = m_locations.empty() ? 0 : static_cast<int>(m_locations.size() - 1);
    m_sortedGlyphs.clear();
    for (const int glyph : m_glyphList)
        if (glyph >= 0 && glyph < glyphCount)
            m_sortedGlyphs.push_back(glyph);
    std::sort(m_sortedGlyphs.begin(), m_sortedGlyphs.end());
    m_realGlyfSize = 0;
    for (const int glyph : m_sortedGlyphs)
        m_realGlyfSize += GlyphLength(glyph);
    // Ascending locations keep a subset within the font's own outlines;
    // locations that run back and forth could make it any size.
    int64_t highest = 0;
    for (const int64_t location : m_locations)
        highest = std::max(highest, location);
    if (m_realGlyfSize > std::min(highest, m_glyfLength))
        throw CFileException(CFileException::invalidFile, 0, m_fileName);
    m_newGlyf.assign(static_cast<size_t>(Padded(m_realGlyfSize)), 0);
    m_newLocations.assign(m_locations.size(), 0);
    int64_t written = 0;
    size_t next = 0;
    for (size_t k = 0; k < m_locations.size(); ++k) {
        m_newLocations[k] = written;
        if (next < m_sortedGlyphs.size() && static_cast<size_t>(m_sortedGlyphs[next]) == k) {
            ++next;
            const int64_t length = GlyphLength(static_cast<int>(k));
            if (length > 0) {
                const std::vector<uint8_t> data =
                    ReadFontFileRange(m_reader, m_glyfOffset + m_locations[k], length);
                std::copy(data.begin(), data.end(), m_newGlyf.begin() + written);
                written += length;
            }
        }
    }
}

void TrueTypeSubsetter::BuildNewLocations() {
    m_realLocaSize = static_cast<int64_t>(m_newLocations.size()) * (m_shortLocations ? 2 : 4);
    m_newLoca.assign(static_cast<size_t>(Padded(m_realLocaSize)), 0);
    size_t at = 0;
    for (const int64_t location : m_newLocations) {
        if (m_shortLocations)
            Put16(m_newLoca, at, static_cast<int>(location / 2));
        else
            Put32(m_newLoca, at, static_cast<uint32_t>(location));
    }
}

std::vector<uint8_t> TrueTypeSubsetter::Assemble() {
    struct Entry {
        std::string tag;
        uint32_t checksum;
        int64_t offset; // in the font file; -1 for the rebuilt tables
        int64_t length;
        const std::vector<uint8_t>* data;
    };
    std::vector<Entry> entries;
    for (const char* tag : SubsetTablesPlain) {
        const std::string name(tag, 4);
        if (name == "glyf") {
            entries.push_back({name, TableChecksum(m_newGlyf.data(), static_cast<int64_t>(m_newGlyf.size())),
                               -1, m_realGlyfSize, &m_newGlyf});
        } else if (name == "loca") {
            entries.push_back({name, TableChecksum(m_newLoca.data(), static_cast<int64_t>(m_newLoca.size())),
                               -1, m_realLocaSize, &m_newLoca});
        } else if (const auto found = m_tables.find(name); found != m_tables.end()) {
            const auto& [checksum, offset, length] = found->second;
            if (offset > m_reader.GetLength() || length > m_reader.GetLength() - offset)
                throw CFileException(CFileException::endOfFile, 0, m_fileName);
            entries.push_back({name, checksum, offset, length, nullptr});
        }
    }
    const int numTables = static_cast<int>(entries.size());
    int64_t size = 12 + 16 * int64_t(numTables);
    for (const Entry& e : entries)
        size += Padded(e.length);
    std::vector<uint8_t> out(static_cast<size_t>(size), 0);
    int e = 0;
    while ((2 << e) <= numTables)
        ++e;
    size_t at = 0;
    Put32(out, at, 0x00010000);
    Put16(out, at, numTables);
    Put16(out, at, 16 << e);
    Put16(out, at, e);
    Put16(out, at, 16 * (numTables - (1 << e)));
    int64_t tableOffset = 12 + 16 * int64_t(numTables);
    for (const Entry& entry : entries) {
        const std::vector<uint8_t> tag = PdfTextToBytes(CString(entry.tag.c_str()), CString("Cp1252"));
        for (int i = 0; i < 4; ++i)
            out[at++] = i < static_cast<int>(tag.size()) ? tag[static_cast<size_t>(i)] : ' ';
        Put32(out, at, entry.checksum);
        Put32(out, at, static_cast<uint32_t>(tableOffset));
        Put32(out, at, static_cast<uint32_t>(entry.length));
        tableOffset += Padded(entry.length);
    }
    int64_t position = 12 + 16 * int64_t(numTables);
    for (const Entry& entry : entries) {
        if (entry.data != nullptr) {
            std::copy(entry.data->begin(), entry.data->end(), out.begin() + position);
        } else {
            const std::vector<uint8_t> data = ReadFontFileRange(m_reader, entry.offset, entry.length);
            std::copy(data.begin(), data.end(), out.begin() + position);
        }
        position += Padded(entry.length);
    }
    return out;
}
