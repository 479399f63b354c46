// The ODP writer from its device context to the package: tables written as
// full grids, shared styles, paragraphs and alignment, line words, shapes
// and pictures placed with the margins and never with a negative size, the
// master page naming only defined styles, a slide started for an object
// drawn before the first, a picture that cannot be saved, the order of
// the package entries, and the slides spooled to work files as the next
// one starts.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "OdfTestSupport.h"
#include "export/ODF/OdpWriter.h"
#include "output/BorderLines.h"
#include "platform/CDC.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace odp_writer_test {

using odftest::Parse;
using odftest::RowsOf;

// The page measures 720 by 540 points, 10 by 7.5 inches at 72 points to the inch. The default
// margins add 20/72 = 0.27778in to a vertical position and 30/72 = 0.41667in to a horizontal one,
// so changing a default here shifts the positions the tests below expect.
OdpPageSetup SlideSetup(int top = 20, int left = 30) {
    OdpPageSetup setup;
    setup.pageWidth = 720;
    setup.pageHeight = 540;
    setup.landscape = true;
    setup.topMargin = top;
    setup.leftMargin = left;
    return setup;
}

// The base fixture opens the writer and creates the device in SetUp but starts no slide. A test
// therefore calls NewPage itself, unless the missing slide is what it checks.
class OdpWriterTest : public odftest::WriterTest<OdpWriter> {
protected:
    OdpWriterTest() : WriterTest(SlideSetup()) {}
};

// The case tables go straight to the document, past the device, so no page flush is needed before
// the content is read.
TEST_F(OdpWriterTest, TablesAreFullGrids) {
    writer.NewPage();
    const CString style = writer.GetDocument().GetCellStyle(OdpCellStyle{});
    // The tables handed over hold pointers into these inner vectors, so the storage has to stay
    // alive until Content has been built. Growth of the outer vector moves the inner ones without
    // moving their cells.
    std::vector<std::vector<OdpTextCell>> cells;
    odftest::AddGridCaseTables(writer.GetDocument(), cells,
                               [&](OdpTextCell& cell) { cell.cellStyle = style; });
    const pugi::xml_document content = Content();
    const pugi::xpath_node_set frames = content.select_nodes("//draw:page/draw:frame[table:table]");
    // Frames are numbered from 1 in the order they were added. With no frames found this loop
    // would check nothing; the table count asserted in ExpectGridCaseTables covers that case.
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_STREQ(frames[i].node().attribute("draw:name").value(),
                     ("P1T" + std::to_string(i + 1)).c_str());
    odftest::ExpectGridCaseTables(content.select_nodes("//draw:page/draw:frame/table:table"),
                                  "table:table-column");
}

// A table whose cells all fall outside it gives no frame, yet it uses up a number, so the names of
// later frames on the slide do not depend on whether an earlier table had anything to write.
TEST_F(OdpWriterTest, AFrameWithoutCellsWritesNothingButTakesItsNumber) {
    writer.NewPage();
    OdpTextCell outside;
    // The cell starts at 50 while the table is 20 wide, so it lies wholly beyond the right edge.
    outside.x = 50;
    outside.width = outside.height = 10;
    GridTable empty;
    empty.cells.push_back(&outside);
    empty.width = empty.height = 20;
    writer.GetDocument().AddTable(empty);
    Text(0, 0, 10, 10, u"kept");
    device->FlushPage();
    const pugi::xml_document content = Content();
    const pugi::xpath_node_set frames = content.select_nodes("//draw:frame[table:table]");
    ASSERT_EQ(frames.size(), 1u);
    // The empty table took P1T1, which leaves P1T2 for the table holding the kept text.
    EXPECT_STREQ(frames[0].node().attribute("draw:name").value(), "P1T2");
}

// Two cells side by side, 72 and 36 points wide and 36 high, give a frame of 108/72 = 1.5in by
// 36/72 = 0.5in. Its corner is at the margins because the cells start at 0, 0.
TEST_F(OdpWriterTest, TableFramesSitOnTheMarginsWithTheirColumnsAndRows) {
    writer.NewPage();
    Text(0, 0, 72, 36, u"A");
    Text(72, 0, 36, 36, u"B");
    device->FlushPage();
    const pugi::xml_document content = Content();
    const pugi::xml_node frame = content.select_node("//draw:page/draw:frame").node();
    EXPECT_STREQ(frame.attribute("draw:id").value(), "P1.fr1");
    EXPECT_STREQ(frame.attribute("draw:name").value(), "P1T1");
    EXPECT_STREQ(frame.attribute("svg:x").value(), "0.41667in");
    EXPECT_STREQ(frame.attribute("svg:y").value(), "0.27778in");
    EXPECT_STREQ(frame.attribute("svg:width").value(), "1.50000in");
    EXPECT_STREQ(frame.attribute("svg:height").value(), "0.50000in");
    // Column and row styles are named after their frame, with C or R and a number from 1. The cell
    // edges at 0, 72 and 108 give the widths 72/72 = 1in and 36/72 = 0.5in.
    EXPECT_NE(Style(content, "P1T1.C1").find("style:column-width=\"1.00000in\""), std::string::npos);
    EXPECT_NE(Style(content, "P1T1.C2").find("style:column-width=\"0.50000in\""), std::string::npos);
    EXPECT_NE(Style(content, "P1T1.R1").find("style:row-height=\"0.50000in\""), std::string::npos);
}

