// Drawing the pages of a page document again: pixels on a raster device,
// the calls each writer receives, page numbers, the preview and print flags,
// missing resources, and a document read back from its file.

#include "WriterPictureEntries.h"
#include "WriterShapeEntries.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <unistd.h>

#include "document/DocumentTestSupport.h"
#include "document/ZelRender.h"
#include "export/OOXML/XLSXCDC.h"
#include "export/OOXML/docx/DocxCDC.h"
#include "export/TextCDC.h"
#include "output/WriterDeviceContexts.h"
#include "platform/Notifier.h"
#include "supporter/PagePlaceholders.h"

using namespace zeldoctest;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 160, 0);

// The tolerance holds for each channel by itself and is inclusive: RGB(215, 40, 40) is still near
// kRed, RGB(214, 0, 0) is not. It leaves room for blended pixels without confusing the test
// colours with one another.
bool RenderNear(COLORREF a, COLORREF b, int tolerance = 40) {
    return std::abs(int(GetRValue(a)) - int(GetRValue(b))) <= tolerance &&
           std::abs(int(GetGValue(a)) - int(GetGValue(b))) <= tolerance &&
           std::abs(int(GetBValue(a)) - int(GetBValue(b))) <= tolerance;
}

// Pixels in [left, right) x [top, bottom) that pass the test.
int CountPixels(const RasterDC& dc, int left, int top, int right, int bottom,
                const std::function<bool(COLORREF)>& test) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            count += test(dc.GetPixel(x, y)) ? 1 : 0;
    return count;
}

// All three channels must be dark, so only near-black pixels count. kRed and kBlue fail by a
// channel of 255 and kGreen by its 160, which lets a test count text or black outlines on coloured
// fills.
bool IsInk(COLORREF c) {
    return GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128;
}

class ZelRenderTest : public ::testing::Test {
protected:
    // The members are ready before this body runs, so the recording sink is already in place when
    // the GUI application is set up. scoped points at messages and must stay declared after it, so
    // that it is destroyed first.
    ZelRenderTest() { platform::EnsureGuiApplication(); }
    RecordingMessageSink messages;
    platform::ScopedMessageSink scoped{&messages};
};

// The page size matches the 300 x 200 devices drawn on at scale 1. No page exists yet: each test
// adds its own, and page numbers start at 1.
std::unique_ptr<ZelDoc> EmptyDocument() {
    auto doc = std::make_unique<ZelDoc>();
    doc->SetWidth(300);
    doc->SetHeight(200);
    return doc;
}

// The font and colour keys come from the given document, so the item belongs on a page of that
// same document. No fill is painted and no border is set here, which leaves the black text.
// bandtype keeps its default, which the Word test sees as -1.
std::unique_ptr<ZelTextItem> PlainText(ZelDoc& doc, int x, int y, int w, int h, const CString& text) {
    auto item = std::make_unique<ZelTextItem>();
    item->x = x;
    item->y = y;
    item->width = w;
    item->height = h;
    item->text = text;
    item->fontid = doc.AddFont(u"Arial", 0, 14);
    item->forecolorid = doc.AddColor(RGB(0, 0, 0));
    item->transparent = true;
    item->valign = 0;
    return item;
}

// The nested AddColor runs first because a line refers to its colour by key. The frame defaults to
// a solid line of thickness 1, and the box is opaque unless the caller sets transparent.
std::unique_ptr<ZelRectangleItem> FilledBox(ZelDoc& doc, int x, int y, int w, int h, COLORREF fill,
                                            COLORREF frame, int lineType = 0, int thickness = 1) {
    auto box = std::make_unique<ZelRectangleItem>();
    box->x = x;
    box->y = y;
    box->width = w;
    box->height = h;
    box->lineid = doc.AddLine(lineType, thickness, doc.AddColor(frame));
    box->backcolorid = doc.AddColor(fill);
    return box;
}

} // namespace

TEST(ZelRenderPlaceholders, PageNumbersAndCounts) {
    struct Case {
        const char16_t* text;
        int page;
        int count;
        // When false, the total is followed by a plus sign: a count of 5 is written 5+.
        bool complete;
        const char16_t* expected;
    } cases[] = {
        {u"Page ^page^ of ^totalpage^", 2, 5, true, u"Page 2 of 5"},
        {u"Page ^page^ of ^totalpage^", 2, 5, false, u"Page 2 of 5+"},
        {u"^page^ / ^page^", 4, 9, true, u"4 / 4"},            // a leading placeholder replaces all
        {u"p^page^ and ^page^", 4, 9, true, u"p4 and ^page^"}, // else only the first
        {u"No.100^page^", 1, 1, true, u"No.101"},              // digits before it are added to
        {u"10^page^", 3, 3, true, u"13"},
        {u"^totalpage^ pages", 0, 0, false, u"0+ pages"},
        {u"no placeholder", 3, 3, true, u"no placeholder"},
    };
    // Digits count only when they stand directly before the placeholder: 100 and page 1 give 101,
    // 10 and page 3 give 13, while the space in "Page ^page^" leaves a plain 2. Text without a
    // placeholder comes back unchanged.
    for (const Case& c : cases)
        EXPECT_EQ(ReplacePagePlaceholders(CString(c.text), c.page, c.count, c.complete), CString(c.expected))
            << CString(c.text).ToUtf8();
}

