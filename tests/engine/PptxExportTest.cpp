// The PPTX export through the export manager's "Pptx" option: the sample
// report (Korean and Latin texts, spans, every border kind and diagonal,
// filled and transparent cells, a two-line cell, the same picture twice,
// lines of every dash and end, a flipped line, a rounded rectangle, an
// ellipse, a barcode) in one page, three pages and landscape, and the chart
// gallery. Every file is read back by unzip, xmllint, the OOXML package
// checker (zipfile, lxml) and LibreOffice (PDF: pdfinfo, pdftotext,
// pdfimages, and slide pictures against reviewed references).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EngineTestContext.h"
#include "LayoutTestSupport.h"
#include "document/ZelDocument.h"
#include "engine/EngineExportService.h"
#include "engine/ExportManager.h"
#include "engine/ExportPptx.h"
#include "engine/ReportRun.h"
#include "platform/CxImage.h"
#include "support/ReferencePicture.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace pptx_export_test {

const std::string kData = ZEL_TEST_DATA_DIR;
const std::string kExamples = ZEL_EXAMPLES_DIR;

// What the later checks need to know of one exported file. The report itself is gone by then, so
// the expected page count and page size are carried here.
struct Exported {
    // Stem shared by the .pptx file, its unpacked "-parts" folder, the converted PDF and the
    // reference picture. The values "charts" and "three" also select checks of their own.
    std::string name;
    // The count the run reported, which the package's slides and the PDF's pages are both held to.
    int pages = 0;
    // Points, as the report's page.
    int width = 0;
    int height = 0;
};

// Row i holds i in both of its texts and 3 * i as the quantity, so row 2 ends in "Item2,6". The
// number in the text lets a test tell from a slide which rows landed on it. With 0 rows only the
// header line remains.
std::string SampleCsv(int rows) {
    std::string csv = "NAME,QTY\n";
    for (int i = 1; i <= rows; ++i)
        csv += "품목 " + std::to_string(i) + " Item" + std::to_string(i) + "," + std::to_string(i * 3) + "\n";
    return csv;
}

// Exports the loaded report through the manager into `path`; the number of
// pages exported.
int ExportThroughManager(zeltest::LayoutRun& loaded, const std::string& path) {
    // Failures are recorded with EXPECT because gtest's ASSERT macros cannot be used in a function
    // that returns a value; the export is attempted even after a failed load.
    EXPECT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8();
    zeltest::EngineTestContext context;
    context.exportFileName = CString::FromUtf8(path);
    ExportManager manager(context);
    // The run has to be handed over before GetRun is asked for the page count, which then closes
    // the range 1 to pages.
    manager.AdoptRun(zeltest::MakeCountedRun(loaded));
    const int pages = manager.GetRun()->GetPageCount();
    CString error;
    EXPECT_TRUE(manager.ExportRun(CString("Pptx"), 1, pages, false, error)) << error.ToUtf8();
    // The name given already ends in .pptx, so the path reported back must equal it with nothing
    // appended.
    EXPECT_EQ(context.exportFilePath.ToUtf8(), path);
    return pages;
}