// A line feed ends a paragraph and the carriage return before it is dropped, so "one\r\ntwo" gives
// two paragraphs, while the line feed closing "one\n" adds no empty one. An alignment outside 0 to
// 2, here 7, falls back to the first style.
TEST_F(OdpWriterTest, CellTextBecomesParagraphsWithTheAlignmentsStyle) {
    struct Case {
        int hAlign;
        const char16_t* text;
        std::vector<std::string> paragraphs;
        // Null for the empty text is never read: that row has no paragraph, so the inner loop that
        // compares the style does not run.
        const char* style;
    } cases[] = {
        {0, u"one", {"one"}, "p1"},   {1, u"one\r\ntwo", {"one", "two"}, "p2"},
        {2, u"one\n", {"one"}, "p3"}, {7, u"a<b&\"c'", {"a<b&\"c'"}, "p1"},
        {0, u"", {}, nullptr},
    };
    writer.NewPage();
    for (size_t i = 0; i < std::size(cases); ++i) {
        device->SetHAlign(cases[i].hAlign);
        // Each text sits 20 units below the one before, which gives every case a table row of its
        // own and lets row i be checked against case i.
        Text(0, 20.0 * static_cast<double>(i), 50, 20, cases[i].text);
    }
    device->FlushPage();
    const pugi::xml_document content = Content();
    const pugi::xpath_node_set rows = content.select_nodes("//table:table-row");
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::vector<std::string> paragraphs;
        for (const pugi::xpath_node& p : rows[i].node().select_nodes(".//text:list/text:list-item/text:p")) {
            // The parser has already turned the entities back into characters, so the text is
            // compared with the plain string; a character escaped twice by the writer would show
            // up here as a difference.
            paragraphs.emplace_back(p.node().child("text:span").text().get());
            EXPECT_STREQ(p.node().attribute("text:style-name").value(), cases[i].style) << i;
        }
        EXPECT_EQ(paragraphs, cases[i].paragraphs) << i;
    }
    // Every paragraph style a cell names is defined.
    for (const char* style : {"p1", "p2", "p3"})
        EXPECT_FALSE(Style(content, style).empty()) << style;
}

// Nine stacked cells, nearly all differing from a common start in one property, show which
// properties make a new style and which do not. Style numbers follow the order in which a new
// combination is first met, so reordering the rows changes the expected names.
TEST_F(OdpWriterTest, StylesAreSharedByTheirProperties) {
    BorderLineMap lines;
    lines.Set(CString("T"), BorderLine{0, 1, 0});
    BorderLineMap withDiagonal = lines;
    // The diagonal makes no style of its own: the row drawn with this map is still expected to use
    // c1, the style of the map without it.
    withDiagonal.Set(CString("DU"), BorderLine{0, 1, 0xFF});
    writer.NewPage();
    // Font, vertical alignment and border are set again before every row so that a change made for
    // one row does not reach the next. The back and font colours are not reset, and the expected
    // lists below count on that.
    auto text = [&](int row, auto setUp) {
        device->SetFont(CString("Arial"), 0, 10);
        device->SetVAlign(0);
        device->SetBorder(&lines);
        setUp();
        device->AddText(0, 20.0 * row, 50, 20, CString("x"), EntryMargins{});
    };
    text(0, [] {});
    text(1, [] {});
    text(2, [&] { device->SetVAlign(1); });
    text(3, [&] { device->SetBorder(&withDiagonal); });
    text(4, [&] { device->SetBackColor(0x00FF00); });
    // The back colour held for one cell only.
    text(5, [] {});
    // The bold font changes the text style alone, from f0 to f1; the cell style stays at c4. The
    // next row goes back to the regular font, so its f2 differs from f0 by colour and is not bold.
    text(6, [&] { device->SetFont(CString("Arial"), 1, 10); });
    text(7, [&] { device->SetFontColor(0x0000FF); });
    // This cell bypasses the helper and keeps the device state of the row before, red text
    // included, so its text style stays f2. The left margin of 1 gives a new cell style with a
    // padding of 1/72 = 0.01389in.
    device->AddText(0, 160, 50, 20, CString("pad"), EntryMargins{1, 0, 0, 0});
    device->FlushPage();
    const pugi::xml_document content = Content();
    std::vector<std::string> cellStyles;
    std::vector<std::string> textStyles;
    for (const pugi::xpath_node& cell : content.select_nodes("//table:table-cell")) {
        cellStyles.emplace_back(cell.node().attribute("table:style-name").value());
        textStyles.emplace_back(
            cell.node().select_node(".//text:span").node().attribute("text:style-name").value());
    }
    // After the coloured cell the next is transparent again; its back colour
    // still tells its style apart.
    EXPECT_EQ(cellStyles, (std::vector<std::string>{"c1", "c1", "c2", "c1", "c3", "c4", "c4", "c4", "c5"}));
    // There is one entry per cell, in document order: six cells share f0, the bold one takes f1,
    // and the red one and the padded one after it share f2.
    EXPECT_EQ(textStyles, (std::vector<std::string>{"f0", "f0", "f0", "f0", "f0", "f0", "f1", "f2", "f2"}));
    // The map holds a top line only, of width 1, written as half a point: 0.5/72 = 0.00694in. The
    // sides without an entry are written as "none", as the left one shows.
    EXPECT_NE(Style(content, "c1").find("fo:border-top=\"0.00694in solid #000000\""), std::string::npos);
    EXPECT_NE(Style(content, "c1").find("fo:border-left=\"none\""), std::string::npos);
    EXPECT_EQ(Style(content, "c1").find("fo:background-color"), std::string::npos);
    EXPECT_NE(Style(content, "c1").find("draw:fill=\"none\""), std::string::npos);
    EXPECT_NE(Style(content, "c2").find("style:vertical-align=\"middle\""), std::string::npos);
    EXPECT_NE(Style(content, "c3").find("fo:background-color=\"#00ff00\""), std::string::npos);
    EXPECT_NE(Style(content, "c3").find("draw:fill-color=\"#00ff00\""), std::string::npos);
    EXPECT_EQ(Style(content, "c4").find("fo:background-color"), std::string::npos);
    EXPECT_NE(Style(content, "c5").find("fo:padding-left=\"0.01389in\""), std::string::npos);
    // A font size of 10 points is written in inches: 10/72 = 0.13889.
    EXPECT_NE(Style(content, "f0").find("fo:font-size=\"0.13889in\""), std::string::npos);
    EXPECT_NE(Style(content, "f1").find("fo:font-weight=\"bold\""), std::string::npos);
    // A COLORREF keeps red in its lowest byte, so 0x0000FF comes out as #ff0000, with the byte
    // order reversed.
    EXPECT_NE(Style(content, "f2").find("fo:color=\"#ff0000\""), std::string::npos);
}