TEST_F(ZelRenderTest, TextFillAndBorderLandInTheItemsBox) {
    auto doc = EmptyDocument();
    ZelPage* page = doc->AddPage();
    auto text = PlainText(*doc, 40, 30, 150, 40, u"Hello");
    text->transparent = false;
    text->backcolorid = doc->AddColor(RGB(255, 255, 0));
    const CString blueLine = doc->AddLine(0, 2, doc->AddColor(kBlue));
    text->border = doc->AddBorder(blueLine, blueLine, blueLine, blueLine, CString(), CString());
    page->AddTextItem(std::move(text));

    RasterDC dc(300, 200);
    ASSERT_TRUE(RenderZelPage(*doc, 1, &dc, 1.0));
    EXPECT_TRUE(messages.Texts().empty());
    // Ink inside the box, none outside it.
    EXPECT_GT(CountPixels(dc, 42, 32, 188, 68, IsInk), 20);
    // The frame may reach a little past the box, whose rows run from 30 to 70, so the strips
    // checked for stray ink end at 28 and begin at 72. The blue frame itself does not count as
    // ink.
    EXPECT_EQ(CountPixels(dc, 0, 0, 300, 28, IsInk), 0);
    EXPECT_EQ(CountPixels(dc, 0, 72, 300, 200, IsInk), 0);
    // The fill, and the frame on every side (even widths keep one unit
    // less beside the line, the bottom and right sides at the box's edge).
    EXPECT_TRUE(RenderNear(dc.GetPixel(180, 60), RGB(255, 255, 0)));
    EXPECT_TRUE(RenderNear(dc.GetPixel(100, 30), kBlue));
    EXPECT_TRUE(RenderNear(dc.GetPixel(100, 70), kBlue));
    EXPECT_TRUE(RenderNear(dc.GetPixel(40, 50), kBlue));
    EXPECT_TRUE(RenderNear(dc.GetPixel(190, 50), kBlue));
    EXPECT_TRUE(RenderNear(dc.GetPixel(100, 27), kWhite));
}

TEST_F(ZelRenderTest, AFindMarksItsHitsInTheDrawnText) {
    auto doc = EmptyDocument();
    doc->AddPage()->AddTextItem(PlainText(*doc, 40, 30, 200, 30, u"Hello world"));
    std::vector<std::vector<CRect>> hits;
    ZelRenderOptions options;
    options.findText = u"WORLD"; // found whatever its case
    // findHits is filled through the pointer, so hits must outlive the drawing. Each match gets
    // one inner list, holding one or more rectangles.
    options.findHits = &hits;
    RasterDC dc(300, 200);
    RenderZelPage(*doc, 1, &dc, 1.0, options);
    ASSERT_EQ(hits.size(), 1u) << "one match";
    ASSERT_FALSE(hits[0].empty());
    for (const CRect& hit : hits[0]) {
        // The item begins at x 40. A hit on the whole line would start there and fail, whereas the
        // second word cannot begin within the 20 units left for the first one.
        EXPECT_GE(hit.left, 60); // after "Hello "
        EXPECT_LE(hit.right, 240);
        EXPECT_GE(hit.top, 28);
        EXPECT_LE(hit.bottom, 62);
    }
}

TEST_F(ZelRenderTest, ScaleMultipliesEveryPlace) {
    auto doc = EmptyDocument();
    doc->AddPage()->AddShapeItem(FilledBox(*doc, 10, 10, 40, 20, kRed, kRed));
    RasterDC dc(300, 200);
    RenderZelPage(*doc, 1, &dc, 2.0);
    EXPECT_TRUE(RenderNear(dc.GetPixel(25, 25), kRed));
    // Doubled, the box spans 20 to 100 by 20 to 60. This pixel tells the cases apart: an unscaled
    // box ends at (50, 30), and one with only its size doubled at (90, 50).
    EXPECT_TRUE(RenderNear(dc.GetPixel(95, 55), kRed));
    EXPECT_TRUE(RenderNear(dc.GetPixel(105, 65), kWhite));
}

