// Where a document export puts its words: the sample reports of examples/
// (a page header with "page N / M", with and without a page tail band) and
// the conformance fixture exported to PDF and to DOCX, ODT, ODP, PPTX and
// RTF, the document converted to PDF by LibreOffice, and every word matched
// with the PDF export's (pdftotext -bbox, or the glyphs' baselines through
// mutool) through document_positions.py and positions.py: each
// word on its page within a few points, each page's own page number on it,
// and the PDF's page count. The HML export's cells and page headers are read
// from its XML.
//
// Every comparison of the suite is made in one run of document_positions.py,
// so that each report is exported once, to PDF and to every format, and
// every document is converted in one run of LibreOffice, whose start costs
// more than a conversion; each test looks for the lines of its own checks.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "support/TestProcess.h"

namespace {

// One comparison: FORMAT:REPORT:TOLERANCE[:baselines] (by the words'
// baselines, else by their boxes' tops); Hml reads the HML's cells.
using Checks = std::vector<std::string>;

// DOCX by the words' baselines (the box pdftotext gives a word stands on
// the ascent the PDF states, which LibreOffice leaves at 0): within 2
// points on the sample reports, the boxes too small for their text and the
// marked-up lines (tests/data/odf-wrap/markup_lines.xml), each as tall as
// the page's whatever the item's spacing and the sizes of its runs. The fixture's cells with a thick top
// border stand up to half that border's width lower, as LibreOffice sets the text of such a cell (a 4-point
// line: 2.3 points), hence 2.5 there.
const Checks kDocxWords = {"Docx:orders_by_region:2:baselines", "Docx:orders_no_tail:2:baselines",
                           "Docx:overflow:2:baselines", "Docx:markup_lines:2:baselines",
                           "Docx:conformance:2.5:baselines"};
// A page of four different margins (top 30, bottom 20, left 40, right 50)
// with a page header and a page tail, its rows reaching down to the tail:
// DOCX and ODT write the report's margins, and every word of the header,
// the rows and the tail stands within 3 points of the PDF's (DOCX: its
// baseline within 2), on the PDF's pages (a full page does not spill onto
// the next).
const Checks kMargins = {"Odt:orders_margins:3", "Docx:orders_margins:2:baselines"};
// ODT, ODP, PPTX and RTF the same way: the engine's lines stand where the
// PDF has them, also on boxes too small for their text (tests/data/odf-wrap):
// the document shows no word that the PDF's boxes leave out.
const Checks kOdfPresentationAndRtf = {
    "Odt:orders_by_region:4", "Odt:overflow:4",     "Odt:conformance:4",      "Odp:orders_by_region:4",
    "Odp:orders_margins:4",   "Odp:overflow:4",     "Odp:conformance:4",      "Pptx:orders_by_region:4",
    "Pptx:overflow:4",        "Pptx:conformance:4", "Rtf:orders_by_region:4", "Rtf:overflow:4",
    "Rtf:conformance:4"};
// ODT and ODP closer, by the words' baselines (LibreOffice's PDF gives its
// faces no ascent, so its word boxes start higher for the same baseline):
// the sample report, the page of four margins, the fixture and the boxes
// too small for their text within 2 points, the text set inside each side's
// line, Hangul and Latin letters side by side as the PDF has them, and the
// lines of a text with line spacing (the fixture's LINEONE and LINETWO,
// the wrapped lines) each on the PDF's baseline, the first one too; so also
// marked-up lines (tests/data/odf-wrap/markup_lines.xml), each as tall as
// the page's, whatever the item's spacing and the sizes of its runs.
const Checks kOdtAndOdpBaselines = {"Odt:orders_by_region:2:baselines", "Odt:orders_margins:2:baselines",
                                    "Odt:conformance:2:baselines",      "Odt:overflow:2:baselines",
                                    "Odt:markup_lines:2:baselines",     "Odp:orders_by_region:2:baselines",
                                    "Odp:orders_margins:2:baselines",   "Odp:conformance:2:baselines",
                                    "Odp:overflow:2:baselines",         "Odp:markup_lines:2:baselines"};
// RTF's marked-up lines by their baselines within 2 points
// (tests/data/odf-wrap/markup_lines.xml): each line a paragraph of the
// frame as tall as the page's, whatever the item's spacing and the sizes of
// its runs, and the words along a long line where the page has them.
const Checks kRtfMarkedUpLines = {"Rtf:markup_lines:2:baselines"};
// PPTX's marked-up lines (tests/data/odf-wrap/markup_lines.xml) the same
// way: each line of a slide's table cell as tall as the page's, whatever
// the item's spacing and the sizes of its runs, on the PDF's baseline
// within 2 points.
const Checks kPptxMarkedUpLines = {"Pptx:markup_lines:2:baselines"};
// HWP 3.0 as LibreOffice's reader draws it. The reader sets a cell's lines
// from its top whatever the file's vertical alignment field and space above
// say, and every text in a Hangul face of its own: positions.py expects the
// words there, judges the words after the first of a line by their height
// only, and lets a line stand lower by up to a quarter of its size (the
// reader's face's taller ascent: 2.1 to 2.3 points at 10 points, 4 at 16).
// Within that, 3 points: the rest of the reader's own drift (its text box
// inset of a point, a first word's width in its face).
const Checks kHwp = {"Hwp:orders_by_region:3", "Hwp:conformance:3"};
// HML, which LibreOffice does not read: every text cell of the file's XML
// holds, by its alignment and margins, the word our PDF sets there, and
// each page has its own page header with that page's number, with a page
// tail band and without.
const Checks kHml = {"Hml:orders_by_region:2", "Hml:orders_no_tail:2", "Hml:conformance:2"};

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether the programs a check needs are there: pdftotext for all,
// LibreOffice for all but HML, mutool for the baselines.
bool CanRun(const std::string& check) {
    if (!zeltest::MissingProgram("pdftotext").empty())
        return false;
    if (check.rfind("Hml:", 0) != 0 && !zeltest::MissingProgram("soffice").empty())
        return false;
    return !EndsWith(check, ":baselines") || zeltest::MissingProgram("mutool").empty();
}

// The one run of document_positions.py with every check the programs allow,
// made for the first test that asks; its output printed once.
const zeltest::ProcessResult& SharedRun() {
    static const zeltest::ProcessResult result = [] {
        const std::filesystem::path work = std::filesystem::path(ZEL_TEST_BINARY_DIR) / "document-positions";
        std::filesystem::remove_all(work);
        std::filesystem::create_directories(work);
        std::vector<std::string> argv = {zeltest::PythonProgram(),
                                         std::string(ZEL_CONFORMANCE_DIR) + "/document_positions.py",
                                         "--host",
                                         ZEL_HOST_PROGRAM,
                                         "--work",
                                         work.string()};
        for (const Checks* checks : {&kDocxWords, &kMargins, &kOdfPresentationAndRtf, &kOdtAndOdpBaselines,
                                     &kRtfMarkedUpLines, &kPptxMarkedUpLines, &kHwp, &kHml})
            for (const std::string& check : *checks)
                if (CanRun(check)) {
                    argv.push_back("--check");
                    argv.push_back(check);
                }
        zeltest::ProcessResult r = zeltest::RunProgram(argv);
        std::cout << r.output;
        return r;
    }();
    return result;
}

// Each check's line ("Odt overflow 2 baselines ok") in the shared run.
void ExpectChecks(const Checks& checks) {
    const zeltest::ProcessResult& result = SharedRun();
    const std::string output = "\n" + result.output;
    for (std::string line : checks) {
        for (char& c : line)
            if (c == ':')
                c = ' ';
        EXPECT_NE(output.find("\n" + line + " ok"), std::string::npos) << line << "\n"
                                                                       << result.output << result.errors;
    }
}

TEST(DocumentPositions, DocxWordsStandWhereThePdfHasThem) {
    for (const char* program : {"soffice", "pdftotext", "mutool"})
        ZEL_REQUIRE_PROGRAM(program);
    ExpectChecks(kDocxWords);
}

TEST(DocumentPositions, DocxAndOdtPagesKeepTheReportsMargins) {
    for (const char* program : {"soffice", "pdftotext", "mutool"})
        ZEL_REQUIRE_PROGRAM(program);
    ExpectChecks(kMargins);
}

TEST(DocumentPositions, OdfPresentationAndRtfWordsStandWhereThePdfHasThem) {
    for (const char* program : {"soffice", "pdftotext"})
        ZEL_REQUIRE_PROGRAM(program);
    ExpectChecks(kOdfPresentationAndRtf);
}

TEST(DocumentPositions, OdtAndOdpBaselinesStandWithinTwoPoints) {
    for (const char* program : {"soffice", "pdftotext", "mutool"})
        ZEL_REQUIRE_PROGRAM(program);
    ExpectChecks(kOdtAndOdpBaselines);
}

TEST(DocumentPositions, RtfMarkedUpLinesStandOnThePdfsBaselines) {
    for (const char* program : {"soffice", "pdftotext", "mutool"})
        ZEL_REQUIRE_PROGRAM(program);
    ExpectChecks(kRtfMarkedUpLines);
}

TEST(DocumentPositions, PptxMarkedUpLinesStandOnThePdfsBaselines) {
    for (const char* program : {"soffice", "pdftotext", "mutool"})
        ZEL_REQUIRE_PROGRAM(program);
    ExpectChecks(kPptxMarkedUpLines);
}

TEST(DocumentPositions, HwpWordsStandWhereThePdfHasThem) {
    for (const char* program : {"soffice", "pdftotext"})
        ZEL_REQUIRE_PROGRAM(program);
    ExpectChecks(kHwp);
}

TEST(DocumentPositions, HmlCellsStandWhereThePdfHasTheirWords) {
    ZEL_REQUIRE_PROGRAM("pdftotext");
    ExpectChecks(kHml);
}

} // namespace
