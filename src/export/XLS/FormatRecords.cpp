/*
 * Turns fonts, number formats and cell formats into the bytes of their XLS records and manages the
 * indexes that link them. A cell format starts with pointers to its font and format;
 * XFRecord::Initialize registers those that have no index yet and stores the resulting numbers,
 * which GetData later writes. Initialization therefore has to come before writing. Attribute
 * objects such as line styles, colours and sides are held as pointers to shared instances and
 * mostly compared by address.
 */
#include "export/XLS/FormatRecords.h"

#include "export/XLS/FormattingRecords.h"
#include "export/XLS/WCompoundFile.h"
#include "platform/Exceptions.h"

#include <algorithm>

namespace {

// FONT names, FORMAT patterns: the record's count fields bound them.
constexpr int kMaxNameLength = 255;

} // namespace

FontRecord::FontRecord(const CString& name, int pointSize, int boldWeight, bool italic, int underline,
                       int colour, int script)
    : WritableRecordData(Type::FONT), m_pointHeight(pointSize), m_colourIndex(colour),
      m_boldWeight(boldWeight), m_scriptStyle(script), m_underlineStyle(underline), m_italic(italic),
      m_name(name) {}

// Takes a snapshot of the font, so later changes to the source do not reach the record. The
// interface may return null for colour, script and underline; these become BLACK's value, 0 and 0.
FontRecord::FontRecord(const XLSFont& font)
    : WritableRecordData(Type::FONT), m_pointHeight(font.GetPointSize()),
      m_colourIndex(font.GetColour() ? font.GetColour()->GetValue() : Colour::BLACK.GetValue()),
      m_boldWeight(font.GetBoldWeight()),
      m_scriptStyle(font.GetScriptStyle() ? font.GetScriptStyle()->GetValue() : 0),
      m_underlineStyle(font.GetUnderlineStyle() ? font.GetUnderlineStyle()->GetValue() : 0),
      m_italic(font.IsItalic()), m_name(font.GetName()) {}

// The layout is a 16-byte header followed by two bytes per character, so "Arial" gives 26 bytes
// with 5 in the length byte. The name is cut first because that length has a single byte. Point
// sizes are limited to 3276, since 3276 * 20 = 65520 is the largest multiple of 20 that fits; 10
// points are stored as 200.
std::vector<uint8_t> FontRecord::GetData() const {
    const CString name = m_name.Left(kMaxNameLength);
    std::vector<uint8_t> data(16 + static_cast<size_t>(name.GetLength()) * 2, 0);
    // The height field is 16 bits of twips.
    IntegerHelper::GetTwoBytes(std::clamp(m_pointHeight, 0, 0xFFFF / 20) * 20, data.data(), 0);
    data[2] = static_cast<uint8_t>((m_italic ? 0x02 : 0) | (m_struckOut ? 0x08 : 0));
    IntegerHelper::GetTwoBytes(m_colourIndex, data.data(), 4);
    IntegerHelper::GetTwoBytes(m_boldWeight, data.data(), 6);
    IntegerHelper::GetTwoBytes(m_scriptStyle, data.data(), 8);
    data[10] = static_cast<uint8_t>(m_underlineStyle);
    data[11] = m_fontFamily;
    data[12] = m_characterSet;
    data[14] = static_cast<uint8_t>(name.GetLength());
    // Marks the name as 16-bit characters, matching the two bytes per character reserved above.
    data[15] = 1;
    StringHelper::GetUnicodeBytes(name, data.data(), 16);
    return data;
}

// Compares what the font looks like and leaves out its index, so equal fonts at different
// positions in the table match.
bool FontRecord::Equals(const FontRecord& o) const {
    if (this == &o) {
        return true;
    }
    return m_pointHeight == o.m_pointHeight && m_colourIndex == o.m_colourIndex &&
           m_boldWeight == o.m_boldWeight && m_scriptStyle == o.m_scriptStyle &&
           m_underlineStyle == o.m_underlineStyle && m_italic == o.m_italic && m_struckOut == o.m_struckOut &&
           m_fontFamily == o.m_fontFamily && m_characterSet == o.m_characterSet && m_name == o.m_name;
}

// Gives the font its index and appends it; a font that already has one is left alone. The index
// NUM_DEFAULT_FONTS is never handed out, as XLS font numbering skips it. With N for that constant,
// the font at position N - 1 gets N - 1 and the font at position N gets N + 1.
void Fonts::AddFont(FontRecord* font) {
    if (font->IsInitialized()) {
        return;
    }
    int pos = static_cast<int>(m_fonts.size());
    if (pos >= NUM_DEFAULT_FONTS) {
        ++pos;
    }
    font->Initialize(pos);
    m_fonts.push_back(font);
}

