#include "export/ODF/OdtDocument.h"

#include <algorithm>
#include <functional>

#include "export/ODF/OdfContent.h"
#include "supporter/XmlText.h"

namespace {

constexpr const char* kOdtMediaType = "application/vnd.oasis.opendocument.text";
constexpr const char* kOdtNamespaces =
    " xmlns:chart=\"urn:oasis:names:tc:opendocument:xmlns:chart:1.0\""
    " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
    " xmlns:dr3d=\"urn:oasis:names:tc:opendocument:xmlns:dr3d:1.0\""
    " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " xmlns:form=\"urn:oasis:names:tc:opendocument:xmlns:form:1.0\""
    " xmlns:math=\"http://www.w3.org/1998/Math/MathML\""
    " xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\""
    " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\""
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:script=\"urn:oasis:names:tc:opendocument:xmlns:script:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
const CString kDefaultFace(u"맑은 고딕");

void Mm(XmlText& xml, int points) {
    xml.Fixed(points * 25.4 / 72.0, 3).Raw("mm");
}

void MmDouble(XmlText& xml, double points) {
    xml.Fixed(points * 25.4 / 72.0, 3).Raw("mm");
}

// A line's thickness as centimetres, as wide as the page draws it: half a
// point per unit.
double PenCentimetres(int thickness) {
    return thickness * 0.5 * 2.54 / 72.0;
}

void BorderCentimetres(XmlText& xml, int thickness) {
    xml.Fixed(PenCentimetres(thickness), 4).Raw("cm");
}

// Every frame is placed where the page has it and lets the others run
// through it: a reader would otherwise move the text of a table cell that a
// neighbouring frame overlaps by a point (and drop its vertical alignment).
void FrameProperties(XmlText& xml) {
    xml.Raw("<style:graphic-properties fo:background-color=\"transparent\" fo:border=\"none\""
            " fo:margin-bottom=\"0cm\" fo:margin-left=\"0cm\" fo:margin-right=\"0cm\" fo:margin-top=\"0cm\""
            " fo:padding-bottom=\"0cm\" fo:padding-left=\"0cm\" fo:padding-right=\"0cm\" "
            "fo:padding-top=\"0cm\""
            " style:horizontal-pos=\"from-left\" style:horizontal-rel=\"paragraph\""
            " style:number-wrapped-paragraphs=\"no-limit\" style:run-through=\"foreground\" "
            "style:vertical-pos=\"from-top\""
            " style:vertical-rel=\"paragraph\" style:wrap=\"run-through\"/>");
}

} // namespace

OdtDocument::OdtDocument(const OdtPageSetup& setup) : m_setup(setup), m_package(kOdtMediaType) {
    // The report's own margins: the frames stand from the top margin where
    // the PDF has the items, and the page tail ends at the bottom margin.
    m_setup.topMargin = std::max(0, setup.topMargin);
    m_setup.bottomMargin = std::max(0, setup.bottomMargin);
    m_setup.leftMargin = std::max(0, setup.leftMargin);
    m_setup.rightMargin = std::max(0, setup.rightMargin);
    m_fontFaces.push_back(kDefaultFace);
}

bool OdtDocument::TryOpen(CString& error) {
    if (!m_package.TryOpen(CString("zelreport_odt"), error))
        return false;
    // The finished pages' styles and bodies wait in work files until the
    // save, so that a long report is never held whole.
    // Each is deflated on one thread of its own beside the pages being
    // drawn, which keeps pace with them: a pool of threads for each would
    // hold a compressor and a megabyte chunk or two per thread for nothing.
    m_styleSpool = std::make_unique<XmlSpool>(m_package.GetStreamedLevel(), XmlSpool::Deflate::OnWorker);
    m_bodySpool = std::make_unique<XmlSpool>(m_package.GetStreamedLevel(), XmlSpool::Deflate::OnWorker);
    if (!m_styleSpool->Open(m_package.WorkPathOf(CString("page-styles.xml")), error) ||
        !m_bodySpool->Open(m_package.WorkPathOf(CString("pages.xml")), error)) {
        m_styleSpool.reset();
        m_bodySpool.reset();
        return false;
    }
    return true;
}

void OdtDocument::NewPage() {
    // Nothing is added to a page once the next one starts.
    SpoolPages();
    m_pages.emplace_back();
}

OdtDocument::Page& OdtDocument::CurrentPage() {
    // Drawing before the first page starts one rather than losing it.
    if (m_pages.empty())
        m_pages.emplace_back();
    return m_pages.back();
}

CString OdtDocument::GetTextStyle(const OdtTextStyleKey& key) {
    // A style found again has its face listed already.
    const size_t known = m_textStyles.size();
    const size_t index = OdfFindOrAppend(m_textStyles, key, std::equal_to<>(), m_lastTextStyle);
    if (m_textStyles.size() != known &&
        std::find(m_fontFaces.begin(), m_fontFaces.end(), key.face) == m_fontFaces.end())
        m_fontFaces.push_back(key.face);
    return m_textStyleNames.Of(index);
}

