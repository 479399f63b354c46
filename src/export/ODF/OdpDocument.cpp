/*
 * Gathers tables, pictures and shapes slide by slide and writes them out as the parts of an
 * OpenDocument presentation package. TryOpen comes first, then NewSlide and the Add methods for
 * the drawing, and TrySave last. Cells name their styles through the Get...Style methods, which
 * pool them; WriteContent defines the pooled styles under the same numbers. With spooling on,
 * NewSlide turns the finished slides into XML text in four runs, and WriteContent puts the runs
 * back at their places; otherwise the slides wait in memory. Errors met while drawing are kept and
 * come out when the document is saved.
 */
#include "export/ODF/OdpDocument.h"

#include <algorithm>
#include <functional>

#include "export/ODF/OdfContent.h"
#include "supporter/XmlText.h"

namespace {

constexpr const char* kOdfMediaType = "application/vnd.oasis.opendocument.presentation";
constexpr const char* kOfficeNamespace = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
// The declarations come in three pieces so that content.xml can take the script namespace between
// the other two while styles.xml leaves it out. A prefix used in either part has to be declared in
// one of them or on the element itself, as dr3d is in WriteShape.
constexpr const char* kOdfNamespacesBeforeScript =
    " xmlns:dom=\"http://www.w3.org/2001/xml-events\""
    " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " xmlns:presentation=\"urn:oasis:names:tc:opendocument:xmlns:presentation:1.0\"";
constexpr const char* kOdfScriptNamespace =
    " xmlns:script=\"urn:oasis:names:tc:opendocument:xmlns:script:1.0\"";
constexpr const char* kOdfNamespacesAfterScript =
    " xmlns:smil=\"urn:oasis:names:tc:opendocument:xmlns:smil-compatible:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:xlink=\"http://www.w3.org/1999/xlink\""
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"";
// The master page of every slide; the name is the one presentations made
// by earlier versions carry.
constexpr const char* kMasterPageName = "Master1-Layout7-blank-빈-화면";

// Points as inches with five decimals and the unit.
void Inches(XmlText& xml, double points) {
    // There are 72 points to the inch, so a width of 720 points comes out as 10 inches and one of
    // 36 as half an inch. The attribute name and its quotes are left to the caller.
    xml.Fixed(points / 72.0, 5).Raw("in");
}

// A line's thickness as inches, as wide as the page draws it: half a point
// per unit.
void PenInches(XmlText& xml, int thickness) {
    // A thickness of 3 is 1.5 points, about 0.02083 inches; a negative one counts as 0. It has the
    // same signature as Inches, so it can be passed to AppendOdfBorderSides as the way to write a
    // border's width.
    Inches(xml, std::max(0, thickness) * 0.5);
}

// Alignment codes without a paragraph style of their own read as left.
const char* ParagraphStyleOf(int hAlign) {
    // The three names are defined by fixed text in WriteContent: p2 is centred, p3 is
    // right-aligned and p1 sets no alignment. They serve the lines for which a cell names no
    // paragraph style.
    return hAlign == 1 ? "p2" : hAlign == 2 ? "p3" : "p1";
}

// "P<slide>O<shape>", the shape numbered from 0 on its slide.
CString ShapeName(size_t slide, const OdfShape& shape) {
    // The slide comes in counted from 0 and goes out counted from 1, so the second shape of the
    // first slide is "P1O1". The style run and the body run both build the name here, which is
    // what ties a shape to its style.
    return CString("P") + FormatString(CString("%dO%d"), static_cast<int>(slide + 1), shape.number);
}

// Defines the graphic style that WriteShape refers to. Both put an "a" before the shape's name, so
// shape P1O0 has the style aP1O0; change the prefix in both places or the shape loses its look.
// Shapes do not share styles, so there is no pool to search.
void WriteShapeStyle(XmlText& xml, const CString& name, const OdfShape& shape) {
    xml.Raw("<style:style style:name=\"a").Text(name).Raw("\" style:family=\"graphic\">");
    // A line has no inside, so it takes the stroke attributes and the fill "none", without the
    // text area and paddings of the closed shapes.
    if (shape.kind == OdfShape::Kind::Line) {
        xml.Raw("<style:graphic-properties svg:stroke-linecap=\"butt\" draw:stroke-linejoin=\"miter\""
                " svg:stroke-opacity=\"100%\" svg:stroke-color=\"");
        AppendOdfColor(xml, shape.stroke);
        xml.Raw("\" svg:stroke-width=\"");
        PenInches(xml, shape.thickness);
        xml.Raw("\" ");
        AppendOdfStroke(xml, shape.lineType);
        xml.Raw(" draw:fill=\"none\"/>");
    } else {
        xml.Raw("<style:graphic-properties draw:auto-grow-height=\"false\" draw:auto-grow-width=\"false\""
                " svg:stroke-linecap=\"butt\" draw:stroke-linejoin=\"miter\" svg:stroke-opacity=\"100%\""
                " svg:stroke-color=\"");
        AppendOdfColor(xml, shape.stroke);
        // The pen as wide as the page draws it.
        xml.Raw("\" svg:stroke-width=\"");
        PenInches(xml, shape.thickness);
        xml.Raw("\" ");
        AppendOdfStroke(xml, shape.lineType);
        // The fill colour is written further down in either case; with the fill "none" it is not
        // painted.
        xml.Raw(shape.transparent ? " draw:fill=\"none\"" : " draw:fill=\"solid\"");
        xml.Raw(" draw:textarea-horizontal-align=\"center\" draw:textarea-vertical-align=\"middle\""
                " fo:padding-right=\"0in\" fo:padding-left=\"0in\" fo:padding-bottom=\"0in\""
                " fo:padding-top=\"0in\" fo:wrap-option=\"wrap\" draw:opacity=\"100%\" draw:fill-color=\"");
        AppendOdfColor(xml, shape.fill);
        xml.Raw("\"/><style:paragraph-properties style:writing-mode=\"lr-tb\""
                " style:font-independent-line-spacing=\"true\"/>");
    }
    xml.Raw("</style:style>");
}

// Starts with a space and closes its last quote, so it can stand between other attributes.
// WriteCellStyle calls it twice, and the table-cell and graphic properties thus carry the same
// paddings.
void WritePaddings(XmlText& xml, const OdpCellStyle& style) {
    xml.Raw(" fo:padding-right=\"");
    Inches(xml, style.paddingRight);
    xml.Raw("\" fo:padding-left=\"");
    Inches(xml, style.paddingLeft);
    xml.Raw("\" fo:padding-bottom=\"");
    Inches(xml, style.paddingBottom);
    xml.Raw("\" fo:padding-top=\"");
    Inches(xml, style.paddingTop);
    xml.Raw("\"");
}

// The cell's properties as table-cell properties, and again where
// presentation readers take them for a table on a slide: fill, paddings and
// vertical alignment as graphic properties, borders as paragraph
// properties. Without the fill "none" such readers fill every cell from
// their own table design.
void WriteCellStyle(XmlText& xml, const OdpCellStyle& style, size_t index) {
    // 0 is top and 2 is bottom; 1 and codes that are not known read as middle.
    const char* vAlign = style.vAlign == 0 ? "top" : style.vAlign == 2 ? "bottom" : "middle";
    // Numbered from 1: the first pooled style is c1. This has to be the name that GetCellStyle
    // hands out for the same index, since the cells refer to it by that name.
    xml.Raw("<style:style style:name=\"c")
        .Int(static_cast<long long>(index + 1))
        .Raw("\" style:family=\"table-cell\"><style:table-cell-properties");
    WritePaddings(xml, style);
    AppendOdfBorderSides(xml, style.lines, PenInches);
    // A transparent cell gets no background attribute here, while the graphic properties below
    // have to say "none" outright.
    if (!style.transparent) {
        xml.Raw(" fo:background-color=\"");
        AppendOdfColor(xml, style.backColor);
        xml.Raw("\"");
    }
    xml.Raw(" style:vertical-align=\"").Raw(vAlign).Raw("\"/><style:graphic-properties");
    if (style.transparent) {
        xml.Raw(" draw:fill=\"none\"");
    } else {
        xml.Raw(" draw:fill=\"solid\" draw:fill-color=\"");
        AppendOdfColor(xml, style.backColor);
        xml.Raw("\"");
    }
    xml.Raw(" draw:textarea-vertical-align=\"").Raw(vAlign).Raw("\"");
    WritePaddings(xml, style);
    // The mode can be null; the paragraph properties then take lr-tb, so the attribute has a value
    // in either case.
    const char* mode = OdfWritingMode(style.textDirection);
    xml.Raw("/><style:paragraph-properties style:writing-mode=\"").Raw(mode ? mode : "lr-tb").Raw("\"");
    AppendOdfBorderSides(xml, style.lines, PenInches);
    xml.Raw("/></style:style>");
}

// Numbered from 0, unlike the cell and paragraph styles: the first one is f0. The cells hold the
// bare index, and WriteTableFrame puts the "f" before it.
void WriteTextStyle(XmlText& xml, const OdpTextStyle& style, size_t index) {
    xml.Raw("<style:style style:name=\"f")
        .Int(static_cast<long long>(index))
        .Raw("\" style:family=\"text\"><style:text-properties fo:language=\"en\" style:country-asian=\"KR\""
             " fo:country=\"US\" style:language-asian=\"ko\"");
    // OpenDocument keeps separate sizes for Western, Asian and complex scripts. Writing the same
    // size to the three keeps Hangul and Latin letters in one line equally large.
    for (const char* name :
         {" style:font-size-complex=\"", " style:font-size-asian=\"", " fo:font-size=\""}) {
        xml.Raw(name);
        Inches(xml, style.size);
        xml.Raw("\"");
    }
    xml.Raw(" style:font-pitch-asian=\"fixed\" style:font-pitch=\"fixed\""
            " style:font-family-generic-asian=\"roman\" style:font-family-generic=\"roman\""
            " style:font-family-asian=\"")
        .Text(style.face)
        .Raw("\" fo:font-family=\"")
        .Text(style.face)
        .Raw("\" fo:color=\"");
    AppendOdfColor(xml, style.color);
    xml.Raw("\"");
    AppendOdfFontWeightAndStyle(xml, style.style);
    if (style.underline)
        xml.Raw(" style:text-underline-mode=\"continuous\" style:text-underline-width=\"auto\""
                " style:text-underline-style=\"solid\" style:text-underline-type=\"single\"");
    if (style.strikeOut)
        xml.Raw(" style:text-line-through-color=\"font-color\" style:text-line-through-width=\"auto\""
                " style:text-line-through-style=\"solid\" style:text-line-through-type=\"single\"");
    // A spacing of 0 writes no attribute; a negative one is written and draws the letters closer
    // together.
    if (style.letterSpacing != 0) {
        xml.Raw(" fo:letter-spacing=\"");
        Inches(xml, style.letterSpacing);
        xml.Raw("\"");
    }
    xml.Raw("/></style:style>");
}

// Turns neighbouring edges into sizes, in points: n edges give n - 1 styles. For table P1T1 with
// column edges 0, 72 and 108 it writes P1T1.C1 as 1 inch and P1T1.C2 as half an inch. The loop
// starts at 1, so an empty list or a single edge writes nothing.
void WriteEdgeStyles(XmlText& xml, const CString& tableName, const std::vector<int>& edges, bool columns) {
    for (size_t i = 1; i < edges.size(); ++i) {
        xml.Raw("<style:style style:name=\"")
            .Text(tableName)
            .Raw(columns ? ".C" : ".R")
            .Int(static_cast<long long>(i))
            .Raw(columns
                     ? "\" style:family=\"table-column\"><style:table-column-properties style:column-width=\""
                     : "\" style:family=\"table-row\"><style:table-row-properties style:row-height=\"");
        Inches(xml, edges[i] - edges[i - 1]);
        xml.Raw("\"/></style:style>");
    }
}

// The name serves as frame name, id and file name under media/, so it has to be the one
// SaveOdfPicture gave. The position already includes the margins, and the style a381 comes from
// the fixed text in WriteContent.
void WritePicture(XmlText& xml, const CString& name, int x, int y, int width, int height) {
    xml.Raw("<draw:frame draw:name=\"")
        .Text(name)
        .Raw(
            "\" draw:style-name=\"a381\" style:rel-height=\"scale\" style:rel-width=\"scale\" svg:height=\"");
    Inches(xml, height);
    xml.Raw("\" svg:width=\"");
    Inches(xml, width);
    xml.Raw("\" svg:y=\"");
    Inches(xml, y);
    xml.Raw("\" svg:x=\"");
    Inches(xml, x);
    xml.Raw("\" draw:id=\"").Text(name);
    xml.Raw("\"><draw:image xlink:actuate=\"onLoad\" xlink:show=\"embed\" xlink:type=\"simple\" "
            "xlink:href=\"media/")
        .Text(name)
        .Raw(".png\"/><svg:desc>")
        .Text(name)
        .Raw(".png</svg:desc></draw:frame>");
}

void WriteShape(XmlText& xml, const CString& name, const OdfShape& shape) {
    if (shape.kind == OdfShape::Kind::Line) {
        // The box is kept with its top left corner, so the direction decides which diagonal is
        // drawn. With x 10 and width 50, a rising line runs from x 60 at the top to x 10 at the
        // bottom, and a falling one from 10 to 60.
        const bool rising = shape.direction != 0;
        xml.Raw("<draw:connector draw:id=\"").Text(name).Raw("\" draw:style-name=\"a").Text(name);
        xml.Raw("\" draw:type=\"line\" svg:y2=\"");
        Inches(xml, shape.y + shape.height);
        xml.Raw("\" svg:x2=\"");
        Inches(xml, rising ? shape.x : shape.x + shape.width);
        xml.Raw("\" svg:y1=\"");
        Inches(xml, shape.y);
        xml.Raw("\" svg:x1=\"");
        Inches(xml, rising ? shape.x + shape.width : shape.x);
        xml.Raw("\"><svg:title/><svg:desc/></draw:connector>");
        return;
    }
    // Ellipses and rounded rectangles as the drawing shapes of their own,
    // which keep the outline's curve.
    const bool ellipse = shape.kind == OdfShape::Kind::Ellipse;
    // The corner radius counts for rectangles alone; an ellipse ignores it. A rectangle with a
    // radius of 0 or less goes out as a custom shape with square corners.
    const bool rounded = !ellipse && shape.cornerRadius > 0;
    xml.Raw(ellipse ? "<draw:ellipse" : rounded ? "<draw:rect" : "<draw:custom-shape");
    xml.Raw(" draw:id=\"").Text(name).Raw("\" draw:style-name=\"a").Text(name).Raw("\"");
    if (rounded) {
        xml.Raw(" draw:corner-radius=\"");
        Inches(xml, shape.cornerRadius);
        xml.Raw("\"");
    }
    xml.Raw(" svg:height=\"");
    Inches(xml, shape.height);
    xml.Raw("\" svg:width=\"");
    Inches(xml, shape.width);
    xml.Raw("\" svg:y=\"");
    Inches(xml, shape.y);
    xml.Raw("\" svg:x=\"");
    Inches(xml, shape.x);
    xml.Raw("\"><svg:title/><svg:desc/>");
    // The closing tag has to match the element chosen above. A custom shape also needs its
    // outline: the path runs round the corners of a 21600 by 21600 view box, which is stretched
    // over the shape's width and height.
    if (ellipse || rounded)
        xml.Raw(ellipse ? "</draw:ellipse>" : "</draw:rect>");
    else
        xml.Raw("<draw:enhanced-geometry draw:enhanced-path=\"M 0 0 L 21600 0 21600 "
                "21600 0 21600 Z N\" xmlns:dr3d=\"urn:oasis:names:tc:opendocument:xmlns:dr3d:1.0\""
                " svg:viewBox=\"0 0 21600 21600\" draw:type=\"non-primitive\"/></draw:custom-shape>");
}

} // namespace

