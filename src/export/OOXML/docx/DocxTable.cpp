#include "export/OOXML/docx/DocxTable.h"

#include <algorithm>
#include <new>

#include "export/XLS/SortUniqueInts.h"

namespace {

// Grids beyond this many slots are not built: no page holds such a table,
// and the slots would take more memory than the export may ask for.
constexpr size_t kMaxTableSlots = size_t{1} << 26;

const char* BorderStyleName(int style) {
    switch (style) {
    case kDocxLineSingle:
        return "single";
    case kDocxLineDotted:
        return "dotted";
    case kDocxLineDashed:
        return "dashed";
    case kDocxLineDotDash:
        return "dotDash";
    default:
        return "";
    }
}

// The lines of a cell's text: cut at every "\n", a carriage return before
// it dropped; the rest after the last one is a line only when not empty.
std::vector<CString> SplitLines(const CString& text) {
    std::vector<CString> lines;
    std::u16string_view rest = text.View();
    for (;;) {
        const size_t at = rest.find(u'\n');
        if (at == std::u16string_view::npos)
            break;
        std::u16string_view piece = rest.substr(0, at);
        if (!piece.empty() && piece.back() == u'\r')
            piece.remove_suffix(1);
        lines.emplace_back(piece);
        rest.remove_prefix(at + 1);
    }
    if (!rest.empty())
        lines.emplace_back(rest);
    return lines;
}

constexpr std::string_view kFloatHolderParagraph =
    "<w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"20\" w:lineRule=\"exact\"/><w:rPr><w:sz "
    "w:val=\"2\"/><w:szCs w:val=\"2\"/></w:rPr></w:pPr></w:p>";

void AppendEdges(const std::vector<std::unique_ptr<DocxTableCell>>& cells, std::vector<int>& xs,
                 std::vector<int>& ys) {
    for (const auto& cell : cells) {
        xs.push_back(cell->GetX());
        xs.push_back(cell->GetX() + cell->GetWidth());
        ys.push_back(cell->GetY());
        ys.push_back(cell->GetY() + cell->GetHeight());
    }
    xs = SortUniqueInts(xs);
    ys = SortUniqueInts(ys);
}

} // namespace

void DocxBorderInfo::AppendXml(XmlText& xml) const {
    if (style == kDocxLineNone) {
        xml.Raw("w:val=\"nil\"/>");
        return;
    }
    // w:sz is in eighths of a point, from a quarter point to twelve points;
    // the page draws half a point per unit of the line's thickness.
    xml.Raw("w:val=\"").Raw(BorderStyleName(style)).Raw("\" w:sz=\"").Int(std::clamp(4LL * width, 2LL, 96LL));
    xml.Raw("\" w:space=\"0\" w:color=\"").Raw(ColorToHex(color)).Raw("\"/>");
}

// --- cells --------------------------------------------------------------------

DocxTableCell::DocxTableCell(const DocxCellInfo& info, int rightToLeft)
    : m_info(info), m_rightToLeft(rightToLeft) {}

DocxTableCell::DocxTableCell(DocxCellInfo&& info, int rightToLeft)
    : m_info(std::move(info)), m_rightToLeft(rightToLeft) {}

DocxTableCell::DocxTableCell(const DocxTableCell& other)
    : m_info(other.m_info), m_columnSpan(other.m_columnSpan), m_rowSpan(other.m_rowSpan),
      m_mergeKind(other.m_mergeKind), m_rightToLeft(other.m_rightToLeft) {
    for (const auto& shape : other.m_shapes)
        m_shapes.push_back(shape->Clone());
}

std::unique_ptr<DocxTableCell> DocxTableCell::MakeContinuation(const DocxTableCell& cell) {
    auto next = std::make_unique<DocxTableCell>();
    DocxCellInfo& info = next->m_info;
    const DocxCellInfo& from = cell.m_info;
    info.width = from.width;
    info.x = from.x;
    info.textDirection = from.textDirection;
    info.vAlign = from.vAlign;
    info.hAlign = from.hAlign;
    info.fontSize = from.fontSize;
    info.fontStyle = from.fontStyle;
    info.fontFace = from.fontFace;
    info.fontColor = from.fontColor;
    info.transparent = from.transparent;
    info.backColor = from.backColor;
    info.top = from.top;
    info.bottom = from.bottom;
    info.left = from.left;
    info.right = from.right;
    info.diagonalUp = from.diagonalUp;
    info.diagonalDown = from.diagonalDown;
    next->m_columnSpan = cell.m_columnSpan;
    return next;
}