TEST_F(ZelRenderTest, LineStylesDirectionAndThickness) {
    auto doc = EmptyDocument();
    ZelPage* page = doc->AddPage();
    // Height 0 makes the line horizontal, and the lines are 20 units apart so that each style can
    // be counted in its own strip of five rows.
    auto addLine = [&](int y, int type, int thickness) {
        auto line = std::make_unique<ZelLineItem>();
        line->x = 10;
        line->y = y;
        line->width = 200;
        line->height = 0;
        line->lineid = doc->AddLine(type, thickness, doc->AddColor(RGB(0, 0, 0)));
        page->AddShapeItem(std::move(line));
    };
    addLine(20, 0, 1); // solid
    addLine(40, 1, 2); // dotted
    addLine(60, 2, 2); // dashed
    addLine(80, 0, 0); // width 0 draws nothing
    auto rising = std::make_unique<ZelLineItem>();
    rising->x = 220;
    rising->y = 100;
    rising->width = 60;
    rising->height = 60;
    // Direction 1 runs upward: from (220, 160) to (280, 100). The line stays below the strips of
    // the horizontal lines and so adds no ink to their counts.
    rising->linedir = 1;
    rising->lineid = doc->AddLine(0, 1, doc->AddColor(RGB(0, 0, 0)));
    page->AddShapeItem(std::move(rising));

    RasterDC dc(300, 200);
    RenderZelPage(*doc, 1, &dc, 1.0);
    const int solid = CountPixels(dc, 0, 18, 300, 23, IsInk);
    const int dotted = CountPixels(dc, 0, 38, 300, 43, IsInk);
    const int dashed = CountPixels(dc, 0, 58, 300, 63, IsInk);
    EXPECT_GE(solid, 195);
    // Dots of 2 every 6 units, dashes of 4 every 8 (each piece takes its end
    // pixel too).
    EXPECT_GT(dotted, 80);
    // Each dot covers 3 pixels and each dash 5. 200 / 6 gives about 33 dots, or 100 pixels, and
    // 200 / 8 gives 25 dashes, or 125 pixels. The upper limits also reject a line drawn solid,
    // which would count about 200.
    EXPECT_LT(dotted, 120);
    EXPECT_GT(dashed, 110);
    EXPECT_LT(dashed, 140);
    EXPECT_EQ(CountPixels(dc, 0, 78, 300, 83, IsInk), 0);
    // From the bottom-left corner to the top-right one.
    EXPECT_GT(CountPixels(dc, 218, 155, 226, 162, IsInk), 0);
    EXPECT_GT(CountPixels(dc, 274, 98, 282, 105, IsInk), 0);
    // The top-left corner must stay empty: a falling line would start there.
    EXPECT_EQ(CountPixels(dc, 218, 98, 226, 105, IsInk), 0);
}

TEST_F(ZelRenderTest, RectanglesAndCirclesFillAndOutline) {
    auto doc = EmptyDocument();
    ZelPage* page = doc->AddPage();
    page->AddShapeItem(FilledBox(*doc, 10, 10, 60, 40, kRed, kBlue, 0, 3));
    auto open = FilledBox(*doc, 80, 10, 60, 40, kRed, kBlue);
    open->transparent = true;
    page->AddShapeItem(std::move(open));
    auto rounded = FilledBox(*doc, 150, 10, 60, 40, kGreen, kBlue);
    rounded->edgetype = 1;
    rounded->edgewidth = 10;
    page->AddShapeItem(std::move(rounded));
    auto circle = std::make_unique<ZelCircleItem>();
    circle->x = 10;
    circle->y = 100;
    circle->width = 60;
    circle->height = 60;
    // Type 2 and thickness 5 must leave no trace in the outline. Black keeps it apart from the red
    // fill when IsInk looks for it.
    circle->lineid = doc->AddLine(2, 5, doc->AddColor(RGB(0, 0, 0)));
    circle->backcolorid = doc->AddColor(kRed);
    page->AddShapeItem(std::move(circle));

    RasterDC dc(300, 200);
    RenderZelPage(*doc, 1, &dc, 1.0);
    EXPECT_TRUE(RenderNear(dc.GetPixel(40, 30), kRed));
    EXPECT_TRUE(RenderNear(dc.GetPixel(10, 30), kBlue)); // a frame of width 3
    EXPECT_TRUE(RenderNear(dc.GetPixel(11, 30), kBlue));
    EXPECT_TRUE(RenderNear(dc.GetPixel(13, 30), kRed));
    EXPECT_TRUE(RenderNear(dc.GetPixel(110, 30), kWhite)); // transparent: frame only
    EXPECT_TRUE(RenderNear(dc.GetPixel(80, 30), kBlue));
    EXPECT_TRUE(RenderNear(dc.GetPixel(180, 30), kGreen));
    // (151, 11) lies inside the square corner at (150, 10) but outside a corner rounded by 10
    // units.
    EXPECT_TRUE(RenderNear(dc.GetPixel(151, 11), kWhite)); // a rounded corner
    EXPECT_TRUE(RenderNear(dc.GetPixel(40, 130), kRed));
    EXPECT_TRUE(RenderNear(dc.GetPixel(12, 102), kWhite)); // outside the circle
    // The circle's outline is one unit wide whatever its line style.
    EXPECT_TRUE(IsInk(dc.GetPixel(10, 130)) || IsInk(dc.GetPixel(11, 130)));
    // Row 130 is the circle's middle, where its left edge lies at column 10. Rounding may put the
    // outline in column 10 or 11, but by column 14 it must be over.
    EXPECT_FALSE(IsInk(dc.GetPixel(14, 130)));
}

