// The DOCX export of the sample report (Korean and Latin texts, spans,
// every border kind, pictures in the page header and footer, shapes,
// several pages), read back by unzip, xmllint, a package check in python3
// (zipfile, lxml), python3-docx and LibreOffice (PDF: pdftotext, pdfinfo,
// pdfimages). tests/data/export/docx/reference holds LibreOffice's pages of
// the sample (pdftoppm -r 50), reviewed once, to compare by eye after a
// change to the layout of the tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "EngineTestContext.h"
#include "LayoutTestSupport.h"
#include "OpenDocumentChecks.h"
#include "engine/ExportDocx.h"
#include "engine/ReportRun.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace docx_export_test {

namespace {

std::string SampleCsv(int rows) {
    std::string csv = "NAME,QTY\n";
    for (int i = 1; i <= rows; ++i)
        csv += "품목 " + std::to_string(i) + " Item" + std::to_string(i) + "," + std::to_string(i * 3) + "\n";
    return csv;
}

std::string Sample() {
    return zeltest::ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/export/docx/docx_sample.xml");
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

struct Exported {
    std::string path;
    int pages = 0;
    ExportGeometry geometry;
};

// python-docx's reading of a length the writer wrote in whole twips.
std::string Points(double points) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", points);
    return text;
}

// Exports the definition with `rows` item lines; fails the test on an error.
Exported Export(const zeltest::ScratchFolder& scratch, const std::string& definition, int rows,
                const std::string& name, bool tableFixed) {
    Exported out;
    zeltest::LayoutRun loaded(definition);
    EXPECT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8();
    if (!loaded.status.Ok())
        return out;
    loaded.AddCsvText("T", SampleCsv(rows));
    std::unique_ptr<ReportRun> run = zeltest::MakeCountedRun(loaded);
    // As the export manager does: the layout leaves the page bands out of
    // later pages, since the document's header and footer repeat them.
    zeltest::EngineTestContext context;
    context.settings.docxTableFixed = tableFixed;
    out.path = scratch.Path() + "/" + name;
    context.exportFileName = CString::FromUtf8(out.path);
    out.geometry = GeometryOfForm(run->GetForm(), 1.0);
    ExportDocx exporter(context, *run, 1, run->GetPageCount(), out.geometry, 1.0, CString("Docx"));
    exporter.SetExportMode(ExportMode::FromCode(25));
    CString error;
    EXPECT_TRUE(exporter.Run(error)) << error.ToUtf8();
    EXPECT_TRUE(exporter.GetWarnings().empty());
    out.pages = run->GetPageCount();
    return out;
}

std::string Check(const std::string& path) {
    return zeltest::RunCommand(zeltest::PythonProgram() + " " + ZEL_TEST_DATA_DIR +
                               "/export/docx/docx_check.py " + path + " 2>&1");
}

// unzip -t, then xmllint over every XML part and relationships part.
void ExpectWellFormed(const zeltest::ScratchFolder& scratch, const std::string& path,
                      const std::string& folder) {
    int status = -1;
    const std::string tested = zeltest::RunCommand("unzip -tq " + path + " 2>&1", &status);
    EXPECT_EQ(status, 0) << tested;
    const std::string parts = scratch.Path() + "/" + folder;
    zeltest::RunCommand("unzip -q -o " + path + " -d " + parts + " 2>&1", &status);
    ASSERT_EQ(status, 0);
    const std::string linted = zeltest::RunCommand("find " + parts +
                                                       " \\( -name '*.xml' -o -name '*.rels' \\) -print0 | "
                                                       "xargs -0 xmllint --noout 2>&1",
                                                   &status);
    EXPECT_EQ(status, 0) << linted;
}

} // namespace

