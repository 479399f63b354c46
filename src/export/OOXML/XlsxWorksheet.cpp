#include "export/OOXML/XlsxWorksheet.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "export/OOXML/OoxmlPackage.h"
#include "export/OOXML/XlsxDocument.h"
#include "platform/UnicodeText.h"
#include "platform/ZipArchive.h"
#include "supporter/ColumnLetters.h"
#include "supporter/XmlSpool.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";
// Drawing coordinates: EMU per report unit (1/72 inch).
constexpr long long kEmuPerUnit = 12700;
// Outlines: the pages draw half a point per unit of a line's thickness.
constexpr long long kEmuPerPenUnit = 6350;

bool IsXmlWhitespace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

void AppendCellReference(XlsxXmlText& xml, const std::string& letters, int row) {
    xml.Raw(letters).Int(row + 1);
}

void AppendMergeCell(XlsxXmlText& xml, const XlsxWorksheet::Merge& merge) {
    xml.Raw("<mergeCell ref=\"").Raw(ColumnLetters(merge.firstColumn)).Int(merge.firstRow + 1);
    xml.Raw(":").Raw(ColumnLetters(merge.lastColumn)).Int(merge.lastRow + 1).Raw("\"/>");
}

void AppendAnchor(XlsxXmlText& xml, const XlsxObject& object) {
    xml.Raw("<xdr:twoCellAnchor>").Raw(kCrLf);
    xml.Raw("<xdr:from><xdr:col>").Int(object.fromColumn).Raw("</xdr:col><xdr:colOff>");
    xml.Int(object.fromColumnOffset)
        .Raw("</xdr:colOff><xdr:row>")
        .Int(object.fromRow)
        .Raw("</xdr:row><xdr:rowOff>");
    xml.Int(object.fromRowOffset).Raw("</xdr:rowOff></xdr:from>");
    xml.Raw("<xdr:to><xdr:col>").Int(object.toColumn).Raw("</xdr:col><xdr:colOff>");
    xml.Int(object.toColumnOffset)
        .Raw("</xdr:colOff><xdr:row>")
        .Int(object.toRow)
        .Raw("</xdr:row><xdr:rowOff>");
    xml.Int(object.toRowOffset).Raw("</xdr:rowOff></xdr:to>").Raw(kCrLf);
}

void AppendTransform(XlsxXmlText& xml, const XlsxObject& object, bool flipped = false) {
    xml.Raw(flipped ? "<a:xfrm flipH=\"1\"><a:off x=\"" : "<a:xfrm><a:off x=\"")
        .Int(object.x * kEmuPerUnit)
        .Raw("\" y=\"")
        .Int(object.y * kEmuPerUnit);
    xml.Raw("\"/><a:ext cx=\"")
        .Int(object.width * kEmuPerUnit)
        .Raw("\" cy=\"")
        .Int(object.height * kEmuPerUnit);
    xml.Raw("\"/></a:xfrm>");
}

void AppendShapeFill(XlsxXmlText& xml, const CString& fill) {
    if (fill.IsEmpty())
        xml.Raw("<a:noFill/>");
    else
        xml.Raw("<a:solidFill><a:srgbClr val=\"").Text(fill).Raw("\"/></a:solidFill>");
}

// The outline: its width in EMU, its colour and its line style (1 dotted,
// 2 dashed, 3 dash-dot, else solid).
void AppendShapePen(XlsxXmlText& xml, long long width, const CString& colour, int lineStyle) {
    xml.Raw("<a:ln w=\"")
        .Int(width)
        .Raw("\"><a:solidFill><a:srgbClr val=\"")
        .Text(colour)
        .Raw("\"/></a:solidFill>");
    if (lineStyle == 1)
        xml.Raw("<a:prstDash val=\"sysDot\"/>");
    else if (lineStyle == 2)
        xml.Raw("<a:prstDash val=\"dash\"/>");
    else if (lineStyle == 3)
        xml.Raw("<a:prstDash val=\"dashDot\"/>");
    xml.Raw("</a:ln>");
}

void AppendShapeName(XlsxXmlText& xml, const char* name, int id) {
    xml.Raw("<xdr:nvSpPr><xdr:cNvPr id=\"").Int(id + 1).Raw("\" name=\"").Raw(name).Raw(" ").Int(id);
    xml.Raw("\"/><xdr:cNvSpPr/></xdr:nvSpPr>").Raw(kCrLf);
}

void AppendShapeText(XlsxXmlText& xml) {
    xml.Raw(
        "<xdr:txBody><a:bodyPr anchor=\"t\" rtlCol=\"0\" horzOverflow=\"clip\" vertOverflow=\"clip\"/>"
        "<a:lstStyle/><a:p><a:endParaRPr lang=\"ko-KR\" sz=\"1100\" altLang=\"en-US\"/></a:p></xdr:txBody>");
    xml.Raw(kCrLf).Raw("</xdr:sp>").Raw(kCrLf);
}