TEST_F(ZelRenderTest, PicturesFitTheirBox) {
    auto doc = EmptyDocument();
    auto picture = std::make_unique<CxImage>();
    picture->Create(40, 10, 24);
    // RGBQUAD lists blue, green, red and then the reserved byte, so a first value of 255 is blue,
    // the reverse of RGB().
    for (long y = 0; y < 10; ++y)
        for (long x = 0; x < 40; ++x)
            picture->SetPixelColor(x, y, RGBQUAD{255, 0, 0, 0}); // blue
    doc->AddPicture(u"wide", CString(), std::move(picture), 40, 10, false, true);
    auto item = std::make_unique<ZelImageItem>();
    item->x = 20;
    item->y = 20;
    item->width = 80;
    item->height = 80;
    item->imageid = u"wide";
    item->valign = 1;
    doc->AddPage()->AddImageItem(std::move(item));

    RasterDC dc(300, 200);
    RenderZelPage(*doc, 1, &dc, 1.0);
    // Kept in proportion: 80 x 20, in the middle of the box's height.
    EXPECT_TRUE(RenderNear(dc.GetPixel(60, 60), kBlue));
    // The smaller of 80 / 40 and 80 / 10 sets the factor, 2, giving 80 x 20. The 60 units left
    // over are halved by valign 1, so the picture fills rows 50 to 70, and the samples at rows 40
    // and 80 stay white.
    EXPECT_TRUE(RenderNear(dc.GetPixel(25, 52), kBlue));
    EXPECT_TRUE(RenderNear(dc.GetPixel(60, 40), kWhite));
    EXPECT_TRUE(RenderNear(dc.GetPixel(60, 80), kWhite));
}

TEST_F(ZelRenderTest, BarcodesDrawTheirSymbolInTheirBox) {
    auto doc = EmptyDocument();
    ZelPage* page = doc->AddPage();
    auto addCode = [&](int x, int type, const char16_t* value) {
        auto code = std::make_unique<ZelBarcodeItem>();
        code->x = x;
        code->y = 20;
        code->width = 100;
        code->height = 60;
        code->type = type;
        code->value = value;
        code->fontid = doc->AddFont(u"Arial", 0, 8);
        code->fontcolorid = doc->AddColor(RGB(0, 0, 0));
        code->transparent = true;
        page->AddBarcodeItem(std::move(code));
    };
    addCode(10, 5, u"ABC123");  // Code 128
    addCode(150, 20, u"HELLO"); // QR Code
    RasterDC dc(300, 200);
    RenderZelPage(*doc, 1, &dc, 1.0);
    EXPECT_GT(CountPixels(dc, 10, 20, 110, 80, IsInk), 500);
    EXPECT_GT(CountPixels(dc, 150, 20, 250, 80, IsInk), 300);
    // Each box holds 100 x 60 = 6000 pixels, of which the symbols must blacken more than 500 and
    // 300. The strips above and below leave two units of slack around rows 20 to 80.
    EXPECT_EQ(CountPixels(dc, 0, 0, 300, 18, IsInk), 0);
    EXPECT_EQ(CountPixels(dc, 0, 82, 300, 200, IsInk), 0);
}

namespace {

// A run "Cell" of an HTML item, 80 x 30 at x 100 and the given y.
std::unique_ptr<ZelHtmlText> CellRun(int y) {
    // A run names its font by face and size instead of by a key, so it needs no font in the
    // document. It sets no colour; the tests rely on the default counting as ink.
    auto run = std::make_unique<ZelHtmlText>();
    run->text = u"Cell";
    run->x = 100;
    run->y = y;
    run->width = 80;
    run->height = 30;
    run->fontName = u"Arial";
    run->fontSize = 14;
    return run;
}

} // namespace