TEST(DocxExportTest, TheSampleReadsBackInEveryReader) {
    ZEL_REQUIRE_PROGRAM("soffice");
    ZEL_REQUIRE_PROGRAM("pdftotext");
    ZEL_REQUIRE_PROGRAM("pdfinfo");
    ZEL_REQUIRE_PROGRAM("pdfimages");
    ZEL_REQUIRE_PROGRAM("unzip");
    ZEL_REQUIRE_PROGRAM("xmllint");
    ZEL_REQUIRE_PYTHON_MODULE("docx");
    ZEL_REQUIRE_PYTHON_MODULE("lxml");
    zeltest::ScratchFolder scratch;
    const Exported sample = Export(scratch, Sample(), 70, "sample.docx", true);
    ASSERT_GT(sample.pages, 2);
    ExpectWellFormed(scratch, sample.path, "parts");

    const std::string checked = Check(sample.path);
    EXPECT_EQ(checked.find("error"), std::string::npos) << checked;
    EXPECT_EQ(checked.find("Traceback"), std::string::npos) << checked;
    // A4 portrait; the body starts below the 200 points of the page
    // header and ends above the 60 points of the page tail, which stand at
    // the report's own top and bottom margins.
    EXPECT_NE(checked.find("section 595.0 842.0 PORTRAIT (0)"), std::string::npos) << checked;
    const ExportGeometry& g = sample.geometry;
    const int top = static_cast<int>(g.topMargin) + 200;
    const int left = static_cast<int>(g.leftMargin);
    const int right = static_cast<int>(g.pageWidth) - static_cast<int>(g.printableWidth) - left;
    const int bottom = static_cast<int>(g.pageHeight) - static_cast<int>(g.printableHeight) -
                       static_cast<int>(g.topMargin) + 60;
    EXPECT_NE(checked.find("margins " + Points(top) + " " + Points(right) + " " + Points(bottom) + " " +
                           Points(left)),
              std::string::npos)
        << checked;
    EXPECT_NE(
        checked.find("band distances " + Points(static_cast<int>(g.topMargin)) + " " + Points(bottom - 60)),
        std::string::npos)
        << checked;
    // The bands come out alike on every page: one header and one footer
    // part for all, the pages apart by page breaks.
    EXPECT_NE(checked.find("breaks " + std::to_string(sample.pages - 1) + "\n"), std::string::npos)
        << checked;
    // The items of every page, in page order.
    const size_t first = checked.find("cell 품목 1 Item1");
    const size_t last = checked.find("cell 품목 70 Item70");
    EXPECT_NE(first, std::string::npos) << checked;
    EXPECT_NE(last, std::string::npos) << checked;
    EXPECT_LT(first, last);
    EXPECT_NE(checked.find("cell 210\n"), std::string::npos) << checked;
    // The page header's tables: the heading spanning two columns, the cell
    // spanning two rows beside the two rows.
    EXPECT_NE(checked.find("header 품목 보고서 Items report"), std::string::npos) << checked;
    EXPECT_NE(checked.find("header 구분 Kind"), std::string::npos) << checked;
    EXPECT_NE(checked.find("header 둘째 줄 Second row"), std::string::npos) << checked;
    EXPECT_NE(checked.find("header 품목 목록 Item list"), std::string::npos) << checked;
    EXPECT_NE(checked.find("footer 꼬리말 Footer & <end>"), std::string::npos) << checked;
    // The header's and the footer's picture, one media file for all the
    // pages' parts.
    EXPECT_NE(checked.find("drawings 2"), std::string::npos) << checked;
    EXPECT_EQ(checked.find("header2.xml"), std::string::npos) << checked;
    EXPECT_NE(checked.find("entries word/media/image1.png [Content_Types].xml"), std::string::npos)
        << checked;

    int status = -1;
    const std::string converted = zeltest::RunCommand(
        "cd " + scratch.Path() + " && soffice --headless --norestore -env:UserInstallation=file://" +
            scratch.Path() + "/profile --convert-to pdf sample.docx 2>&1",
        &status);
    ASSERT_EQ(status, 0) << converted;
    const std::string pdf = scratch.Path() + "/sample.pdf";
    const std::string shown = zeltest::RunCommand("pdftotext -layout " + pdf + " - 2>&1");
    EXPECT_NE(shown.find("Item1 "), std::string::npos) << shown;
    EXPECT_NE(shown.find("Item70"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Items report"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Footer & <end>"), std::string::npos) << shown;
    const std::string info = zeltest::RunCommand("pdfinfo " + pdf + " 2>&1");
    const size_t at = info.find("Pages:");
    ASSERT_NE(at, std::string::npos) << info;
    EXPECT_EQ(std::stoi(info.substr(at + 6)), sample.pages) << info;
    const std::string images = zeltest::RunCommand("pdfimages -list " + pdf + " 2>&1");
    EXPECT_NE(images.find("image"), std::string::npos) << images;
}

