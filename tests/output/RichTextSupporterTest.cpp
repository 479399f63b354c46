#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "output/RichTextSupporter.h"
#include "platform/RecordingDC.h"

namespace {

struct RichFixture : ::testing::Test {
    RichFixture() {
        style.defaults.fontname = CString(testsupport::FixedFace());
        style.defaults.fontstyle = 0;
        style.defaults.fontsize = 10;
        LOGFONTW lf = testsupport::LogFont(testsupport::FixedFace(), -10);
        font.CreateFontIndirect(&lf);
    }
    TextStyleRun Run(int from, int to) {
        TextStyleRun r;
        r.startindex = from;
        r.endindex = to;
        return r;
    }
    // The y of each TextOut call, in order.
    static std::vector<int> TextYs(const RecordingDC& dc) {
        std::vector<int> ys;
        for (const auto& c : dc.CallsStartingWith("TextOut ")) {
            size_t comma = c.find(',');
            ys.push_back(std::stoi(c.substr(comma + 1)));
        }
        return ys;
    }
    RichTextStyleData style;
    CFont font;
    CDC dc;
};

} // namespace

TEST(RichTextStyle, FlagStatesAndFonts) {
    EXPECT_EQ(RunFlagState(1, 1), -1);
    EXPECT_EQ(RunFlagState(0, 1), 0);
    EXPECT_EQ(RunFlagState(1, 0), 1);
    EXPECT_EQ(RunFlagState(0, 0), -1);
    TextStyleRun defaults;
    defaults.fontname = CString("Arial");
    defaults.fontstyle = 1;
    defaults.fontsize = 10;
    TextStyleRun run;
    run.fontsize = 14;
    EXPECT_TRUE(RunHasOwnFont(run));
    LOGFONTW lf = RunStyleFont(run, defaults);
    EXPECT_EQ(lf.lfHeight, -14);
    EXPECT_EQ(CString(lf.lfFaceName), CString("Arial"));
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_FALSE(RunHasOwnFont(TextStyleRun()));
}

TEST_F(RichFixture, ABoldRunHasRegularAdvancesButIsDrawnBold) {
    TextStyleRun bold = Run(2, 4);
    bold.fontstyle = 1;
    style.runs = {bold};
    RichTextSupporter s(u"abcdefg", 0, 0, &style);
    ASSERT_EQ(s.Measure(&dc, &font, 10), 1);
    EXPECT_EQ(s.fontIndex, (std::vector<int>{0, 0, 1, 1, 1, 0, 0}));
    for (float w : s.widths)
        EXPECT_FLOAT_EQ(w, 5.0f);
    RecordingDC rec;
    s.DrawInRect(&rec, CRect(0, 0, 100, 20), &font, 0, 0, 0, 0, 1.0f, 1, 0);
    auto texts = rec.CallsStartingWith("TextOut ");
    ASSERT_EQ(texts.size(), 7u);
    EXPECT_NE(texts[1].find(",-10,400,"), std::string::npos) << texts[1];
    EXPECT_NE(texts[2].find(",-10,700,"), std::string::npos) << texts[2];
    EXPECT_NE(texts[5].find(",-10,400,"), std::string::npos) << texts[5];
}

TEST_F(RichFixture, MixedSizesShareTheBottomLine) {
    TextStyleRun big = Run(0, 1);
    big.fontsize = 20;
    style.runs = {big};
    RichTextSupporter s(u"abcd", 0, 0, &style);
    ASSERT_EQ(s.Measure(&dc, &font, 10), 1);
    EXPECT_FLOAT_EQ(s.LineHeight(0, 4), 20);
    RecordingDC rec;
    s.DrawInRect(&rec, CRect(0, 0, 100, 40), &font, 0, 0, 0, 0, 1.0f, 1, 0);
    std::vector<int> ys = TextYs(rec);
    ASSERT_EQ(ys.size(), 4u);
    // Ascent 16 / descent 3 at size 20, 8 / 1 at size 10: both end at 19.
    EXPECT_EQ(ys[0], 16);
    EXPECT_EQ(ys[2], 18);
    EXPECT_EQ(ys[0] + 3, ys[2] + 1);
}

