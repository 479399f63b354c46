#include "export/OOXML/XlsxWorksheet.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "export/OOXML/OoxmlPackage.h"
#include "platform/ZipArchive.h"
#include "supporter/ColumnLetters.h"
#include "supporter/XmlSpool.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";
// Drawing coordinates: EMU per report unit (1/72 inch).
constexpr long long kEmuPerUnit = 12700;

bool IsXmlWhitespace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

void AppendCellReference(XlsxXmlText& xml, const std::string& letters, int row) {
    xml.Raw(letters).Int(row + 1);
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
    AppendShapePen(xml, static_cast<long long>(rect.lineWidth) * 6350, rect.lineColor, rect.lineStyle);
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
    AppendShapePen(xml, static_cast<long long>(circle.lineWidth) * 6350, circle.lineColor, circle.lineStyle);
    xml.Raw("</xdr:spPr>").Raw(kCrLf);
    AppendShapeText(xml);
}

void AppendLine(XlsxXmlText& xml, const XlsxLine& line) {
    xml.Raw("<xdr:sp macro=\"\" textlink=\"\">");
    AppendShapeName(xml, "직선", line.id);
    xml.Raw("<xdr:spPr>");
    AppendTransform(xml, line, line.flipped);
    xml.Raw("<a:prstGeom prst=\"line\"><a:avLst/></a:prstGeom><a:noFill/>");
    AppendShapePen(xml, static_cast<long long>(line.lineWidth) * kEmuPerUnit, line.lineColor, line.lineStyle);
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

std::u16string_view XlsxSharedStrings::GetText(int index) const {
    const size_t i = static_cast<size_t>(index);
    const size_t start = i == 0 ? 0 : m_ends[i - 1];
    return std::u16string_view(m_chars).substr(start, m_ends[i] - start);
}

void XlsxSharedStrings::Grow() {
    const size_t size = m_slots.empty() ? 1024 : m_slots.size() * 2;
    m_slots.assign(size, -1);
    for (size_t i = 0; i < m_hashes.size(); ++i) {
        size_t slot = m_hashes[i] & (size - 1);
        while (m_slots[slot] >= 0)
            slot = (slot + 1) & (size - 1);
        m_slots[slot] = static_cast<int>(i);
    }
}

int XlsxSharedStrings::Add(std::u16string_view text) {
    ++m_total;
    // At most half full, so a probe ends soon.
    if ((m_ends.size() + 1) * 2 > m_slots.size())
        Grow();
    const size_t hash = std::hash<std::u16string_view>()(text);
    const size_t mask = m_slots.size() - 1;
    size_t slot = hash & mask;
    for (; m_slots[slot] >= 0; slot = (slot + 1) & mask) {
        const int index = m_slots[slot];
        if (m_hashes[static_cast<size_t>(index)] == hash && GetText(index) == text)
            return index;
    }
    const int index = static_cast<int>(m_ends.size());
    m_slots[slot] = index;
    m_chars.append(text);
    m_ends.push_back(m_chars.size());
    m_hashes.push_back(hash);
    return index;
}

bool XlsxSharedStrings::WriteXml(platform::ZipDeflater& out, CString& error) const {
    XlsxXmlText xml(&out);
    xml.Raw(kXlsxXmlDeclaration).Raw(kCrLf);
    xml.Raw("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"").Int(m_total);
    xml.Raw("\" uniqueCount=\"").Int(UniqueCount()).Raw("\">");
    for (int i = 0; i < UniqueCount(); ++i) {
        const std::u16string_view text = GetText(i);
        // Readers drop white space at either end of a text unless told to keep it.
        const bool keep = !text.empty() && (IsXmlWhitespace(text.front()) || IsXmlWhitespace(text.back()));
        xml.Raw(keep ? "<si><t xml:space=\"preserve\">" : "<si><t>").Text(text);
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
    const int index = static_cast<int>(m_merges.size());
    LiveRow(lastRow);
    for (int row = firstRow; row <= lastRow; ++row) {
        std::vector<XlsxCell>& cells = *LiveRow(row);
        if (static_cast<size_t>(lastColumn) >= cells.size())
            cells.resize(static_cast<size_t>(lastColumn) + 1);
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const int found = cells[static_cast<size_t>(column)].merge;
            if (found < 0)
                continue;
            Merge& earlier = m_merges[static_cast<size_t>(found)];
            // The earlier range lies inside the rows and columns sized above
            // or was sized when it was added; it holds a cell of this new
            // range, so it is not spooled.
            for (int r = earlier.firstRow; r <= earlier.lastRow; ++r)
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
    m_rows.erase(m_rows.begin(), m_rows.begin() + static_cast<std::ptrdiff_t>(live));
    m_rowBase = to;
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
    if (static_cast<size_t>(row) >= m_rowHeights.size())
        m_rowHeights.resize(static_cast<size_t>(row) + 1, -1);
    m_rowHeights[static_cast<size_t>(row)] = height;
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
    return !m_spool || m_spool->text.End(error);
}

bool XlsxWorksheet::JoinSpooledRows(XlsxXmlText& xml, RowSpool& spool, CString& error) {
    return spool.text.JoinInto(xml, error);
}

bool XlsxWorksheet::WriteRows(XlsxXmlText& xml, size_t from, size_t to, std::vector<std::string>& letters,
                              CString& error) const {
    for (size_t r = from; r < to; ++r) {
        const int height = r < m_rowHeights.size() ? m_rowHeights[r] : -1;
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
    const size_t rowSlots = std::max(m_rowBase + m_rows.size(), m_rowHeights.size());
    if (!WriteRows(xml, m_rowBase, rowSlots, letters, error))
        return false;
    xml.Raw("</sheetData>").Raw(kCrLf);

    if (m_liveMerges > 0) {
        xml.Raw("<mergeCells count=\"").Int(m_liveMerges).Raw("\">");
        for (const Merge& merge : m_merges) {
            if (merge.firstColumn < 0)
                continue;
            xml.Raw("<mergeCell ref=\"").Raw(ColumnLetters(merge.firstColumn)).Int(merge.firstRow + 1);
            xml.Raw(":").Raw(ColumnLetters(merge.lastColumn)).Int(merge.lastRow + 1).Raw("\"/>");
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