// Decides whether two cells share one style. A property that WriteCellStyle writes has to be
// compared here, or a cell would get the look of another one. The lines are compared up to but not
// including kOdfDiagonalUp, so cells that differ from there on still share a style. The back
// colour counts even when both are transparent, which at worst gives two equal-looking styles.
bool OdpCellStyle::SameAs(const OdpCellStyle& other) const {
    return vAlign == other.vAlign && backColor == other.backColor && transparent == other.transparent &&
           paddingTop == other.paddingTop && paddingLeft == other.paddingLeft &&
           paddingRight == other.paddingRight && paddingBottom == other.paddingBottom &&
           textDirection == other.textDirection &&
           std::equal(lines.begin(), lines.begin() + kOdfDiagonalUp, other.lines.begin());
}

OdpDocument::OdpDocument(const OdpPageSetup& setup) : m_setup(setup), m_package(kOdfMediaType) {
    // Negative margins count as 0. The margins are added to the positions of the objects and
    // written as the page's own, so both uses see the same cleaned values.
    m_setup.topMargin = std::max(0, setup.topMargin);
    m_setup.leftMargin = std::max(0, setup.leftMargin);
    m_setup.bottomMargin = std::max(0, setup.bottomMargin);
    m_setup.rightMargin = std::max(0, setup.rightMargin);
}