// Undoes the gap made by AddFont: an index above NUM_DEFAULT_FONTS is one higher than the position
// in the vector. An index outside the table throws.
FontRecord* Fonts::GetFont(int index) const {
    const int pos = index > NUM_DEFAULT_FONTS ? index - 1 : index;
    if (pos < 0 || pos >= static_cast<int>(m_fonts.size())) {
        throw CInvalidArgException();
    }
    return m_fonts[static_cast<size_t>(pos)];
}

// Fonts keep their numbers, so the mapping is the identity. It needs one slot more than there are
// fonts because of the skipped index: once the table passes the gap, the highest index equals the
// number of fonts.
IndexMapping Fonts::Renumber() {
    IndexMapping mapping(static_cast<int>(m_fonts.size()) + 1);
    for (FontRecord* f : m_fonts) {
        mapping.SetMapping(f->GetFontIndex(), f->GetFontIndex());
        f->Initialize(f->GetFontIndex());
    }
    return mapping;
}

// The records carry no index of their own; the order in which they are written gives it, so it has
// to stay the order of AddFont.
void Fonts::Write(WFile& out) const {
    for (const FontRecord* f : m_fonts) {
        out.Write(*f);
    }
}

FormatRecord::FormatRecord() : WritableRecordData(Type::FORMAT) {}

FormatRecord::FormatRecord(const CString& pattern, int index)
    : WritableRecordData(Type::FORMAT), m_initialized(true), m_formatIndex(index), m_formatString(pattern) {}

// Copies the pattern and the date and number flags but not the index or the initialized state, so
// the copy does not take over the original's place in the format table.
FormatRecord::FormatRecord(const FormatRecord& other)
    : WritableRecordData(Type::FORMAT), DisplayFormat(), XFormat(), m_formatString(other.m_formatString),
      m_date(other.m_date), m_number(other.m_number) {}

// Five header bytes, then two per character: "0.00" gives 13 bytes with 4 as its length. Byte 4
// marks 16-bit characters.
std::vector<uint8_t> FormatRecord::GetData() const {
    const CString pattern = m_formatString.Left(kMaxNameLength);
    std::vector<uint8_t> data(5 + static_cast<size_t>(pattern.GetLength()) * 2, 0);
    IntegerHelper::GetTwoBytes(m_formatIndex, data.data(), 0);
    IntegerHelper::GetTwoBytes(pattern.GetLength(), data.data(), 2);
    data[4] = 1;
    StringHelper::GetUnicodeBytes(pattern, data.data(), 5);
    return data;
}

// Apart from comparison with itself, a format that is not initialized equals nothing. The index is
// not compared.
bool FormatRecord::Equals(const FormatRecord& o) const {
    if (this == &o) {
        return true;
    }
    return m_initialized && o.m_initialized && m_date == o.m_date && m_number == o.m_number &&
           m_formatString == o.m_formatString;
}

// The search resumes behind the inserted text, so a replacement that contains the search string is
// not replaced again: "a" to "aa" turns "ba" into "baa" and stops. An empty search string returns
// the text unchanged.
CString FormatRecord::Replace(const CString& text, const CString& search, const CString& replace) {
    if (search.IsEmpty()) {
        return text;
    }
    CString out = text;
    int pos = out.Find(search, 0);
    while (pos != -1) {
        out = out.Left(pos) + replace + out.Mid(pos + search.GetLength());
        pos = out.Find(search, pos + replace.GetLength());
    }
    return out;
}

const XFType XFType::CELL, XFType::STYLE;

namespace {

// Maps a side to its slot in m_line and m_lineColour. GetData relies on this order when it packs
// slots 0 to 3 into the border word. NONE, ALL and any other object give -1.
int SideIndex(const Border& side) {
    if (&side == &Border::LEFT)
        return 0;
    if (&side == &Border::RIGHT)
        return 1;
    if (&side == &Border::TOP)
        return 2;
    if (&side == &Border::BOTTOM)
        return 3;
    if (&side == &Border::DIAGONAL_DOWN)
        return 4;
    if (&side == &Border::DIAGONAL_UP)
        return 5;
    return -1;
}

} // namespace

// Every slot gets a line and a colour, because GetData dereferences them without a null check.
XFRecord::XFRecord(FontRecord* font, DisplayFormat* format)
    : WritableRecordData(Type::XF), m_font(font), m_format(format) {
    for (int i = 0; i < 6; ++i) {
        m_line[i] = &BorderLineStyle::NONE;
        m_lineColour[i] = &Colour::PALETTE_BLACK;
    }
}