// The same line type is given to a cell's bottom border and to a drawn line. Types without a
// pattern of their own, 4 and 9 here, fall back to solid, and -1 means no border.
TEST_F(OdpWriterTest, BorderAndStrokeKindsHaveAWord) {
    struct Case {
        int lineType;
        const char* border;
        // The text continues the opening of the draw:stroke attribute, so it starts inside the
        // quotes and, for a dashed kind, runs on into the next attribute. Null skips the stroke
        // check for -1.
        const char* stroke;
    } cases[] = {
        {-1, "none", nullptr},
        {0, "0.00694in solid #000000", "solid\""},
        {1, "0.00694in dotted #000000", "dash\" draw:stroke-dash=\"Dot\""},
        {2, "0.00694in dashed #000000", "dash\" draw:stroke-dash=\"Dash\""},
        {3, "0.00694in dashed #000000", "dash\" draw:stroke-dash=\"Chain\""},
        {4, "0.00694in solid #000000", "solid\""},
        {9, "0.00694in solid #000000", "solid\""},
    };
    writer.NewPage();
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The map lives for one turn of the loop, and both the cell and the line are added while
        // it exists; the page is flushed after it is gone.
        BorderLineMap lines;
        lines.Set(CString("B"), BorderLine{cases[i].lineType, 1, 0});
        device->SetBorder(&lines);
        Text(0, 20.0 * static_cast<double>(i), 50, 20, u"x");
        // One line is drawn per case, so the object number equals the case index. The -1 case
        // draws its line as well, which keeps the numbers of the later cases in step.
        device->AddLine(0, 0, 10, 0, 0, cases[i].lineType, 1);
    }
    device->FlushPage();
    const pugi::xml_document content = Content();
    const pugi::xpath_node_set cells = content.select_nodes("//table:table-cell");
    ASSERT_EQ(cells.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string style = Style(content, cells[i].node().attribute("table:style-name").value());
        EXPECT_NE(style.find(std::string("fo:border-bottom=\"") + cases[i].border + "\""), std::string::npos)
            << cases[i].lineType << ": " << style;
        if (cases[i].stroke) {
            const std::string shape = Style(content, "aP1O" + std::to_string(i));
            EXPECT_NE(shape.find(std::string("draw:stroke=\"") + cases[i].stroke), std::string::npos)
                << cases[i].lineType << ": " << shape;
        }
    }
}

