#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string_view>

#include "TextTestSupport.h"
#include "output/RichTextSupporter.h"
#include "output/TextSupporter.h"
#include "platform/RecordingDC.h"

using testsupport::LineTexts;
using testsupport::LogFont;

namespace {

// The wrap edge cases hold on the fixed-metrics face and on real faces; at
// size 72 every width is a whole advance, so boxes can be exact.
class WrapEdgeCases : public ::testing::TestWithParam<const char16_t*> {
protected:
    const char16_t* Face() const {
        const char16_t* f = GetParam();
        return f ? f : testsupport::FixedFace();
    }

    std::unique_ptr<TextSupporter> Make(const char16_t* text, int lineSpacing = 0, int excludeDescent = 0) {
        auto s = std::make_unique<TextSupporter>(text, lineSpacing, 0, excludeDescent, 0);
        LOGFONTW lf = LogFont(Face(), -72);
        m_font.CreateFontIndirect(&lf);
        EXPECT_EQ(s->Measure(&m_dc, &m_font, 72), 1);
        return s;
    }

    // Lines of the text in a box of the width (and a tall height).
    std::vector<std::string> Wrap(TextSupporter& s, int width, int wordWrap, int justify = 0,
                                  int distribute = 0) {
        s.Wrap(&m_dc, CRect(0, 0, width, 100000), &m_font, 0, justify, distribute, wordWrap);
        return LineTexts(s);
    }

    static int Width(const TextSupporter& s, int from, int to) {
        float w = 0, h = 0;
        s.GetRangeExtent(from, to, w, h);
        return static_cast<int>(w);
    }

    CDC m_dc;
    CFont m_font;
};

using Lines = std::vector<std::string>;

} // namespace

TEST_P(WrapEdgeCases, ABoxOfExactlyTheTextWidthHoldsIt) {
    auto s = Make(u"abc");
    int w = Width(*s, 0, 3);
    EXPECT_EQ(Wrap(*s, w, 0), (Lines{"abc"}));
    EXPECT_EQ(Wrap(*s, w - 1, 0), (Lines{"ab", "c"}));
}

// With word wrap a line ends after the last space that fits and keeps it;
// a word longer than the line by itself is cut. Without word wrap a line
// ends wherever it is full, inside a word too.
struct BreakCase {
    const char16_t* text;
    int widthInChars; // every character of the fixed face is equally wide
    int wordWrap;
    std::vector<std::string> lines;
};

const BreakCase kBreakCases[] = {
    {u"hello world", 8, 1, {"hello ", "world"}},
    {u"hello world", 8, 0, {"hello wo", "rld"}},
    {u"The premium plan", 13, 0, {"The premium p", "lan"}},
    {u"a cut", 3, 0, {"a c", "ut"}},
    {u"a cut", 3, 1, {"a ", "cut"}},
    {u"abcdefgh", 4, 0, {"abcd", "efgh"}},
    {u"a premiums", 5, 1, {"a ", "premi", "ums"}},
    {u"a premiums", 5, 0, {"a pre", "miums"}},
    // The line feed has no width: the box holds three characters.
    {u"ab\ncd ef", 4, 0, {"ab\n", "cd ", "ef"}},
    // With word wrap the spaces a line is broken at stay with it; without,
    // the next line starts with them.
    {u"abc def", 3, 0, {"abc", " de", "f"}},
    {u"abc  def", 3, 1, {"abc  ", "def"}},
    // Korean text breaks by syllable without word wrap, by word with it.
    {u"가나다라 마바", 3, 0, {"가나다", "라 마", "바"}},
    {u"가나다라 마바", 3, 1, {"가나다", "라 ", "마바"}},
    {u"가나다.", 3, 0, {"가나다", "."}},
    {u"가나 premium", 7, 0, {"가나 prem", "ium"}},
};