CString OdtDocument::GetCellStyle(const OdtCellStyleKey& key) {
    return m_cellStyleNames.Of(OdfFindOrAppend(m_cellStyles, key, std::equal_to<>(), m_lastCellStyle));
}

CString OdtDocument::GetParagraphStyle(const OdtParagraphStyleKey& key) {
    return m_paragraphStyleNames.Of(
        OdfFindOrAppend(m_paragraphStyles, key, std::equal_to<>(), m_lastParagraphStyle));
}

void OdtDocument::AddImage(int x, int y, int width, int height, const CxImage& picture) {
    CString name;
    if (!SaveOdfPicture(m_package, m_pictureCount, picture, name, m_pictureError))
        return;
    const OdfBox box = NormalizedOdfBox(x, y, width, height);
    CurrentPage().images.push_back(ImageFrame{name, box.x, box.y, box.width, box.height});
}

void OdtDocument::AddShape(const OdtShape& shape) {
    OdtShape copy = NormalizedOdfShape(shape);
    copy.number = ++m_shapeCount;
    CurrentPage().shapes.push_back(copy);
}

void OdtDocument::AddTable(const GridTable& table) {
    Table copy;
    copy.x = table.x;
    copy.y = table.y;
    copy.width = table.width;
    copy.height = table.height;
    copy.cells = OdfTakeCellsInside<OdtTextCell>(table);
    copy.columnEdges = OdfCellEdges(OdfCellList(copy.cells), true);
    copy.rowEdges = OdfCellEdges(OdfCellList(copy.cells), false);
    CurrentPage().tables.push_back(std::move(copy));
}

