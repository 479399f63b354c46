// The DOCX writer's pieces: the grid split of a page's text cells into
// tables, the XML of cells, borders, shapes and picture anchors, the
// relationship ids and section properties of the package, the order of
// the elements the schema fixes, escaping, and failures reported as such.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "MarkupTableRuns.h"
#include "export/OOXML/docx/DocxWriter.h"
#include "platform/CxImage.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace docx_writer_test {

namespace {

struct Rect {
    int x, y, width, height;
    friend bool operator==(const Rect&, const Rect&) = default;
};

std::string Describe(const std::vector<Rect>& rects) {
    std::string text;
    for (const Rect& r : rects)
        text += "(" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
                std::to_string(r.height) + ")";
    return text;
}

DocxPageSetup PlainSetup() {
    DocxPageSetup setup;
    setup.pageWidth = 595;
    setup.pageHeight = 842;
    setup.printableWidth = 595;
    setup.printableHeight = 842;
    return setup;
}

// A page with a header and a footer band.
DocxPageSetup BandedSetup() {
    DocxPageSetup setup = PlainSetup();
    setup.topMargin = 20;
    setup.printableHeight = 800;
    setup.headerHeight = 40;
    setup.footerHeight = 20;
    return setup;
}

// A document and its device, with no margins, so that cells keep their
// coordinates.
struct Page {
    explicit Page(DocxPageSetup setup = PlainSetup()) : writer(&measuring, 2007, CString("Korean"), setup) {
        device = writer.CreateDC();
        writer.EndPage(*device);
    }
    void Cell(const Rect& r, const char* text = "x", int area = -1) {
        device->AddCell(r.x, r.y, r.width, r.height, CString::FromUtf8(text), CString(), 0, EntryMargins{}, 0,
                        area);
    }
    std::vector<Rect> Tables() {
        std::vector<Rect> rects;
        DocxPage& page = writer.GetDocument().GetBody().GetCurrentPage();
        for (size_t i = 0; i < page.GetTableCount(); ++i) {
            DocxTable& t = page.GetTable(i);
            rects.push_back({t.GetX(), t.GetY(), t.GetWidth(), t.GetHeight()});
        }
        return rects;
    }
    CDC measuring;
    DocxWriter writer;
    std::unique_ptr<DocxPageDevice> device;
};

// The names of the child elements of the first `parent` element, in order.
std::vector<std::string> Children(const std::string& xml, const std::string& parent) {
    std::vector<std::string> names;
    size_t at = xml.find("<" + parent + ">");
    if (at == std::string::npos)
        at = xml.find("<" + parent + " ");
    if (at == std::string::npos)
        return names;
    at = xml.find('>', at) + 1;
    int depth = 0;
    while (at < xml.size()) {
        const size_t open = xml.find('<', at);
        if (open == std::string::npos)
            break;
        const size_t close = xml.find('>', open);
        const std::string tag = xml.substr(open + 1, close - open - 1);
        at = close + 1;
        if (tag[0] == '/') {
            if (depth == 0)
                break;
            --depth;
            continue;
        }
        const std::string name = tag.substr(0, tag.find_first_of(" /"));
        if (depth == 0)
            names.push_back(name);
        if (tag.back() != '/')
            ++depth;
    }
    return names;
}

// True when `names` appear in the order of `schema` (repeats only where
// the element repeats, such as rows).
bool InSchemaOrder(const std::vector<std::string>& names, const std::vector<std::string>& schema) {
    size_t last = 0;
    for (const std::string& name : names) {
        auto it = std::find(schema.begin(), schema.end(), name);
        if (it == schema.end())
            return false;
        const size_t index = static_cast<size_t>(it - schema.begin()) + 1;
        if (index < last || (index == last && name != "w:tr"))
            return false;
        last = index;
    }
    return true;
}

DocxCellInfo PlainCell(int x, int y, int width, int height, const char* text) {
    DocxCellInfo cell;
    cell.x = x;
    cell.y = y;
    cell.width = width;
    cell.height = height;
    cell.text = CString::FromUtf8(text);
    cell.fontSize = 10;
    cell.transparent = 1;
    for (DocxBorderInfo* side :
         {&cell.top, &cell.bottom, &cell.left, &cell.right, &cell.diagonalUp, &cell.diagonalDown})
        *side = DocxBorderInfo{kDocxLineNone, 0, 0};
    return cell;
}

std::string CellXml(const DocxCellInfo& info, int rightToLeft = 0) {
    return DocxTableCell(info, rightToLeft).ToXml();
}

} // namespace

