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

TEST(OdpExportTest, TheSampleReadsBackInEveryReader) {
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

// The orientation word turns the slide in any letter case; pages before
// the range make no slide.
TEST(OdpExportTest, OrientationAndRangeReachTheSlides) {
    ZEL_REQUIRE_PROGRAM("unzip");
    struct Case {
        const char* orientation;
        int fromPage;
        const char* written;
    } cases[] = {
        {"Landscape", 1, "landscape"},
        {"landscape", 1, "landscape"},
        {"Portrait", 2, "portrait"},
    };
    const std::string sample = zeltest::OdfSampleDefinition();
    for (const Case& c : cases) {
        zeltest::ScratchFolder scratch;
        std::string definition = sample;
        const size_t at = definition.find("orientation=\"Portrait\"");
        ASSERT_NE(at, std::string::npos);
        definition.replace(at, 22, std::string("orientation=\"") + c.orientation + "\"");
        zeltest::LayoutRun loaded(definition);
        ASSERT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8();
        std::unique_ptr<ReportRun> run = zeltest::OdfSampleRun(loaded);
        zeltest::EngineTestContext context;
        const std::string path = scratch.Path() + "/turned.odp";
        context.exportFileName = CString::FromUtf8(path);
        const ExportGeometry geometry = GeometryOfForm(run->GetForm(), 1.0);
        ExportOdp exporter(context, *run, c.fromPage, run->GetPageCount(), geometry, 1.0, CString("Odp"));
        CString error;
        ASSERT_TRUE(exporter.Run(error)) << error.ToUtf8();
        const std::string styles = zeltest::RunCommand("unzip -p " + path + " styles.xml");
        EXPECT_NE(styles.find(std::string("style:print-orientation=\"") + c.written + "\""),
                  std::string::npos)
            << c.orientation << ": " << styles;
        // The slide has the page's size as laid out, turned or not.
        const std::string width = std::to_string(static_cast<int>(geometry.pageWidth) / 72);
        EXPECT_NE(styles.find("fo:page-width=\"" + width + "."), std::string::npos) << c.orientation;
        const std::string content = zeltest::RunCommand("unzip -p " + path + " content.xml");
        size_t slides = 0;
        for (size_t found = content.find("<draw:page "); found != std::string::npos;
             found = content.find("<draw:page ", found + 1))
            ++slides;
        EXPECT_EQ(slides, static_cast<size_t>(run->GetPageCount() - c.fromPage + 1)) << c.orientation;
    }
}

} // namespace odp_export_test
