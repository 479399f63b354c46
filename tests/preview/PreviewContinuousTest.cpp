// The continuous preview mode on a real run: every page of the report laid
// out as one tall page with the main band only, whatever page is asked
// for, and the picture kept inside the bitmap limits.

#include "PreviewTestSupport.h"
#include "platform/QtSupport.h"
#include "repository/CPageInfo.h"

using namespace zeltest;

namespace {

// Whether any pixel of the rectangle (clipped to the image) differs from white.
bool HasInk(const QImage& image, const QRect& rect) {
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

// The lowest picture row with ink, -1 for none.
int LowestInkRow(const QImage& picture) {
    for (int y = picture.height() - 1; y >= 0; --y)
        if (HasInk(picture, QRect(0, y, picture.width(), 1)))
            return y;
    return -1;
}

class PreviewContinuousTest : public PreviewFixture {
protected:
    void EditDefinition(std::string& definition) override {
        // Without the page break per region the whole report runs on.
        const std::string brk = R"( pagebreak="true")";
        definition.erase(definition.find(brk), brk.size());
    }
    void PrepareRun(ReportRun& run) override {
        run.GetServices().GetEngineItemOwner().MutableSettings().previewMode = 1;
        LayoutSettings layout = run.GetServices().GetLayoutSettings();
        layout.previewMode = true;
        run.GetServices().SetLayoutSettings(layout);
        owner.previewMode = true;
    }

    // The page picture as the view shows it: the part of the drawn
    // picture inside the geometry.
    QImage Picture() {
        const CPreview::Geometry& g = preview->GetGeometry();
        const RasterDC* drawn = preview->GetPicture();
        if (!drawn)
            return QImage();
        return drawn->Bitmap().GetData()->image.copy(0, 0, g.pictureWidth, g.pictureHeight);
    }
};

TEST_F(PreviewContinuousTest, TheWholeReportIsOnePageOfTheMainBandOnly) {
    const int pages = PageCount();
    ASSERT_GE(pages, 2);
    const CPageInfo& info = *form.GetRun()->GetForm().GetPageInfo();
    preview->SetZoom(100);
    preview->ShowPage(2);
    ASSERT_TRUE(preview->GetLastError().IsEmpty()) << preview->GetLastError().ToUtf8();
    // The page asked for does not matter: the one page is page 1.
    EXPECT_EQ(preview->GetCurrentPage(), 1);
    EXPECT_EQ(owner.currentPage, 1);

    // As tall as every page body without the margins between them.
    const int body = info.GetHeight() - 40 - 40;
    const int total = (body - info.GetTopMargin() - info.GetBottomMargin()) * (pages - 1) + body;
    const CPreview::Geometry& g = preview->GetGeometry();
    EXPECT_EQ(g.pageHeight, total);
    EXPECT_EQ(g.pictureHeight, total - info.GetTopMargin() - info.GetBottomMargin() + 1);
    EXPECT_EQ(g.pageWidth, info.GetWidth());

    const QImage picture = Picture();
    picture.save("/tmp/preview-continuous.png");
    // The first row is the first region's header at the top of the main
    // band, not the page header: nothing stands where the header's year was
    // (x 200-400).
    EXPECT_TRUE(HasInk(picture, QRect(0, 0, 100, 20)));
    EXPECT_FALSE(HasInk(picture, QRect(200, 0, 200, 20)));
    // Every row of every region follows on: three regions with their
    // header, data header and footer, and 19 rows, 20 units each.
    const int lowest = LowestInkRow(picture);
    EXPECT_GT(lowest, (3 * 3 + 19 - 1) * 20);
    EXPECT_LT(lowest, (3 * 3 + 19) * 20);
    // No page tail ("Page n" at x 300-400) anywhere.
    EXPECT_FALSE(HasInk(picture, QRect(310, 0, 90, picture.height())));
}

// A very tall page just wider than the report's items (so that the picture
// keeps its size rather than the items' extent), so that a moderate zoom
// passes the bitmap's side limit with a small picture.
class TallPageContinuousTest : public PreviewContinuousTest {
protected:
    void EditDefinition(std::string& definition) override {
        PreviewContinuousTest::EditDefinition(definition);
        const std::string page = R"(<PageInfo pagesize="A4")";
        definition.replace(definition.find(page), page.size(),
                           R"(<PageInfo pagesize="A4" dwidth="410" dheight="14400")");
    }
};

TEST_F(TallPageContinuousTest, APictureBeyondTheBitmapLimitIsCutAndSaysSo) {
    preview->SetZoom(230);
    preview->ShowPage(1);
    const CPreview::Geometry& g = preview->GetGeometry();
    EXPECT_EQ(g.pictureHeight, platform::kMaxBitmapSide);
    // The sheet is cut with the picture: its margins stay.
    const CPageInfo& info = *form.GetRun()->GetForm().GetPageInfo();
    const int margins = info.GetTopMargin() + info.GetBottomMargin();
    const int body = 14400 - 80;
    const int total = (body - margins) * (PageCount() - 1) + body;
    EXPECT_EQ(g.pageHeight - g.pictureHeight,
              static_cast<int>(total * 2.3) - (static_cast<int>((total - margins) * 2.3) + 1));
    ASSERT_NE(preview->GetPicture(), nullptr);
    EXPECT_EQ(preview->GetPicture()->GetSize().cy, platform::kMaxBitmapSide);
    EXPECT_FALSE(preview->GetLastError().IsEmpty());
    // Back at a size that fits, the whole page is shown again.
    preview->SetZoom(100);
    EXPECT_EQ(preview->GetGeometry().pictureHeight, total - margins + 1);
    EXPECT_TRUE(preview->GetLastError().IsEmpty()) << preview->GetLastError().ToUtf8();
}

} // namespace
