// Chart text layout on fixed-pitch test fonts: wrapping, fitting, stacking
// and placing as tables, turned labels as a reference sheet.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "ChartToolkitDrawSupport.h"
#include "chart/csupporter/ChartTextLayout.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/RecordingDC.h"

namespace chart_text_layout_test {

// A recording device with a fixed-pitch font of character height `size`
// selected: every character, the space included, is `Advance()` wide.
struct MonoDevice {
    explicit MonoDevice(int size, const char* face = "Courier New", int style = 0)
        : font(CreateChartFont(CString(face), style, size)) {
        dc.SelectObject(font.get());
        dc.Clear();
    }
    int Advance() { return dc.GetTextExtent(CString(u"M")).cx; }
    int Ascent() {
        TEXTMETRICW tm{};
        dc.GetTextMetrics(&tm);
        return tm.tmAscent;
    }
    // The recorded text outputs as "x,y text".
    std::vector<std::string> Outputs() const {
        std::vector<std::string> out;
        for (const std::string& call : dc.CallsStartingWith("TextOut ")) {
            const size_t q1 = call.find('"'), q2 = call.find('"', q1 + 1);
            out.push_back(call.substr(8, q1 - 9) + " " + call.substr(q1 + 1, q2 - q1 - 1));
        }
        return out;
    }
    RecordingDC dc;
    std::unique_ptr<CFont> font;
};

std::string At(int x, int y, const std::string& text) {
    return std::to_string(x) + "," + std::to_string(y) + " " + text;
}

TEST(ChartTextLayoutTest, WrappingAndFittingCounts) {
    MonoDevice m(20);
    const int w = m.Advance();
    ASSERT_GT(w, 5);
    struct Case {
        const char* text;
        int width; // in advances, plus half an advance
        int lines;
    } cases[] = {
        {"", 5, 1},
        {"ab\ncd", 5, 2},
        {"abcdefghijklmnopqrst", 7, 3}, // 7, 7 and 6 characters, inside words
        {"abcdefgh\nxy", 4, 3},         // the "\n" after "efgh" ends that line only
        {"ab\n\ncd", 5, 3},             // an empty line counts
        {"ab\n", 5, 1},
        {"a b c d e f", 3, 4}, // spaces break like any character
        {"abcdef", 0, 1},      // the first character alone is too wide
    };
    for (const Case& c : cases) {
        const int width = c.width * w + w / 2;
        EXPECT_EQ(CountWrappedLines(&m.dc, CString::FromUtf8(c.text), width), c.lines) << c.text;
        EXPECT_EQ(FitTextToWidth(&m.dc, CString::FromUtf8(c.text), m.font.get(), CString(u"Courier New"), 20,
                                 width),
                  c.lines)
            << c.text;
    }
    // A box narrower than its second line's first character stops counting at 2.
    MonoDevice sans(20, "Arial");
    const int narrow = GetTextWidth(&sans.dc, CString(u"i"));
    ASSERT_GT(GetTextWidth(&sans.dc, CString(u"W")), narrow);
    EXPECT_EQ(CountWrappedLines(&sans.dc, CString(u"i\ni\nWW"), narrow), 2);
    // The measuring font is the one handed in, and the one found is selected again.
    auto big = CreateChartFont(CString(u"Courier New"), 0, 40);
    EXPECT_EQ(
        FitTextToWidth(&m.dc, CString(u"abcdefgh"), big.get(), CString(u"Courier New"), 40, 4 * w + w / 2),
        4);
    EXPECT_EQ(m.dc.GetCurrentFont(), m.font.get());
}

TEST(ChartTextLayoutTest, TabStopsBlocksAndColumns) {
    MonoDevice m(20);
    const int w = m.Advance();
    const CString face(u"Courier New");
    struct Case {
        const char16_t* text;
        int width; // in advances
    } cases[] = {{u"X\tY", 9},    {u"1234567\tY", 9}, {u"12345678\tY", 17},
                 {u"\t\tab", 18}, {u"abc", 3},        {u"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(MeasureTextWidth(&m.dc, nullptr, face, 20, CString(c.text)), c.width * w)
            << CString(c.text).ToUtf8();
    // A move shorter than a space goes on to the next stop: narrow letters
    // ending just short of the first stop.
    MonoDevice sans(20, "Arial");
    const int space = GetTextWidth(&sans.dc, CString(u" "));
    const int stop = 8 * space;
    CString narrow;
    while (GetTextWidth(&sans.dc, narrow + CString(u"i")) < stop)
        narrow += CString(u"i");
    const int used = GetTextWidth(&sans.dc, narrow);
    const int expected = (stop - used < space ? 2 * stop : stop) + GetTextWidth(&sans.dc, CString(u"M"));
    EXPECT_EQ(MeasureTextWidth(&sans.dc, nullptr, CString(u"Arial"), 20, narrow + CString(u"\tM")), expected);

    auto block = MeasureTextBlock(&m.dc, CString(u"ab\nabcd\n"));
    EXPECT_EQ(*block, CRect(0, 0, 4 * w, 60));
    EXPECT_EQ(*MeasureTextBlock(&m.dc, CString()), CRect(0, 0, 0, 0));

    // Columns of stacked text: at most height / h characters each.
    EXPECT_EQ(CountTextColumns(&m.dc, CString(u"abcd\nef"), 50), 3);
    EXPECT_EQ(CountTextColumns(&m.dc, CString(u"ab"), 50), 1);
    EXPECT_EQ(CountTextColumns(&m.dc, CString(u"ab"), 20), 0);
    EXPECT_EQ(CountTextColumns(&m.dc, CString(), 50), 0);
}

TEST(ChartTextLayoutTest, FixedPitchKoreanFacesAtOddHeights) {
    const CString face(u"\uAD74\uB9BC\uCCB4"); // a fixed-pitch Korean face
    const CString text(u"\uAC00\uB098ab");
    for (int height : {13, 12}) {
        RecordingDC dc;
        auto font = CreateChartFont(face, 0, height);
        dc.SelectObject(font.get());
        int sum = 0;
        for (int i = 0; i < text.GetLength(); ++i)
            sum += GetTextWidth(&dc, CString(text[i]));
        const int expected = height % 2 ? sum - 2 : GetTextWidth(&dc, text);
        EXPECT_EQ(MeasureTextWidth(&dc, font.get(), face, height, text), expected) << height;
    }
}

TEST(ChartTextLayoutTest, LabelsInBoxes) {
    MonoDevice m(20);
    const int w = m.Advance(), a = m.Ascent();
    TEXTMETRICW tm{};
    m.dc.GetTextMetrics(&tm);
    const int descent = tm.tmDescent;
    // Twenty characters into a box that holds seven: 7, 7 and 6, top-left.
    DrawLabelText(&m.dc, CString(u"abcdefghijklmnopqrst"), 10, 100, 7 * w + 2, 100, 0, 0, 0, 0, 1.0);
    const int y0 = 100 - descent + 20 - a;
    EXPECT_EQ(m.Outputs(), (std::vector<std::string>{At(10, y0, "abcdefg"), At(10, y0 + 20, "hijklmn"),
                                                     At(10, y0 + 40, "opqrst")}));
    // Bottom-aligned with more lines than fit: the start falls back to the
    // top and the lines below the box are skipped.
    m.dc.Clear();
    DrawLabelText(&m.dc, CString(u"aa\nbb\ncc\ndd"), 0, 0, 5 * w, 50, 0, 2, 0, 0, 1.0);
    EXPECT_EQ(m.Outputs(),
              (std::vector<std::string>{At(0, -descent + 20 - a, "aa"), At(0, -descent + 40 - a, "bb")}));
    // Centred and right-aligned, zoomed by 2 with an origin: positions and the font scale.
    m.dc.Clear();
    DrawLabelText(&m.dc, CString(u"ab"), 0, 0, 10 * w, 40, 1, 0, 5, 7, 2.0);
    ASSERT_EQ(m.Outputs().size(), 1u);
    auto big = CreateChartFont(CString(u"Courier New"), 0, 40);
    RecordingDC probe;
    probe.SelectObject(big.get());
    const int W2 = 20 * w, N2 = GetTextWidth(&probe, CString(u"ab"));
    TEXTMETRICW bigTm{};
    probe.GetTextMetrics(&bigTm);
    EXPECT_EQ(m.Outputs()[0],
              At(5 + (W2 - N2) / 2, static_cast<int>(-descent * 2.0 + 7) + 40 - bigTm.tmAscent, "ab"));
    EXPECT_NE(m.dc.CallsStartingWith("TextOut ")[0].find("font(Courier New,-40,"), std::string::npos);
    EXPECT_EQ(m.dc.GetCurrentFont(), m.font.get());
    m.dc.Clear();
    DrawTextInBox(&m.dc, CString(u"abc\nd"), 0, 0, 10 * w, 100, 2, 1);
    // Centred vertically: b = 20 + (100 - 40) / 2; each line flush right.
    EXPECT_EQ(m.Outputs(), (std::vector<std::string>{At(7 * w, 50 - a, "abc"), At(9 * w, 70 - a, "d")}));
    m.dc.Clear();
    // Nothing for an empty text, a box below one unit, or a first character wider than the box.
    DrawLabelText(&m.dc, CString(), 0, 0, 100, 100, 0, 0, 0, 0, 1.0);
    DrawLabelText(&m.dc, CString(u"ab"), 0, 0, 0, 100, 0, 0, 0, 0, 1.0);
    DrawTextInBox(&m.dc, CString(u"ab"), 0, 0, w, 100, 0, 0);
    EXPECT_TRUE(m.Outputs().empty());
    // A tab inside a label: segments at their stops.
    DrawTabbedText(&m.dc, CString(u"a\tb"), 3, 50);
    EXPECT_EQ(m.Outputs(), (std::vector<std::string>{At(3, 50 - a, "a"), At(3 + 8 * w, 50 - a, "b")}));
}

TEST(ChartTextLayoutTest, BoldFacesOutsideTheListKeepRegularAdvances) {
    struct Case {
        const char* face;
        int style;
        size_t outputs; // TextOut calls for "ab cd"
    } cases[] = {{"Arial", 1, 1},
                 {"\xEA\xB5\xB4\xEB\xA6\xBC", 1, 5},
                 {"\xEA\xB5\xB4\xEB\xA6\xBC", 3, 1},
                 {"\xEA\xB5\xB4\xEB\xA6\xBC", 0, 1},
                 {"arial narrow", 1, 1}};
    for (const Case& c : cases) {
        MonoDevice m(20, c.face, c.style);
        DrawTabbedText(&m.dc, CString(u"ab cd"), 0, 30);
        EXPECT_EQ(m.Outputs().size(), c.outputs) << c.face << " " << c.style;
        EXPECT_EQ(m.dc.GetCurrentFont(), m.font.get());
    }
    EXPECT_FALSE(IsUnlistedFace(CString(u"times new roman")));
    EXPECT_FALSE(IsUnlistedFace(CString::FromUtf8("HY\xEA\xB6\x81\xEC\x84\x9C"
                                                  "B")));
    EXPECT_TRUE(IsUnlistedFace(CString(u"NanumGothic")));
    // Glyph by glyph at the widths of a regular twin as tall as the bold cell.
    MonoDevice bold(20, "\xEA\xB5\xB4\xEB\xA6\xBC", 1);
    DrawTabbedText(&bold.dc, CString(u"ab"), 0, 30);
    TEXTMETRICW boldTm{};
    bold.dc.GetTextMetrics(&boldTm);
    auto regular = CreateChartFont(CString::FromUtf8("\xEA\xB5\xB4\xEB\xA6\xBC"), 0, boldTm.tmHeight);
    RecordingDC probe;
    probe.SelectObject(regular.get());
    const auto out = bold.Outputs();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].substr(0, out[1].find(',')), std::to_string(GetTextWidth(&probe, CString(u"a"))));
}

TEST(ChartTextLayoutTest, StackedAndTurnedText) {
    MonoDevice m(20);
    const int a = m.Ascent();
    const int P = 26; // 1.3 times the height
    // Two columns, right to left from the left edge's (e - 1) * P, top-aligned.
    DrawStackedText(&m.dc, CString(u"ab\nc"), 0, 0, 100, 100, 0, 0);
    const int half = m.Advance() / 2;
    EXPECT_EQ(m.Outputs(),
              (std::vector<std::string>{At(P + P - half, 20 - a, "a"), At(P + P - half, 40 - a, "b"),
                                        At(P - half, 20 - a, "c")}));
    m.dc.Clear();
    // Pitch wider than the box: nothing.
    DrawStackedText(&m.dc, CString(u"ab"), 0, 0, 26, 100, 0, 0);
    EXPECT_TRUE(m.Outputs().empty());
    // Three lines at 90 degrees with reference length 1: right to left, S apart,
    // about the box middle; the font turned by -900 tenths.
    m.dc.Clear();
    DrawRotatedLabelText(&m.dc, CString(u"ab\ncd\nef"), 0, 0, 200, 100, 0, 0, 1.0, 90, 1);
    const auto out = m.Outputs();
    ASSERT_EQ(out.size(), 3u);
    const int n = 3, S = 20;
    std::vector<std::string> expected;
    const auto& escapement = m.dc.CallsStartingWith("TextOut ");
    for (int i = 0; i < n; ++i) {
        const int x = (n - i - 1) * S - ((n - 2) * S) / 2 + 100 + 2;
        const std::string text = i == 0 ? "ab" : i == 1 ? "cd" : "ef";
        TEXTMETRICW tm{};
        auto turned = CreateRotatedChartFont(CString(u"Courier New"), 400, 0, 20, -900);
        RecordingDC probe;
        probe.SelectObject(turned.get());
        probe.GetTextMetrics(&tm);
        // d: the text is longer than g, lines of length 2 are not g - 1.
        expected.push_back(At(x, S - tm.tmAscent, text));
        EXPECT_NE(escapement[static_cast<size_t>(i)].find(",-900)"), std::string::npos);
    }
    EXPECT_EQ(out, expected);
    EXPECT_EQ(m.dc.GetCurrentFont(), m.font.get());
    // A reference length of 0 divides nothing by zero.
    m.dc.Clear();
    DrawRotatedLabelText(&m.dc, CString(u"abc\nd"), 0, 0, 200, 100, 0, 0, 1.0, 45, 0);
    EXPECT_EQ(m.Outputs().size(), 2u);
    // One line in a 60 by 100 box: at 45 degrees it runs downwards from the
    // top of the box; at -45 it runs upwards and starts as low as it rises,
    // so that its end reaches the top. Either way it stays in the box.
    for (const int angle : {45, -45}) {
        m.dc.Clear();
        DrawRotatedLabelText(&m.dc, CString(u"abcd"), 0, 0, 60, 100, 0, 0, 1.0, angle, 1);
        auto turned = CreateRotatedChartFont(CString(u"Courier New"), 400, 0, 20, -10.0 * angle);
        RecordingDC probe;
        probe.SelectObject(turned.get());
        TEXTMETRICW tm{};
        probe.GetTextMetrics(&tm);
        const int lw = probe.GetTextExtent(CString(u"abcd")).cx;
        const int rise = static_cast<int>(lw * std::sin(std::numbers::pi / 4));
        const int start = S + (angle < 0 ? rise : 0) - tm.tmAscent;
        // One line (n = 1), longer than g: x = (-S) / 2 + W / 2 + 2.
        EXPECT_EQ(m.Outputs(), (std::vector<std::string>{At(-S / 2 + 30 + 2, start, "abcd")})) << angle;
        const int end = angle < 0 ? start - rise : start + rise;
        EXPECT_GE(std::min(start, end), 0) << angle;
        EXPECT_LE(std::max(start, end), 100) << angle;
    }
}

TEST(ChartTextLayoutTest, NumberLabelTexts) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {{2.5, "2.5"},
                 {3, "3"},
                 {0.12345678, "0.1234568"},
                 {-1.25, "-1.25"},
                 {0.00000005, "0.0000001"},
                 {100, "100"},
                 {0, "0"},
                 {-0.00000004, "0"},
                 {1234567.125, "1234567.125"}};
    for (const Case& c : cases)
        EXPECT_EQ(NumberToLabelText(c.value).ToUtf8(), c.text) << c.value;
}

