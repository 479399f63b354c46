// Text items (and the argument and common-text items that draw as they do):
// the box, borders and text on the screen and PDF, the state and text each
// writer gets, the preview's rectangles and edit marker.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "export/PDF/HaruPdfDevice.h"
#include "repository/item/CArgumentItem.h"
#include "repository/item/CCommonTextItem.h"
#include "repository/item/CTextItem.h"
#include "repository/item/ItemRecordingDevices.h"
#include "repository/item/ItemTestSupport.h"
#include "repository/item/ItemTextSupport.h"
#include "repository/item/TextItemsTestSupport.h"
#include "support/TestProcess.h"

namespace {

using itemtest::MakePage;
using itemtest::MakeProps;

ReportItemProps TextItemProps(const char* type, const char* value, int width = 160, int height = 30) {
    ReportItemProps props = MakeProps(type, "t1", 10, 10, 10 + width, 10 + height);
    props.value = CString::FromUtf8(value);
    props.transparent = 1;
    props.hAlign = 0;
    props.vAlign = 1;
    return props;
}

TEST(TextItemTest, ScreenPicture) {
    auto page = MakePage(300, 120);
    CTextItem plain(TextItemProps("TEXT", "Plain text item"));
    plain.Draw(page.get(), 0, 0, 1.0);
    ReportItemProps props = TextItemProps("TEXT", "Bold, centred on yellow", 200, 40);
    props.transparent = 0;
    props.bgColor = RGB(255, 240, 160);
    props.fgColor = RGB(0, 0, 160);
    props.fontStyle = 1;
    props.hAlign = 1;
    for (const char* side : {"T", "B", "L", "R"})
        props.borders[CString(side)] = CLineProperty(0, 1, RGB(160, 0, 0));
    CTextItem boxed(props);
    boxed.Draw(page.get(), 20, 40, 1.0);
    itemtest::ExpectPicture(*page, "text-screen.png");
}

// The argument and common-text items get their text from the value binding
// and then draw exactly as a text item does, clones included.
TEST(TextItemTest, ArgumentAndCommonTextDrawAsText) {
    CTextItem text(TextItemProps("TEXT", "Same text"));
    auto reference = MakePage(200, 60);
    text.Draw(reference.get(), 0, 0, 1.0);
    ASSERT_GT(textitemstest::CountInkPixels(*reference), 0);
    CxImage expected;
    ASSERT_TRUE(expected.CreateFromBitmap(reference->Bitmap()));
    const std::string expectedTable = itemrec::RecordItemOnEveryDevice(text, 0, 0, 1.0);

    CArgumentItem argument(TextItemProps("ARGUMENT", "Same text"));
    CCommonTextItem common(TextItemProps("COMMONTEXT", "Same text"));
    for (CReportItem* item : {static_cast<CReportItem*>(&argument), static_cast<CReportItem*>(&common)}) {
        SCOPED_TRACE(item->GetType().ToUtf8());
        const std::unique_ptr<CReportItem> clone = item->Clone();
        EXPECT_STREQ(clone->GetKindName(), item->GetKindName());
        auto page = MakePage(200, 60);
        clone->Draw(page.get(), 0, 0, 1.0);
        CxImage actual;
        ASSERT_TRUE(actual.CreateFromBitmap(page->Bitmap()));
        EXPECT_EQ(itemtest::CountDifferentPixels(actual, expected, 0), 0);
        EXPECT_EQ(itemrec::RecordItemOnEveryDevice(*clone, 0, 0, 1.0), expectedTable);
    }
}

// While the preview collects rectangles, an editable item hands its
// rectangle over and gets the red corner triangle (legs of half the width
// up to 10 units, scaled); a linked one hands its rectangle to the links.
TEST(TextItemTest, PreviewRectanglesAndEditMarker) {
    itemtext::TextTestOwner owner;
    owner.settings.linkCaptureMode = 1;
    owner.settings.previewMode = 1;
    owner.origin = CPoint(100, 50);
    auto page = MakePage(300, 120);
    ReportItemProps narrow = TextItemProps("TEXT", "", 8, 20);
    narrow.id = CString("narrow");
    CTextItem narrowItem(narrow);
    narrowItem.SetEditable(1);
    narrowItem.SetOwner(&owner);
    narrowItem.Draw(page.get(), 0, 0, 1.0);
    ReportItemProps wide = TextItemProps("TEXT", "", 40, 20);
    wide.id = CString("wide");
    wide.linked = 1;
    CTextItem wideItem(wide);
    wideItem.SetEditable(1);
    wideItem.SetOwner(&owner);
    wideItem.Draw(page.get(), 50, 0, 2.0);

    ASSERT_EQ(owner.editRects.size(), 2u);
    EXPECT_EQ(owner.editRects[0], "narrow 110,60,118,80");
    EXPECT_EQ(owner.editRects[1], "wide 220,70,300,110");
    ASSERT_EQ(owner.linkRects.size(), 1u);
    EXPECT_EQ(owner.linkRects[0], "wide 220,70,300,110");
    const COLORREF red = RGB(255, 0, 0);
    // Narrow item at (10, 10): legs of 4.
    EXPECT_EQ(page->GetPixel(11, 11), red);
    EXPECT_EQ(page->GetPixel(12, 11), red);
    EXPECT_NE(page->GetPixel(16, 11), red);
    // Wide item at (120, 20), scale 2: legs of 20.
    EXPECT_EQ(page->GetPixel(121, 21), red);
    EXPECT_EQ(page->GetPixel(136, 21), red);
    EXPECT_NE(page->GetPixel(143, 21), red);
    // The preview's drawn extents reach just past the items' right and
    // bottom edges.
    ASSERT_FALSE(owner.extentX.empty());
    EXPECT_EQ(*std::max_element(owner.extentX.begin(), owner.extentX.end()), 201);
    EXPECT_EQ(*std::max_element(owner.extentY.begin(), owner.extentY.end()), 61);
}

// What a text item sends to every device kind: the value or the wrapped
// lines, the state each format keeps, the record of page documents.
TEST(TextItemTest, CallsOnEveryDevice) {
    std::string table;
    {
        ReportItemProps props = TextItemProps("TEXT", "Opaque text with a border", 120, 30);
        props.transparent = 0;
        props.bgColor = RGB(255, 255, 224);
        props.fgColor = RGB(0, 0, 128);
        props.underline = 1;
        props.borders[CString("B")] = CLineProperty(0, 2, RGB(0, 0, 0));
        CTextItem item(props);
        item.SetLeftMargin(2);
        item.SetTopMargin(1);
        item.SetWordWrap(1);
        table += "== opaque, underlined, bottom border\n" + itemrec::RecordItemOnEveryDevice(item, 5, 5, 2.0);
    }
    {
        CTextItem item(TextItemProps("TEXT", "Transparent"));
        item.SetBackTransparent(0);
        item.SetHighlightColor(RGB(255, 255, 0));
        item.SetStrike(1);
        table += "== transparent, highlighted, struck\n" + itemrec::RecordItemOnEveryDevice(item, 0, 0, 1.0);
    }
    {
        ReportItemProps props = TextItemProps("TEXT", "1234.5");
        props.colType = CString("NUMBER");
        props.format = CString("#,##0.00");
        CTextItem item(props);
        table += "== number\n" + itemrec::RecordItemOnEveryDevice(item, 0, 0, 1.0);
    }
    itemrec::ExpectItemTable(table, "text-item.txt");
}

// On a real PDF page the background, borders and text are drawn.
TEST(TextItemTest, PdfPage) {
    const std::string pdf = ::testing::TempDir() + "text-item.pdf";
    CDC reference;
    {
        HaruPdfWriter writer(&reference, CString::FromUtf8(pdf), 300, 100);
        ASSERT_TRUE(writer.HasDocument());
        ASSERT_EQ(writer.NewPage(), 0);
        auto dc = writer.CreateDC();
        ReportItemProps props = TextItemProps("TEXT", "Invoice total", 150, 30);
        props.transparent = 0;
        props.bgColor = RGB(0, 200, 0);
        props.borders[CString("L")] = CLineProperty(0, 2, RGB(0, 0, 255));
        CTextItem item(props);
        item.Draw(dc.get(), 0, 0, 1.0);
        dc.reset();
        ASSERT_TRUE(writer.Save());
    }
    // The text engine places its characters one by one; pdftotext may read a
    // gap between two of them as a space.
    std::string text = zeltest::RunShell("pdftotext " + zeltest::ShellQuote(pdf) + " -").output;
    std::erase(text, ' ');
    EXPECT_NE(text.find("Invoicetotal"), std::string::npos) << text;
    const std::string prefix = ::testing::TempDir() + "text-item";
    ASSERT_EQ(zeltest::RunShell("pdftoppm -r 72 -png -singlefile " + zeltest::ShellQuote(pdf) + " " +
                                zeltest::ShellQuote(prefix))
                  .status,
              0);
    CxImage page;
    ASSERT_TRUE(page.Load(CString::FromUtf8(prefix + ".png")));
    const RGBQUAD fill = page.GetPixelColor(150, 38, false);
    EXPECT_EQ(RGB(fill.rgbRed, fill.rgbGreen, fill.rgbBlue), RGB(0, 200, 0));
    const RGBQUAD border = page.GetPixelColor(10, 25, false);
    EXPECT_EQ(RGB(border.rgbRed, border.rgbGreen, border.rgbBlue), RGB(0, 0, 255));
}

} // namespace
