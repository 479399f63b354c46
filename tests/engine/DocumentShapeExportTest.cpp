// Shapes of a page document exported to the writers: a spooled page hands
// each writer the same shape entries as the report's own layout, so the
// ellipses reach the documents that draw them and a transparent ellipse
// stays unfilled. The packages are read back with Python's zip reader and
// their drawing XML searched.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PageDocumentExport.h"
#include "support/PackageText.h"
#include "support/TestProcess.h"

namespace {

using zeltest::CountInPackage;

ZelItemRecord ShapeAt(const char* id, int x, int y, bool transparent) {
    ZelItemRecord record;
    record.id = CString(id);
    record.x = x;
    record.y = y;
    record.width = 80;
    record.height = 50;
    record.fgColor = RGB(0, 0, 160);
    record.bgColor = RGB(250, 200, 120);
    record.transparent = transparent ? 1 : 0;
    record.thickness = 1;
    return record;
}

class DocumentShapeExportTest : public zeltest::PageDocumentExportTest {
protected:
    void SetUp() override {
        std::unique_ptr<ZelRecordingCDC> page = StartPage("shapes");
        page->AddEllipse(ShapeAt("filled", 40, 80, false));
        page->AddEllipse(ShapeAt("hollow", 160, 80, true));
        page->AddRect(ShapeAt("box", 280, 80, true));
    }
};

TEST_F(DocumentShapeExportTest, EllipsesReachTheDocumentsAndAHollowOneStaysUnfilled) {
    ZEL_REQUIRE_PYTHON_MODULE("zipfile");
    // The word processors (DOCX, RTF, HML) draw both ellipses beside the
    // rectangle.
    const std::string docx = Export("Docx", "shapes.docx");
    EXPECT_EQ(CountInPackage(docx, "word/document.xml", "<v:oval\\b"), 2);
    EXPECT_EQ(CountInPackage(docx, "word/document.xml", "<v:rect\\b"), 1);
    const std::string rtf = Export("Rtf", "shapes.rtf");
    EXPECT_EQ(CountInPackage(rtf, "", "\\{\\\\sn shapeType\\}\\{\\\\sv 3\\}"), 2);
    const std::string hml = Export("Hwpml", "shapes.hml");
    EXPECT_EQ(CountInPackage(hml, "", "<ELLIPSE\\b"), 2);

    // The workbook's hollow ellipse has no fill; the filled one its colour.
    const std::string xlsx = Export("Xlsx", "shapes.xlsx");
    const std::string ellipse = "prst=\"ellipse\"><a:avLst/></a:prstGeom>";
    EXPECT_EQ(CountInPackage(xlsx, "xl/drawings/drawing1.xml", ellipse + "<a:noFill/>"), 1);
    EXPECT_EQ(
        CountInPackage(xlsx, "xl/drawings/drawing1.xml", ellipse + "<a:solidFill><a:srgbClr val=\"fac878\""),
        1);
}

} // namespace
