// The workbook's registries and the styles part written from them: equal
// cells share one entry, border lines and alignments get their names,
// colours their texts; and the sheet names the writer makes valid.

#include <gtest/gtest.h>

#include "export/OOXML/XlsxDocument.h"
#include "export/OOXML/XlsxPageDevice.h"
#include "export/OOXML/XlsxWriter.h"
#include "output/BorderLines.h"
#include "platform/CDC.h"

namespace xlsx_styles_test {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(XlsxStyles, EqualCellsShareRegistryEntries) {
    XlsxDocument document{CString()};
    const int font = document.AddFont(CString("Arial"), 1, 10, 0, 0, 0);
    EXPECT_EQ(font, 2);
    EXPECT_EQ(document.AddFont(CString("Arial"), 1, 10, 0, 0, 0), 2);
    EXPECT_EQ(document.AddFont(CString("arial"), 1, 10, 0, 0, 0), 3);
    EXPECT_EQ(document.AddFont(CString("Arial"), 1, 10, 1, 0, 0), 4);
    EXPECT_EQ(document.AddFill(0x123456), 2);
    EXPECT_EQ(document.AddFill(0x654321), 3);
    EXPECT_EQ(document.AddFill(0x123456), 2);
    EXPECT_EQ(document.AddCellFormat(0, 2, font, 0, 1, 1), 1);
    EXPECT_EQ(document.AddCellFormat(0, 2, font, 0, 1, 1), 1);
    EXPECT_EQ(document.AddCellFormat(0, 2, font, 0, 1, 2), 2);
    EXPECT_EQ(document.AddRecentColor(0x00ABCDEF), 0);
    EXPECT_EQ(document.AddRecentColor(0x00ABCDEF), 0);

    // Masks become codes; equal codes share one id from 176.
    EXPECT_EQ(document.AddNumberFormat(CString("#,##0")), 176);
    EXPECT_EQ(document.AddNumberFormat(CString("#,##0  ")), 176);
    EXPECT_EQ(document.AddNumberFormat(CString("0.0%")), 177);
    EXPECT_EQ(document.AddNumberFormat(CString("YYYY/MM/DD")), 0);
    EXPECT_EQ(document.AddNumberFormat(CString("krnum")), 0);
    EXPECT_EQ(document.AddNumberFormat(CString()), 0);
    EXPECT_EQ(document.AddNumberFormat(CString("\"<\"0&")), 178);

    // A missing side is no line: a map of nothing is the default set.
    BorderLineMap empty;
    EXPECT_EQ(document.AddBorderSet(&empty), 0);
    BorderLineMap thin;
    for (const char* side : {"L", "R", "T", "B"})
        thin.Set(CString(side), BorderLine{0, 1, 0});
    EXPECT_EQ(document.AddBorderSet(&thin), 1);
    BorderLineMap same = thin;
    same.Set(CString("DU"), BorderLine{-1, 3, 0x00FF00});
    EXPECT_EQ(document.AddBorderSet(&same), 1);
    same.Set(CString("T"), BorderLine{0, 4, 0});
    EXPECT_EQ(document.AddBorderSet(&same), 2);

