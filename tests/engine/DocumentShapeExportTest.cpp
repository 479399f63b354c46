// Shapes of a page document exported to the writers: a spooled page hands
// each writer the same shape entries as the report's own layout, so the
// ellipses reach the documents that draw them and a transparent ellipse
// stays unfilled. The packages are read back with Python's zip reader and
// their drawing XML searched.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EngineTestContext.h"
#include "document/ZelDocument.h"
#include "document/ZelRecordingCDC.h"
#include "engine/ExportManager.h"
#include "platform/CDC.h"
#include "support/PageDocuments.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace {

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

// How often the pattern occurs in the member of the zip package (a file's
// whole text when `member` is empty), as Python reads it.
int CountInPackage(const std::string& path, const std::string& member, const std::string& pattern) {
    const std::string script = "import re, sys, zipfile\n"
                               "path, member, pattern = sys.argv[1:4]\n"
                               "if member:\n"
                               "    text = zipfile.ZipFile(path).read(member).decode('utf-8', 'replace')\n"
                               "else:\n"
                               "    text = open(path, encoding='utf-8', errors='replace').read()\n"
                               "print(len(re.findall(pattern, text, re.S)))\n";
    const zeltest::ProcessResult run =
        zeltest::RunProgram({zeltest::PythonProgram(), "-c", script, path, member, pattern});
    return run.status == 0 ? std::stoi(run.output) : -1;
}

class DocumentShapeExportTest : public testing::Test {
protected:
    void SetUp() override {
        document = zeltest::MakeDocument(measuring, CString(), {{"shapes", 595, 842, "A4", "Portrait"}});
        std::unique_ptr<ZelRecordingCDC> page = document->CreatePageDC();
        page->AddEllipse(ShapeAt("filled", 40, 80, false));
        page->AddEllipse(ShapeAt("hollow", 160, 80, true));
        page->AddRect(ShapeAt("box", 280, 80, true));
    }

    std::string Export(const char* option, const char* name) {
        const std::string path = folder / name;
        context.exportFileName = CString::FromUtf8(path);
        ExportManager manager(context);
        CString error;
        EXPECT_TRUE(manager.ExportDocument(*document, 1, CString(option), false, error)) << error.ToUtf8();
        return path;
    }

    zeltest::ScratchFolder folder;
    zeltest::EngineTestContext context;
    CDC measuring;
    std::unique_ptr<ZelDocument> document;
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