TEST_F(ZelRenderTest, HtmlItemsReplayTheirParts) {
    auto doc = EmptyDocument();
    auto html = std::make_unique<ZelHtmlItem>();
    html->x = 10;
    html->y = 10;
    html->width = 200;
    html->height = 100;
    html->transparent = true;
    html->content = u"<b>x</b>";
    auto rect = std::make_unique<ZelHtmlRect>();
    rect->x = 20;
    rect->y = 20;
    rect->width = 50;
    rect->height = 30;
    // Parts hold the colour value itself, not a key from AddColor.
    rect->color = static_cast<int>(kGreen);
    html->AddPart(std::move(rect));
    auto line = std::make_unique<ZelHtmlLine>();
    line->x = 20;
    line->y = 80;
    line->width = 160; // the extent to the end point (180, 80)
    line->height = 0;
    line->color = static_cast<int>(kRed);
    html->AddPart(std::move(line));
    html->AddPart(CellRun(20));
    doc->AddPage()->AddHtmlItem(std::move(html));

    RasterDC dc(300, 200);
    RenderZelPage(*doc, 1, &dc, 1.0);
    EXPECT_TRUE(RenderNear(dc.GetPixel(40, 30), kGreen));
    // Parts lie in page units, not relative to the item: if the item's own y of 10 were added, the
    // line would be drawn at 90 instead of 80.
    EXPECT_TRUE(RenderNear(dc.GetPixel(100, 80), kRed));
    EXPECT_GT(CountPixels(dc, 100, 20, 180, 50, IsInk), 10);
    EXPECT_TRUE(RenderNear(dc.GetPixel(190, 100), kWhite)); // transparent: no background
}

// The runs of an HTML item lie in page units like its fills: at twice the
// size they are drawn twice as far out.
TEST_F(ZelRenderTest, HtmlItemRunsFollowTheScale) {
    auto doc = EmptyDocument();
    auto html = std::make_unique<ZelHtmlItem>();
    html->width = 300;
    html->height = 200;
    html->AddPart(CellRun(60));
    doc->AddPage()->AddHtmlItem(std::move(html));

    // Smaller than the doubled page of 600 x 400, but large enough for the run, which lands at 200
    // to 360 by 120 to 180.
    RasterDC dc(500, 300);
    RenderZelPage(*doc, 1, &dc, 2.0);
    EXPECT_GT(CountPixels(dc, 200, 120, 360, 180, IsInk), 20);
    // A run left at its unscaled rows, 60 to 90, would show up here.
    EXPECT_EQ(CountPixels(dc, 0, 0, 500, 115, IsInk), 0);
}

TEST_F(ZelRenderTest, ScreenDrawsPreviewItemsAndPrintersPrintItems) {
    auto doc = EmptyDocument();
    ZelPage* page = doc->AddPage();
    auto shown = FilledBox(*doc, 10, 10, 40, 40, kRed, kRed);
    // One flag is cleared on each box; the other keeps its default, which the drawing below shows
    // to be true.
    shown->isprint = false;
    page->AddShapeItem(std::move(shown));
    auto printed = FilledBox(*doc, 100, 10, 40, 40, kBlue, kBlue);
    printed->ispreview = false;
    page->AddShapeItem(std::move(printed));

    RasterDC screen(300, 200);
    RenderZelPage(*doc, 1, &screen, 1.0);
    EXPECT_TRUE(RenderNear(screen.GetPixel(30, 30), kRed));
    EXPECT_TRUE(RenderNear(screen.GetPixel(120, 30), kWhite));

    RasterDC printer(300, 200);
    // The same raster device counts as a printer once this is set, so it must be set before the
    // page is drawn.
    printer.SetPrinting(true);
    RenderZelPage(*doc, 1, &printer, 1.0);
    EXPECT_TRUE(RenderNear(printer.GetPixel(30, 30), kWhite));
    EXPECT_TRUE(RenderNear(printer.GetPixel(120, 30), kBlue));
}

