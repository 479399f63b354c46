// Whole workbooks written through the writer and its page devices, checked
// by independent readers: unzip -t, xmllint on every part, and openpyxl
// giving back cell by cell the texts, numbers, number formats, merges,
// column widths, row heights, sheet names and pictures.

#include "XlsxTestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "export/OOXML/XlsxDocument.h"
#include "export/OOXML/XlsxPageDevice.h"
#include "export/OOXML/XlsxWriter.h"
#include "output/BorderLines.h"
#include "output/PageEntries.h"
#include "platform/CDC.h"
#include "platform/CxImage.h"

namespace xlsx_package_test {

using xlsxtest::ExpectLines;
using xlsxtest::ExpectNoLine;
using xlsxtest::ScratchFolder;

void Text(XlsxPageDevice& dc, const char* kind, double x, double y, double w, double h, const CString& text,
          const char* mask = "") {
    dc.SetCellType(CString(kind));
    dc.SetCellFormat(CString(mask));
    dc.AddText(x, y, w, h, text);
}

CxImage SmallPicture() {
    CxImage picture;
    picture.Create(20, 10, 24);
    for (long y = 0; y < 10; ++y)
        for (long x = 0; x < 20; ++x)
            picture.SetPixelColor(x, y, RGBQUAD{static_cast<BYTE>(x * 10), 40, static_cast<BYTE>(y * 20), 0});
    return picture;
}

TEST(XlsxPackage, WorkbookReadsBackCellByCell) {
    ZEL_REQUIRE_PROGRAM("unzip");
    ZEL_REQUIRE_PROGRAM("xmllint");
    ZEL_REQUIRE_PYTHON_MODULE("openpyxl");
    ScratchFolder folder;
    CDC measuring;
    std::vector<int> columns{0, 60, 120, 180, 240};
    CString workFolder;
    {
        XlsxWriter writer(&measuring, CString("Report"), xlsxtest::PortraitA4(), 500, 200, CString("Xlsx"),
                          false);
        workFolder = writer.GetDocument().GetWorkFolderPath();
        auto dc = writer.CreateDCSameSheetNamed(CString("Sales [2024]/Q1?"), &columns);
        writer.SetStartRow(*dc);
        BorderLineMap box;
        for (const char* side : {"L", "R", "T", "B"})
            box.Set(CString(side), BorderLine{0, 1, 0});
        dc->SetFont(CString("굴림"), 1, 10);
        dc->SetBorder(&box);
        dc->SetBackColor(0x00CCFFFF);
        Text(*dc, "STRING", 0, 10, 60, 20, CString("이름"));
        dc->SetBorder(nullptr);
        dc->SetFont(CString("Arial"), 0, 9);
        Text(*dc, "STRING", 60, 10, 120, 20, CString("Total & <tax> \"q\""));
        Text(*dc, "Number", 0, 30, 60, 20, CString("1234.5"), "#,##0.00");
        Text(*dc, "Number", 60, 30, 60, 20, CString("0.25"), "0.0%");
        Text(*dc, "number", 120, 30, 60, 20, CString("42"), "#,##0.00");
        Text(*dc, "STRING", 0, 50, 60, 20, CString(" lead"));
        Text(*dc, "STRING", 60, 50, 60, 20, CString("trail "));
        Text(*dc, "Number", 120, 50, 60, 20, CString("12%"), "0");
        Text(*dc, "", 0, 70, 180, 40, CString(u"a\u0001b\nline2"));
        Text(*dc, "", 180, 70, 60, 20, CString("side"));
        dc->SetCellType(CString("Image"));
        dc->AddImage(180, 30, 60, 40, SmallPicture());
        dc->SetCellType(CString("Rect"));
        dc->AddRect(0, 120, 120, 40, 0x0000FF00, 2, 1, 0x000000FF, 1, 5);
        dc->SetCellType(CString("Circle"));
        dc->AddEllipse(120, 120, 60, 40, 0, 0x00FF0000);
        writer.EndPage(*dc);
        EXPECT_EQ(writer.GetNextRow(), 9);

        writer.SetStartRow(*dc);
        Text(*dc, "STRING", 0, 5, 60, 20, CString("page two"));
        writer.EndPage(*dc);
        EXPECT_EQ(writer.GetNextRow(), 12);

        dc = writer.CreateDCNamed(CString("sales [2024]/q1?"), &columns);
        writer.SetStartRow(*dc);
        Text(*dc, "STRING", 0, 0, 60, 15, CString("second"));
        writer.EndPage(*dc);
        EXPECT_TRUE(writer.GetWarnings().empty());

        ASSERT_TRUE(xlsxtest::SaveWorkbook(writer, folder.File("book.xlsx")));
        EXPECT_TRUE(zeltest::Exists(workFolder.ToUtf8()));
    }
    // The private work folder goes with the writer.
    EXPECT_FALSE(workFolder.IsEmpty());
    EXPECT_FALSE(zeltest::Exists(workFolder.ToUtf8()));

    const std::string path = folder.File("book.xlsx");
    const std::string entries = xlsxtest::CheckPackage(path, folder);
    ExpectLines(entries,
                {"[Content_Types].xml", "_rels/.rels", "docProps/app.xml", "docProps/core.xml",
                 "xl/_rels/workbook.xml.rels", "xl/drawings/_rels/drawing1.xml.rels",
                 "xl/drawings/drawing1.xml", "xl/media/image1.png", "xl/sharedStrings.xml", "xl/styles.xml",
                 "xl/theme/theme1.xml", "xl/workbook.xml", "xl/worksheets/sheet1.xml",
                 "xl/worksheets/sheet2.xml", "xl/worksheets/_rels/sheet1.xml.rels"});
    // Only a sheet with a drawing has relationships.
    ExpectNoLine(entries, "sheet2.xml.rels");

    const std::string dump = xlsxtest::DumpWorkbook(path);
    ExpectLines(dump, {
                          "sheets 2",
                          "sheet 0 name=Sales _2024__Q1_",
                          "sheet 1 name=sales _2024__q1_(2)",
                          "cell 0 A2 s '이름' fmt=General",
                          "cell 0 B2 s 'Total & <tax> \"q\"' fmt=General",
                          "cell 0 A3 n 1234.5 fmt=#,##0.00",
                          "cell 0 B3 n 0.25 fmt=0.0\"%\"",
                          "cell 0 C3 n 42 fmt=General",
                          "cell 0 A4 s ' lead' fmt=General",
                          "cell 0 B4 s 'trail ' fmt=General",
                          "cell 0 C4 s '12%' fmt=0",
                          "cell 0 A5 s 'ab\\nline2' fmt=General",
                          "cell 0 D5 s 'side' fmt=General",
                          "cell 0 A11 s 'page two' fmt=General",
                          "cell 1 A1 s 'second' fmt=General",
                          "merge 0 A5:C6",
                          "merge 0 B2:C2",
                          "width 0 A 9.81",
                          "width 0 D 9.81",
                          "height 0 1 10",
                          "height 0 2 20",
                          "height 0 5 20",
                          "height 0 7 10",
                          "height 0 8 40",
                          "height 0 9 40",
                          "height 0 10 5",
                          "height 0 11 20",
                          "height 0 12 175",
                          "height 1 1 15",
                          "height 1 2 185",
                          "picture 0 from=3,2 to=4,4 size=20x10",
                      });
    ExpectNoLine(dump, "picture 1");

    const std::string sheet1 = xlsxtest::ReadPart(folder, "xl/worksheets/sheet1.xml");
    const std::string sheet2 = xlsxtest::ReadPart(folder, "xl/worksheets/sheet2.xml");
    EXPECT_NE(sheet1.find("<dimension ref=\"A2:D11\"/>"), std::string::npos);
    EXPECT_NE(sheet1.find("tabSelected=\"1\""), std::string::npos);
    EXPECT_EQ(sheet2.find("tabSelected"), std::string::npos);
    EXPECT_NE(sheet1.find("customWidth=\"1\""), std::string::npos);
    // One break between the two pages, none after the last.
    EXPECT_NE(sheet1.find("<rowBreaks count=\"1\" manualBreakCount=\"1\"><brk id=\"9\""), std::string::npos);
    EXPECT_NE(sheet1.find("<pageMargins left=\"0.50\" right=\"0.50\" top=\"0.75\" bottom=\"0.75\""),
              std::string::npos);
    EXPECT_NE(sheet1.find("orientation=\"portrait\""), std::string::npos);
    // Created and modified at the same moment, in UTC.
    const std::string core = xlsxtest::ReadPart(folder, "docProps/core.xml");
    std::smatch stamp;
    ASSERT_TRUE(
        std::regex_search(core, stamp,
                          std::regex("<dcterms:created xsi:type=\"dcterms:W3CDTF\">"
                                     "(20[0-9]{2}-[01][0-9]-[0-3][0-9]T[0-2][0-9]:[0-5][0-9]:[0-5][0-9]Z)<")))
        << core;
    EXPECT_NE(core.find("<dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + stamp[1].str() + "<"),
              std::string::npos);
    const std::string strings = xlsxtest::ReadPart(folder, "xl/sharedStrings.xml");
    EXPECT_NE(strings.find("<t xml:space=\"preserve\"> lead</t>"), std::string::npos);
    EXPECT_NE(strings.find("<t xml:space=\"preserve\">trail </t>"), std::string::npos);
    EXPECT_NE(
        xlsxtest::ReadPart(folder, "xl/theme/theme1.xml").find("<a:font script=\"Hans\" typeface=\"宋体\"/>"),
        std::string::npos);

    // Shapes span their cells like pictures, and every object has an id of
    // its own.
    const std::string drawing = xlsxtest::ReadPart(folder, "xl/drawings/drawing1.xml");
    EXPECT_NE(drawing.find("<xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>7</xdr:row>"
                           "<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>2</xdr:col><xdr:colOff>0"
                           "</xdr:colOff><xdr:row>8</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>"),
              std::string::npos)
        << drawing;
    EXPECT_NE(drawing.find("prst=\"roundRect\""), std::string::npos);
    EXPECT_NE(drawing.find("<a:prstDash val=\"dash\"/>"), std::string::npos);
    EXPECT_NE(drawing.find("prst=\"ellipse\""), std::string::npos);
    EXPECT_NE(drawing.find("<a:srgbClr val=\"00ff00\"/>"), std::string::npos);
    std::set<std::string> ids;
    const std::regex idPattern("<xdr:cNvPr id=\"([0-9]+)\"");
    int objects = 0;
    for (auto it = std::sregex_iterator(drawing.begin(), drawing.end(), idPattern);
         it != std::sregex_iterator(); ++it, ++objects)
        ids.insert((*it)[1].str());
    EXPECT_EQ(objects, 3);
    EXPECT_EQ(ids.size(), 3u);
}

// Marked-up text is a rich string: each run in its own face, size, weight,
// slant, underline and colour, a line for each line the page shows; a
// plain cell of the same characters stays plain. LibreOffice reads it.
TEST(XlsxPackage, MarkedUpTextIsARichStringOfItsRuns) {
    ZEL_REQUIRE_PROGRAM("unzip");
    ZEL_REQUIRE_PROGRAM("xmllint");
    ZEL_REQUIRE_PROGRAM("soffice");
    ScratchFolder folder;
    CDC measuring;
    std::vector<int> columns{0, 200};
    {
        XlsxWriter writer(&measuring, CString("Report"), xlsxtest::PortraitA4(), 500, 200, CString("Xlsx"),
                          false);
        auto dc = writer.CreateDCSameSheetNamed(CString("Note"), &columns);
        writer.SetStartRow(*dc);
        const auto run = [](const char* text, int style, int size, COLORREF color, bool underline,
                            bool strike = false) {
            return MarkupTextRun{
                CString::FromUtf8(text), CString(u"NanumGothic"), size, style, color, underline, strike};
        };
        dc->AppendMarkupRun(0, 20, run("Heading", 1, 16, 0, false));
        dc->AppendMarkupRun(20, 13, run("Sales ", 0, 10, 0, false));
        dc->AppendMarkupRun(20, 13, run("rose", 3, 10, RGB(0, 0x60, 0xC0), true));
        dc->AppendMarkupRun(20, 13, run(" gone", 0, 12, RGB(0xC0, 0x30, 0), false, true));
        PageTextEntry entry;
        entry.item.fontName = CString("Arial");
        entry.item.fontSize = 9;
        entry.box = EntryBox{0, 0, 200, 40};
        entry.markup = true;
        entry.lines = CString(u"Heading\nSales rose gone");
        dc->AddTextEntry(entry);
        EXPECT_TRUE(dc->GetMarkupLines().empty());
        Text(*dc, "STRING", 0, 40, 200, 20, CString(u"Heading\nSales rose gone"));
        writer.EndPage(*dc);
        ASSERT_TRUE(xlsxtest::SaveWorkbook(writer, folder.File("note.xlsx")));
    }
    const std::string path = folder.File("note.xlsx");
    xlsxtest::CheckPackage(path, folder);
    const std::string strings = xlsxtest::ReadPart(folder, "xl/sharedStrings.xml");
    EXPECT_NE(strings.find("uniqueCount=\"2\""), std::string::npos) << strings;
    const zeltest::ProcessResult read = zeltest::RunProgram(
        {zeltest::PythonProgram(), xlsxtest::TestFolder() + "/xlsx_rich_runs.py", path, folder.Path()});
    ASSERT_EQ(read.status, 0) << read.errors;
    ASSERT_NE(read.output.find("\nend\n"), std::string::npos) << "LibreOffice read nothing: " << read.errors;
    ExpectLines(read.output, {
                                 "cell 1 0|Heading|bold||||#000000|16pt|NanumGothic",
                                 "cell 1 1|Sales |||||#000000|10pt|NanumGothic",
                                 "cell 1 1|rose|bold|italic|underline||#0060c0|10pt|NanumGothic",
                                 "cell 1 1| gone||||strike|#c03000|12pt|NanumGothic",
                             });
    // The plain cell has no spans of its own.
    ExpectLines(read.output, {"cell 2 0|Heading|-", "cell 2 1|Sales rose gone|-"});
}

} // namespace xlsx_package_test