// The same breaks for plain text and for text with styled runs (a bold,
// coloured run over its middle).
TEST(TextSupporterBreaks, EachLineEndsAtTheLastBreakThatFits) {
    CDC dc;
    CFont font;
    LOGFONTW lf = LogFont(testsupport::FixedFace(), -72);
    font.CreateFontIndirect(&lf);
    RichTextStyleData style;
    style.defaults.fontname = CString(testsupport::FixedFace());
    style.defaults.fontstyle = 0;
    style.defaults.fontsize = 72;
    TextStyleRun bold;
    bold.startindex = 2;
    bold.endindex = 6;
    bold.fontstyle = 1;
    bold.fontcolor = 0x0000FF;
    style.runs = {bold};
    for (const BreakCase& c : kBreakCases) {
        const std::string name = CString(c.text).ToUtf8() + " in " + std::to_string(c.widthInChars) +
                                 " characters, word wrap " + std::to_string(c.wordWrap);
        TextSupporter plain(c.text, 0, 0, 0, 0);
        RichTextSupporter rich(c.text, 0, 0, &style);
        for (ZelTextSupporter* s :
             {static_cast<ZelTextSupporter*>(&plain), static_cast<ZelTextSupporter*>(&rich)}) {
            ASSERT_EQ(s->Measure(&dc, &font, 72), 1) << name;
            float w = 0, h = 0;
            s->GetRangeExtent(0, c.widthInChars, w, h);
            s->Wrap(&dc, CRect(0, 0, static_cast<int>(w), 100000), &font, 0, 0, 0, c.wordWrap);
            EXPECT_EQ(LineTexts(*s), c.lines) << name << (s == &rich ? ", styled runs" : "");
        }
    }
}

TEST_P(WrapEdgeCases, AWordLongerThanTheBoxIsCutAtTheLastCharacterThatFits) {
    auto s = Make(u"abcdefgh");
    int w = Width(*s, 0, 4);
    EXPECT_EQ(Wrap(*s, w, 1), (Lines{"abcd", "efgh"}));
}

TEST_P(WrapEdgeCases, LineFeedsEndLinesAndTwoMakeAnEmptyLine) {
    auto s = Make(u"ab\n\ncd");
    EXPECT_EQ(Wrap(*s, 100000, 1), (Lines{"ab\n", "\n", "cd"}));
}

TEST_P(WrapEdgeCases, TabsWidenToEightTimesTheirWidthOrTakeWhatIsLeft) {
    auto s = Make(u"\tab");
    float tab = s->baseWidths[0];
    Wrap(*s, 100000, 0);
    EXPECT_FLOAT_EQ(s->widths[0], 8 * tab);

    // A tab where the line is full takes exactly the rest and ends the line.
    // The text before it must not end on a tab stop (a tab on a stop takes
    // a whole stop, as the first one above): the first of these that does
    // not in this face is taken.
    bool tried = false;
    for (const char16_t* text : {u"abcdefg\tx", u"abcdef\tx", u"abcdefgh\tx", u"abcde\tx"}) {
        auto t = Make(text);
        const int tabAt = static_cast<int>(std::u16string_view(text).find(u'\t'));
        const int upToTab = Width(*t, 0, tabAt);
        if (upToTab % static_cast<int>(8 * t->baseWidths[static_cast<size_t>(tabAt)]) == 0)
            continue;
        const int box = upToTab + static_cast<int>(t->baseWidths[static_cast<size_t>(tabAt)]) / 2;
        const std::string before = CString(text).Left(tabAt).ToUtf8();
        EXPECT_EQ(Wrap(*t, box, 0), (Lines{before + "\t", "x"}));
        EXPECT_FLOAT_EQ(t->widths[static_cast<size_t>(tabAt)], static_cast<float>(box - upToTab));
        tried = true;
        break;
    }
    EXPECT_TRUE(tried) << "every text before the tab ends on a tab stop";
}

TEST_P(WrapEdgeCases, JustifyStretchesBrokenLinesOnlyAndDistributeEveryLine) {
    const char16_t* text = u"aa bb cc\ndd";
    auto s = Make(text);
    int box = Width(*s, 0, 6) + 3; // "aa bb " and a little
    EXPECT_EQ(Wrap(*s, box, 1, 1, 0), (Lines{"aa bb ", "cc\n", "dd"}));
    // The broken line's gap takes the free space; its trailing space none.
    float line0 = 0;
    for (int i = 0; i < 6; ++i)
        line0 += s->widths[static_cast<size_t>(i)];
    EXPECT_NEAR(line0, static_cast<float>(box), 0.01);
    EXPECT_FLOAT_EQ(s->widths[5], 0.0f);
    // The paragraph's last line and the single-word line keep their widths.
    EXPECT_FLOAT_EQ(s->widths[6], s->baseWidths[6]);
    EXPECT_FLOAT_EQ(s->widths[9], s->baseWidths[9]);

    auto d = Make(u"ab");
    int wide = Width(*d, 0, 2) + 10;
    Wrap(*d, wide, 0, 0, 1);
    // The last line is spread too: the first character takes the free space.
    EXPECT_FLOAT_EQ(d->widths[0], d->baseWidths[0] + 10);
    EXPECT_FLOAT_EQ(d->widths[1], d->baseWidths[1]);
    // A second layout starts again from the measured widths.
    Wrap(*d, wide, 0, 0, 1);
    EXPECT_FLOAT_EQ(d->widths[0], d->baseWidths[0] + 10);
}