void DocxTableCell::AppendCellPropertiesXml(XmlText& xml) const {
    const DocxCellInfo& c = m_info;
    xml.Raw("<w:tc><w:tcPr><w:tcW w:w=\"").Int(PointsToTwips(c.width)).Raw("\" w:type=\"dxa\"/>");
    if (m_columnSpan > 1)
        xml.Raw("<w:gridSpan w:val=\"").Int(m_columnSpan).Raw("\"/>");
    if (m_mergeKind == kMergeContinue)
        xml.Raw("<w:vMerge/>");
    else if (m_rowSpan > 1)
        xml.Raw("<w:vMerge w:val=\"restart\"/>");
    xml.Raw("<w:tcBorders>");
    xml.Raw("<w:top ");
    c.top.AppendXml(xml);
    xml.Raw("<w:left ");
    c.left.AppendXml(xml);
    xml.Raw("<w:bottom ");
    c.bottom.AppendXml(xml);
    xml.Raw("<w:right ");
    c.right.AppendXml(xml);
    if (c.diagonalDown.style != kDocxLineNone) {
        xml.Raw("<w:tl2br ");
        c.diagonalDown.AppendXml(xml);
    }
    if (c.diagonalUp.style != kDocxLineNone) {
        xml.Raw("<w:tr2bl ");
        c.diagonalUp.AppendXml(xml);
    }
    xml.Raw("</w:tcBorders>");
    if (!c.transparent)
        xml.Raw("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"").Raw(ColorToHex(c.backColor)).Raw("\"/>");
    // The item's inner margins, the top and bottom ones too: the text
    // stands where the report puts it within its box.
    if (c.marginLeft > 0 || c.marginRight > 0 || c.marginTop > 0 || c.marginBottom > 0) {
        xml.Raw("<w:tcMar>");
        if (c.marginTop > 0)
            xml.Raw("<w:top w:w=\"").Int(PointsToTwips(c.marginTop)).Raw("\" w:type=\"dxa\"/>");
        if (c.marginLeft > 0)
            xml.Raw("<w:left w:w=\"").Int(PointsToTwips(c.marginLeft)).Raw("\" w:type=\"dxa\"/>");
        if (c.marginBottom > 0)
            xml.Raw("<w:bottom w:w=\"").Int(PointsToTwips(c.marginBottom)).Raw("\" w:type=\"dxa\"/>");
        if (c.marginRight > 0)
            xml.Raw("<w:right w:w=\"").Int(PointsToTwips(c.marginRight)).Raw("\" w:type=\"dxa\"/>");
        xml.Raw("</w:tcMar>");
    }
    if (c.textDirection == 1)
        xml.Raw("<w:textDirection w:val=\"tbRlV\"/>");
    else if (c.textDirection == 2)
        xml.Raw("<w:textDirection w:val=\"tbRl\"/>");
    else if (c.textDirection == 4)
        xml.Raw("<w:textDirection w:val=\"btLr\"/>");
    // Vertical text turns the horizontal alignment into the cell's vertical one.
    const char* vertical = nullptr;
    if (c.textDirection == 1 || c.textDirection == 2)
        vertical = c.hAlign == 1 ? "center" : c.hAlign == 2 ? nullptr : "bottom";
    else if (c.textDirection == 4)
        vertical = c.hAlign == 1 ? "center" : c.hAlign == 2 ? "bottom" : nullptr;
    else
        vertical = c.vAlign == 1 ? "center" : c.vAlign == 2 ? "bottom" : nullptr;
    if (vertical)
        xml.Raw("<w:vAlign w:val=\"").Raw(vertical).Raw("\"/>");
    xml.Raw("</w:tcPr>");
}

