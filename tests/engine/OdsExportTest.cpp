// The ODS export: the sample report read back by python3's zipfile, unzip,
// xmllint, python3-odf and LibreOffice (every sheet as CSV), and the
// spreadsheet's own rules (style names and sharing, number values, spans,
// the sheet split at the row limit, escaping) on the document and its page
// device directly.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "EngineTestContext.h"
#include "LayoutTestSupport.h"
#include "OpenDocumentChecks.h"
#include "engine/ExportOds.h"
#include "engine/ReportRun.h"
#include "export/ODF/OdsWriter.h"
#include "output/BorderLines.h"
#include "output/PageEntries.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace ods_export_test {

size_t Count(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// Letters that deflate little.
CString Noise(uint32_t& seed, size_t length) {
    std::u16string text;
    for (size_t i = 0; i < length; ++i) {
        seed = seed * 1103515245u + 12345u;
        text.push_back(static_cast<char16_t>(u'a' + (seed >> 16) % 26));
    }
    return CString(text);
}

// --- the sample report through every reader ------------------------------

struct Exported {
    std::string name;
    const char* option;
    int pagesPerSheet;
};

TEST(OdsExportTest, TheSampleReadsBackInEveryReader) {
    ZEL_REQUIRE_PROGRAM("soffice");
    ZEL_REQUIRE_PROGRAM("unzip");
    ZEL_REQUIRE_PROGRAM("xmllint");
    ZEL_REQUIRE_PYTHON_MODULE("odf");
    zeltest::ScratchFolder scratch;
    zeltest::LayoutRun loaded(zeltest::OdfSampleDefinition());
    ASSERT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8();
    std::unique_ptr<ReportRun> run = zeltest::OdfSampleRun(loaded);
    const int pages = run->GetPageCount();
    ASSERT_GE(pages, 3);

    // Two pages a sheet, and a sheet per page with the page's own grid.
    const std::vector<Exported> files = {{"paged", "Ods", 2}, {"nopaging", "Ods_no", 100}};
    std::string inputs;
    for (const Exported& file : files) {
        zeltest::EngineTestContext context;
        context.settings.sheetPerPageCount = file.pagesPerSheet;
        const std::string path = scratch.Path() + "/" + file.name + ".ods";
        context.exportFileName = CString::FromUtf8(path);
        ExportOds exporter(context, *run, 1, pages, GeometryOfForm(run->GetForm(), 1.0), 1.0,
                           CString(file.option));
        CString error;
        ASSERT_TRUE(exporter.Run(error)) << file.name << ": " << error.ToUtf8();
        inputs += " " + file.name + ".ods";
    }
    int status = -1;
    const std::string converted = zeltest::RunCommand(
        "cd " + scratch.Path() + " && soffice --headless --norestore -env:UserInstallation=file://" +
            scratch.Path() +
            "/profile --convert-to 'csv:Text - txt - csv "
            "(StarCalc):44,34,76,1,,0,false,true,false,false,false,-1'" +
            inputs + " 2>&1",
        &status);
    ASSERT_EQ(status, 0) << converted;

    for (const Exported& file : files) {
        SCOPED_TRACE(file.name);
        const std::string path = scratch.Path() + "/" + file.name + ".ods";
        const int sheets = file.pagesPerSheet == 2 ? (pages + 1) / 2 : pages;
        std::string csvs;
        for (int k = 1; k <= sheets; ++k) {
            const std::string sheet =
                scratch.Path() + "/" + file.name + "-Sheet" + std::to_string(k) + ".csv";
            EXPECT_TRUE(std::filesystem::exists(sheet)) << converted;
            csvs += " " + sheet;
        }
        const std::string checked = zeltest::RunCommand(zeltest::PythonProgram() + " " + ZEL_TEST_DATA_DIR +
                                                        "/export/ods/ods_check.py " + path + csvs + " 2>&1");
        EXPECT_NE(checked.find("first mimetype 0 0 application/vnd.oasis.opendocument.spreadsheet\n"),
                  std::string::npos)
            << checked;
        // Pictures come after "mimetype", then the parts in their order.
        EXPECT_NE(checked.find("entry media/image1.png\n"), std::string::npos) << checked;
        EXPECT_NE(checked.find(
                      "entry META-INF/manifest.xml\nentry content.xml\nentry meta.xml\nentry styles.xml\n"),
                  std::string::npos)
            << checked;
        EXPECT_NE(checked.find("manifest-lists media/image1.png True"), std::string::npos) << checked;
        EXPECT_EQ(checked.find("manifest-lists media/image1.png False"), std::string::npos) << checked;
        EXPECT_EQ(Count(checked, "\nsheet Sheet"), static_cast<size_t>(sheets)) << checked;
        EXPECT_NE(checked.find("sheet Sheet" + std::to_string(sheets) + " rows 1048576"), std::string::npos)
            << checked;
        // Texts as strings, the quantities as numbers with their raw values.
        EXPECT_NE(checked.find(" string None 2x1 품목 1 Item1\n"), std::string::npos) << checked;
        EXPECT_NE(checked.find(" string None 2x1 품목 70 Item70\n"), std::string::npos) << checked;
        EXPECT_NE(checked.find(" float 210 1x1 210\n"), std::string::npos) << checked;
        EXPECT_EQ(checked.find("row-width"), std::string::npos) << checked;
        EXPECT_NE(
            checked.find("mismatches 0 sheets " + std::to_string(sheets) + " of " + std::to_string(sheets)),
            std::string::npos)
            << checked;
        EXPECT_EQ(checked.find("Traceback"), std::string::npos) << checked;

        zeltest::ExpectSoundOdfPackage(path, scratch,
                                       {"META-INF/manifest.xml", "content.xml", "meta.xml", "styles.xml"});
    }
}

// --- the document and its page device -----------------------------------

// One cell's state as the items hand it over.
struct CellState {
    const char* kind = "String";
    const char* value = "";
    const char* format = "";
    COLORREF back = 0xFFFFFF;
    int transparent = 0;
    int diagonal = -1; // the line kind of "DU" and "DD"
};

class OdsSheetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(m_writer.TryOpen(error)) << error.ToUtf8();
        m_device = m_writer.CreateDCSameSheet(&m_grid);
    }

    void Add(double x, double y, double width, double height, const CString& text,
             const CellState& state = {}) {
        OdsPageDevice& dc = *m_device;
        dc.ClearTextLines();
        dc.SetCellType(CString(state.kind));
        dc.SetCellValue(CString(state.value));
        dc.AppendTextLine(text);
        dc.SetFontColor(0);
        dc.SetFont(CString("NanumGothic"), 0, 10);
        dc.SetHAlign(0);
        dc.SetVAlign(1);
        dc.SetBackColor(state.back);
        dc.SetTransparent(state.transparent);
        BorderLineMap border;
        for (const char* side : {"T", "B", "L", "R"})
            border.Set(CString(side), BorderLine{0, 1, 0});
        for (const char* side : {"DU", "DD"})
            border.Set(CString(side), BorderLine{state.diagonal, 1, 0});
        dc.SetBorder(&border);
        dc.SetUnderline(0);
        dc.SetStrikeOut(0);
        dc.SetCellFormat(CString(state.format));
        dc.AddText(x, y, width, height, dc.GetTextLines());
    }

    void EndPage() {
        m_writer.SetStartRow(*m_device);
        ASSERT_TRUE(m_writer.EndPage(*m_device));
    }

    std::string Content() { return m_writer.GetDocument().BuildContent(); }

    CDC m_measuring;
    std::vector<int> m_grid;
    OdsWriter m_writer{&m_measuring, 40, 10};
    std::unique_ptr<OdsPageDevice> m_device;
};