    const std::string styles = document.BuildStyles();
    EXPECT_TRUE(Contains(styles, "<numFmts count=\"3\"><numFmt formatCode=\"#,##0\" numFmtId=\"176\"/>"
                                 "<numFmt formatCode=\"0.0&quot;%&quot;\" numFmtId=\"177\"/>"
                                 // The mask's quotes are its literal text, escaped.
                                 "<numFmt formatCode=\"\\&quot;&quot;&lt;&quot;\\&quot;0&quot;&amp;&quot;\" "
                                 "numFmtId=\"178\"/></numFmts>"))
        << styles;
    EXPECT_TRUE(Contains(styles, "<fonts count=\"5\">"));
    EXPECT_TRUE(Contains(styles, "<fills count=\"4\">"));
    EXPECT_TRUE(Contains(styles, "<borders count=\"3\">"));
    EXPECT_TRUE(Contains(styles, "<cellXfs count=\"3\">"));
    EXPECT_TRUE(Contains(styles, "<mruColors><color rgb=\"FFefcdab\"/></mruColors>"));
    EXPECT_TRUE(Contains(styles,
                         "<border><left style=\"thin\"><color indexed=\"64\"/></left><right style=\"thin\">"
                         "<color indexed=\"64\"/></right><top style=\"thin\"><color indexed=\"64\"/></top>"
                         "<bottom style=\"thin\"><color indexed=\"64\"/></bottom><diagonal/></border>"))
        << styles;
    EXPECT_TRUE(Contains(styles, "<top style=\"medium\">"));
}

TEST(XlsxStyles, BorderLinesGetTheirStyleNames) {
    struct Case {
        int type;
        int thickness;
        const char* style;
    };
    const Case cases[] = {{0, 0, "thin"},   {0, 1, "thin"},    {0, 2, "medium"}, {0, 4, "medium"},
                          {0, 5, "medium"}, {0, 6, "thick"},   {0, 9, "thick"},  {1, 9, "hair"},
                          {2, 1, "dotted"}, {3, 1, "dashDot"}, {4, 1, "thin"},   {5, 3, "thin"}};
    for (const Case& c : cases) {
        XlsxDocument document{CString()};
        BorderLineMap map;
        map.Set(CString("L"), BorderLine{c.type, c.thickness, 0x0000FF});
        ASSERT_EQ(document.AddBorderSet(&map), 1);
        const std::string styles = document.BuildStyles();
        EXPECT_TRUE(
            Contains(styles, std::string("<left style=\"") + c.style + "\"><color rgb=\"FFff0000\"/></left>"))
            << c.type << "/" << c.thickness << "\n"
            << styles;
    }

    XlsxDocument document{CString()};
    BorderLineMap diagonals;
    diagonals.Set(CString("DU"), BorderLine{0, 1, 0});
    diagonals.Set(CString("DD"), BorderLine{2, 1, 0});
    document.AddBorderSet(&diagonals);
    EXPECT_TRUE(
        Contains(document.BuildStyles(),
                 "<border diagonalUp=\"1\" diagonalDown=\"1\"><left/><right/><top/><bottom/><diagonal "
                 "style=\"dotted\"><color indexed=\"64\"/></diagonal></border>"));
}

TEST(XlsxStyles, FontsColoursAndAlignmentsAreWrittenByName) {
    XlsxDocument document{CString()};
    document.AddFont(CString("Dot & <Co>"), 3, 12, 1, 1, 0);
    document.AddFont(CString("Arial"), 0, 9, 0, 0, 0x000000FF);
    document.AddCellFormat(0, 0, 2, 0, 0, 1);
    document.AddCellFormat(1, 2, 3, 176, 2, 0);
    document.AddCellFormat(0, 0, 2, 0, 7, 9);
    document.AddCellFormat(0, 0, 2, 0, 0, 0, 255, 0);
    document.AddCellFormat(0, 0, 2, 0, 2, 2, 0, 3);
    document.AddCellFormat(0, 0, 2, 0, 0, 2, 0, 1);
    document.AddCellFormat(0, 0, 2, 0, 1, 1, 0, 0, false);
    const std::string styles = document.BuildStyles();
    // Stacked letters; an indent from the right; the left alignment is
    // written, never left to "general", which puts numbers at the right.
    EXPECT_TRUE(Contains(styles, "<alignment vertical=\"top\" horizontal=\"left\" textRotation=\"255\" "
                                 "wrapText=\"1\"/>"));
    EXPECT_TRUE(Contains(
        styles, "<alignment vertical=\"bottom\" horizontal=\"right\" indent=\"3\" wrapText=\"1\"/>"));
    EXPECT_TRUE(
        Contains(styles, "<alignment vertical=\"bottom\" horizontal=\"left\" indent=\"1\" wrapText=\"1\"/>"));
    EXPECT_TRUE(Contains(styles, "<font><b/><i/><u/><strike/><sz val=\"12\"/><color theme=\"1\"/>"
                                 "<name val=\"Dot &amp; &lt;Co&gt;\"/>"))
        << styles;
    EXPECT_TRUE(Contains(styles, "<color rgb=\"FFff0000\"/><name val=\"Arial\"/>"));
    EXPECT_TRUE(Contains(styles, "<alignment vertical=\"center\" horizontal=\"left\" wrapText=\"1\"/>"));
    // A text the page shows on one line is not wrapped.
    EXPECT_TRUE(Contains(styles, "<alignment vertical=\"center\" horizontal=\"center\"/></xf>"));
    EXPECT_TRUE(Contains(styles, "applyBorder=\"1\" applyFont=\"1\" applyNumberFormat=\"1\" applyFill=\"1\" "
                                 "applyAlignment=\"1\"><alignment vertical=\"top\" horizontal=\"right\" "
                                 "wrapText=\"1\"/>"));
    // Codes without a name write no attribute.
    EXPECT_TRUE(Contains(styles, "applyAlignment=\"1\"><alignment wrapText=\"1\"/></xf>"));
    EXPECT_FALSE(Contains(styles, "=\"\""));
    EXPECT_FALSE(Contains(styles, "<numFmts"));

    EXPECT_EQ(ColorToArgbText(0x000000FF).ToUtf8(), "FFff0000");
    EXPECT_EQ(ColorToRgbText(0x00332211).ToUtf8(), "112233");
    EXPECT_TRUE(IsStandardColor(0x000000FF));
    EXPECT_TRUE(IsStandardColor(0x00F0B000));
    EXPECT_FALSE(IsStandardColor(0x00FFFFFF));
}

TEST(XlsxStyles, SheetNamesAreMadeValidAndUnique) {
    struct Case {
        const char* given;
        const char* made;
    };
    // Made one after the other on one workbook whose first sheet is "Sheet1".
    const Case cases[] = {
        {"a[b]c:d*e?f/g\\h", "a_b_c_d_e_f_g_h"},
        {"", "Sheet3"},
        {"SHEET1", "SHEET1(2)"},
        {"'quoted'", "quoted"},
        {"이것은 서른한 글자를 넘는 아주 긴 시트 이름입니다 정말로",
         "이것은 서른한 글자를 넘는 아주 긴 시트 이름입니다 정말"},
        {"이것은 서른한 글자를 넘는 아주 긴 시트 이름입니다 정말요",
         "이것은 서른한 글자를 넘는 아주 긴 시트 이름입니다(2)"},
        {"[]", "__"},
        {"Name & <Co>", "Name & <Co>"},
    };
    CDC measuring;
    std::vector<int> columns;
    XlsxWriter writer(&measuring, CString(), XlsxPageSetupArgs{}, 500, 0, CString("Xlsx"), false);
    for (const Case& c : cases) {
        auto dc = writer.CreateDCNamed(CString(c.given), &columns);
        EXPECT_EQ(dc->GetSheet().GetName().ToUtf8(), c.made) << c.given;
        EXPECT_LE(dc->GetSheet().GetName().GetLength(), 31);
    }
    // Renaming a sheet to its own name keeps it.
    auto same = writer.CreateDCSameSheetNamed(CString("name & <co>"), &columns);
    EXPECT_EQ(same->GetSheet().GetName().ToUtf8(), "name & <co>");
    auto kept = writer.CreateDCSameSheetNamed(CString(), &columns);
    EXPECT_EQ(kept->GetSheet().GetName().ToUtf8(), "name & <co>");
    const std::string workbook = writer.GetDocument().BuildWorkbook();
    EXPECT_TRUE(Contains(workbook, "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>")) << workbook;
    EXPECT_TRUE(Contains(workbook, "<sheet name=\"name &amp; &lt;co&gt;\" sheetId=\"9\" r:id=\"rId9\"/>"))
        << workbook;
    EXPECT_TRUE(
        Contains(writer.GetDocument().BuildAppProperties(), "<vt:lpstr>name &amp; &lt;co&gt;</vt:lpstr>"));
}

} // namespace xlsx_styles_test