DocxCellXmlCache::CellKey DocxTableCell::CellLook() const {
    const DocxCellInfo& c = m_info;
    return DocxCellXmlCache::CellKey{c.width,       m_columnSpan,   m_mergeKind,     m_rowSpan > 1,
                                     c.transparent, c.backColor,    c.marginLeft,    c.marginRight,
                                     c.marginTop,   c.marginBottom, c.textDirection, c.hAlign,
                                     c.vAlign,      c.top,          c.left,          c.bottom,
                                     c.right,       c.diagonalUp,   c.diagonalDown};
}

DocxCellXmlCache::ParagraphKey DocxTableCell::ParagraphLook(size_t index) const {
    const DocxCellInfo& c = m_info;
    const int exact = index < c.lineHeights.size() ? c.lineHeights[index] : c.lineHeight;
    return DocxCellXmlCache::ParagraphKey{
        c.wordWrap, index == 0 ? 0 : PointsToTwips(std::max(c.lineSpace, 0)),
        exact,      c.textDirection,
        c.hAlign,   c.vAlign};
}

DocxCellXmlCache::RunKey DocxTableCell::RunLook() const {
    const DocxCellInfo& c = m_info;
    return DocxCellXmlCache::RunKey{c.fontSize,  c.fontStyle,   c.strikeOut != 0, c.underline != 0,
                                    c.textSpace, m_rightToLeft, c.fontColor,      c.underlineColor};
}

void DocxTableCell::AppendXml(XmlText& xml, DocxCellXmlCache* cache) const {
    const DocxCellInfo& c = m_info;
    const bool oneLine = c.text.View().find(u'\n') == std::u16string_view::npos;
    // Most cells hold one plain line: their markup up to the text is one
    // piece of the cache.
    if (cache && oneLine && c.fields.empty() && m_shapes.empty() &&
        (c.lineRuns.empty() || c.lineRuns[0].empty())) {
        const DocxCellXmlCache::PlainKey key{CellLook(), ParagraphLook(0), RunLook()};
        DocxCellXmlCache::Append(xml, cache->plain, key, c.fontFace.View(), [this](XmlText& out) {
            AppendCellPropertiesXml(out);
            AppendParagraphPropertiesXml(out, 0);
            out.Raw("<w:r>");
            AppendRunPropertiesXml(out);
        });
        AppendRunTextXml(xml, c.text, false, nullptr);
        xml.Raw("</w:p></w:tc>");
        return;
    }
    if (cache)
        DocxCellXmlCache::Append(xml, cache->cells, CellLook(), {},
                                 [this](XmlText& out) { AppendCellPropertiesXml(out); });
    else
        AppendCellPropertiesXml(xml);
    // Most cells hold one line: it is the text itself, not a copy.
    if (oneLine) {
        AppendParagraphXml(xml, c.text, true, 0, 0, cache);
        xml.Raw("</w:tc>");
        return;
    }
    const std::vector<CString> lines = SplitLines(c.text);
    if (!c.markupBlocks.empty() && c.fields.empty() && lines.size() == c.lineRuns.size()) {
        bool shapes = true;
        AppendMarkupBlocksXml(xml, c.markupBlocks, lines, std::max(1, c.width - c.marginLeft - c.marginRight),
                              shapes);
        xml.Raw("</w:tc>");
        return;
    }
    if (c.fields.empty()) {
        for (size_t i = 0; i < lines.size(); ++i)
            AppendParagraphXml(xml, lines[i], i == 0, i, 0, cache);
    } else {
        // Where each line starts in the text, for the fields in it.
        const std::u16string_view text = c.text.View();
        size_t offset = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            AppendParagraphXml(xml, lines[i], i == 0, i, offset);
            const size_t next = text.find(u'\n', offset);
            offset = next == std::u16string_view::npos ? text.size() : next + 1;
        }
    }
    xml.Raw("</w:tc>");
}