void AppendPicture(XlsxXmlText& xml, const XlsxImage& image) {
    xml.Raw("<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"").Int(image.id + 1).Raw("\" name=\"그림 ").Int(image.id);
    xml.Raw("\"/><xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr>").Raw(kCrLf);
    xml.Raw("<xdr:blipFill><a:blip "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
            " r:embed=\"rId")
        .Int(image.pictureNumber)
        .Raw("\"><a:extLst><a:ext uri=\"{28A0092B-C50C-407E-A947-70E740481C1C}\"><a14:useLocalDpi "
             "xmlns:a14=\"http://schemas.microsoft.com/office/drawing/2010/main\" "
             "val=\"0\"/></a:ext></a:extLst>"
             "</a:blip><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>")
        .Raw(kCrLf);
    xml.Raw("<xdr:spPr>");
    AppendTransform(xml, image);
    xml.Raw("<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr>").Raw(kCrLf).Raw("</xdr:pic>");
}

void AppendRectangle(XlsxXmlText& xml, const XlsxRectangle& rect) {
    xml.Raw("<xdr:sp macro=\"\" textlink=\"\">");
    AppendShapeName(xml, rect.rounded == 1 ? "모서리가 둥근 직사각형" : "직사각형", rect.id);
    xml.Raw("<xdr:spPr>");
    AppendTransform(xml, rect);
    if (rect.rounded == 1)
        xml.Raw("<a:prstGeom prst=\"roundRect\"><a:avLst><a:gd name=\"adj\" fmla=\"val ")
            .Int(static_cast<long long>(rect.radius) * 1270)
            .Raw("\"/></a:avLst></a:prstGeom>");
    else
        xml.Raw("<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>");
    AppendShapeFill(xml, rect.fill);
    AppendShapePen(xml, static_cast<long long>(rect.lineWidth) * kEmuPerPenUnit, rect.lineColor,
                   rect.lineStyle);
    xml.Raw("</xdr:spPr>").Raw(kCrLf);
    AppendShapeText(xml);
}

void AppendCircle(XlsxXmlText& xml, const XlsxCircle& circle) {
    xml.Raw("<xdr:sp macro=\"\" textlink=\"\">");
    AppendShapeName(xml, "타원", circle.id);
    xml.Raw("<xdr:spPr>");
    AppendTransform(xml, circle);
    xml.Raw("<a:prstGeom prst=\"ellipse\"><a:avLst/></a:prstGeom>");
    AppendShapeFill(xml, circle.fill);
    AppendShapePen(xml, static_cast<long long>(circle.lineWidth) * kEmuPerPenUnit, circle.lineColor,
                   circle.lineStyle);
    xml.Raw("</xdr:spPr>").Raw(kCrLf);
    AppendShapeText(xml);
}

void AppendLine(XlsxXmlText& xml, const XlsxLine& line) {
    xml.Raw("<xdr:sp macro=\"\" textlink=\"\">");
    AppendShapeName(xml, "직선", line.id);
    xml.Raw("<xdr:spPr>");
    AppendTransform(xml, line, line.flipped);
    xml.Raw("<a:prstGeom prst=\"line\"><a:avLst/></a:prstGeom><a:noFill/>");
    AppendShapePen(xml, static_cast<long long>(line.lineWidth) * kEmuPerPenUnit, line.lineColor,
                   line.lineStyle);
    xml.Raw("</xdr:spPr>").Raw(kCrLf).Raw("</xdr:sp>").Raw(kCrLf);
}

} // namespace

CString ColumnName(int column) {
    return CString(ColumnLetters(column).c_str());
}

CString CellReference(int column, int row) {
    return CString((ColumnLetters(column) + std::to_string(row + 1)).c_str());
}