// With the report's page, each report page on the sheet after the first
// starts a printed page; the first page's rows and the rest of each page
// keep the automatic breaks.
TEST_F(OdsSheetFixture, EachReportPageStartsAPrintedPage) {
    m_writer.GetDocument().SetPageLayout(
        OdsPageLayout{.known = true, .width = 595, .height = 842, .pageBreaks = true});
    Add(0, 0, 10, 10, CString("a"));
    EndPage();
    Add(0, 0, 10, 10, CString("b"));
    EndPage();
    const std::string content = Content();
    EXPECT_EQ(Count(content, "fo:break-before=\"page\""), 1u) << content;
    EXPECT_NE(content.find("<style:style style:name=\"ro3\" style:family=\"table-row\">"
                           "<style:table-row-properties fo:break-before=\"page\" "
                           "style:use-optimal-row-height=\"false\" style:row-height=\"10.000000pt\"/>"),
              std::string::npos)
        << content;
    EXPECT_EQ(Count(content, "<table:table-row table:style-name=\"ro3\">"), 1u);
    EXPECT_EQ(Count(content, "<table:table-row table:style-name=\"ro1\">"), 1u);
}

TEST_F(OdsSheetFixture, CellStylesAreSharedByWhatTheyWrite) {
    Add(0, 0, 10, 10, CString("a"), CellState{.diagonal = 0});
    Add(10, 0, 10, 10, CString("b"), CellState{.diagonal = 2}); // differs in DU/DD only: shared
    Add(20, 0, 10, 10, CString("c"), CellState{.back = 0x0000FF, .transparent = 1});
    Add(30, 0, 10, 10, CString("d"), CellState{.back = 0x00FF00, .transparent = 1}); // a style of its own
    Add(40, 0, 10, 10, CString("1"), CellState{.kind = "Number", .value = "1", .format = "0.00"});
    Add(50, 0, 10, 10, CString("2"), CellState{.kind = "number", .value = "2", .format = "0.00"});
    EndPage();
    const std::string content = Content();
    EXPECT_EQ(Count(content, "style:name=\"ce1\""), 1u);
    EXPECT_EQ(Count(content, "table:style-name=\"ce1\">"), 2u) << content;
    EXPECT_EQ(Count(content, "table:style-name=\"ce2\">"), 1u);
    EXPECT_EQ(Count(content, "table:style-name=\"ce3\">"), 1u);
    EXPECT_EQ(Count(content, "table:style-name=\"ce4\">"), 2u);
    EXPECT_EQ(Count(content, "style:data-style-name=\"N50\""), 1u);
    // A lower-case kind is still a number.
    EXPECT_NE(content.find("office:value-type=\"float\" office:value=\"2\" table:style-name=\"ce4\""),
              std::string::npos);
    const std::string styles = m_writer.GetDocument().BuildStyles();
    EXPECT_NE(styles.find(
                  "<number:number-style style:name=\"N50\"><number:number number:min-integer-digits=\"1\" "
                  "number:grouping=\"false\" number:decimal-places=\"2\" number:min-decimal-places=\"2\"/>"),
              std::string::npos)
        << styles;
}

