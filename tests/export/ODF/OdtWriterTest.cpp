// The ODT writer from its device context to the package: tables written as
// full grids, shared styles, white space and forbidden characters in cell
// text, border words, margins that never fall below 0, shapes and pictures
// never with a negative size, a picture that cannot be saved, and the
// order of the package entries.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "OdfTestSupport.h"
#include "export/ODF/OdtWriter.h"
#include "output/BorderLines.h"
#include "platform/CDC.h"

namespace odt_writer_test {

using odftest::Parse;
using odftest::RowsOf;

OdtPageSetup PageSetup() {
    OdtPageSetup setup;
    setup.pageWidth = 595;
    setup.pageHeight = 842;
    setup.topMargin = 30;
    setup.leftMargin = 20;
    setup.bottomMargin = 30;
    setup.rightMargin = 20;
    return setup;
}

class OdtWriterTest : public odftest::WriterTest<OdtWriter> {
protected:
    OdtWriterTest() : WriterTest(PageSetup()) {}
};

TEST_F(OdtWriterTest, TablesAreFullGrids) {
    writer.NewPage();
    const CString cellStyle = writer.GetDocument().GetCellStyle(OdtCellStyleKey{});
    const CString textStyle = writer.GetDocument().GetTextStyle(OdtTextStyleKey{});
    std::vector<std::vector<OdtTextCell>> cells;
    odftest::AddGridCaseTables(writer.GetDocument(), cells, [&](OdtTextCell& cell) {
        cell.cellStyle = cellStyle;
        cell.textStyle = textStyle;
    });
    odftest::ExpectGridCaseTables(Content().select_nodes("//table:table"),
                                  "table:table-columns/table:table-column");
}

TEST_F(OdtWriterTest, CellTextKeepsItsWhiteSpaceAndLosesForbiddenCharacters) {
    struct Case {
        const char16_t* text;
        const char* written;
    } cases[] = {
        {u"a  b", "a <text:s/>b"},
        {u"\tindented", "<text:tab/>indented"},
        {u"trailing   ", "trailing<text:s text:c=\"3\"/>"},
        {u"bell\x07"
         u"gone",
         "bellgone"},
        {u"<&>\"", "&lt;&amp;&gt;&quot;"},
    };
    writer.NewPage();
    for (size_t i = 0; i < std::size(cases); ++i)
        Text(0, 20.0 * static_cast<double>(i), 100, 20, CString(cases[i].text));
    device->FlushPage();
    const std::string xml = writer.GetDocument().BuildContent();
    Parse(xml);
    for (const Case& c : cases)
        EXPECT_NE(xml.find(std::string(">") + c.written + "</text:span>"), std::string::npos)
            << c.written << "\n"
            << xml;
}

TEST_F(OdtWriterTest, StylesAreSharedByTheirProperties) {
    BorderLineMap lines;
    lines.Set(CString("B"), BorderLine{1, 2, 0xFF});
    writer.NewPage();
    auto text = [&](int row, auto setUp) {
        device->SetFont(CString("Arial"), 0, 10);
        device->SetHAlign(0);
        device->SetVAlign(0);
        device->SetBorder(&lines);
        setUp();
        Text(0, 20.0 * row, 50, 20, CString("x"));
    };
    text(0, [] {});
    text(1, [] {});
    text(2, [&] { device->SetHAlign(1); });
    text(3, [&] { device->SetVAlign(2); });
    text(4, [&] { device->SetTextWidth(80); });
    // The text width held for one cell only.
    text(5, [] {});
    text(6, [&] { device->SetBorder(nullptr); });
    device->FlushPage();
    const pugi::xml_document content = Content();
    std::vector<std::string> cells;
    std::vector<std::string> paragraphs;
    std::vector<std::string> spans;
    for (const pugi::xpath_node& cell : content.select_nodes("//table:table-cell")) {
        cells.emplace_back(cell.node().attribute("table:style-name").value());
        paragraphs.emplace_back(cell.node().child("text:p").attribute("text:style-name").value());
        spans.emplace_back(
            cell.node().child("text:p").child("text:span").attribute("text:style-name").value());
    }
    EXPECT_EQ(cells, (std::vector<std::string>{"TableCell1", "TableCell1", "TableCell1", "TableCell2",
                                               "TableCell1", "TableCell1", "TableCell3"}));
    EXPECT_EQ(paragraphs, (std::vector<std::string>{"P3", "P3", "P4", "P3", "P3", "P3", "P3"}));
    EXPECT_EQ(spans, (std::vector<std::string>{"T1", "T1", "T1", "T1", "T2", "T1", "T1"}));
    // Two units wide: a point, as the page draws the border.
    EXPECT_NE(Style(content, "TableCell1").find("fo:border-bottom=\"0.0353cm dotted #ff0000\""),
              std::string::npos)
        << Style(content, "TableCell1");
    EXPECT_NE(Style(content, "TableCell3").find("fo:border-bottom=\"none\""), std::string::npos);
    EXPECT_NE(Style(content, "P4").find("fo:text-align=\"center\""), std::string::npos);
    EXPECT_NE(Style(content, "T2").find("style:text-scale=\"80%\""), std::string::npos);
    // Arabic and Hebrew take the complex size and face: the size of the
    // other scripts, not the reader's default.
    EXPECT_NE(Style(content, "T1").find("style:font-size-complex=\"10pt\""), std::string::npos)
        << Style(content, "T1");
    EXPECT_NE(Style(content, "T1").find("style:font-name-complex=\"Arial\""), std::string::npos);
}

TEST_F(OdtWriterTest, FontFacesAreListedOnceInTheOrderFirstUsed) {
    writer.NewPage();
    // Faces come back with other styles and with a style found again.
    const std::vector<std::tuple<const char*, int>> fonts{{"Arial", 0}, {"Dotum", 0},  {"Arial", 1},
                                                          {"Dotum", 0}, {"Batang", 2}, {"Arial", 0}};
    for (size_t i = 0; i < fonts.size(); ++i) {
        device->SetFont(CString(std::get<0>(fonts[i])), std::get<1>(fonts[i]), 10);
        Text(0, 20.0 * static_cast<double>(i), 50, 20, CString("x"));
    }
    device->FlushPage();
    const pugi::xml_document content = Content();
    std::vector<std::string> faces;
    for (const pugi::xpath_node& face : content.select_nodes("//style:font-face"))
        faces.emplace_back(face.node().attribute("style:name").value());
    EXPECT_EQ(faces, (std::vector<std::string>{"맑은 고딕", "Arial", "Dotum", "Batang"}));
    std::vector<std::string> spans;
    for (const pugi::xpath_node& span : content.select_nodes("//text:span"))
        spans.emplace_back(span.node().attribute("text:style-name").value());
    EXPECT_EQ(spans, (std::vector<std::string>{"T1", "T2", "T3", "T2", "T4", "T1"}));
}

TEST_F(OdtWriterTest, BorderKindsWithoutAWordAreSolidAndAlignmentsWithoutAStyleLeft) {
    struct Case {
        int lineType;
        int hAlign;
        const char* border;
        const char* align;
    } cases[] = {
        {0, 0, "solid", "left"},  {1, 1, "dotted", "center"}, {2, 2, "dashed", "end"},
        {3, 3, "dashed", "left"}, {4, 9, "solid", "left"},    {8, -1, "solid", "left"},
    };
    writer.NewPage();
    for (size_t i = 0; i < std::size(cases); ++i) {
        BorderLineMap lines;
        lines.Set(CString("T"), BorderLine{cases[i].lineType, 1, 0});
        device->SetBorder(&lines);
        device->SetHAlign(cases[i].hAlign);
        Text(0, 20.0 * static_cast<double>(i), 50, 20, CString("x"));
    }
    device->FlushPage();
    const pugi::xml_document content = Content();
    const pugi::xpath_node_set cells = content.select_nodes("//table:table-cell");
    ASSERT_EQ(cells.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string cell = Style(content, cells[i].node().attribute("table:style-name").value());
        EXPECT_NE(cell.find(std::string("cm ") + cases[i].border + " #000000"), std::string::npos)
            << cases[i].lineType << ": " << cell;
        const std::string paragraph =
            Style(content, cells[i].node().child("text:p").attribute("text:style-name").value());
        EXPECT_NE(paragraph.find(std::string("fo:text-align=\"") + cases[i].align + "\""), std::string::npos)
            << cases[i].hAlign << ": " << paragraph;
    }
}

TEST_F(OdtWriterTest, ACellGivenToTwoTablesIsWrittenOnce) {
    // The tables take their cells' texts rather than copying them: a cell
    // in a second table must not come out there again, emptied.
    writer.NewPage();
    OdtTextCell cell;
    cell.width = cell.height = 10;
    cell.text = CString(u"once");
    cell.cellStyle = CString(u"TableCell1");
    GridTable table;
    table.cells.push_back(&cell);
    table.width = table.height = 20;
    writer.GetDocument().AddTable(table);
    writer.GetDocument().AddTable(table);
    const pugi::xml_document content = Content();
    EXPECT_EQ(content.select_nodes("//draw:frame[draw:text-box/table:table]").size(), 1u);
    const pugi::xpath_node_set spans = content.select_nodes("//table:table-cell//text:span");
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_STREQ(spans[0].node().text().get(), "once");
}

TEST(OdtWriterMargins, MarginsBelowZeroBecomeZero) {
    struct Case {
        int top, left, bottom, right;
        int storedTop, storedLeft, storedBottom, storedRight;
    } cases[] = {
        {30, 20, 30, 20, 30, 20, 30, 20},
        {5, -4, 10, -1, 5, 0, 10, 0},
        {-30, 0, -10, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        OdtPageSetup setup = PageSetup();
        std::tie(setup.topMargin, setup.leftMargin, setup.bottomMargin, setup.rightMargin) =
            std::tuple(c.top, c.left, c.bottom, c.right);
        const OdtDocument document(setup);
        const OdtPageSetup& stored = document.GetPageSetup();
        EXPECT_EQ(stored.topMargin, c.storedTop) << c.top;
        EXPECT_EQ(stored.leftMargin, c.storedLeft) << c.left;
        EXPECT_EQ(stored.bottomMargin, c.storedBottom) << c.bottom;
        EXPECT_EQ(stored.rightMargin, c.storedRight) << c.right;
        const std::string styles = document.BuildStyles();
        EXPECT_EQ(styles.find("margin-top=\"-"), std::string::npos) << styles;
        EXPECT_EQ(styles.find("margin-left=\"-"), std::string::npos) << styles;
    }
}

TEST_F(OdtWriterTest, NoShapeOrPictureHasANegativeSize) {
    writer.NewPage();
    device->AddLine(72, 72, -72, -36, 0, 0, -2);
    device->AddLine(0, 0, 72, 0, 1, 0, 1);
    device->SetBackColor(0xFF);
    device->AddRect(100, 100, -50, -20, 0, 1);
    device->AddImage(50, 50, -20, 30, odftest::PictureOf(4, 4));
    device->FlushPage();
    const std::string xml = writer.GetDocument().BuildContent();
    EXPECT_FALSE(std::regex_search(xml, std::regex("svg:(width|height|stroke-width)=\"-"))) << xml;
    const pugi::xml_document content = Parse(xml);
    const pugi::xpath_node_set lines = content.select_nodes("//draw:connector");
    ASSERT_EQ(lines.size(), 2u);
    // A line keeps the corners it was drawn between.
    EXPECT_STREQ(lines[0].node().attribute("svg:x1").value(), "25.400mm");
    EXPECT_STREQ(lines[0].node().attribute("svg:y1").value(), "25.400mm");
    EXPECT_STREQ(lines[0].node().attribute("svg:x2").value(), "0.000mm");
    EXPECT_STREQ(lines[0].node().attribute("svg:y2").value(), "12.700mm");
    EXPECT_STREQ(lines[1].node().attribute("svg:x1").value(), "25.400mm");
    EXPECT_STREQ(lines[1].node().attribute("svg:x2").value(), "0.000mm");
    const pugi::xml_node rect = content.select_node("//draw:custom-shape").node();
    EXPECT_STREQ(rect.attribute("svg:x").value(), "17.639mm");
    EXPECT_STREQ(rect.attribute("svg:y").value(), "28.222mm");
    EXPECT_STREQ(rect.attribute("svg:width").value(), "17.639mm");
    const pugi::xml_node picture = content.select_node("//draw:frame[draw:image]").node();
    EXPECT_STREQ(picture.attribute("svg:x").value(), "10.583mm");
    EXPECT_STREQ(picture.attribute("svg:width").value(), "7.056mm");
}

// A filled rectangle leaves its fill to no text drawn after it, whichever
// way the text's state comes: the rectangle's flag is its own.
TEST_F(OdtWriterTest, ARectanglesFillIsNotTheNextTextsFill) {
    writer.NewPage();
    device->SetBackColor(0x00FFFF);
    device->AddRect(10, 10, 100, 40, 0, 1);
    device->AddText(10, 60, 100, 20, CString("after"), EntryMargins{});
    device->FlushPage();
    const pugi::xml_document content = Parse(writer.GetDocument().BuildContent());
    const pugi::xml_node cell = content.select_node("//table:table-cell").node();
    const std::string style = cell.attribute("table:style-name").value();
    const pugi::xml_node properties =
        content
            .select_node(("//style:style[@style:name='" + style + "']/style:table-cell-properties").c_str())
            .node();
    ASSERT_TRUE(properties) << style;
    EXPECT_FALSE(properties.attribute("fo:background-color")) << style;
}

// A turned text's cell takes the writing mode and its alignments turned
// with it; the next cell is across again.
TEST_F(OdtWriterTest, TurnedTextWritesItsCellsWritingMode) {
    writer.NewPage();
    device->SetHAlign(0);
    device->SetVAlign(1);
    device->SetTextDirection(1);
    Text(10, 10, 20, 80, CString("turned"));
    Text(40, 10, 100, 20, CString("across"));
    device->FlushPage();
    const pugi::xml_document content = Content();
    const auto cellStyle = [&](const char* text) {
        const pugi::xml_node cell =
            content.select_node(("//table:table-cell[.//text:span='" + std::string(text) + "']").c_str())
                .node();
        return Style(content, cell.attribute("table:style-name").value());
    };
    const std::string turned = cellStyle("turned");
    EXPECT_NE(turned.find("style:writing-mode=\"tb-rl\""), std::string::npos) << turned;
    EXPECT_NE(turned.find("style:vertical-align=\"bottom\""), std::string::npos) << turned;
    const std::string across = cellStyle("across");
    EXPECT_EQ(across.find("writing-mode"), std::string::npos) << across;
    EXPECT_NE(across.find("style:vertical-align=\"middle\""), std::string::npos) << across;
}

// Marked-up text comes as the runs the item put out: each line a paragraph
// as tall as the page's line, without the item's spacing, also where the
// item broke a paragraph without a line break. Lines that do not hold the
// entry's text (another item's, or none) leave it the font size and the
// spacing as its line height.
TEST_F(OdtWriterTest, MarkedUpLinesAreAsTallAsThePagesLines) {
    struct Run {
        int top;
        int height;
        const char* text;
    };
    struct Case {
        const char* what;
        std::vector<Run> runs;
        const char* lines;
        std::vector<std::string> paragraphs;
        std::vector<std::string> heights;
    };
    const std::vector<Case> cases = {
        {"lines of two sizes after an empty one",
         {{10, 13, "\n"},
          {23, 13, "FIRST "},
          {23, 13, "BOLD"},
          {23, 13, "\n"},
          {36, 19, "BIG "},
          {36, 19, "small"}},
         "\nFIRST BOLD\nBIG small",
         {"", "FIRST BOLD", "BIG small"},
         {"13pt", "13pt", "19pt"}},
        {"a paragraph the item broke",
         {{10, 13, "LONG "}, {23, 13, "REST"}},
         "LONG REST",
         {"LONG", "REST"},
         {"13pt", "13pt"}},
        {"another item's runs", {{10, 13, "OTHER"}}, "A\nB", {"A", "B"}, {"14pt", "14pt"}},
        {"no runs", {}, "C\nD", {"C", "D"}, {"14pt", "14pt"}},
    };
    writer.NewPage();
    for (size_t i = 0; i < cases.size(); ++i) {
        for (const Run& run : cases[i].runs)
            device->AppendMarkupRun(run.top, run.height, CString::FromUtf8(run.text));
        PageTextEntry entry;
        entry.item.fontName = CString("NanumGothic");
        entry.item.fontSize = 10;
        entry.item.lineSpace = 4;
        entry.box = EntryBox{0, 60.0 * static_cast<double>(i), 200, 50};
        entry.markup = true;
        entry.lines = CString::FromUtf8(cases[i].lines);
        device->AddTextEntry(entry);
    }
    device->FlushPage();
    const pugi::xml_document content = Content();
    const pugi::xpath_node_set cells = content.select_nodes("//table:table-cell");
    ASSERT_EQ(cells.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        std::vector<std::string> paragraphs;
        std::vector<std::string> heights;
        for (const pugi::xml_node& paragraph : cells[i].node().children("text:p")) {
            paragraphs.emplace_back(paragraph.child("text:span").text().get());
            const std::string style = Style(content, paragraph.attribute("text:style-name").value());
            const std::smatch found = [&] {
                std::smatch match;
                std::regex_search(style, match, std::regex("fo:line-height=\"([^\"]+)\""));
                return match;
            }();
            heights.push_back(found.empty() ? std::string() : found[1].str());
            EXPECT_EQ(style.find("margin-top"), std::string::npos) << cases[i].what << ": " << style;
        }
        EXPECT_EQ(paragraphs, cases[i].paragraphs) << cases[i].what;
        EXPECT_EQ(heights, cases[i].heights) << cases[i].what;
    }
}

TEST(OdtWriterPackage, EntriesComeInTheirOrderAndAFailedPictureFailsTheSave) {
    ZEL_REQUIRE_PROGRAM("unzip");
    for (const bool failing : {false, true}) {
        CDC reference;
        OdtWriter writer(&reference, PageSetup());
        CString error;
        ASSERT_TRUE(writer.TryOpen(error));
        auto device = writer.CreateDC();
        writer.NewPage();
        device->AddImage(0, 0, 10, 10, odftest::PictureOf(3, 3));
        if (failing)
            device->AddImage(20, 0, 10, 10, CxImage());
        device->AddImage(40, 0, 10, 10, odftest::PictureOf(2, 2));
        device->FlushPage();
        // The picture that could not be saved has no frame.
        const pugi::xml_document content = Parse(writer.GetDocument().BuildContent());
        EXPECT_EQ(content.select_nodes("//draw:image").size(), 2u);
        EXPECT_EQ(content.select_nodes("//draw:image[@xlink:href='media/img2.png']").size(),
                  failing ? 0u : 1u);
        std::vector<uint8_t> package;
        if (failing) {
            EXPECT_FALSE(writer.TrySave(package, error));
            EXPECT_NE(error.ToUtf8().find("img2"), std::string::npos) << error.ToUtf8();
            continue;
        }
        ASSERT_TRUE(writer.TrySave(package, error)) << error.ToUtf8();
        EXPECT_EQ(
            odftest::EntriesOf(package),
            (std::vector<std::string>{"mimetype", "media/img1.png", "media/img2.png", "META-INF/manifest.xml",
                                      "content.xml", "meta.xml", "settings.xml", "styles.xml"}));
        EXPECT_EQ(
            odftest::ManifestPaths(package),
            (std::vector<std::string>{"/", "META-INF/manifest.xml", "media/img1.png", "media/img2.png",
                                      "content.xml", "meta.xml", "settings.xml", "mimetype", "styles.xml"}));
        EXPECT_EQ(odftest::EntryText(package, "mimetype"), "application/vnd.oasis.opendocument.text");
    }
}

// Pages spooled into the work files as the next page starts give, word for
// word, the content part of the same pages kept whole (a document without
// work files): each page's table styles, shapes and body in page order,
// and the styles the pages share, the later pages' too, ahead of them.
TEST(OdtWriterPackage, SpooledPagesWriteTheSameContent) {
    ZEL_REQUIRE_PROGRAM("unzip");
    CDC reference;
    OdtWriter spooled(&reference, PageSetup());
    OdtWriter whole(&reference, PageSetup());
    CString error;
    ASSERT_TRUE(spooled.TryOpen(error)) << error.ToUtf8();
    std::vector<std::unique_ptr<OdtPageDevice>> devices;
    devices.push_back(spooled.CreateDC());
    devices.push_back(whole.CreateDC());
    constexpr int kPages = 300;
    for (int i = 0; i < kPages; ++i) {
        for (size_t w = 0; w < 2; ++w) {
            OdtWriter& writer = w == 0 ? spooled : whole;
            OdtPageDevice& device = *devices[w];
            writer.NewPage();
            // A font size of its own every tenth page: styles keep coming.
            device.SetFont(CString("Arial"), i % 4 == 0 ? 1 : 0, 8 + i / 10);
            for (int row = 0; row < 8; ++row)
                device.AddText(0, 20.0 * row, 150, 20,
                               CString::FromUtf8("row " + std::to_string(i + 1) + "." + std::to_string(row)),
                               EntryMargins{});
            if (i % 3 != 0)
                device.AddRect(10, 200, 50, 20, 0, 1);
            device.FlushPage();
        }
    }
    EXPECT_EQ(spooled.GetDocument().GetPageCount(), kPages);
    const std::string content = whole.GetDocument().BuildContent();
    EXPECT_GT(content.size(), size_t{1} << 20);
    EXPECT_NE(content.find("row 300.7"), std::string::npos);
    std::vector<uint8_t> package;
    ASSERT_TRUE(spooled.TrySave(package, error)) << error.ToUtf8();
    EXPECT_TRUE(odftest::EntryText(package, "content.xml") == "\xEF\xBB\xBF" + content);
    EXPECT_TRUE(spooled.GetDocument().BuildContent() == content);
}

} // namespace odt_writer_test