bool OdpDocument::TryOpen(CString& error, bool spooled) {
    if (!m_package.TryOpen(CString("zelreport_odt"), error))
        return false;
    // Without spools the entries of m_spools stay null. SpoolSlides then does nothing, and
    // WriteRun takes the slides from memory.
    if (!spooled)
        return true;
    // The names have to stand in the order of the Run values, because the same number picks the
    // file here and the spool in m_spools.
    static constexpr const char* kRunFiles[RunCount] = {"shape-styles.xml", "column-styles.xml",
                                                        "row-styles.xml", "slides.xml"};
    // Each run is deflated on one thread of its own beside the slides being
    // drawn, which keeps pace with them: a pool of threads for each of the
    // four would hold a compressor and a megabyte chunk or two per thread.
    for (size_t run = 0; run < RunCount; ++run) {
        m_spools[run] = std::make_unique<XmlSpool>(m_package.GetStreamedLevel(), XmlSpool::Deflate::OnWorker);
        if (!m_spools[run]->Open(m_package.WorkPathOf(CString(kRunFiles[run])), error)) {
            // It is four spools or none: SpoolSlides looks at the Bodies spool alone and then uses
            // the others without a test, so a set opened halfway must not stay behind.
            for (std::unique_ptr<XmlSpool>& spool : m_spools)
                spool.reset();
            return false;
        }
    }
    return true;
}

