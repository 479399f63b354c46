// The read forms of the FONT, FORMAT, XF and PALETTE records: each takes the
// bounded body of a record from a workbook being read, so a field that does
// not fit fails the open with the record and its offset named.

#include "export/XLS/FormattingRecords.h"
#include "export/XLS/read/ReadError.h"
#include "export/XLS/read/ReadText.h"

#include <memory>
#include <vector>

namespace {

// A colour index of a read record as one of the registered colours. The
// system's automatic text and window colours (64, 65), which writers use
// for default borders and fills, are kept as such; other indexes the
// registry does not know give the fallback, so that writing the format
// again gives a valid index.
const Colour& ReadColour(int value, const Colour& fallback) {
    static const Colour automaticText(64, CString("automatic"), 0, 0, 0);
    static const Colour automaticWindow(65, CString("automatic background"), 255, 255, 255);
    if (value == 64)
        return automaticText;
    if (value == 65)
        return automaticWindow;
    const Colour& c = Colour::GetInternalColour(value);
    return &c == &Colour::UNKNOWN ? fallback : c;
}

// A text rotation of a read XF. The writer names four; the others (1 to 180
// degrees, 255 stacked) get shared objects of their own so that the angle
// is written back as read.
const Orientation& ReadOrientation(int value) {
    static const std::vector<std::unique_ptr<Orientation>> others = [] {
        std::vector<std::unique_ptr<Orientation>> all;
        for (int v = 0; v < 256; ++v)
            all.push_back(std::make_unique<Orientation>(v, u"rotated"));
        return all;
    }();
    const Orientation& named = Orientation::GetOrientation(value);
    if (named.GetValue() == value)
        return named;
    return *others[static_cast<size_t>(value & 0xFF)];
}

} // namespace

FontRecord::FontRecord(const BodyReader& b, bool biff8, int codePage)
    : WritableRecordData(Type::FONT), m_pointHeight(b.U16(0, "the font height") / 20),
      m_colourIndex(b.U16(4, "the font colour")), m_boldWeight(b.U16(6, "the font weight")),
      m_scriptStyle(b.U16(8, "the font script")), m_underlineStyle(b.U8(10, "the font underline")),
      m_fontFamily(b.U8(11, "the font family")), m_characterSet(b.U8(12, "the character set")),
      m_italic((b.U8(2, "the font options") & 0x02) != 0),
      m_struckOut((b.U8(2, "the font options") & 0x08) != 0) {
    const size_t n = b.U8(14, "the font name length");
    if (!biff8) {
        m_name = xlsread::ReadByteString(b, 15, n, codePage);
        return;
    }
    const uint8_t option = b.U8(15, "the font name options");
    if (option == 0 || option == 1)
        m_name = xlsread::ReadChars(b, 16, n, option == 1);
    else
        m_name = xlsread::ReadChars(b, 15, n, false);
}

FormatRecord::FormatRecord(const BodyReader& b, bool biff8, int codePage, bool (*isDate)(const CString&))
    : WritableRecordData(Type::FORMAT), m_initialized(true), m_formatIndex(b.U16(0, "the format index")) {
    if (biff8)
        m_formatString = xlsread::ReadUnicodeString(b, 2, 2);
    else
        m_formatString = xlsread::ReadByteString(b, 3, b.U8(2, "the format length"), codePage);
    m_date = isDate(m_formatString);
    const std::u16string& s = m_formatString.Str();
    m_number = !m_date && (s.find(u'#') != std::u16string::npos || s.find(u'0') != std::u16string::npos);
}

XFRecord::XFRecord(const BodyReader& b, bool biff8)
    : WritableRecordData(Type::XF), m_formatIndex(b.U16(2, "the format index")),
      m_fontIndex(b.U16(0, "the font index")), m_font(nullptr), m_format(nullptr), m_initialized(false),
      m_read(true) {
    for (int i = 0; i < 6; ++i) {
        m_line[i] = &BorderLineStyle::NONE;
        m_lineColour[i] = &Colour::PALETTE_BLACK;
    }
    const int attributes = b.U16(4, "the cell protection");
    m_locked = (attributes & 0x0001) != 0;
    m_hidden = (attributes & 0x0002) != 0;
    m_xfType = (attributes & 0x0004) != 0 ? &XFType::STYLE : &XFType::CELL;
    m_parentFormat = (attributes >> 4) & 0x0FFF;
    if (m_xfType == &XFType::CELL && m_parentFormat == 0x0FFF)
        m_parentFormat = 0;
    // The BIFF7 layout packs alignment, fill and borders differently; only
    // the BIFF8 form is decoded, a BIFF7 XF keeps the default look.
    if (!biff8)
        return;
    b.Need(0, 20, "the XF fields");
    const int align = b.U8(6, "the alignment");
    m_align = &Alignment::GetAlignment(align & 0x07);
    m_wrap = (align & 0x08) != 0;
    m_valign = &VerticalAlignment::GetAlignment((align >> 4) & 0x07);
    m_orientation = &ReadOrientation(b.U8(7, "the text rotation"));
    m_options = b.U16(8, "the used attributes");
    m_shrinkToFit = (m_options & 0x0010) != 0;
    const int lines = b.U16(10, "the border lines");
    const uint32_t sideColours = b.U16(12, "the border colours");
    const uint32_t more = b.U32(14, "the border colours");
    const int lineStyle[6] = {lines & 0x0F,
                              (lines >> 4) & 0x0F,
                              (lines >> 8) & 0x0F,
                              (lines >> 12) & 0x0F,
                              (sideColours & 0x4000) != 0 ? static_cast<int>((more >> 21) & 0x0F) : 0,
                              (sideColours & 0x8000) != 0 ? static_cast<int>((more >> 21) & 0x0F) : 0};
    const int lineColour[6] = {
        static_cast<int>(sideColours & 0x7F),  static_cast<int>((sideColours >> 7) & 0x7F),
        static_cast<int>(more & 0x7F),         static_cast<int>((more >> 7) & 0x7F),
        static_cast<int>((more >> 14) & 0x7F), static_cast<int>((more >> 14) & 0x7F)};
    for (int i = 0; i < 6; ++i) {
        m_line[i] = &BorderLineStyle::GetStyle(lineStyle[i]);
        if (m_line[i] != &BorderLineStyle::NONE)
            m_lineColour[i] = &ReadColour(lineColour[i], Colour::PALETTE_BLACK);
    }
    // Fill patterns the writer has no value for are kept as a solid fill
    // of their colour rather than dropped.
    const int fill = static_cast<int>((more >> 16) & 0xFC00);
    m_pattern = &Pattern::GetPattern(fill);
    if (fill != 0 && m_pattern == &Pattern::NONE)
        m_pattern = &Pattern::SOLID;
    if (m_pattern != &Pattern::NONE)
        m_backgroundColour = &ReadColour(b.U16(18, "the fill colours") & 0x7F, Colour::DEFAULT_BACKGROUND);
}

PaletteRecord::PaletteRecord(const BodyReader& b) : PaletteRecord() {
    const size_t count = b.U16(0, "the colour count");
    b.Need(2, 4 * count, "the colours");
    m_read = true;
    m_readData.assign(b.Data(), b.Data() + 2 + 4 * count);
    for (size_t i = 0; i < count && i < 56; ++i) {
        const uint8_t* c = b.Data() + 2 + 4 * i;
        m_rgbColours[i] = {c[0], c[1], c[2]};
    }
}
