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

    const std::string checked = zeltest::RunCommand(zeltest::PythonProgram() + " " + ZEL_TEST_DATA_DIR +
                                                    "/export/odt/odt_check.py " + path + " 2>&1");
    EXPECT_NE(checked.find("first mimetype 0 0 application/vnd.oasis.opendocument.text\n"), std::string::npos)
        << checked;
    EXPECT_NE(checked.find("cell 품목 1 Item1"), std::string::npos) << checked;
    EXPECT_NE(checked.find("cell 품목 70 Item70"), std::string::npos) << checked;

    zeltest::ExpectSoundOdfPackage(path, scratch);
    const zeltest::ConvertedPdf pdf = zeltest::ConvertToPdf(scratch, "sample.odt");
    EXPECT_NE(pdf.text.find("Item1"), std::string::npos) << pdf.text;
    EXPECT_NE(pdf.text.find("Item70"), std::string::npos) << pdf.text;
    EXPECT_EQ(pdf.pages, pages);
}

} // namespace odt_export_test
