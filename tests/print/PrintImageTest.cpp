// Print-time pictures: a picture column named "voiceyeImage" leaves its
// picture to the print loop, which draws it after the page's items. The job
// goes to a private print server's PDF queue, and poppler lists the
// pictures of the PDF file it made.

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "PrintTestSupport.h"
#include "engine/EngineLayoutServices.h"
#include "platform/Folders.h"
#include "platform/PrinterSystem.h"
#include "print/ZelPrintExe.h"
#include "support/CupsServerFixture.h"

namespace zeltest {
namespace {

// One page: per row, a name column and a print-time picture column.
const char* const kDefinition = R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0">
  <General oscharset="UTF-8"/>
  <PageInfo pagesize="A4" orientation="Portrait"/>
  <FontInfos><FontInfo name="Arial" size="10" style="0"/></FontInfos>
  <BorderInfos><BorderInfo/></BorderInfos>
  <SQLInfo id="PICS" type="db">
    <Sql>SELECT name, voiceyeImage FROM pictures</Sql>
    <ColumnInfo index="1" name="NAME" type="VARCHAR"/>
    <ColumnInfo index="2" name="voiceyeImage" type="VARCHAR"/>
  </SQLInfo>
  <BC type="BC" id="ROOT" rwidth="500" rheight="700">
    <Band id="MP" title="Main" top="0" height="700">
      <Comp type="MDC" id="PICS_MDC" sqlid="PICS" rx="0" ry="0" rwidth="500" rheight="600" ly="0">
        <Band id="DA" title="Data" top="0" height="60">
          <Item id="D_NAME" type="COLUMN" x1="0" y1="0" x2="200" y2="20" font="0" border="0" colname="NAME"
                coltype="VARCHAR"><ItemValue/></Item>
          <Item id="D_PIC" type="IMAGECOLUMN" x1="220" y1="0" x2="300" y2="50" font="0" border="0"
                colname="VOICEYEIMAGE" coltype="VARCHAR"><ItemValue/></Item>
        </Band>
      </Comp>
    </Band>
  </BC>
</ZelReport>)";

// The print fixture over the report above instead of the sales report.
class PrintImageTest : public PrintFixture {
protected:
    void SetUp() override {
        std::filesystem::copy_file(std::string(ZEL_TEST_DATA_DIR) + "/conformance/picture.png", picture,
                                   std::filesystem::copy_options::overwrite_existing);
        loaded = std::make_unique<LayoutRun>(kDefinition);
        ASSERT_TRUE(loaded->status.Ok()) << loaded->status.message.ToUtf8();
        loaded->AddCsvText("PICS", "NAME,voiceyeImage\nfirst row," + picture + "\n");
        StartRun();
        owner.values.reportTitle = CString::FromUtf8("zelpicture-" + std::to_string(::getpid()));
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove(picture, ec);
    }

    // Page 1 printed on the queue; the PDF file the queue made, empty when
    // none.
    std::string PrintOnQueue() {
        PrintSettings settings = Settings(1, 1);
        settings.printerName = CString("ZelPictures");
        settings.outputFile.Empty();
        {
            ZelPrintExe exe(owner);
            exe.PrintReport(settings, Run());
        }
        return cups.WaitForPdf(owner.values.reportTitle.ToUtf8(), std::chrono::seconds(60));
    }

    // Pictures are read only from the folders a control allows: the
    // system's temp folder of the program is one.
    std::string picture =
        platform::GetSystemTempPath().ToUtf8() + "print-picture-" + std::to_string(::getpid()) + ".png";
    CupsServerFixture cups;
};

TEST_F(PrintImageTest, APrintTimePictureLandsOnThePrintedPageAndTheListEmpties) {
    ZEL_START_CUPS_SERVER(cups);
    ZEL_REQUIRE_PDF_QUEUES(cups);
    ZEL_REQUIRE_PROGRAM("pdfimages");
    ASSERT_TRUE(cups.AddPdfQueue("ZelPictures")) << cups.LastError();

    pdf = PrintOnQueue();
    ASSERT_FALSE(pdf.empty()) << cups.LastError();
    EXPECT_EQ(owner.status, 0);
    EXPECT_TRUE(messages.Texts().empty());
    // The column's text is printed, and the picture with it: pdfimages
    // lists one image of the file's 32 x 24 pixels (a printer may resample,
    // so the size is judged by its aspect).
    EXPECT_NE(RunCommand("pdftotext " + ShellQuote(pdf) + " -").find("first row"), std::string::npos);
    const std::string list = RunCommand("pdfimages -list " + ShellQuote(pdf));
    std::istringstream rows(list);
    std::string line;
    int images = 0;
    while (std::getline(rows, line)) {
        std::istringstream cells(line);
        int page = 0, number = 0, width = 0, height = 0;
        std::string type;
        if (!(cells >> page >> number >> type >> width >> height) || type != "image")
            continue;
        ++images;
        EXPECT_EQ(page, 1);
        EXPECT_NEAR(static_cast<double>(width) / height, 32.0 / 24.0, 0.05) << list;
    }
    EXPECT_EQ(images, 1) << list;
    // The print loop took the page's pictures.
    EXPECT_TRUE(Run().GetServices().GetEngineItemOwner().TakePrintImages().empty());
}

} // namespace
} // namespace zeltest