TEST_F(ZelRenderTest, MissingResourcesAreReportedAndDrawingGoesOn) {
    auto doc = EmptyDocument();
    ZelPage* page = doc->AddPage();
    auto text = PlainText(*doc, 10, 10, 200, 30, u"Still here");
    text->fontid = u"77";
    text->forecolorid = u"78";
    text->border = u"79";
    page->AddTextItem(std::move(text));
    auto box = FilledBox(*doc, 10, 100, 50, 50, kRed, kBlue);
    box->lineid = u"80";
    page->AddShapeItem(std::move(box));
    auto picture = std::make_unique<ZelImageItem>();
    picture->x = 100;
    picture->y = 100;
    picture->width = 20;
    picture->height = 20;
    picture->imageid = u"81";
    page->AddImageItem(std::move(picture));
    auto after = FilledBox(*doc, 200, 100, 30, 30, kGreen, kGreen);
    page->AddShapeItem(std::move(after));

    RasterDC dc(300, 200);
    // Missing resources leave the result true; a page that does not exist makes it false, as page
    // 9 does below.
    EXPECT_TRUE(RenderZelPage(*doc, 1, &dc, 1.0));
    // Each missing key once, for the caller to tell after the page; no box
    // while it draws.
    EXPECT_EQ(
        doc->TakeLookupFailures(),
        (std::vector<CString>{u"Error:BORDER NOT FOUND!", u"Error:LINE NOT FOUND!", u"Error:FONT NOT FOUND!",
                              u"Error:COLOR NOT FOUND!", u"Error:IMAGE NOT FOUND!"}));
    EXPECT_TRUE(messages.Texts().empty());
    // Black text in the default face, the fill without its frame, and every
    // later item.
    EXPECT_GT(CountPixels(dc, 10, 10, 210, 40, IsInk), 20);
    // Column 10 is the box's left edge. With its line missing no blue covers it, and the fill
    // reaches that far.
    EXPECT_TRUE(RenderNear(dc.GetPixel(10, 125), kRed));
    EXPECT_TRUE(RenderNear(dc.GetPixel(215, 115), kGreen));

    RasterDC other(300, 200);
    EXPECT_FALSE(RenderZelPage(*doc, 9, &other, 1.0));
    // None of the five earlier messages returns: they were taken from the document above.
    EXPECT_EQ(doc->TakeLookupFailures(), std::vector<CString>{u"ERROR:PAGE[9] NOT FOUND!"});
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(CountPixels(other, 0, 0, 300, 200, IsInk), 0);
}