// Connectors and rectangles share one object count on the slide: the two lines are O0 and O1, the
// two rectangles O2 and O3. Pictures are counted apart, as img1.
TEST_F(OdpWriterTest, ShapesAndPicturesArePlacedWithTheMarginsAndNoNegativeSize) {
    writer.NewPage();
    device->SetFontColor(0x0000FF);
    // From 72, 0 with a size of 72 by 36 the line ends at 144, 36. With the margins that is x from
    // 102/72 = 1.41667in to 174/72 = 2.41667in, and y from 20/72 to 56/72 = 0.77778in.
    device->AddLine(72, 0, 72, 36, 0, 0, 2);
    // Drawn right to left and upward: the connector runs the same way.
    device->AddLine(72, 72, -72, -36, 1, 0, -3);
    device->SetBackColor(0x00FF00);
    // A negative width moves the corner: 144 - 72 = 72 becomes the left edge and the width turns
    // to 72, so x is (30 + 72)/72 = 1.41667in and the width 1in.
    device->AddRect(144, 72, -72, 36, 0, 4);
    // A text cell turns the device back to transparent after using a back colour, but a rectangle
    // does not, so the flag has to be set by hand before the second rectangle can come out
    // unfilled.
    EXPECT_EQ(device->GetTransparent(), 0) << "a rectangle leaves the flag alone";
    device->SetTransparent(1);
    device->AddRect(0, 0, 10, 10, 0, 1);
    // The left edge moves from 72 to 72 - 36 = 36, which with the margin gives 66/72 = 0.91667in
    // and a width of 36/72 = 0.5in.
    device->AddImage(72, 72, -36, 72, odftest::PictureOf(4, 4), 0);
    device->AddImage(0, 0, 0, 10, odftest::PictureOf(4, 4), 0);
    device->FlushPage();
    const std::string xml = writer.GetDocument().BuildContent();
    // The raw text is searched so that a negative size on any element is caught, not just on those
    // picked out below. A line may still run backwards, since its end points are positions and not
    // sizes.
    EXPECT_FALSE(std::regex_search(xml, std::regex("svg:(width|height|stroke-width)=\"-"))) << xml;
    const pugi::xml_document content = Parse(xml);
    const pugi::xpath_node_set lines = content.select_nodes("//draw:connector");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_STREQ(lines[0].node().attribute("svg:x1").value(), "1.41667in");
    EXPECT_STREQ(lines[0].node().attribute("svg:y1").value(), "0.27778in");
    EXPECT_STREQ(lines[0].node().attribute("svg:x2").value(), "2.41667in");
    EXPECT_STREQ(lines[0].node().attribute("svg:y2").value(), "0.77778in");
    // The first end is at 72 - 72 = 0, plus the margin 30/72 = 0.41667in, and the second at 72, so
    // 102/72 = 1.41667in. The second end's height is 72 - 36 = 36, with the margin 56/72 =
    // 0.77778in.
    EXPECT_STREQ(lines[1].node().attribute("svg:x1").value(), "0.41667in");
    EXPECT_STREQ(lines[1].node().attribute("svg:x2").value(), "1.41667in");
    EXPECT_STREQ(lines[1].node().attribute("svg:y2").value(), "0.77778in");
    EXPECT_NE(Style(content, "aP1O0").find("svg:stroke-color=\"#ff0000\""), std::string::npos);
    // Half a point per unit, as the page draws the pens: the 2-unit line
    // is a point wide, the 4-unit rectangle's outline two.
    EXPECT_NE(Style(content, "aP1O0").find("svg:stroke-width=\"0.01389in\""), std::string::npos);
    // The thickness of -3 is raised to zero rather than written as a negative width.
    EXPECT_NE(Style(content, "aP1O1").find("svg:stroke-width=\"0.00000in\""), std::string::npos);
    EXPECT_NE(Style(content, "aP1O2").find("svg:stroke-width=\"0.02778in\""), std::string::npos);
    const pugi::xpath_node_set rects = content.select_nodes("//draw:custom-shape");
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_STREQ(rects[0].node().attribute("draw:id").value(), "P1O2");
    EXPECT_STREQ(rects[0].node().attribute("svg:x").value(), "1.41667in");
    EXPECT_STREQ(rects[0].node().attribute("svg:width").value(), "1.00000in");
    EXPECT_NE(Style(content, "aP1O2").find("draw:fill=\"solid\""), std::string::npos);
    EXPECT_NE(Style(content, "aP1O3").find("draw:fill=\"none\""), std::string::npos);
    const pugi::xpath_node_set pictures = content.select_nodes("//draw:frame[draw:image]");
    ASSERT_EQ(pictures.size(), 1u) << "a picture of no width leaves no trace";
    EXPECT_STREQ(pictures[0].node().attribute("draw:name").value(), "img1");
    EXPECT_STREQ(pictures[0].node().attribute("svg:x").value(), "0.91667in");
    EXPECT_STREQ(pictures[0].node().attribute("svg:width").value(), "0.50000in");
    EXPECT_STREQ(pictures[0].node().child("draw:image").attribute("xlink:href").value(), "media/img1.png");
}