// One page, landscape, Arabic, body tables flowing in the text: the
// variants that change the package's section, runs and tables.
TEST(DocxExportTest, VariantsKeepThePackageValid) {
    ZEL_REQUIRE_PROGRAM("unzip");
    ZEL_REQUIRE_PROGRAM("xmllint");
    ZEL_REQUIRE_PYTHON_MODULE("docx");
    ZEL_REQUIRE_PYTHON_MODULE("lxml");
    zeltest::ScratchFolder scratch;
    std::string landscape = Replaced(Sample(), "orientation=\"Portrait\" dwidth=\"595\" dheight=\"842\"",
                                     "orientation=\"Landscape\" dwidth=\"842\" dheight=\"595\"");
    landscape = Replaced(landscape, "language=\"Korean\"", "language=\"Arabic\"");
    const Exported one = Export(scratch, landscape, 3, "one.docx", false);
    ASSERT_EQ(one.pages, 1);
    ExpectWellFormed(scratch, one.path, "one");
    const std::string checked = Check(one.path);
    EXPECT_EQ(checked.find("error"), std::string::npos) << checked;
    EXPECT_EQ(checked.find("Traceback"), std::string::npos) << checked;
    EXPECT_NE(checked.find("LANDSCAPE (1)"), std::string::npos) << checked;
    EXPECT_NE(checked.find("breaks 0\n"), std::string::npos) << checked;
    EXPECT_NE(checked.find("cell 품목 3 Item3"), std::string::npos) << checked;
    const std::string document = zeltest::ReadTextFile(scratch.Path() + "/one/word/document.xml");
    EXPECT_NE(document.find("<w:rtl/>"), std::string::npos);
    EXPECT_NE(document.find("<w:rtlGutter/>"), std::string::npos);
    // Flowing body tables carry no position and end with an empty paragraph.
    EXPECT_EQ(document.find("<w:tblpPr"), std::string::npos);
    EXPECT_NE(document.find("</w:tbl><w:p w:rsidR=\"00000000\" w:rsidRDefault=\"00355B95\"/>"),
              std::string::npos);
}

