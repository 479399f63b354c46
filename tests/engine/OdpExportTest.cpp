// The ODP export of the sample report (Korean and Latin texts, spans,
// borders, a picture, shapes, several pages), read back by python3's
// zipfile, unzip, xmllint, python3-odf and LibreOffice (PDF: pdftotext,
// pdfinfo).

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "EngineTestContext.h"
#include "LayoutTestSupport.h"
#include "OpenDocumentChecks.h"
#include "engine/ExportOdp.h"
#include "engine/ReportRun.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace odp_export_test {

std::unique_ptr<ReportRun> SampleRun(zeltest::LayoutRun& loaded) {
    std::string csv = "NAME,QTY\n";
    for (int i = 1; i <= 70; ++i)
        csv += "품목 " + std::to_string(i) + " Item" + std::to_string(i) + "," + std::to_string(i * 3) + "\n";
    loaded.AddCsvText("T", csv);
    return zeltest::MakeCountedRun(loaded);
}

TEST(OdpExportTest, TheSampleReadsBackInEveryReader) {
    ZEL_REQUIRE_PROGRAM("soffice");
    ZEL_REQUIRE_PROGRAM("pdftotext");
    ZEL_REQUIRE_PROGRAM("pdfinfo");
    ZEL_REQUIRE_PROGRAM("unzip");
    ZEL_REQUIRE_PROGRAM("xmllint");
    ZEL_REQUIRE_PYTHON_MODULE("odf");
    zeltest::ScratchFolder scratch;
    zeltest::LayoutRun loaded(
        zeltest::ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/export/rtf/rtf_sample.xml"));
    ASSERT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8();
    std::unique_ptr<ReportRun> run = SampleRun(loaded);
    zeltest::EngineTestContext context;
    // The extension is added.
    context.exportFileName = CString::FromUtf8(scratch.Path() + "/sample");
    ExportOdp exporter(context, *run, 1, run->GetPageCount(), GeometryOfForm(run->GetForm(), 1.0), 1.0,
                       CString("Odp"));
    CString error;
    ASSERT_TRUE(exporter.Run(error)) << error.ToUtf8();
    const std::string path = scratch.Path() + "/sample.odp";
    ASSERT_TRUE(std::filesystem::exists(path));
    const int pages = run->GetPageCount();
    ASSERT_GE(pages, 2);

    const std::string checked = zeltest::RunCommand(zeltest::PythonProgram() + " " + ZEL_TEST_DATA_DIR +
                                                    "/export/odp/odp_check.py " + path + " 2>&1");
    EXPECT_NE(checked.find("first mimetype 0 0 application/vnd.oasis.opendocument.presentation\n"),
              std::string::npos)
        << checked;
    EXPECT_NE(checked.find("pages " + std::to_string(pages) + "\n"), std::string::npos) << checked;
    EXPECT_NE(checked.find("cell 1 품목 보고서 Items report"), std::string::npos) << checked;
    EXPECT_NE(checked.find("cell 1 품목 1 Item1"), std::string::npos) << checked;
    EXPECT_NE(checked.find(" 품목 70 Item70"), std::string::npos) << checked;
    // The page header's picture, line and rectangle are on every slide.
    for (int page = 1; page <= pages; ++page) {
        EXPECT_NE(checked.find("page " + std::to_string(page) + " Slide" + std::to_string(page)),
                  std::string::npos)
            << checked;
        EXPECT_NE(checked.find("pictures " + std::to_string(page) + " "), std::string::npos) << checked;
        EXPECT_EQ(checked.find("pictures " + std::to_string(page) + " 0\n"), std::string::npos) << checked;
        EXPECT_EQ(checked.find("shapes " + std::to_string(page) + " 0\n"), std::string::npos) << checked;
    }

    zeltest::ExpectSoundOdfPackage(path, scratch);
    const zeltest::ConvertedPdf pdf = zeltest::ConvertToPdf(scratch, "sample.odp");
    EXPECT_NE(pdf.text.find("Items report"), std::string::npos) << pdf.text;
    EXPECT_NE(pdf.text.find("Item1"), std::string::npos) << pdf.text;
    EXPECT_NE(pdf.text.find("Item70"), std::string::npos) << pdf.text;
    EXPECT_EQ(pdf.pages, pages);
}

} // namespace odp_export_test