// The copy keeps the font and format indexes the source has at this moment, and m_copied makes
// Initialize accept them as they are. The XF index is not copied, since the copy gets its own
// position.
XFRecord::XFRecord(const XFRecord& o)
    : WritableRecordData(Type::XF), CellFormat(), m_formatIndex(o.m_formatIndex),
      m_parentFormat(o.m_parentFormat), m_xfType(o.m_xfType), m_fontIndex(o.m_fontIndex),
      m_locked(o.m_locked), m_hidden(o.m_hidden), m_align(o.m_align), m_valign(o.m_valign),
      m_orientation(o.m_orientation), m_wrap(o.m_wrap), m_shrinkToFit(o.m_shrinkToFit), m_indent(o.m_indent),
      m_backgroundColour(o.m_backgroundColour), m_pattern(o.m_pattern), m_font(o.m_font),
      m_format(o.m_format), m_copied(true) {
    for (int i = 0; i < 6; ++i) {
        m_line[i] = o.m_line[i];
        m_lineColour[i] = o.m_lineColour[i];
    }
}

std::vector<uint8_t> XFRecord::GetData() const {
    std::vector<uint8_t> data(20, 0);
    IntegerHelper::GetTwoBytes(m_fontIndex, data.data(), 0);
    IntegerHelper::GetTwoBytes(m_formatIndex, data.data(), 2);
    int cellAttributes = 0;
    if (m_locked)
        cellAttributes |= 0x01;
    if (m_hidden)
        cellAttributes |= 0x02;
    // A style has no parent and stores all ones. Only the low 16 bits of the word are written, so
    // a locked style ends up as 0xFFF5, and a locked cell format with parent 3 as 0x0031.
    int parent = m_parentFormat;
    if (m_xfType == &XFType::STYLE) {
        cellAttributes |= 0x04;
        parent = 0xFFFF;
    }
    cellAttributes |= (parent << 4);
    IntegerHelper::GetTwoBytes(cellAttributes, data.data(), 4);
    // Centred, wrapped text at the bottom, turned up by 90, gives 0x02 | 0x08 | 0x20 | 0x5A00 =
    // 0x5A2A.
    int alignMask = m_align->GetValue() & 0x07;
    if (m_wrap)
        alignMask |= 0x08;
    alignMask |= (m_valign->GetValue() << 4);
    alignMask |= (m_orientation->GetValue() << 8);
    IntegerHelper::GetTwoBytes(alignMask, data.data(), 6);
    // m_options keeps its other bits between calls, so the shrink bit has to be cleared as well as
    // set.
    if (m_shrinkToFit) {
        m_options |= 0x10;
    } else {
        m_options &= ~0x10;
    }
    IntegerHelper::GetTwoBytes(m_indent > 0 ? (m_options & ~0x0F) | m_indent : m_options, data.data(), 8);
    const int borderMask = (m_line[0]->GetValue() & 0x0F) | ((m_line[1]->GetValue() & 0x0F) << 4) |
                           ((m_line[2]->GetValue() & 0x0F) << 8) | ((m_line[3]->GetValue() & 0x0F) << 12);
    IntegerHelper::GetTwoBytes(borderMask, data.data(), 10);
    if (borderMask != 0) {
        // Each colour takes seven bits, so the second of a pair straddles two bytes: left 10 and
        // right 13 give 0x8A and 0x06. The top two bits of bytes 13 and 15 stay clear for the
        // diagonals below. GetWrittenValue turns user colours into palette indexes first.
        const int lc = m_lineColour[0]->GetWrittenValue(), rc = m_lineColour[1]->GetWrittenValue();
        const int tc = m_lineColour[2]->GetWrittenValue(), bc = m_lineColour[3]->GetWrittenValue();
        data[12] = static_cast<uint8_t>((lc & 0x7F) | ((rc & 0x01) << 7));
        data[13] = static_cast<uint8_t>((rc >> 1) & 0x3F);
        data[14] = static_cast<uint8_t>((tc & 0x7F) | ((bc & 0x01) << 7));
        data[15] = static_cast<uint8_t>((bc >> 1) & 0x3F);
    }
    const bool down = m_line[4] != &BorderLineStyle::NONE;
    const bool up = m_line[5] != &BorderLineStyle::NONE;
    // Both diagonals share one colour field, split over two places: the low two bits go to the top
    // of byte 15, the next five into the pattern word. Colour 13 puts 0x40 in byte 15 and 3 in the
    // pattern word, which for SOLID becomes 0x0623.
    int diagonalColour = 0;
    if (down || up) {
        if (m_lineColour[4]->GetWrittenValue() > 0) {
            diagonalColour = m_lineColour[4]->GetWrittenValue();
        } else if (m_lineColour[5]->GetWrittenValue() > 0) {
            diagonalColour = m_lineColour[5]->GetWrittenValue();
        }
        diagonalColour &= 0xFF;
        if (down)
            data[13] |= 0x40;
        if (up)
            data[13] |= 0x80;
        data[15] |= static_cast<uint8_t>((diagonalColour & 0x03) << 6);
    }
    int patternWord = m_pattern->GetValue();
    if (down || up) {
        patternWord |= ((diagonalColour >> 2) & 0x1F) | 0x0220;
    }
    IntegerHelper::GetTwoBytes(patternWord, data.data(), 16);
    IntegerHelper::GetTwoBytes(m_backgroundColour->GetWrittenValue() | 0x2000, data.data(), 18);
    return data;
}

