// The graph shapes: what each turns its settings into (recorded), and the
// drawn result of markers, boxes, cylinders, slices, ribbons, curves and
// gradients compared with reviewed reference sheets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChartToolkitDrawSupport.h"
#include "chart/csupporter/ChartGraphShapes.h"
#include "chart/csupporter/ChartToolkit.h"
#include "export/TextCDC.h"
#include "output/WriterDeviceContexts.h"
#include "platform/RecordingDC.h"

namespace chart_graph_shapes_test {

using chart_toolkit_draw::ExpectSheet;

// A device with a pen of the series colour selected, as graphs call.
struct SeriesPen {
    explicit SeriesPen(CDC& dc, COLORREF c) : pen(PS_SOLID, 1, c) { dc.SelectObject(&pen); }
    CPen pen;
};

const COLORREF kBlue = RGB(40, 90, 200);
const COLORREF kOrange = RGB(240, 140, 30);
const COLORREF kGreen = RGB(50, 170, 80);

TEST(ChartGraphShapesTest, SettingsBecomeBrushesPensAndPoints) {
    RecordingDC dc;
    SeriesPen series(dc, kBlue);
    const std::string c = RecordingDC::ColorText(kBlue);
    // No fill and no line still shows a thin solid outline in the series colour.
    DrawBarShape(&dc, 10, 20, 30, 40, 2, 0, 0, 0, 255, 0, 0, true, true, 0, 0, 1.0);
    EXPECT_EQ(dc.Calls(), (std::vector<std::string>{"StrokePath M 10,20 L 40,20 L 40,60 L 10,60 Z pen(0.5," +
                                                    c + ",a255) aliased"}));
    dc.Clear();
    // Solid, half transparent, in 3D: front, top and side at alpha 128, outline DD(c).
    DrawBarShape(&dc, 10, 20, 30, 40, 3, 8, 1, 0, 128, 2, 1, true, true, 0, 0, 1.0);
    const auto fills = chart_toolkit_draw::RecordedFillBrushes(dc);
    EXPECT_EQ(fills, (std::vector<std::string>{
                         "solid(" + c + ",a128)",
                         "solid(" + RecordingDC::ColorText(BrighterColorDefault(kBlue)) + ",a128)",
                         "solid(" + RecordingDC::ColorText(DarkerColorDefault(kBlue)) + ",a128)"}));
    const std::string dd = RecordingDC::ColorText(DarkerColorDefault(DarkerColorDefault(kBlue)));
    for (const std::string& call : dc.CallsStartingWith("StrokePath "))
        EXPECT_NE(call.find("pen(1," + dd), std::string::npos) << call;
    dc.Clear();
    // Line style 5 for series 6 is dashed (GDI+ style 2); zoom 2 doubles the width.
    DrawLineSegmentShape(&dc, 0, 0, 10, 5, 2, 0, 0, 6, 255, 1, 5, 0, 0, 2.0);
    EXPECT_EQ(dc.Calls(),
              (std::vector<std::string>{"StrokePath M 0,0 L 20,10 pen(1," + c + ",a255,dash(3 2)) aa"}));
    dc.Clear();
    // A horizontal line is not smoothed.
    DrawScaledShapeLine(&dc, 0, 5, 10, 5, 1, 1, kOrange, 3, 4, 1.0);
    EXPECT_EQ(dc.Calls().size(), 1u);
    EXPECT_NE(dc.Calls()[0].find("aliased"), std::string::npos);
    dc.Clear();
    // A marker of size 4 is 5 wide, centred on the point; style 2 is a circle; 8 nothing.
    DrawPointMarker(&dc, 10, 10, 5, 4, 0, 0, 0, 1.0);
    EXPECT_EQ(dc.CallsStartingWith("FillPath ").at(0).substr(0, 52),
              "FillPath M 7.5,7.5 L 12.5,7.5 L 12.5,12.5 L 7.5,12.5");
    dc.Clear();
    DrawPointMarker(&dc, 10, 10, 2, 4, 0, 0, 0, 1.0);
    EXPECT_EQ(dc.Calls().size(), 1u);
    EXPECT_EQ(dc.Calls()[0].substr(0, 15), "FillPath M 12.5");
    dc.Clear();
    DrawPointMarker(&dc, 10, 10, 8, 4, 0, 0, 0, 1.0);
    EXPECT_TRUE(dc.Calls().empty());
    // Bubbles: fill type 0 draws nothing, not even the outline; diameter 3 has radius 1.
    DrawBubbleShape(&dc, 50, 50, 20, 0, 0, 255, 2, 1, kOrange);
    EXPECT_TRUE(dc.Calls().empty());
    DrawBubbleShape(&dc, 50, 50, 3, 1, 0, 255, 2, 1, kOrange);
    ASSERT_EQ(dc.Calls().size(), 2u);
    EXPECT_EQ(dc.Calls()[0].substr(0, 15), "FillPath M 52,5");
    // Areas: fill type 0 draws nothing flat and only ribbons in 3D; the arrays come back scaled.
    dc.Clear();
    int xs[3] = {0, 10, 20}, ys[3] = {10, 0, 10};
    DrawAreaShape(&dc, xs, ys, 3, 2, 5, 0, 0, 255, 1, 1, 1, 2, 2.0);
    EXPECT_TRUE(dc.Calls().empty());
    EXPECT_EQ(xs[2], 41);
    EXPECT_EQ(ys[2], 22);
    int xs3[3] = {0, 10, 20}, ys3[3] = {10, 0, 10};
    DrawAreaShape(&dc, xs3, ys3, 3, 3, 5, 0, 0, 255, 1, 1, 0, 0, 1.0);
    EXPECT_EQ(dc.CallsStartingWith("StrokePath ").size(), 2u);
    EXPECT_TRUE(dc.CallsStartingWith("FillPath ").empty());
    // A gradient direction outside 0-7 draws nothing.
    dc.Clear();
    FillGradientRect(&dc, 0, 0, 10, 10, 0, 0, 1.0, kBlue, kOrange, 9);
    EXPECT_TRUE(dc.Calls().empty());
    // The gradient runs across the scaled rectangle it fills.
    FillGradientRect(&dc, 10, 10, 20, 10, 5, 5, 2.0, kBlue, kOrange, 0);
    EXPECT_EQ(dc.Calls(),
              (std::vector<std::string>{"FillPath M 25,25 L 65,25 L 65,45 L 25,45 Z gradient(25,25," + c +
                                        ",65,25," + RecordingDC::ColorText(kOrange) + ") aliased"}));
}

TEST(ChartGraphShapesTest, MarkerSheet) {
    platform::EnsureGuiApplication();
    RasterDC sheet(300, 90);
    SeriesPen series(sheet, kBlue);
    for (int style = 1; style <= 8; ++style) {
        DrawPointMarker(&sheet, 20 + (style - 1) * 36, 25, style, 15, 0, 0, 0, 1.0);
        DrawPointMarker(&sheet, 20 + (style - 1) * 36, 65, style, 15, 5, 0, 0, 1.0);
    }
    ExpectSheet(sheet, "markers.png");
}

TEST(ChartGraphShapesTest, SolidsSheet) {
    platform::EnsureGuiApplication();
    RasterDC sheet(560, 470);
    {
        SeriesPen series(sheet, kBlue);
        // Bars: flat and 3D, unfilled, solid, half transparent, hatched.
        DrawBarShape(&sheet, 10, 30, 30, 80, 2, 0, 0, 0, 255, 0, 0, true, true, 0, 0, 1.0);
        DrawBarShape(&sheet, 50, 30, 30, 80, 2, 0, 1, 0, 255, 1, 1, true, true, 0, 0, 1.0);
        DrawBarShape(&sheet, 90, 30, 30, 80, 3, 10, 1, 0, 128, 1, 1, true, true, 0, 0, 1.0);
        DrawBarShape(&sheet, 140, 30, 30, 80, 3, 10, 2, 7, 255, 1, 2, true, true, 0, 0, 1.0);
        DrawBarShape(&sheet, 190, 30, 30, 80, 3, 10, 1, 0, 255, 2, 3, true, false, 0, 0, 1.0);
    }
    {
        SeriesPen series(sheet, kOrange);
        // Cylinders: flat shaded, 3D shaded, 3D hatched, zoomed with an origin.
        DrawCylinderShape(&sheet, 250, 30, 30, 80, 2, 0, 1, 0, 1, 1, true, 0, 0, 1.0);
        DrawCylinderShape(&sheet, 290, 40, 30, 70, 3, 8, 1, 0, 1, 1, true, 0, 0, 1.0);
        DrawCylinderShape(&sheet, 330, 40, 30, 70, 3, 8, 2, 3, 1, 1, true, 0, 0, 1.0);
        DrawCylinderShape(&sheet, 185, 20, 20, 45, 3, 4, 1, 0, 1, 1, true, 5, 0, 2.0);
    }
    {
        SeriesPen series(sheet, kGreen);
        // 3D pie slices with the face rules, and a flat one.
        const RectD pie(20, 140, 160, 70);
        DrawPieSliceShape(&sheet, pie, AngleRange(0, 60), 3, 20, 1, 0, 1, 1, 0, 0, 1.0);
        DrawPieSliceShape(&sheet, pie, AngleRange(60, 200), 3, 20, 2, 4, 1, 1, 0, 0, 1.0);
        DrawPieSliceShape(&sheet, pie, AngleRange(200, 250), 3, 20, 1, 0, 1, 1, 0, 0, 1.0);
        DrawPieSliceShape(&sheet, RectD(190, 140, 160, 70), AngleRange(30, 300), 3, 20, 1, 0, 1, 1, 0, 0,
                          1.0);
        DrawPieSliceShape(&sheet, RectD(365, 140, 70, 70), AngleRange(45, 180), 2, 0, 1, 0, 2, 2, 0, 0, 1.0);
        // Doughnut slices.
        const RectD ring(20, 260, 160, 70);
        DrawDoughnutSliceShape(&sheet, ring, AngleRange(30, 120), 50, 3, 20, 1, 0, 1, 1, 0, 0, 1.0);
        DrawDoughnutSliceShape(&sheet, ring, AngleRange(150, 330), 50, 3, 20, 1, 0, 1, 1, 0, 0, 1.0);
        DrawDoughnutSliceShape(&sheet, RectD(190, 260, 100, 60), AngleRange(0, 360), 40, 2, 0, 2, 5, 1, 1, 0,
                               0, 1.0);
    }
    {
        SeriesPen series(sheet, kBlue);
        // Ribbons of a 3D line and a 3D area.
        DrawLineSegmentShape(&sheet, 310, 320, 350, 290, 3, 10, 1, 0, 255, 1, 1, 0, 0, 1.0);
        DrawLineSegmentShape(&sheet, 350, 290, 390, 330, 3, 10, 2, 1, 255, 1, 1, 0, 0, 1.0);
        int xs[4] = {410, 440, 480, 510}, ys[4] = {340, 290, 310, 340};
        DrawAreaShape(&sheet, xs, ys, 4, 3, 8, 1, 0, 200, 1, 1, 0, 0, 1.0);
    }
    // Smooth curves in the four line styles and by series.
    const int cx[5] = {20, 80, 140, 200, 260}, cy[5] = {455, 405, 445, 400, 435};
    for (int s = 1; s <= 4; ++s) {
        int shifted[5];
        for (int i = 0; i < 5; ++i)
            shifted[i] = cy[i] - (s - 1) * 8;
        DrawSmoothCurve(&sheet, cx, shifted, 5, 0, RGB(60 * s, 40, 160 - 30 * s), 2, s, 0, 0, 1.0);
    }
    DrawSmoothCurve(&sheet, cx, cy, 5, 2, RGB(200, 0, 0), 3, 5, 280, -10, 1.0);
    DrawCrossMarker(&sheet, 525, 260, 20, 2, 1, RGB(0, 0, 0), true, 1.0);
    DrawLegendBox(&sheet, 460, 145, 30, 20, RGB(0, 0, 0), 2, 9, kGreen, 0, 0, 1.0);
    DrawLegendBox(&sheet, 460, 175, 30, 20, RGB(0, 0, 0), 1, 0, kOrange, 0, 0, 1.0);
    DrawRectShape(&sheet, 460, 205, 30, 20, 2, 3, RGB(0, 0, 0), 1, kBlue, 0, 0, 1.0);
    ExpectSheet(sheet, "solids.png", 40);
}

TEST(ChartGraphShapesTest, GradientSheet) {
    platform::EnsureGuiApplication();
    RasterDC sheet(340, 90);
    for (int d = 0; d < 8; ++d)
        FillGradientRect(&sheet, 5 + (d % 4) * 42, 5 + (d / 4) * 21, 40, 20, 0, 0, 2.0, RGB(20, 40, 160),
                         RGB(250, 230, 120), d);
    ExpectSheet(sheet, "gradients.png");
}

TEST(ChartGraphShapesTest, DevicesWithoutPixelsTakeEveryCall) {
    // The export writers' devices and the measuring device have no pixels:
    // they take the toolkit's calls and draw nothing.
    CDC measuring;
    TextCDC text(&measuring);
    for (CDC* dc : {static_cast<CDC*>(&measuring), static_cast<CDC*>(&text)}) {
        DrawBarShape(dc, 0, 0, 10, 10, 3, 4, 2, 3, 255, 1, 1, true, true, 0, 0, 1.0);
        DrawPieSliceShape(dc, RectD(0, 0, 50, 20), AngleRange(10, 200), 3, 5, 1, 0, 1, 1, 0, 0, 1.0);
        DrawDoughnutSliceShape(dc, RectD(0, 0, 50, 20), AngleRange(10, 200), 50, 3, 5, 1, 0, 1, 1, 0, 0, 1.0);
        for (int style = 1; style <= 7; ++style)
            DrawPointMarker(dc, 5, 5, style, 7, 3, 0, 0, 1.0);
        const int xs[3] = {0, 5, 9}, ys[3] = {0, 5, 0};
        DrawSmoothCurve(dc, xs, ys, 3, 0, 0, 1, 1, 0, 0, 1.0);
        FillGradientRect(dc, 0, 0, 10, 10, 0, 0, 1.0, 0, RGB(255, 255, 255), 4);
        EXPECT_EQ(dc->GetPixel(1, 1), 0xFFFFFFFFu);
    }
}

} // namespace chart_graph_shapes_test
