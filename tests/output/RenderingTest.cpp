// Pictures drawn with the raster device and compared with reviewed
// references in tests/data/output/render-*.png. The comparison forgives
// anti-aliasing: a pixel matches when a pixel of the reference within one
// pixel of it has nearly its colour, and a few stray pixels are allowed.
// A picture that differs is left for review (support/ReviewedFile.h).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TextTestSupport.h"
#include "output/CellBorders.h"
#include "output/ImageOutput.h"
#include "output/PictureHelpers.h"
#include "output/ReportFont.h"
#include "output/RichTextSupporter.h"
#include "output/TextSupporter.h"
#include "support/ReviewedFile.h"

namespace {

std::string ReferencePath(const std::string& name) {
    return std::string(ZEL_TEST_DATA_DIR) + "/output/render-" + name + ".png";
}

int Channel(uint32_t p, int shift) {
    return static_cast<int>((p >> shift) & 0xFF);
}

bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int s : {0, 8, 16})
        if (std::abs(Channel(a, s) - Channel(b, s)) > tolerance)
            return false;
    return true;
}

// The share of pixels of `got` without a near match in the reference's
// 3 x 3 neighbourhood (and the other way round).
double MismatchShare(const CxImage& got, const CxImage& want) {
    const int w = static_cast<int>(got.GetWidth()), h = static_cast<int>(got.GetHeight());
    std::vector<uint32_t> a = got.GetArgbPixels(), b = want.GetArgbPixels();
    auto missing = [&](const std::vector<uint32_t>& x, const std::vector<uint32_t>& y) {
        long bad = 0;
        for (int py = 0; py < h; ++py) {
            for (int px = 0; px < w; ++px) {
                uint32_t p = x[static_cast<size_t>(py) * w + px];
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx) {
                        int qx = px + dx, qy = py + dy;
                        if (qx >= 0 && qy >= 0 && qx < w && qy < h)
                            found = Near(p, y[static_cast<size_t>(qy) * w + qx], 40);
                    }
                bad += found ? 0 : 1;
            }
        }
        return bad;
    };
    long bad = std::max(missing(a, b), missing(b, a));
    return static_cast<double>(bad) / (static_cast<double>(w) * h);
}

void CompareWithReference(RasterDC& dc, const std::string& name) {
    const std::string reference = ReferencePath(name);
    const std::string out = zeltest::ReviewCopyPath(reference);
    std::filesystem::create_directories(std::filesystem::path(out).parent_path());
    ASSERT_TRUE(dc.SavePng(CString::FromUtf8(out)));
    const std::string hint = zeltest::ReviewHint(out, reference);
    CxImage got, want;
    ASSERT_TRUE(got.Load(CString::FromUtf8(out)));
    ASSERT_TRUE(want.Load(CString::FromUtf8(reference))) << "no reference " << reference << "; " << hint;
    ASSERT_EQ(got.GetWidth(), want.GetWidth()) << hint;
    ASSERT_EQ(got.GetHeight(), want.GetHeight()) << hint;
    const double share = MismatchShare(got, want);
    EXPECT_LE(share, 0.004) << hint;
    if (share <= 0.004 && !zeltest::LeavesEveryResultForReview())
        std::filesystem::remove(out);
}

std::unique_ptr<CFont> Font(const char16_t* face, int size, int style = 0) {
    return CreateReportFont(CString(face), style, size, 0);
}

// A thin grey frame around a box, to see where the layout put the text.
void Frame(CDC& dc, const CRect& r) {
    CPen pen(PS_SOLID, 1, RGB(190, 190, 190));
    CPen* old = dc.SelectObject(&pen);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
    dc.SelectObject(old);
}

void DrawText(CDC& dc, const char16_t* text, const char16_t* face, int size, const CRect& box, int h, int v,
              int orientation, int wordWrap = 1) {
    auto font = Font(face, size);
    TextSupporter s(text, 1, 0, 0, 0);
    s.orientation = orientation;
    s.Measure(&dc, font.get(), static_cast<float>(size));
    Frame(dc, box);
    s.DrawInRect(&dc, box, font.get(), h, v, 0, 0, 1.0f, 1, wordWrap);
}

} // namespace

TEST(Rendering, TextInRealFaces) {
    RasterDC dc(240, 150);
    dc.SetBkMode(TRANSPARENT);
    DrawText(dc, u"Report 보고서 2024", u"Arial", 14, CRect(5, 5, 235, 25), 0, 0, 0);
    DrawText(dc, u"굴림 가나다라 ABC", u"굴림", 14, CRect(5, 30, 235, 50), 1, 1, 0);
    DrawText(dc, u"바탕 마바사 xyz", u"바탕", 14, CRect(5, 55, 235, 75), 2, 2, 0);
    DrawText(dc, u"Times New Roman", u"Times New Roman", 16, CRect(5, 80, 235, 102), 0, 1, 0);
    DrawText(dc, u"Courier New 0123", u"Courier New", 13, CRect(5, 107, 235, 125), 1, 0, 0);
    auto bold = Font(u"Arial", 12, 3);
    dc.SelectObject(bold.get());
    dc.SetTextColor(RGB(0, 0, 160));
    dc.TextOut(5, 130, CString("Bold italic 굵게"));
    dc.SelectStockObject(DEFAULT_GUI_FONT);
    CompareWithReference(dc, "text");
}