namespace {

// Each marked-up table of the blocks, a nested one after the table that
// holds it, with its name: the cell table's name, "M" and its number.
void ForEachMarkupTable(const std::vector<MarkupTextBlock>& blocks, const CString& prefix, int& count,
                        const std::function<void(const MarkupTextBlock&, const CString&)>& visit) {
    for (const MarkupTextBlock& block : blocks) {
        if (!block.table)
            continue;
        visit(block, prefix + FormatString(CString("M%d"), ++count));
        for (const MarkupTextCell* cell : MarkupPlacedCells(*block.table))
            ForEachMarkupTable(cell->blocks, prefix, count, visit);
    }
}

// The lines and tables of marked-up text in a cell, in their order: each
// line through `line` (by its number), each table a table of the cell's
// own, its rows and cells as the page has them (named as ForEachMarkupTable
// names them).
void WriteMarkupBlocks(XmlText& xml, const std::vector<MarkupTextBlock>& blocks,
                       const std::function<void(size_t)>& line, const CString& prefix, int& count) {
    for (const MarkupTextBlock& block : blocks) {
        if (!block.table) {
            if (block.line >= 0)
                line(static_cast<size_t>(block.line));
            continue;
        }
        const CString name = prefix + FormatString(CString("M%d"), ++count);
        const std::vector<const MarkupTextCell*> cells = MarkupPlacedCells(*block.table);
        const std::vector<int> edges = MarkupTableEdges(*block.table);
        const size_t columns = edges.size() - 1;
        xml.Raw("<table:table table:name=\"").Text(name).Raw("\" table:style-name=\"").Text(name);
        xml.Raw("\"><table:table-columns>");
        for (size_t c = 1; c <= columns; ++c)
            xml.Raw("<table:table-column table:style-name=\"")
                .Text(name)
                .Raw(".C")
                .Int(static_cast<long long>(c))
                .Raw("\"/>");
        xml.Raw("</table:table-columns>");
        const auto emptyCell = [&] {
            xml.Raw("<table:table-cell table:style-name=\"")
                .Text(name)
                .Raw(".A\"><text:p text:style-name=\"P3\"/>");
            xml.Raw("</table:table-cell>");
        };
        int rowNumber = 0;
        for (size_t i = 0; i < cells.size();) {
            size_t j = i;
            while (j < cells.size() && cells[j]->row == cells[i]->row)
                ++j;
            xml.Raw("<table:table-row table:style-name=\"").Text(name).Raw(".R").Int(++rowNumber).Raw("\">");
            size_t at = 0;
            for (size_t k = i; k < j; ++k) {
                auto [first, span] = MarkupCellColumns(edges, cells[k]->box);
                // A cell the page sets over its neighbour takes the next place.
                first = std::max(first, at);
                if (first >= columns)
                    first = columns - 1;
                span = std::max<size_t>(1, std::min(span, columns - first));
                for (; at < first; ++at)
                    emptyCell();
                if (at > first)
                    continue;
                xml.Raw("<table:table-cell table:style-name=\"")
                    .Text(name)
                    .Raw(".A")
                    .Int(static_cast<long long>(k + 1));
                xml.Raw("\"");
                if (span > 1)
                    xml.Raw(" table:number-columns-spanned=\"").Int(static_cast<long long>(span)).Raw("\"");
                xml.Raw(">");
                WriteMarkupBlocks(xml, cells[k]->blocks, line, prefix, count);
                // A cell ends with a paragraph.
                if (cells[k]->blocks.empty() || cells[k]->blocks.back().table)
                    xml.Raw("<text:p text:style-name=\"P3\"/>");
                xml.Raw("</table:table-cell>");
                for (size_t c = 1; c < span; ++c)
                    xml.Raw("<table:covered-table-cell/>");
                at = first + span;
            }
            for (; at < columns; ++at)
                emptyCell();
            xml.Raw("</table:table-row>");
            i = j;
        }
        xml.Raw("</table:table>");
    }
}

void WriteTable(XmlText& xml, const std::vector<OdtTextCell>& cells, const std::vector<int>& columnEdges,
                const std::vector<int>& rowEdges, const CString& styleName) {
    const OdfCellGrid grid(OdfCellList(cells), columnEdges, rowEdges);
    xml.Raw("<table:table table:name=\"").Text(styleName).Raw("\" table:style-name=\"").Text(styleName);
    xml.Raw("\"><table:table-columns>");
    for (int c = 1; c <= grid.GetColumnCount(); ++c)
        xml.Raw("<table:table-column table:style-name=\"").Text(styleName).Raw(".C").Int(c).Raw("\"/>");
    xml.Raw("</table:table-columns>");
    grid.WriteRows(
        xml,
        [&](int r) {
            xml.Raw("<table:table-row table:style-name=\"").Text(styleName).Raw(".R").Int(r + 1).Raw("\">");
        },
        "<table:covered-table-cell/>",
        [&](const OdfCellGrid::Slot& slot) {
            const OdtTextCell& cell = cells[static_cast<size_t>(slot.cell)];
            xml.Raw("<table:table-cell table:style-name=\"").Text(cell.cellStyle).Raw("\"");
            if (slot.rowSpan > 1)
                xml.Raw(" table:number-rows-spanned=\"").Int(slot.rowSpan).Raw("\"");
            if (slot.columnSpan > 1)
                xml.Raw(" table:number-columns-spanned=\"").Int(slot.columnSpan).Raw("\"");
            xml.Raw(">");
            size_t lines = 0;
            const auto writeLine = [&](size_t index, std::u16string_view line) {
                const CString& style = OdfLineParagraphStyle(cell, index);
                xml.Raw("<text:p text:style-name=\"").Text(style).Raw("\">");
                if (index < cell.lineSpans.size() && !cell.lineSpans[index].empty()) {
                    for (const auto& [text, textStyle] : cell.lineSpans[index]) {
                        xml.Raw("<text:span text:style-name=\"").Text(textStyle).Raw("\">");
                        AppendOdfTextLine(xml, text.View());
                        xml.Raw("</text:span>");
                    }
                    xml.Raw("</text:p>");
                    return;
                }
                xml.Raw("<text:span text:style-name=\"").Text(cell.textStyle).Raw("\">");
                AppendOdfTextLine(xml, line);
                xml.Raw("</text:span></text:p>");
            };
            if (!cell.markupBlocks.empty()) {
                std::vector<std::u16string_view> texts;
                ForEachOdfLine(cell.text.View(), [&](std::u16string_view line) { texts.push_back(line); });
                lines = texts.size();
                int count = 0;
                WriteMarkupBlocks(
                    xml, cell.markupBlocks,
                    [&](size_t index) {
                        if (index < texts.size())
                            writeLine(index, texts[index]);
                    },
                    styleName, count);
            } else {
                ForEachOdfLine(cell.text.View(), [&](std::u16string_view line) { writeLine(lines++, line); });
            }
            // A cell holds at least one paragraph.
            if (lines == 0)
                xml.Raw("<text:p text:style-name=\"P3\"/>");
            xml.Raw("</table:table-cell>");
        });
    xml.Raw("</table:table>");
}

} // namespace

