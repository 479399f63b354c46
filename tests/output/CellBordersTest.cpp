#include <gtest/gtest.h>

#include "FakeDevices.h"
#include "output/CellBorders.h"

namespace {

std::vector<std::string> Polygons(const RecordingDC& dc) {
    std::vector<std::string> out;
    for (const auto& c : dc.CallsStartingWith("Polygon ")) {
        // Only the points: "Polygon a,b c,d ..." up to the pen.
        out.push_back(c.substr(8, c.find(" pen(") - 8));
    }
    return out;
}

BorderLineMap Sides(std::initializer_list<std::pair<const char*, BorderLine>> sides) {
    BorderLineMap map;
    for (const auto& s : sides)
        map.Set(CString(s.first), s.second);
    return map;
}

} // namespace

TEST(CellBorders, ThickLineBandsAndWidthSign) {
    struct Case {
        int w;
        double x1, y1, x2, y2;
        std::string polygon;
    };
    for (const Case& c : {
             Case{3, 0, 0, 10, 0, "0,0 10,0 10,1 0,1"},        // odd width: band 1
             Case{2, 0, 0, 10, 0, "0,0 10,0 10,0 0,0"},        // even width 2: band 0
             Case{4, 0, 0, 10, 0, "0,0 10,0 10,1 0,1"},        // even width 4: band 1
             Case{-3, 0, 0, 10, 10, "0,10 1,10 11,0 10,0"},    // the other diagonal
             Case{3, 0, 0, 0, 10, "0,0 1,0 1,10 0,10"},        // vertical
             Case{1, 0.999996, 0, 10, 0, "1,0 10,0 10,0 1,0"}, // coordinates at five decimals
         }) {
        RecordingDC dc;
        CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
        dc.SelectObject(&pen);
        DrawThickLine(&dc, c.x1, c.y1, c.x2, c.y2, c.w, 0);
        ASSERT_EQ(Polygons(dc).size(), 1u) << c.w;
        EXPECT_EQ(Polygons(dc)[0], c.polygon) << c.w;
        // Filled with the pen's colour.
        EXPECT_NE(dc.CallsStartingWith("Polygon ")[0].find("brush(#0000FF)"), std::string::npos);
    }
    RecordingDC none;
    DrawThickLine(&none, 0, 0, 10, 0, 0, 0); // width 0 draws nothing
    EXPECT_TRUE(Polygons(none).empty());
}

TEST(CellBorders, PatternsEndAsTheLineTypeSays) {
    struct Case {
        int type;
        double end;
        std::vector<std::string> pieces;
    };
    for (const Case& c : {
             // Dots end with the last whole dot that fits.
             Case{1, 8, {"0,0 1,0 1,0 0,0", "3,0 4,0 4,0 3,0", "6,0 7,0 7,0 6,0"}},
             Case{1, 10, {"0,0 1,0 1,0 0,0", "3,0 4,0 4,0 3,0", "6,0 7,0 7,0 6,0", "9,0 10,0 10,0 9,0"}},
             // Dashes end with a shortened dash reaching the end.
             Case{2, 9, {"0,0 2,0 2,0 0,0", "4,0 6,0 6,0 4,0", "8,0 9,0 9,0 8,0"}},
             Case{3, 20, {"0,0 5,0 5,0 0,0", "8,0 9,0 9,0 8,0", "12,0 17,0 17,0 12,0"}},
             Case{3, 15, {"0,0 5,0 5,0 0,0", "8,0 9,0 9,0 8,0", "12,0 15,0 15,0 12,0"}},
             Case{7, 15, {}},
         }) {
        RecordingDC dc;
        DrawThickLine(&dc, 0, 0, c.end, 0, 1, c.type);
        EXPECT_EQ(Polygons(dc), c.pieces) << c.type << " to " << c.end;
    }
    // Right to left: the same pieces, mirrored.
    RecordingDC back;
    DrawThickLine(&back, 9, 0, 0, 0, 1, 2);
    EXPECT_EQ(Polygons(back),
              (std::vector<std::string>{"9,0 7,0 7,0 9,0", "5,0 3,0 3,0 5,0", "1,0 0,0 0,0 1,0"}));
    // A hostile length is bounded, not drawn for hours.
    RecordingDC huge;
    DrawThickLine(&huge, 0, 0, 2e9, 0, 1, 1);
    EXPECT_LE(Polygons(huge).size(), 200000u);
}