TEST(Rendering, WrappedTextInFiveOrientationsFixedFace) {
    RasterDC dc(360, 130);
    dc.SetBkMode(TRANSPARENT);
    const char16_t* face = testsupport::FixedFace();
    const char16_t* text = u"abc defg hi\njk lmnop";
    DrawText(dc, text, face, 10, CRect(5, 5, 65, 125), 0, 0, 0);
    DrawText(dc, text, face, 10, CRect(75, 5, 135, 125), 0, 0, 1);
    DrawText(dc, text, face, 10, CRect(145, 5, 205, 125), 0, 0, 2);
    DrawText(dc, text, face, 10, CRect(215, 5, 275, 125), 0, 0, 3);
    DrawText(dc, text, face, 10, CRect(285, 5, 345, 125), 0, 0, 4);
    CompareWithReference(dc, "wrap-fixed");
}

TEST(Rendering, WrappedTextInFiveOrientationsRealFace) {
    RasterDC dc(420, 140);
    dc.SetBkMode(TRANSPARENT);
    const char16_t* text = u"가나다 라마 Report text 바사";
    DrawText(dc, text, u"굴림", 12, CRect(5, 5, 75, 135), 1, 0, 0);
    DrawText(dc, text, u"굴림", 12, CRect(90, 5, 160, 135), 0, 0, 1);
    DrawText(dc, text, u"굴림", 12, CRect(175, 5, 245, 135), 0, 1, 2);
    DrawText(dc, text, u"굴림", 12, CRect(260, 5, 330, 135), 1, 0, 3);
    DrawText(dc, text, u"굴림", 12, CRect(345, 5, 415, 135), 0, 1, 4);
    CompareWithReference(dc, "wrap-real");
}

TEST(Rendering, RichText) {
    RasterDC dc(260, 90);
    dc.SetBkMode(TRANSPARENT);
    RichTextStyleData style;
    style.defaults.fontname = CString("Arial");
    style.defaults.fontstyle = 0;
    style.defaults.fontsize = 14;
    auto run = [](int a, int b) {
        TextStyleRun r;
        r.startindex = a;
        r.endindex = b;
        return r;
    };
    TextStyleRun bold = run(0, 3);
    bold.fontstyle = 1;
    TextStyleRun big = run(5, 8);
    big.fontsize = 22;
    big.fontcolor = RGB(200, 0, 0);
    TextStyleRun mark = run(10, 15);
    mark.bgcolor = RGB(255, 230, 0);
    mark.bgtransparent = 0;
    mark.underline = 1;
    TextStyleRun sup = run(18, 18);
    sup.superscript = 1;
    TextStyleRun korean = run(20, 25);
    korean.fontname = CString("굴림");
    korean.fontcolor = RGB(0, 110, 0);
    korean.strike = 1;
    style.runs = {bold, big, mark, sup, korean};
    const char16_t* text = u"Bold big! marked x2 한글 텍스트 and a second line";
    auto font = Font(u"Arial", 14);
    RichTextSupporter s(text, 2, 0, &style);
    s.Measure(&dc, font.get(), 14);
    CRect box(5, 5, 255, 85);
    Frame(dc, box);
    s.DrawInRect(&dc, box, font.get(), 0, 0, 0, 0, 1.0f, 1, 1);
    CompareWithReference(dc, "rich");
}

TEST(Rendering, BordersOfEveryStyle) {
    RasterDC dc(260, 170);
    // Every line type in four widths.
    const COLORREF colours[] = {RGB(0, 0, 0), RGB(200, 0, 0), RGB(0, 120, 0), RGB(0, 0, 200)};
    for (int type = 0; type <= 3; ++type) {
        for (int k = 0; k < 4; ++k) {
            int w = (k == 3) ? 5 : k + 1;
            CPen pen(PS_SOLID, 1, colours[type]);
            CPen* old = dc.SelectObject(&pen);
            double y = 8 + type * 24 + k * 5.5;
            DrawThickLine(&dc, 8, y, 120, y, w, type);
            dc.SelectObject(old);
        }
    }
    // Cell borders with diagonals and a thick frame.
    BorderLineMap cell;
    cell.Set(CString("T"), BorderLine{0, 1, RGB(0, 0, 0)});
    cell.Set(CString("B"), BorderLine{2, 2, RGB(0, 0, 200)});
    cell.Set(CString("L"), BorderLine{1, 1, RGB(200, 0, 0)});
    cell.Set(CString("R"), BorderLine{3, 3, RGB(0, 120, 0)});
    cell.Set(CString("DU"), BorderLine{0, 1, RGB(150, 150, 150)});
    cell.Set(CString("DD"), BorderLine{1, 1, RGB(150, 150, 150)});
    DrawCellBorders(&dc, 135, 8, 110, 60, 1.0, &cell);
    CPen thick(PS_SOLID, 1, RGB(90, 0, 140));
    dc.SelectObject(&thick);
    DrawThickRect(&dc, 135, 80, 110, 35, 0, 4);
    // Line ends: arrows, diamond, circle.
    CBrush fill(RGB(90, 0, 140));
    dc.SelectObject(&fill);
    DrawLineWithCaps(&dc, 10, 110, 120, 110, 1, 0, 0, 1, 12);
    DrawLineWithCaps(&dc, 10, 130, 120, 130, 2, 0, 3, 2, 12);
    DrawLineWithCaps(&dc, 10, 150, 120, 150, 1, 2, 4, 5, 10);
    dc.SelectStockObject(NULL_BRUSH);
    DrawRoundRectF(&dc, 135, 125, 110, 38, 0, 1, 8);
    dc.SelectStockObject(BLACK_PEN);
    dc.SelectStockObject(WHITE_BRUSH);
    CompareWithReference(dc, "borders");
}