void OdtDocument::AppendContentHead(XmlText& xml) const {
    xml.Raw(kOdfXmlDeclaration).Raw("<office:document-content office:version=\"1.0\"").Raw(kOdtNamespaces);
    xml.Raw("><office:font-face-decls>");
    for (const CString& face : m_fontFaces)
        xml.Raw("<style:font-face style:font-family-generic=\"system\" style:font-pitch=\"variable\" "
                "style:name=\"")
            .Text(face)
            .Raw("\" svg:font-family=\"")
            .Text(face)
            .Raw("\"/>");
    xml.Raw("</office:font-face-decls><office:automatic-styles>");
    xml.Raw("<style:style style:family=\"paragraph\" style:name=\"P1\" style:parent-style-name=\"0\">"
            "<style:paragraph-properties style:snap-to-layout-grid=\"false\"/></style:style>"
            "<style:style style:family=\"paragraph\" style:name=\"P2\" style:parent-style-name=\"0\">"
            "<style:paragraph-properties fo:break-before=\"page\" style:snap-to-layout-grid=\"false\"/>"
            "</style:style>");
    for (size_t i = 0; i < m_paragraphStyles.size(); ++i) {
        const OdtParagraphStyleKey& style = m_paragraphStyles[i];
        xml.Raw("<style:style style:family=\"paragraph\" style:name=\"P")
            .Int(static_cast<long long>(i + 3))
            .Raw("\" style:parent-style-name=\"0\"><style:paragraph-properties "
                 "style:snap-to-layout-grid=\"false\"");
        // Codes without a style of their own read as left-aligned.
        xml.Raw(style.hAlign == 1   ? " fo:text-align=\"center\""
                : style.hAlign == 2 ? " fo:text-align=\"end\""
                                    : " fo:text-align=\"left\"");
        if (style.lineHeight > 0)
            xml.Raw(" fo:line-height=\"").Int(style.lineHeight).Raw("pt\"");
        if (style.spaceBefore > 0)
            xml.Raw(" fo:margin-top=\"").Int(style.spaceBefore).Raw("pt\"");
        xml.Raw("/></style:style>");
    }
    for (size_t i = 0; i < m_cellStyles.size(); ++i) {
        const OdtCellStyleKey& style = m_cellStyles[i];
        xml.Raw("<style:style style:family=\"table-cell\" style:name=\"TableCell")
            .Int(static_cast<long long>(i + 1))
            .Raw("\"><style:table-cell-properties fo:border-bottom=\"");
        AppendOdfBorder(xml, style.borders[1], BorderCentimetres);
        xml.Raw("\" fo:border-left=\"");
        AppendOdfBorder(xml, style.borders[2], BorderCentimetres);
        xml.Raw("\" fo:border-right=\"");
        AppendOdfBorder(xml, style.borders[3], BorderCentimetres);
        xml.Raw("\" fo:border-top=\"");
        AppendOdfBorder(xml, style.borders[0], BorderCentimetres);
        xml.Raw("\" fo:padding-bottom=\"");
        MmDouble(xml, style.paddingBottom);
        xml.Raw("\" fo:padding-left=\"");
        MmDouble(xml, style.paddingLeft);
        xml.Raw("\" fo:padding-right=\"");
        MmDouble(xml, style.paddingRight);
        xml.Raw("\" fo:padding-top=\"");
        MmDouble(xml, style.paddingTop);
        xml.Raw("\"");
        if (!style.transparent) {
            xml.Raw(" fo:background-color=\"");
            AppendOdfColor(xml, style.backColor);
            xml.Raw("\"");
        }
        xml.Raw(style.vAlign == 0   ? " style:vertical-align=\"top\""
                : style.vAlign == 2 ? " style:vertical-align=\"bottom\""
                                    : " style:vertical-align=\"middle\"");
        if (const char* mode = OdfWritingMode(style.textDirection))
            xml.Raw(" style:writing-mode=\"").Raw(mode).Raw("\"");
        xml.Raw("/></style:style>");
    }
    for (size_t i = 0; i < m_textStyles.size(); ++i) {
        const OdtTextStyleKey& style = m_textStyles[i];
        xml.Raw("<style:style style:family=\"text\" style:name=\"T")
            .Int(static_cast<long long>(i + 1))
            .Raw("\"><style:text-properties style:font-name=\"")
            .Text(style.face)
            .Raw("\" style:font-name-asian=\"")
            .Text(style.face)
            .Raw("\" style:font-name-complex=\"")
            .Text(style.face)
            .Raw("\" fo:font-size=\"")
            .Int(style.size)
            .Raw("pt\" style:font-size-asian=\"")
            .Int(style.size)
            // Arabic and Hebrew take the complex size: without it a reader
            // draws them at its default size.
            .Raw("pt\" style:font-size-complex=\"")
            .Int(style.size)
            .Raw("pt\" fo:color=\"");
        AppendOdfColor(xml, style.color);
        xml.Raw("\"");
        if (style.style == 1)
            xml.Raw(" fo:font-weight=\"bold\" style:font-weight-asian=\"bold\" "
                    "style:font-weight-complex=\"bold\"");
        else if (style.style == 2)
            xml.Raw(" fo:font-style=\"italic\" style:font-style-asian=\"italic\" "
                    "style:font-style-complex=\"italic\"");
        else if (style.style == 3)
            xml.Raw(" fo:font-style=\"italic\" fo:font-weight=\"bold\" style:font-style-asian=\"italic\""
                    " style:font-weight-asian=\"bold\" style:font-style-complex=\"italic\""
                    " style:font-weight-complex=\"bold\"");
        if (style.underline)
            xml.Raw(" style:text-underline-style=\"solid\"");
        if (style.strikeOut)
            xml.Raw(" style:text-line-through-style=\"solid\"");
        if (style.textWidth != 100)
            xml.Raw(" style:text-scale=\"").Int(style.textWidth).Raw("%\"");
        if (style.textSpace != 0)
            xml.Raw(" fo:letter-spacing=\"").Fixed(style.textSpace / 72.0, 4).Raw("in\"");
        xml.Raw("/></style:style>");
    }
}