// unzip, xmllint and the package checker; the checker's output.
std::string CheckPackage(const zeltest::ScratchFolder& scratch, const Exported& file) {
    const std::string path = scratch.File(file.name + ".pptx");
    // Starts as a failure, so that a command whose status is never filled in cannot pass for a
    // successful one.
    int status = -1;
    const std::string tested = zeltest::RunCommand("unzip -tq " + path + " 2>&1", &status);
    EXPECT_EQ(status, 0) << file.name << ": " << tested;
    // The unpacked parts stay in the scratch folder after the return: the test that calls this
    // reads slide1.xml from "one-parts".
    const std::string parts = scratch.File(file.name + "-parts");
    zeltest::RunCommand("unzip -q -o " + path + " -d " + parts + " 2>&1", &status);
    EXPECT_EQ(status, 0) << file.name;
    // The names are passed with zero bytes between them, so a part name with a space stays one
    // argument. xargs ends with a non-zero status when an xmllint call fails, so one malformed
    // part is enough to fail the check.
    const std::string lint =
        zeltest::RunCommand("find " + parts +
                                " \\( -name '*.xml' -o -name '*.rels' \\) -print0 | xargs -0 "
                                "xmllint --noout 2>&1",
                            &status);
    EXPECT_EQ(status, 0) << file.name << ": " << lint;
    const std::string checked = zeltest::RunCommand(
        zeltest::PythonProgram() + " " + kData + "/export/ooxml/ooxml_package_check.py " + path + " 2>&1",
        &status);
    EXPECT_EQ(status, 0) << file.name << ": " << checked;
    // The line break closes the number: with 3 pages expected, "slides 30" does not match.
    EXPECT_NE(checked.find("slides " + std::to_string(file.pages) + "\n"), std::string::npos)
        << file.name << ": " << checked;
    // The word has to stand on a line of its own after other output, so the same letters inside a
    // message do not count.
    EXPECT_NE(checked.find("\nchecked\n"), std::string::npos) << checked;
    return checked;
}

std::string ReadSample() {
    return zeltest::ReadTextFile(kData + "/export/pptx/pptx_sample.xml");
}