TEST(CellBorders, BorderSidesOnThePlainDevice) {
    // Thickness 1 at scale 0.5 is still one unit; thickness 0 is not drawn.
    BorderLineMap map = Sides({{"T", {0, 1, RGB(255, 0, 0)}},
                               {"B", {0, 0, RGB(0, 255, 0)}},
                               {"L", {-1, 5, 0}},
                               {"R", {0, 3, RGB(0, 0, 255)}}});
    RecordingDC dc;
    DrawCellBorders(&dc, 10, 10, 20, 20, 0.5, &map);
    auto polys = dc.CallsStartingWith("Polygon ");
    ASSERT_EQ(polys.size(), 2u);
    EXPECT_EQ(polys[0].substr(8, polys[0].find(" pen(") - 8), "10,10 30,10 30,10 10,10");
    EXPECT_NE(polys[0].find("pen(0,1,#FF0000) brush(#FF0000)"), std::string::npos);
    // "R" at scale 0.5: t = 1.5, n = 1, no shift.
    EXPECT_EQ(polys[1].substr(8, polys[1].find(" pen(") - 8), "30,10 30,10 30,30 30,30");
    // The pen and brush of the device are back afterwards.
    EXPECT_EQ(dc.PenText(), "pen(0,1,#000000)");

    // A thick bottom line moves up by its extra half.
    BorderLineMap bottom = Sides({{"B", {0, 3, 0}}});
    RecordingDC b;
    DrawCellBorders(&b, 0, 0, 10, 10, 1.0, &bottom);
    EXPECT_EQ(Polygons(b), (std::vector<std::string>{"0,9 10,9 10,10 0,10"}));
}

TEST(CellBorders, RecordingDeviceRecordsPlainLinesEvenOfThicknessZero) {
    CDC screen;
    fake::Zel zel(&screen);
    BorderLineMap map = Sides({{"T", {2, 0, RGB(1, 2, 3)}}, {"B", {0, 3, RGB(4, 5, 6)}}, {"DD", {1, 1, 0}}});
    DrawCellBorders(&zel, 0, 0, 10, 10, 1.0, &map);
    EXPECT_EQ(zel.log.calls,
              (std::vector<std::string>{"AddHtmlLine 0,0,10,0 #010203", "AddHtmlLine 0,9,10,9 #040506",
                                        "AddHtmlLine 0,0,10,10 #000000"}));
}

TEST(CellBorders, SecondPdfPathDrawsOneRectangleWhenAllSidesAgree) {
    CDC screen;
    BorderLine same{0, 2, RGB(9, 9, 9)};
    BorderLineMap box = Sides({{"T", same}, {"B", same}, {"L", same}, {"R", same}, {"DU", {0, 1, 0}}});
    fake::Pdf2 pdf(&screen);
    DrawCellBorders(&pdf, 1.5, 2, 10, 20, 2.0, &box);
    EXPECT_EQ(pdf.log.calls,
              (std::vector<std::string>{"SetColor #090909", "DrawStyledRect 1.5,2,10,20 w=2 type=0",
                                        "SetColor #000000", "DrawStyledLine 1.5,22,11.5,2 w=2 type=0"}));
    // One side differs: four separate sides.
    BorderLineMap mixed = Sides({{"T", same}, {"B", same}, {"L", same}, {"R", {0, 1, RGB(9, 9, 9)}}});
    fake::Pdf2 pdf2(&screen);
    DrawCellBorders(&pdf2, 0, 0, 10, 10, 1.0, &mixed);
    EXPECT_EQ(pdf2.log.StartingWith("DrawStyledLine").size(), 4u);
    EXPECT_TRUE(pdf2.log.StartingWith("DrawStyledRect").empty());
    // Thickness 0 is not drawn on the second PDF path.
    BorderLineMap zero = Sides({{"T", {0, 0, 0}}});
    fake::Pdf2 pdf3(&screen);
    DrawCellBorders(&pdf3, 0, 0, 10, 10, 1.0, &zero);
    EXPECT_TRUE(pdf3.log.calls.empty());
}

