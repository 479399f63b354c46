// Texts of a page document exported to the writers: a spooled page hands
// each writer the same text entries as the report's own layout, so a struck
// text keeps its strike in every format that can say so, and a number
// recorded as text goes to the workbooks as a number. The files are read
// back with xlrd, openpyxl and Python's zip reader.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PageDocumentExport.h"
#include "support/PackageText.h"
#include "support/TestProcess.h"

namespace {

using zeltest::CountInPackage;

ZelItemRecord TextAt(const char* id, int y, const char16_t* text) {
    ZelItemRecord record;
    record.id = CString(id);
    record.x = 40;
    record.y = y;
    record.width = 200;
    record.height = 20;
    record.fgColor = RGB(0, 0, 0);
    record.fontName = CString(u"Arial");
    record.fontSize = 10;
    record.textLines = CString(text);
    return record;
}

// What the Python script prints for the file.
std::string TextPrintedBy(const std::string& script, const std::string& path) {
    const zeltest::ProcessResult run = zeltest::RunProgram({zeltest::PythonProgram(), "-c", script, path});
    EXPECT_EQ(run.status, 0) << run.output;
    std::string output = run.output;
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    return output;
}

class DocumentTextExportTest : public zeltest::PageDocumentExportTest {
protected:
    void SetUp() override {
        std::unique_ptr<ZelRecordingCDC> page = StartPage("texts");
        ZelItemRecord struck = TextAt("struck", 80, u"Struck");
        struck.strike = 1;
        page->AddText(struck);
        page->AddText(TextAt("plain", 120, u"Plain"));
        ZelItemRecord number = TextAt("number", 160, u"1,234");
        number.columnType = CString(u"NUMBER");
        number.metaText = CString(u"1234");
        page->AddText(number);
    }
};

TEST_F(DocumentTextExportTest, AStruckTextKeepsItsStrikeInEveryFormat) {
    ZEL_REQUIRE_PYTHON_MODULE("zipfile");
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    ZEL_REQUIRE_PYTHON_MODULE("openpyxl");
    // Each format's own strike mark, once: only the struck text carries it.
    struct Case {
        const char* option;
        const char* name;
        const char* member;
        const char* pattern;
    } cases[] = {
        {"Docx", "texts.docx", "word/document.xml", "<w:strike\\b(?! w:val=\"(?:0|false)\")"},
        {"Rtf", "texts.rtf", "", "\\\\strike(?!0)\\b"},
        {"Odt", "texts.odt", "content.xml", "style:text-line-through-style=\"solid\""},
        {"Odp", "texts.odp", "content.xml", "style:text-line-through-style=\"solid\""},
        {"Ods", "texts.ods", "content.xml", "style:text-line-through-style=\"solid\""},
        {"Pptx", "texts.pptx", "ppt/slides/slide1.xml", "strike=\"sngStrike\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const std::string path = Export(c.option, c.name);
        EXPECT_EQ(CountInPackage(path, c.member, c.pattern), 1);
    }

    // The workbooks: the number recorded as text is a number cell; the
    // struck cell's font is struck out where the workbook keeps strikes.
    // The first cell is the sheet's title.
    const std::string xls = Export("Excel", "texts.xls");
    EXPECT_EQ(TextPrintedBy("import sys, xlrd\n"
                            "sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                            "cells = [c for r in range(sheet.nrows) for c in sheet.row(r) if c.value != '']\n"
                            "print(';'.join('%s:%d' % (c.value, c.ctype) for c in cells))\n",
                            xls),
              "texts:1;Struck:1;Plain:1;1234.0:2");
    const std::string xlsx = Export("Xlsx", "texts.xlsx");
    EXPECT_EQ(TextPrintedBy("import sys, openpyxl\n"
                            "sheet = openpyxl.load_workbook(sys.argv[1]).active\n"
                            "cells = [c for row in sheet.iter_rows() for c in row if c.value is not None]\n"
                            "print(';'.join('%s:%d:%s' % (c.value, bool(c.font.strike), c.data_type) "
                            "for c in cells))\n",
                            xlsx),
              "texts:0:s;Struck:1:s;Plain:0:s;1234:0:n");
}

} // namespace