// Changes the first occurrence only. A text that is not found fails the test and comes back
// unchanged, so an edit to the sample cannot quietly turn a variant into a second copy of the
// original.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Works in stages: each report is exported and only its expectations are kept, then each package
// is checked and unpacked, then one LibreOffice run converts them together, and last each PDF is
// compared. The stages cannot be reordered, as each reads files the one before left in the scratch
// folder.
TEST(PptxExportTest, FixtureReportsReadBackInEveryReader) {
    ZEL_REQUIRE_PROGRAM("soffice");
    ZEL_REQUIRE_PROGRAM("pdftotext");
    ZEL_REQUIRE_PROGRAM("pdfinfo");
    ZEL_REQUIRE_PROGRAM("pdfimages");
    ZEL_REQUIRE_PROGRAM("pdftoppm");
    ZEL_REQUIRE_PROGRAM("unzip");
    ZEL_REQUIRE_PROGRAM("xmllint");
    ZEL_REQUIRE_PYTHON_MODULE("lxml");
    zeltest::ScratchFolder scratch;
    std::vector<Exported> files;

    {
        zeltest::LayoutRun loaded(ReadSample());
        loaded.AddCsvText("T", SampleCsv(5));
        files.push_back({"one", ExportThroughManager(loaded, scratch.File("one.pptx")), 595, 842});
    }
    {
        zeltest::LayoutRun loaded(ReadSample());
        loaded.AddCsvText("T", SampleCsv(60));
        files.push_back({"three", ExportThroughManager(loaded, scratch.File("three.pptx")), 595, 842});
    }
    {
        // The page set-up keeps the paper's portrait size; the orientation turns it.
        std::string landscape =
            Replaced(ReadSample(), "orientation=\"Portrait\"", "orientation=\"Landscape\"");
        // Both sizes are 40 less than the page's (595 - 40 and 842 - 40), so exchanging them keeps
        // the same difference on the turned page.
        landscape = Replaced(landscape, "rwidth=\"555\" rheight=\"802\"", "rwidth=\"802\" rheight=\"555\"");
        zeltest::LayoutRun loaded(landscape);
        loaded.AddCsvText("T", SampleCsv(20));
        files.push_back(
            {"landscape", ExportThroughManager(loaded, scratch.File("landscape.pptx")), 842, 595});
    }
    {
        zeltest::LayoutRun loaded(zeltest::ReadTextFile(kExamples + "/chart_gallery.xml"));
        for (const char* set : {"SALES", "GAPS", "PRICES", "POINTS"}) {
            std::string lower = set;
            // The cast to unsigned char is needed because tolower is undefined for negative values
            // other than EOF. SALES leads to chart_gallery_sales.csv.
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            loaded.AddCsvText(set, zeltest::ReadTextFile(kExamples + "/chart_gallery_" + lower + ".csv"));
        }
        files.push_back({"charts", ExportThroughManager(loaded, scratch.File("charts.pptx")), 1210, 1652});
    }
    // Only these two counts are fixed. For the landscape report and the charts, the run, the
    // package and the PDF merely have to agree with each other.
    EXPECT_EQ(files[0].pages, 1);
    EXPECT_EQ(files[1].pages, 3);

    for (const Exported& file : files) {
        SCOPED_TRACE(file.name);
        const std::string checked = CheckPackage(scratch, file);
        if (file.name == "charts") {
            // Needed beside the next check, which would also pass if the checker printed no line
            // for the slide at all.
            EXPECT_NE(checked.find("slide 1 pictures "), std::string::npos) << checked;
            EXPECT_EQ(checked.find("slide 1 pictures 0 "), std::string::npos) << checked;
            // The texts and picture counts below belong to the sample report, which the chart
            // gallery does not use.
            continue;
        }
        // Two logos and a barcode on every slide; the heading spans, the kind
        // cell spans two rows.
        for (int slide = 1; slide <= file.pages; ++slide)
            EXPECT_NE(checked.find("slide " + std::to_string(slide) + " pictures 3 "), std::string::npos)
                << checked;
        // The number after "text" is the slide. A break inside a cell is expected as a backslash
        // and an n, while the real line break at the end makes sure that the cell's text stops
        // there.
        for (const char* text : {"text 1 품목 보고서 Items report <A&B> \"quoted\"\n", "text 1 구분 Kind\n",
                                 "text 1 Upper line 윗줄\\nLower line 아랫줄\n", "text 1 품목 1 Item1\n"})
            EXPECT_NE(checked.find(text), std::string::npos) << text << checked;
    }
    // Exists only because CheckPackage has already unpacked "one.pptx" in the loop above.
    const std::string xml = zeltest::ReadTextFile(scratch.File("one-parts") + "/ppt/slides/slide1.xml");
    // The merge marks are looked for along with the spans because a table keeps a cell in the grid
    // under each span. The width 6350 is in EMU, 12700 to the point, so that diagonal is half a
    // point wide. The "val " of the formula is left open, as its number is not checked.
    for (const char* part :
         {"rowSpan=\"2\"", "<a:tc vMerge=\"1\">", "gridSpan=\"2\"", "<a:tc hMerge=\"1\">", "flipH=\"1\"",
          "fmla=\"val ", "<a:headEnd type=\"diamond\"/><a:tailEnd type=\"oval\"/>",
          "<a:lnTlToBr w=\"6350\" cap=\"flat\" cmpd=\"sng\" algn=\"ctr\"><a:solidFill><a:srgbClr "
          "val=\"008000\"/>",
          "prst=\"ellipse\""})
        EXPECT_NE(xml.find(part), std::string::npos) << part;

    // One LibreOffice run for every file: it is slow to start.
    std::string command = "cd " + scratch.Path() +
                          " && soffice --headless --norestore -env:UserInstallation=file://" +
                          scratch.Path() + "/profile --convert-to pdf --outdir " + scratch.File("pdf");
    // Plain names are enough since the command first changes into the scratch folder. Each file
    // comes out as pdf/ plus its name and .pdf.
    for (const Exported& file : files)
        command += " " + file.name + ".pptx";
    int status = -1;
    const std::string converted = zeltest::RunCommand(command + " 2>&1", &status);
    // Stops the test here, as everything below reads the converted PDFs.
    ASSERT_EQ(status, 0) << converted;
    for (const Exported& file : files) {
        SCOPED_TRACE(file.name);
        const std::string pdf = scratch.File("pdf/" + file.name + ".pdf");
        const std::string info = zeltest::RunCommand("pdfinfo " + pdf + " 2>&1");
        const size_t at = info.find("Pages:");
        ASSERT_NE(at, std::string::npos) << info;
        // 6 is the length of "Pages:"; stoi skips the blanks after it and stops at the end of the
        // number.
        EXPECT_EQ(std::stoi(info.substr(at + 6)), file.pages) << info;
        const size_t size = info.find("Page size:");
        ASSERT_NE(size, std::string::npos) << info;
        double width = 0, height = 0;
        // 10 is the length of "Page size:", after which pdfinfo gives width and height as two
        // decimals with an x between.
        ASSERT_EQ(std::sscanf(info.c_str() + size + 10, " %lf x %lf", &width, &height), 2) << info;
        // One point of slack lets a fractional paper size pass: 595.3 is accepted for 595.
        EXPECT_NEAR(width, file.width, 1.0) << info;
        EXPECT_NEAR(height, file.height, 1.0) << info;
        const std::string images = zeltest::RunCommand("pdfimages -list " + pdf + " 2>&1");
        // Matches the type column of the listing. A soft mask is listed as "smask", so a mask
        // alone would not do.
        EXPECT_NE(images.find(" image "), std::string::npos) << images;
        if (file.name != "charts") {
            const std::string shown = zeltest::RunCommand("pdftotext -layout " + pdf + " - 2>&1");
            for (const char* text : {"품목 보고서 Items report <A&B> \"quoted\"", "구분 Kind",
                                     "첫째 줄 First row", "품목 1 Item1"})
                EXPECT_NE(shown.find(text), std::string::npos) << text << "\n" << shown;
            // Each line of the two-line cell on a line of its own.
            const size_t upper = shown.find("Upper line 윗줄");
            const size_t lower = shown.find("Lower line 아랫줄");
            ASSERT_NE(upper, std::string::npos) << shown;
            ASSERT_NE(lower, std::string::npos) << shown;
            EXPECT_NE(shown.substr(upper, lower - upper).find('\n'), std::string::npos) << shown;
        }
        if (file.name == "three") {
            // Item60 is the last of the 60 rows, so finding it shows that the end of the data
            // reached the PDF.
            EXPECT_NE(zeltest::RunCommand("pdftotext " + pdf + " - 2>&1").find("Item60"), std::string::npos);
        }

        // The first slide against its reviewed picture.
        const std::string picture = scratch.File("pdf/" + file.name);
        // At 50 dpi a page 595 points wide becomes about 413 pixels. With -singlefile the output
        // is exactly the given name plus .png, without a page number.
        zeltest::RunCommand("pdftoppm -r 50 -png -f 1 -l 1 -singlefile " + pdf + " " + picture + " 2>&1",
                            &status);
        ASSERT_EQ(status, 0);
        // Found by the file's name, so a report added to the list above also needs a reviewed
        // picture here.
        const std::string reference = kData + "/export/pptx/" + file.name + ".png";
        CxImage drawn;
        // Loaded only for its size, from which the allowance below is worked out as a fiftieth of
        // the pixels less one: 400 x 600 pixels would give 4800 - 1 = 4799.
        ASSERT_TRUE(drawn.Load(CString::FromUtf8(picture + ".png"), CXIMAGE_FORMAT_PNG));
        // Font builds move glyph edges a little.
        zeltest::ExpectPictureFileAsReviewed(picture + ".png", reference,
                                             static_cast<long>(drawn.GetWidth() * drawn.GetHeight() / 50) - 1,
                                             64);
    }
}