namespace {

// The styles of a marked-up table and of those nested in it: its width and
// place below the block above (`above`, -1 for none), its columns and rows
// as the page has them, and its cells' padding. The page draws the table's
// lines and fills itself.
void AppendMarkupTableStyles(XmlText& xml, const MarkupTextBlock& table, int above, const CString& prefix,
                             int& count) {
    ForEachMarkupTable({table}, prefix, count, [&](const MarkupTextBlock& block, const CString& name) {
        const std::vector<const MarkupTextCell*> cells = MarkupPlacedCells(*block.table);
        const std::vector<int> edges = MarkupTableEdges(*block.table);
        xml.Raw("<style:style style:family=\"table\" style:name=\"").Text(name);
        xml.Raw("\"><style:table-properties style:width=\"");
        Mm(xml, edges.back() - edges.front());
        xml.Raw("\" table:align=\"left\" table:border-model=\"collapsing\"");
        if (block.table == table.table && above >= 0 && block.top > above) {
            xml.Raw(" fo:margin-top=\"");
            Mm(xml, block.top - above);
            xml.Raw("\"");
        }
        xml.Raw("/></style:style>");
        for (size_t c = 1; c < edges.size(); ++c) {
            xml.Raw("<style:style style:family=\"table-column\" style:name=\"").Text(name).Raw(".C");
            xml.Int(static_cast<long long>(c)).Raw("\"><style:table-column-properties style:column-width=\"");
            Mm(xml, edges[c] - edges[c - 1]);
            xml.Raw("\"/></style:style>");
        }
        int rowNumber = 0;
        for (size_t i = 0; i < cells.size();) {
            int height = 0;
            size_t j = i;
            for (; j < cells.size() && cells[j]->row == cells[i]->row; ++j)
                height = std::max(height, cells[j]->box.height);
            xml.Raw("<style:style style:family=\"table-row\" style:name=\"").Text(name).Raw(".R");
            xml.Int(++rowNumber).Raw("\"><style:table-row-properties style:min-row-height=\"");
            Mm(xml, height);
            xml.Raw("\"/></style:style>");
            i = j;
        }
        // ".A" for the places without a cell, ".A<n>" for cell n, ruled
        // and filled as the page has it.
        for (size_t k = 0; k <= cells.size(); ++k) {
            const MarkupTextLine::CellBox& box = k > 0 ? cells[k - 1]->box : MarkupTextLine::CellBox{};
            xml.Raw("<style:style style:family=\"table-cell\" style:name=\"").Text(name).Raw(".A");
            if (k > 0)
                xml.Int(static_cast<long long>(k));
            xml.Raw("\"><style:table-cell-properties style:vertical-align=\"top\" fo:border=\"");
            if (box.ruled) {
                xml.Raw("0.5pt solid ");
                AppendOdfColor(xml, kMarkupRuleColor);
            } else {
                xml.Raw("none");
            }
            if (box.fill != static_cast<COLORREF>(-1)) {
                xml.Raw("\" fo:background-color=\"");
                AppendOdfColor(xml, box.fill);
            }
            // The reader's glyphs run a little wider than the page's: half
            // the padding at the sides keeps a cell's words on their line.
            xml.Raw("\" fo:padding-top=\"");
            Mm(xml, box.padding);
            xml.Raw("\" fo:padding-bottom=\"");
            Mm(xml, box.padding);
            xml.Raw("\" fo:padding-left=\"");
            MmDouble(xml, box.padding / 2.0);
            xml.Raw("\" fo:padding-right=\"");
            MmDouble(xml, box.padding / 2.0);
            xml.Raw("\"/></style:style>");
        }
    });
}

} // namespace