// What a text entry asks of its cell beside font and borders: the bottom
// of the cell, stacked or turned text, inner margins, letter spacing and
// the lines' distance, each in the cell's style and telling styles apart.
TEST_F(OdsSheetFixture, TextEntriesKeepPlaceDirectionMarginsAndSpacing) {
    struct Case {
        int vAlign, direction, textSpace, lineSpace;
        double left, top;
        const char* written;
    };
    const Case cases[] = {
        {2, 0, 0, 0, 0, 0, "style:vertical-align=\"bottom\"/>"},
        {0, 1, 0, 0, 0, 0, "style:vertical-align=\"top\" style:direction=\"ttb\"/>"},
        {0, 4, 0, 0, 0, 0, "style:rotation-angle=\"90\"/>"},
        {0, 2, 0, 0, 0, 0, "style:rotation-angle=\"270\"/>"},
        {0, 0, 0, 0, 24, 8,
         "fo:padding-left=\"24pt\" fo:padding-right=\"0pt\" fo:padding-top=\"8pt\" "
         "fo:padding-bottom=\"0pt\"/>"},
        {0, 0, 4, 0, 0, 0, "fo:letter-spacing=\"4pt\"/>"},
        {0, 0, 0, 8, 0, 0, "<style:paragraph-properties fo:text-align=\"start\" fo:line-height=\"18pt\"/>"},
    };
    double x = 0;
    for (const Case& c : cases) {
        PageTextEntry entry;
        entry.item.fontName = CString("NanumGothic");
        entry.item.fontSize = 10;
        entry.item.vAlign = c.vAlign;
        entry.item.textDirection = c.direction;
        entry.item.textSpace = c.textSpace;
        entry.item.lineSpace = c.lineSpace;
        entry.margins = EntryMargins{c.left, 0, c.top, 0};
        entry.box = EntryBox{x, 0, 10, 10};
        entry.lines = CString("t");
        m_device->AddTextEntry(entry);
        x += 10;
    }
    // The plain state again is the first style without any of them.
    PageTextEntry plain;
    plain.item.fontName = CString("NanumGothic");
    plain.item.fontSize = 10;
    plain.box = EntryBox{x, 0, 10, 10};
    plain.lines = CString("t");
    m_device->AddTextEntry(plain);
    EndPage();
    const std::string content = Content();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Count(content, cases[i].written), 1u) << i << ": " << cases[i].written << "\n" << content;
    EXPECT_EQ(Count(content, "style:family=\"table-cell\"><style:table-cell-properties"),
              std::size(cases) + 1)
        << content;
    EXPECT_EQ(content.find("\"automatic\""), std::string::npos);
}