TEST(PptxExportTest, ARangeOfPagesGivesOneSlideForEach) {
    ZEL_REQUIRE_PYTHON_MODULE("lxml");
    zeltest::ScratchFolder scratch;
    zeltest::LayoutRun loaded(ReadSample());
    loaded.AddCsvText("T", SampleCsv(60));
    zeltest::EngineTestContext context;
    const std::string path = scratch.File("range.pptx");
    context.exportFileName = CString::FromUtf8(path);
    ExportManager manager(context);
    manager.AdoptRun(zeltest::MakeCountedRun(loaded));
    // The range below and the slide that row 60 is expected on both rest on there being three
    // pages.
    ASSERT_EQ(manager.GetRun()->GetPageCount(), 3);
    CString error;
    // Both ends of the range are included, so 2 to 3 gives two slides.
    ASSERT_TRUE(manager.ExportRun(CString("Pptx"), 2, 3, false, error)) << error.ToUtf8();
    int status = -1;
    const std::string checked = zeltest::RunCommand(
        zeltest::PythonProgram() + " " + kData + "/export/ooxml/ooxml_package_check.py " + path + " 2>&1",
        &status);
    EXPECT_EQ(status, 0) << checked;
    EXPECT_NE(checked.find("slides 2\n"), std::string::npos) << checked;
    // The first page is laid out without output: the slides begin with page 2.
    EXPECT_EQ(checked.find("text 1 품목 1 Item1\n"), std::string::npos) << checked;
    // Slides are numbered from 1 within the file: the last row, on page 3 of the report, is on
    // slide 2.
    EXPECT_NE(checked.find("text 2 품목 60 Item60\n"), std::string::npos) << checked;
}