// An image, a barcode and a chart, every text direction, Arabic text and
// line spacing with two faces in the body of one page.
TEST(DocxExportTest, PicturesAndTextKindsReachTheBody) {
    ZEL_REQUIRE_PROGRAM("unzip");
    ZEL_REQUIRE_PROGRAM("xmllint");
    ZEL_REQUIRE_PYTHON_MODULE("docx");
    ZEL_REQUIRE_PYTHON_MODULE("lxml");
    zeltest::ScratchFolder scratch;
    const Exported kinds = Export(
        scratch, zeltest::ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/export/docx/docx_pictures.xml"), 4,
        "kinds.docx", true);
    ASSERT_EQ(kinds.pages, 1);
    ExpectWellFormed(scratch, kinds.path, "kinds");
    const std::string checked = Check(kinds.path);
    EXPECT_EQ(checked.find("error"), std::string::npos) << checked;
    EXPECT_EQ(checked.find("Traceback"), std::string::npos) << checked;
    EXPECT_NE(checked.find("drawings 3"), std::string::npos) << checked;
    EXPECT_NE(checked.find("cell مرحبا بالعالم"), std::string::npos) << checked;
    EXPECT_NE(checked.find("cell 세로 글자"), std::string::npos) << checked;
    const std::string document = zeltest::ReadTextFile(scratch.Path() + "/kinds/word/document.xml");
    for (const char* piece :
         {"<w:textDirection w:val=\"tbRlV\"/>", "<w:textDirection w:val=\"tbRl\"/>",
          "<w:textDirection w:val=\"btLr\"/>", "w:lineRule=\"auto\"", "<v:oval ", "<v:rect ", "startarrow=\"",
          "<v:stroke dashstyle=\"dash\"/>", "r:embed=\"rId4\"", "r:embed=\"rId6\""})
        EXPECT_NE(document.find(piece), std::string::npos) << piece;
    // The table's rectangle moved into the cell under it: its run stands
    // in the cell's first paragraph, placed from the cell's corner.
    const size_t cell = document.find("Cell two");
    ASSERT_NE(cell, std::string::npos);
    const size_t start = document.rfind("<w:tc>", cell);
    const size_t mark = document.find("<v:rect ", start);
    EXPECT_LT(mark, cell) << document.substr(start, cell - start);
    EXPECT_NE(document.find("margin-left:10pt;margin-top:", start), std::string::npos);
    // The page sets a text a border's width inside its box, a point where
    // the line is thinner: the cell's margins hold that inset.
    const size_t arabic = document.find("\u0645\u0631\u062d\u0628\u0627");
    ASSERT_NE(arabic, std::string::npos);
    const size_t arabicCell = document.rfind("<w:tc>", arabic);
    EXPECT_NE(
        document.substr(arabicCell, arabic - arabicCell)
            .find("<w:tcMar><w:top w:w=\"20\" w:type=\"dxa\"/><w:left w:w=\"20\" w:type=\"dxa\"/><w:bottom "
                  "w:w=\"20\" w:type=\"dxa\"/><w:right w:w=\"20\" w:type=\"dxa\"/></w:tcMar>"),
        std::string::npos)
        << document.substr(arabicCell, arabic - arabicCell);
    // The engine's lines keep its line height; vertical text, which the
    // document lays out itself, single lines of its face.
    EXPECT_NE(document.find("w:lineRule=\"exact\"/><w:jc w:val=\"left\"/></w:pPr><w:r>"), std::string::npos);
}