TEST(OdsDocumentTest, NumberStylesNeverReachTheFixedN0) {
    OdsDocument document;
    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i)
        names.push_back(
            document.GetNumberStyle(CString("0.") + CString(std::u16string(i + 1, u'0'))).ToUtf8());
    EXPECT_EQ(names[0], "N50");
    EXPECT_EQ(names[49], "N1");
    EXPECT_EQ(names[50], "N51");
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(std::count(names.begin(), names.end(), "N0"), 0);
    EXPECT_EQ(document.GetNumberStyle(CString("0.0")).ToUtf8(), "N50");
    EXPECT_EQ(document.GetNumberStyle(CString()).ToUtf8(), "");
}

TEST(OdsDocumentTest, AnEmptyDocumentHasOnlyTheFixedStyles) {
    OdsDocument document;
    const std::string content = document.BuildContent();
    EXPECT_NE(content.find("svg:font-family=\"맑은 고딕\""), std::string::npos);
    EXPECT_EQ(Count(content, "family=\"table-cell\""), 1u);
    EXPECT_NE(content.find("<table:table table:name=\"Sheet1\""), std::string::npos);
    EXPECT_NE(content.find("table:number-rows-repeated=\"1048576\""), std::string::npos);
    EXPECT_EQ(Count(document.BuildStyles(), "<number:number-style"), 1u);
}