void DocxTableCell::AppendParagraphPropertiesXml(XmlText& xml, size_t index) const {
    const DocxCellInfo& c = m_info;
    const char* justify = nullptr;
    if (c.textDirection == 1 || c.textDirection == 2)
        justify = c.vAlign == 0 ? "left" : c.vAlign == 1 ? "center" : c.vAlign == 3 ? nullptr : "right";
    else if (c.textDirection == 4)
        justify = c.vAlign == 0 ? "right" : c.vAlign == 1 ? "center" : c.vAlign == 3 ? nullptr : "left";
    else
        justify = c.hAlign == 1 ? "center" : c.hAlign == 2 ? "right" : c.hAlign == 3 ? nullptr : "left";
    xml.Raw("<w:p><w:pPr>");
    if (c.wordWrap)
        xml.Raw("<w:wordWrap/>");
    // No extra space between Latin or digits and Hangul: the report's
    // text keeps its own spacing.
    xml.Raw("<w:autoSpaceDE w:val=\"0\"/><w:autoSpaceDN w:val=\"0\"/>");
    // Each line of the report is a paragraph one font line high (the
    // height the engine lays lines out with); the item's line spacing
    // stands between the lines, before every line but the first.
    xml.Raw("<w:spacing w:before=\"").Int(index == 0 ? 0 : PointsToTwips(std::max(c.lineSpace, 0)));
    // The engine's lines stand its line height apart, which is whole points
    // where a reader's single line is the face's own height; marked-up
    // lines each as tall as the page has that line.
    const int exact = index < c.lineHeights.size() ? c.lineHeights[index] : c.lineHeight;
    if (exact > 0)
        xml.Raw("\" w:after=\"0\" w:line=\"").Int(exact).Raw("\" w:lineRule=\"exact\"/>");
    else
        xml.Raw("\" w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>");
    if (justify)
        xml.Raw("<w:jc w:val=\"").Raw(justify).Raw("\"/>");
    xml.Raw("</w:pPr>");
}

void DocxTableCell::AppendParagraphXml(XmlText& xml, const CString& line, bool withShapes, size_t index,
                                       size_t offset, DocxCellXmlCache* cache) const {
    const DocxCellInfo& c = m_info;
    if (cache) {
        DocxCellXmlCache::Append(xml, cache->paragraphs, ParagraphLook(index), {},
                                 [this, index](XmlText& out) { AppendParagraphPropertiesXml(out, index); });
    } else {
        AppendParagraphPropertiesXml(xml, index);
    }
    if (withShapes)
        AppendShapesXml(xml);
    if (c.fields.empty() && index < c.lineRuns.size() && !c.lineRuns[index].empty()) {
        for (const MarkupTextRun& run : c.lineRuns[index])
            AppendTextRunXml(xml, run.text, false, &run);
        xml.Raw("</w:p>");
        return;
    }
    if (c.fields.empty()) {
        AppendTextRunXml(xml, line, false, nullptr, cache);
        xml.Raw("</w:p>");
        return;
    }
    // The line's page numbers as fields, the text around them as runs.
    const std::u16string_view text = line.View();
    size_t at = 0;
    for (const DocxPageField& field : c.fields) {
        const size_t start = static_cast<size_t>(field.start);
        const size_t end = start + static_cast<size_t>(field.length);
        if (start < offset + at || end > offset + text.size())
            continue;
        if (start > offset + at)
            AppendTextRunXml(xml, CString(text.substr(at, start - offset - at)), true);
        AppendFieldRunsXml(xml, text.substr(start - offset, end - start), field.pageCount);
        at = end - offset;
    }
    if (at < text.size() || at == 0)
        AppendTextRunXml(xml, CString(text.substr(at)), true);
    xml.Raw("</w:p>");
}