// The rectangle and the text drawn without a NewPage share the slide that the rectangle started,
// and the later NewPage opens the second slide instead of taking over the first.
TEST_F(OdpWriterTest, AnObjectBeforeTheFirstSlideStartsOne) {
    device->AddRect(0, 0, 10, 10, 0, 1);
    Text(0, 0, 10, 10, u"early");
    device->FlushPage();
    writer.NewPage();
    Text(0, 0, 10, 10, u"second");
    device->FlushPage();
    const pugi::xml_document content = Content();
    const pugi::xpath_node_set slides = content.select_nodes("//draw:page");
    ASSERT_EQ(slides.size(), 2u);
    EXPECT_STREQ(slides[0].node().attribute("draw:name").value(), "Slide1");
    EXPECT_TRUE(slides[0].node().child("draw:custom-shape"));
    EXPECT_STREQ(slides[0].node().select_node(".//text:span").node().text().get(), "early");
    EXPECT_STREQ(slides[1].node().select_node(".//text:span").node().text().get(), "second");
    // Table numbers start again at 1 on each slide; the slide number in front keeps the names
    // apart.
    EXPECT_STREQ(slides[1].node().child("draw:frame").attribute("draw:name").value(), "P2T1");
}

// Building the content does not close the document: it is read once with no slide, then slides are
// added and it is read again.
TEST_F(OdpWriterTest, APageWithoutTextHasNoTableFrame) {
    // No page yet: the presentation holds its settings only.
    const pugi::xml_document none = Content();
    const pugi::xml_node presentation = none.select_node("//office:presentation").node();
    ASSERT_TRUE(presentation);
    EXPECT_STREQ(presentation.first_child().name(), "presentation:settings");
    EXPECT_FALSE(presentation.first_child().next_sibling());
    writer.NewPage();
    Text(0, 0, 10, 10, u"text");
    device->FlushPage();
    writer.NewPage();
    device->AddLine(0, 0, 10, 0, 0, 0, 1);
    device->FlushPage();
    const pugi::xml_document content = Content();
    const pugi::xpath_node_set slides = content.select_nodes("//draw:page");
    ASSERT_EQ(slides.size(), 2u);
    EXPECT_EQ(slides[0].node().select_nodes("draw:frame").size(), 1u);
    EXPECT_EQ(slides[1].node().select_nodes("draw:frame").size(), 0u);
    // Object numbers start again at 0 on every slide, like the table numbers at 1.
    EXPECT_STREQ(slides[1].node().child("draw:connector").attribute("draw:id").value(), "P2O0");
}

// Collects every style name defined in either part, then checks each reference in both. A
// reference may cross from one part to the other, so the two are read before anything is checked.
TEST_F(OdpWriterTest, EveryStyleThePartsNameIsDefined) {
    writer.NewPage();
    // The ampersand and quotes in the font name would break the markup if written as they are.
    // Style value 3 adds italic, where value 1 in the style sharing test gives bold.
    device->SetFont(CString("A&B \"Sans\""), 3, 12);
    device->SetUnderline(1);
    device->SetStrikeOut(1);
    Text(0, 0, 50, 20, u"x");
    device->AddLine(0, 0, 10, 10, 0, 0, 1);
    device->AddImage(0, 0, 10, 10, odftest::PictureOf(2, 2), 0);
    device->FlushPage();
    const pugi::xml_document content = Content();
    const pugi::xml_document styles = Parse(writer.GetDocument().BuildStyles());
    std::set<std::string> defined;
    for (const pugi::xml_document* part : {&content, &styles})
        for (const pugi::xpath_node& style : part->select_nodes("//*[@style:name]"))
            defined.insert(style.node().attribute("style:name").value());
    for (const pugi::xml_document* part : {&content, &styles})
        for (const pugi::xpath_node& node : part->select_nodes("//*")) {
            for (const pugi::xml_attribute& attribute : node.node().attributes()) {
                const std::string name = attribute.name();
                // Matches any attribute ending in "style-name", whatever its prefix. The defining
                // style:name has a colon in that place and is not taken for a reference; names
                // held by other attributes, such as draw:stroke-dash, are not covered here.
                if (name.size() < 10 || name.compare(name.size() - 10, 10, "style-name") != 0 ||
                    name == "text:class-names")
                    continue;
                EXPECT_TRUE(defined.count(attribute.value()))
                    << node.node().name() << " " << name << "=\"" << attribute.value() << "\" is not defined";
            }
        }
    // Printing the parsed style escapes it again, so one level of entities is expected. A name the
    // writer had escaped twice would show "&amp;amp;" here.
    const std::string textStyle = Style(content, "f0");
    EXPECT_NE(textStyle.find("fo:font-family=\"A&amp;B &quot;Sans&quot;\""), std::string::npos) << textStyle;
    EXPECT_NE(textStyle.find("fo:font-style=\"italic\""), std::string::npos);
    EXPECT_NE(textStyle.find("style:text-underline-style=\"solid\""), std::string::npos);
    EXPECT_NE(textStyle.find("style:text-line-through-style=\"solid\""), std::string::npos);
    const pugi::xml_node layout = styles.select_node("//style:page-layout-properties").node();
    EXPECT_STREQ(layout.attribute("fo:page-width").value(), "10.00000in");
    EXPECT_STREQ(layout.attribute("fo:page-height").value(), "7.50000in");
    EXPECT_STREQ(layout.attribute("style:print-orientation").value(), "landscape");
    // The slide's margins are the report's (top 20, left 30 points).
    EXPECT_STREQ(layout.attribute("fo:margin-top").value(), "0.27778in");
    EXPECT_STREQ(layout.attribute("fo:margin-left").value(), "0.41667in");
    EXPECT_STREQ(layout.attribute("fo:margin-bottom").value(), "0.00000in");
    EXPECT_STREQ(layout.attribute("fo:margin-right").value(), "0.00000in");
}