// Each mask becomes the number style that shows what the report shows: its
// grouping and decimals, its texts around the number, the locale of the
// separators its markers name; separators no locale writes make a text
// style, and their cells keep the shown text.
TEST(OdsDocumentTest, MasksBecomeTheNumberStylesThatShowThem) {
    struct Case {
        const char* mask;
        const char* style;
        bool showsText;
    };
    const std::vector<Case> cases = {
        {"#,##0",
         "><number:number number:min-integer-digits=\"1\" number:grouping=\"true\" "
         "number:decimal-places=\"0\" number:min-decimal-places=\"0\"/></number:number-style>",
         false},
        {"0.0#",
         "><number:number number:min-integer-digits=\"1\" number:grouping=\"false\" "
         "number:decimal-places=\"2\" number:min-decimal-places=\"1\"/></number:number-style>",
         false},
        {"#.##0,00^.^,",
         " number:language=\"de\" number:country=\"DE\"><number:number "
         "number:min-integer-digits=\"1\" number:grouping=\"true\" number:decimal-places=\"2\" "
         "number:min-decimal-places=\"2\"/></number:number-style>",
         false},
        {"#,##0.00원",
         "><number:number number:min-integer-digits=\"1\" number:grouping=\"true\" "
         "number:decimal-places=\"2\" number:min-decimal-places=\"2\"/><number:text>원</number:text>"
         "</number:number-style>",
         false},
        {"$#,##0",
         "><number:text>$</number:text><number:number number:min-integer-digits=\"1\" "
         "number:grouping=\"true\" number:decimal-places=\"0\" number:min-decimal-places=\"0\"/>"
         "</number:number-style>",
         false},
        {"# ##0,00^ ^,", "><number:text-content/></number:text-style>", true},
        {"#,##0.00^2,^.", "><number:text-content/></number:text-style>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        OdsDocument document;
        const CString mask = CString::FromUtf8(c.mask);
        EXPECT_EQ(document.GetNumberStyle(mask).ToUtf8(), "N50");
        EXPECT_EQ(document.MaskShowsText(mask), c.showsText);
        const std::string styles = document.BuildStyles();
        EXPECT_NE(styles.find("style:name=\"N50\"" + std::string(c.style)), std::string::npos) << styles;
    }
}

// The sheets print on the report's paper: its size as the page lies, its
// orientation and margins, and no header or footer taking room; without a
// page set-up the spreadsheet's default page stays.
TEST(OdsDocumentTest, ThePageLayoutIsTheReportsPage) {
    OdsDocument document;
    EXPECT_EQ(document.BuildStyles().find("fo:page-width"), std::string::npos);
    document.SetPageLayout(OdsPageLayout{.known = true,
                                         .width = 595.3,
                                         .height = 419.5,
                                         .landscape = true,
                                         .leftMargin = 36,
                                         .topMargin = 18,
                                         .rightMargin = 0,
                                         .bottomMargin = -1});
    const std::string styles = document.BuildStyles();
    EXPECT_NE(
        styles.find("<style:page-layout-properties fo:page-width=\"8.2681in\" fo:page-height=\"5.8264in\" "
                    "style:print-orientation=\"landscape\" fo:margin-top=\"0.2500in\" "
                    "fo:margin-bottom=\"0.0000in\" fo:margin-left=\"0.5000in\" "
                    "fo:margin-right=\"0.0000in\""),
        std::string::npos)
        << styles;
    EXPECT_NE(styles.find("<style:header style:display=\"false\"/>"), std::string::npos);
    EXPECT_NE(styles.find("<style:footer style:display=\"false\"/>"), std::string::npos);
}

// Number cells get a value only for a finite number in C-locale form.
TEST_F(OdsSheetFixture, NumberCellsCarryOnlyFiniteValues) {
    struct Case {
        const char* value;
        const char* written; // null: a string cell
    };
    const Case cases[] = {{"12.5", "12.5"},     {" 7 ", "7"},       {"1e3", "1000"},   {"-0.25", "-0.25"},
                          {"100000", "100000"}, {"nan", nullptr},   {"inf", nullptr},  {"1,5", nullptr},
                          {"", nullptr},        {"1e999", nullptr}, {"12abc", nullptr}};
    int x = 0;
    for (const Case& c : cases) {
        Add(x, 0, 10, 10, CString("shown"), CellState{.kind = "Number", .value = c.value});
        x += 10;
    }
    EndPage();
    const std::string content = Content();
    size_t strings = 0;
    for (const Case& c : cases) {
        if (c.written)
            EXPECT_NE(content.find(std::string("office:value=\"") + c.written + "\""), std::string::npos)
                << c.value;
        else
            ++strings;
    }
    EXPECT_EQ(Count(content, "office:value-type=\"float\""), std::size(cases) - strings) << content;
    EXPECT_EQ(Count(content, "office:value-type=\"string\""), strings) << content;
}

TEST_F(OdsSheetFixture, SpanningCellsKeepTheColumnsOfTheCellsAfterThem) {
    // Columns at 0, 10, 20, 30, 40; rows at 0, 10, 20, 30, 40 (the page end).
    Add(0, 0, 30, 20, CString("wide"));
    Add(30, 0, 10, 10, CString("right"));
    Add(30, 10, 10, 10, CString("below"));
    Add(0, 20, 10, 10, CString("last"));
    Add(10, 20, 10, 10, CString("after"));
    EndPage();
    const std::string content = Content();
    const size_t first = content.find("number-columns-spanned=\"3\" table:number-rows-spanned=\"2\"");
    ASSERT_NE(first, std::string::npos) << content;
    EXPECT_NE(
        content.find("<text:p>wide</text:p></table:table-cell><table:covered-table-cell "
                     "table:number-columns-repeated=\"2\"/><table:table-cell office:value-type=\"string\""),
        std::string::npos)
        << content;
    // The row below: the span's three columns covered, then its own cell.
    EXPECT_NE(
        content.find("\"><table:covered-table-cell table:number-columns-repeated=\"3\"/><table:table-cell "
                     "office:value-type=\"string\" table:style-name=\"ce1\"><text:p>below</text:p>"),
        std::string::npos)
        << content;
    // Four grid rows: the last item's row, and the empty one down to the page end.
    EXPECT_EQ(Count(content, "<table:table-row table:style-name=\"ro"), 4u + 1u);
    EXPECT_EQ(m_writer.GetNextRow(), 4);
}

TEST_F(OdsSheetFixture, APagePastTheRowLimitContinuesOnANewSheet) {
    // Rows at 0, 10, 20, 40: three rows a page; the limit is 10 rows.
    for (int page = 0; page < 4; ++page) {
        Add(0, 0, 10, 10, CString("p") + FormatString(CString("%d"), page));
        Add(0, 10, 10, 10, CString("q"));
        EndPage();
    }
    EXPECT_EQ(m_writer.GetDocument().GetSheetCount(), 2);
    EXPECT_EQ(m_writer.GetNextRow(), 3);
    const std::string content = Content();
    const size_t second = content.find("table:name=\"Sheet2\"");
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(content.find("<text:p>p2</text:p>"), second);
    EXPECT_GT(content.find("<text:p>p3</text:p>"), second);
    // Each sheet names its own columns.
    EXPECT_EQ(Count(content, "<table:table-column table:style-name=\"co1\""), 2u);
    ASSERT_EQ(m_writer.GetWarnings().size(), 1u);
    EXPECT_NE(m_writer.GetWarnings()[0].ToUtf8().find("1 page(s)"), std::string::npos);
}

TEST_F(OdsSheetFixture, TextsAreEscapedAndKeepTheirSpaces) {
    Add(0, 0, 10, 10, CString(u"a & b < c > d \"q\"\x01"));
    Add(10, 0, 10, 10, CString(u"two  spaces\tand a tab\nline 2"));
    Add(20, 0, 10, 10, CString(u"   lead"));
    EndPage();
    const std::string content = Content();
    EXPECT_NE(content.find("<text:p>a &amp; b &lt; c &gt; d &quot;q&quot;</text:p>"), std::string::npos)
        << content;
    // A sheet shows a text:tab in a cell as nothing; the character it keeps.
    EXPECT_NE(content.find("<text:p>two <text:s/>spaces&#9;and a tab</text:p><text:p>line 2</text:p>"),
              std::string::npos)
        << content;
    EXPECT_NE(content.find("<text:p><text:s text:c=\"3\"/>lead</text:p>"), std::string::npos) << content;
}

TEST_F(OdsSheetFixture, EmptyAndZeroSizedItemsTakeNoRows) {
    Add(0, 0, 0, 10, CString("no width"));
    EndPage();
    EXPECT_EQ(m_writer.GetNextRow(), 0);
    m_device->ClearTextLines();
    m_device->AppendTextLine(CString("x"));
    m_device->AppendTextLine(CString(""));
    EXPECT_EQ(m_device->GetTextLines().ToUtf8(), "x");
    EXPECT_EQ(Count(Content(), "<table:table-row table:style-name=\"ro"), 1u);
}

// The package's content.xml, after the byte-order mark; the package passes
// unzip's test and content.xml xmllint. Empty when it cannot be read.
std::string PackagedContent(const std::vector<uint8_t>& bytes, const zeltest::ScratchFolder& scratch) {
    const std::string path = scratch.Path() + "/rows.ods";
    zeltest::WriteTextFile(path, std::string(bytes.begin(), bytes.end()));
    const std::string quoted = zeltest::ShellQuote(path);
    EXPECT_EQ(zeltest::RunShell("unzip -tq " + quoted).status, 0);
    const zeltest::ProcessResult unzipped = zeltest::RunShell("unzip -p " + quoted + " content.xml");
    EXPECT_EQ(unzipped.status, 0);
    if (unzipped.status != 0 || unzipped.output.size() <= 3)
        return std::string();
    EXPECT_EQ(unzipped.output.substr(0, 3), "\xEF\xBB\xBF");
    const std::string packaged = unzipped.output.substr(3);
    zeltest::WriteTextFile(scratch.Path() + "/content.xml", packaged);
    EXPECT_EQ(
        zeltest::RunShell("xmllint --noout " + zeltest::ShellQuote(scratch.Path() + "/content.xml")).status,
        0);
    return packaged;
}

// Rows are deflated into the work file as the pages end, each sheet's apart:
// many sheets and more deflated rows than the file takes in one piece read
// back the same through the package (unzip, xmllint) as in content.xml
// kept whole, also when content.xml was asked for before the last pages.
TEST_F(OdsSheetFixture, RowsSpooledDeflatedReadBackOnEverySheet) {
    ZEL_REQUIRE_PROGRAM("unzip");
    ZEL_REQUIRE_PROGRAM("xmllint");
    zeltest::ScratchFolder scratch;
    uint32_t seed = 12345;
    std::vector<std::string> marks;
    // Three rows a page, ten a sheet: three pages a sheet.
    for (int page = 0; page < 420; ++page) {
        marks.push_back("page" + std::to_string(page) + "-");
        Add(0, 0, 10, 10, CString::FromUtf8(marks.back()) + Noise(seed, 6000));
        Add(0, 10, 10, 10, CString(u"한글 ") + FormatString(CString("%d"), page));
        EndPage();
        if (page == 200) {
            EXPECT_NE(Content().find("<text:p>page200-"), std::string::npos);
        }
    }
    EXPECT_EQ(m_writer.GetDocument().GetSheetCount(), 140);
    std::vector<uint8_t> bytes;
    CString error;
    ASSERT_TRUE(m_writer.TrySave(bytes, error)) << error.ToUtf8();
    const std::string packaged = PackagedContent(bytes, scratch);
    // The text kept whole is the packaged one.
    EXPECT_TRUE(Content() == packaged);
    size_t at = 0;
    for (size_t k = 0; k < marks.size(); ++k) {
        at = packaged.find("<text:p>" + marks[k], at);
        ASSERT_NE(at, std::string::npos) << marks[k];
        if (k % 3 == 0) {
            // Each sheet begins with its own columns, then its first page.
            const std::string sheet = "table:name=\"Sheet" + std::to_string(k / 3 + 1) + "\"";
            const size_t begins = packaged.rfind(sheet, at);
            ASSERT_NE(begins, std::string::npos) << sheet;
            EXPECT_EQ(packaged.find("<table:table-row", begins), packaged.rfind("<table:table-row", at));
        }
    }
    EXPECT_NE(packaged.find("<text:p>한글 419</text:p>"), std::string::npos);
}

// The rows are written on a thread of their own beside the next pages. A
// work file that stops taking them fails the export with the reason, at a
// later page or at the end; a writer that goes with pages still waiting
// (a cancelled or failed run) ends that thread and removes its work folder.
struct RowsThreadCase {
    const char* name;
    bool fileLimited;
};

void AddPlainCell(OdsPageDevice& dc, double y, const CString& text) {
    dc.ClearTextLines();
    dc.AppendTextLine(text);
    dc.SetFont(CString("NanumGothic"), 0, 10);
    dc.AddText(0, y, 10, 10, dc.GetTextLines());
}

// One sheet's rows over several of their deflater's megabyte chunks, handed
// over in pieces of every size (a page's rows cut where a chunk ends): the
// package's content.xml has every page's text whole and in order, and unzip
// and xmllint read it.
TEST(OdsRowsThreadTest, ASheetsRowsPastManyDeflaterChunksReadBackWhole) {
    ZEL_REQUIRE_PROGRAM("unzip");
    ZEL_REQUIRE_PROGRAM("xmllint");
    zeltest::ScratchFolder scratch;
    CDC measuring;
    std::vector<int> grid;
    OdsWriter writer(&measuring, 40);
    CString error;
    ASSERT_TRUE(writer.TryOpen(error)) << error.ToUtf8();
    std::unique_ptr<OdsPageDevice> dc = writer.CreateDCSameSheet(&grid);
    uint32_t seed = 7;
    std::vector<std::string> texts;
    for (int page = 0; page < 500; ++page) {
        const CString text = FormatString(CString("p%d-"), page) + Noise(seed, 5000 + 37 * page % 9000);
        texts.push_back(text.ToUtf8());
        writer.SetStartRow(*dc);
        AddPlainCell(*dc, 0, text);
        AddPlainCell(*dc, 10, CString(u"끝"));
        ASSERT_TRUE(writer.EndPage(*dc));
    }
    ASSERT_EQ(writer.GetDocument().GetSheetCount(), 1);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writer.TrySave(bytes, error)) << error.ToUtf8();
    const std::string packaged = PackagedContent(bytes, scratch);
    ASSERT_GT(packaged.size(), size_t{3} << 20);
    size_t at = 0;
    for (const std::string& text : texts) {
        at = packaged.find("<text:p>" + text + "</text:p>", at);
        ASSERT_NE(at, std::string::npos) << text.substr(0, 8);
    }
    EXPECT_EQ(Count(packaged, "<text:p>끝</text:p>"), texts.size());
}