void DocxTableCell::AppendRunPropertiesXml(XmlText& xml, const MarkupTextRun* run,
                                           DocxCellXmlCache* cache) const {
    const DocxCellInfo& c = m_info;
    if (cache && !run) {
        DocxCellXmlCache::Append(xml, cache->runs, RunLook(), c.fontFace.View(),
                                 [this](XmlText& out) { AppendRunPropertiesXml(out); });
        return;
    }
    const int size = run ? run->size : c.fontSize;
    const int style = run ? run->style : c.fontStyle;
    xml.Raw("<w:rPr>");
    // The face three times, escaped once.
    XmlText face;
    AppendXmlText(face, run && !run->face.IsEmpty() ? run->face : c.fontFace);
    xml.Raw("<w:rFonts w:ascii=\"").Raw(face.Str()).Raw("\" w:eastAsia=\"").Raw(face.Str());
    xml.Raw("\" w:hAnsi=\"Times New Roman\" w:cs=\"").Raw(face.Str()).Raw("\"/>");
    if (style == 1)
        xml.Raw("<w:b/><w:bCs/>");
    else if (style == 2)
        xml.Raw("<w:i/><w:iCs/>");
    else if (style == 3)
        xml.Raw("<w:b/><w:bCs/><w:i/><w:iCs/>");
    if (run ? run->strike : c.strikeOut != 0)
        xml.Raw("<w:strike/>");
    xml.Raw("<w:color w:val=\"").Raw(ColorToHex(run ? run->color : c.fontColor)).Raw("\"/>");
    if (c.textSpace != 0)
        xml.Raw("<w:spacing w:val=\"").Int(PointsToTwips(c.textSpace)).Raw("\"/>");
    // An empty cell that only frames a picture has no font size of its
    // own: a run size must be positive, so it keeps the document's.
    if (size > 0 && size != 10)
        xml.Raw("<w:sz w:val=\"").Int(2LL * size).Raw("\"/><w:szCs w:val=\"").Int(2LL * size).Raw("\"/>");
    if (run ? run->underline : c.underline != 0)
        xml.Raw("<w:u w:val=\"single\" w:color=\"")
            .Raw(ColorToHex(run ? run->color : c.underlineColor))
            .Raw("\"/>");
    if (m_rightToLeft)
        xml.Raw("<w:rtl/>");
    xml.Raw("</w:rPr>");
}

void DocxTableCell::AppendTextRunXml(XmlText& xml, const CString& text, bool beforeField,
                                     const MarkupTextRun* run, DocxCellXmlCache* cache) const {
    xml.Raw("<w:r>");
    AppendRunPropertiesXml(xml, run, cache);
    AppendRunTextXml(xml, text, beforeField, run);
}

void DocxTableCell::AppendRunTextXml(XmlText& xml, const CString& text, bool beforeField,
                                     const MarkupTextRun* run) const {
    // A space at the end of a run before a field stays: it stands between
    // the text and the number.
    const std::u16string_view view = text.View();
    // So does one at the end of a marked-up run: the next run's word
    // follows it.
    if (!view.empty() && (view.front() == u' ' || ((beforeField || run) && view.back() == u' ')))
        xml.Raw("<w:t xml:space=\"preserve\">");
    else
        xml.Raw("<w:t>");
    AppendXmlText(xml, text);
    xml.Raw("</w:t></w:r>");
}

void DocxTableCell::AppendFieldRunsXml(XmlText& xml, std::u16string_view result, bool pageCount) const {
    // A complex field: its runs stand in the paragraph itself, so a reader
    // that only reads runs still finds the number.
    const auto run = [&](std::string_view inner) {
        xml.Raw("<w:r>");
        AppendRunPropertiesXml(xml);
        xml.Raw(inner).Raw("</w:r>");
    };
    run("<w:fldChar w:fldCharType=\"begin\"/>");
    run(pageCount ? "<w:instrText xml:space=\"preserve\"> NUMPAGES </w:instrText>"
                  : "<w:instrText xml:space=\"preserve\"> PAGE </w:instrText>");
    run(kDocxFieldSeparate);
    xml.Raw("<w:r>");
    AppendRunPropertiesXml(xml);
    xml.Raw("<w:t>");
    AppendXmlText(xml, CString(result));
    xml.Raw("</w:t></w:r>");
    run("<w:fldChar w:fldCharType=\"end\"/>");
}

void DocxTableCell::AppendMarkupBlocksXml(XmlText& xml, const std::vector<MarkupTextBlock>& blocks,
                                          const std::vector<CString>& lines, int width, bool& shapes) const {
    bool endsInParagraph = false;
    for (const MarkupTextBlock& block : blocks) {
        if (block.table) {
            AppendMarkupTableXml(xml, *block.table, lines, width, shapes);
            endsInParagraph = false;
            continue;
        }
        const auto index = static_cast<size_t>(block.line);
        if (index >= lines.size())
            continue;
        AppendParagraphXml(xml, lines[index], shapes, index);
        shapes = false;
        endsInParagraph = true;
    }
    // A cell's last element is a paragraph: after a table, one a point high.
    if (!endsInParagraph)
        xml.Raw(kFloatHolderParagraph);
}

