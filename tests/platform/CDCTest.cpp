#include <gtest/gtest.h>

#include <memory>

#include <QImage>
#include <QPainter>

#include "platform/CDC.h"
#include "platform/FontEngine.h"
#include "platform/QtSupport.h"
#include "platform/RecordingDC.h"

namespace {

void RegisterTestFace() {
    platform::FixedMetricsFont f;
    f.name = u"ZelTest Box";
    f.unitsPerEm = 1000;
    f.ascent = 800;
    f.descent = 200;
    f.advance = 500;
    platform::RegisterFixedMetricsFont(f);
}

LOGFONTW BoxFont(int height, int escapement = 0) {
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfEscapement = escapement;
    const char16_t name[] = u"ZelTest Box";
    for (int i = 0; name[i]; ++i)
        lf.lfFaceName[i] = name[i];
    return lf;
}

bool IsInk(COLORREF c) {
    return c != RGB(255, 255, 255);
}

} // namespace

TEST(CDC, StateOperationsReturnThePreviousValues) {
    CDC dc;
    EXPECT_NE(dc.GetSafeHdc(), nullptr);
    EXPECT_EQ(dc.SetTextColor(RGB(1, 2, 3)), 0u);
    EXPECT_EQ(dc.SetTextColor(0), RGB(1, 2, 3));
    EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(dc.SetBkMode(99), 0); // not a mode: nothing changes
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    CPen pen(PS_SOLID, 3, RGB(255, 0, 0));
    CPen* old = dc.SelectObject(&pen);
    EXPECT_NE(old, nullptr); // the stock black pen
    EXPECT_EQ(dc.GetCurrentPen(), &pen);
    EXPECT_EQ(dc.SelectObject(old), &pen);
    CPen never;
    EXPECT_EQ(dc.SelectObject(&never), nullptr); // not created: no change
    EXPECT_EQ(dc.GetCurrentPen(), old);
    // A plain device context takes no bitmap; a memory one does.
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateBitmap(4, 4));
    EXPECT_EQ(dc.SelectObject(&bmp), nullptr);
    EXPECT_FALSE(dc.HasOutput());
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    mem.SelectObject(&bmp);
    EXPECT_TRUE(mem.HasOutput());
    EXPECT_TRUE(mem.DeleteDC());
    EXPECT_EQ(mem.GetSafeHdc(), nullptr);
}

TEST(CDC, DeletingASelectedObjectLeavesTheDeviceUsable) {
    RasterDC dc(20, 20);
    auto pen = std::make_unique<CPen>(PS_SOLID, 1, RGB(255, 0, 0));
    dc.SelectObject(pen.get());
    pen->DeleteObject();
    dc.MoveTo(0, 5);
    EXPECT_TRUE(dc.LineTo(10, 5));
    EXPECT_EQ(dc.GetPixel(3, 5), RGB(255, 0, 0));
}

