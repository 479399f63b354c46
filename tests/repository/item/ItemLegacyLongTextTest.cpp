// A very long value in a box that shows a few of its lines: the older text
// engine must put out what it puts out for the beginning of the value alone,
// leave the rest of the value as it was, and measure no more of it than the
// box shows, whatever the value's length.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ItemTestSupport.h"
#include "ItemTextSupport.h"
#include "output/ReportFont.h"
#include "output/WriterDeviceContexts.h"

using itemtext::LegacyLinesSheet;
using itemtext::MakeTextItem;
using itemtext::TextTestOwner;

namespace {

struct LongTextOwner : TextTestOwner {
    LongTextOwner() { settings.fontRevision = 0; }
};

// A screen, printer or reference device that keeps what is put out and
// counts the characters it measures.
class CountingDevice : public CDC {
public:
    CSize GetTextExtent(const char16_t* text, int count) const override {
        measured += count;
        return CDC::GetTextExtent(text, count);
    }
    using CDC::GetTextExtent;
    BOOL TextOut(int x, int y, const char16_t* text, int count) override {
        out.push_back(std::to_string(x) + "," + std::to_string(y) + ":" + CString(text, count).ToUtf8());
        return TRUE;
    }
    mutable long long measured = 0;
    std::vector<std::string> out;
};

// Words of Latin and Korean, a line feed now and then, from a seed.
std::string LongTextWords(size_t chars, unsigned seed) {
    static const char* const words[] = {"alpha",      "합계",  "beta", "12,345",
                                        "서울특별시", "gamma", "KRW",  "요약"};
    std::string text;
    size_t count = 0;
    for (unsigned i = seed; count < chars; ++i) {
        const char* word = words[(i * 7 + i / 3) % 8];
        text += word;
        count += CString::FromUtf8(word).GetLength() + 1;
        text += i % 29 == 0 ? "\n" : " ";
    }
    return text;
}

enum class LongTextDevice { Screen, Printer, Sheet };

struct LongTextCase {
    const char* what;
    LongTextDevice device;
    int vAlign;
    int wordWrap;
};

struct LayoutResult {
    std::vector<std::string> out;
    CString rest;
    long long measured = 0;
};

// Splits the value in a 3-line box as a band breaking over pages does.
LayoutResult SplitLongText(const LongTextCase& c, const std::string& value) {
    LongTextOwner owner;
    auto item = MakeTextItem(value.c_str(), 0, 0, 120, 34);
    item->SetOwner(&owner);
    item->SetVAlign(c.vAlign);
    item->SetWordWrap(c.wordWrap);
    std::unique_ptr<CFont> font = CreateReportFont(item->GetFaceName(), 0, item->GetFontSize(), 0);
    CountingDevice screen, reference;
    reference.SelectObject(font.get());
    screen.SelectObject(font.get());
    LegacyLinesSheet sheet(&reference);
    sheet.SelectObject(font.get());
    CDC* dc = &screen;
    if (c.device == LongTextDevice::Printer) {
        screen.SetPrinting(true);
        owner.reference = &reference;
    } else if (c.device == LongTextDevice::Sheet) {
        dc = &sheet;
    }
    item->SplitTextLegacy(dc, 0, 0, 1.0, 1);
    LayoutResult result;
    result.out = c.device == LongTextDevice::Sheet ? sheet.appended : screen.out;
    result.rest = item->GetValue();
    result.measured = screen.measured + reference.measured;
    reference.SelectStockObject(DEFAULT_GUI_FONT);
    screen.SelectStockObject(DEFAULT_GUI_FONT);
    return result;
}

} // namespace

TEST(ItemLegacyLongText, PutsOutWhatTheBoxShowsAndMeasuresNoMore) {
    const LongTextCase cases[] = {
        {"screen, top, word wrap", LongTextDevice::Screen, 0, 1},
        {"screen, middle, word wrap", LongTextDevice::Screen, 1, 1},
        {"screen, bottom, no word wrap", LongTextDevice::Screen, 2, 0},
        {"printer measuring on its reference", LongTextDevice::Printer, 1, 1},
        {"sheet, no breaks at line feeds", LongTextDevice::Sheet, 2, 1},
    };
    const std::string start = LongTextWords(3000, 1);
    const std::string more = LongTextWords(120000, 5);
    for (const LongTextCase& c : cases) {
        SCOPED_TRACE(c.what);
        const LayoutResult shortText = SplitLongText(c, start);
        const LayoutResult longText = SplitLongText(c, start + more);
        ASSERT_FALSE(shortText.out.empty());
        EXPECT_EQ(longText.out, shortText.out);
        // What the box did not show is the value's own continuation.
        EXPECT_TRUE(longText.rest == shortText.rest + CString::FromUtf8(more));
        EXPECT_GT(shortText.measured, 0);
        EXPECT_EQ(longText.measured, shortText.measured);
    }
}

// The grown height needs every line; the lines counted are the lines a box
// tall enough shows.
TEST(ItemLegacyLongText, GrowHeightCountsEveryLine) {
    LongTextOwner owner;
    const std::string value = LongTextWords(20000, 3);
    auto item = MakeTextItem(value.c_str(), 0, 0, 120, 34);
    item->SetOwner(&owner);
    item->SetWordWrap(1);
    CountingDevice dc;
    std::unique_ptr<CFont> font = CreateReportFont(item->GetFaceName(), 0, item->GetFontSize(), 0);
    dc.SelectObject(font.get());
    const int grow = item->CalcGrowHeightLegacy(&dc);
    ASSERT_GT(grow, 0);
    // In a box of the grown height nothing is left over; one line less and
    // the last line is.
    auto tall = MakeTextItem(value.c_str(), 0, 0, 120, 34 + grow);
    tall->SetOwner(&owner);
    tall->SetWordWrap(1);
    tall->SplitTextLegacy(&dc, 0, 0, 1.0, 0);
    EXPECT_TRUE(tall->GetValue().IsEmpty()) << tall->GetValue().GetLength();
    auto shorter = MakeTextItem(value.c_str(), 0, 0, 120, 34 + grow - tall->GetFontSize());
    shorter->SetOwner(&owner);
    shorter->SetWordWrap(1);
    shorter->SplitTextLegacy(&dc, 0, 0, 1.0, 0);
    EXPECT_FALSE(shorter->GetValue().IsEmpty());
    dc.SelectStockObject(DEFAULT_GUI_FONT);
}
