#include "repository/item/CCheckBoxItem.h"

#include "output/CellBorders.h"
#include "output/OutputDevice.h"
#include "output/ReportFont.h"
#include "repository/item/ItemDeviceObjects.h"
#include "supporter/ValueConvert.h"

namespace {

// The box is 12 report units square; the caption starts after it and a gap.
constexpr double kBoxSide = 12.0;
constexpr double kCaptionOffset = 14.0;
constexpr COLORREF kBoxColor = 0x404040;

} // namespace

int CCheckBoxItem::GetCheckState() const {
    return StringToBool(GetValue()) ? 1 : 0;
}

void CCheckBoxItem::Draw(CDC* dc, double x, double y, double scale) {
    if (!IsVisibleOn(dc))
        return;
    const int kind = GetDeviceKind(dc);
    const CString caption = GetCheckValue();
    if (DrawTextToWriter(dc, kind, x, y, scale, TextEntry{caption, true, GetCheckState()}))
        return;

    const ItemDeviceBox b = GetDeviceBox(x, y, scale);
    const bool screen = kind != kDevicePdf;
    const double side = kBoxSide * scale;
    const double boxTop = b.top + b.height * 0.5 - side * 0.5;

    if (screen && Settings().linkCaptureMode && GetLinked()) {
        // A check box is never edited in place: only its link is captured.
        const CPoint origin = GetOwner().GetPreviewOrigin();
        const int left = TruncUnit(origin.x + b.left);
        const int top = TruncUnit(origin.y + b.top);
        GetOwner().SetLinkItemRect(GetId(),
                                   CRect(left, top, left + TruncUnit(b.width), top + TruncUnit(b.height)));
    }

    std::unique_ptr<CFont> font = CreateReportFont(GetFaceName(), GetFontStyle(), GetFontSize(), 0);
    DeviceSetBkMode(dc, kind, TRANSPARENT);
    const ItemBackground background(dc, kind, GetTransparent() != 0, GetBackColor(), b.left, b.top, b.width,
                                    b.height);

    CPen boxPen(PS_SOLID, 2, kBoxColor);
    CPen* previousPen = DeviceSelectPen(dc, kind, &boxPen);
    DrawThickRect(dc, b.left + 1, boxTop, side, side, GetLineType(), 2);
    if (GetCheckState()) {
        const CPoint tick[3] = {
            CPoint(TruncUnit(b.left + 3 * scale), TruncUnit(boxTop + 5 * scale)),
            CPoint(TruncUnit(b.left + 5 * scale), TruncUnit(boxTop + 9 * scale)),
            CPoint(TruncUnit(b.left + 9 * scale), TruncUnit(boxTop + 2 * scale)),
        };
        if (screen) {
            CPen tickPen(PS_SOLID, 2, kBoxColor);
            CPen* beforeTick = DeviceSelectPen(dc, kind, &tickPen);
            dc->MoveTo(tick[0].x, tick[0].y);
            dc->Polyline(tick, 3);
            DeviceSelectPen(dc, kind, beforeTick ? beforeTick : &boxPen);
        } else {
            DrawThickLine(dc, tick[0].x, tick[0].y, tick[1].x, tick[1].y, GetThickness(), 0);
            DrawThickLine(dc, tick[1].x, tick[1].y, tick[2].x, tick[2].y, GetThickness(), 0);
        }
    }
    RestoreItemPen(dc, kind, previousPen);

    if (!screen)
        DrawCellBorders(dc, b.left, b.top, b.width, b.height, scale, GetBorderLines(), 1);

    DeviceSetTextColor(dc, kind, GetForeColor());
    CFont* previousFont = DeviceSelectFont(dc, kind, font.get());
    DrawText(dc, x + GetLeft() + kCaptionOffset, y + GetTop(), caption, scale);
    RestoreItemFont(dc, kind, previousFont);
}