// A new slide means that the ones before it are finished, so this is where they can leave memory.
// The slide added here stays in m_slides and takes the objects drawn next.
void OdpDocument::NewSlide() {
    SpoolSlides();
    m_slides.emplace_back();
}

// The reference holds until the next NewSlide, which may empty or regrow m_slides.
OdpDocument::Slide& OdpDocument::CurrentSlide() {
    // An object drawn before the first slide starts one rather than being
    // lost.
    if (m_slides.empty())
        m_slides.emplace_back();
    return m_slides.back();
}

// The index is what a cell carries as its text style and what ends up after the "f" in
// content.xml. Entries of m_textStyles therefore must keep their places once an index has been
// handed out, also because spooled slides already have it in their text.
int OdpDocument::GetTextStyle(const OdpTextStyle& style) {
    return static_cast<int>(OdfFindOrAppend(m_textStyles, style, std::equal_to<>(), m_lastTextStyle));
}

// The three values together are the key, so the same alignment with another line height is a style
// of its own. WriteContent unpacks the key in this order and names the styles from pl1 on; the
// names given out here have to agree with that.
CString OdpDocument::GetParagraphStyle(int hAlign, int lineHeight, int spaceBefore) {
    const std::array<int, 3> key{hAlign, lineHeight, spaceBefore};
    return m_paragraphStyleNames.Of(
        OdfFindOrAppend(m_paragraphStyles, key, std::equal_to<>(), m_lastParagraphStyle));
}

// Compares with SameAs rather than field by field, so that cells whose written styles would be
// equal apart from what SameAs leaves out end up with one name.
CString OdpDocument::GetCellStyle(const OdpCellStyle& style) {
    const size_t index = OdfFindOrAppend(
        m_cellStyles, style,
        [](const OdpCellStyle& known, const OdpCellStyle& asked) { return known.SameAs(asked); },
        m_lastCellStyle);
    return m_cellStyleNames.Of(index);
}

void OdpDocument::AddPicture(int x, int y, int width, int height, const CxImage& picture) {
    CString name;
    // The picture goes into the package at once, and the slide keeps its name and box. A failure
    // is not returned to the caller: it stays in m_pictureError, and TrySave then refuses to write
    // the document.
    if (!SaveOdfPicture(m_package, m_pictureCount, picture, name, m_pictureError))
        return;
    const OdfBox box = NormalizedOdfBox(x, y, width, height);
    // Pictures and shapes take the margins as they are added, tables when they are written. Adding
    // them at both ends would shift an object twice.
    CurrentSlide().pictures.push_back(
        PictureFrame{name, box.x + m_setup.leftMargin, box.y + m_setup.topMargin, box.width, box.height});
}