TEST_F(RichFixture, SuperscriptsAndSubscriptsMakeTheLineTaller) {
    TextStyleRun sup = Run(1, 1);
    sup.superscript = 1;
    style.runs = {sup};
    RichTextSupporter s(u"ab", 0, 0, &style);
    s.Measure(&dc, &font, 10);
    EXPECT_FLOAT_EQ(s.LineHeight(0, 2), 12.5f);
    EXPECT_FLOAT_EQ(s.widths[1], 2.5f);
    // The character after a superscript is drawn at full size again.
    RecordingDC rec;
    s.DrawInRect(&rec, CRect(0, 0, 100, 20), &font, 0, 0, 0, 0, 1.0f, 1, 0);
    auto texts = rec.CallsStartingWith("TextOut ");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[1].find(",-5,"), std::string::npos) << texts[1];
    RichTextSupporter after(u"aba", 0, 0, &style);
    after.Measure(&dc, &font, 10);
    RecordingDC rec2;
    after.DrawInRect(&rec2, CRect(0, 0, 100, 20), &font, 0, 0, 0, 0, 1.0f, 1, 0);
    texts = rec2.CallsStartingWith("TextOut ");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[2].find(",-10,"), std::string::npos) << texts[2];
    TextStyleRun sub = Run(0, 0);
    sub.subscript = 1;
    style.runs = {sub, sup};
    RichTextSupporter t(u"ab", 0, 0, &style);
    t.Measure(&dc, &font, 10);
    EXPECT_FLOAT_EQ(t.LineHeight(0, 2), 15.0f);
}

TEST_F(RichFixture, ColoursAndHighlights) {
    TextStyleRun plain = Run(0, 1); // colour 0: the item's text colour
    TextStyleRun red = Run(2, 3);
    // Runs that leave the highlight alone carry the style's own value.
    plain.bgtransparent = 0;
    red.bgtransparent = 0;
    red.fontcolor = RGB(255, 0, 0);
    style.defaults.bgcolor = RGB(255, 255, 0);
    style.defaults.bgtransparent = 0;
    style.runs = {plain, red};
    dc.SetTextColor(RGB(1, 2, 3));
    RichTextSupporter s(u"abcdef", 0, 0, &style);
    s.Measure(&dc, &font, 10);
    EXPECT_EQ(s.colourTable[0], RGB(1, 2, 3));
    EXPECT_EQ(s.colourIndex[0], 0);
    EXPECT_EQ(s.colourTable[static_cast<size_t>(s.colourIndex[2])], RGB(255, 0, 0));
    // Runs without a highlight of their own take the style's; text outside
    // every run has none.
    int yellow = s.highlightIndex[0];
    ASSERT_GE(yellow, 0);
    EXPECT_EQ(s.colourTable[static_cast<size_t>(yellow)], RGB(255, 255, 0));
    EXPECT_EQ(s.noHighlight[0], 0);
    EXPECT_EQ(s.highlightIndex[4], -1);
    RecordingDC rec;
    rec.SetTextColor(RGB(1, 2, 3));
    s.DrawInRect(&rec, CRect(0, 0, 100, 20), &font, 0, 0, 1, 0, 1.0f, 1, 0);
    auto fills = rec.CallsStartingWith("FillRect");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0], "FillRect 0,0,21,10 brush(#FFFF00)");
    auto texts = rec.CallsStartingWith("TextOut ");
    EXPECT_NE(texts[0].find("color(#010203)"), std::string::npos);
    EXPECT_NE(texts[2].find("color(#FF0000)"), std::string::npos);
    // The item's underline reaches the characters whose runs leave it unset.
    EXPECT_EQ(rec.CallsStartingWith("LineTo").size(), 6u);
    EXPECT_EQ(s.underlineFlags[5], 1);
}

TEST_F(RichFixture, EachLineKeepsItsOwnHeight) {
    TextStyleRun big = Run(3, 4);
    big.fontsize = 30;
    style.runs = {big};
    RichTextSupporter s(u"ab\ncd", 0, 0, &style);
    s.Measure(&dc, &font, 10);
    int h = s.Wrap(&dc, CRect(0, 0, 100, 100), &font, 0, 0, 0, 0);
    ASSERT_EQ(s.GetLineCount(), 2);
    EXPECT_FLOAT_EQ(s.LineHeight(s.lines[0].first, s.lines[0].second), 10);
    EXPECT_EQ(h, 40);
    // A run past the text's end is cut; one that starts after it ends assigns nothing.
    TextStyleRun wild = Run(3, 99);
    wild.fontsize = 20;
    TextStyleRun backwards = Run(2, 1);
    backwards.fontsize = 40;
    style.runs = {backwards, wild};
    RichTextSupporter t(u"abcde", 0, 0, &style);
    ASSERT_EQ(t.Measure(&dc, &font, 10), 1);
    EXPECT_FLOAT_EQ(t.charHeight[4], 20);
    EXPECT_FLOAT_EQ(t.charHeight[1], 10);
    // A font height of 0 draws nothing.
    CFont zero;
    LOGFONTW lf = testsupport::LogFont(testsupport::FixedFace(), 0);
    zero.CreateFontIndirect(&lf);
    RecordingDC rec;
    EXPECT_EQ(t.DrawInRect(&rec, CRect(0, 0, 100, 100), &zero, 0, 0, 0, 0, 1.0f, 1, 0), 0);
    EXPECT_TRUE(rec.Calls().empty());
}
