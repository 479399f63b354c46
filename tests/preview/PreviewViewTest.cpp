// The preview view on a real run: the page geometry at each zoom, the two
// fit modes, centring, the sheet's frame and shadow, the page picture, the
// background colour text, and page turning by scrolling.

#include <QScrollBar>
#include <QTest>
#include <cmath>

#include "PreviewTestSupport.h"
#include "repository/CPageInfo.h"

using namespace zeltest;

namespace {

using PreviewViewTest = PreviewFixture;

// Whether any pixel of the rectangle differs from white.
bool ViewHasInk(const QImage& image, const QRect& rect) {
    // QRect::bottom() and right() give the last row and column inside the rectangle, so with <= a
    // height of 20 means 20 rows and no more.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

// The sizes are cut to whole pixels, not rounded, and the tests below rely on the same geometry.
TEST_F(PreviewViewTest, ZoomValuesGiveTheScaleAndTheGeometryFollows) {
    const CPageInfo& info = *form.GetRun()->GetForm().GetPageInfo();
    struct Case {
        int zoom;
        double scale;
    };
    for (const Case& c : {Case{100, 1.0}, Case{150, 1.5}, Case{33, 0.33}, Case{60, 0.6}}) {
        SCOPED_TRACE(c.zoom);
        toolBar.zoom = c.zoom;
        preview->SetZoom(c.zoom);
        EXPECT_DOUBLE_EQ(preview->GetScale(), c.scale);
        const CPreview::Geometry& g = preview->GetGeometry();
        EXPECT_EQ(g.pageWidth, static_cast<int>(info.GetWidth() * c.scale));
        // Both margins are taken off before scaling, and the product is cut once; cutting each
        // term separately could differ by a pixel. The extra 1 is added after the cut and does not
        // grow with the zoom.
        EXPECT_EQ(
            g.pictureWidth,
            static_cast<int>((info.GetWidth() - info.GetLeftMargin() - info.GetRightMargin()) * c.scale) + 1);
        // A left margin of 31 at zoom 150 would give 46.5, which is cut to 46.
        EXPECT_EQ(g.leftOffset, static_cast<int>(info.GetLeftMargin() * c.scale));
    }
}

TEST_F(PreviewViewTest, FitModesCutTheScaleToThreeDecimals) {
    int width = 0, height = 0;
    preview->GetPageSize(width, height);
    ASSERT_GT(width, 0);
    const int cw = preview->viewport()->width(), ch = preview->viewport()->height();

    toolBar.zoom = kZoomWholePage;
    preview->SetZoom(kZoomWholePage);
    // The gaps and the sheet's 3-pixel frame and shadow fit too.
    const double whole = std::floor(std::min((cw - 23.0) / width, (ch - 23.0) / height) * 1000) / 1000;
    // For a viewport of 900 by 1000 and a page of 595 by 842 the ratios are 877 / 595 = 1.473 and
    // 977 / 842 = 1.1603. The smaller one wins, so that both directions fit, and it is cut to
    // 1.160. Cutting downwards keeps the page from growing past the window.
    EXPECT_DOUBLE_EQ(preview->GetScale(), whole);
    EXPECT_EQ(preview->GetFitMode(), CPreview::FitWholePage);
    // The whole sheet fits with its frame and shadow: nothing to scroll.
    EXPECT_EQ(preview->verticalScrollBar()->maximum(), 0);

    toolBar.zoom = kZoomPageWidth;
    preview->SetZoom(kZoomPageWidth);
    EXPECT_EQ(preview->GetFitMode(), CPreview::FitPageWidth);
    const double s = preview->GetScale();
    // A scale already cut, such as 1.234, passes through the cut unchanged, while 1.2345 would
    // come back as 1.234 and fail.
    EXPECT_EQ(s, std::floor(s * 1000) / 1000);
    // The 20 is the gap of 10 on either side. In a preview 900 wide the page must be over 840 and
    // at most 880 pixels wide, which leaves room for a vertical scroll bar.
    EXPECT_LE(preview->GetGeometry().pageWidth + 20, preview->width());
    EXPECT_GT(preview->GetGeometry().pageWidth + 20, preview->width() - 40);
    // Page width never centres sideways.
    EXPECT_EQ(preview->GetSheetOrigin().x(), 10);
}

TEST_F(PreviewViewTest, AMinimisedWindowFitsAtScaleOne) {
    // With no room at all the fit formula would give (0 - 23) / 595, a negative scale, so this
    // case has to answer 1.0 instead.
    preview->resize(0, 0);
    toolBar.zoom = kZoomWholePage;
    EXPECT_DOUBLE_EQ(preview->ComputeFitScale(595, 842), 1.0);
}

TEST_F(PreviewViewTest, TheSheetIsCentredWhenTheWindowHasRoom) {
    preview->SetZoom(60);
    const CPreview::Geometry& g = preview->GetGeometry();
    const int cw = preview->viewport()->width();
    // The gaps and the 3 pixels of frame and shadow come off before halving. A page 357 wide in a
    // viewport of 900 starts at (900 - 20 - 357 - 3) / 2 = 260.
    EXPECT_EQ(preview->GetSheetOrigin().x(), (cw - 20 - g.pageWidth - 3) / 2);
    // In a window this narrow the same sum turns negative, so the sheet stays at the gap of 10,
    // where scrolling can still reach its left edge.
    preview->resize(200, 300);
    EXPECT_EQ(preview->GetSheetOrigin().x(), 10);
    EXPECT_EQ(preview->GetSheetOrigin().y(), 10);
}

TEST_F(PreviewViewTest, APageShowsOnAFramedSheetOverTheBackground) {
    preview->SetBackgroundColor(CString("243,243,243"));
    preview->SetZoom(100);
    preview->ShowPage(1);
    EXPECT_TRUE(preview->GetLastError().IsEmpty()) << preview->GetLastError().ToUtf8();
    EXPECT_EQ(owner.currentPage, 1);
    const QImage image = Grab();
    const QPoint sheet = preview->GetSheetOrigin();
    const CPreview::Geometry& g = preview->GetGeometry();
    // Pixel (2, 2) lies in the gap of at least 10 before the sheet, so it shows the bare
    // background.
    EXPECT_EQ(image.pixel(2, 2), qRgb(243, 243, 243));
    // The lighter edge, then the darker shadow one pixel further right and
    // further down.
    EXPECT_EQ(image.pixel(sheet.x(), sheet.y() + 50), qRgb(0xB0, 0xB0, 0xB0));
    // The sheet's coordinates are used directly in the picture of the whole widget, so both must
    // count from the same corner. The samples sit 50 pixels along each edge, clear of the corners.
    EXPECT_EQ(image.pixel(sheet.x() + g.pageWidth + 1, sheet.y() + 50), qRgb(0xB0, 0xB0, 0xB0));
    EXPECT_EQ(image.pixel(sheet.x() + g.pageWidth + 2, sheet.y() + 50), qRgb(0xA0, 0xA0, 0xA0));
    EXPECT_EQ(image.pixel(sheet.x() + 50, sheet.y() + g.pageHeight + 2), qRgb(0xA0, 0xA0, 0xA0));
    // The page's title is drawn at the top of the printable area.
    const QPoint origin = preview->GetPictureOrigin();
    EXPECT_EQ(origin, sheet + QPoint(g.leftOffset, g.topOffset));
    // The fixture's definition asks for a left margin of 30; at scale 1 the printable area starts
    // 31 pixels in.
    EXPECT_EQ(g.leftOffset, 31);
    EXPECT_TRUE(ViewHasInk(image, QRect(origin.x(), origin.y(), 150, 20)));
    image.save("/tmp/preview-page1.png");
}

TEST_F(PreviewViewTest, EachPageIsDrawnWithItsOwnContent) {
    // Page 3 is shown below, so the run must have at least that many pages.
    ASSERT_GE(PageCount(), 3);
    preview->SetZoom(100);
    preview->ShowPage(1);
    const QImage first = Grab();
    preview->ShowPage(3);
    EXPECT_TRUE(preview->GetLastError().IsEmpty()) << preview->GetLastError().ToUtf8();
    EXPECT_EQ(preview->GetCurrentPage(), 3);
    const QImage third = Grab();
    EXPECT_NE(first, third);
    third.save("/tmp/preview-page3.png");
    // A page past the end is refused and says so.
    preview->ShowPage(PageCount() + 1);
    EXPECT_FALSE(preview->GetLastError().IsEmpty());
}

TEST(PreviewBackgroundTest, ColourTextKeepsTheLowEightBits) {
    FakePreviewOwner owner;
    CPreview preview(&owner);
    struct Case {
        const char* text;
        COLORREF colour;
    };
    // 300 is 256 + 44, so 44 is left of it. A fourth number is ignored, and a single number lands
    // in blue with red and green at 0.
    for (const Case& c : {Case{"300,0,0", RGB(44, 0, 0)}, Case{"243,243,243", RGB(243, 243, 243)},
                          Case{"1,2,3,4", RGB(1, 2, 3)}, Case{"10", RGB(0, 0, 10)}}) {
        preview.SetBackgroundColor(CString(c.text));
        EXPECT_EQ(preview.GetBackgroundColor(), c.colour) << c.text;
    }
}

TEST_F(PreviewViewTest, ScrollingPastTheEndTurnsThePageTheSecondTime) {
    owner.scrollPage = 1;
    // The window is made smaller than the page so that the vertical scroll bar has a range to run
    // through.
    preview->resize(400, 300);
    preview->SetZoom(100);
    preview->ShowPage(1);
    QScrollBar* bar = preview->verticalScrollBar();
    bar->setValue(bar->maximum());
    // setValue() only moves the slider, while triggerAction() acts like a click on the arrow. This
    // first step at the end sends nothing; the next one sends the command and puts the bar back at
    // the top.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_TRUE(owner.commands.empty());
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(owner.commands.size(), 1u);
    EXPECT_EQ(owner.commands[0], 32773u);
    EXPECT_EQ(bar->value(), 0);
    // Without the setting the scroll bar only scrolls.
    owner.commands.clear();
    owner.scrollPage = 0;
    // The page turn left the bar at 0, so it has to be brought to the end again before the two
    // steps mean anything.
    bar->setValue(bar->maximum());
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_TRUE(owner.commands.empty());
}

} // namespace