void OdpDocument::AddShape(const OdfShape& shape) {
    Slide& slide = CurrentSlide();
    OdfShape copy = NormalizedOdfShape(shape);
    // The number is the count of shapes before this one, so a slide's first shape is 0. It is set
    // on the copy, whatever number the caller's shape had, which keeps the names on a slide
    // distinct.
    copy.number = static_cast<int>(slide.shapes.size());
    copy.x += m_setup.leftMargin;
    copy.y += m_setup.topMargin;
    slide.shapes.push_back(copy);
}

void OdpDocument::AddTable(const GridTable& table) {
    Slide& slide = CurrentSlide();
    TableFrame frame;
    // CurrentSlide has run by now, so m_slides counts the slide being drawn even if it was just
    // started. With 3 slides spooled and 1 in memory this is slide 4, and its first table is P4T1
    // in the frame P4.fr1.
    const int slideNumber = static_cast<int>(m_spooledSlides + m_slides.size());
    const int tableNumber = static_cast<int>(slide.tables.size()) + 1;
    frame.name = CString("P") + FormatString(CString("%dT%d"), slideNumber, tableNumber);
    frame.frameName = CString("P") + FormatString(CString("%d.fr%d"), slideNumber, tableNumber);
    // The position is kept without the margins; WriteTableFrame adds them.
    frame.x = table.x;
    frame.y = table.y;
    frame.width = table.width;
    frame.height = table.height;
    frame.cells = OdfTakeCellsInside<OdpTextCell>(table);
    // The edges come from the cells just taken, not from the table, so the column and row styles
    // match the grid that WriteTableFrame builds from the same cells.
    frame.columnEdges = OdfCellEdges(OdfCellList(frame.cells), true);
    frame.rowEdges = OdfCellEdges(OdfCellList(frame.cells), false);
    slide.tables.push_back(std::move(frame));
}

void OdpDocument::WriteTableFrame(XmlText& xml, const TableFrame& frame) const {
    // Built anew from the stored cells and edges. WriteEdgeStyles numbers its styles by the same
    // edges, which is why the column and row numbers below find their styles.
    const OdfCellGrid grid(OdfCellList(frame.cells), frame.columnEdges, frame.rowEdges);
    // A frame none of whose cells takes a slot would be a table without rows.
    if (grid.GetColumnCount() == 0 || grid.GetRowCount() == 0)
        return;
    xml.Raw("<draw:frame draw:id=\"").Text(frame.frameName).Raw("\" draw:name=\"").Text(frame.name);
    xml.Raw("\" svg:x=\"");
    Inches(xml, m_setup.leftMargin + frame.x);
    xml.Raw("\" svg:y=\"");
    Inches(xml, m_setup.topMargin + frame.y);
    xml.Raw("\" svg:width=\"");
    Inches(xml, frame.width);
    xml.Raw("\" svg:height=\"");
    Inches(xml, frame.height);
    // No table design: its banded rows would fill cells the report leaves
    // transparent.
    xml.Raw("\"><table:table table:style-name=\"a391\">");
    // Columns are counted from 1 here, as in their style names; WriteRows counts rows from 0, so
    // the row's name takes r + 1.
    for (int c = 1; c <= grid.GetColumnCount(); ++c)
        xml.Raw("<table:table-column table:style-name=\"").Text(frame.name).Raw(".C").Int(c).Raw("\"/>");
    grid.WriteRows(
        xml,
        [&](int r) {
            xml.Raw("<table:table-row table:style-name=\"").Text(frame.name).Raw(".R").Int(r + 1).Raw("\">");
        },
        "<table:covered-table-cell/>",
        [&](const OdfCellGrid::Slot& slot) {
            const OdpTextCell& cell = frame.cells[static_cast<size_t>(slot.cell)];
            xml.Raw("<table:table-cell table:style-name=\"").Text(cell.cellStyle).Raw("\"");
            // A span of 1 is what a reader assumes, so it is left out. The slots that a wider or
            // taller cell hides are filled with the covered-cell element passed above.
            if (slot.rowSpan > 1)
                xml.Raw(" table:number-rows-spanned=\"").Int(slot.rowSpan).Raw("\"");
            if (slot.columnSpan > 1)
                xml.Raw(" table:number-columns-spanned=\"").Int(slot.columnSpan).Raw("\"");
            xml.Raw(">");
            size_t lines = 0;
            ForEachOdfLine(cell.text.View(), [&](std::u16string_view line) {
                // Counts the lines as they come, so that a line can be matched with its paragraph
                // style and its spans.
                const size_t index = lines++;
                const CString& style = OdfLineParagraphStyle(cell, index);
                xml.Raw("<text:list text:style-name=\"e1\"><text:list-item><text:p text:style-name=\"");
                // A line with no paragraph style of its own falls back to p1, p2 or p3 by the
                // cell's alignment.
                if (style.IsEmpty())
                    xml.Raw(ParagraphStyleOf(cell.hAlign));
                else
                    xml.Text(style);
                xml.Raw("\" text:class-names=\"\">");
                // A line with spans is written from them, and its plain text is not used. The list
                // of spans may be shorter than the text or hold empty entries: with 3 lines and
                // spans for the first alone, the other two go out whole in the cell's text style.
                if (index < cell.lineSpans.size() && !cell.lineSpans[index].empty()) {
                    for (const auto& [text, textStyle] : cell.lineSpans[index]) {
                        xml.Raw("<text:span text:style-name=\"f")
                            .Int(textStyle)
                            .Raw("\" text:class-names=\"\">");
                        AppendOdfTextLine(xml, text.View());
                        xml.Raw("</text:span>");
                    }
                } else {
                    xml.Raw("<text:span text:style-name=\"f")
                        .Int(cell.textStyle)
                        .Raw("\" text:class-names=\"\">");
                    AppendOdfTextLine(xml, line);
                    xml.Raw("</text:span>");
                }
                xml.Raw("</text:p></text:list-item></text:list>");
            });
            xml.Raw("</table:table-cell>");
        });
    xml.Raw("</table:table></draw:frame>");
}