TEST_F(ZelRenderTest, AReloadedFileDrawsTheSamePicture) {
    auto doc = EmptyDocument();
    doc->SetFontRevision(1);
    ZelPage* page = doc->AddPage();
    auto text = PlainText(*doc, 10, 10, 200, 40, u"Total ^page^ / ^totalpage^");
    const CString red = doc->AddLine(0, 1, doc->AddColor(kRed));
    text->border = doc->AddBorder(red, red, red, red, CString(), CString());
    page->AddTextItem(std::move(text));
    // Line type 3 and thickness 2 carry a style other than solid through the file.
    page->AddShapeItem(FilledBox(*doc, 10, 100, 60, 40, kGreen, kBlue, 3, 2));
    doc->AddPicture(u"logo", CString(), SmallPicture(), 5, 3, false, false);
    auto picture = std::make_unique<ZelImageItem>();
    picture->x = 100;
    picture->y = 100;
    picture->width = 50;
    picture->height = 30;
    picture->imageid = u"logo";
    page->AddImageItem(std::move(picture));

    // The process id keeps test runs side by side from sharing the file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zel-render-" + std::to_string(::getpid()) + ".zrf");
    ASSERT_EQ(doc->SaveZrf(CString::FromUtf8(path.string())), ZrfStatus::Ok);
    ZrfLoadResult loaded = ZelDoc::LoadZrfFile(CString::FromUtf8(path.string()));
    // The file goes before the check on the load, so a failed load does not leave it behind. The
    // loaded document is drawn later without it.
    std::filesystem::remove(path);
    ASSERT_TRUE(loaded);

    RasterDC before(300, 200), after(300, 200);
    RenderZelPage(*doc, 1, &before, 1.0);
    RenderZelPage(*loaded.root, 1, &after, 1.0);
    // Two blank pictures would also be equal, so the first must hold ink before the comparison
    // means anything.
    EXPECT_GT(CountPixels(before, 0, 0, 300, 200, IsInk), 20);
    int differing = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            differing += before.GetPixel(x, y) != after.GetPixel(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(messages.Texts().empty());
}

namespace {

// The calls a writer receives, as text lines.
class RenderCallLog {
public:
    void Add(const std::string& line) { lines.push_back(line); }
    std::vector<std::string> lines;
};

class RecordingTextCDC : public TextCDC {
public:
    explicit RecordingTextCDC(CDC* reference) : TextCDC(reference) {}
    // As the text writer takes a text entry.
    void AddTextEntry(const PageTextEntry& entry) override {
        AddTextItem(entry.box.left, entry.box.top, entry.box.width, entry.box.height, entry.text);
    }
    void AddTextItem(double x, double y, double w, double h, const CString& text) override {
        log.Add("text " + std::to_string(int(x)) + "," + std::to_string(int(y)) + "," +
                std::to_string(int(w)) + "," + std::to_string(int(h)) + " " + text.ToUtf8());
    }
    RenderCallLog log;
};

// Stands in for the spreadsheet writer and logs what the renderer asks of it. The forwarding
// helpers turn shape and picture entries into the single calls overridden below.
class RecordingXlsxCDC : public XLSXCDC {
public:
    void AddShapeEntry(const PageShapeEntry& entry) override { zeltest::ForwardShapeEntry(*this, entry); }
    void AddPictureEntry(const PagePictureEntry& entry) override {
        zeltest::ForwardPictureEntry(*this, entry);
    }
    explicit RecordingXlsxCDC(CDC* reference) : XLSXCDC(reference) {}
    // As the workbook takes a text entry: its whole state, the cell's kind
    // and value.
    void AddTextEntry(const PageTextEntry& entry) override {
        // LoadCellEntryState is an argument and so runs before AddText; its calls to SetFont and
        // SetCellType are logged ahead of the cell line. What it returns is the cell's value.
        AddText(entry.box.left, entry.box.top, entry.box.width, entry.box.height, LoadCellEntryState(entry));
    }
    void AddImage(int, int, int, int, const CxImage&) override { log.Add("image"); }
    void SetCellType(const CString& kind) override { log.Add("type " + kind.ToUtf8()); }
    void SetFont(const CString& face, int style, int size) override {
        log.Add("font " + face.ToUtf8() + " " + std::to_string(style) + " " + std::to_string(size));
    }
    void AddText(double, double, double, double, const CString& text) override {
        log.Add("cell " + text.ToUtf8());
    }
    void AddRect(double, double, double, double, COLORREF fill, int, int, COLORREF, int, int) override {
        // The fill is logged as a plain number with red in the low byte: RGB(255, 0, 0) gives 255.
        log.Add("rect " + std::to_string(fill));
    }
    void AddEllipse(double, double, double, double, COLORREF, COLORREF) override { log.Add("ellipse"); }
    RenderCallLog log;
};

class RecordingDocxCDC : public DocxCDC {
public:
    void AddShapeEntry(const PageShapeEntry& entry) override { zeltest::ForwardShapeEntry(*this, entry); }
    void AddPictureEntry(const PagePictureEntry& entry) override {
        zeltest::ForwardPictureEntry(*this, entry);
    }
    explicit RecordingDocxCDC(CDC* reference) : DocxCDC(reference) {}
    // As the word document takes a text entry: a cell in its band.
    void AddTextEntry(const PageTextEntry& entry) override {
        LoadTextEntryState(entry);
        AddCell(entry.box.left, entry.box.top, entry.box.width, entry.box.height, entry.lines, CString(),
                entry.item.lineSpace, entry.margins, entry.item.textDirection, entry.item.bandPlacement);
    }
    void AddImage(int, int, int, int, const CxImage&, int, int) override { log.Add("image"); }
    void AddCell(double, double y, double, double, const CString& text, const CString&, int,
                 const EntryMargins&, int, int band) override {
        log.Add(text.ToUtf8() + " y" + std::to_string(int(y)) + " band" + std::to_string(band));
    }
    RenderCallLog log;
};

} // namespace

TEST_F(ZelRenderTest, WordDocumentsTakeBandItemsFromTheFirstPageOnly) {
    auto doc = EmptyDocument();
    // The header margin is taken off body items: 100 - 30 = 70. The head item, with bandtype 0,
    // keeps its y of 5.
    doc->GetProperty().marginheader = 30;
    for (int n = 0; n < 2; ++n) {
        ZelPage* page = doc->AddPage();
        auto body = PlainText(*doc, 0, 100, 50, 10, u"body");
        body->ispreview = true;
        body->isprint = false; // the word document follows the preview flag
        page->AddTextItem(std::move(body));
        auto head = PlainText(*doc, 0, 5, 50, 10, u"head");
        head->bandtype = 0;
        page->AddTextItem(std::move(head));
    }
    CDC reference;
    RecordingDocxCDC first(&reference), second(&reference);
    RenderZelPage(*doc, 1, &first, 1.0);
    RenderZelPage(*doc, 2, &second, 1.0);
    // Body items move up by the header margin into the body area.
    EXPECT_EQ(first.log.lines, (std::vector<std::string>{"body y70 band-1", "head y5 band0"}));
    // The head item of page 2 is dropped, since page 1 has already given it; the body stays.
    EXPECT_EQ(second.log.lines, (std::vector<std::string>{"body y70 band-1"}));
}

TEST_F(ZelRenderTest, CheckBoxesAndLineModeText) {
    struct Case {
        int fontRevision;
        int checkBox;
        int checked;
    } cases[] = {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {0, 0, 0}, {0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fontRevision << c.checkBox << c.checked);
        auto doc = EmptyDocument();
        doc->SetFontRevision(c.fontRevision);
        auto text = PlainText(*doc, 20, 20, 200, 30, u"Agree");
        text->ischeckbox = c.checkBox;
        text->checkflag = c.checked;
        doc->AddPage()->AddTextItem(std::move(text));
        RasterDC dc(300, 200);
        RenderZelPage(*doc, 1, &dc, 1.0);
        // The box sits at the item's left, centred on the text's height; the
        // text moves right to make room for it.
        const int boxInk =
            CountPixels(dc, 20, 29, 33, 42, [](COLORREF p) { return p != RGB(255, 255, 255); });
        // The box takes 13 x 13 pixels at columns 20 to 32 and rows 29 to 41, centred on row 35,
        // the middle of rows 20 to 50. The tick is looked for further in, clear of the box's
        // outline. Every pixel that is not pure white counts, so light or smoothed strokes are
        // found too.
        const int tickInk =
            CountPixels(dc, 23, 32, 30, 40, [](COLORREF p) { return p != RGB(255, 255, 255); });
        if (c.checkBox) {
            EXPECT_GT(boxInk, 30);
            EXPECT_EQ(tickInk > 0, c.checked != 0);
            EXPECT_GT(CountPixels(dc, 34, 20, 220, 50, IsInk), 20);
        } else {
            EXPECT_GT(CountPixels(dc, 20, 20, 220, 50, IsInk), 20);
        }
        EXPECT_EQ(CountPixels(dc, 0, 52, 300, 200, IsInk), 0);
    }
}

TEST_F(ZelRenderTest, WritersReceiveTheirOwnCalls) {
    auto doc = EmptyDocument();
    // An empty first page makes the page with the items number 2.
    doc->AddPage();
    ZelPage* page = doc->AddPage();
    page->AddTextItem(PlainText(*doc, 10, 20, 100, 15, u"Page ^page^ of ^totalpage^"));
    auto hidden = PlainText(*doc, 10, 40, 100, 15, u"preview only");
    hidden->isprint = false;
    page->AddTextItem(std::move(hidden));
    auto number = PlainText(*doc, 10, 60, 100, 15, u"1,234");
    number->dataKind = u"NUMBER";
    // The two writers differ over this item: the text export takes the shown text 1,234, the
    // spreadsheet the raw value 1234.
    number->rawValue = u"1234";
    page->AddTextItem(std::move(number));
    page->AddShapeItem(FilledBox(*doc, 0, 0, 10, 10, kRed, kBlue));
    auto line = std::make_unique<ZelLineItem>();
    line->lineid = doc->AddLine(0, 1, doc->AddColor(kBlue));
    line->width = 10;
    page->AddShapeItem(std::move(line));
    auto code = std::make_unique<ZelBarcodeItem>();
    code->width = 60;
    code->height = 30;
    code->type = 5;
    code->value = u"A1";
    page->AddBarcodeItem(std::move(code));

    CDC reference;
    RecordingTextCDC text(&reference);
    ZelRenderOptions options;
    // The total gets its plus sign, 2+, for this drawing only; the sheet is drawn with default
    // options and shows a plain 2.
    options.complete = false;
    RenderZelPage(*doc, 2, &text, 2.0, options);
    // The text export takes the print items' texts only, at the scaled place;
    // it has no shapes.
    EXPECT_EQ(text.log.lines,
              (std::vector<std::string>{"text 20,40,200,30 Page 2 of 2+", "text 20,120,200,30 1,234"}));

    RecordingXlsxCDC sheet(&reference);
    // The preview-only text is missing here too, since isprint decides for the spreadsheet. The
    // barcode, which was given no font, arrives as an image after a font call with an empty face
    // and -1 for style and size.
    RenderZelPage(*doc, 2, &sheet, 1.0);
    // A number recorded as text becomes a number cell; lines are not exported.
    EXPECT_EQ(sheet.log.lines,
              (std::vector<std::string>{"font Arial 0 14", "type ", "cell Page 2 of 2", "font Arial 0 14",
                                        "type Number", "cell 1234", "type Rect", "rect 255", "font  -1 -1",
                                        "type Image", "image"}));
}
