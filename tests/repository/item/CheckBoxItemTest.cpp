// Check box items: the box and its tick on the screen and PDF, the caption
// alone on the writers, the check state on page documents.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "export/PDF/HaruPdfDevice.h"
#include "repository/item/CCheckBoxItem.h"
#include "repository/item/ItemRecordingDevices.h"
#include "repository/item/ItemTestSupport.h"
#include "repository/item/ItemTextSupport.h"
#include "repository/item/TextItemsTestSupport.h"
#include "support/TestProcess.h"

namespace {

using itemtest::MakePage;
using itemtest::MakeProps;

// As the loader builds it: the caption is the definition's text, the value
// (the check state) starts empty.
std::unique_ptr<CCheckBoxItem> MakeCheckBox(const char* caption, const char* value, int width = 120,
                                            int height = 20) {
    ReportItemProps props = MakeProps("CHECKBOX", "cb1", 10, 10, 10 + width, 10 + height);
    props.transparent = 1;
    auto item = std::make_unique<CCheckBoxItem>(std::move(props));
    item->SetCheckValue(CString::FromUtf8(caption));
    item->SetValue(CString::FromUtf8(value));
    return item;
}

// The box's grey, or a smoothed edge of it (PDF renderings).
bool CheckBoxIsLine(COLORREF c) {
    return GetRValue(c) < 200 && GetGValue(c) < 200 && GetBValue(c) < 200;
}

// "true" in any letter case ticks the box; nothing else does. The box is
// drawn either way.
TEST(CheckBoxItemTest, OnlyTrueTicksTheBox) {
    struct Case {
        const char* value;
        int ticked;
    };
    const Case cases[] = {{"true", 1},  {"True", 1},  {"TRUE", 1}, {"1", 0},    {"yes", 0},
                          {" true", 0}, {"true ", 0}, {"", 0},     {"false", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("value '") + c.value + "'");
        auto item = MakeCheckBox("", c.value);
        EXPECT_EQ(item->GetCheckState(), c.ticked);
        auto page = MakePage(300, 80);
        item->Draw(page.get(), 0, 0, 2.0);
        // At scale 2 the box is 24 units square, 1 unit right of the item's
        // left edge and centred in its height; the tick runs through (6, 10),
        // (10, 18) and (18, 4) from the box corner.
        const int X = 20;
        const int B = 20 + 20 - 12;
        EXPECT_TRUE(CheckBoxIsLine(page->GetPixel(X + 1 + 12, B))) << "top edge";
        EXPECT_TRUE(CheckBoxIsLine(page->GetPixel(X + 1 + 12, B + 23))) << "bottom edge";
        EXPECT_EQ(CheckBoxIsLine(page->GetPixel(X + 14, B + 11)), c.ticked == 1) << "tick";
        EXPECT_EQ(CheckBoxIsLine(page->GetPixel(X + 8, B + 14)), c.ticked == 1) << "tick";
        EXPECT_FALSE(CheckBoxIsLine(page->GetPixel(X + 18, B + 18))) << "inside the box";
    }
}

TEST(CheckBoxItemTest, ScreenPicture) {
    auto page = MakePage(300, 120);
    auto ticked = MakeCheckBox("Paid", "true", 120, 20);
    ticked->Draw(page.get(), 0, 0, 2.0);
    auto empty = MakeCheckBox("Shipped", "no", 120, 20);
    empty->SetTransparent(0);
    empty->SetBackColor(RGB(220, 235, 255));
    empty->Draw(page.get(), 0, 25, 2.0);
    itemtest::ExpectPicture(*page, "checkbox-screen.png");
}

// A linked check box hands its rectangle to the preview; it is never edited
// in place, so it registers no edit rectangle and gets no red marker.
TEST(CheckBoxItemTest, CapturesOnlyTheLink) {
    itemtext::TextTestOwner owner;
    owner.settings.linkCaptureMode = 1;
    owner.origin = CPoint(100, 50);
    auto page = MakePage(300, 80);
    for (int linked : {0, 1}) {
        ReportItemProps props = MakeProps("CHECKBOX", linked ? "linked" : "plain", 10, 10, 130, 30);
        props.linked = linked;
        CCheckBoxItem box(props);
        box.SetOwner(&owner);
        box.SetEditable(1);
        box.SetCheckValue(CString("Link"));
        box.SetValue(CString("true"));
        box.Draw(page.get(), 5, 5, 2.0);
    }
    ASSERT_EQ(owner.linkRects.size(), 1u);
    EXPECT_EQ(owner.linkRects[0], "linked 130,80,370,120");
    EXPECT_TRUE(owner.editRects.empty());
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_NE(page->GetPixel(x, y), RGB(255, 0, 0)) << x << "," << y;
}

// What a check box sends to every device kind: its caption (no box) to the
// writers, the check-box flag and state to page documents.
TEST(CheckBoxItemTest, CallsOnEveryDevice) {
    std::string table;
    {
        auto item = MakeCheckBox("Approved", "TRUE");
        item->SetTransparent(0);
        item->SetBackColor(RGB(255, 255, 224));
        item->GetBorders()[CString("B")] = CLineProperty(0, 1, RGB(0, 0, 0));
        table += "== ticked, opaque, bottom border\n" + itemrec::RecordItemOnEveryDevice(*item, 0, 0, 1.0);
    }
    {
        auto item = MakeCheckBox("Rejected", "yes");
        table += "== empty, transparent\n" + itemrec::RecordItemOnEveryDevice(*item, 0, 0, 1.0);
    }
    itemrec::ExpectItemTable(table, "checkbox-item.txt");
}

// On a real PDF page: the box, the tick of a ticked box, the borders and the
// caption beside the box.
TEST(CheckBoxItemTest, PdfPage) {
    const std::string pdf = ::testing::TempDir() + "checkbox-item.pdf";
    CDC reference;
    {
        HaruPdfWriter writer(&reference, CString::FromUtf8(pdf), 300, 100);
        ASSERT_TRUE(writer.HasDocument());
        ASSERT_EQ(writer.NewPage(), 0);
        auto dc = writer.CreateDC();
        auto ticked = MakeCheckBox("Paid in full", "true", 120, 20);
        for (const char* side : {"T", "B", "L", "R"})
            ticked->GetBorders()[CString(side)] = CLineProperty(0, 1, RGB(0, 0, 255));
        ticked->Draw(dc.get(), 0, 0, 1.0);
        auto empty = MakeCheckBox("Open", "", 120, 20);
        empty->Draw(dc.get(), 150, 0, 1.0);
        dc.reset();
        ASSERT_TRUE(writer.Save());
    }
    const std::string prefix = ::testing::TempDir() + "checkbox-item";
    const auto render = zeltest::RunShell("pdftoppm -r 144 -png -singlefile " + zeltest::ShellQuote(pdf) +
                                          " " + zeltest::ShellQuote(prefix));
    ASSERT_EQ(render.status, 0);
    CxImage page;
    ASSERT_TRUE(page.Load(CString::FromUtf8(prefix + ".png")));
    // 2 pixels a unit; the item's box starts at (10, 10), the check box at
    // (11, 14) with its tick through (13, 19), (15, 23), (19, 16).
    auto atTop = [&](double x, double y) {
        const RGBQUAD p = page.GetPixelColor(static_cast<long>(x * 2), static_cast<long>(y * 2), false);
        return RGB(p.rgbRed, p.rgbGreen, p.rgbBlue);
    };
    EXPECT_TRUE(CheckBoxIsLine(atTop(17, 19.5))) << "tick of the ticked box";
    EXPECT_FALSE(CheckBoxIsLine(atTop(167, 19.5))) << "no tick in the empty box";
    EXPECT_TRUE(CheckBoxIsLine(atTop(167, 14.5))) << "top of the empty box";
    const COLORREF border = atTop(60, 10.25);
    EXPECT_TRUE(GetBValue(border) > 150 && GetRValue(border) < 100) << "top border " << border;
    // pdftotext may read a gap between two placed characters as a space.
    std::string text = zeltest::RunShell("pdftotext " + zeltest::ShellQuote(pdf) + " -").output;
    std::erase(text, ' ');
    EXPECT_NE(text.find("Paidinfull"), std::string::npos) << text;
    EXPECT_NE(text.find("Open"), std::string::npos) << text;
}

} // namespace