TEST(Rendering, Pictures) {
    RasterDC dc(260, 90);
    // A picture with a gradient and a white corner.
    CxImage pic;
    pic.Create(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            pic.SetPixelColor(x, y, RGBQUAD{static_cast<BYTE>(x * 6), static_cast<BYTE>(y * 8), 120, 0});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pic.SetPixelColor(x, y, RGBQUAD{255, 255, 255, 0});
    // As it is, clipped to a smaller box, stretched, tinted, with white
    // made transparent on a coloured ground.
    Frame(dc, CRect(5, 5, 45, 35));
    DrawImageItem(nullptr, &dc, nullptr, &pic, 5, 5, 40, 30, 0, 0, 40, 30);
    Frame(dc, CRect(55, 5, 80, 25));
    DrawImageItem(nullptr, &dc, nullptr, &pic, 55, 5, 25, 20, 0, 0, 40, 30);
    Frame(dc, CRect(90, 5, 170, 65));
    DrawImageItem(nullptr, &dc, nullptr, &pic, 90, 5, 80, 60, 0, 0, 80, 60);
    auto tinted = CreateTintedImage(pic, 30);
    DrawImageItem(nullptr, &dc, nullptr, tinted.get(), 180, 5, 40, 30, 0, 0, 40, 30);
    dc.FillSolidRect(CRect(180, 45, 230, 85), RGB(255, 200, 200));
    CxImage clear(pic);
    MakeWhiteTransparent(clear);
    DrawImageItem(nullptr, &dc, nullptr, &clear, 185, 50, 40, 30, 0, 0, 40, 30);
    // A transparent GIF from a file.
    CxImage gif;
    ASSERT_TRUE(gif.Load(CString::FromUtf8(std::string(ZEL_TEST_DATA_DIR) + "/output/two-colour.gif")));
    dc.FillSolidRect(CRect(5, 45, 45, 85), RGB(200, 220, 255));
    DrawImageItem(nullptr, &dc, nullptr, &gif, 5, 45, 40, 40, 0, 0, 40, 40);
    CompareWithReference(dc, "pictures");
}

TEST(Rendering, ArabicLinesAreJoinedAndRightToLeft) {
    platform::EnsureGuiApplication();
    RasterDC dc(220, 60);
    dc.SetBkMode(TRANSPARENT);
    // Tahoma (DejaVu Sans here) has Arabic: the line is shaped and ordered.
    DrawText(dc, u"\x0645\x0631\x062D\x0628\x0627 \x0628\x0643\x0645 2024", u"Tahoma", 16,
             CRect(5, 5, 215, 27), 2, 0, 0);
    DrawText(dc, u"\x0627\x0644\x0639\x0631\x0628\x064A\x0629", u"Tahoma", 16, CRect(5, 32, 215, 54), 1, 0,
             0);
    CompareWithReference(dc, "arabic");
}

TEST(Rendering, TheComparisonSeesARealDifference) {
    RasterDC a(60, 40), b(60, 40);
    a.FillSolidRect(CRect(10, 10, 20, 20), RGB(0, 0, 0));
    b.FillSolidRect(CRect(10, 10, 20, 20), RGB(0, 0, 0));
    b.FillSolidRect(CRect(30, 10, 36, 16), RGB(0, 0, 0));
    CxImage ia, ib;
    ia.CreateFromBitmap(a.Bitmap());
    ib.CreateFromBitmap(b.Bitmap());
    EXPECT_EQ(MismatchShare(ia, ia), 0.0);
    EXPECT_GT(MismatchShare(ia, ib), 0.004);
    // A shift by one pixel (anti-aliasing, hinting) is forgiven.
    RasterDC c(60, 40);
    c.FillSolidRect(CRect(11, 10, 21, 20), RGB(0, 0, 0));
    CxImage ic;
    ic.CreateFromBitmap(c.Bitmap());
    EXPECT_EQ(MismatchShare(ia, ic), 0.0);
}