TEST(ChartTextLayoutTest, TurnedLabelSheet) {
    platform::EnsureGuiApplication();
    RasterDC sheet(420, 200);
    auto font = CreateChartFont(CString(u"Arial"), 0, 14);
    sheet.SelectObject(font.get());
    sheet.SetBkMode(TRANSPARENT);
    DrawRotatedLabelText(&sheet, CString(u"Sales\n2024\nQ4"), 10, 10, 90, 180, 0, 0, 1.0, 90, 1);
    DrawRotatedLabelText(&sheet, CString(u"Turned text"), 110, 10, 60, 120, 0, 0, 1.0, 45, 4);
    DrawLabelText(&sheet, CString(u"Centred label that wraps in its box"), 200, 10, 100, 80, 1, 1, 0, 0, 1.0);
    DrawLabelText(&sheet, CString(u"Right\tTab"), 200, 100, 200, 30, 2, 0, 0, 0, 1.0);
    DrawVerticalText(&sheet, CString(u"AB\nCD"), 310, 10, 50, 90, 1, 1, 0, 0, 1.0);
    DrawScaledText(&sheet, CString(u"Zoomed"), 100, 80, 0, 0, 2.0);
    chart_toolkit_draw::ExpectSheet(sheet, "labels.png", 60);
}

} // namespace chart_text_layout_test