TEST(CDC, RasterShapesCoverThePixelsGdiCovers) {
    RasterDC dc(40, 40);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
    CBrush brush(RGB(255, 0, 0));
    dc.SelectObject(&pen);
    dc.SelectObject(&brush);
    // A line leaves out its last pixel.
    dc.MoveTo(2, 2);
    dc.LineTo(12, 2);
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(11, 2), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(12, 2), RGB(255, 255, 255));
    // A rectangle's outline runs on left .. right - 1, its inside is filled.
    dc.Rectangle(10, 10, 20, 20);
    EXPECT_EQ(dc.GetPixel(10, 10), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(19, 19), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(20, 20), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(15, 15), RGB(255, 0, 0));
    // FillRect covers left .. right - 1; a hollow brush fills nothing.
    CBrush green(RGB(0, 255, 0));
    dc.FillRect(CRect(25, 25, 30, 30), &green);
    EXPECT_EQ(dc.GetPixel(29, 29), RGB(0, 255, 0));
    EXPECT_EQ(dc.GetPixel(30, 30), RGB(255, 255, 255));
    dc.FillRect(CRect(0, 30, 10, 40), static_cast<CBrush*>(platform::GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(dc.GetPixel(5, 35), RGB(255, 255, 255));
    // The viewport origin moves everything drawn.
    dc.SetViewportOrg(5, 0);
    dc.FillRect(CRect(0, 36, 1, 37), &green);
    EXPECT_EQ(dc.GetPixel(0, 36), RGB(0, 255, 0));
    dc.SetViewportOrg(0, 0);
    EXPECT_EQ(dc.GetPixel(5, 36), RGB(0, 255, 0));
}

TEST(CDC, TextIsPlacedByAlignmentAndTurnedByEscapement) {
    RegisterTestFace();
    RasterDC dc(200, 200);
    dc.SetBkMode(TRANSPARENT);
    CFont font;
    LOGFONTW lf = BoxFont(-20);
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    // Boxes are 10 wide per character; ink spans 1 .. 9 and the upper 70% of the ascent (16).
    EXPECT_EQ(dc.GetTextExtent(CString("abc")), CSize(30, 20));
    dc.SetTextAlign(TA_BASELINE);
    dc.TextOut(10, 50, CString("ab"));
    EXPECT_TRUE(IsInk(dc.GetPixel(15, 45)));
    EXPECT_FALSE(IsInk(dc.GetPixel(15, 52))); // below the baseline
    EXPECT_FALSE(IsInk(dc.GetPixel(30, 45))); // after the second box
    dc.SetTextAlign(TA_TOP | TA_RIGHT);
    dc.TextOut(100, 100, CString("ab")); // spans 80 .. 100, baseline at 116
    EXPECT_TRUE(IsInk(dc.GetPixel(85, 110)));
    EXPECT_FALSE(IsInk(dc.GetPixel(105, 110)));

    // Escapement 900: the text runs upwards from its origin.
    RasterDC up(200, 200);
    up.SetBkMode(TRANSPARENT);
    CFont turned;
    LOGFONTW tl = BoxFont(-20, 900);
    turned.CreateFontIndirect(&tl);
    up.SelectObject(&turned);
    up.SetTextAlign(TA_BASELINE);
    up.TextOut(100, 100, CString("ab"));
    EXPECT_TRUE(IsInk(up.GetPixel(95, 95)));   // left of the origin, above it
    EXPECT_FALSE(IsInk(up.GetPixel(105, 95))); // the descent side stays clear
    EXPECT_TRUE(IsInk(up.GetPixel(95, 85)));
    EXPECT_FALSE(IsInk(up.GetPixel(95, 105)));
}

TEST(CDC, OpaqueBackgroundFillsTheTextCell) {
    RegisterTestFace();
    RasterDC dc(100, 50);
    CFont font;
    LOGFONTW lf = BoxFont(-20);
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    dc.SetBkColor(RGB(255, 255, 0));
    dc.TextOut(0, 0, CString(" "));
    EXPECT_EQ(dc.GetPixel(5, 19), RGB(255, 255, 0));
    EXPECT_EQ(dc.GetPixel(5, 21), RGB(255, 255, 255));
}

TEST(CDC, RecordingDeviceWritesCallsWithTheirState) {
    RecordingDC dc;
    CPen pen(PS_SOLID, 2, RGB(255, 0, 0));
    dc.SelectObject(&pen);
    dc.SelectStockObject(NULL_BRUSH);
    dc.MoveTo(1, 2);
    dc.LineTo(3, 4);
    CPoint pts[] = {{0, 0}, {5, 0}, {5, 5}};
    dc.Polygon(pts, 3);
    dc.Ellipse(0, 0, 10, 10);
    ASSERT_EQ(dc.Calls().size(), 4u);
    EXPECT_EQ(dc.Calls()[0], "MoveTo 1,2");
    EXPECT_EQ(dc.Calls()[1], "LineTo 3,4 pen(0,2,#FF0000)");
    EXPECT_EQ(dc.Calls()[2], "Polygon 0,0 5,0 5,5 pen(0,2,#FF0000) brush(null)");
    EXPECT_EQ(dc.Calls()[3], "Ellipse 0,0,10,10 pen(0,2,#FF0000) brush(null)");
    EXPECT_FALSE(dc.HasOutput());
}

TEST(CDC, PixelsAreDrawnStretchedAndClipped) {
    RasterDC dc(20, 20);
    uint32_t px[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x00000000u};
    CRect clip(0, 0, 15, 20);
    dc.DrawPixels(CRect(0, 0, 20, 20), 2, 2, px, 2, &clip, false);
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(12, 2), RGB(0, 255, 0));
    EXPECT_EQ(dc.GetPixel(17, 2), RGB(255, 255, 255)); // clipped
    EXPECT_EQ(dc.GetPixel(2, 12), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(12, 12), RGB(255, 255, 255)); // transparent pixel
}

TEST(CDC, ArabicIsShapedAsGdiWritesIt) {
    platform::EnsureGuiApplication();
    CDC dc;
    CFont font;
    LOGFONTW lf;
    lf.lfHeight = -40;
    const char16_t face[] = u"Tahoma";
    std::copy(face, face + 7, lf.lfFaceName);
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    // Joined letters take their joining forms' advances, not the isolated ones.
    const char16_t word[] = u"\x0633\x0644\x0627\x0645"; // salam
    int isolated[4];
    ASSERT_TRUE(dc.GetTextAdvances(word, 4, isolated));
    int sum = isolated[0] + isolated[1] + isolated[2] + isolated[3];
    int shaped = dc.GetTextExtent(word, 4).cx;
    EXPECT_GT(shaped, 0);
    EXPECT_NE(shaped, sum);
    RasterDC raster(200, 60);
    raster.SelectObject(&font);
    raster.SetBkMode(TRANSPARENT);
    raster.SetTextAlign(TA_RTLREADING | TA_BASELINE);
    ASSERT_TRUE(raster.TextOut(20, 45, word, 4));
    int ink = 0;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 60; ++y)
            ink += raster.GetPixel(x, y) != RGB(255, 255, 255) ? 1 : 0;
    EXPECT_GT(ink, 50);
    // Ink stays within the shaped extent.
    for (int y = 0; y < 60; ++y)
        EXPECT_EQ(raster.GetPixel(20 + shaped + 3, y), RGB(255, 255, 255));
}