INSTANTIATE_TEST_SUITE_P(Faces, WrapEdgeCases, ::testing::Values(nullptr, u"Arial", u"굴림", u"바탕"),
                         [](const auto& info) {
                             return info.param == nullptr ? std::string("Fixed")
                                                          : std::string("Real") + std::to_string(info.index);
                         });

TEST(TextSupporter, MetricsScaleFromTheReferenceHeight) {
    CDC dc;
    CFont font;
    LOGFONTW lf = LogFont(testsupport::FixedFace(), -10);
    font.CreateFontIndirect(&lf);
    TextSupporter s(u"abc", 2, 1, 0, 0);
    ASSERT_EQ(s.Measure(&dc, &font, 10), 1);
    EXPECT_FLOAT_EQ(s.height, 10);
    EXPECT_FLOAT_EQ(s.ascent, 8);
    EXPECT_FLOAT_EQ(s.descent, 2);
    EXPECT_FLOAT_EQ(s.pitch, 12);
    EXPECT_FLOAT_EQ(s.widths[0], 6); // 5 plus the letter spacing
    EXPECT_EQ(s.GetTotalWidth(), 18);
    EXPECT_EQ(s.GetIndexAtWidth(5), -1);
    EXPECT_EQ(s.GetIndexAtWidth(13), 1);
    EXPECT_EQ(s.GetIndexAtWidth(100), 3);
    EXPECT_EQ(s.Measure(nullptr, &font, 10), 0);
}

TEST(TextSupporter, LineCapacityAndFitting) {
    CDC dc;
    CFont font;
    LOGFONTW lf = LogFont(testsupport::FixedFace(), -10);
    font.CreateFontIndirect(&lf);
    // Pitch 12 in a box of 25 gives 3 table entries; pitch 12.5 gives 2.
    TextSupporter a(u"a\nb\nc\nd", 2, 0, 0, 0);
    a.Measure(&dc, &font, 10);
    a.Wrap(&dc, CRect(0, 0, 100, 25), &font, 0, 0, 0, 0);
    EXPECT_EQ(a.maxLines, 3);
    EXPECT_EQ(a.fittingLines, 2);
    EXPECT_EQ(a.firstOverflow, 4); // the end of the last line that fits
    TextSupporter b(u"a", 0, 0, 0, 0);
    b.superscript = 1;
    b.Measure(&dc, &font, 10);
    EXPECT_FLOAT_EQ(b.pitch, 12.5f);
    EXPECT_FLOAT_EQ(b.widths[0], 2.5f); // half width
    b.Wrap(&dc, CRect(0, 0, 100, 25), &font, 0, 0, 0, 0);
    EXPECT_EQ(b.maxLines, 2);

    // A line whose descent crosses the bottom fits when the descent is left out.
    TextSupporter c(u"a", 0, 0, 1, 0);
    c.Measure(&dc, &font, 10);
    EXPECT_EQ(c.Wrap(&dc, CRect(0, 0, 100, 9), &font, 0, 0, 0, 0), 10);
    EXPECT_EQ(c.fittingLines, 1);
    TextSupporter d(u"a", 0, 0, 0, 0);
    d.Measure(&dc, &font, 10);
    d.Wrap(&dc, CRect(0, 0, 100, 9), &font, 0, 0, 0, 0);
    EXPECT_EQ(d.fittingLines, 0);

    // A character wider than the box comes back as an empty line.
    TextSupporter e(u"abc", 0, 0, 0, 0);
    e.Measure(&dc, &font, 10);
    EXPECT_EQ(e.Wrap(&dc, CRect(0, 0, 3, 40), &font, 0, 0, 0, 0), 40);
    // No height, no text: nothing.
    TextSupporter none(u"", 0, 0, 0, 0);
    none.Measure(&dc, &font, 10);
    EXPECT_EQ(none.Wrap(&dc, CRect(0, 0, 3, 40), &font, 0, 0, 0, 0), 0);
    // A pitch of 0 (negative line spacing) never divides by zero.
    TextSupporter z(u"ab ab", -10, 0, 0, 0);
    z.Measure(&dc, &font, 10);
    EXPECT_FLOAT_EQ(z.pitch, 0);
    z.Wrap(&dc, CRect(0, 0, 10, 25), &font, 0, 0, 0, 1);
    EXPECT_LE(z.maxLines, 6);
}