void OdtDocument::AppendPageStyles(XmlText& xml, size_t p, Page& page) {
    for (size_t t = 0; t < page.tables.size(); ++t) {
        Table& table = page.tables[t];
        table.styleName =
            CString("P") + FormatString(CString("%dT%d"), static_cast<int>(p + 1), static_cast<int>(t + 1));
        table.frameStyleName =
            CString("P") + FormatString(CString("%dfr%d"), static_cast<int>(p + 1), static_cast<int>(t + 1));
        // The table keeps its columns' width at the left of its frame,
        // which is a little wider: a reader would otherwise stretch the
        // columns to the frame and move right-aligned text.
        xml.Raw("<style:style style:family=\"table\" style:name=\"")
            .Text(table.styleName)
            .Raw("\"><style:table-properties style:width=\"");
        Mm(xml, table.columnEdges.empty() ? 0 : table.columnEdges.back() - table.columnEdges.front());
        xml.Raw("\" table:align=\"left\" table:border-model=\"collapsing\"/>"
                "</style:style><style:style style:family=\"graphic\" style:name=\"")
            .Text(table.frameStyleName)
            .Raw("\" style:parent-style-name=\"Frame\">");
        FrameProperties(xml);
        xml.Raw("</style:style>");
        for (size_t k = 1; k < table.columnEdges.size(); ++k) {
            xml.Raw("<style:style style:family=\"table-column\" style:name=\"")
                .Text(table.styleName)
                .Raw(".C")
                .Int(static_cast<long long>(k))
                .Raw("\"><style:table-column-properties style:column-width=\"");
            Mm(xml, table.columnEdges[k] - table.columnEdges[k - 1]);
            xml.Raw("\"/></style:style>");
        }
        for (size_t k = 1; k < table.rowEdges.size(); ++k) {
            xml.Raw("<style:style style:family=\"table-row\" style:name=\"")
                .Text(table.styleName)
                .Raw(".R")
                .Int(static_cast<long long>(k))
                .Raw("\"><style:table-row-properties style:row-height=\"");
            Mm(xml, table.rowEdges[k] - table.rowEdges[k - 1]);
            xml.Raw("\"/></style:style>");
        }
        int count = 0;
        for (const OdtTextCell& cell : table.cells) {
            // The table stands below the line before it as far as the page has it.
            int above = -1;
            for (const MarkupTextBlock& block : cell.markupBlocks) {
                if (block.table)
                    AppendMarkupTableStyles(xml, block, above, table.styleName, count);
                above = block.bottom;
            }
        }
    }
    for (const ImageFrame& image : page.images) {
        xml.Raw("<style:style style:family=\"graphic\" style:name=\"fr")
            .Text(image.name)
            .Raw("\" style:parent-style-name=\"Frame\">");
        FrameProperties(xml);
        xml.Raw("</style:style><style:style style:family=\"graphic\" style:name=\"")
            .Text(image.name)
            .Raw("\"><style:graphic-properties draw:auto-grow-height=\"false\" "
                 "draw:auto-grow-width=\"false\""
                 " draw:textarea-horizontal-align=\"justify\" draw:textarea-vertical-align=\"top\""
                 " style:horizontal-pos=\"from-left\" style:horizontal-rel=\"paragraph\""
                 " style:number-wrapped-paragraphs=\"no-limit\" style:run-through=\"foreground\""
                 " style:vertical-pos=\"from-top\" style:vertical-rel=\"paragraph\" "
                 "style:wrap=\"run-through\""
                 " svg:stroke-color=\"#000000\" svg:stroke-width=\"0.000cm\"/></style:style>");
    }
    for (const OdtShape& shape : page.shapes) {
        const bool line = shape.kind == OdtShape::Kind::Line;
        xml.Raw("<style:style style:family=\"graphic\" style:name=\"a")
            .Int(shape.number)
            .Raw("\"><style:graphic-properties style:wrap=\"run-through\" style:run-through=\"foreground\""
                 " style:writing-mode=\"lr-tb\"");
        if (line) {
            xml.Raw(" draw:fill=\"none\"");
        } else {
            xml.Raw(" draw:fill=\"solid\" draw:fill-color=\"");
            AppendOdfColor(xml, shape.fill);
            xml.Raw(shape.transparent ? "\" draw:opacity=\"0%\"" : "\" draw:opacity=\"100%\"");
        }
        // The pen as wide as the page draws it.
        xml.Raw(" ");
        AppendOdfStroke(xml, shape.lineType);
        xml.Raw(" svg:stroke-width=\"").Fixed(PenCentimetres(shape.thickness), 6);
        xml.Raw("cm\" svg:stroke-color=\"");
        AppendOdfColor(xml, shape.stroke);
        xml.Raw(line ? "\" draw:stroke-linejoin=\"round\"" : "\" draw:stroke-linejoin=\"miter\"");
        xml.Raw(" svg:stroke-opacity=\"100%\" style:horizontal-rel=\"paragraph\" "
                "style:vertical-rel=\"paragraph\""
                " style:horizontal-pos=\"from-left\" style:vertical-pos=\"from-top\"/>"
                "<style:paragraph-properties/></style:style>");
    }
}

