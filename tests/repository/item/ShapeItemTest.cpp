// Line, rectangle and circle items drawn on a raster page and compared with
// reviewed pictures, and what they hand to the XLS workbook and the preview.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "output/FakeDevices.h"
#include "repository/item/CCircleItem.h"
#include "repository/item/CLineItem.h"
#include "repository/item/CRectangleItem.h"
#include "repository/item/ItemTestSupport.h"

#include "ItemRecordingDevices.h"

namespace {

using itemtest::MakePage;
using itemtest::MakeProps;

// Plain aggregate, so the tests fill it by position: {10, 20, 110, 20, 2, 0, 0, 0, 0, 0} is a line
// from (10, 20) to (110, 20) of thickness 2, with no arrows, in black. A member added or moved
// here silently shifts the meaning of the brace lists below, because all of them but the colour
// are ints.
struct ShapeLineSpec {
    int x1, y1, x2, y2;
    int thickness, lineType, lineDir, startArrow, endArrow;
    COLORREF color;
};

// Goes from spec to item in two stages: what ReportItemProps carries is set before the props are
// moved into the item, and the arrow types, which it does not take from there, go in through
// setters afterwards.
std::unique_ptr<CLineItem> ShapeMakeLine(const ShapeLineSpec& s) {
    ReportItemProps props = MakeProps("LINE", "line", s.x1, s.y1, s.x2, s.y2);
    props.thickness = s.thickness;
    props.lineType = s.lineType;
    props.lineDir = s.lineDir;
    props.fgColor = s.color;
    auto line = std::make_unique<CLineItem>(std::move(props));
    line->SetArrowStartType(s.startArrow);
    line->SetArrowEndType(s.endArrow);
    // Called last, when thickness and both arrow types are in place, so the arrow size is worked
    // out from the final values.
    line->UpdateArrowSize();
    return line;
}

// All nine parameters are ints, so swapped arguments still compile: after the corners come
// transparent, edge type, edge width, thickness and line type. The two colours are fixed here, and
// the XLS picture test compares decoded pixels with the same numbers, so a change here has to be
// made there too.
std::unique_ptr<CRectangleItem> ShapeMakeRect(int x1, int y1, int x2, int y2, int transparent, int edgeType,
                                              int edgeWidth, int thickness, int lineType) {
    ReportItemProps props = MakeProps("RECTANGLE", "rect", x1, y1, x2, y2);
    props.fgColor = RGB(20, 20, 120);
    props.bgColor = RGB(250, 210, 120);
    props.transparent = transparent;
    props.thickness = thickness;
    props.lineType = lineType;
    auto rect = std::make_unique<CRectangleItem>(std::move(props));
    rect->SetEdgeType(edgeType);
    rect->SetEdgeWidth(edgeWidth);
    return rect;
}

// The fill colour is repeated in the XLS test, which looks for RGB(170, 220, 250) in the middle of
// the decoded ellipse.
std::unique_ptr<CCircleItem> ShapeMakeCircle(int x1, int y1, int x2, int y2, int transparent) {
    ReportItemProps props = MakeProps("CIRCLE", "circle", x1, y1, x2, y2);
    props.fgColor = RGB(150, 0, 0);
    props.bgColor = RGB(170, 220, 250);
    props.transparent = transparent;
    props.thickness = 4; // drawn devices keep a one-unit outline
    return std::make_unique<CCircleItem>(std::move(props));
}

// An owner whose settings the test sets and which keeps the link rectangles
// the preview is given.
class ShapeTestOwner : public IItemOwner {
public:
    // Handed out by reference, so a test can change a setting after SetOwner and the next Draw
    // that asks the owner sees it. The tests use this to draw the same item with a mode off and
    // then on.
    ItemSettings settings;
    IOutputControl control;
    CPoint origin{0, 0};
    // Grows by one entry for each SetLinkItemRect call and is not cleared here, so its size counts
    // the calls since the owner was made.
    std::vector<std::pair<CString, CRect>> links;
    const ItemSettings& GetItemSettings() const override { return settings; }
    const IOutputControl* GetOutputControl() const override { return &control; }
    bool HasPreview() const override { return true; }
    CPoint GetPreviewOrigin() const override { return origin; }
    void SetLinkItemRect(const CString& id, const CRect& rect) override { links.emplace_back(id, rect); }
};

TEST(ShapeItem, LinesOfEveryKind) {
    auto page = MakePage(300, 200);
    const std::vector<ShapeLineSpec> lines = {
        // horizontal: thin, thick, dotted, dashed, dash-dot; arrows of each kind
        {10, 10, 140, 10, 1, 0, 0, 0, 0, RGB(0, 0, 0)},
        {10, 25, 140, 25, 4, 0, 0, 0, 0, RGB(200, 0, 0)},
        {10, 40, 140, 40, 2, 1, 0, 0, 0, RGB(0, 0, 200)},
        {10, 52, 140, 52, 2, 2, 0, 0, 0, RGB(0, 120, 0)},
        {10, 64, 140, 64, 2, 3, 0, 0, 0, RGB(120, 0, 120)},
        {10, 82, 140, 82, 1, 0, 0, 1, 2, RGB(0, 0, 0)},
        {10, 100, 140, 100, 3, 0, 0, 4, 5, RGB(0, 90, 160)},
        {10, 118, 140, 118, 6, 0, 0, 3, 1, RGB(160, 60, 0)},
        // vertical, thin and thick
        {160, 10, 160, 120, 1, 0, 0, 0, 0, RGB(0, 0, 0)},
        {180, 10, 180, 120, 3, 2, 0, 0, 0, RGB(200, 0, 0)},
        // diagonals: top-left to bottom-right and bottom-left to top-right
        {200, 10, 290, 90, 2, 0, 0, 0, 1, RGB(0, 0, 200)},
        {200, 100, 290, 190, 3, 0, 1, 1, 0, RGB(0, 140, 0)},
        // thickness 0: the drawing layer draws no line
        {10, 140, 140, 140, 0, 0, 0, 0, 0, RGB(0, 0, 0)},
        // a line of no length draws only its heads
        {80, 170, 80, 170, 1, 0, 0, 0, 5, RGB(0, 0, 0)},
    };
    // Every line goes on the same page, so one reference picture covers them all and a changed row
    // shows up as a difference in that picture.
    for (const auto& spec : lines)
        ShapeMakeLine(spec)->Draw(page.get(), 0, 0, 1.0);
    itemtest::ExpectPicture(*page, "shape-lines.png");
}

TEST(ShapeItem, ThinLineKeepsOnePixelWhenScaledDown) {
    auto page = MakePage(100, 60);
    // Thickness 1 at scale 0.5 is still one pixel, not none.
    ShapeMakeLine({10, 20, 150, 20, 1, 0, 0, 0, 0, RGB(0, 0, 0)})->Draw(page.get(), 0, 0, 0.5);
    // Both y coordinates are 20, and 20 * 0.5 = 10, so row 10 is black. Row 11 must stay white,
    // which shows that the line did not grow to two pixels.
    EXPECT_EQ(page->GetPixel(40, 10), RGB(0, 0, 0));
    EXPECT_EQ(page->GetPixel(40, 11), RGB(255, 255, 255));
    // The band origin moves the line: (x + x1) * scale.
    auto moved = MakePage(100, 60);
    // x runs from (20 + 10) * 0.5 = 15 to (20 + 50) * 0.5 = 35, and y is (40 + 20) * 0.5 = 30.
    // Pixel 20 therefore lies on the line, and pixel 14 is the one just before its start.
    ShapeMakeLine({10, 20, 50, 20, 1, 0, 0, 0, 0, RGB(0, 0, 0)})->Draw(moved.get(), 20, 40, 0.5);
    EXPECT_EQ(moved->GetPixel(20, 30), RGB(0, 0, 0));
    EXPECT_EQ(moved->GetPixel(14, 30), RGB(255, 255, 255));
}

TEST(ShapeItem, BoxesAndEllipses) {
    auto page = MakePage(300, 200);
    ShapeMakeRect(10, 10, 90, 60, 0, 0, 0, 1, 0)->Draw(page.get(), 0, 0, 1.0);   // filled, square
    ShapeMakeRect(110, 10, 190, 60, 1, 0, 0, 4, 2)->Draw(page.get(), 0, 0, 1.0); // transparent, dashed, thick
    ShapeMakeRect(210, 10, 290, 60, 0, 1, 12, 2, 0)->Draw(page.get(), 0, 0, 1.0); // filled, rounded
    ShapeMakeRect(10, 80, 90, 130, 1, 1, 10, 1, 0)->Draw(page.get(), 0, 0, 1.0);  // transparent, rounded
    ShapeMakeRect(110, 80, 190, 130, 0, 0, 0, 3, 1)->Draw(page.get(), 0, 0, 1.0); // filled, dotted, thick
    ShapeMakeCircle(210, 80, 290, 130, 0)->Draw(page.get(), 0, 0, 1.0);           // filled ellipse
    ShapeMakeCircle(20, 145, 70, 195, 1)->Draw(page.get(), 0, 0, 1.0);            // transparent circle
    // A transparent shape over a filled one leaves the fill visible.
    ShapeMakeRect(110, 145, 190, 195, 0, 0, 0, 1, 0)->Draw(page.get(), 0, 0, 1.0);
    ShapeMakeCircle(120, 150, 180, 190, 1)->Draw(page.get(), 0, 0, 1.0);
    ShapeMakeRect(125, 160, 175, 180, 1, 0, 0, 1, 0)->Draw(page.get(), 0, 0, 1.0);
    itemtest::ExpectPicture(*page, "shape-boxes.png");
}

TEST(ShapeItem, TransparentShapesPutTheBrushBack) {
    auto page = MakePage(100, 100);
    // The test selects a brush and a pen of its own and later compares pointers, so a shape has to
    // put back the very object it found, not just one of the same colour.
    CBrush own(RGB(1, 2, 3));
    CPen ownPen(PS_SOLID, 1, RGB(4, 5, 6));
    page->SelectObject(&own);
    page->SelectObject(&ownPen);
    ShapeMakeRect(10, 10, 50, 50, 1, 0, 0, 1, 0)->Draw(page.get(), 0, 0, 1.0);
    EXPECT_EQ(page->GetCurrentBrush(), &own);
    ShapeMakeRect(10, 10, 50, 50, 1, 1, 5, 1, 0)->Draw(page.get(), 0, 0, 1.0);
    EXPECT_EQ(page->GetCurrentBrush(), &own);
    ShapeMakeCircle(10, 10, 50, 50, 1)->Draw(page.get(), 0, 0, 1.0);
    EXPECT_EQ(page->GetCurrentBrush(), &own);
    ShapeMakeCircle(10, 10, 50, 50, 0)->Draw(page.get(), 0, 0, 1.0);
    EXPECT_EQ(page->GetCurrentBrush(), &own);
    // Arrow heads on both ends make the line use a brush as well as a pen, so both are checked
    // after it.
    ShapeMakeLine({0, 60, 90, 60, 2, 0, 0, 1, 1, RGB(0, 0, 0)})->Draw(page.get(), 0, 0, 1.0);
    EXPECT_EQ(page->GetCurrentBrush(), &own);
    // One check is enough for the five draws above: a shape that puts back what it found also
    // hands on a wrong pen left by an earlier shape, so a pen lost on the way is still missing
    // here.
    EXPECT_EQ(page->GetCurrentPen(), &ownPen);

    // PDF keeps a fill mode, not a brush: a transparent shape restores it.
    CDC screen;
    fake::Pdf1 pdf(&screen);
    // A precondition for the check below: if the device started in NULL_BRUSH, the mode after
    // drawing would say nothing about restoring it.
    ASSERT_NE(pdf.GetBrushMode(), NULL_BRUSH);
    ShapeMakeCircle(10, 10, 50, 50, 1)->Draw(&pdf, 0, 0, 1.0);
    EXPECT_NE(pdf.GetBrushMode(), NULL_BRUSH);
    // Shows that the circle really reached the device. Without this, a Draw that did nothing would
    // pass the brush mode check as well.
    EXPECT_FALSE(pdf.log.StartingWith("Ellipse").empty());
}

TEST(ShapeItem, PdfGetsPenAndBrushOfTheShape) {
    CDC screen;
    fake::Pdf1 pdf(&screen);
    ShapeMakeLine({0, 10, 100, 10, 2, 0, 0, 0, 1, RGB(255, 0, 0)})->Draw(&pdf, 0, 0, 1.0);
    // Exactly one: the line colour is selected as a pen once, even though this line has a shaft
    // and a head.
    EXPECT_EQ(pdf.log.StartingWith("SelectPen #FF0000").size(), 1u);
    // Arrow heads are filled with the line colour.
    EXPECT_FALSE(pdf.log.StartingWith("SelectBrush #FF0000").empty());
    // Drops the calls of the line, so the counts below belong to the rectangle alone.
    pdf.log.calls.clear();
    ShapeMakeRect(10, 10, 60, 40, 0, 1, 6, 2, 0)->Draw(&pdf, 0, 0, 1.0);
    // A rounded box is filled by PDF's own operation, then outlined.
    EXPECT_EQ(pdf.log.StartingWith("FillRoundRect").size(), 1u);
    // The match is on the start of the entry, so the FillRoundRect call is not counted here a
    // second time.
    EXPECT_EQ(pdf.log.StartingWith("RoundRect").size(), 1u);
}

TEST(ShapeItem, LinkedShapesGiveThePreviewTheirArea) {
    ShapeTestOwner owner;
    owner.origin = CPoint(100, 50);
    auto rect = ShapeMakeRect(10, 20, 60, 40, 1, 0, 0, 1, 0);
    rect->SetOwner(&owner);
    ReportItemProps props = MakeProps("LINE", "link-line", 0, 0, 30, 0);
    props.linked = 1;
    CLineItem line(std::move(props));
    line.SetOwner(&owner);
    auto page = MakePage(50, 50);

    line.Draw(page.get(), 0, 0, 1.0);
    EXPECT_TRUE(owner.links.empty()) << "only while the preview collects";
    // Changed after both items already have their owner, and it stays on for the rest of the test,
    // so the PDF draw at the end is refused for its device and not for the mode.
    owner.settings.linkCaptureMode = 1;
    rect->Draw(page.get(), 0, 0, 1.0);
    EXPECT_TRUE(owner.links.empty()) << "the rectangle is not linked";
    line.Draw(page.get(), 5, 10, 2.0);
    ASSERT_EQ(owner.links.size(), 1u);
    EXPECT_EQ(owner.links[0].first, CString("link-line"));
    // The rectangle is ((band origin + item) * scale) + preview origin: left (5 + 0) * 2 + 100 =
    // 110, right (5 + 30) * 2 + 100 = 170, top and bottom (10 + 0) * 2 + 50 = 70. A horizontal
    // line therefore gives an area of no height.
    EXPECT_EQ(owner.links[0].second, CRect(110, 70, 170, 70));
    // Only the screen has a preview.
    CDC screen;
    fake::Pdf1 pdf(&screen);
    line.Draw(&pdf, 0, 0, 1.0);
    EXPECT_EQ(owner.links.size(), 1u);
}

// --- the XLS workbook's pictures -----------------------------------------------

struct ShapeXlsPicture {
    // The log entry as the fake device wrote it. Width and height stay 0 for a SetCellType entry
    // and for a picture that cannot be decoded.
    std::string call;
    int width = 0, height = 0;
};

// Draws the item on a fake XLS device and returns its cell states and pictures in call order,
// leaving out other calls. The log holds only text, so the bytes are collected separately and the
// nth AddPicture entry is matched with the nth collected picture.
std::vector<ShapeXlsPicture> ShapeXlsPictures(CReportItem& item, double scale) {
    CDC screen;
    std::vector<ShapeXlsPicture> out;
    // Decode each placed picture to check its pixel size.
    struct Capture : fake::Xls {
        using fake::Xls::Xls;
        std::vector<std::vector<uint8_t>> all;
        void AddPicture(int x, int y, int w, int h, std::vector<uint8_t> bytes) override {
            // Copied before the bytes are moved on to the base class, whose own call is still
            // needed because it writes the log entry that the loop below reads.
            all.push_back(bytes);
            fake::Xls::AddPicture(x, y, w, h, std::move(bytes));
        }
    } capture(&screen);
    item.Draw(&capture, 0, 0, scale);
    size_t n = 0;
    for (const auto& call : capture.log.calls) {
        // rfind with position 0 matches only at the start of the entry, so it works as a prefix
        // test.
        if (call.rfind("AddPicture", 0) != 0 && call.rfind("SetCellType", 0) != 0)
            continue;
        ShapeXlsPicture p;
        p.call = call;
        if (call.rfind("AddPicture", 0) == 0 && n < capture.all.size()) {
            CxImage picture;
            if (picture.Decode(capture.all[n].data(), capture.all[n].size())) {
                p.width = static_cast<int>(picture.GetWidth());
                p.height = static_cast<int>(picture.GetHeight());
            }
            // Counted even when decoding failed, so the pictures after it stay paired with their
            // own log entries.
            ++n;
        }
        out.push_back(p);
    }
    return out;
}

TEST(ShapeItem, XlsGetsLinesAsPicturesOnlyWhenAsked) {
    ShapeTestOwner owner;
    auto horizontal = ShapeMakeLine({10, 20, 110, 20, 2, 0, 0, 0, 0, RGB(0, 0, 0)});
    horizontal->SetOwner(&owner);
    // With the owner's export setting at its default, the line leaves neither a picture nor a cell
    // state.
    EXPECT_TRUE(ShapeXlsPictures(*horizontal, 1.0).empty());

    owner.settings.excelExportLineItem = 1;
    struct Case {
        const char* what;
        ShapeLineSpec line;
        double scale;
        const char* cellType; // null: nothing reaches the workbook
        // Compared as a prefix. The trailing space closes the last number, so a height of 4 does
        // not also match 40.
        const char* placed;
        int width, height;
    };
    const Case cases[] = {
        // Unscaled: at the item's report place, 4 high for thickness 2.
        {"horizontal", {10, 20, 110, 20, 2, 0, 0, 0, 0, 0}, 2.0, "Line", "AddPicture 10,20,100,4 ", 100, 4},
        {"diagonal", {0, 0, 60, 30, 1, 0, 1, 0, 0, 0}, 1.0, "Image", "AddPicture 0,0,60,30 ", 60, 30},
        // As wide as its heads, of type "Image".
        {"vertical with arrows",
         {5, 0, 5, 50, 3, 0, 0, 1, 1, 0},
         1.0,
         "Image",
         "AddPicture 5,0,10,50 ",
         10,
         50},
        // No picture, and not even its cell state.
        {"thickness 0", {0, 0, 60, 0, 0, 0, 0, 0, 0, 0}, 1.0, nullptr, "", 0, 0},
    };
    for (const Case& c : cases) {
        auto line = ShapeMakeLine(c.line);
        line->SetOwner(&owner);
        const auto pictures = ShapeXlsPictures(*line, c.scale);
        if (!c.cellType) {
            EXPECT_TRUE(pictures.empty()) << c.what;
            continue;
        }
        // Guards the two indexed entries below: the cell state comes first, then the picture. An
        // ASSERT leaves the whole test, so the remaining cases do not run after a failure here.
        ASSERT_EQ(pictures.size(), 2u) << c.what;
        EXPECT_EQ(pictures[0].call, std::string("SetCellType ") + c.cellType) << c.what;
        EXPECT_EQ(pictures[1].call.rfind(c.placed, 0), 0u) << c.what << ": " << pictures[1].call;
        EXPECT_EQ(pictures[1].width, c.width) << c.what;
        EXPECT_EQ(pictures[1].height, c.height) << c.what;
    }
}

TEST(ShapeItem, XlsGetsRectanglesAndEllipsesAsPictures) {
    // A plain transparent box: its four edges, at the scaled place.
    auto plain = ShapeMakeRect(10, 10, 60, 40, 1, 0, 0, 2, 0);
    auto pictures = ShapeXlsPictures(*plain, 2.0);
    // Four edges with two entries each, a cell state and then its picture, so the pictures sit at
    // the odd indexes: top 1, bottom 3, left 5, right 7.
    ASSERT_EQ(pictures.size(), 8u);
    EXPECT_EQ(pictures[0].call, "SetCellType Line");
    // At scale 2 the box (10, 10)-(60, 40) becomes (20, 20)-(120, 80), so the horizontal edges are
    // 100 long and the vertical ones 60. The substring lengths differ because "20,20,4,60" is one
    // character shorter than the other places; what follows the cut is not compared.
    EXPECT_EQ(pictures[1].call.substr(0, 26), "AddPicture 20,20,100,4 byt");
    EXPECT_EQ(pictures[3].call.substr(0, 26), "AddPicture 20,80,100,4 byt");
    EXPECT_EQ(pictures[5].call.substr(0, 25), "AddPicture 20,20,4,60 byt");
    EXPECT_EQ(pictures[7].call.substr(0, 26), "AddPicture 120,20,4,60 byt");
    EXPECT_EQ(pictures[7].width, 4);
    EXPECT_EQ(pictures[7].height, 60);

    // A filled box taller than wide: one picture, filled over its full height.
    CDC screen;
    fake::Xls xls(&screen);
    ShapeMakeRect(0, 0, 20, 50, 0, 0, 0, 1, 0)->Draw(&xls, 0, 0, 1.0);
    ASSERT_EQ(xls.log.StartingWith("AddPicture").size(), 1u);
    EXPECT_EQ(xls.log.StartingWith("SetCellType")[0], "SetCellType Image");
    CxImage picture;
    ASSERT_TRUE(picture.Decode(xls.last.data(), xls.last.size()));
    ASSERT_EQ(picture.GetWidth(), 20u);
    ASSERT_EQ(picture.GetHeight(), 50u);
    // Row 45 lies below the box's width of 20, so a fill that took the width for the height would
    // miss this pixel.
    const RGBQUAD inside = picture.GetPixelColor(10, 45, false);
    EXPECT_EQ(RGB(inside.rgbRed, inside.rgbGreen, inside.rgbBlue), RGB(250, 210, 120));
    // The border is drawn to W - 1 and H - 1: the last column and row.
    for (auto [px, py] : {std::pair{19, 25}, std::pair{10, 49}, std::pair{0, 25}, std::pair{10, 0}}) {
        const RGBQUAD edge = picture.GetPixelColor(px, py, false);
        EXPECT_EQ(RGB(edge.rgbRed, edge.rgbGreen, edge.rgbBlue), RGB(20, 20, 120)) << px << "," << py;
    }

    // A transparent box of thickness 0 leaves no edge pictures.
    auto none = ShapeMakeRect(0, 0, 20, 20, 1, 0, 0, 0, 0);
    EXPECT_TRUE(ShapeXlsPictures(*none, 1.0).empty());
    // A box with no size never reaches the workbook.
    auto flat = ShapeMakeRect(0, 0, 0, 20, 0, 0, 0, 1, 0);
    EXPECT_TRUE(ShapeXlsPictures(*flat, 1.0).empty());
    // An ellipse is one picture of its box: filled inside, white in the
    // corners the ellipse leaves out.
    fake::Xls oval(&screen);
    ShapeMakeCircle(0, 0, 40, 20, 0)->Draw(&oval, 0, 0, 1.0);
    ASSERT_EQ(oval.log.StartingWith("AddPicture").size(), 1u);
    EXPECT_EQ(oval.log.StartingWith("SetCellType")[0], "SetCellType Image");
    CxImage ellipse;
    ASSERT_TRUE(ellipse.Decode(oval.last.data(), oval.last.size()));
    ASSERT_EQ(ellipse.GetWidth(), 40u);
    ASSERT_EQ(ellipse.GetHeight(), 20u);
    const RGBQUAD middle = ellipse.GetPixelColor(20, 10, false);
    EXPECT_EQ(RGB(middle.rgbRed, middle.rgbGreen, middle.rgbBlue), RGB(170, 220, 250));
    // The ellipse touches its box only at the middle of each side, so (1, 1) lies outside it,
    // while (20, 10) above is its centre.
    const RGBQUAD corner = ellipse.GetPixelColor(1, 1, false);
    EXPECT_EQ(RGB(corner.rgbRed, corner.rgbGreen, corner.rgbBlue), RGB(255, 255, 255));
}

TEST(ShapeItem, HugeShapesStayBounded) {
    // Geometry from a definition can be anything.
    auto page = MakePage(50, 50);
    CDC screen;
    fake::Pdf1 pdf(&screen);
    // The same four shapes go to a raster page and to the PDF device, since each takes its own
    // drawing path.
    for (CDC* dc : {static_cast<CDC*>(page.get()), static_cast<CDC*>(&pdf)}) {
        // The width alone is 4,000,000,000, above the largest 32-bit int of 2,147,483,647, and
        // that is before the scale of 1000. Edge width and thickness are just as large.
        ShapeMakeRect(-2000000000, 0, 2000000000, 2000000000, 0, 1, 2000000000, 2000000000, 0)
            ->Draw(dc, 0, 0, 1000.0);
        ShapeMakeRect(0, 0, 2000000000, 2000000000, 1, 0, 0, 2000000000, 3)->Draw(dc, 0, 0, 1000.0);
        ShapeMakeCircle(0, 0, 2000000000, 2000000000, 0)->Draw(dc, 0, 0, 1000.0);
        ShapeMakeLine({0, 0, 2000000000, 2000000000, 2000000000, 1, 1, 1, 1, 0})->Draw(dc, 0, 0, 1000.0);
    }
    // No output is compared: the test passes when every Draw above returns.
    SUCCEED();
}

TEST(ShapeItem, HiddenShapesDrawNothing) {
    auto page = MakePage(60, 60);
    ReportItemProps props = MakeProps("RECTANGLE", "hidden", 5, 5, 50, 50);
    props.visible = 0;
    // Filled with black on purpose: if the item were drawn, the pixel at (25, 25) would be black
    // and not the white of the page.
    props.transparent = 0;
    props.bgColor = RGB(0, 0, 0);
    CRectangleItem rect(std::move(props));
    rect.Draw(page.get(), 0, 0, 1.0);
    EXPECT_EQ(page->GetPixel(25, 25), RGB(255, 255, 255));
    rect.Draw(nullptr, 0, 0, 1.0); // no device: nothing, no crash
}

// --- what every device gets -----------------------------------------------------

TEST(ShapeItem, LineCallsOnEveryDevice) {
    ShapeTestOwner owner;
    std::string table;
    auto diagonal = ShapeMakeLine({10, 20, 70, 50, 2, 1, 1, 1, 3, RGB(200, 0, 0)});
    diagonal->SetOwner(&owner);
    table += "=== diagonal, bottom-left to top-right, dotted, arrows, scale 2\n" +
             itemrec::RecordItemOnEveryDevice(*diagonal, 5, 5, 2.0);
    // Switched on only after the diagonal line has been recorded, so the first part of the table
    // is taken with XLS line items off and the second with them on. Moving this line up changes
    // the expected file.
    owner.settings.excelExportLineItem = 1;
    auto horizontal = ShapeMakeLine({0, 10, 50, 10, 3, 0, 0, 0, 0, RGB(0, 0, 0)});
    horizontal->SetOwner(&owner);
    horizontal->SetPageBandMarker(0);
    horizontal->SetTableEdgeItem(1);
    table += "=== horizontal in a page header, with XLS line items on\n" +
             itemrec::RecordItemOnEveryDevice(*horizontal, 0, 0, 1.0);
    // Both parts are compared in one go, so their order and their headings belong to the expected
    // text.
    itemrec::ExpectItemTable(table, "line-item-calls.txt");
}

TEST(ShapeItem, RectangleAndCircleCallsOnEveryDevice) {
    std::string table;
    // The item is a temporary that lives until the end of the statement, which is long enough
    // because the recording is returned as a string.
    table += "=== filled rounded rectangle\n" +
             itemrec::RecordItemOnEveryDevice(*ShapeMakeRect(10, 10, 60, 40, 0, 1, 6, 2, 0), 0, 0, 1.0);
    table += "=== transparent square rectangle, dashed, scale 2\n" +
             itemrec::RecordItemOnEveryDevice(*ShapeMakeRect(10, 10, 60, 40, 1, 0, 0, 2, 2), 0, 0, 2.0);
    table += "=== rectangle with edge type 2\n" +
             itemrec::RecordItemOnEveryDevice(*ShapeMakeRect(0, 0, 30, 20, 0, 2, 4, 1, 0), 0, 0, 1.0);
    itemrec::ExpectItemTable(table, "rectangle-item-calls.txt");

    // Assigned, not appended: the rectangle table has been compared already, and the circles start
    // a new one for their own file.
    table = "=== filled ellipse\n" +
            itemrec::RecordItemOnEveryDevice(*ShapeMakeCircle(10, 10, 70, 40, 0), 0, 0, 1.0);
    table += "=== transparent circle\n" +
             itemrec::RecordItemOnEveryDevice(*ShapeMakeCircle(0, 0, 30, 30, 1), 5, 5, 1.0);
    itemrec::ExpectItemTable(table, "circle-item-calls.txt");
}

} // namespace