// Writes what one slide adds to one run. SpoolSlides and WriteRun both come through here, so a
// slide reads the same whether it was spooled or kept in memory. The number t counts from 0 over
// the whole document, spooled slides included.
void OdpDocument::AppendRun(XmlText& xml, Run run, size_t t, const Slide& slide) const {
    switch (run) {
    case ShapeStyles:
        for (const OdfShape& shape : slide.shapes)
            WriteShapeStyle(xml, ShapeName(t, shape), shape);
        break;
    case ColumnStyles:
    case RowStyles:
        for (const TableFrame& frame : slide.tables)
            WriteEdgeStyles(xml, frame.name, run == ColumnStyles ? frame.columnEdges : frame.rowEdges,
                            run == ColumnStyles);
        break;
    case Bodies:
        xml.Raw("<draw:page draw:name=\"Slide")
            .Int(static_cast<long long>(t + 1))
            .Raw("\" draw:style-name=\"a380\" draw:master-page-name=\"")
            .Raw(kMasterPageName)
            .Raw("\" presentation:presentation-page-layout-name=\"Master1-PPL1\">");
        // Objects later in the page lie over earlier ones, so pictures cover tables, and shapes
        // cover both, whatever order they were added in.
        for (const TableFrame& frame : slide.tables)
            WriteTableFrame(xml, frame);
        for (const PictureFrame& picture : slide.pictures)
            WritePicture(xml, picture.name, picture.x, picture.y, picture.width, picture.height);
        for (const OdfShape& shape : slide.shapes)
            WriteShape(xml, ShapeName(t, shape), shape);
        xml.Raw("</draw:page>");
        break;
    case RunCount:
        break;
    }
}

// Spooled text goes first and the slides in memory follow, which keeps the slides in order. With 5
// slides spooled, the first one in memory has t = 5 and becomes Slide6.
bool OdpDocument::WriteRun(XmlText& xml, Run run, CString& error) {
    if (m_spools[run] && !TakeOdfSpool(*m_spools[run], xml, error))
        return false;
    for (size_t i = 0; i < m_slides.size(); ++i) {
        AppendRun(xml, run, m_spooledSlides + i, m_slides[i]);
        // Checked after each slide, so full buffers can be passed on before the next slide is
        // built.
        if (!xml.FlushIfFull(error))
            return false;
    }
    return true;
}

// Moves the slides in memory into the four runs. After a failure a slide may stand in some runs
// and not in others, so the error is kept, later calls do nothing, and WriteContent reports it
// instead of writing an uneven document.
void OdpDocument::SpoolSlides() {
    // Once the content has been written the spools take no more text: the
    // slides after it stay here and are written after the spooled ones.
    if (!m_spools[Bodies] || m_spools[Bodies]->IsEnded() || !m_spoolError.IsEmpty() || m_slides.empty())
        return;
    for (size_t i = 0; i < m_slides.size(); ++i)
        for (int run = 0; run < RunCount; ++run) {
            XmlSpool& spool = *m_spools[static_cast<size_t>(run)];
            AppendRun(spool.Xml(), static_cast<Run>(run), m_spooledSlides + i, m_slides[i]);
            if (!CommitOdfSpool(spool, m_spoolScratch, m_spoolError))
                return;
        }
    // Raised after the loop, which still numbers from the old count, and before the slides are
    // dropped, so that the next slide goes on with the numbering.
    m_spooledSlides += m_slides.size();
    m_slides.clear();
}

