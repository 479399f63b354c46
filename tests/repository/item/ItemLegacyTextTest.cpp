/*
 * These tests pin the older text engine of report items: how it measures tabs and wide characters,
 * counts and breaks lines, splits a value that is taller than its box, and computes the height an
 * item must grow. The smaller tests call the measuring functions directly with the item's own font
 * on a plain device. The splitting tests switch the owner to the engine through its settings, draw
 * into a document or sheet that keeps the lines, and then read both the lines and what is left in
 * the item's value. One test compares a drawn page with a stored picture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ItemTestSupport.h"
#include "ItemTextSupport.h"
#include "WriterShapeEntries.h"
#include "export/OOXML/docx/DocxCDC.h"
#include "output/ReportFont.h"
#include "output/WriterDeviceContexts.h"
#include "platform/FontEngine.h"

using itemtext::DrawItemTextOnScreen;
using itemtext::LegacyLinesSheet;
using itemtext::MakeTextItem;
using itemtext::TextTestOwner;

namespace {

// A document writer that keeps the lines the legacy engine gives it.
class LegacyLinesDocument : public DocxCDC {
public:
    void AddShapeEntry(const PageShapeEntry& entry) override { zeltest::ForwardShapeEntry(*this, entry); }
    explicit LegacyLinesDocument(CDC* reference) : DocxCDC(reference) {}
    // Pictures are dropped, since these tests read back text lines only.
    void AddImage(int, int, int, int, const CxImage&, int, int) override {}
};

// The owner switched to the legacy engine.
struct LegacyOwner : TextTestOwner {
    LegacyOwner() { settings.fontRevision = 0; }
};

// A measuring device with the item's font selected.
struct LegacyMeasuring {
    // Face, style and size are read from the item here, so a test must set them before it builds
    // this object. A later change to the item does not reach the device.
    explicit LegacyMeasuring(const CReportItem& item)
        : font(CreateReportFont(item.GetFaceName(), item.GetFontStyle(), item.GetFontSize(), 0)) {
        dc.SelectObject(font.get());
    }
    // The stock font goes back in before the members are destroyed, so the device does not still
    // hold the item's font when that font is deleted.
    ~LegacyMeasuring() { dc.SelectStockObject(DEFAULT_GUI_FONT); }
    std::unique_ptr<CFont> font;
    CDC dc;
};

} // namespace

TEST(ItemLegacyText, TabStopsEveryEightSpacesSkipAStopCloserThanOneSpace) {
    auto item = MakeTextItem("x", 0, 0, 100, 20);
    item->SetFontSize(72);
    LegacyMeasuring m(*item);
    // All expected widths are multiples of this measured space, so the test does not depend on
    // which face is installed.
    const int space = m.dc.GetTextExtent(CString(" ")).cx;
    // A character narrower than a space, to stop just short of a tab stop.
    std::string narrow;
    // The character must be strictly narrower than a space. With a space of 20 and a character of
    // 15, seven spaces and the character end at 155, only 5 short of the stop at 160, so the tab
    // goes on to 320.
    for (const char* c : {".", ",", "'", "|", "!", "i", "l", ":"})
        if (m.dc.GetTextExtent(CString(c)).cx < space) {
            narrow = c;
            break;
        }
    ASSERT_FALSE(narrow.empty()) << "the face has no character narrower than a space";
    const int b = m.dc.GetTextExtent(CString("b")).cx;
    auto width = [&](const char* text) {
        return item->DeviceTextWidth(&m.dc, nullptr, item->GetFaceName(), 72, CString(text));
    };
    EXPECT_EQ(width(""), 0);
    EXPECT_EQ(width("      \tb"), 8 * space + b);
    EXPECT_EQ(width("       \tb"), 8 * space + b) << "exactly one space short of the stop";
    EXPECT_EQ(width(("       " + narrow + "\tb").c_str()), 16 * space + b)
        << "less than a space short: the stop after";
}

TEST(ItemLegacyText, OddSizesOfFixedKoreanFacesNarrowWideCharacters) {
    auto item = MakeTextItem("x", 0, 0, 100, 20);
    LegacyMeasuring m(*item);
    const CString text(u"가나a");
    // The same device and selected font serve every call, so a difference in width can come only
    // from the face name and size passed in.
    const int plain = item->DeviceTextWidth(&m.dc, nullptr, CString(u"NanumGothic"), 11, text);
    // Each of the two Korean characters loses one unit at the odd size 11, and the Latin letter
    // loses none, hence 2 less.
    EXPECT_EQ(item->DeviceTextWidth(&m.dc, nullptr, CString(u"굴림체"), 11, text), plain - 2);
    EXPECT_EQ(item->DeviceTextWidth(&m.dc, nullptr, CString(u"굴림체"), 10, text), plain);
    EXPECT_EQ(item->DeviceTextWidth(&m.dc, nullptr, CString(u"체"), 11, text), plain)
        << "not after the first";
}

TEST(ItemLegacyText, CountsLinesAtBreaksAndWhereTheWidthEnds) {
    auto item = MakeTextItem("x", 0, 0, 100, 20);
    LegacyMeasuring m(*item);
    const int w = m.dc.GetTextExtent(CString("abcdef")).cx;
    // An empty text has no lines at all, while the blank line between two line feeds further down
    // does count.
    EXPECT_EQ(item->CountLinesLegacy(&m.dc, CString(""), m.font.get(), w), 0);
    EXPECT_EQ(item->CountLinesLegacy(&m.dc, CString("abcdef"), m.font.get(), w), 1);
    EXPECT_EQ(item->CountLinesLegacy(&m.dc, CString("abc\ndef"), m.font.get(), w), 2);
    // The width is exactly six of these letters, so twelve letters without a break fill two lines.
    EXPECT_EQ(item->CountLinesLegacy(&m.dc, CString("abcdefabcdef"), m.font.get(), w), 2);
    EXPECT_EQ(item->CountLinesLegacy(&m.dc, CString("abc\n\ndef"), m.font.get(), w), 3);
    EXPECT_EQ(item->CountLinesLegacy(&m.dc, CString("W"), m.font.get(), 1), 0) << "not even one character";
}

TEST(ItemLegacyText, BoldWidthFontsAreTheFacesOutsideTheList) {
    EXPECT_FALSE(CReportItem::NeedsBoldWidthFont(CString("arial")));
    EXPECT_FALSE(CReportItem::NeedsBoldWidthFont(CString(u"HY궁서B")));
    EXPECT_FALSE(CReportItem::NeedsBoldWidthFont(CString("Lucida Sans Unicode")));
    EXPECT_TRUE(CReportItem::NeedsBoldWidthFont(CString("NanumGothic")));
    // An empty face name is not in the list either, so it counts as a face that needs the bold
    // width.
    EXPECT_TRUE(CReportItem::NeedsBoldWidthFont(CString("")));
}

TEST(ItemLegacyText, SplitDropsTheLineBreakBeforeTheRest) {
    LegacyOwner owner;
    CDC reference;
    LegacyLinesDocument doc(&reference);
    // Two 10-unit lines fit in 24 units (less the borders), the third not.
    auto item = MakeTextItem("one\ntwo\nthree", 0, 0, 100, 24);
    item->SetOwner(&owner);
    LegacyMeasuring m(*item);
    doc.SelectObject(m.font.get());
    // The call puts out the lines that fit and leaves the remainder as the item's value, so a
    // second call goes on from there. The line feed after "two" belongs to neither part.
    item->DrawTextKeepRest(&doc, 0, 0, 1.0, 1);
    EXPECT_EQ(item->GetValue().ToUtf8(), "three");
    EXPECT_EQ(doc.GetTextLines().ToUtf8(), "one\ntwo");
    item->DrawTextKeepRest(&doc, 0, 0, 1.0, 1);
    EXPECT_EQ(item->GetValue().ToUtf8(), "");
    doc.SelectStockObject(DEFAULT_GUI_FONT);
}

TEST(ItemLegacyText, SheetsKeepAValueWithLineBreaksOnOneLine) {
    LegacyOwner owner;
    CDC reference;
    LegacyLinesSheet sheet(&reference);
    auto item = MakeTextItem("a\nb", 0, 0, 100, 24);
    item->SetOwner(&owner);
    LegacyMeasuring m(*item);
    sheet.SelectObject(m.font.get());
    item->DrawTextKeepRest(&sheet, 0, 0, 1.0, 1);
    // The whole value arrives as one entry with its line feed inside, not as two entries.
    EXPECT_EQ(sheet.appended, std::vector<std::string>{"a\nb"});
    EXPECT_EQ(item->GetValue().ToUtf8(), "");
    sheet.SelectStockObject(DEFAULT_GUI_FONT);
}

TEST(ItemLegacyText, GrowHeightCountsTheWrappedLines) {
    LegacyOwner owner;
    CDC measuring;
    auto fits = MakeTextItem("short", 0, 0, 100, 30);
    fits->SetOwner(&owner);
    EXPECT_EQ(fits->CalcGrowHeight(&measuring), 0);
    auto grows = MakeTextItem("1\n2\n3\n4\n5", 0, 0, 100, 20);
    grows->SetOwner(&owner);
    TEXTMETRICW metrics{};
    {
        LegacyMeasuring m(*grows);
        m.dc.GetTextMetrics(&metrics);
    }
    // Five lines of 10 less the descent, plus the two missing borders.
    EXPECT_EQ(grows->CalcGrowHeight(&measuring), 5 * 10 - metrics.tmDescent + 2 - 20);
}

TEST(ItemLegacyText, DrawsAlignedLinesOnTheScreen) {
    LegacyOwner owner;
    auto page = itemtest::MakePage(200, 100);
    auto left = MakeTextItem("Legacy left\nsecond line", 10, 10, 190, 45);
    left->SetOwner(&owner);
    left->SetVAlign(0);
    auto right = MakeTextItem("Right 오른쪽\ttab", 10, 50, 190, 90);
    right->SetOwner(&owner);
    right->SetHAlign(2);
    right->SetVAlign(2);
    right->SetForeColor(RGB(0, 120, 0));
    // Both items are drawn on one page, so the single picture covers top left and bottom right
    // alignment together.
    for (auto* item : {left.get(), right.get()}) {
        itemtext::AddBorder(*item, "B", 1, RGB(180, 180, 180));
        EXPECT_EQ(DrawItemTextOnScreen(*item, *page, 0, 0), -1) << "the legacy engine reports nothing placed";
    }
    itemtest::ExpectPicture(*page, "text-legacy-aligned.png");
}

// The older engine breaks lines where the current one does: with word wrap
// at the last space that fits, inside a word only when the word alone is
// longer than the line; without word wrap character by character, wherever
// the line is full.
TEST(ItemLegacyText, LinesBreakAtTheLastSpaceThatFits) {
    // The static keeps the face from being registered again if the test runs more than once in the
    // same process.
    static const bool registered = [] {
        platform::FixedMetricsFont face;
        face.name = u"ZelTest Fixed";
        platform::RegisterFixedMetricsFont(face);
        return true;
    }();
    ASSERT_TRUE(registered);
    struct Case {
        const char* text;
        int widthInChars; // every character of the face is 5 units wide at size 10
        int wordWrap;
        const char* lines;
    };
    // With word wrap the space at a break disappears, without it the space is an ordinary
    // character: "abc def" at 3 characters gives "abc", " de", "f". Korean follows the same rules,
    // so the four characters before the space are cut after the third.
    const Case cases[] = {
        {"The premium plan", 13, 0, "The premium p\nlan"},
        {"The premium plan", 13, 1, "The premium\nplan"},
        {"a cut", 3, 0, "a c\nut"},
        {"abc def", 3, 0, "abc\n de\nf"},
        {"abc def", 3, 1, "abc\ndef"},
        {"abcdefgh", 4, 1, "abcd\nefgh"},
        {"a premiums", 5, 0, "a pre\nmiums"},
        {"one two\nthree", 5, 0, "one t\nwo\nthree"},
        {"가나다라 마바", 3, 0, "가나다\n라 마\n바"},
        {"가나다라 마바", 3, 1, "가나다\n라\n마바"},
    };
    LegacyOwner owner;
    CDC reference;
    for (const Case& c : cases) {
        LegacyLinesDocument doc(&reference);
        auto item = MakeTextItem(c.text, 0, 0, 100, 200);
        item->SetOwner(&owner);
        item->SetFontName(CString(u"ZelTest Fixed"));
        item->SetFontSize(10);
        item->SetWordWrap(c.wordWrap);
        // The item's width includes its side borders, so they are added to leave exactly the
        // wanted text width. For 13 characters that is 65 units between the borders.
        const int borders = item->GetBorderWidth(CString("L")) + item->GetBorderWidth(CString("R"));
        item->SetWidth(c.widthInChars * 5 + borders);
        LegacyMeasuring m(*item);
        doc.SelectObject(m.font.get());
        item->DrawTextKeepRest(&doc, 0, 0, 1.0, 1);
        EXPECT_EQ(doc.GetTextLines().ToUtf8(), c.lines)
            << c.text << " in " << c.widthInChars << " characters, word wrap " << c.wordWrap;
        // The box is 200 high, enough for each case, so nothing may be left over.
        EXPECT_EQ(item->GetValue().ToUtf8(), "") << c.text;
        doc.SelectStockObject(DEFAULT_GUI_FONT);
    }
}