void DocxTableCell::AppendMarkupTableXml(XmlText& xml, const MarkupTextTable& table,
                                         const std::vector<CString>& lines, int width, bool& shapes) const {
    // Columns the page gave no width share what the others leave of the
    // text's width.
    std::vector<int> widths = table.columnWidths;
    int known = 0;
    int unknown = 0;
    for (const int w : widths) {
        known += w;
        unknown += w <= 0;
    }
    for (int& w : widths)
        if (w <= 0)
            w = std::max(1, (width - known) / std::max(unknown, 1));
    int total = 0;
    for (const int w : widths)
        total += w;
    xml.Raw("<w:tbl><w:tblPr><w:tblW w:w=\"").Int(PointsToTwips(total)).Raw("\" w:type=\"dxa\"/>");
    if (table.border > 0) {
        XmlText line;
        DocxBorderInfo{kDocxLineSingle, table.border, 0}.AppendXml(line);
        xml.Raw("<w:tblBorders>");
        for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
            xml.Raw("<w:").Raw(side).Raw(" ").Raw(line.Str());
        xml.Raw("</w:tblBorders>");
    }
    xml.Raw(
        "<w:tblLayout w:type=\"fixed\"/><w:tblCellMar><w:left w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"0\" "
        "w:type=\"dxa\"/></w:tblCellMar></w:tblPr><w:tblGrid>");
    for (const int w : widths)
        xml.Raw("<w:gridCol w:w=\"").Int(PointsToTwips(w)).Raw("\"/>");
    xml.Raw("</w:tblGrid>");
    for (const MarkupTextRow& row : table.rows) {
        xml.Raw("<w:tr>");
        for (const MarkupTextCell& cell : row.cells) {
            const int w = widths[static_cast<size_t>(cell.column)];
            xml.Raw("<w:tc><w:tcPr><w:tcW w:w=\"").Int(PointsToTwips(w)).Raw("\" w:type=\"dxa\"/></w:tcPr>");
            AppendMarkupBlocksXml(xml, cell.blocks, lines, w, shapes);
            xml.Raw("</w:tc>");
        }
        xml.Raw("</w:tr>");
    }
    xml.Raw("</w:tbl>");
}

void DocxTableCell::AppendShapesXml(XmlText& xml) const {
    for (const auto& shape : m_shapes)
        shape->AppendXml(xml);
}

std::string DocxTableCell::ToXml() const {
    XmlText xml;
    AppendXml(xml);
    return xml.Str();
}

// --- tables -------------------------------------------------------------------

DocxTable::DocxTable(int x, int y, int width, int height, int topOffset, int floating)
    : m_x(x), m_y(y), m_width(width), m_height(height), m_topOffset(topOffset), m_floating(floating) {}

DocxTable::DocxTable(const DocxTable& other)
    : m_x(other.m_x), m_y(other.m_y), m_width(other.m_width), m_height(other.m_height),
      m_topOffset(other.m_topOffset), m_floating(other.m_floating), m_overlaps(other.m_overlaps) {
    for (const auto& cell : other.m_cells)
        m_cells.push_back(std::make_unique<DocxTableCell>(*cell));
}

std::string DocxTable::ToXml() const {
    XmlText xml;
    CString error;
    AppendXml(xml, error);
    return xml.Str();
}

