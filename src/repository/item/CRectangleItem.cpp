#include "repository/item/CRectangleItem.h"

#include <algorithm>

#include "output/CellBorders.h"
#include "output/OutputDevice.h"
#include "repository/item/ShapeItemOutput.h"

namespace {

// The OpenDocument writers take both colours and the transparent flag.
template <class Writer>
void RectAddOpenDocument(const CRectangleItem& item, Writer* writer, const ItemDeviceBox& box) {
    writer->SetFontColor(item.GetForeColor());
    writer->SetBackColor(item.GetBackColor());
    writer->SetTransparent(item.GetTransparent());
    writer->AddRect(box.left, box.top, box.width, box.height, item.GetLineType(), item.GetThickness());
}

} // namespace

void CRectangleItem::Draw(CDC* dc, double x, double y, double scale) {
    if (!dc || !IsVisibleOn(dc))
        return;
    const ItemDeviceBox box = GetDeviceBox(x, y, scale);
    const int kind = GetDeviceKind(dc);
    const bool filled = GetTransparent() == 0;
    switch (kind) {
    case kDeviceText:
    case kDeviceOds:
        return;
    case kDeviceHwp: {
        // An empty cell whose border is the rectangle's outline.
        auto* hwp = static_cast<HwpCDC*>(dc);
        hwp->SetFontColor(GetForeColor());
        hwp->SetFont(CString(u"굴림체"), 0, 6);
        hwp->SetUnderline(0);
        hwp->SetHAlign(0);
        hwp->SetVAlign(0);
        if (filled)
            hwp->SetBackColor(GetBackColor());
        hwp->SetRectBorder(GetLineType(), GetThickness());
        hwp->SetLineSpace(0);
        hwp->AddText(box.left, box.top, box.width, box.height, CString(), CString(), EntryMargins{});
        return;
    }
    case kDeviceHml: {
        auto* hml = static_cast<HmlCDC*>(dc);
        hml->ClearTextLines();
        hml->shape.lineType = GetLineType();
        hml->shape.thickness = GetThickness();
        SetShapeColors(hml, *this);
        hml->shape.edgeWidth = GetEdgeWidth();
        AddHmlShapeCell(*this, hml, box, CString("RECTANGLE"));
        return;
    }
    case kDevicePptx:
        // A square-cornered rectangle is a rounded one of radius 0.
        static_cast<PptxCDC*>(dc)->SetCornerRadius(GetEdgeType() == 1 ? GetEdgeWidth() : 0);
        AddPptxShape(*this, static_cast<PptxCDC*>(dc), box, CString("RECT"));
        return;
    case kDeviceDocx: {
        auto* docx = static_cast<DocxCDC*>(dc);
        SetShapeColors(docx, *this);
        docx->AddRect(box.left, box.top, box.width, box.height, GetLineType(), GetThickness(),
                      GetTableEdgeItem(), GetPageBandMarker());
        return;
    }
    case kDeviceOdp:
        RectAddOpenDocument(*this, static_cast<OdpCDC*>(dc), box);
        return;
    case kDeviceOdt:
        RectAddOpenDocument(*this, static_cast<OdtCDC*>(dc), box);
        return;
    case kDeviceRtf: {
        auto* rtf = static_cast<RtfCDC*>(dc);
        SetShapeColors(rtf, *this);
        rtf->AddRect(box.left, box.top, box.width, box.height, GetLineType(), GetThickness());
        return;
    }
    case kDeviceZrf: {
        ZelItemRecord record = MakeItemRecord(*this, x, y);
        record.edgeType = GetEdgeType();
        record.edgeWidth = GetEdgeWidth();
        static_cast<ZelCDC*>(dc)->AddRect(record);
        return;
    }
    case kDeviceXls:
        AddXlsPictures(static_cast<XLSCDC*>(dc), box, scale);
        return;
    case kDeviceXlsx: {
        auto* xlsx = static_cast<XLSXCDC*>(dc);
        xlsx->SetCellType(CString("Rect"));
        xlsx->AddRect(box.left, box.top, box.width, box.height, filled ? GetBackColor() : 0, GetLineType(),
                      GetThickness(), GetForeColor(), GetEdgeType() == 1 ? 1 : 0, GetEdgeWidth());
        return;
    }
    case kDevicePdf:
        DrawBox(dc, kind, box, scale);
        return;
    default:
        CaptureItemLinkRect(*this, box);
        DrawBox(dc, kind, box, scale);
        return;
    }
}

