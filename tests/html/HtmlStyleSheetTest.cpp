#include <gtest/gtest.h>

#include "html/HtmlStyleSheet.h"
#include "html/HtmlTableLayout.h"
#include "platform/Notifier.h"
#include "support/ReportServerFixture.h"
#include "supporter/ValueConvert.h"

namespace {

const CCSSInfo* FindRule(const HtmlStyleSheet& sheet, const char16_t* key) {
    const HtmlStyleRules* rules = sheet.GetRules();
    if (!rules)
        return nullptr;
    auto it = rules->find(CString(key));
    return it == rules->end() ? nullptr : &it->second;
}

HtmlStyleSheet SheetOf(const char16_t* css) {
    HtmlStyleSheet sheet{CString(css), true};
    CString message;
    EXPECT_TRUE(sheet.Load(message));
    EXPECT_TRUE(message.IsEmpty());
    return sheet;
}

} // namespace

TEST(HtmlCssValues, ColoursFontSizesAndLengths) {
    struct ColorCase {
        const char16_t* value;
        int color;
    } colors[] = {
        {u"red", 0x0000FF},
        {u"gray", 0x808080},
        {u"navy", 0x800000},
        // Keywords are exact: "Red" is read as the hex pairs "Re", "d".
        {u"Red", 0xDDEE00},
        {u"#1a2", 0x22AA11},
        {u"#11aa22", 0x22AA11},
        {u"#ff0000 and more", 0x0000FF},
        {u"", 0},
        {u"#", 0},
        {u"zz", 0},
    };
    for (const ColorCase& c : colors)
        EXPECT_EQ(static_cast<int>(ParseRgbColor(HtmlStyleSheet::ParseColor(c.value))), c.color)
            << CString(c.value).ToUtf8();

    struct IntCase {
        int (*parse)(const CString&);
        const char16_t* value;
        int expected;
    } cases[] = {
        {HtmlStyleSheet::ParseFontSize, u"12pt", 12},
        {HtmlStyleSheet::ParseFontSize, u"16px", 12},
        {HtmlStyleSheet::ParseFontSize, u"15px", 11},
        {HtmlStyleSheet::ParseFontSize, u"12", 0},
        {HtmlStyleSheet::ParseFontSize, u"1.5em", 0},
        {HtmlStyleSheet::ParseLength, u"3pt", 4},
        {HtmlStyleSheet::ParseLength, u"10%", -10},
        {HtmlStyleSheet::ParseLength, u"7px", 7},
        {HtmlStyleSheet::ParseLength, u"auto", 0},
        {HtmlStyleSheet::ParseBorderWidth, u"2px", 2},
        {HtmlStyleSheet::ParseBorderWidth, u"px", 0},
        {HtmlStyleSheet::ParseBorderStyle, u"DASHED", 2},
        {HtmlStyleSheet::ParseBorderStyle, u"double", -1},
        {HtmlStyleSheet::ParseTextAlign, u"justify", 0},
        {HtmlStyleSheet::ParseTextAlign, u"Center", 1},
        {HtmlStyleSheet::ParseVerticalAlign, u"baseline", 0},
        {HtmlStyleSheet::ParseVerticalAlign, u"bottom", 2},
    };
    for (const IntCase& c : cases)
        EXPECT_EQ(c.parse(c.value), c.expected) << CString(c.value).ToUtf8();

    EXPECT_EQ(HtmlStyleSheet::ParseFontStyle(u"italic", u"bold"), 3);
    EXPECT_EQ(HtmlStyleSheet::ParseFontStyle(u"oblique", u"700"), 0);
    EXPECT_EQ(HtmlStyleSheet::ParseFontFamily(u"\"Malgun Gothic\", Arial").ToUtf8(), "Malgun Gothic");

    int sides[4];
    struct PaddingCase {
        const char16_t* value;
        int top, right, bottom, left;
    } paddings[] = {
        {u"1px 2px 3px 4px", 1, 2, 3, 4}, {u"5px 10px", 5, 10, 5, 10}, {u"10%", -10, -10, -10, -10}};
    for (const PaddingCase& c : paddings) {
        HtmlStyleSheet::ParsePadding(c.value, sides);
        EXPECT_EQ(sides[0], c.top);
        EXPECT_EQ(sides[1], c.right);
        EXPECT_EQ(sides[2], c.bottom);
        EXPECT_EQ(sides[3], c.left);
    }
}