// A turned text's cell takes the writing mode where a presentation reader
// reads it, and its letter spacing goes to its text style; the next cell is
// across and unspaced.
TEST_F(OdpWriterTest, TurnedAndSpacedTextKeepItsWritingModeAndSpacing) {
    writer.NewPage();
    // Direction 4 is text running upwards, expected as "bt-lr". The spacing of 4 points gives 4/72
    // = 0.05556in.
    device->SetTextDirection(4);
    device->SetTextSpace(4);
    Text(0, 0, 20, 80, CString("turned"));
    // The spacing is set back by hand but the direction is not, so the next cell also shows that a
    // text direction holds for a single text.
    device->SetTextSpace(0);
    Text(40, 0, 100, 20, CString("across"));
    device->FlushPage();
    const pugi::xml_document content = Content();
    // Finds the first element of that kind whose whole text equals the given one, and returns the
    // style its attribute names. The text is put between single quotes in the path, so it must not
    // contain one.
    const auto styleOf = [&](const char* text, const char* attribute, const char* node) {
        const pugi::xml_node found =
            content.select_node(("//" + std::string(node) + "[.='" + text + "']").c_str()).node();
        return Style(content, found.attribute(attribute).value());
    };
    const std::string turned = styleOf("turned", "table:style-name", "table:table-cell");
    EXPECT_NE(turned.find("<style:paragraph-properties style:writing-mode=\"bt-lr\""), std::string::npos)
        << turned;
    EXPECT_NE(styleOf("turned", "text:style-name", "text:span").find("fo:letter-spacing=\"0.05556in\""),
              std::string::npos);
    const std::string across = styleOf("across", "table:style-name", "table:table-cell");
    EXPECT_NE(across.find("style:writing-mode=\"lr-tb\""), std::string::npos) << across;
    EXPECT_EQ(styleOf("across", "text:style-name", "text:span").find("letter-spacing"), std::string::npos);
}

// The margins are raised to zero in the setup the document keeps, not just where a position is
// written: a rectangle at 0 lands at 0.00000in rather than at -40/72. The rectangle is in the
// content without a page flush.
TEST(OdpWriterMargins, MarginsBelowZeroBecomeZero) {
    CDC reference;
    OdpWriter writer(&reference, SlideSetup(-15, -40));
    EXPECT_EQ(writer.GetDocument().GetPageSetup().topMargin, 0);
    EXPECT_EQ(writer.GetDocument().GetPageSetup().leftMargin, 0);
    CString error;
    ASSERT_TRUE(writer.TryOpen(error));
    auto device = writer.CreateDC();
    writer.NewPage();
    device->AddRect(0, 0, 10, 10, 0, 1);
    const pugi::xml_document content = Parse(writer.GetDocument().BuildContent());
    EXPECT_STREQ(content.select_node("//draw:custom-shape").node().attribute("svg:x").value(), "0.00000in");
}

TEST(OdpWriterPackage, EntriesComeInTheirOrderAndAFailedPictureFailsTheSave) {
    ZEL_REQUIRE_PROGRAM("unzip");
    for (const bool failing : {false, true}) {
        CDC reference;
        OdpWriter writer(&reference, SlideSetup());
        CString error;
        ASSERT_TRUE(writer.TryOpen(error));
        auto device = writer.CreateDC();
        writer.NewPage();
        device->AddImage(0, 0, 10, 10, odftest::PictureOf(3, 3), 0);
        // An empty image cannot be saved. AddImage gives no result, so the failure shows up when
        // the package is saved; the picture has taken its number by then, which is why the message
        // names img2.
        if (failing)
            device->AddImage(20, 0, 10, 10, CxImage(), 0);
        device->FlushPage();
        // The picture that could not be saved has no frame.
        const pugi::xml_document content = Parse(writer.GetDocument().BuildContent());
        EXPECT_EQ(content.select_nodes("//draw:image").size(), 1u);
        EXPECT_EQ(content.select_nodes("//draw:image[@xlink:href='media/img2.png']").size(), 0u);
        std::vector<uint8_t> package;
        error = CString();
        if (failing) {
            EXPECT_FALSE(writer.TrySave(package, error));
            EXPECT_NE(error.ToUtf8().find("img2"), std::string::npos) << error.ToUtf8();
            continue;
        }
        ASSERT_TRUE(writer.TrySave(package, error)) << error.ToUtf8();
        // OpenDocument wants mimetype as the first entry, so that a reader can tell the type from
        // the start of the archive. This order is that of the archive; the manifest lists the same
        // entries in an order of its own, with the pictures last.
        EXPECT_EQ(odftest::EntriesOf(package),
                  (std::vector<std::string>{"mimetype", "media/img1.png", "META-INF/manifest.xml",
                                            "content.xml", "meta.xml", "settings.xml", "styles.xml"}));
        const pugi::xml_document manifest = Parse(odftest::EntryText(package, "META-INF/manifest.xml"));
        std::vector<std::string> listed;
        for (const pugi::xpath_node& entry : manifest.select_nodes("//manifest:file-entry"))
            listed.emplace_back(entry.node().attribute("manifest:full-path").value());
        EXPECT_EQ(listed,
                  (std::vector<std::string>{"/", "META-INF/manifest.xml", "content.xml", "meta.xml",
                                            "settings.xml", "mimetype", "styles.xml", "media/img1.png"}));
        EXPECT_EQ(odftest::EntryText(package, "mimetype"), "application/vnd.oasis.opendocument.presentation");
    }
}