// A text of one line that fits its box is taken whole without the line
// breaker's scan; whatever the box, it must come out as the scan makes it.
// Justifying takes the scan for every text and leaves a single line that
// fits as it is, so the two layouts must agree but for the line-end flags.
TEST(TextSupporter, AOneLineTextLaysOutAsTheLineBreakerFindsIt) {
    CDC dc;
    CFont font;
    LOGFONTW lf = LogFont(testsupport::FixedFace(), -10);
    font.CreateFontIndirect(&lf);
    struct Case {
        const char16_t* text;
        int width;
        int height;
        int countAll;
    };
    // Characters are 5 wide, a line 10 high.
    const Case cases[] = {
        {u"abc", 100, 40, 0},   {u"abc", 16, 40, 0},    {u"abc", 15, 40, 0}, // just past, exactly the width
        {u"  ab", 100, 40, 0},  {u"   ", 100, 40, 0},   {u"a b", 100, 40, 0},  {u"abc", 100, 9, 0},
        {u"abc", 100, 9, 1},    {u"abc", 100, 0, 0}, // too low for its line
        {u"abc", 100, 10, 0},   {u"ab\tc", 100, 40, 0}, {u"ab\n", 100, 40, 0}, {u"\uAC00\uB098", 100, 40, 0},
        {u"abcdef", 12, 40, 0},
    };
    for (const Case& c : cases) {
        auto lay = [&](int justify) {
            auto s = std::make_unique<TextSupporter>(c.text, 0, 0, 0, 0);
            s->Measure(&dc, &font, 10);
            const int height = s->Wrap(&dc, CRect(0, 0, c.width, c.height), &font, c.countAll, justify, 0, 1);
            return std::make_pair(height, std::move(s));
        };
        const auto [plainHeight, plain] = lay(0);
        const auto [scannedHeight, scanned] = lay(1);
        const std::string name =
            CString(c.text).ToUtf8() + " in " + std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(plainHeight, scannedHeight) << name;
        EXPECT_EQ(LineTexts(*plain), LineTexts(*scanned)) << name;
        EXPECT_EQ(plain->fittingLines, scanned->fittingLines) << name;
        EXPECT_EQ(plain->firstOverflow, scanned->firstOverflow) << name;
        EXPECT_EQ(plain->maxLines, scanned->maxLines) << name;
        EXPECT_EQ(plain->lineWidths, scanned->lineWidths) << name;
    }
    // The blanks that open a line count in its width; blanks alone make an
    // empty one.
    TextSupporter opened(u"  ab", 0, 0, 0, 0);
    opened.Measure(&dc, &font, 10);
    opened.Wrap(&dc, CRect(0, 0, 100, 40), &font, 0, 0, 0, 1);
    EXPECT_EQ(opened.lineWidths.at(0), 20);
    TextSupporter blanks(u"   ", 0, 0, 0, 0);
    blanks.Measure(&dc, &font, 10);
    blanks.Wrap(&dc, CRect(0, 0, 100, 40), &font, 0, 0, 0, 1);
    EXPECT_EQ(blanks.lineWidths.at(0), 0);
}