// A character the face lacks (Hangul in a Latin face) is drawn from a face
// that has it, within the advance the layout measured for it; a code point
// no face has keeps the face's default glyph.
TEST(CDC, CharactersTheFaceLacksAreDrawnFromAFaceThatHasThem) {
    auto draw = [](const CString& text) {
        auto dc = std::make_unique<RasterDC>(120, 40);
        dc->SetBkMode(TRANSPARENT);
        CFont font;
        LOGFONTW lf;
        lf.lfHeight = -24;
        const char16_t name[] = u"Arial";
        for (int i = 0; name[i]; ++i)
            lf.lfFaceName[i] = name[i];
        font.CreateFontIndirect(&lf);
        dc->SelectObject(&font);
        dc->TextOut(0, 0, text);
        return dc;
    };
    ASSERT_NE(platform::FindFallbackFace(U'김', false), nullptr);
    EXPECT_EQ(platform::FindFallbackFace(0x10FFFD, false), nullptr);
    auto hangul = draw(CString(u"김"));
    auto missing = draw(CString(u"\U0010FFFD"));
    const int advance = hangul->GetTextExtent(CString(u"김")).cx;
    int differing = 0, outside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            const COLORREF a = hangul->GetPixel(x, y);
            differing += a != missing->GetPixel(x, y);
            outside += x > advance + 1 && IsInk(a);
        }
    EXPECT_GT(differing, 20);
    EXPECT_EQ(outside, 0);
}

// Text on a device's own picture is blended from each glyph's coverage,
// filled once; it must give the very pixels a painter's fill of the same
// outlines gives (a lent painter fills every glyph itself): at half-pixel
// places (centred text), turned, bold and italic, over colours and over
// text drawn before, and cut by the picture's edges.
TEST(CDC, TextOnAPictureHasThePixelsOfItsFilledOutlines) {
    platform::EnsureGuiApplication();
    struct Case {
        const char16_t* face;
        int height;
        int weight;
        bool italic;
        int escapement;
        UINT align;
        int x, y;
        COLORREF color;
    };
    const Case cases[] = {
        {u"맑은 고딕", -27, FW_NORMAL, false, 0, TA_TOP | TA_LEFT, 3, 2, RGB(0, 0, 0)},
        {u"맑은 고딕", -27, FW_BOLD, false, 0, TA_TOP | TA_CENTER, 120, 30, RGB(200, 30, 60)},
        {u"Arial", -13, FW_NORMAL, true, 0, TA_BASELINE | TA_RIGHT, 235, 70, RGB(20, 120, 250)},
        {u"Arial", -19, FW_BOLD, true, 300, TA_BASELINE | TA_LEFT, 20, 110, RGB(0, 0, 0)},
        {u"Arial", -40, FW_NORMAL, false, 0, TA_TOP | TA_LEFT, -9, 90, RGB(90, 90, 90)},
        {u"맑은 고딕", -33, FW_NORMAL, false, 0, TA_TOP | TA_CENTER, 239, -12, RGB(0, 128, 0)},
        {u"맑은 고딕", -27, FW_NORMAL, false, 0, TA_TOP | TA_LEFT, 4, 2, RGB(0, 0, 0)},
    };
    const CString text(u"Rag 가전 12,345 ÿ 冊");
    constexpr int kW = 240, kH = 140;
    auto draw = [&](CDC& dc) {
        dc.FillSolidRect(CRect(0, 0, kW, kH), RGB(255, 255, 255));
        dc.FillSolidRect(CRect(40, 20, 200, 80), RGB(250, 220, 120));
        dc.SetBkMode(TRANSPARENT);
        for (const Case& c : cases) {
            LOGFONTW lf;
            lf.lfHeight = c.height;
            lf.lfWeight = c.weight;
            lf.lfItalic = c.italic ? 1 : 0;
            lf.lfEscapement = c.escapement;
            for (int i = 0; c.face[i]; ++i)
                lf.lfFaceName[i] = c.face[i];
            CFont font;
            ASSERT_TRUE(font.CreateFontIndirect(&lf));
            CFont* old = dc.SelectObject(&font);
            dc.SetTextAlign(c.align);
            dc.SetTextColor(c.color);
            ASSERT_TRUE(dc.TextOut(c.x, c.y, text));
            dc.SelectObject(old);
        }
    };
    RasterDC own(kW, kH);
    own.SetViewportOrg(1, 0);
    draw(own);
    QImage lent(kW, kH, QImage::Format_RGB32);
    lent.fill(Qt::white); // as a new RasterDC is
    CDC painted;
    {
        QPainter painter(&lent);
        platform::PaintTarget::Attach(painted, &painter);
        painted.SetViewportOrg(1, 0);
        draw(painted);
        platform::PaintTarget::Detach(painted);
    }
    const QImage& drawn = own.Bitmap().GetData()->image;
    int differing = 0, ink = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            differing += drawn.pixel(x, y) != lent.pixel(x, y);
            ink += drawn.pixel(x, y) != qRgb(255, 255, 255);
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(ink, 2000);
}
