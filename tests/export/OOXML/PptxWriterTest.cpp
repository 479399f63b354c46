// The PPTX writer's own XML: the region cut of the page's text cells, the
// spans and merge placeholders of the tables, the cell, shape, connector and
// picture elements with their EMU values, the slide and presentation ids,
// and failures that must fail the export. Whole packages are checked with
// unzip, xmllint and the package checker (zipfile, lxml).

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "export/OOXML/PptxWriter.h"
#include "platform/AtomicFileWriter.h"
#include "platform/CxImage.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"
#include "supporter/XmlText.h"

namespace pptx_writer_test {

using zeltest::ScratchFolder;

std::string Utf8(const CString& text) {
    return text.ToUtf8();
}

// Sets the place, the size and the text; the other fields keep the record's defaults. The tests
// lean on two of them: a side starts without a line, type -1, and the line space is 1, so a font
// size of 9 gives lines of 10 points.
PptxCellRecord Cell(int x, int y, int w, int h, const char* text = "") {
    PptxCellRecord cell;
    cell.x = x;
    cell.y = y;
    cell.w = w;
    cell.h = h;
    cell.text = CString::FromUtf8(text);
    return cell;
}

// The tables of the cells, each as "columns x rows: tags / tags", a tag
// being the attributes of one a:tc ("tc" for a plain one).
std::vector<std::string> TableShapes(const std::vector<PptxCellRecord>& records) {
    // Records go through the grid, the region cut and the table writer, and the XML is then read
    // back with patterns. The shapes therefore tell what a reader of the slide would get, not what
    // the classes hold inside.
    const PptxPageGrid grid = BuildPptxPageGrid(records);
    std::vector<std::string> shapes;
    for (const PptxRegion& region : FindPptxTableRegions(grid)) {
        const PptxTable table(region, 0, 0);
        // The first number becomes the frame's shape id and the second the number in its name, as
        // BuildXml(7, 3) further down gives id 7 and "표 3". Neither has an influence on the shapes
        // collected here.
        const std::string xml = table.BuildXml(2, 1);
        if (xml.empty())
            continue;
        // Columns are counted from the grid definition and not from the tags of a row, so a row
        // with too few or too many cells shows in the result as a mismatch.
        const std::regex gridColumn("<a:gridCol");
        const std::ptrdiff_t columns =
            std::distance(std::sregex_iterator(xml.begin(), xml.end(), gridColumn), std::sregex_iterator());
        std::string rows;
        int rowCount = 0;
        // A dot does not match line ends in this pattern language and the cells end with one,
        // hence the class of both kinds of character. The lazy repeat stops at the row's own end
        // tag instead of running on to the last row's.
        const std::regex row("<a:tr [^>]*>([\\s\\S]*?)</a:tr>");
        // After "tc" only a space or the closing bracket may follow, which keeps a:tcPr from being
        // counted as a cell.
        const std::regex tag("<a:tc( [^>]*)?>");
        for (auto r = std::sregex_iterator(xml.begin(), xml.end(), row); r != std::sregex_iterator(); ++r) {
            const std::string body = (*r)[1];
            // Each piece brings its own leading space, and the slash goes before each row but the
            // first: the row count is still 0 when the first row is tested.
            rows += rowCount++ ? " /" : "";
            // The captured attributes begin with the space that parted them from the tag name, and
            // substr(1) drops it.
            for (auto t = std::sregex_iterator(body.begin(), body.end(), tag); t != std::sregex_iterator();
                 ++t)
                rows += " " + ((*t)[1].matched ? std::string((*t)[1]).substr(1) : std::string("tc"));
        }
        shapes.push_back(std::to_string(columns) + "x" + std::to_string(rowCount) + ":" + rows);
    }
    return shapes;
}

// Cells that touch share a table and a gap between rows starts another. In the case where the runs
// differ, the upper row reaches from 0 to 100 and the lower one from 0 to 150. The tall cell then
// becomes a table of its own and needs no rowSpan, as no other row line crosses it there.
TEST(PptxTableTest, RegionsSpansAndPlaceholders) {
    struct Case {
        const char* name;
        std::vector<PptxCellRecord> cells;
        std::vector<std::string> tables;
    };
    const std::vector<Case> cases = {
        {"one cell", {Cell(0, 0, 100, 20)}, {"1x1: tc"}},
        {"side by side", {Cell(0, 0, 50, 20), Cell(50, 0, 50, 20)}, {"2x1: tc tc"}},
        {"a heading over two cells",
         {Cell(0, 0, 100, 20), Cell(0, 20, 50, 20), Cell(50, 20, 50, 20)},
         {"2x2: gridSpan=\"2\" hMerge=\"1\" / tc tc"}},
        {"a tall cell beside two",
         {Cell(0, 0, 50, 40), Cell(50, 0, 50, 20), Cell(50, 20, 50, 20)},
         {"2x2: rowSpan=\"2\" tc / vMerge=\"1\" tc"}},
        {"a cell spanning both ways",
         {Cell(0, 0, 100, 40), Cell(100, 0, 20, 20), Cell(100, 20, 20, 20), Cell(0, 40, 50, 20),
          Cell(50, 40, 50, 20), Cell(100, 40, 20, 20)},
         {"3x3: gridSpan=\"2\" rowSpan=\"2\" hMerge=\"1\" vMerge=\"1\" tc / hMerge=\"1\" vMerge=\"1\" "
          "hMerge=\"1\" "
          "vMerge=\"1\" tc / tc tc tc"}},
        {"rows apart", {Cell(0, 0, 50, 20), Cell(0, 40, 50, 20)}, {"1x1: tc", "1x1: tc"}},
        // The tall cell goes on where the runs of its rows differ: the
        // regions are cut so that it stays inside one of them.
        {"a tall cell where the runs differ",
         {Cell(0, 0, 50, 40), Cell(50, 0, 50, 20), Cell(50, 20, 100, 20)},
         {"1x1: tc", "1x1: tc", "1x1: tc"}},
        {"a cell without width", {Cell(0, 0, 0, 20), Cell(0, 0, 50, 20)}, {"1x1: tc"}},
        // Lines further apart than any page are sorted and searched, and
        // lines before the page's corner counted as the others.
        {"a heading over two cells, far apart and before the corner",
         {Cell(-40, -100, 70000, 20), Cell(-40, -80, 35000, 20), Cell(34960, -80, 35000, 20)},
         {"2x2: gridSpan=\"2\" hMerge=\"1\" / tc tc"}},
        {"no cells", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TableShapes(c.cells), c.tables) << c.name;
}

// A header's underline above cells without a top line: each cell's sides
// are written on their own, and a reader that takes the lower cell's top
// for the edge the two share dropped the line the page draws.
TEST(PptxTableTest, ASideWithoutALineTakesTheLineOfTheCellsAcrossIt) {
    // A line is its type, its thickness and its colour. Type 0 is solid, 2 dashed and -1 no line
    // at all; the colour is a COLORREF with red in the lowest byte, so 0x0000FF below is red.
    const BorderLine thin{0, 1, 0x000000};
    const BorderLine red{0, 1, 0x0000FF};
    const BorderLine dashed{2, 2, 0x000000};
    // Takes the cell by value and returns the changed copy, so that a case can set a side inline
    // in its list of cells.
    const auto with = [](PptxCellRecord cell, int side, BorderLine line) {
        cell.borders[static_cast<size_t>(side)] = line;
        return cell;
    };
    struct Case {
        const char* name;
        std::vector<PptxCellRecord> cells;
        // Each cell's left, right, top and bottom line type after the pass.
        std::vector<std::array<int, 4>> sides;
    };
    // In these cases a side takes the line across it when one and the same line runs along its
    // whole edge. Under the dashed heading both cells get type 2. A heading above a line on one
    // half only gets nothing, and the other lower cell stays without a line too. A cell ending at
    // 20 and one starting at 30 do not meet, so nothing passes between them.
    const std::vector<Case> cases = {
        {"an underline over the row below",
         {with(Cell(0, 0, 50, 20, "h"), kPptxSideBottom, thin), Cell(0, 20, 50, 20, "v")},
         {{-1, -1, -1, 0}, {-1, -1, 0, -1}}},
        {"a heading's underline over two cells",
         {with(Cell(0, 0, 100, 20, "h"), kPptxSideBottom, dashed), Cell(0, 20, 50, 20, "a"),
          Cell(50, 20, 50, 20, "b")},
         {{-1, -1, -1, 2}, {-1, -1, 2, -1}, {-1, -1, 2, -1}}},
        // The heading's edge faces two cells with different lines: it
        // keeps its own side, and each cell below keeps its line.
        {"two lines of their own under one heading",
         {Cell(0, 0, 100, 20, "h"), with(Cell(0, 20, 50, 20, "a"), kPptxSideTop, thin),
          with(Cell(50, 20, 50, 20, "b"), kPptxSideTop, red)},
         {{-1, -1, -1, -1}, {-1, -1, 0, -1}, {-1, -1, 0, -1}}},
        {"a line under one of two cells only",
         {Cell(0, 0, 100, 20, "h"), with(Cell(0, 20, 50, 20, "a"), kPptxSideTop, thin),
          Cell(50, 20, 50, 20, "b")},
         {{-1, -1, -1, -1}, {-1, -1, 0, -1}, {-1, -1, -1, -1}}},
        {"a rule between columns",
         {with(Cell(0, 0, 50, 20, "a"), kPptxSideRight, thin), Cell(50, 0, 50, 20, "b")},
         {{-1, 0, -1, -1}, {0, -1, -1, -1}}},
        {"a gap between the cells",
         {with(Cell(0, 0, 50, 20, "a"), kPptxSideBottom, thin), Cell(0, 30, 50, 20)},
         {{-1, -1, -1, 0}, {-1, -1, -1, -1}}},
        // A line given is not passed on to the next cell again.
        {"three rows, a line under the first",
         {with(Cell(0, 0, 50, 20, "a"), kPptxSideBottom, thin), Cell(0, 20, 50, 20, "b"),
          Cell(0, 40, 50, 20, "c")},
         {{-1, -1, -1, 0}, {-1, -1, 0, -1}, {-1, -1, -1, -1}}},
    };
    for (const Case& c : cases) {
        // The pass changes the records in place, and the case itself is const, so it works on a
        // copy.
        std::vector<PptxCellRecord> cells = c.cells;
        SharePptxCellEdges(cells, BuildPptxPageGrid(cells));
        ASSERT_EQ(cells.size(), c.sides.size()) << c.name;
        for (size_t i = 0; i < cells.size(); ++i) {
            // Only the types are compared here, and thin and red are both type 0. That a line is
            // taken over with its colour as well is checked after the loop.
            const std::array<int, 4> got = {
                cells[i].borders[kPptxSideLeft].type, cells[i].borders[kPptxSideRight].type,
                cells[i].borders[kPptxSideTop].type, cells[i].borders[kPptxSideBottom].type};
            EXPECT_EQ(got, c.sides[i]) << c.name << ", cell " << i;
        }
    }
    // The line taken is the whole line: its width and colour too.
    std::vector<PptxCellRecord> cells = {with(Cell(0, 0, 50, 20, "h"), kPptxSideBottom, red),
                                         Cell(0, 20, 50, 20, "v")};
    SharePptxCellEdges(cells, BuildPptxPageGrid(cells));
    EXPECT_EQ(cells[1].borders[kPptxSideTop], red);
}

// Both records have the same box, so the order of the list decides: the second one's text must be
// in the table and the first one's nowhere in it.
TEST(PptxTableTest, TheLaterOfTwoCellsOnOneCornerIsWritten) {
    const std::vector<PptxCellRecord> cells = {Cell(0, 0, 100, 20, "earlier"), Cell(0, 0, 100, 20, "later")};
    const std::vector<PptxRegion> regions = FindPptxTableRegions(BuildPptxPageGrid(cells));
    ASSERT_EQ(regions.size(), 1u);
    const std::string xml = PptxTable(regions[0], 0, 0).BuildXml(2, 1);
    EXPECT_NE(xml.find("<a:t>later</a:t>"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("earlier"), std::string::npos) << xml;
}

TEST(PptxTableTest, OneCellGivesTheFrameGridAndRow) {
    // The region is filled by hand, without the grid, to pin the scale: one page unit is 12680
    // EMU, so 100 by 20 becomes 1268000 by 253600. The same numbers have to come out as the column
    // width, the row height and the frame's extent, or the frame and its grid would disagree.
    PptxRegion region;
    region.w = 100;
    region.h = 20;
    const PptxCellRecord cell = Cell(0, 0, 100, 20);
    // A region holds pointers to its cells, so the cell has to live for as long as the region is
    // used.
    region.candidates = {&cell};
    const std::string xml = PptxTable(region, 0, 0).BuildXml(7, 3);
    EXPECT_NE(xml.find("<p:cNvPr id=\"7\" name=\"표 3\"/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<a:tblGrid><a:gridCol w=\"1268000\"/></a:tblGrid><a:tr h=\"253600\"><a:tc>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<a:off x=\"0\" y=\"0\"/><a:ext cx=\"1268000\" cy=\"253600\"/>"), std::string::npos);
}

// The cell's XML for the attributes the case sets.
std::string CellXml(const PptxCellRecord& cell) {
    // A region of exactly the cell's box gives one column and one row, so no neighbour and no span
    // plays a part. What comes back is the whole table frame and not just the a:tc element:
    // callers search in it or cut the cell out.
    PptxRegion region;
    region.x = cell.x;
    region.y = cell.y;
    region.w = cell.w;
    region.h = cell.h;
    region.candidates = {&cell};
    return PptxTable(region, 0, 0).BuildXml(2, 1);
}

TEST(PptxTableTest, CellXml) {
    struct Case {
        const char* name;
        std::function<void(PptxCellRecord&)> set;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // Font sizes and line heights are written in hundredths of a point: size 10 with line space 2
    // gives sz 1000 and a line of 1200, while size 0 leaves out both. Margins take 12700 EMU a
    // unit, so 2 gives 25400, and line thickness half of that, so 1 gives 6350. Colours are turned
    // round from the COLORREF order: 0x336699 is written as 996633.
    const std::vector<Case> cases = {
        {"font size 0",
         [](PptxCellRecord& c) { c.fontSize = 0; },
         {"<a:pPr algn=\"l\" latinLnBrk=\"1\"/>"},
         {" sz=", "<a:lnSpc>"}},
        {"size and line space",
         [](PptxCellRecord& c) { c.fontSize = 10, c.lineSpace = 2; },
         {"<a:lnSpc><a:spcPts val=\"1200\"/></a:lnSpc></a:pPr>", " sz=\"1000\""},
         {}},
        {"markup characters",
         [](PptxCellRecord& c) { c.text = CString::FromUtf8("a<b&\"c\""); },
         {"<a:t>a&lt;b&amp;&quot;c&quot;</a:t>"},
         {}},
        {"empty text", [](PptxCellRecord& c) { c.text = CString(); }, {"<a:t></a:t></a:r>"}, {}},
        {"two lines",
         [](PptxCellRecord& c) { c.text = CString::FromUtf8("upper\nlower"); },
         {"<a:t>upper\nlower</a:t>"},
         {"<a:br"}},
        {"the engine's lines: a paragraph each, as tall as its line box, the spacing before the later "
         "ones, not wrapped again",
         [](PptxCellRecord& c) {
             // The pitch is the distance from line to line in hundredths of a point, with the
             // spacing in it. The line box is therefore 1350 - 200 = 1150, and the later paragraph
             // gets the 200 as space before. Together they give the pitch again, while the first
             // line is not pushed down.
             c.text = CString::FromUtf8("upper\nlower");
             c.fontSize = 10, c.lineSpace = 2, c.linePitch = 1350;
         },
         {"<a:bodyPr wrap=\"none\"/><a:lstStyle/><a:p><a:pPr algn=\"l\" latinLnBrk=\"1\"><a:lnSpc><a:spcPts "
          "val=\"1150\"/></a:lnSpc></a:pPr><a:r>",
          "<a:t>upper</a:t>",
          "<a:p><a:pPr algn=\"l\" latinLnBrk=\"1\"><a:lnSpc><a:spcPts "
          "val=\"1150\"/></a:lnSpc><a:spcBef><a:spcPts "
          "val=\"200\"/></a:spcBef></a:pPr><a:r>",
          "<a:t>lower</a:t>"},
         {"upper\n", "val=\"1200\"", "val=\"1350\""}},
        {"the engine's lines drawn closer together keep its distance, with no space before",
         [](PptxCellRecord& c) {
             // A paragraph's space before cannot be negative. Here the pitch itself, 950, becomes
             // the line height and the spacing is left out; taking off -2 points as in the case
             // above would give 1150 and set the lines too far apart.
             c.text = CString::FromUtf8("upper\nlower");
             c.fontSize = 10, c.lineSpace = -2, c.linePitch = 950;
         },
         {"<a:lnSpc><a:spcPts val=\"950\"/></a:lnSpc></a:pPr><a:r>"},
         {"<a:spcBef>", "val=\"-"}},
        {"forbidden characters",
         [](PptxCellRecord& c) { c.text = CString(std::u16string(u"x\u0001y") + char16_t(0xD800) + u"z"); },
         {"<a:t>xy\xEF\xBF\xBDz</a:t>"},
         {}},
        // A side without a line still overrides the table style's lines,
        // in as few bytes as say so; a diagonal without one is left out.
        {"no line on a side",
         [](PptxCellRecord& c) { c.borders[kPptxSideLeft].type = -1; },
         {"<a:lnL w=\"6350\"><a:noFill/></a:lnL><a:lnR w=\"6350\"><a:noFill/></a:lnR><a:lnT "
          "w=\"6350\"><a:noFill/></a:lnT><a:lnB w=\"6350\"><a:noFill/></a:lnB><a:noFill/></a:tcPr>"},
         {"<a:lnTlToBr", "<a:lnBlToTr", "<a:prstDash", "<a:headEnd"}},
        {"dashes and diagonals",
         [](PptxCellRecord& c) {
             // Types 1, 2 and 3 become sysDot, dash and dashDot, and 7, which has no name of its
             // own, is written as solid. The two diagonals are elements of their own, the falling
             // one first and the rising one right after it.
             c.borders[kPptxSideRight] = BorderLine{1, 2, 0x0000FF};
             c.borders[kPptxSideTop] = BorderLine{2, 1, 0};
             c.borders[kPptxSideBottom] = BorderLine{3, 1, 0};
             c.borders[kPptxSideDown] = BorderLine{7, 1, 0x008000};
             c.borders[kPptxSideUp] = BorderLine{0, 1, 0x008000};
         },
         {"<a:lnR w=\"12700\" cap=\"flat\" cmpd=\"sng\" algn=\"ctr\"><a:solidFill><a:srgbClr val=\"ff0000\"/>"
          "</a:solidFill><a:prstDash val=\"sysDot\"/>",
          "<a:lnT w=\"6350\" cap=\"flat\" cmpd=\"sng\" algn=\"ctr\"><a:solidFill><a:srgbClr val=\"000000\"/>"
          "</a:solidFill><a:prstDash val=\"dash\"/>",
          "<a:prstDash val=\"dashDot\"/>",
          "<a:lnTlToBr w=\"6350\" cap=\"flat\" cmpd=\"sng\" algn=\"ctr\"><a:solidFill><a:srgbClr "
          "val=\"008000\"/>"
          "</a:solidFill><a:prstDash val=\"solid\"/>",
          "</a:lnTlToBr><a:lnBlToTr "},
         {}},
        {"margins",
         [](PptxCellRecord& c) { c.marginLeft = 2, c.marginRight = 1, c.marginTop = 3, c.marginBottom = 4; },
         {"marL=\"25400\" marR=\"12700\" marT=\"38100\" marB=\"50800\">"},
         {}},
        {"codes without a name",
         [](PptxCellRecord& c) { c.hAlign = 7, c.vAlign = 9; },
         {"<a:pPr algn=\"l\"", "<a:tcPr   marL="},
         {"anchor=", "algn=\"\""}},
        {"middle and justified",
         [](PptxCellRecord& c) { c.hAlign = 3, c.vAlign = 1; },
         {"<a:pPr algn=\"just\"", "<a:tcPr   anchor=\"ctr\" marL="},
         {}},
        {"bottom and right",
         [](PptxCellRecord& c) { c.hAlign = 2, c.vAlign = 2; },
         {"<a:pPr algn=\"r\"", " anchor=\"b\" marL="},
         {}},
        {"bold italic underlined struck",
         [](PptxCellRecord& c) {
             // Style 3 switches on both b and i. The underline has a colour of its own, written as
             // a uFill apart from the text's fill, so a red line can stand under text of another
             // colour.
             c.style = 3, c.underline = true, c.strikeOut = true, c.underlineColor = 0x0000FF,
             c.textColor = 0x336699;
             // The one face name goes into both the latin and the ea typeface, so Hangul and Latin
             // letters of a run ask for the same font.
             c.face = CString::FromUtf8("나눔고딕");
         },
         {" b=\"1\" i=\"1\" u=\"sng\" strike=\"sngStrike\" dirty=\"0\" "
          "smtClean=\"0\"><a:solidFill><a:srgbClr "
          "val=\"996633\"/></a:solidFill><a:uFill><a:solidFill><a:srgbClr "
          "val=\"ff0000\"/></a:solidFill></a:uFill>"
          "<a:latin typeface=\"나눔고딕\" pitchFamily=\"50\" charset=\"-127\"/><a:ea typeface=\"나눔고딕\""},
         {}},
        {"plain run", [](PptxCellRecord&) {}, {" b=\"0\" i=\"0\" dirty=\"0\""}, {"<a:latin", "u=\"sng\""}},
        {"filled",
         [](PptxCellRecord& c) { c.transparent = false, c.backColor = 0x336699; },
         {"<a:solidFill><a:srgbClr val=\"996633\"/></a:solidFill></a:tcPr>"},
         {}},
        {"transparent", [](PptxCellRecord& c) { c.transparent = true; }, {"<a:noFill/></a:tcPr>"}, {}},
        // Stacked letters are written as text turned down: readers lay an
        // East Asian vertical cell out across.
        {"stacked", [](PptxCellRecord& c) { c.textDirection = 1; }, {" vert=\"vert\" marL="}, {"eaVert"}},
        {"turned down", [](PptxCellRecord& c) { c.textDirection = 2; }, {" vert=\"vert\" marL="}, {}},
        {"turned up", [](PptxCellRecord& c) { c.textDirection = 4; }, {" vert=\"vert270\" marL="}, {}},
        {"across", [](PptxCellRecord& c) { c.textDirection = 3; }, {}, {" vert="}},
        {"letter spacing in hundredths of a point",
         [](PptxCellRecord& c) { c.charSpacing = 4; },
         {" spc=\"400\" dirty=\"0\""},
         {}},
        {"no letter spacing", [](PptxCellRecord&) {}, {}, {" spc="}},
    };
    for (const Case& c : cases) {
        // A fresh cell for each case, so no change carries over into the next. Its text is "x"
        // unless the case sets another.
        PptxCellRecord cell = Cell(0, 0, 100, 20, "x");
        c.set(cell);
        const std::string xml = CellXml(cell);
        for (const std::string& text : c.present)
            EXPECT_NE(xml.find(text), std::string::npos) << c.name << ": " << text << "\n" << xml;
        // These pieces are looked for in the whole frame and not just where they would be
        // expected, so each has to be specific to the feature it stands for.
        for (const std::string& text : c.absent)
            EXPECT_EQ(xml.find(text), std::string::npos) << c.name << ": " << text << "\n" << xml;
    }
}

// A run's text is escaped as every other XML part's text, straight from
// UTF-16: the markup characters as entities, the apostrophe as it is, the
// characters XML forbids dropped and an unpaired surrogate as U+FFFD.
TEST(PptxTableTest, EscapedText) {
    // Builds the string from a counted list of units, so that a zero unit is part of the text and
    // not its end, and half of a surrogate pair can stand alone.
    const auto text = [](std::initializer_list<char16_t> units) { return CString(std::u16string(units)); };
    struct Case {
        const char* name;
        CString text;
        std::string escaped;
    };
    // The expected bytes are UTF-8. The pair D83D DE00 gives 10000 + 3D * 400 + 200 = 1F600 in
    // hexadecimal, hence F0 9F 98 80. Of two high halves before a low one, the first is alone and
    // becomes U+FFFD, while the second still pairs up to U+10000. The literal in front of the
    // letter a is split in two because a hex escape would take that letter as one more digit.
    const std::vector<Case> cases = {
        {"markup", CString(u"a<b&\"c'd>"), "a&lt;b&amp;&quot;c'd&gt;"},
        {"entities twice", CString(u"&&<<"), "&amp;&amp;&lt;&lt;"},
        {"control characters", text({0x01, u'a', 0x08, 0x0B, 0x0C, 0x1F, u'b', 0x00}), "ab"},
        {"tab, line feed, carriage return", CString(u"\t\n\r"), "\t\n\r"},
        {"delete and the two-byte range", text({0x7F, 0x80, 0x7FF}), "\x7F\xC2\x80\xDF\xBF"},
        {"three bytes", text({0x800, 0xD7FF, 0xE000, 0xFFFD}),
         "\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD"},
        {"not characters", text({u'x', 0xFFFE, 0xFFFF, u'y'}), "xy"},
        {"Hangul", CString(u"서울 합계"), "\xEC\x84\x9C\xEC\x9A\xB8 \xED\x95\xA9\xEA\xB3\x84"},
        {"a pair", text({0xD83D, 0xDE00}), "\xF0\x9F\x98\x80"},
        {"the last pair", text({0xDBFF, 0xDFFF}), "\xF4\x8F\xBF\xBF"},
        {"a high half at the end", text({u'a', 0xD800}), "a\xEF\xBF\xBD"},
        {"a high half before a letter", text({0xD800, u'a'}),
         "\xEF\xBF\xBD"
         "a"},
        {"a low half alone", text({0xDC00, u'&'}), "\xEF\xBF\xBD&amp;"},
        {"two high halves, then a low one", text({0xD800, 0xD800, 0xDC00}), "\xEF\xBF\xBD\xF0\x90\x80\x80"},
        {"a low half before a high one", text({0xDC00, 0xD800}), "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"empty", CString(), ""},
        {"six bytes for every unit at most", CString(u"\"\"\"\""), "&quot;&quot;&quot;&quot;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PptxEscapedText(c.text), c.escaped) << c.name;
    // Every UTF-16 unit alone and beside a letter and each kind of half, as
    // the shared escaping writes it.
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        // A letter, a high half and the first and the last low half, so each high unit is met both
        // with and without a partner. With 65536 units this makes 262144 strings.
        for (const char16_t next : {u'a', char16_t(0xD800), char16_t(0xDC00), char16_t(0xDFFF)}) {
            // The counter is wider than a unit and cut down here: a 16-bit one would wrap from
            // FFFF to 0 and the loop would not end.
            const std::u16string units = {static_cast<char16_t>(unit), next};
            XmlText shared;
            shared.Text(std::u16string_view(units));
            const std::string escaped = PptxEscapedText(CString(units));
            if (escaped != shared.Str()) {
                // The test stops at the first difference, since one rule gone wrong could
                // otherwise report thousands of strings.
                ADD_FAILURE() << "unit " << static_cast<unsigned>(unit) << " before "
                              << static_cast<unsigned>(next);
                return;
            }
        }
    }
}

// Cells of many different looks in one table, each look one attribute away
// from the first: each cell keeps the XML it has alone, however the looks
// repeat and alternate.
TEST(PptxTableTest, CellsOfManyLooksKeepTheirOwnXml) {
    // The first change does nothing, so the base look counts as a look too. With the six border
    // colours added below there are 31 of them. A new change must give XML different from that of
    // the others, or the count at the end of the test fails.
    std::vector<std::function<void(PptxCellRecord&)>> changes = {
        [](PptxCellRecord&) {},
        [](PptxCellRecord& c) { c.fontSize = 11; },
        [](PptxCellRecord& c) { c.lineSpace = 3; },
        [](PptxCellRecord& c) { c.linePitch = 1250; },
        [](PptxCellRecord& c) { c.lineSpace = 3, c.linePitch = 1250; },
        // Marked-up lines: no spacing before the later line, which has a
        // height of its own.
        [](PptxCellRecord& c) {
            // One height for each of the two lines of the text that look() sets.
            c.lineSpace = 3, c.linePitch = 1250, c.lineHeights = {1250, 1900};
        },
        [](PptxCellRecord& c) { c.hAlign = 1; },
        [](PptxCellRecord& c) { c.vAlign = 2; },
        [](PptxCellRecord& c) { c.style = 1; },
        [](PptxCellRecord& c) { c.style = 2; },
        [](PptxCellRecord& c) { c.underline = true; },
        [](PptxCellRecord& c) { c.underline = true, c.underlineColor = 0x0000FF; },
        [](PptxCellRecord& c) { c.strikeOut = true; },
        [](PptxCellRecord& c) { c.charSpacing = -1; },
        [](PptxCellRecord& c) { c.textColor = 0x336699; },
        [](PptxCellRecord& c) { c.face = CString::FromUtf8("A&B"); },
        [](PptxCellRecord& c) { c.marginLeft = 2; },
        [](PptxCellRecord& c) { c.marginRight = 2; },
        [](PptxCellRecord& c) { c.marginTop = 2; },
        [](PptxCellRecord& c) { c.marginBottom = 2; },
        [](PptxCellRecord& c) { c.textDirection = 4; },
        [](PptxCellRecord& c) { c.transparent = false; },
        [](PptxCellRecord& c) { c.transparent = false, c.backColor = 0x123456; },
        [](PptxCellRecord& c) { c.borders[kPptxSideLeft].type = 2; },
        [](PptxCellRecord& c) { c.borders[kPptxSideLeft].thickness = 3; },
    };
    // The side is captured by value, as the loop variable is gone by the time the function runs.
    // In the base look all six sides have a black line, so a change of colour shows on the
    // diagonals as well.
    for (size_t side = 0; side < 6; ++side)
        changes.push_back([side](PptxCellRecord& c) { c.borders[side].color = 0xFF; });
    const int looks = static_cast<int>(changes.size());
    // The base look is set first and the change after it, so the change wins. The place comes from
    // the caller, because it must have no influence on the cell's XML.
    const auto look = [&](int i, int x, int y) {
        // Two lines and a character that needs escaping, so that splitting and escaping are part
        // of what is compared.
        PptxCellRecord cell = Cell(x, y, 10, 20, "a<1\n둘째 줄");
        cell.fontSize = 9;
        cell.face = CString::FromUtf8("굴림");
        cell.borders.fill(BorderLine{0, 1, 0});
        changes[static_cast<size_t>(i)](cell);
        return cell;
    };
    // Row 0 in order, row 1 backwards, row 2 every third look: more looks
    // than a table keeps at once, each met again.
    std::vector<PptxCellRecord> records;
    std::vector<int> order;
    for (int i = 0; i < looks; ++i)
        order.push_back(i);
    for (int i = looks - 1; i >= 0; --i)
        order.push_back(i);
    // 31 is not divisible by 3, so this row also meets each look once: 0, 3 and on to 30, then 2
    // to 29, then 1 to 28. With a number of looks divisible by 3 it would repeat one third of them
    // and leave out the rest.
    for (int i = 0; i < looks; ++i)
        order.push_back(i * 3 % looks);
    // k % looks is the column and k / looks the row: cell 31 is the first of row 1, at x 0 and y
    // 20, and has look 30.
    for (size_t k = 0; k < order.size(); ++k)
        records.push_back(look(order[k], static_cast<int>(k % looks) * 10, static_cast<int>(k / looks) * 20));
    // The pointers are taken once the list of records is complete. A push_back after this could
    // move the records and leave the pointers dangling.
    std::vector<const PptxCellRecord*> candidates;
    for (const PptxCellRecord& record : records)
        candidates.push_back(&record);
    // 31 columns of 10 and three rows of 20 give 310 by 60. The region is built by hand, so that
    // the 93 cells come into one table without the region cut having a say.
    PptxRegion region;
    region.w = looks * 10;
    region.h = 60;
    region.candidates = candidates;
    const std::string xml = PptxTable(region, 0, 0).BuildXml(2, 1);

    const auto cellsOf = [](const std::string& table) {
        std::vector<std::string> cells;
        // Finds only tags without attributes. That covers this table, where no cell spans and so
        // no placeholder stands.
        for (size_t at = table.find("<a:tc>"); at != std::string::npos; at = table.find("<a:tc>", at)) {
            // The end tag and its line end are 7 + 2 = 9 characters. They stay in the piece, so
            // the line end is compared as well.
            const size_t end = table.find("</a:tc>\r\n", at) + 9;
            cells.push_back(table.substr(at, end - at));
            at = end;
        }
        return cells;
    };
    const std::vector<std::string> cells = cellsOf(xml);
    // Ends the test when a cell is missing, as the loop below reads both lists at the same index.
    ASSERT_EQ(cells.size(), order.size()) << xml;
    std::set<std::string> distinct;
    for (size_t k = 0; k < order.size(); ++k) {
        // The same look at the corner of a table of its own is the measure. Whatever a cell took
        // over from a neighbour, or from its place in the big table, would make the two differ.
        PptxCellRecord alone = look(order[k], 0, 0);
        const std::vector<std::string> own = cellsOf(CellXml(alone));
        ASSERT_EQ(own.size(), 1u);
        EXPECT_EQ(cells[k], own[0]) << "cell " << k << " of look " << order[k];
        distinct.insert(own[0]);
    }
    // Without this count a change that does not reach the XML would go unnoticed, as both sides of
    // the comparison above would lack it alike.
    EXPECT_EQ(distinct.size(), static_cast<size_t>(looks));
}

TEST(PptxTableTest, PlaceholdersKeepTheCellsLookWithoutText) {
    PptxCellRecord wide = Cell(0, 0, 100, 20, "wide");
    // The placeholder takes this size over from the cell that covers it: 9 and the default line
    // space of 1 make 10 points, written as 1000.
    wide.fontSize = 9;
    const std::vector<PptxCellRecord> cells = {wide, Cell(0, 20, 50, 20), Cell(50, 20, 50, 20)};
    const std::vector<PptxRegion> regions = FindPptxTableRegions(BuildPptxPageGrid(cells));
    ASSERT_EQ(regions.size(), 1u);
    const std::string xml = PptxTable(regions[0], 0, 0).BuildXml(2, 1);
    // Line space 1 and the cell's size; no run, no cell properties.
    EXPECT_NE(xml.find("<a:tc hMerge=\"1\"><a:txBody><a:bodyPr/><a:lstStyle/><a:p><a:pPr algn=\"l\" "
                       "latinLnBrk=\"1\"><a:lnSpc><a:spcPts val=\"1000\"/></a:lnSpc></a:pPr><a:endParaRPr "
                       "lang=\"ko-KR\" altLang=\"en-US\" dirty=\"0\"/></a:p></a:txBody><a:tcPr/></a:tc>\r\n"),
              std::string::npos)
        << xml;
}

// --- the device context and the slides --------------------------------------

class PptxDeviceTest : public ::testing::Test {
protected:
    PptxDeviceTest() : document(PortraitSetup()) {}
    static PptxPageSetup PortraitSetup() {
        PptxPageSetup setup;
        setup.pageWidth = 595;
        setup.pageHeight = 842;
        setup.printableWidth = 555;
        setup.printableHeight = 802;
        return setup;
    }
    // A fatal failure here keeps the test body from running, so the tests can count on an open
    // document.
    void SetUp() override {
        CString error;
        ASSERT_TRUE(document.TryOpen(error)) << error.ToUtf8();
    }
    // The slides go into the package as they are flushed: a part is read
    // back from the package, saved once the pages are done.
    std::string ReadPart(const std::string& name) {
        // The package is saved on the first call and the same file is read from then on. Pages
        // flushed after that call would not be in it, so a test has to flush its last page before
        // it reads a part.
        if (saved.empty()) {
            saved = scratch.File("document.pptx");
            platform::AtomicFileWriter out;
            CString error;
            // EXPECT and not ASSERT, because the fatal form returns without a value, which a
            // function with a result does not allow.
            EXPECT_EQ(out.TryOpen(CString::FromUtf8(saved)), 0);
            EXPECT_TRUE(document.Save(out, error)) << error.ToUtf8();
            EXPECT_EQ(out.TryCommit(), 0);
        }
        return zeltest::RunShell("unzip -p " + zeltest::ShellQuote(saved) + " " + zeltest::ShellQuote(name))
            .output;
    }
    static CxImage Picture(COLORREF color) {
        // A small picture in one colour. RGBQUAD has blue first and red third, the other way round
        // from the bytes of a COLORREF, so the three parts are taken out one by one.
        CxImage picture;
        picture.Create(4, 3, 24);
        for (long x = 0; x < 4; ++x)
            for (long y = 0; y < 3; ++y)
                picture.SetPixelColor(x, y,
                                      RGBQUAD{static_cast<BYTE>(GetBValue(color)),
                                              static_cast<BYTE>(GetGValue(color)),
                                              static_cast<BYTE>(GetRValue(color)), 0});
        return picture;
    }

    CDC measuring;
    ScratchFolder scratch;
    std::string saved;
    // Declared last, so it is destroyed first, while the scratch folder and the measuring device
    // still exist.
    PptxDocument document;
};

TEST_F(PptxDeviceTest, FontTypesGiveStyleCodes) {
    PptxPageDevice device(&measuring, document, 1);
    // Pairs of a font type and the style code it has to give. 1 and 2 change places and 3 stays 3,
    // while 0, 4 and a negative type give 0.
    const std::pair<int, int> cases[] = {{1, 2}, {2, 1}, {3, 3}, {4, 0}, {0, 0}, {-1, 0}};
    for (const auto& [type, code] : cases) {
        device.SetFont(CString("Arial"), type, 10);
        EXPECT_EQ(device.GetStyleCode(), code) << type;
    }
}

TEST_F(PptxDeviceTest, TheTextBufferJoinsLinesWithOneLineFeed) {
    PptxPageDevice device(&measuring, document, 1);
    // What an empty line does depends on its place: in front it leaves nothing, a single one at
    // the end adds no line feed, and a second one at the end adds one.
    const struct {
        std::vector<const char*> lines;
        const char* text;
    } cases[] = {
        {{"a", "b"}, "a\nb"}, {{"", "b"}, "b"}, {{"a", ""}, "a"}, {{"a", "", ""}, "a\n"}, {{}, ""},
    };
    for (const auto& c : cases) {
        // One device serves all the cases, so its buffer is emptied first; otherwise the lines of
        // the earlier cases would still be in it.
        device.ClearTextLines();
        for (const char* line : c.lines)
            device.AppendTextLine(CString::FromUtf8(line));
        EXPECT_EQ(Utf8(device.GetTextLines()), c.text) << c.lines.size();
    }
}

// A text entry as the page places it: the text inside each side's line (a
// point where the side has none) and its margins, a turned text's
// alignments moved with it, its spacing kept; each entry starts across.
TEST_F(PptxDeviceTest, TextEntriesKeepThePagesInsetDirectionAndSpacing) {
    // For text running down, the record's horizontal value is the item's vertical one, and its
    // vertical value is 2 minus the item's horizontal one: direction 1 with 0 and 1 gives 1 and 2.
    // For text running up it is 2 minus the vertical one and the horizontal one as it is:
    // direction 4 with 2 and 0 gives 2 and 2. Text across keeps both.
    struct Case {
        int direction, hAlign, vAlign;
        int wantH, wantV;
    };
    // Down: the vertical alignment along the column (top first), the
    // horizontal one across (left at the cell's left, its bottom anchor);
    // up: the other way round.
    const Case cases[] = {
        {0, 2, 1, 2, 1}, {1, 0, 1, 1, 2}, {2, 2, 0, 0, 0}, {4, 0, 2, 0, 0}, {4, 2, 0, 2, 2}};
    PptxPageDevice device(&measuring, document, 1);
    BorderLineMap borders;
    // Left and top get lines of 3 and 2 units while right and bottom have none, so both ways of
    // finding the inset are met.
    borders.Set(CString("L"), BorderLine{0, 3, 0});
    borders.Set(CString("T"), BorderLine{0, 2, 0});
    double y = 0;
    for (const Case& c : cases) {
        PageTextEntry entry;
        entry.item.textDirection = c.direction;
        entry.item.hAlign = c.hAlign;
        entry.item.vAlign = c.vAlign;
        entry.item.textSpace = 3;
        entry.item.borders = &borders;
        entry.margins = EntryMargins{24, 2, 8, 0};
        // Boxes 40 high at steps of 40 stand one under another, so no two entries share a place.
        entry.box = EntryBox{0, y, 100, 40};
        entry.text = entry.lines = CString("t");
        device.AddTextEntry(entry);
        y += 40;
    }
    ASSERT_EQ(device.GetCells().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const PptxCellRecord& cell = device.GetCells()[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(cell.textDirection, cases[i].direction);
        EXPECT_EQ(cell.hAlign, cases[i].wantH);
        EXPECT_EQ(cell.vAlign, cases[i].wantV);
        EXPECT_EQ(cell.charSpacing, 3);
        // The margins are left 24, right 2, top 8 and bottom 0, and the line of each side is
        // added: 24 + 3 = 27 and 8 + 2 = 10. For a side without a line one point is added instead,
        // so 2 + 1 = 3 and 0 + 1 = 1.
        EXPECT_EQ(cell.marginLeft, 27);
        EXPECT_EQ(cell.marginTop, 10);
        EXPECT_EQ(cell.marginRight, 3);
        EXPECT_EQ(cell.marginBottom, 1);
    }
    // A cell added on its own afterwards is across.
    device.AddText(0, y, 100, 20, CString("after"), CString(), EntryMargins{});
    // The last entry was turned up, direction 4, so a direction left over in the device would show
    // here.
    EXPECT_EQ(device.GetCells().back().textDirection, 0);
}

// Marked-up text comes as the runs the item put out: each line a paragraph
// exactly as tall as the page's line, without the item's spacing, also
// where the item broke a paragraph without a line break, and not wrapped
// again. Lines that do not hold the entry's text (another item's, or none)
// leave it the font size and the spacing as its line distance.
TEST_F(PptxDeviceTest, MarkedUpLinesAreAsTallAsThePagesLines) {
    // A line of the page: its height and its runs, split at '|'; the lines
    // stand one under another. A paragraph is "height:text".
    using PageLine = std::pair<int, const char*>;
    struct Case {
        const char* what;
        std::vector<PageLine> page;
        const char* entryText;
        std::vector<std::string> paragraphs;
    };
    // The runs count as the entry's own when their text matches it, and line feeds do not have to
    // agree: "BIG small" comes without one although the entry has one there. Heights of 13 and 19
    // are then written as 1300 and 1900. Runs that do not match leave one paragraph with the line
    // feed inside it, 10 + 4 = 14 points high, so 1400.
    const std::vector<Case> cases = {
        {"lines of two sizes after an empty one",
         {{13, "\n"}, {13, "FIRST |BOLD|\n"}, {19, "BIG |small"}, {13, "LAST"}},
         "\nFIRST BOLD\nBIG small\nLAST",
         {"1300:", "1300:FIRST BOLD", "1900:BIG small", "1300:LAST"}},
        {"a paragraph the item broke",
         {{13, "LONG "}, {13, "REST"}},
         "LONG REST",
         {"1300:LONG ", "1300:REST"}},
        {"another item's runs", {{13, "OTHER"}}, "A\nB", {"1400:A\nB"}},
        {"no runs", {}, "C\nD", {"1400:C\nD"}},
    };
    // Size 10 and a spacing of 4 points.
    PageTextEntry entry;
    entry.item.fontName = CString("NanumGothic");
    entry.item.fontSize = 10;
    entry.item.lineSpace = 4;
    entry.box = EntryBox{0, 0, 200, 50};
    entry.markup = true;
    PptxPageDevice device(&measuring, document, 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        device.ClearMarkupLines();
        // Runs with the same top form one line. "FIRST |BOLD|" with its line feed is sent as three
        // runs at top 23, which is 10 plus the 13 of the line before, and comes back as one
        // paragraph without the line feed.
        int top = 10;
        for (const auto& [height, runs] : cases[i].page) {
            std::string rest = runs;
            for (size_t bar = rest.find('|'); bar != std::string::npos; bar = rest.find('|')) {
                device.AppendMarkupRun(top, height, CString::FromUtf8(rest.substr(0, bar)));
                rest.erase(0, bar + 1);
            }
            // What stands after the last bar, or the whole text when there is none, is the last
            // run of the line.
            device.AppendMarkupRun(top, height, CString::FromUtf8(rest));
            top += height;
        }
        // Steps of 60 for boxes 50 high keep the cells of the four cases apart.
        entry.box.top = 60.0 * static_cast<double>(i);
        entry.text = entry.lines = CString::FromUtf8(cases[i].entryText);
        device.AddTextEntry(entry);
        // The next entry does not take this one's lines.
        EXPECT_TRUE(device.GetMarkupLines().empty()) << cases[i].what;
    }
    ASSERT_EQ(device.GetCells().size(), cases.size());
    // The groups are the line height, the space before and the text. Height and text are optional,
    // so a paragraph without them is still counted, with an empty string in their place. The lazy
    // repeats end a match at the paragraph's own end tag.
    const std::regex paragraph(
        "<a:p><a:pPr[^>]*>(?:<a:lnSpc><a:spcPts val=\"(\\d+)\"/></a:lnSpc>)?(<a:spcBef>)?"
        "[\\s\\S]*?(?:<a:t>([\\s\\S]*?)</a:t>[\\s\\S]*?)?</a:p>");
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string xml = CellXml(device.GetCells()[i]);
        std::vector<std::string> paragraphs;
        for (auto p = std::sregex_iterator(xml.begin(), xml.end(), paragraph); p != std::sregex_iterator();
             ++p) {
            // The item's spacing of 4 must not appear as space before: the heights of the page's
            // lines already make up the full distance from line to line.
            EXPECT_FALSE((*p)[2].matched) << cases[i].what << ": space before\n" << xml;
            paragraphs.push_back((*p)[1].str() + ":" + (*p)[3].str());
        }
        EXPECT_EQ(paragraphs, cases[i].paragraphs) << cases[i].what << "\n" << xml;
        // The page's lines are not wrapped again; a text of its own is.
        const bool taken = cases[i].paragraphs.size() > 1;
        // Where the runs are taken there are at least two paragraphs and where they are refused
        // exactly one, so the number of paragraphs tells which wrapping to expect.
        EXPECT_EQ(xml.find("<a:bodyPr wrap=\"none\"/>") != std::string::npos, taken) << cases[i].what;
    }
}

TEST_F(PptxDeviceTest, CellsGoToTablesAndShapesTakeNumbers) {
    PptxPageDevice device(&measuring, document, 1);
    // The last string but one is the text and the last the kind. Without a kind the text becomes a
    // table cell and takes no shape number; with one it goes to the list of shapes.
    device.AddText(0, 0, 100, 20, CString("cell"), CString(), EntryMargins{});
    EXPECT_EQ(device.GetCells().size(), 1u);
    EXPECT_TRUE(device.GetShapes().empty());
    device.AddText(0, 0, 100, 50, CString(), CString("CIRCLE"), EntryMargins{});
    device.AddText(0, 0, 10, 10, CString("x"), CString("TEXT"), EntryMargins{});
    device.AddText(0, 0, 10, 10, CString(), CString("CIRCLE"), EntryMargins{});
    ASSERT_EQ(device.GetShapes().size(), 3u);
    // The unknown kind counts too, so the third shape has number 3 and id 4. Ids run one ahead of
    // the numbers because id 1 belongs to the slide's shape group.
    EXPECT_EQ(device.GetShapeCount(), 3);
    EXPECT_EQ(
        device.GetShapes()[0],
        "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"타원 1\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm>"
        "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"1268000\" cy=\"634000\"/></a:xfrm><a:prstGeom prst=\"ellipse\">"
        "<a:avLst/></a:prstGeom><a:noFill/><a:ln w=\"6350\"><a:solidFill><a:srgbClr "
        "val=\"000000\"/></a:solidFill>"
        "<a:prstDash val=\"solid\"/></a:ln></p:spPr><p:txBody><a:bodyPr rtlCol=\"0\" anchor=\"ctr\"/>"
        "<a:lstStyle/><a:p><a:pPr algn=\"ctr\"/><a:endParaRPr lang=\"ko-KR\" altLang=\"en-US\"/></a:p>"
        "</p:txBody></p:sp>");
    // An unknown kind writes nothing but uses up its number.
    EXPECT_EQ(device.GetShapes()[1], "");
    EXPECT_NE(device.GetShapes()[2].find("<p:cNvPr id=\"4\" name=\"타원 3\"/>"), std::string::npos);
}

TEST_F(PptxDeviceTest, ShapeElements) {
    struct Case {
        const char* name;
        std::function<void(PptxPageDevice&)> add;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const std::vector<Case> cases = {
        {"rounded rectangle",
         [](PptxPageDevice& d) {
             // The corner is the radius divided by the shorter side, in parts of 100000. Here 20 /
             // 30 would be 66667 and is cut to 50000; the small corner in the next case is 6 / 30
             // and gives 20000.
             d.SetCornerRadius(20);
             // Shapes are transparent unless told otherwise, as the noFill of the plain circle in
             // the test before shows, so the fill is switched on for the back colour to appear.
             d.SetTransparent(0);
             d.SetBackColor(0x336699);
             d.AddText(10, 20, 30, 40, CString(), CString("RECT"), EntryMargins{});
         },
         {"name=\"모서리가 둥근 직사각형 1\"",
          "<a:off x=\"126800\" y=\"253600\"/><a:ext cx=\"380400\" cy=\"507200\"/>",
          // The corner is a share of the shorter side, at most half of it.
          "<a:prstGeom prst=\"roundRect\"><a:avLst><a:gd name=\"adj\" fmla=\"val "
          "50000\"/></a:avLst></a:prstGeom>"
          "<a:solidFill><a:srgbClr val=\"996633\"/></a:solidFill><a:ln w=\"6350\">"},
         {}},
        {"a small corner",
         [](PptxPageDevice& d) {
             d.SetCornerRadius(6);
             d.AddText(10, 20, 30, 40, CString(), CString("RECT"), EntryMargins{});
         },
         {"<a:gd name=\"adj\" fmla=\"val 20000\"/>"},
         {}},
        // Half a point per unit of thickness, as the page draws it.
        {"a line of one unit with a tail",
         [](PptxPageDevice& d) { d.AddLine(0, 0, 100, 0, 0, 0, 1, 0, 1); },
         {"<p:cxnSp><p:nvCxnSpPr><p:cNvPr id=\"2\" name=\"직선 연결선 1\"/>",
          "<a:xfrm rot=\"0\" flipH=\"0\">",
          "<a:ln w=\"6350\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill><a:prstDash "
          "val=\"solid\"/>"
          "<a:tailEnd type=\"triangle\"/></a:ln>"},
         {"headEnd"}},
        {"a flipped dotted line of two units",
         [](PptxPageDevice& d) { d.AddLine(0, 0, 10, 10, 1, 1, 2, 2, 3); },
         {"flipH=\"1\"", "<a:ln w=\"12700\">",
          "<a:prstDash val=\"sysDot\"/><a:headEnd type=\"arrow\"/>"
          "<a:tailEnd type=\"stealth\"/>"},
         {}},
        {"dash and the last end types",
         [](PptxPageDevice& d) { d.AddLine(0, 0, 10, 10, 0, 2, 1, 4, 5); },
         {"<a:prstDash val=\"dash\"/><a:headEnd type=\"diamond\"/><a:tailEnd type=\"oval\"/>"},
         {}},
        {"dash-dot, unknown line type and ends",
         [](PptxPageDevice& d) {
             // After the box, AddLine takes the flip, the line type, the thickness and the types
             // of the two ends. End types 1 to 5 have names: triangle, arrow, stealth, diamond and
             // oval.
             d.AddLine(0, 0, 10, 10, 0, 3, 1, 0, 0);
             // Line type 9 falls back to solid, and the ends 6 and 9 write no element, just as 0
             // does in the line before.
             d.AddLine(0, 0, 10, 10, 0, 9, 1, 6, 9);
         },
         {"<a:prstDash val=\"dashDot\"/></a:ln>", "<a:prstDash val=\"solid\"/></a:ln>"},
         {"<a:headEnd", "<a:tailEnd"}},
    };
    for (const Case& c : cases) {
        // A new device for each case starts the shape numbers at 1 again and has no corner radius
        // or colour left from the case before.
        PptxPageDevice device(&measuring, document, 1);
        c.add(device);
        // A case may add several shapes, as the dash-dot one does, so their XML is joined before
        // it is searched.
        std::string xml;
        for (const std::string& shape : device.GetShapes())
            xml += shape;
        for (const std::string& text : c.present)
            EXPECT_NE(xml.find(text), std::string::npos) << c.name << ": " << text << "\n" << xml;
        for (const std::string& text : c.absent)
            EXPECT_EQ(xml.find(text), std::string::npos) << c.name << ": " << text << "\n" << xml;
    }
}

TEST_F(PptxDeviceTest, PicturesAreStoredOncePerKeyAndPicture) {
    PptxPageDevice device(&measuring, document, 1);
    const CxImage red = Picture(0x0000FF), blue = Picture(0xFF0000);
    // The key and the picture together decide. The second call finds the first one's part and
    // refers to rId2 again; the third has the same key but other pixels and gets a part of its
    // own, rId3. The numbers begin at 2 because rId1 is the slide's layout.
    device.AddCell(0, 0, 40, 30, CString(), CString("IMAGE"), CRect(), &red, CString("logo"));
    device.AddCell(50, 0, 40, 30, CString(), CString("IMAGE"), CRect(), &red, CString("logo"));
    // A chart keeps its key while its picture changes.
    device.AddCell(0, 40, 40, 30, CString(), CString("IMAGE"), CRect(), &blue, CString("logo"));
    // No picture and a key never stored: nothing refers to a missing part.
    device.AddCell(0, 80, 40, 30, CString(), CString("IMAGE"), CRect(), nullptr, CString("never"));
    ASSERT_EQ(device.GetShapes().size(), 4u);
    EXPECT_NE(device.GetShapes()[0].find("<p:cNvPr id=\"2\" name=\"그림 1\" descr=\"image1.png\"/>"),
              std::string::npos);
    EXPECT_NE(device.GetShapes()[0].find("<a:blip r:embed=\"rId2\"/>"), std::string::npos);
    EXPECT_NE(device.GetShapes()[1].find("<a:blip r:embed=\"rId2\"/>"), std::string::npos);
    EXPECT_NE(device.GetShapes()[2].find("<a:blip r:embed=\"rId3\"/>"), std::string::npos);
    // The entry stays in the list as an empty string, as an unknown kind does, so the slide has no
    // picture element that points to a relationship it lacks.
    EXPECT_EQ(device.GetShapes()[3], "");
    const std::set<std::string> expected = {
        "<Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
        "Target=\"../media/image1.png\"/>",
        "<Relationship Id=\"rId3\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
        "Target=\"../media/image2.png\"/>"};
    EXPECT_EQ(device.GetRelationships(), expected);
    // A picture that is missing does not fail the export; it is counted in a warning.
    ASSERT_EQ(document.GetWarnings().size(), 1u);
    EXPECT_NE(Utf8(document.GetWarnings()[0]).find("1 picture"), std::string::npos);
    // The picture files lie in the work folder before the package is saved, so they can be counted
    // there: two files for four calls.
    EXPECT_TRUE(std::filesystem::exists(Utf8(document.GetWorkFolderPath()) + "/ppt/media/image2.png"));
    EXPECT_FALSE(std::filesystem::exists(Utf8(document.GetWorkFolderPath()) + "/ppt/media/image3.png"));
}

// Ids belong to the slide and table numbers to the presentation. On the first slide the group has
// id 1, the shapes 2 and 3 and the tables 4 and 5, named "표 1" and "표 2". The second slide begins
// at id 2 again, but its table goes on as "표 3".
TEST_F(PptxDeviceTest, TableFramesTakeTheSlidesNextShapeIds) {
    {
        PptxPageDevice device(&measuring, document, 1);
        device.AddText(0, 0, 10, 10, CString(), CString("CIRCLE"), EntryMargins{});
        device.AddText(0, 0, 10, 10, CString(), CString("RECT"), EntryMargins{});
        device.AddText(0, 100, 50, 20, CString("a"), CString(), EntryMargins{});
        device.AddText(0, 200, 50, 20, CString("b"), CString(), EntryMargins{});
        ASSERT_TRUE(device.FlushPage());
    }
    {
        PptxPageDevice device(&measuring, document, 1);
        device.AddText(0, 0, 50, 20, CString("c"), CString(), EntryMargins{});
        ASSERT_TRUE(device.FlushPage());
    }
    const std::string first = ReadPart("ppt/slides/slide1.xml");
    // The name may be empty, as the group's is; its entry is then the id and a space with nothing
    // behind it.
    const std::regex id("<p:cNvPr id=\"(\\d+)\" name=\"([^\"]*)\"");
    std::vector<std::string> shapes;
    for (auto m = std::sregex_iterator(first.begin(), first.end(), id); m != std::sregex_iterator(); ++m)
        shapes.push_back(std::string((*m)[1]) + " " + std::string((*m)[2]));
    const std::vector<std::string> expected = {"1 ", "2 타원 1", "3 모서리가 둥근 직사각형 2", "4 표 1",
                                               "5 표 2"};
    EXPECT_EQ(shapes, expected);
    EXPECT_NE(ReadPart("ppt/slides/slide2.xml").find("<p:cNvPr id=\"2\" name=\"표 3\"/>"), std::string::npos);
    // A slide without pictures has one relationship, the one to its layout.
    EXPECT_EQ(
        ReadPart("ppt/slides/_rels/slide1.xml.rels"),
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout\" "
        "Target=\"../slideLayouts/slideLayout1.xml\"/></Relationships>");
}

// The slides' tables are found and written on the package's threads, many
// slides at once; their numbers still run through the presentation in slide
// order, a page without cells taking none.
TEST_F(PptxDeviceTest, TableNumbersRunThroughTheSlidesInOrder) {
    constexpr int kSlides = 48;
    int tables = 0;
    std::vector<std::string> expected;
    for (int slide = 0; slide < kSlides; ++slide) {
        PptxPageDevice device(&measuring, document, 1);
        // Cells far apart on the page become tables of their own.
        const int count = slide % 4 == 3 ? 0 : 1 + (slide * 7) % 5;
        // The first five slides get 1, 3, 5, 0 and 4 tables, so their numbers are 1, then 2 to 4,
        // 5 to 9, none, and 10 to 13. With such uneven counts, numbers handed out in the order the
        // threads finish would not match this list.
        std::string names;
        for (int k = 0; k < count; ++k) {
            device.AddText(0, 100 * k, 50, 20, CString::FromUtf8("t" + std::to_string(k)), CString(),
                           EntryMargins{});
            names += "표 " + std::to_string(++tables) + ";";
        }
        expected.push_back(names);
        ASSERT_TRUE(device.FlushPage());
    }
    const std::regex name("<p:cNvPr id=\"\\d+\" name=\"(표 \\d+)\"");
    // A second loop and not part of the first, because the first ReadPart saves the package and
    // the slides have to be flushed by then.
    for (int slide = 0; slide < kSlides; ++slide) {
        const std::string xml = ReadPart("ppt/slides/slide" + std::to_string(slide + 1) + ".xml");
        std::string names;
        for (auto m = std::sregex_iterator(xml.begin(), xml.end(), name); m != std::sregex_iterator(); ++m)
            names += std::string((*m)[1]) + ";";
        EXPECT_EQ(names, expected[static_cast<size_t>(slide)]) << "slide " << slide + 1;
    }
}

TEST_F(PptxDeviceTest, AnEmptyPageIsASlideWithTheGroupHeaderOnly) {
    PptxPageDevice device(&measuring, document, 1);
    ASSERT_TRUE(device.FlushPage());
    // The end of the tree follows the group header directly, so not even an empty table frame is
    // written. The slide itself still has to be there, or the later pages would move up by one.
    const std::string slide = ReadPart("ppt/slides/slide1.xml");
    EXPECT_NE(slide.find(std::string("<p:spTree>") + std::string(kPptxGroupShapeHeader) + "</p:spTree>"),
              std::string::npos)
        << slide;
}

TEST(PptxPartsTest, SlideIdsRelationshipsAndSize) {
    // Slide ids start at 256, the lowest the format allows, and the slides' relationship ids at 2.
    // The size is taken at 12700 EMU a point, so 595 gives 7556500 and 842 gives 10693400, not at
    // the 12680 used for what stands on the slide.
    const std::string presentation = BuildPptxPresentation(3, 595, 842);
    EXPECT_NE(
        presentation.find("<p:sldIdLst><p:sldId id=\"256\" r:id=\"rId2\"/><p:sldId id=\"257\" r:id=\"rId3\"/>"
                          "<p:sldId id=\"258\" r:id=\"rId4\"/></p:sldIdLst><p:sldSz cx=\"7556500\" "
                          "cy=\"10693400\"/><p:notesSz cx=\"7556500\" cy=\"10693400\"/>"),
        std::string::npos)
        << presentation;
    // The fixed parts are numbered after the slides, so their ids move with the number of slides:
    // three slides hold rId2 to rId4 and presProps gets rId5. The presentation refers to its
    // slides by these same ids, so the two builders have to count alike.
    const std::string rels = BuildPptxPresentationRels(3);
    for (const char* text : {"Id=\"rId5\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                             "relationships/presProps\" Target=\"presProps.xml\"",
                             "Id=\"rId6\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                             "relationships/viewProps\" Target=\"viewProps.xml\"",
                             "Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                             "relationships/theme\" Target=\"theme/theme1.xml\"",
                             "Id=\"rId8\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                             "relationships/tableStyles\" Target=\"tableStyles.xml\"",
                             "Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                             "relationships/slide\" Target=\"slides/slide3.xml\""})
        EXPECT_NE(rels.find(text), std::string::npos) << text;
    // The list holds the theme's name and a title for each slide, so two slides make three
    // entries, and the size attribute has to agree with that.
    const std::string app = BuildPptxAppProperties(2);
    EXPECT_NE(app.find("<Application>ZelViewer</Application>"), std::string::npos);
    EXPECT_NE(
        app.find(
            "<vt:vector size=\"3\" baseType=\"lpstr\"><vt:lpstr>Office 테마</vt:lpstr><vt:lpstr>슬라이드 "
            "1</vt:lpstr><vt:lpstr>슬라이드 2</vt:lpstr></vt:vector>"),
        std::string::npos);
    EXPECT_EQ(app.find("<Company>"), std::string::npos);
    const std::string core = BuildPptxCoreProperties();
    EXPECT_NE(core.find("<dc:creator>ZelViewer</dc:creator>"), std::string::npos);
    // The time is the clock's, so its form is checked and not its value.
    EXPECT_TRUE(std::regex_search(
        core, std::regex("<dcterms:modified xsi:type=\"dcterms:W3CDTF\">\\d{4}-\\d\\d-\\d\\dT"
                         "\\d\\d:\\d\\d:\\d\\dZ</dcterms:modified>")));
}

TEST(PptxPackageTest, ThePackageHoldsItsPartsInOrderAndReadsBack) {
    // The package is examined with tools that share no code with the writer, so a mistake in the
    // writer cannot cancel itself out in the check.
    ZEL_REQUIRE_PROGRAM("unzip");
    ZEL_REQUIRE_PROGRAM("xmllint");
    ZEL_REQUIRE_PYTHON_MODULE("lxml");
    ScratchFolder scratch;
    CDC measuring;
    PptxPageSetup setup;
    setup.pageWidth = 842;
    setup.pageHeight = 595;
    // The calls build on one another: TryOpen makes the work folder, CreateDC gives a device for a
    // page, FlushPage hands the page over, Save writes the package into an opened file writer and
    // TryCommit puts the file in its place.
    PptxWriter writer(&measuring, setup);
    writer.SetTableMode(1);
    CString error;
    ASSERT_TRUE(writer.TryOpen(error)) << error.ToUtf8();
    CxImage picture;
    picture.Create(4, 4, 24);
    // The slides go straight into the package: the work folder never holds
    // a part file, only the pictures and the package being made.
    const std::string folder = Utf8(writer.GetDocument().GetWorkFolderPath());
    // Lists what lies in the work folder apart from the pictures, the temporary files and the
    // package being made. The paths are made relative to the folder, as the prefixes would not
    // match full ones.
    auto partFiles = [&folder] {
        std::vector<std::string> parts;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            const std::string name = std::filesystem::relative(entry.path(), folder).string();
            if (entry.is_regular_file() && !name.starts_with("ppt/media/") && !name.starts_with(".zeltmp-") &&
                name != "package.zip")
                parts.push_back(name);
        }
        return parts;
    };
    {
        std::unique_ptr<PptxPageDevice> page = writer.CreateDC();
        page->AddCell(0, 0, 40, 30, CString(), CString("IMAGE"), CRect(), &picture, CString("p"));
        page->AddText(0, 50, 100, 20, CString::FromUtf8("표 안의 글 text"), CString(), EntryMargins{});
        ASSERT_TRUE(page->FlushPage());
    }
    EXPECT_EQ(partFiles(), std::vector<std::string>{});
    const std::string path = scratch.File("out.pptx");
    platform::AtomicFileWriter out;
    ASSERT_EQ(out.TryOpen(CString::FromUtf8(path)), 0);
    ASSERT_TRUE(writer.Save(out, error)) << error.ToUtf8();
    ASSERT_EQ(out.TryCommit(), 0);
    EXPECT_EQ(partFiles(), std::vector<std::string>{});

    int status = -1;
    // With -Z1 unzip prints the bare names, one on a line, in the order of the archive. The slide
    // and its relationships come first because they are written when the page is flushed. The
    // picture follows, and the fixed parts, the content types among them, come with the save.
    const std::string names = zeltest::RunCommand("unzip -Z1 " + path, &status);
    ASSERT_EQ(status, 0) << names;
    EXPECT_EQ(names,
              "ppt/slides/slide1.xml\nppt/slides/_rels/slide1.xml.rels\nppt/media/image1.png\n"
              "[Content_Types].xml\ndocProps/app.xml\ndocProps/core.xml\nppt/presentation.xml\n"
              "ppt/_rels/presentation.xml.rels\nppt/presProps.xml\nppt/tableStyles.xml\nppt/viewProps.xml\n"
              "ppt/slideMasters/slideMaster1.xml\nppt/slideMasters/_rels/slideMaster1.xml.rels\n"
              "ppt/slideLayouts/slideLayout1.xml\nppt/slideLayouts/_rels/slideLayout1.xml.rels\n"
              "ppt/theme/theme1.xml\n_rels/.rels\n");
    const std::string parts = scratch.File("parts");
    zeltest::RunCommand("unzip -q " + path + " -d " + parts, &status);
    ASSERT_EQ(status, 0);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(parts)) {
        const std::string file = entry.path().string();
        // Pictures are left out: they are not XML and have no byte order mark.
        if (!entry.is_regular_file() || file.ends_with(".png"))
            continue;
        std::ifstream in(file, std::ios::binary);
        // Set to zero, so that a file of fewer than three bytes fails the comparison and is not
        // judged by leftover memory.
        char bom[3] = {};
        in.read(bom, 3);
        EXPECT_EQ(std::string(bom, 3), "\xEF\xBB\xBF") << file;
        // xmllint reports on standard error, and the redirection brings its reason into the
        // failure message.
        const std::string lint = zeltest::RunCommand("xmllint --noout " + file + " 2>&1", &status);
        EXPECT_EQ(status, 0) << file << ": " << lint;
    }
    const std::string checked =
        zeltest::RunCommand(zeltest::PythonProgram() + " " + ZEL_TEST_DATA_DIR +
                                "/export/ooxml/ooxml_package_check.py " + path + " 2>&1",
                            &status);
    EXPECT_EQ(status, 0) << checked;
    // The checker's own summary: one slide with its text, one picture and one table, which is what
    // was put on the page above.
    EXPECT_NE(checked.find("slides 1\ntext 1 표 안의 글 text\nslide 1 pictures 1 tables 1\nchecked\n"),
              std::string::npos)
        << checked;
}

TEST(PptxPackageTest, APartThatCannotBeWrittenFailsTheSaveAndKeepsTheOldFile) {
    ScratchFolder scratch;
    CDC measuring;
    std::string folder;
    const std::string path = scratch.File("kept.pptx");
    // The temporary stream is closed at the end of the statement, so the old content is on disk
    // before the export begins.
    std::ofstream(path) << "old";
    {
        PptxWriter writer(&measuring, PptxPageSetup{595, 842, 555, 802, 20, 20});
        writer.SetTableMode(1);
        CString error;
        ASSERT_TRUE(writer.TryOpen(error));
        folder = Utf8(writer.GetDocument().GetWorkFolderPath());
        // The work folder gone before the first slide: the package that
        // takes the slides cannot be made.
        std::filesystem::remove_all(folder);
        std::unique_ptr<PptxPageDevice> page = writer.CreateDC();
        page->AddText(0, 0, 10, 10, CString("x"), CString(), EntryMargins{});
        // The failure shows at the page and not just at the save, and the document keeps it, with
        // the name of the part that could not be written.
        EXPECT_FALSE(page->FlushPage());
        EXPECT_NE(Utf8(writer.GetDocument().GetError()).find("ppt/slides/slide1.xml"), std::string::npos)
            << Utf8(writer.GetDocument().GetError());
        platform::AtomicFileWriter out;
        ASSERT_EQ(out.TryOpen(CString::FromUtf8(path)), 0);
        // After a failed page the save has to fail too and fill in the error. If it succeeded, a
        // package without the slide could take the old file's place.
        EXPECT_FALSE(writer.Save(out, error));
        EXPECT_FALSE(error.IsEmpty());
        // Gives the new file up without a commit, so the target keeps its content, which is read
        // again below.
        out.Discard();
    }
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "old");
}

TEST(PptxPackageTest, TheWorkFolderIsPrivateAndGoesWithTheWriter) {
    CDC measuring;
    std::string folder;
    {
        PptxWriter writer(&measuring, PptxPageSetup{});
        CString error;
        ASSERT_TRUE(writer.TryOpen(error));
        folder = Utf8(writer.GetDocument().GetWorkFolderPath());
        // The mask leaves the nine access bits, and they have to be exactly the owner's three:
        // neither group nor others may read, write or enter.
        EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_all);
        // Opened while the first writer is still alive. If the two shared a folder, one could
        // overwrite the other's files or remove them when it ends.
        PptxWriter other(&measuring, PptxPageSetup{});
        ASSERT_TRUE(other.TryOpen(error));
        EXPECT_NE(Utf8(other.GetDocument().GetWorkFolderPath()), folder);
    }
    // Nothing in the block removes the folder by a call, so it has to go when the writer is
    // destroyed at the block's end.
    EXPECT_FALSE(std::filesystem::exists(folder));
}

} // namespace pptx_writer_test