// Only a line that holds Arabic is drawn joined by the device and measured
// there; every other line of a text that has Arabic elsewhere is drawn at
// its measured widths and must break and align as it does without the
// Arabic. On the device at the item's size the advances are whole pixels,
// so a fallback face's 9.4 at size 10 counts as 9 there and a line laid out
// by it ran past its box.
TEST(TextSupporter, LinesWithoutArabicKeepTheirMeasuredWidthsBesideArabic) {
    CFont font;
    LOGFONTW lf = LogFont(u"Arial", -10);
    font.CreateFontIndirect(&lf);
    const int boxW = 100;
    for (const std::u16string text :
         {u"日本語のテキストと混ざった文章です", u"The premium plan amounts due"}) {
        const std::u16string mixed = text + u"\nمرحبا بالعالم";
        const std::string name = CString(text.c_str()).ToUtf8();
        for (int hAlign : {0, 2}) {
            std::vector<std::vector<std::string>> drawn;
            std::vector<std::vector<std::string>> lines;
            for (const std::u16string& t : {text, mixed}) {
                TextSupporter s(t.c_str(), 0, 0, 0, 0);
                RecordingDC dc;
                CFont* old = dc.SelectObject(&font);
                ASSERT_EQ(s.Measure(&dc, &font, 10), 1);
                s.Wrap(&dc, CRect(0, 0, boxW, 1000), &font, 0, 0, 0, 0);
                lines.push_back(LineTexts(s));
                for (int j = 0; t == text && j < s.GetLineCount(); ++j) {
                    auto [a, b] = s.lines[static_cast<size_t>(j)];
                    float w = 0, h = 0;
                    s.GetRangeExtent(a, b, w, h);
                    EXPECT_LE(w, boxW) << name << " line " << j;
                }
                s.DrawInRect(&dc, CRect(0, 0, boxW, 1000), &font, hAlign, 0, 0, 0, 1.0f, 1, 0);
                drawn.push_back(dc.CallsStartingWith("TextOut"));
                dc.SelectObject(old);
            }
            ASSERT_GE(lines[0].size(), 2u) << name;
            ASSERT_EQ(lines[1].size(), lines[0].size() + 1) << name;
            for (size_t j = 0; j + 1 < lines[0].size(); ++j)
                EXPECT_EQ(lines[1][j], lines[0][j]) << name;
            EXPECT_EQ(lines[1][lines[0].size() - 1], lines[0].back() + "\n") << name;
            ASSERT_GE(drawn[1].size(), drawn[0].size()) << name;
            EXPECT_EQ(std::vector<std::string>(drawn[1].begin(), drawn[1].begin() + drawn[0].size()),
                      drawn[0])
                << name << ", alignment " << hAlign;
        }
    }
}

TEST(TextSupporter, BoldIsMeasuredWithRegularAdvances) {
    CDC dc;
    for (const char16_t* face : {u"Arial", u"굴림", testsupport::FixedFace()}) {
        CFont regular, bold;
        LOGFONTW lr = LogFont(face, -20, FW_NORMAL), lb = LogFont(face, -20, FW_BOLD);
        regular.CreateFontIndirect(&lr);
        bold.CreateFontIndirect(&lb);
        TextSupporter a(u"Report 보고서", 0, 0, 0, 0), b(u"Report 보고서", 0, 0, 0, 0);
        a.Measure(&dc, &regular, 20);
        b.Measure(&dc, &bold, 20);
        EXPECT_EQ(a.widths, b.widths) << CString(face).ToUtf8();
        // The bold face itself is wider: the layout does not follow it.
        EXPECT_NE(dc.GetTextExtent(CString("Report")).cx, 0);
    }
}

// Texts one after the other measure in one font made once; a face
// registered for its name meanwhile must be measured in from then on, and a
// text in another font between two in the same one changes nothing.
TEST(TextSupporter, FontsMadeAgainMeasureInTheFaceTheirNameNowNames) {
    CDC dc;
    const char16_t* late = u"ZelTest Measured Late";
    auto widths = [&](const char16_t* face, int size) {
        CFont font;
        LOGFONTW lf = LogFont(face, -size);
        font.CreateFontIndirect(&lf);
        TextSupporter s(u"abc", 0, 0, 0, 0);
        EXPECT_EQ(s.Measure(&dc, &font, static_cast<float>(size)), 1);
        return s.widths;
    };
    const std::vector<float> fixed = widths(testsupport::FixedFace(), 20);
    const std::vector<float> before = widths(late, 20);
    EXPECT_EQ(widths(late, 20), before);
    EXPECT_EQ(widths(testsupport::FixedFace(), 20), fixed);
    EXPECT_EQ(widths(late, 20), before);

    platform::FixedMetricsFont f;
    f.name = late;
    f.advance = 250; // 5 at size 20, unlike the face the name fell back to
    platform::RegisterFixedMetricsFont(f);
    EXPECT_EQ(widths(late, 20), (std::vector<float>{5, 5, 5}));
    EXPECT_EQ(widths(testsupport::FixedFace(), 20), fixed);
    EXPECT_EQ(widths(late, 40), (std::vector<float>{10, 10, 10}));
    EXPECT_NE(before, (std::vector<float>{5, 5, 5}));
}