// Draws slide `i` (0-based) of a spooled-content case: a table of text
// cells, a line and a rectangle; every third slide a picture, and from the
// fourth on a font, a cell fill and a line distance first met there.
void DrawCaseSlide(OdpWriter& writer, OdpPageDevice& device, int i) {
    writer.NewPage();
    // The font changes with the slide number to bring in new text styles late: the size is 8 for
    // the first three slides, 9 for the next three and 10 for the seventh, and every fourth slide
    // from the first is bold.
    device.SetFont(CString("Arial"), i % 4 == 0 ? 1 : 0, 8 + i / 3);
    for (int row = 0; row < 4; ++row) {
        if (i >= 3 && row == 2)
            device.SetBackColor(static_cast<COLORREF>(0x102030 * (i % 5 + 1)));
        device.AddText(0, 20.0 * row, 150, 20,
                       CString::FromUtf8("slide " + std::to_string(i + 1) + "." + std::to_string(row)),
                       EntryMargins{});
    }
    // The line is the slide's object 0 and the rectangle its object 1. The spooling test looks for
    // the rectangle's style by that number, so their order matters.
    device.AddLine(0, 100, 150, 0, 0, i % 3, 1);
    device.AddRect(10, 120, 50, 20, 0, 1);
    if (i % 3 == 1)
        device.AddImage(200, 10, 40, 30, odftest::PictureOf(4 + i, 3), 0);
    device.FlushPage();
}

// Slides spooled to the work files as the next one starts give, byte for
// byte, the content part of the same slides held whole until the save: the
// shape, column and row styles of every slide in slide order, the shared
// styles (the later slides' too) ahead of the bodies, pictures named on
// across the slides.
TEST(OdpWriterPackage, SpooledSlidesWriteTheSameContent) {
    ZEL_REQUIRE_PROGRAM("unzip");
    // One slide has no next slide to trigger spooling before the save, two give a single spooled
    // slide, and seven reach the slides that bring in new styles after earlier ones have been
    // spooled.
    for (const int slides : {1, 2, 7}) {
        SCOPED_TRACE(slides);
        CDC reference;
        OdpWriter spooled(&reference, SlideSetup());
        OdpWriter whole(&reference, SlideSetup());
        CString error;
        ASSERT_TRUE(spooled.TryOpen(error)) << error.ToUtf8();
        // The second argument, false, is what makes this document keep its slides in memory. It is
        // opened through the document because the writer's own TryOpen, used for the other one,
        // spools.
        ASSERT_TRUE(whole.GetDocument().TryOpen(error, false)) << error.ToUtf8();
        auto spooledDevice = spooled.CreateDC();
        auto wholeDevice = whole.CreateDC();
        for (int i = 0; i < slides; ++i) {
            DrawCaseSlide(spooled, *spooledDevice, i);
            DrawCaseSlide(whole, *wholeDevice, i);
        }
        EXPECT_EQ(spooled.GetDocument().GetSlideCount(), slides);
        std::vector<uint8_t> spooledPackage;
        std::vector<uint8_t> wholePackage;
        ASSERT_TRUE(spooled.TrySave(spooledPackage, error)) << error.ToUtf8();
        ASSERT_TRUE(whole.TrySave(wholePackage, error)) << error.ToUtf8();
        const std::vector<std::string> entries = odftest::EntriesOf(wholePackage);
        // The same entries in the same order are required before the texts are compared, since the
        // loop reads both packages by the names taken from one of them.
        ASSERT_EQ(odftest::EntriesOf(spooledPackage), entries);
        for (const std::string& entry : entries)
            EXPECT_TRUE(odftest::EntryText(spooledPackage, entry) == odftest::EntryText(wholePackage, entry))
                << entry;
        const std::string content = odftest::EntryText(spooledPackage, "content.xml");
        // The first three bytes of the part are cut off before parsing. The number is fixed, so it
        // has to follow any change in what the content part starts with.
        const pugi::xml_document parsed = Parse(content.substr(3));
        EXPECT_EQ(parsed.select_nodes("//draw:page").size(), static_cast<size_t>(slides));
        // Slides with index 1, 4, 7 and so on have a picture, so seven slides give (7 + 1) / 3 =
        // 2, two give 1 and one gives none.
        EXPECT_EQ(parsed.select_nodes("//draw:image").size(), static_cast<size_t>((slides + 1) / 3));
        // The later slides' styles are defined, all before the first slide.
        EXPECT_LT(content.rfind("style:family=\"text\""), content.find("<draw:page"));
        // The last slide's rectangle style must be there too, although that slide has no successor
        // whose start would have spooled it.
        EXPECT_NE(content.find("style:name=\"aP" + std::to_string(slides) + "O1\""), std::string::npos);
    }
}