bool TryParseCellNumber(const CString& text, double& value) {
    const std::u16string_view view = text.View();
    std::string ascii;
    ascii.reserve(view.size());
    size_t i = 0;
    auto digits = [&] {
        const size_t start = i;
        while (i < view.size() && view[i] >= u'0' && view[i] <= u'9')
            ascii.push_back(static_cast<char>(view[i++]));
        return i - start;
    };
    if (i < view.size() && view[i] == u'-')
        ascii.push_back(static_cast<char>(view[i++]));
    size_t mantissa = digits();
    if (i < view.size() && view[i] == u'.') {
        ascii.push_back('.');
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < view.size() && (view[i] == u'e' || view[i] == u'E')) {
        ascii.push_back('e');
        ++i;
        if (i < view.size() && (view[i] == u'-' || view[i] == u'+'))
            ascii.push_back(static_cast<char>(view[i++]));
        if (digits() == 0)
            return false;
    }
    if (i != view.size())
        return false;
    double parsed = 0;
    const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), parsed);
    if (ec != std::errc() || end != ascii.data() + ascii.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

// --- part files and XML text ------------------------------------------------

// --- shared strings ---------------------------------------------------------

namespace {

// UTF-8 of the text, with a surrogate that has no partner written as the
// three bytes of its own code, so that decoding gives the text back; into
// `out`, which has room for three bytes a character. The bytes written.
size_t EncodeStoredText(std::u16string_view text, char* out) {
    char* p = out;
    for (size_t i = 0; i < text.size(); ++i) {
        size_t units = 1;
        const char32_t c = platform::CodePointAt(text, i, units);
        if (c < 0x80) {
            *p++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *p++ = static_cast<char>(0xC0 | (c >> 6));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (units == 2) {
            ++i;
            *p++ = static_cast<char>(0xF0 | (c >> 18));
            *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *p++ = static_cast<char>(0xE0 | (c >> 12));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return static_cast<size_t>(p - out);
}

// The text back from what EncodeStoredText made.
void DecodeStoredText(std::string_view bytes, std::u16string& out) {
    out.clear();
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    for (size_t i = 0; i < size;) {
        const unsigned char lead = b[i];
        if (lead < 0x80) {
            out.push_back(lead);
            i += 1;
        } else if (lead < 0xE0) {
            out.push_back(static_cast<char16_t>(((lead & 0x1F) << 6) | (b[i + 1] & 0x3F)));
            i += 2;
        } else if (lead < 0xF0) {
            out.push_back(
                static_cast<char16_t>(((lead & 0x0F) << 12) | ((b[i + 1] & 0x3F) << 6) | (b[i + 2] & 0x3F)));
            i += 3;
        } else {
            const char32_t code = ((lead & 0x07) << 18) | ((b[i + 1] & 0x3F) << 12) |
                                  ((b[i + 2] & 0x3F) << 6) | (b[i + 3] & 0x3F);
            platform::AppendCodePoint(out, code);
            i += 4;
        }
    }
}

// A stored text starts with its byte count, seven bits a byte, low first:
// at most this many bytes.
constexpr size_t kMaxLengthBytes = 10;

// The byte count written to end just before `end`; where it starts.
char* PutLengthBefore(char* end, size_t length) {
    char digits[kMaxLengthBytes];
    size_t count = 0;
    while (length >= 0x80) {
        digits[count++] = static_cast<char>(0x80 | (length & 0x7F));
        length >>= 7;
    }
    digits[count++] = static_cast<char>(length);
    char* start = end - count;
    std::memcpy(start, digits, count);
    return start;
}

} // namespace

XlsxSharedStrings::XlsxSharedStrings() = default;
XlsxSharedStrings::~XlsxSharedStrings() = default;

std::string_view XlsxSharedStrings::StoredBytes(int index) const {
    const size_t i = static_cast<size_t>(index);
    const Place place = m_places[i / kPlacesPerChunk][i % kPlacesPerChunk];
    const auto* p = reinterpret_cast<const unsigned char*>(m_blocks[place.block].get() + place.offset);
    size_t length = 0;
    for (int shift = 0;; shift += 7) {
        const unsigned char b = *p++;
        length |= static_cast<size_t>(b & 0x7F) << shift;
        if (b < 0x80)
            break;
    }
    return std::string_view(reinterpret_cast<const char*>(p), length);
}

std::u16string XlsxSharedStrings::GetText(int index) const {
    std::u16string text;
    DecodeStoredText(StoredBytes(index), text);
    return text;
}

XlsxSharedStrings::Place XlsxSharedStrings::Store(std::string_view bytes) {
    if (bytes.size() > kBlockSize) {
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(bytes.size()));
        std::memcpy(m_blocks.back().get(), bytes.data(), bytes.size());
        return {static_cast<uint32_t>(m_blocks.size() - 1), 0};
    }
    if (kBlockSize - m_used < bytes.size()) {
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
        m_lastShared = m_blocks.size() - 1;
        m_used = 0;
    }
    const Place place{static_cast<uint32_t>(m_lastShared), static_cast<uint32_t>(m_used)};
    std::memcpy(m_blocks[m_lastShared].get() + m_used, bytes.data(), bytes.size());
    m_used += bytes.size();
    return place;
}

void XlsxSharedStrings::Grow() {
    const size_t size = m_slots.empty() ? 1024 : m_slots.size() * 2;
    // The old table goes first: it is rebuilt from the texts.
    std::vector<int>().swap(m_slots);
    std::vector<uint8_t>().swap(m_tags);
    m_slots.assign(size, -1);
    m_tags.assign(size, 0);
    const std::hash<std::string_view> hasher;
    for (int i = 0; i < m_count; ++i) {
        if (m_richRuns.contains(i))
            continue;
        const size_t hash = hasher(StoredBytes(i));
        size_t slot = hash & (size - 1);
        while (m_slots[slot] >= 0)
            slot = (slot + 1) & (size - 1);
        m_slots[slot] = i;
        m_tags[slot] = TagOf(hash);
    }
}

std::string_view XlsxSharedStrings::BeginAdd(std::u16string_view text) {
    ++m_total;
    // At most half full, so a probe ends soon (rich texts counted too).
    if ((static_cast<size_t>(m_count) + 1) * 2 > m_slots.size())
        Grow();
    // The length goes before the bytes once their count is known.
    const size_t room = kMaxLengthBytes + text.size() * 3;
    if (m_scratch.size() < room)
        m_scratch.resize(room);
    char* const bytesStart = m_scratch.data() + kMaxLengthBytes;
    return std::string_view(bytesStart, EncodeStoredText(text, bytesStart));
}

int XlsxSharedStrings::Add(std::u16string_view text) {
    const std::string_view bytes = BeginAdd(text);
    const size_t mask = m_slots.size() - 1;
    const size_t hash = std::hash<std::string_view>()(bytes);
    const uint8_t tag = TagOf(hash);
    size_t slot = hash & mask;
    for (; m_slots[slot] >= 0; slot = (slot + 1) & mask) {
        const int index = m_slots[slot];
        if (m_tags[slot] == tag && StoredBytes(index) == bytes)
            return index;
    }
    const int index = StoreNext(bytes.size());
    m_slots[slot] = index;
    m_tags[slot] = tag;
    return index;
}

int XlsxSharedStrings::StoreNext(size_t size) {
    char* const bytesStart = m_scratch.data() + kMaxLengthBytes;
    const int index = m_count;
    // The length and the bytes stay together in one block.
    const char* const record = PutLengthBefore(bytesStart, size);
    const Place place = Store(std::string_view(record, static_cast<size_t>(bytesStart - record) + size));
    const size_t i = static_cast<size_t>(index);
    if (i % kPlacesPerChunk == 0)
        m_places.push_back(std::make_unique_for_overwrite<Place[]>(kPlacesPerChunk));
    m_places[i / kPlacesPerChunk][i % kPlacesPerChunk] = place;
    ++m_count;
    return index;
}

int XlsxSharedStrings::AddRich(std::u16string_view text, std::vector<XlsxTextRun> runs) {
    if (runs.empty())
        return Add(text);
    const int index = StoreNext(BeginAdd(text).size());
    // Runs past the text's end are cut to it; the rest goes in the cell's
    // font.
    int covered = 0;
    const int length = static_cast<int>(std::min<size_t>(text.size(), 0x7FFFFFFF));
    std::vector<XlsxTextRun> kept;
    for (XlsxTextRun& run : runs) {
        run.length = std::min(run.length, length - covered);
        if (run.length <= 0)
            continue;
        covered += run.length;
        kept.push_back(std::move(run));
    }
    if (covered < length) {
        XlsxTextRun rest;
        rest.length = length - covered;
        kept.push_back(std::move(rest));
    }
    m_richRuns.emplace(index, std::move(kept));
    return index;
}

const std::vector<XlsxTextRun>& XlsxSharedStrings::GetRuns(int index) const {
    static const std::vector<XlsxTextRun> kNone;
    const auto it = m_richRuns.find(index);
    return it == m_richRuns.end() ? kNone : it->second;
}

namespace {

// One <si> of runs, each run's text kept with its spaces (a run often ends
// or starts with the space between words).
void WriteRichText(XlsxXmlText& xml, std::u16string_view text, const std::vector<XlsxTextRun>& runs) {
    xml.Raw("<si>");
    size_t at = 0;
    for (const XlsxTextRun& run : runs) {
        const size_t length = std::min(static_cast<size_t>(run.length), text.size() - at);
        xml.Raw("<r>");
        if (run.ownFont) {
            // In the order the schema lists them, which some readers insist on.
            xml.Raw("<rPr>");
            if (!run.face.IsEmpty())
                xml.Raw("<rFont val=\"").Text(run.face.View()).Raw("\"/>");
            xml.Raw("<charset val=\"129\"/><family val=\"0\"/>");
            if (run.style == 1 || run.style == 3)
                xml.Raw("<b/>");
            if (run.style == 2 || run.style == 3)
                xml.Raw("<i/>");
            if (run.strike)
                xml.Raw("<strike/>");
            xml.Raw("<color rgb=\"").Text(ColorToArgbText(run.color)).Raw("\"/>");
            if (run.size > 0)
                xml.Raw("<sz val=\"").Int(run.size).Raw("\"/>");
            if (run.underline)
                xml.Raw("<u/>");
            xml.Raw("</rPr>");
        }
        xml.Raw("<t xml:space=\"preserve\">").Text(text.substr(at, length)).Raw("</t></r>");
        at += length;
    }
    xml.Raw("<phoneticPr type=\"noConversion\" fontId=\"1\"/></si>");
}

} // namespace

bool XlsxSharedStrings::WriteXml(platform::ZipDeflater& out, CString& error) const {
    XlsxXmlText xml(&out);
    xml.Raw(kXlsxXmlDeclaration).Raw(kCrLf);
    xml.Raw("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"").Int(m_total);
    xml.Raw("\" uniqueCount=\"").Int(UniqueCount()).Raw("\">");
    std::u16string text;
    for (int i = 0; i < UniqueCount(); ++i) {
        DecodeStoredText(StoredBytes(i), text);
        if (const auto rich = m_richRuns.find(i); rich != m_richRuns.end()) {
            WriteRichText(xml, text, rich->second);
            if (!xml.FlushIfFull(error))
                return false;
            continue;
        }
        // Readers drop white space at either end of a text unless told to keep it.
        const bool keep = !text.empty() && (IsXmlWhitespace(text.front()) || IsXmlWhitespace(text.back()));
        xml.Raw(keep ? "<si><t xml:space=\"preserve\">" : "<si><t>").Text(std::u16string_view(text));
        xml.Raw("</t><phoneticPr type=\"noConversion\" fontId=\"1\"/></si>");
        if (!xml.FlushIfFull(error))
            return false;
    }
    xml.Raw("</sst>");
    return xml.Flush(error);
}

// --- the worksheet ----------------------------------------------------------

namespace {

// The level the package deflates its parts at.
constexpr int kSpoolLevel = 4;

} // namespace

// The spooled rows: their XML deflated apart (joined into the worksheet
// part by WriteXml) into a work file, and the used range they cover.
struct XlsxWorksheet::RowSpool {
    XmlSpool text{kSpoolLevel};
    // The <mergeCell> elements of the merges that lie wholly in spooled
    // rows, in the order added; opened with the first of them.
    XmlSpool merges{kSpoolLevel};
    CString mergesPath;
    std::vector<std::string> letters;
    // The used range of the spooled rows.
    int firstRow = -1;
    int lastRow = -1;
    int firstColumn = kXlsxMaxColumns;
    int lastColumn = -1;
};

XlsxWorksheet::XlsxWorksheet() = default;
XlsxWorksheet::~XlsxWorksheet() = default;

std::vector<XlsxCell>* XlsxWorksheet::LiveRow(int row) {
    if (static_cast<size_t>(row) < m_rowBase)
        return nullptr;
    const size_t index = static_cast<size_t>(row) - m_rowBase;
    if (index >= m_rows.size())
        m_rows.resize(index + 1);
    return &m_rows[index];
}

void XlsxWorksheet::SetCell(int column, int row, const XlsxCell& cell) {
    if (column < 0 || row < 0 || column >= kXlsxMaxColumns || row >= kXlsxMaxRows)
        return;
    std::vector<XlsxCell>* live = LiveRow(row);
    if (live == nullptr)
        return;
    std::vector<XlsxCell>& cells = *live;
    if (static_cast<size_t>(column) >= cells.size())
        cells.resize(static_cast<size_t>(column) + 1);
    XlsxCell& stored = cells[static_cast<size_t>(column)];
    const int merge = stored.merge;
    stored = cell;
    stored.merge = merge;
}

const XlsxCell* XlsxWorksheet::FindCell(int column, int row) const {
    if (column < 0 || row < 0 || static_cast<size_t>(row) < m_rowBase ||
        static_cast<size_t>(row) - m_rowBase >= m_rows.size())
        return nullptr;
    const std::vector<XlsxCell>& cells = m_rows[static_cast<size_t>(row) - m_rowBase];
    if (static_cast<size_t>(column) >= cells.size() ||
        cells[static_cast<size_t>(column)].kind == XlsxCell::Kind::None)
        return nullptr;
    return &cells[static_cast<size_t>(column)];
}

void XlsxWorksheet::AddMerge(int firstColumn, int firstRow, int lastColumn, int lastRow) {
    if (firstColumn < 0 || firstRow < 0 || lastColumn < firstColumn || lastRow < firstRow ||
        lastColumn >= kXlsxMaxColumns || lastRow >= kXlsxMaxRows || static_cast<size_t>(firstRow) < m_rowBase)
        return;
    const int index = static_cast<int>(m_mergeBase + m_merges.size());
    LiveRow(lastRow);
    for (int row = firstRow; row <= lastRow; ++row) {
        std::vector<XlsxCell>& cells = *LiveRow(row);
        if (static_cast<size_t>(lastColumn) >= cells.size())
            cells.resize(static_cast<size_t>(lastColumn) + 1);
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const int found = cells[static_cast<size_t>(column)].merge;
            if (found < 0)
                continue;
            Merge& earlier = m_merges[static_cast<size_t>(found) - m_mergeBase];
            // The earlier range lies inside the rows and columns sized above
            // or was sized when it was added; it holds a cell of this new
            // range, so it is not spooled, though its first rows may be.
            for (int r = std::max(earlier.firstRow, static_cast<int>(m_rowBase)); r <= earlier.lastRow; ++r)
                for (int c = earlier.firstColumn; c <= earlier.lastColumn; ++c)
                    m_rows[static_cast<size_t>(r) - m_rowBase][static_cast<size_t>(c)].merge = -1;
            earlier.firstColumn = -1;
            --m_liveMerges;
        }
        for (int column = firstColumn; column <= lastColumn; ++column)
            cells[static_cast<size_t>(column)].merge = index;
    }
    m_merges.push_back({firstColumn, firstRow, lastColumn, lastRow});
    ++m_liveMerges;
}

bool XlsxWorksheet::SpoolRowsBefore(int row, const CString& spoolPath, CString& error) {
    if (row <= 0 || static_cast<size_t>(row) <= m_rowBase)
        return true;
    if (!m_spool) {
        auto spool = std::make_unique<RowSpool>();
        if (!spool->text.Open(spoolPath, error))
            return false;
        m_spool = std::move(spool);
    }
    RowSpool& spool = *m_spool;
    // An ended spool takes no more rows: the rest stay in memory.
    if (spool.text.IsEnded())
        return true;
    const size_t to = static_cast<size_t>(row);
    const size_t live = std::min(to - m_rowBase, m_rows.size());
    for (size_t i = 0; i < live; ++i) {
        const std::vector<XlsxCell>& cells = m_rows[i];
        for (size_t c = 0; c < cells.size(); ++c) {
            if (cells[c].kind == XlsxCell::Kind::None)
                continue;
            if (spool.firstRow < 0)
                spool.firstRow = static_cast<int>(m_rowBase + i);
            spool.lastRow = static_cast<int>(m_rowBase + i);
            spool.firstColumn = std::min(spool.firstColumn, static_cast<int>(c));
            spool.lastColumn = std::max(spool.lastColumn, static_cast<int>(c));
        }
    }
    if (!WriteRows(spool.text.Xml(), m_rowBase, to, spool.letters, error) || !spool.text.Commit(error))
        return false;
    // The merges that end above the spooled rows are final too: no cell of
    // theirs can be set again. They go out in the order added, so only
    // those before the first one still open.
    size_t done = 0;
    while (done < m_merges.size() && m_merges[done].lastRow < row)
        ++done;
    if (done > 0) {
        if (!spool.merges.IsOpen()) {
            spool.mergesPath = spoolPath + CString(".merges");
            if (!spool.merges.Open(spool.mergesPath, error))
                return false;
        }
        for (size_t i = 0; i < done; ++i) {
            if (m_merges[i].firstColumn >= 0)
                AppendMergeCell(spool.merges.Xml(), m_merges[i]);
            if (!spool.merges.Xml().FlushIfFull(error))
                return false;
        }
        if (!spool.merges.Commit(error))
            return false;
        m_merges.erase(m_merges.begin(), m_merges.begin() + static_cast<std::ptrdiff_t>(done));
        m_mergeBase += done;
    }
    m_rows.erase(m_rows.begin(), m_rows.begin() + static_cast<std::ptrdiff_t>(live));
    m_rowHeights.erase(m_rowHeights.begin(),
                       m_rowHeights.begin() +
                           static_cast<std::ptrdiff_t>(std::min(to - m_rowBase, m_rowHeights.size())));
    m_rowBase = to;
    // A sheet spooled to its end keeps nothing of its rows.
    if (m_rows.empty())
        std::vector<std::vector<XlsxCell>>().swap(m_rows);
    if (m_rowHeights.empty())
        std::vector<int>().swap(m_rowHeights);
    if (m_merges.empty())
        std::vector<Merge>().swap(m_merges);
    return true;
}

std::vector<XlsxWorksheet::Merge> XlsxWorksheet::GetMerges() const {
    std::vector<Merge> live;
    for (const Merge& merge : m_merges)
        if (merge.firstColumn >= 0)
            live.push_back(merge);
    return live;
}

void XlsxWorksheet::SetColumnWidth(int column, double width) {
    if (column < 0 || column >= kXlsxMaxColumns)
        return;
    if (static_cast<size_t>(column) >= m_columnWidths.size())
        m_columnWidths.resize(static_cast<size_t>(column) + 1, -1.0);
    m_columnWidths[static_cast<size_t>(column)] = width;
}

void XlsxWorksheet::SetRowHeight(int row, int height, bool last) {
    if (row < 0 || row >= kXlsxMaxRows)
        return;
    // A spooled row's height is written already.
    if (static_cast<size_t>(row) >= m_rowBase) {
        const size_t index = static_cast<size_t>(row) - m_rowBase;
        if (index >= m_rowHeights.size())
            m_rowHeights.resize(index + 1, -1);
        m_rowHeights[index] = height;
    }
    if (last)
        m_pageBreaks.push_back(row + 1);
}

XlsxObject& XlsxWorksheet::AddObject(std::unique_ptr<XlsxObject> object) {
    object->id = static_cast<int>(m_objects.size()) + 1;
    if (auto* image = dynamic_cast<XlsxImage*>(object.get()))
        image->pictureNumber = ++m_pictureCount;
    m_objects.push_back(std::move(object));
    return *m_objects.back();
}

bool XlsxWorksheet::EndSpool(CString& error) {
    return !m_spool ||
           (m_spool->text.End(error) && (!m_spool->merges.IsOpen() || m_spool->merges.End(error)));
}

bool XlsxWorksheet::JoinSpooledRows(XlsxXmlText& xml, RowSpool& spool, CString& error) {
    return spool.text.JoinInto(xml, error);
}

bool XlsxWorksheet::WriteRows(XlsxXmlText& xml, size_t from, size_t to, std::vector<std::string>& letters,
                              CString& error) const {
    for (size_t r = from; r < to; ++r) {
        const int height =
            r >= m_rowBase && r - m_rowBase < m_rowHeights.size() ? m_rowHeights[r - m_rowBase] : -1;
        const std::vector<XlsxCell>* cells =
            r >= m_rowBase && r - m_rowBase < m_rows.size() ? &m_rows[r - m_rowBase] : nullptr;
        const bool hasCells = cells && std::any_of(cells->begin(), cells->end(), [](const XlsxCell& cell) {
                                  return cell.kind != XlsxCell::Kind::None;
                              });
        // A row with a height of its own keeps it even without cells, so that
        // pictures below the last text keep their place.
        if (!hasCells && height < 0)
            continue;
        xml.Raw("<row r=\"").Int(static_cast<long long>(r) + 1).Raw("\"");
        if (height >= 0)
            xml.Raw(" customHeight=\"1\" ht=\"").Int(height).Raw("\"");
        if (!hasCells) {
            xml.Raw("/>");
        } else {
            xml.Raw(">");
            for (size_t c = 0; c < cells->size(); ++c) {
                const XlsxCell& cell = (*cells)[c];
                if (cell.kind == XlsxCell::Kind::None)
                    continue;
                if (c >= letters.size())
                    for (size_t k = letters.size(); k <= c; ++k)
                        letters.push_back(ColumnLetters(static_cast<int>(k)));
                xml.Raw("<c r=\"");
                AppendCellReference(xml, letters[c], static_cast<int>(r));
                xml.Raw("\"");
                if (cell.format >= 0)
                    xml.Raw(" s=\"").Int(cell.format).Raw("\"");
                switch (cell.kind) {
                case XlsxCell::Kind::SharedString:
                    xml.Raw(" t=\"s\"><v>").Int(cell.sharedString).Raw("</v></c>");
                    break;
                case XlsxCell::Kind::Number:
                    xml.Raw("><v>").Number(cell.number).Raw("</v></c>");
                    break;
                default:
                    xml.Raw("/>");
                }
            }
            xml.Raw("</row>");
        }
        if (!xml.FlushIfFull(error))
            return false;
    }
    return true;
}

bool XlsxWorksheet::WriteXml(platform::ZipDeflater& out, const XlsxPageSetup& setup, bool fitToPage,
                             bool selected, CString& error) const {
    // The used range and the letters of every column that holds a cell.
    int firstRow = m_spool ? m_spool->firstRow : -1;
    int lastRow = m_spool ? m_spool->lastRow : -1;
    int firstColumn = m_spool ? m_spool->firstColumn : kXlsxMaxColumns;
    int lastColumn = m_spool ? m_spool->lastColumn : -1;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const std::vector<XlsxCell>& cells = m_rows[i];
        const int r = static_cast<int>(m_rowBase + i);
        for (size_t c = 0; c < cells.size(); ++c) {
            if (cells[c].kind == XlsxCell::Kind::None)
                continue;
            if (firstRow < 0)
                firstRow = r;
            lastRow = r;
            firstColumn = std::min(firstColumn, static_cast<int>(c));
            lastColumn = std::max(lastColumn, static_cast<int>(c));
        }
    }
    std::vector<std::string> letters(static_cast<size_t>(lastColumn + 1));
    for (int c = 0; c <= lastColumn; ++c)
        letters[static_cast<size_t>(c)] = ColumnLetters(c);

    XlsxXmlText xml(&out);
    xml.Raw(kXlsxXmlDeclaration).Raw(kCrLf);
    xml.Raw("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">")
        .Raw(kCrLf);
    if (fitToPage)
        xml.Raw("<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>").Raw(kCrLf);
    xml.Raw("<dimension ref=\"");
    if (lastRow < 0) {
        xml.Raw("A1");
    } else {
        AppendCellReference(xml, letters[static_cast<size_t>(firstColumn)], firstRow);
        if (firstRow != lastRow || firstColumn != lastColumn) {
            xml.Raw(":");
            AppendCellReference(xml, letters[static_cast<size_t>(lastColumn)], lastRow);
        }
    }
    xml.Raw("\"/><sheetViews><sheetView ");
    // Only one sheet is selected: several selected sheets form a group, and
    // an edit in one would change them all.
    if (selected)
        xml.Raw("tabSelected=\"1\" ");
    xml.Raw("workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"16.5\"/>").Raw(kCrLf);

    const bool anyWidth =
        std::any_of(m_columnWidths.begin(), m_columnWidths.end(), [](double w) { return w >= 0; });
    if (anyWidth) {
        xml.Raw("<cols>");
        for (size_t c = 0; c < m_columnWidths.size(); ++c) {
            if (m_columnWidths[c] < 0)
                continue;
            xml.Raw("<col min=\"")
                .Int(static_cast<long long>(c) + 1)
                .Raw("\" max=\"")
                .Int(static_cast<long long>(c) + 1);
            xml.Raw("\" width=\"").Fixed2(m_columnWidths[c]).Raw("\" customWidth=\"1\"/>");
        }
        xml.Raw("</cols>").Raw(kCrLf);
    }

    xml.Raw("<sheetData>").Raw(kCrLf);
    if (m_spool && !JoinSpooledRows(xml, *m_spool, error))
        return false;
    const size_t rowSlots = m_rowBase + std::max(m_rows.size(), m_rowHeights.size());
    if (!WriteRows(xml, m_rowBase, rowSlots, letters, error))
        return false;
    xml.Raw("</sheetData>").Raw(kCrLf);

    if (m_liveMerges > 0) {
        xml.Raw("<mergeCells count=\"").Int(m_liveMerges).Raw("\">");
        if (m_spool && m_spool->merges.IsOpen() && !m_spool->merges.JoinInto(xml, error))
            return false;
        for (const Merge& merge : m_merges) {
            if (merge.firstColumn < 0)
                continue;
            AppendMergeCell(xml, merge);
            if (!xml.FlushIfFull(error))
                return false;
        }
        xml.Raw("</mergeCells>").Raw(kCrLf);
    }
    xml.Raw("<phoneticPr fontId=\"1\" type=\"noConversion\"/>").Raw(kCrLf);
    xml.Raw("<pageMargins left=\"").Fixed2(setup.leftMargin).Raw("\" right=\"").Fixed2(setup.rightMargin);
    xml.Raw("\" top=\"").Fixed2(setup.topMargin).Raw("\" bottom=\"").Fixed2(setup.bottomMargin);
    xml.Raw("\" header=\"0.3\" footer=\"0.3\"/>").Raw(kCrLf);
    xml.Raw("<pageSetup orientation=\"").Text(setup.orientation).Raw("\" fitToHeight=\"0\" ");
    if (!fitToPage)
        xml.Raw("fitToWidth=\"0\" scale=\"86\" ");
    xml.Raw("paperSize=\"").Int(setup.paperSize).Raw("\"/>").Raw(kCrLf);
    // The last page of the sheet needs no break after it.
    if (m_pageBreaks.size() >= 2) {
        const long long breaks = static_cast<long long>(m_pageBreaks.size()) - 1;
        xml.Raw("<rowBreaks count=\"").Int(breaks).Raw("\" manualBreakCount=\"").Int(breaks).Raw("\">");
        for (size_t i = 0; i + 1 < m_pageBreaks.size(); ++i)
            xml.Raw("<brk id=\"").Int(m_pageBreaks[i]).Raw("\" max=\"16383\" man=\"1\"/>");
        xml.Raw("</rowBreaks>").Raw(kCrLf);
    }
    if (!m_objects.empty())
        xml.Raw("<drawing r:id=\"rId1\"/>").Raw(kCrLf);
    xml.Raw("</worksheet>");
    return xml.Flush(error);
}

std::string XlsxWorksheet::BuildDrawingXml() const {
    XlsxXmlText xml;
    xml.Raw(kXlsxXmlDeclaration).Raw(kCrLf);
    xml.Raw("<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
            "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">")
        .Raw(kCrLf);
    for (const std::unique_ptr<XlsxObject>& object : m_objects) {
        if (!object->IsAnchored())
            continue;
        AppendAnchor(xml, *object);
        switch (object->GetKind()) {
        case XlsxObject::Kind::Image:
            AppendPicture(xml, static_cast<const XlsxImage&>(*object));
            break;
        case XlsxObject::Kind::Rectangle:
            AppendRectangle(xml, static_cast<const XlsxRectangle&>(*object));
            break;
        case XlsxObject::Kind::Circle:
            AppendCircle(xml, static_cast<const XlsxCircle&>(*object));
            break;
        case XlsxObject::Kind::Line:
            AppendLine(xml, static_cast<const XlsxLine&>(*object));
            break;
        }
        xml.Raw("<xdr:clientData/></xdr:twoCellAnchor>").Raw(kCrLf);
    }
    xml.Raw("</xdr:wsDr>");
    return xml.Str();
}

std::string XlsxWorksheet::BuildDrawingRels() const {
    XlsxXmlText xml;
    xml.Raw(kXlsxXmlDeclaration).Raw(kCrLf);
    xml.Raw("<Relationships xmlns=\"").Raw(kOoxmlPackageRelationships).Raw("\">").Raw(kCrLf);
    for (const std::unique_ptr<XlsxObject>& object : m_objects) {
        if (object->GetKind() != XlsxObject::Kind::Image)
            continue;
        const auto& image = static_cast<const XlsxImage&>(*object);
        xml.Raw("<Relationship Id=\"rId")
            .Int(image.pictureNumber)
            .Raw("\" Type=\"")
            .Raw(kOoxmlRelationshipType);
        xml.Raw("image\" Target=\"../media/image").Int(image.media).Raw(".png\"/>").Raw(kCrLf);
    }
    xml.Raw("</Relationships>");
    return xml.Str();
}

std::string XlsxWorksheet::BuildSheetRels(int sheetNumber) {
    XlsxXmlText xml;
    xml.Raw(kXlsxXmlDeclaration).Raw(kCrLf);
    xml.Raw("<Relationships xmlns=\"")
        .Raw(kOoxmlPackageRelationships)
        .Raw("\"><Relationship Id=\"rId1\" Type=\"");
    xml.Raw(kOoxmlRelationshipType).Raw("drawing\" Target=\"../drawings/drawing").Int(sheetNumber);
    xml.Raw(".xml\"/></Relationships>");
    return xml.Str();
}