TEST(TextSupporter, SearchMarksHitsInOrderAndWholeWords) {
    CDC dc;
    CFont font;
    LOGFONTW lf = LogFont(testsupport::FixedFace(), -10);
    font.CreateFontIndirect(&lf);
    TextSupporter s(u"abAB", 0, 0, 0, 0);
    s.SetSearchText(CString("ab"), 0, 0);
    s.Measure(&dc, &font, 10);
    EXPECT_EQ(s.hitIndex, (std::vector<int>{0, 0, 1, 1}));
    TextSupporter c(u"abAB", 0, 0, 0, 0);
    c.SetSearchText(CString("ab"), 1, 0);
    c.Measure(&dc, &font, 10);
    EXPECT_EQ(c.hitIndex, (std::vector<int>{0, 0, -1, -1}));
    TextSupporter w(u"xab ab", 0, 0, 0, 0);
    w.SetSearchText(CString("ab"), 0, 1);
    w.Measure(&dc, &font, 10);
    EXPECT_EQ(w.hitIndex, (std::vector<int>{-1, -1, -1, -1, 0, 0}));
    // Drawing collects a rectangle per marked character.
    RecordingDC rec;
    s.DrawInRect(&rec, CRect(0, 0, 100, 20), &font, 0, 0, 0, 0, 1.0f, 1, 0);
    ASSERT_EQ(s.hitRects.size(), 2u);
    EXPECT_EQ(s.hitRects[1].size(), 2u);
    EXPECT_EQ(s.hitRects[1][0], CRect(10, 0, 15, 10));
}

TEST(TextSupporter, DrawRunPlacesRunsAndDecorations) {
    CDC base;
    CFont font;
    LOGFONTW lf = LogFont(testsupport::FixedFace(), -10);
    font.CreateFontIndirect(&lf);
    TextSupporter s(u"ab\tc", 0, 0, 0, 0);
    s.Measure(&base, &font, 10);
    RecordingDC dc;
    s.highlightColour = RGB(255, 255, 0);
    s.transparent = 0;
    s.DrawRun(&dc, 10, 20, 0, 4, 1, 1, 2.0f, 1);
    auto texts = dc.CallsStartingWith("TextOut");
    ASSERT_EQ(texts.size(), 3u);
    // Model (10, 20) at scale 2 is (20, 40); the baseline is 8 * 2 below.
    EXPECT_EQ(texts[0].substr(0, 18), "TextOut 20,56 \"a\" ");
    EXPECT_EQ(texts[1].substr(0, 18), "TextOut 30,56 \"b\" ");
    // The tab only advances.
    EXPECT_EQ(texts[2].substr(0, 18), "TextOut 50,56 \"c\" ");
    auto fills = dc.CallsStartingWith("FillRect");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0], "FillRect 20,40,60,60 brush(#FFFF00)");
    // Underline at the baseline + 2 * scale, strike-out through the middle.
    auto lines = dc.CallsStartingWith("LineTo");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 13), "LineTo 60,60 ");
    EXPECT_EQ(lines[1].substr(0, 13), "LineTo 60,52 ");

    // A highlight colour of 0 (black) draws no highlight.
    RecordingDC plain;
    s.highlightColour = 0;
    s.DrawRun(&plain, 0, 0, 0, 4, 0, 0, 1.0f, 1);
    EXPECT_TRUE(plain.CallsStartingWith("FillRect").empty());
}

TEST(TextSupporter, DegenerateArgumentsDrawNothingAndNeverTrap) {
    CDC base;
    CFont font;
    LOGFONTW lf = LogFont(testsupport::FixedFace(), -10);
    font.CreateFontIndirect(&lf);
    TextSupporter s(u"abc", 0, 0, 0, 0);
    s.Measure(&base, &font, 10);
    RecordingDC dc;
    EXPECT_EQ(s.DrawInRect(&dc, CRect(0, 0, 100, 100), &font, 1, 1, 0, 0, 0.0f, 1, 0), 0);
    EXPECT_TRUE(dc.Calls().empty());
    s.orientation = 7;
    EXPECT_EQ(s.DrawInRect(&dc, CRect(0, 0, 100, 100), &font, 0, 0, 0, 0, 1.0f, 1, 0), 0);
    EXPECT_TRUE(dc.Calls().empty());
    s.orientation = 1;
    s.DrawInRect(&dc, CRect(0, 0, 0, 0), &font, 0, 0, 0, 0, 1.0f, 1, 1);
    EXPECT_TRUE(dc.CallsStartingWith("TextOut").empty());
    TextSupporter z(u"a\tb", 0, 0, 0, 0);
    z.Measure(&base, &font, 0); // size 0: every width and the height are 0
    EXPECT_EQ(z.Wrap(&dc, CRect(0, 0, 10, 10), &font, 0, 0, 0, 1), 0);
    EXPECT_EQ(z.DrawInRect(&dc, CRect(0, 0, 10, 10), &font, 0, 0, 0, 0, 1.0f, 1, 1), 0);
}