TEST(PptxExportTest, APageDocumentExportsSlideBySlide) {
    ZEL_REQUIRE_PYTHON_MODULE("lxml");
    zeltest::ScratchFolder scratch;
    zeltest::LayoutRun loaded(ReadSample());
    loaded.AddCsvText("T", SampleCsv(60));
    zeltest::EngineTestContext context;
    ExportManager builder(context);
    builder.AdoptRun(zeltest::MakeCountedRun(loaded));
    CString error;
    // The first manager only turns the run into a page document. The second one below is given no
    // run, so its slides can come from the document alone.
    std::unique_ptr<ZelDocument> document = builder.MakeZrfDocumentOfRun(error);
    ASSERT_TRUE(document) << error.ToUtf8();
    EXPECT_TRUE(EngineExportService().CanExportDocument(CString("Pptx")));
    const std::string path = scratch.File("document.pptx");
    context.exportFileName = CString::FromUtf8(path);
    ExportManager manager(context);
    // 60 rows fill three pages, as in the tests above, which the 3 here and the slide count below
    // depend on.
    ASSERT_TRUE(manager.ExportDocument(*document, 3, CString("Pptx"), false, error)) << error.ToUtf8();
    int status = -1;
    const std::string checked = zeltest::RunCommand(
        zeltest::PythonProgram() + " " + kData + "/export/ooxml/ooxml_package_check.py " + path + " 2>&1",
        &status);
    EXPECT_EQ(status, 0) << checked;
    EXPECT_NE(checked.find("slides 3\n"), std::string::npos) << checked;
    EXPECT_NE(checked.find("text 1 품목 1 Item1\n"), std::string::npos) << checked;
    // With the whole document exported, slide and page numbers agree, so the last row is on slide
    // 3.
    EXPECT_NE(checked.find("text 3 품목 60 Item60\n"), std::string::npos) << checked;
}

// Drives the exporter directly instead of through the manager, and needs no outside program.
TEST(PptxExportTest, AnOutputThatCannotBeWrittenFailsWithAReason) {
    zeltest::ScratchFolder scratch;
    zeltest::LayoutRun loaded(ReadSample());
    loaded.AddCsvText("T", SampleCsv(3));
    std::unique_ptr<ReportRun> run = zeltest::MakeCountedRun(loaded);
    zeltest::EngineTestContext context;
    // The folder "missing" is never created, so the file has no place to go.
    context.exportFileName = CString::FromUtf8(scratch.File("missing/out.pptx"));
    ExportPptx exporter(context, *run, 1, run->GetPageCount(), GeometryOfForm(run->GetForm(), 1.0), 1.0,
                        CString("Pptx"));
    CString error;
    EXPECT_FALSE(exporter.Run(error));
    // Only the fixed part of the message is compared; the cause that may follow is left open.
    EXPECT_NE(error.ToUtf8().find("The PPTX file could not be written"), std::string::npos) << error.ToUtf8();
    // The failed export must not have created the folder on its way.
    EXPECT_FALSE(std::filesystem::exists(scratch.File("missing")));
}

} // namespace pptx_export_test