void CRectangleItem::DrawBox(CDC* dc, int kind, const ItemDeviceBox& deviceBox, double scale) const {
    const ItemDeviceBox box = BoundedDrawBox(deviceBox);
    const int t = ItemDeviceThickness(GetThickness(), scale);
    const int r = ItemDeviceThickness(GetEdgeWidth(), scale);
    ItemBrushScope fill(dc, kind, GetTransparent() != 0, GetBackColor());
    if (CBrush* brush = fill.GetBrush()) {
        if (GetEdgeType() == 0)
            DeviceFillRect(dc, box.left, box.top, box.width, box.height, brush);
        else
            // Only PDF fills here; the screen's rounded outline below fills
            // with the selected brush.
            DeviceFillRoundRectF(dc, box.left, box.top, box.width, box.height, r);
    }
    if (GetEdgeType() == 0) {
        ItemPenScope pen(dc, kind, PS_SOLID, 1, GetForeColor());
        DrawThickRect(dc, box.left, box.top, box.width, box.height, GetLineType(), t);
        return;
    }
    // The screen strokes the rounded outline with the pen; dashed and
    // dash-dot outlines take the pen's user style there.
    int style = PS_INSIDEFRAME;
    if (kind != kDevicePdf && (GetLineType() == 2 || GetLineType() == 3))
        style = PS_INSIDEFRAME + 1;
    ItemPenScope pen(dc, kind, style, TruncUnit(t * 0.5), GetForeColor());
    DrawRoundRectF(dc, box.left, box.top, box.width, box.height, GetLineType(), t, r);
}

// The workbook has no shapes: a plain transparent box becomes its four
// edges as line pictures, any other box one picture of the whole box.
void CRectangleItem::AddXlsPictures(XLSCDC* xls, const ItemDeviceBox& box, double scale) const {
    const int W = TruncUnit(box.width), H = TruncUnit(box.height);
    const int x = TruncUnit(box.left), y = TruncUnit(box.top);
    const int T2 = ItemXlsThickness(GetThickness());
    const int t = ItemDeviceThickness(GetThickness(), scale);
    const int r = ItemDeviceThickness(GetEdgeWidth(), scale);
    if (GetEdgeType() == 0 && GetTransparent()) {
        const int stroke = std::clamp(2 * T2, 0, 10000);
        auto edge = [&](int pw, int ph, int x2, int y2) {
            return RenderItemPng(pw, ph, [&](CDC& memory) {
                ItemPenScope pen(&memory, kDeviceScreen, PS_SOLID, 1, GetForeColor());
                DrawLineWithCaps(&memory, 0, 0, x2, y2, stroke, GetLineType(), 0, 0, 8);
            });
        };
        const std::vector<uint8_t> across = edge(W, T2, W, 0);
        const std::vector<uint8_t> down = edge(T2, H, 0, H);
        const CString line("Line");
        AddXlsItemPicture(xls, line, x, y, W, T2, across);
        AddXlsItemPicture(xls, line, x, TruncUnit(box.top + box.height), W, T2, across);
        AddXlsItemPicture(xls, line, x, y, T2, H, down);
        AddXlsItemPicture(xls, line, TruncUnit(box.left + box.width), y, T2, H, down);
        return;
    }
    auto png = RenderItemPng(W, H, [&](CDC& memory) {
        ItemPenScope pen(&memory, kDeviceScreen, PS_SOLID, 1, GetForeColor());
        ItemBrushScope fill(&memory, kDeviceScreen, GetTransparent() != 0, GetBackColor());
        if (GetEdgeType() != 0) {
            DrawRoundRectF(&memory, 0, 0, W - 1, H - 1, GetLineType(), t, r);
        } else {
            DeviceFillRect(&memory, 0.0, 0.0, static_cast<double>(W), static_cast<double>(H),
                           fill.GetBrush());
            DrawThickRect(&memory, 0, 0, W - 1, H - 1, GetLineType(), t);
        }
    });
    AddXlsItemPicture(xls, CString("Image"), x, y, W, H, std::move(png));
}