// A target that cannot be written fails the export with its reason, before
// any page is drawn, and leaves nothing behind.
TEST(DocxExportTest, AnUnwritableTargetIsAFailure) {
    zeltest::ScratchFolder scratch;
    zeltest::LayoutRun loaded(Sample());
    ASSERT_TRUE(loaded.status.Ok());
    loaded.AddCsvText("T", SampleCsv(3));
    std::unique_ptr<ReportRun> run = zeltest::MakeCountedRun(loaded);
    zeltest::EngineTestContext context;
    const std::string path = scratch.Path() + "/missing/out.docx";
    context.exportFileName = CString::FromUtf8(path);
    ExportDocx exporter(context, *run, 1, run->GetPageCount(), GeometryOfForm(run->GetForm(), 1.0), 1.0,
                        CString("Docx"));
    CString error;
    EXPECT_FALSE(exporter.Run(error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(scratch.Path() + "/missing"));
}

// A long report, its finished pages spooled as the next ones start, read
// back by python3-docx: every row's text once and in order in the body's
// tables, and a break or a section for every page after the first.
TEST(DocxExportTest, ALongReportReadsBackEveryRowInOrder) {
    ZEL_REQUIRE_PYTHON_MODULE("docx");
    zeltest::ScratchFolder scratch;
    constexpr int kRows = 1500;
    const Exported long_ = Export(scratch, Sample(), kRows, "long.docx", true);
    ASSERT_GT(long_.pages, 20);
    const std::string script =
        "import sys, docx\n"
        "from docx.oxml.ns import qn\n"
        "d = docx.Document(sys.argv[1])\n"
        "body = d.element.body\n"
        "breaks = len(body.findall('.//%s[@%s=\"page\"]' % (qn('w:br'), qn('w:type'))))\n"
        "print('ends', max(breaks, len(d.sections) - 1))\n"
        "for t in d.tables:\n"
        "    for row in t.rows:\n"
        "        for cell in row.cells:\n"
        "            print(cell.text)\n";
    int status = -1;
    const std::string read = zeltest::RunPythonReader(scratch, script, long_.path, status);
    ASSERT_EQ(status, 0) << read.substr(0, 2000);
    EXPECT_NE(read.find("ends " + std::to_string(long_.pages - 1) + "\n"), std::string::npos)
        << read.substr(0, 200);
    std::vector<int> numbers = zeltest::ItemNumbers(read);
    // A cell spanning rows reads once per row it spans.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    EXPECT_EQ(numbers, zeltest::NumbersUpTo(kRows));
}

// A page header with "page N / M", with and without a page tail that
// numbers the pages too: Word computes the numbers, so the pages share one
// header part (and one footer part), and each page LibreOffice lays out
// shows its own number; python-docx reads the first page's numbers.
TEST(DocxExportTest, EachPageShowsItsOwnNumberFromOneHeaderPart) {
    ZEL_REQUIRE_PROGRAM("soffice");
    ZEL_REQUIRE_PROGRAM("pdftotext");
    ZEL_REQUIRE_PROGRAM("unzip");
    ZEL_REQUIRE_PYTHON_MODULE("docx");
    const std::string numbered =
        zeltest::ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/export/docx/docx_page_numbers.xml");
    std::string untailed = numbered;
    const size_t tail = untailed.find("    <Band id=\"PT\"");
    ASSERT_NE(tail, std::string::npos);
    untailed.erase(tail, untailed.find("  </BC>") - tail);
    for (const bool withTail : {true, false}) {
        SCOPED_TRACE(withTail ? "with a page tail" : "without a page tail");
        zeltest::ScratchFolder scratch;
        const Exported out = Export(scratch, withTail ? numbered : untailed, 120, "numbered.docx", true);
        ASSERT_GE(out.pages, 3);
        const std::string pages = std::to_string(out.pages);
        const std::string entries = zeltest::RunCommand("unzip -Z1 " + out.path + " 2>&1");
        EXPECT_NE(entries.find("word/header1.xml"), std::string::npos) << entries;
        EXPECT_EQ(entries.find("word/header2.xml"), std::string::npos) << entries;
        EXPECT_EQ(entries.find("word/footer1.xml") != std::string::npos, withTail) << entries;
        EXPECT_EQ(entries.find("word/footer2.xml"), std::string::npos) << entries;

        // The bands' tables, a line per cell.
        const std::string script =
            "import sys, docx\nd = docx.Document(sys.argv[1])\nprint('sections', len(d.sections))\n"
            "print('\\n'.join('band ' + c.text for b in (d.sections[0].header, d.sections[0].footer) "
            "for t in b.tables for r in t.rows for c in r.cells))\n";
        int status = -1;
        const std::string read = zeltest::RunPythonReader(scratch, script, out.path, status);
        ASSERT_EQ(status, 0) << read;
        EXPECT_NE(read.find("sections 1\n"), std::string::npos) << read;
        EXPECT_NE(read.find("band page 1 / " + pages + "\n"), std::string::npos) << read;
        EXPECT_EQ(read.find("band sheet 1\n") != std::string::npos, withTail) << read;

        const std::string converted = zeltest::RunCommand(
            "cd " + scratch.Path() + " && soffice --headless --norestore -env:UserInstallation=file://" +
                scratch.Path() + "/profile --convert-to pdf numbered.docx 2>&1",
            &status);
        ASSERT_EQ(status, 0) << converted;
        const std::string pdf = scratch.Path() + "/numbered.pdf";
        for (int page = 1; page <= out.pages; ++page) {
            const std::string n = std::to_string(page);
            const std::string shown =
                zeltest::RunCommand("pdftotext -f " + n + " -l " + n + " -layout " + pdf + " - 2>&1");
            EXPECT_NE(shown.find("page " + n + " / " + pages), std::string::npos) << page << "\n" << shown;
            EXPECT_EQ(shown.find("sheet " + n + "\n") != std::string::npos, withTail) << page << "\n"
                                                                                      << shown;
            EXPECT_NE(shown.find("Numbered report"), std::string::npos) << page << "\n" << shown;
        }
    }
}

} // namespace docx_export_test