// A slide adds text at four places that lie far apart, shape, column and row styles and then its
// body, and the styles have to stand before the body. That is why the slides are kept as four
// runs. The pooled styles are written here from memory, since later slides may still have added to
// them.
bool OdpDocument::WriteContent(XmlText& xml, CString& error) {
    if (!m_spoolError.IsEmpty()) {
        error = m_spoolError;
        return false;
    }
    xml.Raw(kOdfXmlDeclaration)
        .Raw("<office:document-content")
        .Raw(kOdfNamespacesBeforeScript)
        .Raw(kOdfScriptNamespace)
        .Raw(kOdfNamespacesAfterScript);
    // a380 is the style of the slides themselves, with a white background and the master page's
    // footer fields hidden; a381 is the style of the pictures.
    xml.Raw("><office:automatic-styles>"
            "<style:style style:family=\"drawing-page\" style:name=\"a380\"><style:drawing-page-properties"
            " draw:fill=\"solid\" draw:fill-color=\"#ffffff\" draw:opacity=\"100%\""
            " presentation:visibility=\"visible\" draw:background-size=\"border\""
            " presentation:background-objects-visible=\"true\" presentation:background-visible=\"true\""
            " presentation:display-header=\"false\" presentation:display-footer=\"false\""
            " presentation:display-page-number=\"false\" presentation:display-date-time=\"false\"/>"
            "</style:style><style:style style:name=\"a381\" style:family=\"graphic\""
            " style:parent-style-name=\"Graphics\"><style:graphic-properties draw:fill=\"none\""
            " draw:stroke=\"none\"/></style:style>");
    if (!WriteRun(xml, ShapeStyles, error))
        return false;
    xml.Raw("<style:style style:family=\"table\" style:name=\"a391\"><style:table-properties"
            " style:writing-mode=\"lr-tb\"/></style:style>");
    if (!WriteRun(xml, ColumnStyles, error) || !WriteRun(xml, RowStyles, error))
        return false;
    xml.Raw("<style:style style:name=\"p1\" style:family=\"paragraph\"><style:paragraph-properties"
            " style:text-autospace=\"none\"/></style:style><style:style style:name=\"p2\""
            " style:family=\"paragraph\"><style:paragraph-properties style:text-autospace=\"none\""
            " fo:text-align=\"center\"/></style:style><style:style style:name=\"p3\""
            " style:family=\"paragraph\"><style:paragraph-properties style:text-autospace=\"none\""
            " fo:text-align=\"right\"/></style:style>");
    for (size_t i = 0; i < m_paragraphStyles.size(); ++i) {
        // The order has to be that of the key in GetParagraphStyle; the three are plain ints, so a
        // swap would compile.
        const auto [hAlign, lineHeight, spaceBefore] = m_paragraphStyles[i];
        xml.Raw("<style:style style:name=\"pl")
            .Int(static_cast<long long>(i + 1))
            .Raw("\" style:family=\"paragraph\"><style:paragraph-properties");
        // No space between Hangul and Latin letters beyond the text's own:
        // the page sets them side by side, and presentation readers widen
        // each change of script unless told not to.
        xml.Raw(" style:text-autospace=\"none\"");
        // Left and codes without an alignment of their own write no attribute, as in p1.
        if (hAlign == 1 || hAlign == 2)
            xml.Raw(hAlign == 1 ? " fo:text-align=\"center\"" : " fo:text-align=\"right\"");
        xml.Raw(" fo:line-height=\"");
        Inches(xml, lineHeight);
        xml.Raw("\"");
        if (spaceBefore > 0) {
            xml.Raw(" fo:margin-top=\"");
            Inches(xml, spaceBefore);
            xml.Raw("\"");
        }
        xml.Raw("/></style:style>");
    }
    for (size_t i = 0; i < m_cellStyles.size(); ++i)
        WriteCellStyle(xml, m_cellStyles[i], i);
    // Written with the bare index, so the names start at f0 and agree with the numbers the spans
    // already hold.
    for (size_t i = 0; i < m_textStyles.size(); ++i)
        WriteTextStyle(xml, m_textStyles[i], i);
    // The list of a cell's paragraphs shows no bullet or number, which
    // presentation readers would otherwise put before every line.
    xml.Raw("<text:list-style style:name=\"e1\"><text:list-level-style-number text:level=\"1\" "
            "style:num-format=\"\"/></text:list-style></office:automatic-styles>"
            "<office:body><office:presentation>");
    if (!WriteRun(xml, Bodies, error))
        return false;
    xml.Raw("<presentation:settings/></office:presentation></office:body></office:document-content>");
    return true;
}

// Builds the content as one string in memory. An empty string stands for failure; the reason is
// not handed on.
std::string OdpDocument::BuildContent() {
    XmlText xml;
    CString error;
    if (!WriteContent(xml, error))
        return std::string();
    return xml.Str();
}

namespace {

// The strings go out through Raw, so they have to be ready XML, with the measures carrying their
// unit. A null field stands for a frame without one, as in the footer.
struct MasterFrame {
    const char* id;
    const char* name;
    const char* x;
    const char* width;
    const char* kind;
    // The field the frame shows, if any.
    const char* field;
};

// The footer fields of the master page. They name no style: the slides
// hide them, and a style name the package does not define would make the
// package refer to nothing.
void WriteMasterFrame(XmlText& xml, const MasterFrame& frame) {
    xml.Raw("<draw:frame draw:id=\"")
        .Raw(frame.id)
        .Raw("\" draw:name=\"")
        .Raw(frame.name)
        .Raw("\" svg:x=\"")
        .Raw(frame.x)
        .Raw("\" svg:y=\"10.0409in\" svg:width=\"")
        .Raw(frame.width)
        .Raw("\" svg:height=\"0.57677in\" presentation:class=\"")
        .Raw(frame.kind)
        .Raw("\" presentation:placeholder=\"false\"><draw:text-box><text:p text:class-names=\"\">");
    if (frame.field)
        xml.Raw("<text:span text:class-names=\"\">").Raw(frame.field).Raw("</text:span>");
    xml.Raw("<text:span text:class-names=\"\"/></text:p></draw:text-box><svg:desc/></draw:frame>");
}

} // namespace