TEST(CellBorders, FirstPdfPathSelectsThroughTheDeviceAndAddsTheEdgeLine) {
    CDC screen;
    fake::Pdf1 pdf(&screen);
    BorderLineMap map = Sides({{"T", {0, 3, RGB(255, 0, 0)}}});
    DrawCellBorders(&pdf, 0, 0, 10, 10, 1.0, &map);
    auto polys = pdf.log.StartingWith("Polygon");
    ASSERT_EQ(polys.size(), 1u);
    // The PDF device's band is w / 2 and odd widths get a closing line.
    EXPECT_EQ(polys[0], "Polygon 0,0 10,0 10,1 0,1");
    EXPECT_EQ(pdf.log.StartingWith("SelectPen #FF0000").size(), 1u);
    EXPECT_EQ(pdf.log.StartingWith("MoveTo 10,1").size(), 1u);
    EXPECT_EQ(pdf.log.StartingWith("LineTo 0,1").size(), 1u);
}

TEST(CellBorders, SimpleShapes) {
    RecordingDC dc;
    CBrush brush(RGB(1, 1, 1));
    DeviceFillRect(&dc, 1.5, 2.5, 10.0, 5.0, &brush);
    EXPECT_EQ(dc.Calls().back(), "FillRect 1,2,11,7 brush(#010101)");
    DeviceEllipseF(&dc, 0, 0, 8, 6);
    EXPECT_EQ(dc.Calls().back().substr(0, 16), "Ellipse 0,0,8,6 ");
    dc.Clear();
    DeviceFillRoundRectF(&dc, 0, 0, 10, 10, 2); // the screen draws none
    EXPECT_TRUE(dc.Calls().empty());
    DrawRoundRectF(&dc, 0, 0, 10, 10, 0, 1, 3);
    EXPECT_EQ(dc.Calls().back().substr(0, 23), "RoundRect 0,0,10,10,6,6");
    DeviceDrawLine(&dc, 1, 2, 3, 4);
    EXPECT_EQ(dc.Calls()[dc.Calls().size() - 2], "MoveTo 3,4");
    DrawThickRect(&dc, 0, 0, 10, 10, 0, 3);
    EXPECT_EQ(Polygons(dc).size(), 4u);
    EXPECT_EQ(Polygons(dc)[2], "9,0 10,0 10,10 9,10"); // right side at R - 1 for width 3

    CDC screen;
    fake::Pdf1 pdf(&screen);
    DeviceFillRoundRectF(&pdf, 0.5, 0.5, 10, 10, 2.7);
    EXPECT_EQ(pdf.log.calls.back(), "FillRoundRect 0,0,10,10 2,2");
}

TEST(CellBorders, LineCapsAndArrowShortening) {
    RecordingDC dc;
    CPen pen(PS_SOLID, 1, 0);
    dc.SelectObject(&pen);
    // Horizontal line with a filled arrow at its end.
    DrawLineWithCaps(&dc, 0, 10, 100, 10, 1, 0, 0, 1, 12);
    auto polys = Polygons(dc);
    ASSERT_EQ(polys.size(), 2u);
    EXPECT_EQ(polys[0].substr(0, 6), "100,10"); // the arrow's tip
    // The line is shortened by half the cap size at the arrow's end.
    EXPECT_EQ(polys[1], "0,10 94,10 94,10 0,10");
    dc.Clear();
    DrawLineCap(&dc, 50, 50, 2, 5, 1, 0, 10); // circle
    EXPECT_EQ(dc.Calls().back().substr(0, 20), "Ellipse 45,45,55,55 ");
    dc.Clear();
    DrawLineCap(&dc, 50, 50, 1, 4, 0, 0, 10); // diamond
    EXPECT_EQ(Polygons(dc), (std::vector<std::string>{"45,50 50,45 55,50 50,55"}));
    dc.Clear();
    DrawLineCap(&dc, 50, 50, 1, 6, 0, 0, 10); // unknown cap
    EXPECT_TRUE(dc.Calls().empty());
    // A vertical run of -1 never divides by zero.
    DrawLineWithCaps(&dc, 0, 1, 5, 0, 1, 0, 1, 1, 8);
    EXPECT_FALSE(Polygons(dc).empty());
    // A vertical line is shortened along y under its arrow head: the shaft
    // keeps its x instead of leaning toward the head.
    dc.Clear();
    DrawLineWithCaps(&dc, 20, 0, 20, 100, 1, 0, 0, 1, 12);
    polys = Polygons(dc);
    ASSERT_EQ(polys.size(), 2u);
    EXPECT_EQ(polys[1], "20,0 20,0 20,94 20,94");
}