TEST(HtmlCssValues, BordersByPieceCount) {
    std::optional<BorderLine> line = HtmlStyleSheet::ParseBorder(u"1px solid #ff0000");
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, (BorderLine{0, 1, 0x0000FF}));
    EXPECT_FALSE(HtmlStyleSheet::ParseBorder(u"none"));
    EXPECT_EQ(HtmlStyleSheet::ParseBorder(u""), (BorderLine{-1, 0, 0}));
    // Two blanks: the empty piece is the style and "dashed" the colour.
    line = HtmlStyleSheet::ParseBorder(u"2px  dashed");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->type, -1);
    EXPECT_EQ(line->thickness, 2);
}

TEST(HtmlStyleSheet, RulesAndSelectorKeys) {
    const HtmlStyleSheet sheet = SheetOf(u"<!-- @charset \"utf-8\"; /* head */ td { color: red } "
                                         u".title { font-weight: bold; margin: 0 }\n"
                                         u"table td, th {padding:2px} P { color: blue; } p { color: lime }"
                                         u" .empty { margin: 3px } h1, h2 { font-family: 한양신명조; } -->");
    const CCSSInfo* td = FindRule(sheet, u"td");
    ASSERT_TRUE(td);
    EXPECT_EQ(td->GetColor(), 0x0000FF);
    EXPECT_EQ(td->GetVerticalAlign(), 1);
    EXPECT_EQ(td->GetFontFamily().ToUtf8(), "돋움");
    const CCSSInfo* title = FindRule(sheet, u".title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->GetFontStyle(), 1);
    for (const char16_t* key : {u"table.td", u"th"}) {
        const CCSSInfo* padded = FindRule(sheet, key);
        ASSERT_TRUE(padded) << CString(key).ToUtf8();
        EXPECT_EQ(padded->GetPaddingLeft(), 2);
        EXPECT_EQ(padded->GetPaddingBottom(), 2);
    }
    ASSERT_TRUE(FindRule(sheet, u"P"));
    EXPECT_EQ(FindRule(sheet, u"P")->GetColor(), 0xFF0000);
    EXPECT_EQ(FindRule(sheet, u"p")->GetColor(), 0x00FF00);
    EXPECT_FALSE(FindRule(sheet, u".empty"));
    ASSERT_TRUE(FindRule(sheet, u"h2"));
    EXPECT_EQ(FindRule(sheet, u"h2")->GetFontFamily().ToUtf8(), "HY신명조");
    EXPECT_EQ(sheet.GetRules()->size(), 8u);
}

TEST(HtmlStyleSheet, RepeatedSelectorKeepsEarlierBorderSides) {
    const HtmlStyleSheet sheet = SheetOf(
        u"td { border-top: 1px solid red; color: red; text-align: right } td { border-left: 2px dotted }");
    const CCSSInfo* td = FindRule(sheet, u"td");
    ASSERT_TRUE(td);
    EXPECT_EQ(td->GetColor(), 0);
    EXPECT_EQ(td->GetTextAlign(), -1);
    ASSERT_EQ(td->GetBorders().count(CString(u"T")), 1u);
    EXPECT_EQ(td->GetBorders().at(CString(u"T")), (BorderLine{0, 1, 0x0000FF}));
    EXPECT_EQ(td->GetBorders().at(CString(u"L")), (BorderLine{1, 2, 0}));
}

TEST(HtmlStyleSheet, MalformedSheetsEnd) {
    // A stray "*/", an unterminated comment, a media block and unbalanced
    // braces: every loop ends and the rules after them are read.
    const char16_t* sheets[] = {
        u"*/ td { color: red }",
        u"td { color: red } /* never closed",
        u"@media print { td { color: blue } } th { color: red }",
        u"}}}{{{ td { color: red }",
        u"td { color: red",
        u"/**/*/*/ td {color:red}",
    };
    for (const char16_t* css : sheets) {
        const HtmlStyleSheet sheet = SheetOf(css);
        ASSERT_TRUE(sheet.GetRules()) << CString(css).ToUtf8();
    }
    EXPECT_TRUE(FindRule(SheetOf(sheets[0]), u"td"));
    EXPECT_TRUE(FindRule(SheetOf(sheets[1]), u"td"));
    EXPECT_TRUE(FindRule(SheetOf(sheets[2]), u"th"));
    EXPECT_FALSE(FindRule(SheetOf(sheets[2]), u"td"));
    EXPECT_TRUE(FindRule(SheetOf(sheets[5]), u"td"));
}

TEST(HtmlStyleSheet, LocationsThatMayNotBeReadGiveNoRules) {
    RecordingMessageSink sink;
    platform::ScopedMessageSink scoped(&sink);
    for (const char16_t* location : {u"/etc/passwd", u"file:///etc/passwd", u"ftp://127.0.0.1/a.css",
                                     u"http://127.0.0.1:9/missing.css"}) {
        HtmlStyleSheet sheet{CString(location)};
        CString message;
        EXPECT_FALSE(sheet.Load(message)) << CString(location).ToUtf8();
        EXPECT_FALSE(sheet.GetRules()) << CString(location).ToUtf8();
        EXPECT_EQ(message.ToUtf8(), "Error : CSS파일을 불러 올 수 없습니다.");
    }
    // The caller shows the message; the sheet shows nothing of its own.
    EXPECT_TRUE(sink.Texts().empty());
}

TEST(HtmlTableSizes, DistributesColumnsAndRows) {
    // Border 1, spacing 2, padding 3; contents 10x8 and 20x12.
    HtmlTableSizes sizes = DistributeHtmlTableSizes({{{10, 8, false}, {20, 12, false}}}, 1, 2, 3);
    EXPECT_EQ(sizes.columnWidths, (std::vector<int>{16, 26}));
    EXPECT_EQ(sizes.rowHeights, (std::vector<int>{18}));
    EXPECT_EQ(sizes.width, 50);
    EXPECT_EQ(sizes.height, 24);

    // A second row with a third column; a done row adds no height.
    sizes = DistributeHtmlTableSizes(
        {{{10, 8, false}, {20, 12, false}}, {{1, 1, false}, {1, 1, false}, {30, 5, false}}, {{5, 50, true}}},
        1, 2, 3);
    EXPECT_EQ(sizes.columnWidths, (std::vector<int>{16, 26, 36}));
    EXPECT_EQ(sizes.rowHeights, (std::vector<int>{18, 11, 0}));
    EXPECT_EQ(sizes.height, 4 + 18 + 2 + 11 + 2);

    // No rows, and rows without cells.
    sizes = DistributeHtmlTableSizes({}, 2, 3, 1);
    EXPECT_EQ(sizes.width, 7);
    EXPECT_EQ(sizes.height, 7);
    sizes = DistributeHtmlTableSizes({{}, {}}, 0, 0, 0);
    EXPECT_EQ(sizes.rowHeights, (std::vector<int>{0, 0}));

    HtmlTable table;
    table.rows.resize(1);
    table.rows[0].cells.resize(2);
    ApplyHtmlTableSizes(table, DistributeHtmlTableSizes({{{10, 8, false}, {20, 12, false}}}, 1, 2, 3));
    EXPECT_EQ(table.rows[0].cells[1].width, 26);
    EXPECT_EQ(table.rows[0].cells[0].height, 18);
    EXPECT_EQ(table.width, 50);
}

TEST(HtmlStyleSheet, SheetsFromAnHttpServer) {
    zeltest::ReportServerFixture server;
    ASSERT_TRUE(server.Start()) << server.LastError();
    const std::string big(HtmlStyleSheet::kMaxSheetBytes + 10, ' ');
    ASSERT_TRUE(server.Script("/sheet.css", R"({"body": "\ufeff.hot { color: #00ff00 }"})"));
    ASSERT_TRUE(server.Script("/gone.css", R"({"status": 404, "body": "td { color: red }"})"));
    ASSERT_TRUE(server.Script("/big.css", "{\"body\": \"td { color: red }" + big + "\"}"));
    RecordingMessageSink sink;
    platform::ScopedMessageSink scoped(&sink);

    HtmlStyleSheet sheet{CString::FromUtf8(server.Url("/sheet.css"))};
    CString message;
    ASSERT_TRUE(sheet.Load(message));
    ASSERT_TRUE(FindRule(sheet, u".hot"));
    EXPECT_EQ(FindRule(sheet, u".hot")->GetColor(), 0x00FF00);
    EXPECT_TRUE(sink.Texts().empty());

    // A reply other than 200 and a sheet beyond the cap give no rules and the message.
    for (const char* path : {"/gone.css", "/big.css"}) {
        HtmlStyleSheet refused{CString::FromUtf8(server.Url(path))};
        message.Empty();
        EXPECT_FALSE(refused.Load(message)) << path;
        EXPECT_FALSE(refused.GetRules()) << path;
        EXPECT_EQ(message, CString(HtmlStyleSheet::kUnreadableMessage)) << path;
    }
    EXPECT_TRUE(sink.Texts().empty());
}