// Holds what content.xml refers to by name: the master page, the page layout Master1-PPL1 and the
// parent style "Graphics". Renaming one of them here means renaming it there too.
std::string OdpDocument::BuildStyles() const {
    XmlText xml;
    xml.Raw(kOdfXmlDeclaration)
        .Raw("<office:document-styles")
        .Raw(kOdfNamespacesBeforeScript)
        .Raw(kOdfNamespacesAfterScript);
    xml.Raw("><office:styles><style:presentation-page-layout style:name=\"Master1-PPL1\""
            " style:display-name=\"제목 슬라이드\">");
    struct Placeholder {
        const char* object;
        const char* x;
        const char* y;
        const char* width;
        const char* height;
    };
    static const Placeholder kPlaceholders[] = {
        {"title", "0.75in", "2.32986in", "8.5in", "1.60764in"},
        {"subtitle", "1.5in", "4.25in", "7in", "1.91667in"},
        {"date-time", "0.5in", "6.95139in", "2.33333in", "0.39931in"},
        {"footer", "3.41667in", "6.95139in", "3.16667in", "0.39931in"},
        {"page-number", "7.16667in", "6.95139in", "2.33333in", "0.39931in"},
    };
    for (const Placeholder& p : kPlaceholders)
        xml.Raw("<presentation:placeholder presentation:object=\"")
            .Raw(p.object)
            .Raw("\" svg:x=\"")
            .Raw(p.x)
            .Raw("\" svg:y=\"")
            .Raw(p.y)
            .Raw("\" svg:width=\"")
            .Raw(p.width)
            .Raw("\" svg:height=\"")
            .Raw(p.height)
            .Raw("\"/>");
    // "Graphics" is the parent of the picture style in content.xml.
    xml.Raw("</style:presentation-page-layout><style:default-style style:family=\"graphic\">"
            "<style:graphic-properties draw:fill=\"solid\" draw:fill-color=\"#4f81bd\" draw:opacity=\"100%\""
            " draw:stroke=\"solid\" svg:stroke-width=\"0.02778in\" svg:stroke-color=\"#385d8a\""
            " svg:stroke-opacity=\"100%\"/></style:default-style>"
            "<style:style style:name=\"Graphics\" style:family=\"graphic\"/>");
    AppendOdfStrokeDashes(xml);
    xml.Raw("</office:styles>"
            "<office:automatic-styles><style:page-layout style:name=\"pageLayout1\">"
            "<style:page-layout-properties");
    // The slide's margins as the report's; the shapes stand from the
    // slide's edge, where they already take the margins.
    AppendOdfPageMargins(xml, m_setup, Inches);
    xml.Raw(" fo:page-width=\"");
    Inches(xml, m_setup.pageWidth);
    xml.Raw("\" fo:page-height=\"");
    Inches(xml, m_setup.pageHeight);
    // The orientation is a word beside the size. Width and height go out as they stand in the
    // setup and are not swapped for landscape.
    xml.Raw(m_setup.landscape ? "\" style:print-orientation=\"landscape\"/>"
                              : "\" style:print-orientation=\"portrait\"/>");
    xml.Raw("</style:page-layout></office:automatic-styles><office:master-styles><draw:layer-set>"
            "<draw:layer draw:name=\"Master1-bg\" draw:protected=\"true\"/></draw:layer-set>"
            "<style:master-page style:name=\"")
        .Raw(kMasterPageName)
        .Raw("\" style:page-layout-name=\"pageLayout1\">");
    static const MasterFrame kFrames[] = {
        {"id38", "날짜 개체 틀 1", "0.375in", "1.75in", "date-time", "<text:date text:fixed=\"false\"/>"},
        {"id39", "바닥글 개체 틀 2", "2.5625in", "2.375in", "footer", nullptr},
        {"id40", "슬라이드 번호 개체 틀 3", "5.375in", "1.75in", "page-number",
         "<text:page-number style:num-format=\"1\" text:fixed=\"false\"/>"},
    };
    for (const MasterFrame& frame : kFrames)
        WriteMasterFrame(xml, frame);
    xml.Raw("</style:master-page></office:master-styles></office:document-styles>");
    return xml.Str();
}

std::string OdpDocument::BuildMeta() const {
    return std::string(kOdfXmlDeclaration) + "<office:document-meta xmlns:office=\"" + kOfficeNamespace +
           "\" xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\""
           " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
           " office:version=\"1.1\"></office:document-meta>";
}

// There are no settings to record, so the part is a bare root element.
std::string OdpDocument::BuildSettings() const {
    return std::string(kOdfXmlDeclaration) +
           "<office:document-settings xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\""
           " xmlns:office=\"" +
           kOfficeNamespace + "\"/>";
}

// A picture that failed while drawing stops the save before a part is added. A spool error comes
// out later, through WriteContent.
bool OdpDocument::TrySave(const OdfPackage::Output& out, CString& error) {
    if (!m_pictureError.IsEmpty()) {
        error = m_pictureError;
        return false;
    }
    // The names listed have to match the parts added below, so a new part needs its entry here as
    // well.
    m_package.AddPart(
        "META-INF/manifest.xml",
        m_package.BuildManifest({"content.xml", "meta.xml", "settings.xml", "mimetype", "styles.xml"}, {}));
    // The content is handed over as a function that writes into the text it is given, so a long
    // document need not stand in memory as one string. It captures this object, which has to stay
    // alive until TryWrite is done.
    m_package.AddStreamedPart("content.xml",
                              [this](XmlText& xml, CString& why) { return WriteContent(xml, why); });
    m_package.AddPart("meta.xml", BuildMeta());
    m_package.AddPart("settings.xml", BuildSettings());
    m_package.AddPart("styles.xml", BuildStyles());
    return m_package.TryWrite(out, error);
}