TEST(DocxWriterTest, PageCellsAreCutIntoTableRegions) {
    struct Case {
        const char* name;
        std::vector<Rect> cells;
        std::vector<Rect> tables;
    };
    const Case cases[] = {
        {"side by side", {{0, 0, 10, 10}, {10, 0, 10, 10}}, {{0, 0, 20, 10}}},
        {"two equal rows",
         {{0, 0, 10, 10}, {10, 0, 10, 10}, {0, 10, 10, 10}, {10, 10, 10, 10}},
         {{0, 0, 20, 20}}},
        {"an empty grid column between",
         {{0, 0, 10, 10}, {20, 0, 10, 10}},
         {{0, 0, 10, 10}, {20, 0, 10, 10}}},
        {"a narrower row closes the region above",
         {{0, 0, 10, 10},
          {10, 0, 10, 10},
          {20, 0, 10, 10},
          {30, 0, 10, 10},
          {0, 10, 10, 10},
          {10, 10, 10, 10},
          {20, 10, 10, 10}},
         {{0, 0, 40, 10}, {0, 10, 30, 10}}},
        {"a cell spanning two rows beside an empty slot",
         {{0, 0, 10, 10}, {10, 0, 10, 20}, {20, 0, 10, 10}, {20, 10, 10, 10}},
         {{0, 0, 10, 10}, {10, 0, 10, 20}, {20, 0, 10, 20}}},
        {"a cell of zero width or height", {{0, 0, 0, 10}, {5, 5, 10, 0}}, {}},
        {"a cell drawn over is a table of its own",
         {{0, 0, 20, 10}, {10, 0, 20, 10}},
         {{0, 0, 20, 10}, {10, 0, 20, 10}}},
        {"no cells", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page;
        for (const Rect& r : c.cells)
            page.Cell(r);
        CString error;
        ASSERT_TRUE(page.device->FlushPage(error)) << error.ToUtf8();
        EXPECT_EQ(Describe(page.Tables()), Describe(c.tables));
    }
}

// Two cells spanning into the next row in one stretch: every cell lands in
// exactly one table, and no two tables overlap.
TEST(DocxWriterTest, SeveralSpanningCellsInOneRowMakeNoOverlappingTables) {
    Page page;
    const std::vector<Rect> cells = {{0, 0, 10, 10},  {10, 0, 10, 20},  {20, 0, 10, 10}, {30, 0, 10, 20},
                                     {40, 0, 10, 10}, {20, 10, 10, 10}, {40, 10, 10, 10}};
    for (size_t i = 0; i < cells.size(); ++i)
        page.Cell(cells[i], std::to_string(i).c_str());
    CString error;
    ASSERT_TRUE(page.device->FlushPage(error));
    DocxPage& body = page.writer.GetDocument().GetBody().GetCurrentPage();
    size_t placed = 0;
    std::vector<Rect> tables = page.Tables();
    for (size_t i = 0; i < body.GetTableCount(); ++i)
        placed += body.GetTable(i).GetCellCount();
    EXPECT_EQ(placed, cells.size()) << Describe(tables);
    for (size_t i = 0; i < tables.size(); ++i)
        for (size_t j = i + 1; j < tables.size(); ++j) {
            const Rect& a = tables[i];
            const Rect& b = tables[j];
            const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                               b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << Describe(tables);
        }
}

TEST(DocxWriterTest, CellsWriteTheirPropertiesRunsAndParagraphs) {
    struct Case {
        const char* name;
        DocxCellInfo cell;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    DocxCellInfo red = PlainCell(0, 0, 50, 20, "A");
    red.transparent = 0;
    red.backColor = 0x0000FF;
    DocxCellInfo arial = PlainCell(0, 0, 50, 20, "A\nB");
    arial.fontSize = 9;
    arial.lineSpace = 5;
    arial.fontFace = CString("Arial");
    DocxCellInfo gothic = arial;
    gothic.fontFace = CString(u"맑은 고딕");
    DocxCellInfo lines = PlainCell(0, 0, 50, 20, " x\r\ny \n");
    DocxCellInfo bordered = PlainCell(0, 0, 50, 20, "b");
    bordered.top = DocxBorderInfo{kDocxLineDashed, 2, 0x00FF00};
    bordered.diagonalDown = DocxBorderInfo{kDocxLineSingle, 1, 0};
    bordered.diagonalUp = DocxBorderInfo{kDocxLineDotDash, 1, 0xFF0000};
    DocxCellInfo vertical = PlainCell(0, 0, 50, 20, "v");
    vertical.textDirection = 4;
    vertical.hAlign = 2;
    vertical.vAlign = 0;
    DocxCellInfo styled = PlainCell(0, 0, 50, 20, "s");
    styled.fontStyle = 3;
    styled.underline = 1;
    styled.underlineColor = 0x112233;
    styled.strikeOut = 1;
    styled.wordWrap = 1;
    styled.marginLeft = 2;
    styled.hAlign = 1;
    styled.vAlign = 1;
    // The empty bordered cell that frames a picture: its entry leaves the
    // font unset (size -1).
    DocxCellInfo frame = PlainCell(0, 0, 48, 36, "");
    frame.fontSize = -1;
    frame.top = frame.bottom = frame.left = frame.right = DocxBorderInfo{kDocxLineSingle, 1, 0};
    const Case cases[] = {
        {"red cell",
         red,
         {"<w:tcW w:w=\"1000\" w:type=\"dxa\"/>", "<w:top w:val=\"nil\"/>", "<w:right w:val=\"nil\"/>",
          "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"ff0000\"/>", "<w:t>A</w:t>",
          "<w:jc w:val=\"left\"/>",
          "<w:autoSpaceDE w:val=\"0\"/><w:autoSpaceDN w:val=\"0\"/><w:spacing w:before=\"0\" w:after=\"0\" "
          "w:line=\"240\" w:lineRule=\"auto\"/>"},
         {"<w:sz ", "<w:tr2bl", "<w:tl2br", "<w:vAlign", "<w:tcMar>"}},
        // The spacing stands before every line but the first.
        {"line spacing",
         arial,
         {"<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>",
          "<w:spacing w:before=\"100\" w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>",
          "<w:sz w:val=\"18\"/><w:szCs w:val=\"18\"/>"},
         {"w:lineRule=\"exact\""}},
        {"line spacing with the Korean face", gothic, {"w:line=\"240\" w:lineRule=\"auto\""}, {}},
        {"two lines, a leading blank kept",
         lines,
         {"<w:t xml:space=\"preserve\"> x</w:t>", "<w:t>y </w:t>"},
         {"<w:t></w:t>"}},
        {"borders and both diagonals",
         bordered,
         // Eighths of a point, half a point per unit as the page draws
         // it: 2 units are 8, and 1 unit the file's least, 4.
         {"<w:top w:val=\"dashed\" w:sz=\"8\" w:space=\"0\" w:color=\"00ff00\"/>",
          "<w:tl2br w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/><w:tr2bl w:val=\"dotDash\" "
          "w:sz=\"4\" w:space=\"0\" w:color=\"0000ff\"/>"},
         {}},
        {"bottom to top text",
         vertical,
         {"<w:textDirection w:val=\"btLr\"/>", "<w:vAlign w:val=\"bottom\"/>", "<w:jc w:val=\"right\"/>"},
         {}},
        {"run styles",
         styled,
         {"<w:b/><w:bCs/><w:i/><w:iCs/><w:strike/>", "<w:u w:val=\"single\" w:color=\"332211\"/>",
          "<w:pPr><w:wordWrap/><w:autoSpaceDE", "<w:tcMar><w:left w:w=\"40\" w:type=\"dxa\"/></w:tcMar>",
          "<w:vAlign w:val=\"center\"/>", "<w:jc w:val=\"center\"/>"},
         {"<w:right w:w="}},
        // A run size must be positive: the cell keeps the document's size.
        {"picture frame cell without a font",
         frame,
         {"<w:top w:val=\"single\" w:sz=\"4\"", "<w:right w:val=\"single\" w:sz=\"4\""},
         {"<w:sz ", "<w:szCs "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml = CellXml(c.cell);
        for (const std::string& piece : c.present)
            EXPECT_NE(xml.find(piece), std::string::npos) << piece << "\n" << xml;
        for (const std::string& piece : c.absent)
            EXPECT_EQ(xml.find(piece), std::string::npos) << piece << "\n" << xml;
    }
    EXPECT_NE(CellXml(PlainCell(0, 0, 5, 5, "r"), 1).find("<w:rtl/></w:rPr>"), std::string::npos);
}

// No package of the schemas is at hand, so the order the schema fixes is
// checked here for every property element the writer makes.
TEST(DocxWriterTest, PropertiesStandInTheSchemasOrder) {
    const std::vector<std::string> tblPr = {"w:tblStyle",
                                            "w:tblpPr",
                                            "w:tblOverlap",
                                            "w:bidiVisual",
                                            "w:tblStyleRowBandSize",
                                            "w:tblStyleColBandSize",
                                            "w:tblW",
                                            "w:jc",
                                            "w:tblCellSpacing",
                                            "w:tblInd",
                                            "w:tblBorders",
                                            "w:shd",
                                            "w:tblLayout",
                                            "w:tblCellMar",
                                            "w:tblLook"};
    const std::vector<std::string> tcPr = {
        "w:cnfStyle", "w:tcW",   "w:gridSpan",      "w:hMerge",    "w:vMerge", "w:tcBorders", "w:shd",
        "w:noWrap",   "w:tcMar", "w:textDirection", "w:tcFitText", "w:vAlign", "w:hideMark"};
    const std::vector<std::string> borders = {"w:top", "w:left",    "w:start",   "w:bottom", "w:right",
                                              "w:end", "w:insideH", "w:insideV", "w:tl2br",  "w:tr2bl"};
    const std::vector<std::string> pPr = {"w:pStyle",
                                          "w:keepNext",
                                          "w:keepLines",
                                          "w:pageBreakBefore",
                                          "w:framePr",
                                          "w:widowControl",
                                          "w:numPr",
                                          "w:suppressLineNumbers",
                                          "w:pBdr",
                                          "w:shd",
                                          "w:tabs",
                                          "w:suppressAutoHyphens",
                                          "w:kinsoku",
                                          "w:wordWrap",
                                          "w:overflowPunct",
                                          "w:topLinePunct",
                                          "w:autoSpaceDE",
                                          "w:autoSpaceDN",
                                          "w:bidi",
                                          "w:adjustRightInd",
                                          "w:snapToGrid",
                                          "w:spacing",
                                          "w:ind",
                                          "w:contextualSpacing",
                                          "w:mirrorIndents",
                                          "w:suppressOverlap",
                                          "w:jc",
                                          "w:textDirection",
                                          "w:rPr"};
    const std::vector<std::string> rPr = {
        "w:rStyle", "w:rFonts",  "w:b",         "w:bCs",   "w:i",       "w:iCs", "w:caps", "w:smallCaps",
        "w:strike", "w:dstrike", "w:noProof",   "w:color", "w:spacing", "w:w",   "w:kern", "w:position",
        "w:sz",     "w:szCs",    "w:highlight", "w:u",     "w:effect",  "w:rtl", "w:cs",   "w:lang"};
    const std::vector<std::string> tbl = {"w:tblPr", "w:tblGrid", "w:tr"};

    DocxCellInfo full = PlainCell(0, 0, 40, 40, "all");
    full.transparent = 0;
    full.fontStyle = 3;
    full.fontSize = 12;
    full.underline = 1;
    full.strikeOut = 1;
    full.wordWrap = 1;
    full.marginLeft = 1;
    full.marginRight = 1;
    full.textDirection = 1;
    full.hAlign = 1;
    full.diagonalUp = DocxBorderInfo{};
    full.diagonalDown = DocxBorderInfo{};
    DocxTable table(0, 0, 60, 40, 0, 1);
    table.AddCell(std::make_unique<DocxTableCell>(full, 1));
    table.AddCell(std::make_unique<DocxTableCell>(PlainCell(40, 0, 20, 20, "b"), 1));
    const std::string xml = table.ToXml();
    ASSERT_FALSE(xml.empty());
    EXPECT_TRUE(InSchemaOrder(Children(xml, "w:tbl"), tbl)) << xml;
    EXPECT_TRUE(InSchemaOrder(Children(xml, "w:tblPr"), tblPr)) << xml;
    EXPECT_TRUE(InSchemaOrder(Children(xml, "w:tcPr"), tcPr)) << xml;
    EXPECT_TRUE(InSchemaOrder(Children(xml, "w:tcBorders"), borders)) << xml;
    EXPECT_TRUE(InSchemaOrder(Children(xml, "w:pPr"), pPr)) << xml;
    EXPECT_TRUE(InSchemaOrder(Children(xml, "w:rPr"), rPr)) << xml;
    EXPECT_EQ(Children(xml, "w:tcPr").size(), 7u) << xml;
    EXPECT_EQ(Children(xml, "w:rPr").size(), 11u) << xml;
    // One grid column per gap between the table's x edges 0, 40 and 60.
    EXPECT_NE(xml.find("<w:tblGrid><w:gridCol w:w=\"800\"/><w:gridCol w:w=\"400\"/></w:tblGrid>"),
              std::string::npos)
        << xml;
}

TEST(DocxWriterTest, TablesSpanMergeAndPlaceTheirCells) {
    DocxTable floating(10, 30, 60, 40, 10, 1);
    floating.AddCell(std::make_unique<DocxTableCell>(PlainCell(10, 30, 20, 40, "tall"), 0));
    floating.AddCell(std::make_unique<DocxTableCell>(PlainCell(30, 30, 40, 20, "wide"), 0));
    floating.AddCell(std::make_unique<DocxTableCell>(PlainCell(30, 50, 20, 20, "c"), 0));
    floating.AddCell(std::make_unique<DocxTableCell>(PlainCell(50, 50, 20, 20, "d"), 0));
    const std::string xml = floating.ToXml();
    EXPECT_NE(
        xml.find("<w:tblpPr w:vertAnchor=\"page\" w:horzAnchor=\"page\" w:tblpX=\"200\" w:tblpY=\"400\"/>"),
        std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<w:vMerge w:val=\"restart\"/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<w:tcW w:w=\"400\" w:type=\"dxa\"/><w:vMerge/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<w:gridSpan w:val=\"2\"/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<w:trHeight w:hRule=\"exact\" w:val=\"400\"/>"), std::string::npos) << xml;
    // A floating table has a paragraph of its own, one point high.
    EXPECT_NE(xml.find("</w:tbl><w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"20\" "
                       "w:lineRule=\"exact\"/>"),
              std::string::npos)
        << xml;
    // Placed from the body's top margin, the area 25 points below it.
    floating.SetPlacement(25, true);
    EXPECT_NE(
        floating.ToXml().find(
            "<w:tblpPr w:vertAnchor=\"margin\" w:horzAnchor=\"page\" w:tblpX=\"200\" w:tblpY=\"900\"/>"),
        std::string::npos)
        << floating.ToXml();

    DocxTable flowing(0, 0, 20, 15, 0, 0);
    flowing.AddCell(std::make_unique<DocxTableCell>(PlainCell(0, 0, 20, 15, "f"), 0));
    const std::string flow = flowing.ToXml();
    EXPECT_EQ(flow.find("<w:tblpPr"), std::string::npos);
    EXPECT_NE(flow.find("<w:trHeight w:val=\"300\"/>"), std::string::npos) << flow;
    EXPECT_NE(flow.find("</w:tbl><w:p w:rsidR=\"00000000\" w:rsidRDefault=\"00355B95\"/>"),
              std::string::npos);
    EXPECT_EQ(DocxTable(0, 0, 1, 1, 0, 1).ToXml(), "");
}

// The cells of a table share the markup of their look: a cell that differs
// from the one before it in any one thing its properties show writes its own.
TEST(DocxWriterTest, TableCellsOfEveryLookKeepTheirOwnProperties) {
    using Change = void (*)(DocxCellInfo&);
    const std::vector<Change> changes = {
        [](DocxCellInfo&) {},
        [](DocxCellInfo& c) { c.fontFace = CString("Arial"); },
        [](DocxCellInfo& c) { c.fontStyle = 3; },
        [](DocxCellInfo& c) { c.fontSize = 14; },
        [](DocxCellInfo& c) { c.fontColor = 0x0000FF; },
        [](DocxCellInfo& c) { c.underline = 1; },
        [](DocxCellInfo& c) {
            c.underline = 1;
            c.underlineColor = 0x00FF00;
        },
        [](DocxCellInfo& c) { c.strikeOut = 1; },
        [](DocxCellInfo& c) { c.textSpace = 2; },
        [](DocxCellInfo& c) { c.transparent = 0; },
        [](DocxCellInfo& c) {
            c.transparent = 0;
            c.backColor = 0x00FFFF;
        },
        [](DocxCellInfo& c) { c.hAlign = 2; },
        [](DocxCellInfo& c) { c.vAlign = 1; },
        [](DocxCellInfo& c) { c.textDirection = 4; },
        [](DocxCellInfo& c) { c.wordWrap = 1; },
        [](DocxCellInfo& c) { c.lineHeight = 300; },
        [](DocxCellInfo& c) { c.marginLeft = 2; },
        [](DocxCellInfo& c) { c.marginBottom = 3; },
        [](DocxCellInfo& c) { c.top = DocxBorderInfo{}; },
        [](DocxCellInfo& c) {
            c.right = DocxBorderInfo{kDocxLineDashed, 2, 0x808080};
        },
        [](DocxCellInfo& c) { c.diagonalUp = DocxBorderInfo{}; },
        [](DocxCellInfo& c) { c.width = 30; },
        // Two lines: the second's paragraph stands the item's spacing
        // below the first.
        [](DocxCellInfo& c) {
            c.text = CString("two\nlines");
            c.lineSpace = 4;
        },
        [](DocxCellInfo& c) {
            c.text = CString("two\nlines");
            c.lineSpace = 6;
        },
    };
    for (const int rightToLeft : {0, 1}) {
        // Each look twice in a row, the second time from the cache.
        std::vector<DocxCellInfo> row;
        int x = 0;
        for (const Change change : changes)
            for (const char* text : {"a", " b"}) {
                row.push_back(PlainCell(x, 0, 20, 20, text));
                change(row.back());
                x += row.back().width;
            }
        DocxTable table(0, 0, x, 20, 0, 1);
        for (const DocxCellInfo& cell : row)
            table.AddCell(std::make_unique<DocxTableCell>(cell, rightToLeft));
        const std::string xml = table.ToXml();
        // The table has set every cell's spans: each one's markup on its own.
        std::string cells;
        for (size_t i = 0; i < table.GetCellCount(); ++i)
            cells += table.GetCell(i).ToXml();
        EXPECT_NE(xml.find(cells), std::string::npos) << xml;
    }
}

TEST(DocxWriterTest, ShapesAndPicturesWriteTheirRuns) {
    struct Case {
        const char* name;
        std::string xml;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"transparent rectangle without a line",
         DocxRectangle(1, 0, 5, 6, 7, 8, kDocxLineNone, 1, 0, 1, 0xFFFFFF, 0).ToXml(),
         {"<v:rect id=\"_x0000_s1027\" ",
          "margin-left:5pt;margin-top:6pt;width:7pt;height:8pt;z-index:251658240;mso-position-horizontal-"
          "relative:page;mso-position-vertical-relative:page\" filled=\"f\" stroked=\"f\" "
          "strokeweight=\"0.5pt\">"
          "<w10:wrap anchorx=\"page\" anchory=\"page\"/></v:rect></w:pict></w:r>"},
         {"flip:y"}},
        {"filled ellipse",
         DocxCircle(2, 0, 0, 0, 10, 10, kDocxLineSingle, 4, 0x0000FF, 0, 0x00FF00, 0).ToXml(),
         {"<v:oval id=\"_x0000_s1028\" ",
          "fillcolor=\"#00ff00\" strokecolor=\"#ff0000\" strokeweight=\"2.0pt\">", "</v:oval>"},
         {}},
        {"rounded rectangle: the arc in 65536ths of half the shorter side",
         [] {
             DocxRectangle rounded(5, 0, 0, 0, 40, 20, kDocxLineSingle, 3, 0, 1, 0xFFFFFF, 0);
             rounded.SetCornerRadius(5);
             return rounded.ToXml();
         }(),
         {"<v:roundrect id=\"_x0000_s1031\" arcsize=\"32768f\" ", "strokeweight=\"1.5pt\">",
          "</v:roundrect>"},
         {"<v:rect"}},
        {"flipped dashed line with a start arrow",
         DocxLine(3, 0, 0, 0, 50, 10, 1, kDocxLineDashed, 2, 0, 2, 0, 0).ToXml(),
         {"flip:y;", "<v:stroke startarrow=\"open\"/><v:stroke dashstyle=\"dash\"/>",
          "type=\"#_x0000_t32\" o:connectortype=\"straight\" ", "</v:shape>"},
         {"endarrow", "filled=\"f\" stroked"}},
        {"dotted line with an end arrow of an unknown kind",
         DocxLine(4, 0, 0, 0, 50, 10, 0, kDocxLineDotted, 1, 0, 0, 9, 0).ToXml(),
         {"<v:stroke  endarrow=\"block\"/><v:stroke dashstyle=\"1 1\"/>"},
         {"flip:y", "startarrow"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& piece : c.present)
            EXPECT_NE(c.xml.find(piece), std::string::npos) << piece << "\n" << c.xml;
        for (const std::string& piece : c.absent)
            EXPECT_EQ(c.xml.find(piece), std::string::npos) << piece << "\n" << c.xml;
    }
    DocxImage picture(5, 3, 0, 72, 30, 72, 36, 0, kDocxAreaBody);
    picture.SetTopOffset(10);
    picture.SetPictureIndex(2);
    const std::string xml = picture.ToXml();
    EXPECT_NE(xml.find("<wp:positionH relativeFrom=\"page\"><wp:posOffset>914400</wp:posOffset>"),
              std::string::npos)
        << xml;
    // 20 points from the page's top, 12700 EMU a point.
    EXPECT_NE(
        xml.find("<wp:positionV relativeFrom=\"page\"><wp:posOffset>254000</wp:posOffset></wp:positionV>"),
        std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<wp:extent cx=\"914400\" cy=\"457200\"/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<wp:docPr id=\"3\" name=\"Image 3\"/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<a:blip r:embed=\"rId5\">"), std::string::npos) << xml;
    DocxImage header(6, 4, 0, 0, 0, 10, 10, 0, kDocxAreaHeader);
    header.SetPictureIndex(1);
    EXPECT_NE(header.ToXml().find("r:embed=\"rId1\""), std::string::npos);
}

TEST(DocxWriterTest, TextKeepsToWhatXmlAllows) {
    EXPECT_EQ(EscapeXmlText(CString("a<b & \"c\" 'd'")), CString("a&lt;b &amp; &quot;c&quot; 'd'"));
    const char16_t raw[] = {u'a', 0x01, u'\t', 0xFFFE, 0xFFFF, 0xD800, u'b', 0xDC00, 0xD83D, 0xDE00, 0};
    const char16_t clean[] = {u'a', u'\t', 0xFFFD, u'b', 0xFFFD, 0xD83D, 0xDE00, 0};
    EXPECT_EQ(EscapeXmlText(CString(raw)), CString(clean));
    DocxCellInfo cell = PlainCell(0, 0, 10, 10, "");
    cell.text = CString(raw);
    cell.fontFace = CString("A&B");
    const std::string xml = CellXml(cell);
    EXPECT_NE(xml.find("<w:t>a\t\xEF\xBF\xBD"
                       "b\xEF\xBF\xBD\xF0\x9F\x98\x80</w:t>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("w:ascii=\"A&amp;B\""), std::string::npos) << xml;
    EXPECT_EQ(ColorToHex(255), "ff0000");
    EXPECT_EQ(ColorToHex(0xFF8000), "0080ff");
    EXPECT_EQ(ColorToHex(0x7F123456), "563412");
    EXPECT_EQ(PointsToTableTwips(15), 292);
    EXPECT_EQ(PointsToTwips(-3), -60);
}

TEST(DocxWriterTest, RelationshipIdsFollowTheParts) {
    CxImage picture;
    ASSERT_TRUE(picture.Create(4, 4));
    struct Case {
        const char* name;
        int header, footer, bodyPictures;
        std::vector<std::string> rels;
        std::string sections;
    };
    const Case cases[] = {
        {"no bands",
         0,
         0,
         1,
         {"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
          "Target=\"media/image1.png\"",
          "rId5\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/fontTable\"",
          "rId6\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme\""},
         "<w:sectPr><w:pgSz"},
        {"a header only",
         30,
         0,
         0,
         {"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes\"",
          "rId6\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header\""},
         "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId6\"/><w:pgSz"},
        {"both bands and three pictures",
         30,
         30,
         3,
         {"rId6\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
          "Target=\"media/image3.png\"",
          "rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes\"",
          "rId10\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer\"",
          "rId12\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme\""},
         "<w:headerReference w:type=\"default\" r:id=\"rId9\"/><w:footerReference w:type=\"default\" "
         "r:id=\"rId10\"/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocxPageSetup setup = PlainSetup();
        setup.headerHeight = c.header;
        setup.footerHeight = c.footer;
        DocxDocument document(setup);
        for (int i = 0; i < c.bodyPictures; ++i) {
            // Pictures of their own pixels: one placed again is stored once.
            picture.SetPixelColor(0, 0, RGBQUAD{static_cast<BYTE>(i), 0, 0, 0});
            EXPECT_EQ(document.AddPicture(picture, kDocxAreaBody), i + 1);
        }
        if (c.bodyPictures > 0) {
            EXPECT_EQ(document.AddPicture(picture, kDocxAreaBody), c.bodyPictures);
        }
        const std::string rels = document.BuildDocumentRelsXml();
        for (const std::string& piece : c.rels)
            EXPECT_NE(rels.find(piece), std::string::npos) << piece << "\n" << rels;
        EXPECT_NE(document.BuildDocumentXml().find(c.sections), std::string::npos)
            << document.BuildDocumentXml();
        const std::string settings = document.BuildSettingsXml();
        EXPECT_EQ(settings.find("w:hdrShapeDefaults") != std::string::npos, c.header + c.footer > 0);
        EXPECT_EQ(document.BuildContentTypesXml().find("/word/footnotes.xml") != std::string::npos,
                  c.header + c.footer > 0);
    }
}

TEST(DocxWriterTest, SectionAndBandParagraphsFollowThePageSetup) {
    DocxPageSetup setup;
    setup.pageWidth = 595;
    setup.pageHeight = 842;
    setup.printableWidth = 555;
    setup.printableHeight = 802;
    setup.leftMargin = 20;
    setup.topMargin = 20;
    setup.footerHeight = 30;
    DocxDocument a4(setup);
    EXPECT_NE(
        a4.BuildDocumentXml().find("<w:pgSz w:w=\"11900\" w:h=\"16840\"/><w:pgMar w:top=\"400\" "
                                   "w:right=\"400\" w:bottom=\"1000\" w:left=\"400\" w:header=\"400\" "
                                   "w:footer=\"400\" w:gutter=\"0\"/><w:cols w:space=\"425\"/></w:sectPr>"),
        std::string::npos)
        << a4.BuildDocumentXml();
    setup.landscape = 1;
    setup.topMargin = 5;
    setup.rightToLeft = 1;
    DocxDocument landscape(setup);
    const std::string xml = landscape.BuildDocumentXml();
    // The report's own top margin, also when it is small: the header and
    // the body start where the PDF has them.
    EXPECT_NE(xml.find("w:h=\"16840\" w:orient=\"landscape\"/><w:pgMar w:top=\"100\""), std::string::npos)
        << xml;
    EXPECT_NE(xml.find("w:header=\"100\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<w:rtlGutter/></w:sectPr>"), std::string::npos) << xml;

    // The header's paragraphs, one per 15 points, and the footer's two fill
    // no more than their band with lines of at most 10 points: the parts,
    // at the page's margins, never reach into the body.
    struct Band {
        bool header;
        int height, paragraphs, line;
    };
    for (const Band& band :
         {Band{true, 15, 1, 200}, Band{true, 16, 2, 160}, Band{true, 29, 2, 200}, Band{true, 30, 3, 200},
          Band{true, 45, 4, 200}, Band{true, 5, 1, 100}, Band{false, 30, 2, 200}, Band{false, 12, 2, 120}}) {
        DocxPageSetup banded = PlainSetup();
        (band.header ? banded.headerHeight : banded.footerHeight) = band.height;
        DocxDocument document(banded);
        XmlText xml;
        CString error;
        ASSERT_TRUE(band.header ? document.BuildHeaderXml(xml, error) : document.BuildFooterXml(xml, error));
        const std::string part = xml.Str();
        std::vector<int> lines;
        const std::string start = "<w:p><w:pPr><w:spacing w:after=\"0\" w:line=\"";
        const std::string rule = "\" w:lineRule=\"exact\"/><w:rPr>";
        for (size_t at = part.find(start); at != std::string::npos; at = part.find(start, at + 1)) {
            const size_t value = at + start.size();
            EXPECT_EQ(part.compare(part.find('"', value), rule.size(), rule), 0) << part;
            lines.push_back(std::stoi(part.substr(value)));
        }
        EXPECT_EQ(lines, std::vector<int>(static_cast<size_t>(band.paragraphs), band.line))
            << band.header << " " << band.height;
    }
}

TEST(DocxWriterTest, PagesBreakBetweenThemAndCountInTheProperties) {
    Page page;
    page.Cell({0, 0, 10, 10}, "one");
    CString error;
    ASSERT_TRUE(page.device->FlushPage(error));
    EXPECT_EQ(page.writer.GetDocument().BuildDocumentXml().find("w:type=\"page\""), std::string::npos);
    for (int i = 2; i <= 3; ++i) {
        page.writer.EndPage(*page.device);
        page.Cell({0, 0, 10, 10}, "next");
        ASSERT_TRUE(page.device->FlushPage(error));
    }
    const std::string xml = page.writer.GetDocument().BuildDocumentXml();
    size_t breaks = 0;
    for (size_t at = xml.find("<w:br w:type=\"page\"/>"); at != std::string::npos;
         at = xml.find("<w:br w:type=\"page\"/>", at + 1))
        ++breaks;
    EXPECT_EQ(breaks, 2u);
    EXPECT_EQ(xml.find("_GoBack"), xml.rfind("_GoBack"));
    EXPECT_GT(xml.find("_GoBack"), xml.rfind("w:type=\"page\""));
    EXPECT_NE(page.writer.GetDocument().BuildAppXml().find("<Pages>3</Pages>"), std::string::npos);
    const std::string app = page.writer.GetDocument().BuildAppXml();
    EXPECT_NE(app.find("<Application>ZelViewer</Application>"), std::string::npos);
    EXPECT_EQ(app.find("<Company>"), std::string::npos);
    EXPECT_NE(page.writer.GetDocument().BuildCoreXml().find("<dc:creator>ZelViewer</dc:creator>"),
              std::string::npos);
}

// Every page keeps its own page header and footer: pages whose band content
// differs get parts of their own and a section each; pages alike share one.
TEST(DocxWriterTest, EachPageNamesTheHeaderAndFooterItsBandsMade) {
    struct Case {
        const char* name;
        std::vector<const char*> headers;
        size_t headerParts;
    } cases[] = {
        {"a page number in the header", {"page 1 / 3", "page 2 / 3", "page 3 / 3"}, 3},
        {"the same header on every page", {"title", "title", "title"}, 1},
        {"two pages alike and one apart", {"a", "b", "a"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DocxPageSetup setup = BandedSetup();
        Page page(setup);
        CString error;
        for (size_t i = 0; i < c.headers.size(); ++i) {
            if (i > 0)
                page.writer.EndPage(*page.device);
            page.Cell({0, 0, 100, 20}, c.headers[i], kDocxAreaHeader);
            page.Cell({0, 0, 100, 20}, "tail", kDocxAreaFooter);
            page.Cell({0, 0, 100, 20}, "body");
            ASSERT_TRUE(page.device->FlushPage(error)) << error.ToUtf8();
        }
        DocxDocument& document = page.writer.GetDocument();
        DocxDocument::BandParts parts;
        ASSERT_TRUE(document.BuildBandParts(parts, error));
        EXPECT_EQ(parts.headers.size(), c.headerParts);
        EXPECT_EQ(parts.footers.size(), 1u);
        ASSERT_EQ(parts.pages.size(), c.headers.size());
        for (size_t i = 0; i < c.headers.size(); ++i)
            EXPECT_NE(parts.headers[static_cast<size_t>(parts.pages[i].header)].find(c.headers[i]),
                      std::string::npos)
                << i;
        const std::string xml = document.BuildDocumentXml();
        size_t sections = 0;
        for (size_t at = xml.find("<w:sectPr>"); at != std::string::npos; at = xml.find("<w:sectPr>", at + 1))
            ++sections;
        EXPECT_EQ(sections, c.headerParts > 1 ? c.headers.size() : 1u) << xml;
        EXPECT_EQ(xml.find("w:type=\"page\"") == std::string::npos, c.headerParts > 1) << xml;
        const std::string rels = document.BuildDocumentRelsXml();
        EXPECT_EQ(rels.find("header" + std::to_string(c.headerParts) + ".xml") != std::string::npos, true)
            << rels;
        EXPECT_EQ(rels.find("header" + std::to_string(c.headerParts + 1) + ".xml"), std::string::npos)
            << rels;
        // The body starts below the header, its tables placed from that
        // margin; the header's and footer's from the page's edge.
        EXPECT_NE(xml.find("<w:pgMar w:top=\"1200\""), std::string::npos) << xml;
        EXPECT_NE(xml.find("w:vertAnchor=\"margin\" w:horzAnchor=\"page\" w:tblpX=\"0\" w:tblpY=\"0\""),
                  std::string::npos)
            << xml;
        EXPECT_NE(parts.headers[0].find("w:vertAnchor=\"page\" w:horzAnchor=\"page\" w:tblpX=\"0\" "
                                        "w:tblpY=\"400\""),
                  std::string::npos)
            << parts.headers[0];
        // The footer at the bottom of the printable height: 20 + 800 - 20.
        EXPECT_NE(parts.footers[0].find("w:tblpY=\"16000\""), std::string::npos) << parts.footers[0];
    }
}

// A header's page number and page count become Word fields where Word's
// numbering of the pages gives the engine's numbers, so that pages alike
// but for them share one part; elsewhere they stay text.
TEST(DocxWriterTest, PageNumbersInTheBandsBecomeFieldsWhereWordCountsAlike) {
    struct Case {
        const char* name;
        std::vector<int> numbers;
        int count;
        bool everyPage;
        size_t headerParts;
        const char* fields;
        const char* numbering;
    } cases[] = {
        {"every page of the report", {1, 2, 3}, 3, true, 1, " PAGE  NUMPAGES ", nullptr},
        {"a count the file does not reach", {1, 2, 3}, 3, false, 1, " PAGE ", nullptr},
        {"a range from page 4", {4, 5, 6}, 0, false, 1, " PAGE ", "<w:pgNumType w:start=\"4\"/>"},
        {"numbers that do not follow on", {1, 3, 5}, 0, false, 3, " PAGE ", nullptr},
        {"no numbers given", {0, 0, 0}, 0, false, 3, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page(BandedSetup());
        DocxDocument& document = page.writer.GetDocument();
        CString error;
        for (size_t i = 0; i < c.numbers.size(); ++i) {
            if (i > 0)
                page.writer.EndPage(*page.device, c.numbers[i], c.count, c.everyPage);
            else
                document.SetPageNumbers(c.numbers[i], c.count, c.everyPage);
            // What the engine shows: the page's own number and the count;
            // a longer number holding the page's digits stays text.
            const std::string n = std::to_string(c.numbers[i] ? c.numbers[i] : static_cast<int>(i) + 1);
            page.Cell({0, 0, 100, 20}, ("No. 11 page " + n + " / 3").c_str(), kDocxAreaHeader);
            page.Cell({0, 0, 100, 20}, ("- " + n + " -").c_str(), kDocxAreaFooter);
            page.Cell({0, 0, 100, 20}, ("body " + n).c_str());
            ASSERT_TRUE(page.device->FlushPage(error)) << error.ToUtf8();
        }
        DocxDocument::BandParts parts;
        ASSERT_TRUE(document.BuildBandParts(parts, error));
        EXPECT_EQ(parts.headers.size(), c.headerParts);
        EXPECT_EQ(parts.footers.size(), c.headerParts);
        std::string instructions;
        const std::string& header = parts.headers[0];
        for (size_t at = header.find("<w:instrText"); at != std::string::npos;
             at = header.find("<w:instrText", at + 1)) {
            const size_t start = header.find('>', at) + 1;
            instructions += header.substr(start, header.find('<', start) - start);
        }
        EXPECT_EQ(instructions, c.fields) << header;
        // The first page's numbers are the fields' results until Word
        // lays the pages out, and the text around them stays.
        const std::string first = std::to_string(c.numbers[0] ? c.numbers[0] : 1);
        const std::string& footer = parts.footers[0];
        if (*c.fields) {
            // A space that ends a run before a field is kept.
            EXPECT_NE(header.find("<w:t xml:space=\"preserve\">No. 11 page </w:t>"), std::string::npos)
                << header;
            EXPECT_NE(header.find("<w:t>" + first + "</w:t>"), std::string::npos) << header;
            EXPECT_NE(footer.find("<w:t xml:space=\"preserve\">- </w:t>"), std::string::npos) << footer;
            EXPECT_NE(footer.find("<w:t>" + first + "</w:t>"), std::string::npos) << footer;
        } else {
            EXPECT_NE(header.find("<w:t>No. 11 page 1 / 3</w:t>"), std::string::npos) << header;
            EXPECT_EQ(header.find("w:fldCharType"), std::string::npos) << header;
            EXPECT_NE(footer.find("<w:t>- 1 -</w:t>"), std::string::npos) << footer;
        }
        const std::string xml = document.BuildDocumentXml();
        EXPECT_EQ(xml.find("<w:pgNumType") != std::string::npos, c.numbering != nullptr) << xml;
        if (c.numbering) {
            EXPECT_NE(xml.find(c.numbering), std::string::npos) << xml;
        }
        EXPECT_NE(xml.find("body " + first), std::string::npos);
    }
}

TEST(DocxWriterTest, RegistersHoldAsTheItemsExpect) {
    Page page;
    page.device->SetBackColor(0x123456);
    page.device->SetWordWrap(1);
    page.device->SetFont(CString("F"), 1, 12);
    page.Cell({0, 0, 10, 10}, "first");
    EXPECT_EQ(page.device->GetTransparent(), 1);
    EXPECT_EQ(page.device->GetWordWrap(), 0);
    page.Cell({10, 0, 10, 10}, "second");
    page.Cell({20, 0, 10, 10}, "dropped", 7);
    EXPECT_EQ(page.device->GetCellCount(-1), 2u);
    CString error;
    ASSERT_TRUE(page.device->FlushPage(error));
    DocxTable& table = page.writer.GetDocument().GetBody().GetCurrentPage().GetTable(0);
    ASSERT_EQ(table.GetCellCount(), 2u);
    EXPECT_EQ(table.GetCell(0).GetInfo().transparent, 0);
    EXPECT_EQ(table.GetCell(0).GetInfo().wordWrap, 1);
    EXPECT_EQ(table.GetCell(1).GetInfo().transparent, 1);
    EXPECT_EQ(table.GetCell(1).GetInfo().wordWrap, 0);
    EXPECT_EQ(table.GetCell(1).GetFontFace(), CString("F"));
    EXPECT_EQ(table.GetCell(1).GetInfo().top.style, kDocxLineNone);
    for (const auto& [item, mapped] : {std::pair{0, 0}, {1, 2}, {2, 3}, {3, 4}, {-1, -1}, {7, 0}})
        EXPECT_EQ(DocxPageDevice::MapLineStyle(item), mapped) << item;
}

// Marked-up text comes as the runs the item put out: each line a paragraph
// exactly as tall as the page's line, no spacing above it, also where the
// item broke a paragraph without a line break. Lines that do not hold the
// entry's text (another item's, or none) leave it the reader's line height
// and the item's spacing before every line but the first.
TEST(DocxWriterTest, MarkedUpLinesAreAsTallAsThePagesLines) {
    // A run: the top and height of its line, and its text.
    using Run = std::tuple<int, int, const char*>;
    // The entry's text, the runs the item put out before it, and each
    // paragraph's text with its spacing.
    using Case = std::tuple<const char*, const char*, std::vector<Run>, std::vector<std::string>>;
    const std::vector<Case> cases = {
        {"lines of two sizes after an empty one",
         "\nHEAD bold\nTALL rest",
         {{0, 13, "\n"}, {13, 13, "HEAD "}, {13, 13, "bold\n"}, {26, 17, "TALL "}, {26, 17, "rest"}},
         {"|before=0 line=260 exact", "HEAD bold|before=0 line=260 exact",
          "TALL rest|before=0 line=340 exact"}},
        {"a paragraph the item broke",
         "LONG REST",
         {{10, 13, "LONG "}, {23, 13, "REST"}},
         {"LONG |before=0 line=260 exact", "REST|before=0 line=260 exact"}},
        {"one line", "ONE", {{10, 15, "ONE"}}, {"ONE|before=0 line=300 exact"}},
        {"another item's runs", "A\nB", {{10, 13, "OTHER"}}, {"A|before=0 auto", "B|before=80 auto"}},
        {"the runs hold more than the text",
         "A\nB",
         {{10, 13, "AB"}, {23, 13, "C"}},
         {"A|before=0 auto", "B|before=80 auto"}},
        {"no runs", "C\nD", {}, {"C|before=0 auto", "D|before=80 auto"}},
    };
    const std::regex paragraph("<w:p>(.*?)</w:p>");
    const std::regex spacing(
        "<w:spacing w:before=\"(\\d+)\" w:after=\"0\" w:line=\"(\\d+)\" w:lineRule=\"(\\w+)\"/>");
    const std::regex word("<w:t(?: [^>]*)?>([^<]*)</w:t>");
    for (const auto& [what, lines, runs, paragraphs] : cases) {
        SCOPED_TRACE(what);
        Page page;
        for (const auto& [top, height, text] : runs)
            page.device->AppendMarkupRun(top, height, CString::FromUtf8(text));
        PageTextEntry entry;
        entry.item.fontName = CString("NanumGothic");
        entry.item.fontSize = 10;
        entry.item.lineSpace = 4;
        entry.box = EntryBox{0, 0, 200, 50};
        entry.markup = true;
        entry.lines = CString::FromUtf8(lines);
        page.device->AddTextEntry(entry);
        // The lines are the entry's alone.
        EXPECT_TRUE(page.device->GetMarkupLines().empty());
        CString error;
        ASSERT_TRUE(page.device->FlushPage(error));
        DocxPage& body = page.writer.GetDocument().GetBody().GetCurrentPage();
        ASSERT_EQ(body.GetTableCount(), 1u);
        const std::string xml = body.GetTable(0).ToXml();
        const std::string cell = xml.substr(xml.find("<w:tc>"), xml.find("</w:tc>") - xml.find("<w:tc>"));
        std::vector<std::string> found;
        for (auto it = std::sregex_iterator(cell.begin(), cell.end(), paragraph);
             it != std::sregex_iterator(); ++it) {
            const std::string p = (*it)[1].str();
            std::string text;
            for (auto w = std::sregex_iterator(p.begin(), p.end(), word); w != std::sregex_iterator(); ++w)
                text += (*w)[1].str();
            std::smatch s;
            ASSERT_TRUE(std::regex_search(p, s, spacing)) << p;
            const bool exact = s[3].str() == "exact";
            found.push_back(text + "|before=" + s[1].str() +
                            (exact ? " line=" + s[2].str() + " exact" : " auto"));
            if (!exact) {
                EXPECT_EQ(s[2].str(), "240");
            }
        }
        EXPECT_EQ(found, paragraphs) << cell;
    }
}

// A shape marked for it moves into the cell under its point; a point on a
// table's edge or in no cell leaves it on the page.
// Marked-up runs keep their own looks, and the space between two runs
// stays: a reader drops a run's trailing space unless it is preserved.
TEST(DocxWriterTest, MarkedUpRunsKeepTheirLooksAndTheSpacesBetween) {
    Page page;
    const auto run = [](const char* text, int style, int size, COLORREF color, bool underline) {
        return MarkupTextRun{
            CString::FromUtf8(text), CString(u"NanumGothic"), size, style, color, underline, false};
    };
    page.device->AppendMarkupRun(0, 20, run("Heading", 1, 16, 0, false));
    page.device->AppendMarkupRun(20, 13, run("Sales ", 0, 10, 0, false));
    page.device->AppendMarkupRun(20, 13, run("rose", 3, 10, RGB(0, 0x60, 0xC0), true));
    PageTextEntry entry;
    entry.item.fontName = CString("NanumGothic");
    entry.item.fontSize = 10;
    entry.box = EntryBox{0, 0, 200, 50};
    entry.markup = true;
    entry.lines = CString(u"Heading\nSales rose");
    page.device->AddTextEntry(entry);
    CString error;
    ASSERT_TRUE(page.device->FlushPage(error));
    const std::string xml = page.writer.GetDocument().GetBody().GetCurrentPage().GetTable(0).ToXml();
    const auto runOf = [&](const std::string& text) {
        const size_t at = xml.find(">" + text + "</w:t>");
        EXPECT_NE(at, std::string::npos) << text;
        const size_t start = xml.rfind("<w:r>", at);
        return at == std::string::npos ? std::string() : xml.substr(start, at - start);
    };
    const std::string heading = runOf("Heading");
    EXPECT_NE(heading.find("<w:b/>"), std::string::npos);
    EXPECT_NE(heading.find("<w:sz w:val=\"32\"/>"), std::string::npos);
    const std::string sales = runOf("Sales ");
    EXPECT_NE(sales.find("xml:space=\"preserve\""), std::string::npos);
    EXPECT_EQ(sales.find("<w:b/>"), std::string::npos);
    const std::string rose = runOf("rose");
    EXPECT_NE(rose.find("<w:b/><w:bCs/><w:i/>"), std::string::npos);
    std::string upper = rose;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_NE(upper.find("<W:COLOR W:VAL=\"0060C0\"/>"), std::string::npos) << rose;
    EXPECT_NE(rose.find("<w:u w:val=\"single\""), std::string::npos);
}

// A marked-up table is a table inside the item's cell: its rows and cells
// as the page has them (a row short of a cell filled with an empty one, a
// nested table in its cell), each column as wide as the page's, the lines
// around it paragraphs in order; a cell whose last element is a table ends
// in a paragraph, as a cell must.
TEST(DocxWriterTest, AMarkedUpTableIsATableInTheItemsCell) {
    Page page;
    PageTextEntry entry;
    entry.item.fontName = CString("NanumGothic");
    entry.item.fontSize = 10;
    entry.box = EntryBox{0, 0, 200, 200};
    entry.markup = true;
    entry.lines = zeltest::PutMarkupTableRuns(*page.device);
    page.device->AddTextEntry(entry);
    CString error;
    ASSERT_TRUE(page.device->FlushPage(error));
    const std::string xml = page.writer.GetDocument().GetBody().GetCurrentPage().GetTable(0).ToXml();
    // Tables as [ ], rows as ( ), cells as { }, with the texts of the runs.
    std::string shape;
    const std::regex token("<w:(tbl|tr|tc)>|</w:(tbl|tr|tc)>|<w:t(?: [^>]*)?>([^<]*)</w:t>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), token); it != std::sregex_iterator(); ++it) {
        const std::string open = (*it)[1].str(), close = (*it)[2].str();
        const std::string& tag = open.empty() ? close : open;
        if (tag.empty())
            shape += (*it)[3].str() + "|";
        else
            shape += open.empty() ? (tag == "tbl"  ? "]"
                                     : tag == "tr" ? ")"
                                                   : "}")
                                  : (tag == "tbl"  ? "["
                                     : tag == "tr" ? "("
                                                   : "{");
    }
    EXPECT_EQ(shape, "[({Before|[({A|}{B|}{Z|})({C|}{[({Q1|}{120|})({Q2|}{140|})]}{})]After|})]");
    EXPECT_NE(xml.find("<w:gridCol w:w=\"600\"/><w:gridCol w:w=\"1200\"/><w:gridCol w:w=\"400\"/>"),
              std::string::npos);
    EXPECT_FALSE(std::regex_search(xml, std::regex("</w:tbl></w:tc>"))) << xml;
}

TEST(DocxWriterTest, CellAnchoredShapesMoveIntoTheirCell) {
    Page page;
    page.Cell({0, 0, 20, 20}, "a");
    page.Cell({20, 0, 20, 20}, "b");
    page.device->AddRect(25, 5, 5, 5, 0, 1, 1, -1);
    page.device->AddRect(40, 5, 5, 5, 0, 1, 1, -1);
    page.device->AddLine(25, 5, 5, 5, 0, 0, 1, 0, 0, 0, -1);
    CString error;
    ASSERT_TRUE(page.device->FlushPage(error));
    DocxPage& body = page.writer.GetDocument().GetBody().GetCurrentPage();
    EXPECT_EQ(body.GetShapeCount(), 2u);
    DocxTable& table = body.GetTable(0);
    EXPECT_EQ(table.GetCell(1).GetShapeCount(), 1u);
    const std::string xml = table.ToXml();
    EXPECT_NE(xml.find("margin-left:5pt;margin-top:5pt;"), std::string::npos) << xml;
}

TEST(DocxWriterTest, FailuresAreReportedAndLeaveNoTraces) {
    zeltest::ScratchFolder scratch;
    CString workFolder;
    {
        Page page;
        workFolder = page.writer.GetDocument().GetWorkFolderPath();
        ASSERT_FALSE(workFolder.IsEmpty());
        CxImage empty;
        page.device->AddImage(0, 0, 10, 10, empty, 0, -1);
        CxImage good;
        ASSERT_TRUE(good.Create(2, 2));
        page.device->AddImage(0, 0, 10, 10, good, 0, -1);
        // The header does not exist: the picture is not stored at all.
        page.device->AddImage(0, 0, 10, 10, good, 0, 0);
        EXPECT_EQ(page.writer.GetDocument().GetMissingPictureCount(), 1);
        EXPECT_EQ(page.writer.GetWarnings().size(), 1u);
        const std::string rels = page.writer.GetDocument().BuildDocumentRelsXml();
        EXPECT_NE(rels.find("Target=\"media/image1.png\""), std::string::npos) << rels;
        EXPECT_EQ(rels.find("image2"), std::string::npos) << rels;
        EXPECT_EQ(page.writer.GetDocument().GetBody().GetCurrentPage().GetShapeCount(), 1u);
        CString error;
        EXPECT_FALSE(
            page.writer.GetDocument().SaveTo(CString::FromUtf8(scratch.Path() + "/missing/x.docx"), error));
        EXPECT_FALSE(error.IsEmpty());
        EXPECT_TRUE(page.writer.GetDocument().SaveTo(CString::FromUtf8(scratch.Path() + "/ok.docx"), error))
            << error.ToUtf8();
    }
    // The work folder goes with the document, saved or not.
    EXPECT_FALSE(std::filesystem::exists(workFolder.ToUtf8()));
}

// Pages written into the work file as the next page starts give, word for
// word, the parts of the same pages kept whole (started on the body
// alone): with page breaks (one header for all) and with a section per
// page (a page number in the header), shapes between a page's tables and
// its end, pages without shapes, body pictures that move the header parts'
// relationship ids, and enough pages that the spool is read back in many
// pieces.
TEST(DocxWriterTest, SpooledPagesWriteTheSameParts) {
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("python3"));
    CxImage picture;
    ASSERT_TRUE(picture.Create(4, 4));
    for (const bool pageNumbers : {false, true}) {
        SCOPED_TRACE(pageNumbers ? "a page number in the header" : "the same header on every page");
        const DocxPageSetup setup = BandedSetup();
        Page spooled(setup);
        Page whole(setup);
        constexpr int kPages = 300;
        for (int i = 0; i < kPages; ++i) {
            for (Page* page : {&spooled, &whole}) {
                if (i > 0) {
                    if (page == &spooled) {
                        page->writer.EndPage(*page->device);
                    } else {
                        page->device->ResetPage();
                        page->writer.GetDocument().GetBody().NewPage();
                    }
                }
                const std::string n = std::to_string(i + 1);
                page->Cell({0, 0, 100, 20}, pageNumbers ? ("page " + n).c_str() : "title", kDocxAreaHeader);
                page->Cell({0, 0, 100, 20}, "tail", kDocxAreaFooter);
                for (int row = 0; row < 8; ++row)
                    page->Cell({0, 20 * row, 200, 20}, ("row " + n + "." + std::to_string(row)).c_str());
                if (i % 3 != 0)
                    page->device->AddLine(0, 200, 100, 0, 0, 0, 1, 0, 0, 0, -1);
                if (i % 50 == 7)
                    page->device->AddImage(10, 220, 20, 20, picture, 0, -1);
                CString error;
                ASSERT_TRUE(page->device->FlushPage(error)) << error.ToUtf8();
            }
        }
        DocxDocument& a = spooled.writer.GetDocument();
        DocxDocument& b = whole.writer.GetDocument();
        EXPECT_EQ(a.GetBody().GetFirstHeldPage(), kPages - 1);
        EXPECT_EQ(b.GetBody().GetFirstHeldPage(), 0);
        EXPECT_EQ(a.GetBody().GetPageCount(), kPages);
        DocxDocument::BandParts partsA;
        DocxDocument::BandParts partsB;
        CString error;
        ASSERT_TRUE(a.BuildBandParts(partsA, error)) << error.ToUtf8();
        ASSERT_TRUE(b.BuildBandParts(partsB, error)) << error.ToUtf8();
        EXPECT_EQ(partsA.headers.size(), pageNumbers ? static_cast<size_t>(kPages) : 1u);
        EXPECT_EQ(partsA.headers, partsB.headers);
        EXPECT_EQ(partsA.footers, partsB.footers);
        EXPECT_EQ(partsA.headerRels, partsB.headerRels);
        const std::string xml = a.BuildDocumentXml();
        EXPECT_GT(xml.size(), size_t{1} << 20);
        EXPECT_TRUE(xml == b.BuildDocumentXml());
        EXPECT_NE(xml.find("row 1.0"), std::string::npos);
        EXPECT_NE(xml.find("row " + std::to_string(kPages) + ".7"), std::string::npos);
        EXPECT_EQ(a.BuildDocumentRelsXml(), b.BuildDocumentRelsXml());
        EXPECT_EQ(a.BuildContentTypesXml(), b.BuildContentTypesXml());
        // Saved, the spooled pages (taken into the part as deflated, or read
        // back for the sections) give the same package, every entry's CRC
        // right, as Python's zipfile reads it.
        zeltest::ScratchFolder scratch;
        const std::string spooledPath = scratch.Path() + "/spooled.docx";
        const std::string wholePath = scratch.Path() + "/whole.docx";
        ASSERT_TRUE(a.SaveTo(CString::FromUtf8(spooledPath), error)) << error.ToUtf8();
        ASSERT_TRUE(b.SaveTo(CString::FromUtf8(wholePath), error)) << error.ToUtf8();
        const zeltest::ProcessResult compared =
            zeltest::RunProgram({zeltest::PythonProgram(), "-c",
                                 "import sys, zipfile\n"
                                 "a, b = (zipfile.ZipFile(p) for p in sys.argv[1:3])\n"
                                 "assert a.testzip() is None and b.testzip() is None\n"
                                 "assert a.namelist() == b.namelist(), (a.namelist(), b.namelist())\n"
                                 "for n in a.namelist():\n"
                                 "    assert n == 'docProps/core.xml' or a.read(n) == b.read(n), n\n"
                                 "print(len(a.read('word/document.xml')))\n",
                                 spooledPath, wholePath});
        EXPECT_EQ(compared.status, 0) << compared.errors;
        EXPECT_EQ(compared.output, std::to_string(xml.size() + 3) + "\n");
    }
}

} // namespace docx_writer_test