bool DocxTable::AppendXml(XmlText& out, CString& error, DocxCellXmlCache* looks) const {
    if (m_cells.empty())
        return true;
    size_t rollback = out.Str().size();
    try {
        std::vector<int> xs;
        std::vector<int> ys;
        AppendEdges(m_cells, xs, ys);
        const size_t nx = xs.size();
        const size_t ny = ys.size();
        if (nx * ny > kMaxTableSlots) {
            error = CString("A table of the document has too many rows and columns to be written.");
            return false;
        }
        for (const auto& cell : m_cells) {
            int rows = 0;
            for (int e : ys)
                rows += e >= cell->GetY() && e < cell->GetY() + cell->GetHeight();
            int columns = 0;
            for (int e : xs)
                columns += e >= cell->GetX() && e < cell->GetX() + cell->GetWidth() && e < m_x + m_width;
            cell->SetRowSpan(rows);
            cell->SetColumnSpan(columns);
        }
        // The cell starting at each grid point, row by row; a later cell
        // at the same point replaces an earlier one.
        std::vector<const DocxTableCell*> slots(nx * ny, nullptr);
        for (const auto& cell : m_cells) {
            const int i = FindEdgeIndex(xs, cell->GetX());
            const int j = FindEdgeIndex(ys, cell->GetY());
            slots[static_cast<size_t>(j) * nx + static_cast<size_t>(i)] = cell.get();
        }
        // The part gets the table whole or not at all: nothing is flushed
        // while the table is written, so a failure takes back what it added.
        rollback = out.Str().size();
        XmlText& xml = out;
        xml.Raw("<w:tbl><w:tblPr>");
        if (m_floating) {
            // From fixed edges, so that neither the paragraphs around the
            // table nor the header's height move it. Body tables are placed
            // from the top margin: a reader may leave a table placed from
            // the page's edge in the lower left quarter of the page in the
            // text, where it no longer keeps its place.
            xml.Raw("<w:tblpPr w:vertAnchor=\"").Raw(m_fromMargin ? "margin" : "page");
            xml.Raw("\" w:horzAnchor=\"page\" w:tblpX=\"").Int(PointsToTwips(m_x));
            xml.Raw("\" w:tblpY=\"").Int(PointsToTwips(m_y - m_topOffset + m_pageTop)).Raw("\"/>");
        }
        xml.Raw(m_overlaps ? "<w:tblOverlap w:val=\"overlap\"/>" : "<w:tblOverlap w:val=\"never\"/>");
        xml.Raw("<w:tblW w:w=\"").Int(PointsToTwips(m_width)).Raw("\" w:type=\"dxa\"/>");
        xml.Raw("<w:tblLayout w:type=\"fixed\"/>");
        xml.Raw("<w:tblCellMar><w:left w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"0\" "
                "w:type=\"dxa\"/></w:tblCellMar>");
        xml.Raw("</w:tblPr><w:tblGrid>");
        for (size_t i = 0; i + 1 < nx; ++i)
            xml.Raw("<w:gridCol w:w=\"").Int(PointsToTwips(xs[i + 1] - xs[i])).Raw("\"/>");
        xml.Raw("</w:tblGrid>");
        std::vector<std::unique_ptr<DocxTableCell>> continuations;
        DocxCellXmlCache own;
        DocxCellXmlCache& cache = looks ? *looks : own;
        for (size_t j = 0; j + 1 < ny; ++j) {
            // Whole twips per point: rows a little shorter than the
            // report's would add up down the page.
            const int height = PointsToTwips(ys[j + 1] - ys[j]);
            xml.Raw("<w:tr><w:trPr><w:trHeight ");
            if (m_floating)
                xml.Raw("w:hRule=\"exact\" ");
            xml.Raw("w:val=\"").Int(height).Raw("\"/></w:trPr>");
            for (size_t i = 0; i < nx; ++i) {
                const DocxTableCell* cell = slots[j * nx + i];
                if (!cell || cell->GetWidth() <= 0)
                    continue;
                for (size_t k = j + 1; k < j + static_cast<size_t>(std::max(cell->GetRowSpan(), 0)) && k < ny;
                     ++k) {
                    continuations.push_back(DocxTableCell::MakeContinuation(*cell));
                    continuations.back()->SetMergeKind(DocxTableCell::kMergeContinue);
                    slots[k * nx + i] = continuations.back().get();
                }
                cell->AppendXml(xml, &cache);
            }
            xml.Raw("</w:tr>");
        }
        xml.Raw("</w:tbl>");
        if (!m_floating)
            xml.Raw("<w:p w:rsidR=\"00000000\" w:rsidRDefault=\"00355B95\"/>");
        else
            // Tables with nothing between them are read as one table, which
            // then stands in the text: each floating table gets a paragraph
            // of its own, one point high, to hold it.
            xml.Raw(kFloatHolderParagraph);
        return true;
    } catch (const std::bad_alloc&) {
        out.Truncate(rollback);
        error = CString("A table of the document is too large to be written.");
        return false;
    }
}
