#include "repository/item/CLineItem.h"

#include <algorithm>
#include <optional>

#include "output/CellBorders.h"
#include "output/OutputDevice.h"
#include "repository/item/ShapeItemOutput.h"

namespace {

// The writers whose lines carry no arrow heads.
template <class Writer> void LineAddPlain(const CLineItem& item, Writer* writer, const ItemDeviceBox& box) {
    writer->SetFontColor(item.GetForeColor());
    writer->AddLine(box.left, box.top, box.width, box.height, item.GetLineDir() != 0, item.GetLineType(),
                    item.GetThickness());
}

} // namespace

void CLineItem::Draw(CDC* dc, double x, double y, double scale) {
    if (!dc || !IsVisibleOn(dc))
        return;
    const ItemDeviceBox box = GetDeviceBox(x, y, scale);
    const int kind = GetDeviceKind(dc);
    const int direction = GetLineDir() != 0;
    switch (kind) {
    case kDeviceText:
    case kDeviceOds:
    case kDeviceXlsx:
        return;
    case kDeviceHwp:
        LineAddPlain(*this, static_cast<HwpCDC*>(dc), box);
        return;
    case kDeviceHml: {
        auto* hml = static_cast<HmlCDC*>(dc);
        hml->SetFontColor(GetForeColor());
        hml->shape.direction = direction;
        hml->shape.lineType = GetLineType();
        hml->shape.thickness = GetThickness();
        hml->shape.arrowStart = GetArrowStartType();
        hml->shape.arrowEnd = GetArrowEndType();
        if (!GetTransparent())
            hml->SetBackColor(GetBackColor());
        // Lines have no rounded edge.
        hml->shape.edgeWidth = 0;
        AddHmlShapeCell(*this, hml, box, CString("LINE"));
        return;
    }
    case kDevicePptx: {
        auto* pptx = static_cast<PptxCDC*>(dc);
        LoadPptxItemState(*this, pptx);
        pptx->AddLine(box.left, box.top, box.width, box.height, direction, GetLineType(), GetThickness(),
                      GetArrowStartType(), GetArrowEndType());
        return;
    }
    case kDeviceDocx: {
        auto* docx = static_cast<DocxCDC*>(dc);
        docx->SetFontColor(GetForeColor());
        docx->AddLine(box.left, box.top, box.width, box.height, direction, GetLineType(), GetThickness(),
                      GetArrowStartType(), GetArrowEndType(), GetTableEdgeItem(), GetPageBandMarker());
        return;
    }
    case kDeviceOdp:
        LineAddPlain(*this, static_cast<OdpCDC*>(dc), box);
        return;
    case kDeviceOdt:
        LineAddPlain(*this, static_cast<OdtCDC*>(dc), box);
        return;
    case kDeviceRtf: {
        auto* rtf = static_cast<RtfCDC*>(dc);
        rtf->SetFontColor(GetForeColor());
        rtf->AddLine(box.left, box.top, box.width, box.height, direction, GetLineType(), GetThickness(),
                     GetArrowStartType(), GetArrowEndType());
        return;
    }
    case kDeviceZrf: {
        ZelItemRecord record = MakeItemRecord(*this, x, y);
        record.arrowStart = GetArrowStartType();
        record.arrowEnd = GetArrowEndType();
        static_cast<ZelCDC*>(dc)->AddLine(record);
        return;
    }
    case kDeviceXls:
        if (Settings().excelExportLineItem)
            AddXlsLinePicture(static_cast<XLSCDC*>(dc), x, y);
        return;
    case kDevicePdf:
        DrawOnDevice(dc, kind, box, scale);
        return;
    default:
        CaptureItemLinkRect(*this, box);
        DrawOnDevice(dc, kind, box, scale);
        return;
    }
}

void CLineItem::DrawOnDevice(CDC* dc, int kind, const ItemDeviceBox& deviceBox, double scale) const {
    const ItemDeviceBox box = BoundedDrawBox(deviceBox);
    const int t = ItemDeviceThickness(GetThickness(), scale);
    // A negative thickness makes the drawing layer run the diagonal from the
    // bottom-left to the top-right corner.
    const int signedT = GetLineDir() == 0 ? t : -t;
    const bool arrows = GetArrowStartType() != 0 || GetArrowEndType() != 0;
    ItemPenScope pen(dc, kind, PS_SOLID, 1, GetForeColor());
    std::optional<ItemBrushScope> heads;
    if (arrows)
        heads.emplace(dc, kind, false, GetForeColor());
    DrawLineWithCaps(dc, box.left, box.top, box.left + box.width, box.top + box.height, signedT,
                     GetLineType(), GetArrowStartType(), GetArrowEndType(),
                     std::max(0, TruncUnit(GetArrowSize() * scale)));
}

// The workbook has no line objects: the line becomes a picture as wide (or
// as high) as the line and as thick as its stroke, or its whole box for a
// diagonal, in report units.
void CLineItem::AddXlsLinePicture(XLSCDC* xls, double x, double y) const {
    const int W = GetWidth(), H = GetHeight(), T = GetThickness(), S = GetArrowSize();
    const int T2 = ItemXlsThickness(T);
    const bool arrows = GetArrowStartType() != 0 || GetArrowEndType() != 0;
    const int stroke = arrows ? std::max(S, T) : T2;
    int pw = W, ph = H;
    enum { Horizontal, Vertical, Diagonal } shape = Diagonal;
    if (H == 0) {
        shape = Horizontal;
        ph = stroke;
    } else if (W == 0) {
        shape = Vertical;
        pw = stroke;
    }
    // Half of a stroke twice the picture's thickness lies inside it.
    const int doubled = std::clamp(2 * static_cast<long long>(arrows ? T : T2), 0LL, 10000LL);
    auto png = RenderItemPng(pw, ph, [&](CDC& memory) {
        ItemPenScope pen(&memory, kDeviceScreen, PS_SOLID, 1, GetForeColor());
        ItemBrushScope heads(&memory, kDeviceScreen, false, GetForeColor());
        const int start = GetArrowStartType(), end = GetArrowEndType();
        switch (shape) {
        case Horizontal:
            DrawLineWithCaps(&memory, 0, 0, pw, 0, static_cast<int>(doubled), GetLineType(), start, end, S);
            break;
        case Vertical:
            DrawLineWithCaps(&memory, 0, 0, 0, ph, static_cast<int>(doubled), GetLineType(), start, end, S);
            break;
        case Diagonal: {
            const int t = static_cast<int>(std::clamp(2LL * T, 0LL, 10000LL));
            DrawLineWithCaps(&memory, 0, 0, W, H, GetLineDir() != 0 ? -t : t, GetLineType(), start, end, S);
            break;
        }
        }
    });
    AddXlsItemPicture(xls, CString(shape == Diagonal || arrows ? "Image" : "Line"), TruncUnit(x + GetLeft()),
                      TruncUnit(y + GetTop()), pw, ph, std::move(png));
}