// A long presentation read back by another reader: every slide there, the
// last one's text in its last slide.
TEST(OdpWriterPackage, ThreeHundredSlidesReadBack) {
    ZEL_REQUIRE_PROGRAM("python3");
    const std::string python = zeltest::PythonProgram();
    CDC reference;
    OdpWriter writer(&reference, SlideSetup());
    CString error;
    ASSERT_TRUE(writer.TryOpen(error)) << error.ToUtf8();
    auto device = writer.CreateDC();
    constexpr int kSlides = 300;
    for (int i = 0; i < kSlides; ++i) {
        writer.NewPage();
        // The last slide gets a text unlike the others, so finding it in the last page shows that
        // the slides kept their order and the end was not cut off.
        const std::string text =
            i + 1 == kSlides ? "the last slide's marker" : "slide " + std::to_string(i + 1);
        device->AddText(0, 0, 200, 20, CString::FromUtf8(text), EntryMargins{});
        device->AddRect(0, 30, 40, 20, 0, 1);
        device->FlushPage();
    }
    zeltest::ScratchFolder folder;
    const std::string path = folder.File("long.odp");
    std::vector<uint8_t> package;
    ASSERT_TRUE(writer.TrySave(package, error)) << error.ToUtf8();
    zeltest::WriteTextFile(path, std::string(package.begin(), package.end()));
    // Prints the number of slides, the last one's name and all of its text joined. Stray text or
    // white space between the elements of that slide would change the third line and fail the
    // comparison.
    const std::string script = "import sys, zipfile, xml.etree.ElementTree as ET\n"
                               "d = 'urn:oasis:names:tc:opendocument:xmlns:drawing:1.0'\n"
                               "root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read('content.xml'))\n"
                               "pages = root.findall('.//{%s}page' % d)\n"
                               "print(len(pages))\n"
                               "print(pages[-1].get('{%s}name' % d))\n"
                               "print(''.join(pages[-1].itertext()))\n";
    const zeltest::ProcessResult read =
        zeltest::RunShell(zeltest::ShellQuote(python) + " - " + zeltest::ShellQuote(path), script);
    ASSERT_EQ(read.status, 0) << read.errors;
    EXPECT_EQ(read.output, "300\nSlide300\nthe last slide's marker\n");
}

// The work files of the slides spooled so far: in the writer's work folder
// while it runs, and gone with it when the export is given up, or when the
// save cannot hand the package on.
TEST(OdpWriterPackage, AGivenUpSpoolLeavesNoWorkFile) {
    zeltest::ScratchFolder temp;
    // Set before a writer is opened, so that its work folder is created under this test's own
    // folder, where the files can be listed. It stays set for both turns of the loop.
    const zeltest::ScopedEnv tmpdir("TMPDIR", temp.Path());
    const auto filesUnder = [&] {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(temp.Path()))
            if (entry.is_regular_file())
                files.push_back(entry.path().filename().string());
        // The directory iterator promises no order, so the names are sorted to make the list the
        // same from run to run.
        std::sort(files.begin(), files.end());
        return files;
    };
    // The first turn drops the writer without saving, the second after a failed save. The inner
    // block ends the writer's life before the folder is looked at again.
    for (const bool saving : {false, true}) {
        SCOPED_TRACE(saving);
        {
            CDC reference;
            OdpWriter writer(&reference, SlideSetup());
            CString error;
            ASSERT_TRUE(writer.TryOpen(error)) << error.ToUtf8();
            auto device = writer.CreateDC();
            for (int i = 0; i < 5; ++i)
                DrawCaseSlide(writer, *device, i);
            // Five slides have been drawn, so the earlier ones were spooled as their successors
            // started, and the pictures of the second and fifth have been stored. The files are
            // looked for while the writer is still alive.
            const std::vector<std::string> files = filesUnder();
            EXPECT_NE(std::find(files.begin(), files.end(), "slides.xml"), files.end());
            EXPECT_NE(std::find(files.begin(), files.end(), "img1.png"), files.end());
            if (saving) {
                size_t handed = 0;
                // The output takes pieces until more than 100 bytes in total have been handed over
                // and then answers with an error number; zero means the piece was accepted. The
                // count is captured by reference, so it adds up over the calls.
                const OdfPackage::Output failing([&handed](const uint8_t*, size_t size) {
                    handed += size;
                    return handed > 100 ? EIO : 0;
                });
                EXPECT_FALSE(writer.TrySave(failing, error));
            }
        }
        // Regular files are counted, not folders, so an empty directory left behind would not fail
        // this check.
        EXPECT_TRUE(filesUnder().empty());
    }
}

} // namespace odp_writer_test