const BorderLineStyle* XFRecord::GetBorderLine(const Border& side) const {
    const int i = SideIndex(side);
    return i < 0 ? &BorderLineStyle::NONE : m_line[i];
}

const Colour* XFRecord::GetBorderColour(const Border& side) const {
    if (&side == &Border::NONE || &side == &Border::ALL) {
        return &Colour::PALETTE_BLACK;
    }
    const int i = SideIndex(side);
    return i < 0 ? &Colour::BLACK : m_lineColour[i];
}

bool XFRecord::HasBorders() const {
    for (const BorderLineStyle* l : m_line) {
        if (l != &BorderLineStyle::NONE) {
            return true;
        }
    }
    return false;
}

// Plain black is replaced by PALETTE_BLACK because its value 0x7FFF does not fit the seven-bit
// colour fields. NONE and ALL are ignored, so each side has to be set separately. Only addresses
// are stored, so line and colour must outlive the format.
void XFRecord::SetXFBorder(const Border& side, const BorderLineStyle& line, const Colour& colour) {
    const Colour* c = &colour;
    if (c == &Colour::BLACK || c->GetValue() == Colour::BLACK.GetValue()) {
        c = &Colour::PALETTE_BLACK;
    }
    const int i = SideIndex(side);
    if (i >= 0) {
        m_line[i] = &line;
        m_lineColour[i] = c;
    }
}

// A format that was read or copied already has its font and format indexes and registers nothing.
// Otherwise font and format must be registered before their indexes are fetched, since
// registration assigns them.
void XFRecord::Initialize(int pos, FormattingRecords* fr, Fonts* fonts) {
    m_xfIndex = pos;
    m_formattingRecords = fr;
    if (m_read || m_copied) {
        m_initialized = true;
        return;
    }
    if (!m_font->IsInitialized()) {
        fonts->AddFont(m_font);
    }
    if (!m_format->IsInitialized()) {
        fr->AddFormat(m_format);
    }
    m_fontIndex = m_font->GetFontIndex();
    m_formatIndex = m_format->GetFormatIndex();
    m_initialized = true;
}

// Only a cell format has its parent remapped; a style writes a fixed parent value in GetData.
void XFRecord::Renumber(const IndexMapping& xfMapping) {
    m_xfIndex = xfMapping.GetNewIndex(m_xfIndex);
    if (m_xfType == &XFType::CELL) {
        m_parentFormat = xfMapping.GetNewIndex(m_parentFormat);
    }
}

// Fonts and formats are compared by index, not by pointer, so the result is meaningful only after
// both records are initialized. The records' own positions and parents are not compared.
bool XFRecord::Equals(const XFRecord& o) const {
    if (this == &o) {
        return true;
    }
    if (m_xfType != o.m_xfType || m_locked != o.m_locked || m_hidden != o.m_hidden || m_align != o.m_align ||
        m_valign != o.m_valign || m_orientation != o.m_orientation || m_wrap != o.m_wrap ||
        m_shrinkToFit != o.m_shrinkToFit || m_indent != o.m_indent ||
        m_backgroundColour != o.m_backgroundColour || m_pattern != o.m_pattern ||
        m_fontIndex != o.m_fontIndex || m_formatIndex != o.m_formatIndex) {
        return false;
    }
    for (int i = 0; i < 6; ++i) {
        if (m_line[i] != o.m_line[i] || m_lineColour[i] != o.m_lineColour[i]) {
            return false;
        }
    }
    return true;
}

// The top bit of the first word marks the style as built in, and the rest is the XF index: index
// 16 is written as 0x8010.
std::vector<uint8_t> BuiltInStyle::GetData() const {
    std::vector<uint8_t> data(4, 0);
    IntegerHelper::GetTwoBytes(m_xfIndex | 0x8000, data.data(), 0);
    data[2] = static_cast<uint8_t>(m_style);
    data[3] = 0xFF;
    return data;
}