TEST(OdsRowsThreadTest, AFailedOrLeftRunEndsTheThreadAndRemovesItsWorkFolder) {
    for (const RowsThreadCase& c :
         {RowsThreadCase{"work file full", true}, RowsThreadCase{"pages left", false}}) {
        SCOPED_TRACE(c.name);
        zeltest::ScratchFolder scratch;
        const std::string expected =
            "the rows could not be written to the work file (errno " + std::to_string(EFBIG) + ")";
        // In a child: the file size limit and the temp folder are the process's.
        const int rc = zeltest::RunInChild([&] {
            setenv("TMPDIR", scratch.Path().c_str(), 1);
            if (c.fileLimited) {
                signal(SIGXFSZ, SIG_IGN);
                rlimit limit{65536, 65536};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            CDC measuring;
            std::vector<int> grid;
            OdsWriter writer(&measuring, 40, 10);
            CString error;
            if (!writer.TryOpen(error))
                return 1;
            std::unique_ptr<OdsPageDevice> dc = writer.CreateDCSameSheet(&grid);
            uint32_t seed = 99;
            // Over a megabyte of deflated rows: the first piece for the work file.
            bool refused = false;
            for (int page = 0; page < 600 && !refused; ++page) {
                writer.SetStartRow(*dc);
                AddPlainCell(*dc, 0, Noise(seed, 6000));
                AddPlainCell(*dc, 10, CString("q"));
                refused = !writer.EndPage(*dc);
            }
            if (!c.fileLimited)
                return refused ? 2 : 0;
            if (writer.GetDocument().FinishRows(error) || error.ToUtf8() != expected)
                return 3;
            if (writer.GetDocument().GetWriteError().ToUtf8() != expected)
                return 4;
            // Nothing more is taken, and the save gives the same reason.
            writer.SetStartRow(*dc);
            AddPlainCell(*dc, 0, CString("after"));
            if (writer.EndPage(*dc))
                return 5;
            std::vector<uint8_t> bytes;
            return !writer.TrySave(bytes, error) && error.ToUtf8() == expected ? 0 : 6;
        });
        EXPECT_EQ(rc, 0);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch.Path()))
            EXPECT_EQ(entry.path().filename().string().find("zelreport_ods"), std::string::npos)
                << entry.path();
    }
}

} // namespace ods_export_test