void OdtDocument::AppendPageBody(XmlText& xml, size_t p, const Page& page) const {
    xml.Raw(p == 0 ? "<text:p text:style-name=\"P1\">" : "<text:p text:style-name=\"P2\">");
    for (const Table& table : page.tables) {
        if (table.cells.empty())
            continue;
        xml.Raw("<draw:frame draw:style-name=\"").Text(table.frameStyleName);
        xml.Raw("\" draw:z-index=\"1\" svg:width=\"");
        Mm(xml, table.width + 5);
        xml.Raw("\" svg:x=\"");
        Mm(xml, table.x);
        xml.Raw("\" svg:y=\"");
        Mm(xml, table.y);
        xml.Raw("\" text:anchor-type=\"paragraph\"><draw:text-box fo:min-height=\"");
        Mm(xml, table.height);
        xml.Raw("\">");
        WriteTable(xml, table.cells, table.columnEdges, table.rowEdges, table.styleName);
        xml.Raw("<text:p text:style-name=\"P1\"/></draw:text-box></draw:frame>");
    }
    for (const ImageFrame& image : page.images) {
        xml.Raw("<draw:frame draw:style-name=\"fr")
            .Text(image.name)
            .Raw("\" draw:z-index=\"0\" svg:width=\"");
        Mm(xml, image.width);
        xml.Raw("\" svg:height=\"");
        Mm(xml, image.height);
        xml.Raw("\" svg:x=\"");
        Mm(xml, image.x);
        xml.Raw("\" svg:y=\"");
        Mm(xml, image.y);
        xml.Raw("\" text:anchor-type=\"paragraph\"><draw:image draw:style-name=\"")
            .Text(image.name)
            .Raw("\" text:anchor-type=\"paragraph\" xlink:actuate=\"onLoad\" xlink:href=\"media/")
            .Text(image.name)
            .Raw(".png\" xlink:show=\"embed\" xlink:type=\"simple\"/></draw:frame>");
    }
    for (const OdtShape& shape : page.shapes) {
        if (shape.kind == OdtShape::Kind::Line) {
            const bool rising = shape.direction != 0;
            xml.Raw("<draw:connector draw:type=\"line\" svg:x1=\"");
            Mm(xml, rising ? shape.x + shape.width : shape.x);
            xml.Raw("\" svg:y1=\"");
            Mm(xml, shape.y);
            xml.Raw("\" svg:x2=\"");
            Mm(xml, rising ? shape.x : shape.x + shape.width);
            xml.Raw("\" svg:y2=\"");
            Mm(xml, shape.y + shape.height);
            xml.Raw("\" draw:z-index=\"251658240\"");
        } else {
            // Ellipses and rounded rectangles as the drawing shapes of
            // their own, which keep the outline's curve.
            const bool ellipse = shape.kind == OdtShape::Kind::Ellipse;
            xml.Raw(ellipse ? "<draw:ellipse" : shape.cornerRadius > 0 ? "<draw:rect" : "<draw:custom-shape");
            if (!ellipse && shape.cornerRadius > 0) {
                xml.Raw(" draw:corner-radius=\"");
                Mm(xml, shape.cornerRadius);
                xml.Raw("\"");
            }
            xml.Raw(" svg:x=\"");
            Mm(xml, shape.x);
            xml.Raw("\" svg:y=\"");
            Mm(xml, shape.y);
            xml.Raw("\" svg:width=\"");
            Mm(xml, shape.width);
            xml.Raw("\" svg:height=\"");
            Mm(xml, shape.height);
            xml.Raw("\" draw:z-index=\"251659264\"");
        }
        xml.Raw(" draw:id=\"id").Int(shape.number).Raw("\" draw:style-name=\"a").Int(shape.number);
        xml.Raw(shape.kind == OdtShape::Kind::Line      ? "\" draw:name=\"AutoShape "
                : shape.kind == OdtShape::Kind::Ellipse ? "\" draw:name=\"Ellipse "
                                                        : "\" draw:name=\"Rectangle ");
        xml.Int(shape.number).Raw("\" text:anchor-type=\"paragraph\"><svg:desc/>");
        if (shape.kind == OdtShape::Kind::Line)
            xml.Raw("</draw:connector>");
        else if (shape.kind == OdtShape::Kind::Ellipse)
            xml.Raw("</draw:ellipse>");
        else if (shape.cornerRadius > 0)
            xml.Raw("</draw:rect>");
        else
            xml.Raw("<draw:enhanced-geometry draw:type=\"non-primitive\" svg:viewBox=\"0 0 21600 21600\""
                    " draw:enhanced-path=\"M 0 0 L 21600 0 21600 21600 0 21600 Z N\"/></draw:custom-shape>");
    }
    xml.Raw("</text:p>");
}

bool OdtDocument::WriteContent(XmlText& xml, CString& error) {
    if (!m_spoolError.IsEmpty()) {
        error = m_spoolError;
        return false;
    }
    AppendContentHead(xml);
    if (m_styleSpool && !TakeOdfSpool(*m_styleSpool, xml, error))
        return false;
    for (size_t i = 0; i < m_pages.size(); ++i)
        AppendPageStyles(xml, m_spooledPages + i, m_pages[i]);
    xml.Raw("</office:automatic-styles><office:body><office:text text:use-soft-page-breaks=\"true\">");
    if (m_bodySpool && !TakeOdfSpool(*m_bodySpool, xml, error))
        return false;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        AppendPageBody(xml, m_spooledPages + i, m_pages[i]);
        if (!xml.FlushIfFull(error))
            return false;
    }
    xml.Raw("</office:text></office:body></office:document-content>");
    return true;
}

std::string OdtDocument::BuildContent() {
    XmlText xml;
    CString error;
    WriteContent(xml, error);
    return xml.Str();
}

