// An item that shows its HTML value as a picture: the helper program renders
// the value, and the PDF export carries the picture where the item is.

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <string>

#include "control/ControlHelperService.h"
#include "engine/EngineServices.h"
#include "engine/EngineTestContext.h"
#include "engine/ExportPDF.h"
#include "engine/LayoutTestSupport.h"
#include "engine/ReportRun.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace html_item_picture_test {

TEST(HtmlItemPictureTest, TheRenderedValueIsAPictureInThePdf) {
    ZEL_REQUIRE_PROGRAM("chromium");
    ZEL_REQUIRE_PROGRAM("pdfimages");
    zeltest::ScratchFolder scratch;
    zeltest::ScopedEnv program("ZELVIEWER_HELPER", std::string(ZEL_HELPER_PROGRAM));
    ControlHelperService helper;

    zeltest::LayoutRun loaded(
        zeltest::ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/helper/html_picture_item.xml"));
    ASSERT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8();
    loaded.AddCsvText("T", "HTML\n<html><body style='margin:0'><div "
                           "style='width:200px;height:100px;background:#ff0000'></div></body></html>\n");
    std::unique_ptr<ReportRun> run = zeltest::MakeCountedRun(loaded);
    // The items reach the helper the way a control's run hands it to them.
    run->GetServices().GetEngineItemOwner().SetElevatedHelper(&helper);
    zeltest::EngineTestContext context;
    const std::string pdf = scratch.Path() + "/html.pdf";
    context.exportFileName = CString::FromUtf8(pdf);
    ExportPDF exporter(*run, context);
    CString error;
    EXPECT_TRUE(exporter.Run(error)) << error.ToUtf8();

    // One picture on the page, red as the page drew it.
    const zeltest::ProcessResult listed = zeltest::RunProgram({"pdfimages", "-list", pdf});
    EXPECT_NE(listed.output.find("image"), std::string::npos) << listed.output << listed.errors;
    ASSERT_EQ(zeltest::RunProgram({"pdfimages", "-png", pdf, scratch.Path() + "/img"}).status, 0);
    QImage picture(QString::fromStdString(scratch.Path() + "/img-000.png"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2).rgb(), qRgb(255, 0, 0));
}

} // namespace html_item_picture_test
