// The ODT export of the sample report (Korean and Latin texts, spans,
// borders, a picture, shapes, several pages), read back by python3's
// zipfile, unzip, xmllint, python3-odf and LibreOffice (PDF: pdftotext,
// pdfinfo).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "EngineTestContext.h"
#include "LayoutTestSupport.h"
#include "OpenDocumentChecks.h"
#include "engine/ExportOdt.h"
#include "engine/ReportRun.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace odt_export_test {

// Two tests share one path: the sample definition is laid out as a run of counted pages, ExportOdt
// writes pages 1 to the last into a scratch folder, and outside programs read the file back. The
// context must hold the target file name before the exporter runs, and the page count taken from
// the run is what the readers' results are held against. The first test checks the package and its
// PDF conversion, the second the order of rows over many pages.
TEST(OdtExportTest, TheSampleReadsBackInEveryReader) {
    ZEL_REQUIRE_PROGRAM("soffice");
    ZEL_REQUIRE_PROGRAM("pdftotext");
    ZEL_REQUIRE_PROGRAM("pdfinfo");
    ZEL_REQUIRE_PROGRAM("unzip");
    ZEL_REQUIRE_PROGRAM("xmllint");
    ZEL_REQUIRE_PYTHON_MODULE("odf");
    zeltest::ScratchFolder scratch;
    zeltest::LayoutRun loaded(zeltest::OdfSampleDefinition());
    ASSERT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8();
    std::unique_ptr<ReportRun> run = zeltest::OdfSampleRun(loaded);
    zeltest::EngineTestContext context;
    const std::string path = scratch.Path() + "/sample.odt";
    context.exportFileName = CString::FromUtf8(path);
    ExportOdt exporter(context, *run, 1, run->GetPageCount(), GeometryOfForm(run->GetForm(), 1.0), 1.0,
                       CString("Odt"));
    CString error;
    ASSERT_TRUE(exporter.Run(error)) << error.ToUtf8();
    const int pages = run->GetPageCount();

    // Error output is merged in and the exit status is not looked at, so a script that breaks off
    // shows up as a missing line below, with its message in the failure text.
    const std::string checked = zeltest::RunCommand(zeltest::PythonProgram() + " " + ZEL_TEST_DATA_DIR +
                                                    "/export/odt/odt_check.py " + path + " 2>&1");
    EXPECT_NE(checked.find("first mimetype 0 0 application/vnd.oasis.opendocument.text\n"), std::string::npos)
        << checked;
    // The sample has 70 rows by default, so these two are its first and last.
    EXPECT_NE(checked.find("cell 품목 1 Item1"), std::string::npos) << checked;
    EXPECT_NE(checked.find("cell 품목 70 Item70"), std::string::npos) << checked;

    zeltest::ExpectSoundOdfPackage(path, scratch);
    // The name is relative because the conversion changes into the scratch folder first.
    const zeltest::ConvertedPdf pdf = zeltest::ConvertToPdf(scratch, "sample.odt");
    EXPECT_NE(pdf.text.find("Item1"), std::string::npos) << pdf.text;
    EXPECT_NE(pdf.text.find("Item70"), std::string::npos) << pdf.text;
    // The page count stays -1 if no PDF came out, so a failed conversion fails here too.
    EXPECT_EQ(pdf.pages, pages);
}

// A long report, its finished pages spooled as the next ones start, read
// back by python3-odf: every row's text once and in order, and a page-break
// paragraph for every page after the first.
TEST(OdtExportTest, ALongReportReadsBackEveryRowInOrder) {
    ZEL_REQUIRE_PYTHON_MODULE("odf");
    zeltest::ScratchFolder scratch;
    zeltest::LayoutRun loaded(zeltest::OdfSampleDefinition());
    ASSERT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8();
    constexpr int kRows = 1500;
    std::unique_ptr<ReportRun> run = zeltest::OdfSampleRun(loaded, kRows);
    zeltest::EngineTestContext context;
    const std::string path = scratch.Path() + "/long.odt";
    context.exportFileName = CString::FromUtf8(path);
    ExportOdt exporter(context, *run, 1, run->GetPageCount(), GeometryOfForm(run->GetForm(), 1.0), 1.0,
                       CString("Odt"));
    CString error;
    ASSERT_TRUE(exporter.Run(error)) << error.ToUtf8();
    // Guards the premise: with few pages the test would pass without exercising a long report.
    ASSERT_GT(run->GetPageCount(), 20);
    // Only direct children of the text body count as breaks; the count is printed before the
    // cells.
    const std::string script = "import sys\n"
                               "from odf.opendocument import load\n"
                               "from odf import table, teletype\n"
                               "doc = load(sys.argv[1])\n"
                               "breaks = 0\n"
                               "for p in doc.text.childNodes:\n"
                               "    if p.qname[1] == 'p' and p.getAttribute('stylename') == 'P2':\n"
                               "        breaks += 1\n"
                               "print('breaks', breaks)\n"
                               "for cell in doc.getElementsByType(table.TableCell):\n"
                               "    print(teletype.extractText(cell))\n";
    int status = -1;
    const std::string read = zeltest::RunPythonReader(scratch, script, path, status);
    ASSERT_EQ(status, 0) << read.substr(0, 2000);
    // The closing newline keeps a count of 25 from matching 250.
    EXPECT_NE(read.find("breaks " + std::to_string(run->GetPageCount() - 1) + "\n"), std::string::npos)
        << read.substr(0, 200);
    // A row "품목 7 Item7" with quantity 21 yields just 7, so a lost, doubled or swapped row makes
    // the lists differ.
    EXPECT_EQ(zeltest::ItemNumbers(read), zeltest::NumbersUpTo(kRows));
}

} // namespace odt_export_test