void OdtDocument::SpoolPages() {
    if (!m_bodySpool || !m_spoolError.IsEmpty() || m_pages.empty())
        return;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        const size_t p = m_spooledPages + i;
        AppendPageStyles(m_styleSpool->Xml(), p, m_pages[i]);
        AppendPageBody(m_bodySpool->Xml(), p, m_pages[i]);
        if (!CommitOdfSpool(*m_styleSpool, m_spoolScratch, m_spoolError) ||
            !CommitOdfSpool(*m_bodySpool, m_spoolScratch, m_spoolError))
            return;
    }
    m_spooledPages += m_pages.size();
    m_pages.clear();
}

std::string OdtDocument::BuildStyles() const {
    XmlText xml;
    xml.Raw(kOdfXmlDeclaration).Raw("<office:document-styles").Raw(kOdtNamespaces);
    xml.Raw("><office:automatic-styles><style:page-layout style:name=\"pm1\">"
            "<style:page-layout-properties");
    AppendOdfPageMargins(xml, m_setup, MmDouble);
    xml.Raw(" fo:page-height=\"");
    Mm(xml, m_setup.pageHeight);
    xml.Raw("\" fo:page-width=\"");
    Mm(xml, m_setup.pageWidth);
    xml.Raw(m_setup.landscape ? "\" style:print-orientation=\"landscape\"/>"
                              : "\" style:print-orientation=\"portrait\"/>");
    const char* headerFooter =
        "><style:header-footer-properties fo:margin-bottom=\"0cm\" fo:margin-left=\"0cm\""
        " fo:margin-right=\"0cm\" fo:margin-top=\"0cm\" fo:min-height=\"0cm\"/>";
    xml.Raw("<style:header-style").Raw(headerFooter).Raw("</style:header-style>");
    xml.Raw("<style:footer-style").Raw(headerFooter).Raw("</style:footer-style>");
    xml.Raw(
        "</style:page-layout></office:automatic-styles>"
        "<office:master-styles><style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\">"
        "</style:master-page></office:master-styles><office:styles>"
        "<style:default-style style:family=\"table\"><style:table-properties fo:margin-left=\"0in\""
        " table:border-model=\"collapsing\" style:writing-mode=\"lr-tb\" table:align=\"left\"/>"
        "</style:default-style><style:default-style style:family=\"table-column\">"
        "<style:table-column-properties style:use-optimal-column-width=\"true\"/></style:default-style>"
        "<style:default-style style:family=\"table-row\"><style:table-row-properties"
        " style:min-row-height=\"0in\" style:use-optimal-row-height=\"true\" fo:keep-together=\"auto\"/>"
        "</style:default-style><style:default-style style:family=\"table-cell\">"
        "<style:table-cell-properties fo:background-color=\"transparent\""
        " style:glyph-orientation-vertical=\"auto\" style:vertical-align=\"top\" fo:wrap-option=\"wrap\"/>"
        "</style:default-style><style:style style:class=\"text\" style:family=\"paragraph\" style:name=\"0\""
        " style:parent-style-name=\"Standard\"><style:paragraph-properties fo:line-height=\"100%\""
        " style:line-break=\"normal\" fo:padding-bottom=\"0.000cm\" fo:padding-left=\"0.000cm\""
        " fo:padding-right=\"0.000cm\" fo:padding-top=\"0.000cm\" fo:text-align=\"left\""
        " style:snap-to-layout-grid=\"true\" style:vertical-align=\"baseline\"/><style:text-properties"
        " fo:color=\"#000000\" fo:font-size=\"1.0pt\" style:font-name=\"");
    xml.Text(kDefaultFace).Raw("\" style:font-name-asian=\"").Text(kDefaultFace);
    xml.Raw("\" style:font-size-asian=\"1.0pt\"/></style:style>");
    AppendOdfStrokeDashes(xml);
    xml.Raw("</office:styles></office:document-styles>");
    return xml.Str();
}

std::string OdtDocument::BuildMeta() const {
    return std::string(kOdfXmlDeclaration) +
           "<office:document-meta xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
           " xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\""
           " xmlns:xlink=\"http://www.w3.org/1999/xlink\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
           " office:version=\"1.0\"></office:document-meta>";
}

std::string OdtDocument::BuildSettings() const {
    return std::string(kOdfXmlDeclaration) +
           "<office:document-settings office:version=\"1.0\" "
           "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
           " xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\""
           " xmlns:xlink=\"http://www.w3.org/1999/xlink\"/>";
}

bool OdtDocument::TrySave(const OdfPackage::Output& out, CString& error) {
    if (!m_pictureError.IsEmpty()) {
        error = m_pictureError;
        return false;
    }
    m_package.AddPart(
        "META-INF/manifest.xml",
        m_package.BuildManifest({}, {"content.xml", "meta.xml", "settings.xml", "mimetype", "styles.xml"}));
    m_package.AddStreamedPart("content.xml",
                              [this](XmlText& xml, CString& why) { return WriteContent(xml, why); });
    m_package.AddPart("meta.xml", BuildMeta());
    m_package.AddPart("settings.xml", BuildSettings());
    m_package.AddPart("styles.xml", BuildStyles());
    return m_package.TryWrite(out, error);
}
