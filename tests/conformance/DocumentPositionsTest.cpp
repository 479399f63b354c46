// Where a document export puts its words: the sample reports of examples/
// (a page header with "page N / M", with and without a page tail band) and
// the conformance fixture exported to PDF and to DOCX, ODT, ODP, PPTX and
// RTF, the document converted to PDF by LibreOffice, and every word matched
// with the PDF export's (pdftotext -bbox, or the glyphs' baselines through
// mutool) through document_positions.py and positions.py: each
// word on its page within a few points, each page's own page number on it,
// and the PDF's page count. The HML export's cells and page headers are read
// from its XML.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TestProcess.h"

namespace {

// document_positions.py in a fresh folder of its own, with `options` after
// the host and the folder.
zeltest::ProcessResult RunPositions(const char* folder, const std::vector<std::string>& options) {
    const std::filesystem::path work = std::filesystem::path(ZEL_TEST_BINARY_DIR) / folder;
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    std::vector<std::string> argv = {zeltest::PythonProgram(),
                                     std::string(ZEL_CONFORMANCE_DIR) + "/document_positions.py",
                                     "--host",
                                     ZEL_HOST_PROGRAM,
                                     "--work",
                                     work.string()};
    argv.insert(argv.end(), options.begin(), options.end());
    return zeltest::RunProgram(argv);
}

// RunPositions, its output printed, and each of `lines` ("Docx overflow ok")
// in it.
void ExpectPositions(const char* folder, const std::vector<std::string>& options,
                     const std::vector<std::string>& lines) {
    const zeltest::ProcessResult result = RunPositions(folder, options);
    std::cout << result.output;
    EXPECT_EQ(result.status, 0) << result.output << result.errors;
    for (const std::string& line : lines)
        EXPECT_NE(result.output.find(line), std::string::npos) << line << "\n"
                                                               << result.output << result.errors;
}

// DOCX by the words' baselines (the box pdftotext gives a word stands on
// the ascent the PDF states, which LibreOffice leaves at 0): within 2
// points on the sample reports, the boxes too small for their text and the
// marked-up lines (tests/data/odf-wrap/markup_lines.xml), each as tall as
// the page's whatever the item's spacing and the sizes of its runs. The fixture's cells with a thick top
// border stand up to half that border's width lower, as LibreOffice sets the text of such a cell (a 4-point
// line: 2.3 points), hence 2.5 there.
TEST(DocumentPositions, DocxWordsStandWhereThePdfHasThem) {
    for (const char* program : {"soffice", "pdftotext", "mutool"})
        ZEL_REQUIRE_PROGRAM(program);
    ExpectPositions(
        "document-positions",
        {"--format", "Docx", "--extension", "docx", "--baselines", "--tolerance", "2", "--report",
         "orders_by_region", "--report", "orders_no_tail", "--report", "overflow", "--report",
         "markup_lines"},
        {"Docx orders_by_region ok", "Docx orders_no_tail ok", "Docx overflow ok", "Docx markup_lines ok"});
    ExpectPositions("document-positions-fixture",
                    {"--format", "Docx", "--baselines", "--tolerance", "2.5", "--report", "conformance"},
                    {"Docx conformance ok"});
}

// A page of four different margins (top 30, bottom 20, left 40, right 50)
// with a page header and a page tail, its rows reaching down to the tail:
// DOCX and ODT write the report's margins, and every word of the header,
// the rows and the tail stands within 3 points of the PDF's (DOCX: its
// baseline within 2), on the PDF's pages (a full page does not spill onto
// the next).
TEST(DocumentPositions, DocxAndOdtPagesKeepTheReportsMargins) {
    for (const char* program : {"soffice", "pdftotext", "mutool"})
        ZEL_REQUIRE_PROGRAM(program);
    ExpectPositions("document-positions-margins",
                    {"--format", "Odt", "--report", "orders_margins", "--tolerance", "3"},
                    {"Odt orders_margins ok"});
    ExpectPositions("document-positions-margins-docx",
                    {"--format", "Docx", "--report", "orders_margins", "--baselines", "--tolerance", "2"},
                    {"Docx orders_margins ok"});
}

// ODT, ODP, PPTX and RTF the same way, in one run that exports each report
// to PDF once: the engine's lines stand where the PDF has them, also on boxes
// too small for their text (tests/data/odf-wrap): the document shows no word
// that the PDF's boxes leave out.
TEST(DocumentPositions, OdfPresentationAndRtfWordsStandWhereThePdfHasThem) {
    for (const char* program : {"soffice", "pdftotext"})
        ZEL_REQUIRE_PROGRAM(program);
    const zeltest::ProcessResult result =
        RunPositions("document-positions-odf", {"--format", "Odt", "--format", "Odp", "--format", "Pptx",
                                                "--format", "Rtf", "--tolerance", "4"});
    std::cout << result.output;
    EXPECT_EQ(result.status, 0) << result.output << result.errors;
    for (const char* format : {"Odt", "Odp", "Pptx", "Rtf"})
        for (const char* report : {" orders_by_region ok", " conformance ok"})
            EXPECT_NE(result.output.find(std::string(format) + report), std::string::npos)
                << format << report << "\n"
                << result.output << result.errors;
    EXPECT_NE(result.output.find("Odp orders_margins ok"), std::string::npos)
        << result.output << result.errors;
    for (const char* format : {"Odt", "Odp", "Pptx", "Rtf"})
        EXPECT_NE(result.output.find(std::string(format) + " overflow ok"), std::string::npos)
            << format << "\n"
            << result.output << result.errors;
}

// ODT and ODP closer, by the words' baselines (LibreOffice's PDF gives its
// faces no ascent, so its word boxes start higher for the same baseline):
// the sample report, the page of four margins, the fixture and the boxes
// too small for their text within 2 points, the text set inside each side's
// line, Hangul and Latin letters side by side as the PDF has them, and the
// lines of a text with line spacing (the fixture's LINEONE and LINETWO,
// the wrapped lines) each on the PDF's baseline, the first one too; so also
// marked-up lines (tests/data/odf-wrap/markup_lines.xml), each as tall as
// the page's, whatever the item's spacing and the sizes of its runs.
TEST(DocumentPositions, OdtAndOdpBaselinesStandWithinTwoPoints) {
    for (const char* program : {"soffice", "pdftotext", "mutool"})
        ZEL_REQUIRE_PROGRAM(program);
    const zeltest::ProcessResult result =
        RunPositions("document-positions-odf-baselines",
                     {"--format", "Odt", "--format", "Odp", "--report", "orders_by_region", "--report",
                      "orders_margins", "--report", "conformance", "--report", "overflow", "--report",
                      "markup_lines", "--baselines", "--tolerance", "2"});
    std::cout << result.output;
    EXPECT_EQ(result.status, 0) << result.output << result.errors;
    for (const char* format : {"Odt", "Odp"})
        for (const char* report : {" orders_by_region ok", " orders_margins ok", " conformance ok",
                                   " overflow ok", " markup_lines ok"})
            EXPECT_NE(result.output.find(std::string(format) + report), std::string::npos)
                << format << report << "\n"
                << result.output << result.errors;
}

// RTF's marked-up lines by their baselines within 2 points
// (tests/data/odf-wrap/markup_lines.xml): each line a paragraph of the
// frame as tall as the page's, whatever the item's spacing and the sizes of
// its runs, and the words along a long line where the page has them.
TEST(DocumentPositions, RtfMarkedUpLinesStandOnThePdfsBaselines) {
    for (const char* program : {"soffice", "pdftotext", "mutool"})
        ZEL_REQUIRE_PROGRAM(program);
    ExpectPositions("document-positions-rtf-markup",
                    {"--format", "Rtf", "--report", "markup_lines", "--baselines", "--tolerance", "2"},
                    {"Rtf markup_lines ok"});
}

// PPTX's marked-up lines (tests/data/odf-wrap/markup_lines.xml) the same
// way: each line of a slide's table cell as tall as the page's, whatever
// the item's spacing and the sizes of its runs, on the PDF's baseline
// within 2 points.
TEST(DocumentPositions, PptxMarkedUpLinesStandOnThePdfsBaselines) {
    for (const char* program : {"soffice", "pdftotext", "mutool"})
        ZEL_REQUIRE_PROGRAM(program);
    ExpectPositions("document-positions-pptx-markup",
                    {"--format", "Pptx", "--report", "markup_lines", "--baselines", "--tolerance", "2"},
                    {"Pptx markup_lines ok"});
}

// HWP 3.0 as LibreOffice's reader draws it. The reader sets a cell's lines
// from its top whatever the file's vertical alignment field and space above
// say, and every text in a Hangul face of its own: positions.py expects the
// words there, judges the words after the first of a line by their height
// only, and lets a line stand lower by up to a quarter of its size (the
// reader's face's taller ascent: 2.1 to 2.3 points at 10 points, 4 at 16).
// Within that, 3 points: the rest of the reader's own drift (its text box
// inset of a point, a first word's width in its face).
TEST(DocumentPositions, HwpWordsStandWhereThePdfHasThem) {
    for (const char* program : {"soffice", "pdftotext"})
        ZEL_REQUIRE_PROGRAM(program);
    const zeltest::ProcessResult result =
        RunPositions("document-positions-hwp", {"--format", "Hwp", "--tolerance", "3"});
    std::cout << result.output;
    EXPECT_EQ(result.status, 0) << result.output << result.errors;
    for (const char* report : {"Hwp orders_by_region ok", "Hwp conformance ok"})
        EXPECT_NE(result.output.find(report), std::string::npos) << result.output << result.errors;
}

// HML, which LibreOffice does not read: every text cell of the file's XML
// holds, by its alignment and margins, the word our PDF sets there, and
// each page has its own page header with that page's number, with a page
// tail band and without.
TEST(DocumentPositions, HmlCellsStandWhereThePdfHasTheirWords) {
    ZEL_REQUIRE_PROGRAM("pdftotext");
    const zeltest::ProcessResult result =
        RunPositions("document-positions-hml", {"--hml", "--tolerance", "2"});
    EXPECT_EQ(result.status, 0) << result.output << result.errors;
    for (const char* report : {"orders_by_region ok", "orders_no_tail ok", "conformance ok"})
        EXPECT_NE(result.output.find(report), std::string::npos) << result.output << result.errors;
}

} // namespace
