#include "repository/item/CCircleItem.h"

#include "output/CellBorders.h"
#include "output/OutputDevice.h"
#include "repository/item/ShapeItemOutput.h"

void CCircleItem::Draw(CDC* dc, double x, double y, double scale) {
    if (!dc || !IsVisibleOn(dc))
        return;
    const ItemDeviceBox box = GetDeviceBox(x, y, scale);
    const int kind = GetDeviceKind(dc);
    const bool filled = GetTransparent() == 0;
    switch (kind) {
    case kDeviceHml: {
        auto* hml = static_cast<HmlCDC*>(dc);
        hml->ClearTextLines();
        hml->shape.lineType = GetLineType();
        hml->shape.thickness = GetThickness();
        SetShapeColors(hml, *this);
        AddHmlShapeCell(*this, hml, box, CString("CIRCLE"));
        return;
    }
    case kDeviceDocx: {
        auto* docx = static_cast<DocxCDC*>(dc);
        SetShapeColors(docx, *this);
        docx->AddEllipse(box.left, box.top, box.width, box.height, GetLineType(), GetThickness(),
                         GetTableEdgeItem(), GetPageBandMarker());
        return;
    }
    case kDeviceRtf: {
        auto* rtf = static_cast<RtfCDC*>(dc);
        SetShapeColors(rtf, *this);
        rtf->AddEllipse(box.left, box.top, box.width, box.height, GetLineType(), GetThickness());
        return;
    }
    case kDevicePptx:
        AddPptxShape(*this, static_cast<PptxCDC*>(dc), box, CString("CIRCLE"));
        return;
    case kDeviceZrf:
        static_cast<ZelCDC*>(dc)->AddEllipse(MakeItemRecord(*this, x, y));
        return;
    case kDeviceXlsx: {
        auto* xlsx = static_cast<XLSXCDC*>(dc);
        xlsx->SetCellType(CString("Circle"));
        xlsx->AddEllipse(box.left, box.top, box.width, box.height, filled ? GetBackColor() : 0,
                         GetForeColor());
        return;
    }
    case kDevicePdf:
        DrawEllipse(dc, kind, box);
        return;
    case kDeviceScreen:
        CaptureItemLinkRect(*this, box);
        DrawEllipse(dc, kind, box);
        return;
    default:
        // Text, HWP, the OpenDocument formats and XLS have no ellipse.
        return;
    }
}

// Always a one-unit solid outline on drawn devices, whatever the line type.
void CCircleItem::DrawEllipse(CDC* dc, int kind, const ItemDeviceBox& deviceBox) const {
    const ItemDeviceBox box = BoundedDrawBox(deviceBox);
    ItemBrushScope fill(dc, kind, GetTransparent() != 0, GetBackColor());
    ItemPenScope pen(dc, kind, PS_SOLID, 1, GetForeColor());
    const double right = box.left + box.width, bottom = box.top + box.height;
    // The second PDF path's ellipse only strokes: the fill goes first.
    if (auto* pdf2 = dynamic_cast<PDFCDC2*>(dc); pdf2 && !GetTransparent())
        pdf2->FillEllipse(TruncUnit(box.left), TruncUnit(box.top),
                          DeviceUnit(box.left + right) - DeviceUnit(box.left),
                          DeviceUnit(box.top + bottom) - DeviceUnit(box.top));
    DeviceEllipseF(dc, box.left, box.top, right, bottom);
}
