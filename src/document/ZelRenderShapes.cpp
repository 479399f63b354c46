#include "document/ZelRenderer.h"
#include "document/ZelShapeItem.h"
#include "output/CellBorders.h"
#include "output/OutputDevice.h"
#include "repository/item/ShapeItemOutput.h"

namespace {

// Arrow heads grow with the line, in steps of three units of thickness.
int ArrowSize(int thickness, double scale) {
    int size = 14;
    if (thickness < 3)
        size = 8;
    else if (thickness < 6)
        size = 10;
    else if (thickness < 9)
        size = 12;
    return TruncUnit(size * scale);
}

// The rounded frame's pen: patterned styles as the platform's dashes, no
// pen for a style without a line.
int RoundFramePenStyle(int lineType) {
    switch (lineType) {
    case -1:
        return PS_NULL;
    case 2:
        return PS_DASH;
    case 3:
        return PS_DASHDOT;
    default:
        return PS_INSIDEFRAME;
    }
}

const CString kShapeFace(u"굴림체");

} // namespace

void ZelPageRenderer::RenderLineItem(const ZelLineItem& item) {
    if (!IsItemVisible(item) || kind == kDeviceXlsx || kind == kDeviceOds)
        return;
    const double X = item.x * scale;
    const double Y = BandShiftedY(item, item.y * scale);
    const double W = item.width * scale;
    const double H = item.height * scale;
    const ZelLineValues line = LineOf(item.lineid);
    if (!line.found)
        return;
    int t = TruncUnit(line.thickness * scale);
    const int arrow = ArrowSize(line.thickness, scale);
    const int direction = item.linedir != 0 ? 1 : 0;

    if (auto* hwp = WriterAs<HwpCDC>(dc)) {
        hwp->SetFontColor(line.color);
        hwp->AddLine(X, Y, W, H, direction, line.type, t);
        return;
    }
    if (auto* hml = WriterAs<HmlCDC>(dc)) {
        hml->SetFontColor(line.color);
        hml->shape.direction = direction;
        hml->shape.lineType = line.type;
        hml->shape.thickness = t;
        hml->shape.arrowStart = item.arrowstarttype;
        hml->shape.arrowEnd = item.arrowendtype;
        hml->AddCell(X, Y, W, H, CString(), CString("LINE"), nullptr, 0, EntryMargins{}, 0, 0, 0, 0,
                     item.bandtype);
        return;
    }
    if (auto* pptx = WriterAs<PptxCDC>(dc)) {
        pptx->SetFontColor(line.color);
        pptx->SetBorder(nullptr);
        pptx->AddLine(X, Y, W, H, direction, line.type, t, item.arrowstarttype, item.arrowendtype);
        return;
    }
    if (auto* docx = WriterAs<DocxCDC>(dc)) {
        docx->SetFontColor(line.color);
        docx->AddLine(X, Y, W, H, direction, line.type, t, item.arrowstarttype, item.arrowendtype, 0,
                      item.bandtype);
        return;
    }
    if (auto* odp = WriterAs<OdpCDC>(dc)) {
        odp->SetFontColor(line.color);
        odp->AddLine(X, Y, W, H, direction, line.type, t);
        return;
    }
    if (auto* odt = WriterAs<OdtCDC>(dc)) {
        odt->SetFontColor(line.color);
        odt->AddLine(X, Y, W, H, direction, line.type, t);
        return;
    }
    if (auto* rtf = WriterAs<RtfCDC>(dc)) {
        rtf->SetFontColor(line.color);
        rtf->AddLine(X, Y, W, H, direction, line.type, t, 0, 0);
        return;
    }
    if (!IsDrawingDevice())
        return;
    // The PDF device strokes in its own units: the line keeps its page width.
    if (kind == kDevicePdf)
        t = line.thickness;
    CBrush* oldBrush = nullptr;
    if (CBrush* brush = GetBrush(line.colorId))
        oldBrush = DeviceSelectBrush(dc, kind, brush);
    CPen* oldPen = DeviceSelectPen(dc, kind, GetPen(line.colorId));
    // A negative width runs the line from the bottom-left to the top-right.
    DrawLineWithCaps(dc, X, Y, X + W, Y + H, direction ? -t : t, line.type, item.arrowstarttype,
                     item.arrowendtype, arrow);
    if (oldPen)
        DeviceSelectPen(dc, kind, oldPen);
    if (oldBrush)
        DeviceSelectBrush(dc, kind, oldBrush);
}

void ZelPageRenderer::RenderRectangleItem(const ZelRectangleItem& item) {
    if (kind == kDeviceText || kind == kDeviceXls || kind == kDeviceOds || !IsItemVisible(item))
        return;
    const double X = item.x * scale;
    const double Y = BandShiftedY(item, item.y * scale);
    const double W = item.width * scale;
    const double H = item.height * scale;
    const ZelLineValues line = LineOf(item.lineid);
    const int t = TruncUnit(line.thickness * scale);
    auto back = [&] { return ColorOf(item.backcolorid, RGB(255, 255, 255)); };

    if (auto* xlsx = WriterAs<XLSXCDC>(dc)) {
        xlsx->SetCellType(CString("Rect"));
        xlsx->AddRect(X, Y, W, H, item.transparent ? 0 : back(), line.type, line.thickness, line.color,
                      item.edgetype == 1 ? 1 : 0, item.edgewidth);
        return;
    }
    if (auto* hwp = WriterAs<HwpCDC>(dc)) {
        hwp->SetFontColor(line.color);
        hwp->SetFont(kShapeFace, 0, 6);
        hwp->SetHAlign(0);
        hwp->SetVAlign(0);
        if (!item.transparent)
            hwp->SetBackColor(back());
        hwp->SetRectBorder(line.type, t);
        hwp->SetLineSpace(0);
        hwp->AddText(X, Y, W, H, CString(), CString(), EntryMargins{});
        return;
    }
    if (auto* hml = WriterAs<HmlCDC>(dc)) {
        hml->shape.lineType = line.type;
        hml->shape.thickness = t;
        hml->SetFontColor(line.color);
        hml->SetFont(kShapeFace, 0, 6);
        hml->SetHAlign(0);
        hml->SetVAlign(0);
        if (!item.transparent)
            hml->SetBackColor(back());
        hml->AddCell(X, Y, W, H, CString(), CString("RECTANGLE"), nullptr, 0, EntryMargins{}, 0, 0, 0, 0,
                     item.bandtype);
        return;
    }
    if (auto* pptx = WriterAs<PptxCDC>(dc)) {
        pptx->SetFontColor(line.color);
        pptx->SetFont(kShapeFace, 0, 6);
        pptx->SetHAlign(0);
        pptx->SetVAlign(0);
        pptx->SetTransparent(item.transparent);
        pptx->SetBackColor(back());
        pptx->SetBorder(nullptr);
        pptx->SetLineSpace(0);
        pptx->AddText(X, Y, W, H, CString(), CString("RECT"), EntryMargins{});
        return;
    }
    if (auto* docx = WriterAs<DocxCDC>(dc)) {
        docx->SetFontColor(line.color);
        if (!item.transparent)
            docx->SetBackColor(back());
        docx->AddRect(X, Y, W, H, line.type, t, 0, item.bandtype);
        return;
    }
    auto* odp = WriterAs<OdpCDC>(dc);
    auto* odt = WriterAs<OdtCDC>(dc);
    auto* rtf = WriterAs<RtfCDC>(dc);
    if (odp || odt || rtf) {
        auto* writer = static_cast<ExportCDC*>(dc);
        writer->SetFontColor(line.color);
        if (!item.transparent)
            writer->SetBackColor(back());
        if (odp)
            odp->AddRect(X, Y, W, H, line.type, t);
        else if (odt)
            odt->AddRect(X, Y, W, H, line.type, t);
        else
            rtf->AddRect(X, Y, W, H, line.type, t);
        return;
    }
    if (!IsDrawingDevice())
        return;

    DeviceSetBkMode(dc, kind, TRANSPARENT);
    CBrush* fill = item.transparent ? nullptr : GetBrush(item.backcolorid);
    if (item.edgetype == 0) {
        if (fill)
            FillRect(X, Y, W, H, fill);
        if (!line.found)
            return;
        CPen* oldPen = DeviceSelectPen(dc, kind, GetPen(line.colorId));
        DrawThickRect(dc, X, Y, W, H, line.type, t);
        if (oldPen)
            DeviceSelectPen(dc, kind, oldPen);
        return;
    }
    // Rounded corners: the platform's rounded rectangle fills with the
    // selected brush and outlines with the pen.
    ItemBrushScope brush(dc, kind, fill == nullptr, fill ? ColorOf(item.backcolorid, 0) : 0);
    ItemPenScope pen(dc, kind, line.found ? RoundFramePenStyle(line.type) : PS_NULL,
                     TruncUnit(line.thickness * scale * 0.5), line.color);
    DrawRoundRectF(dc, X, Y, W, H, line.type, TruncUnit(line.thickness * scale * 0.5),
                   TruncUnit(item.edgewidth * scale));
}

void ZelPageRenderer::RenderCircleItem(const ZelCircleItem& item) {
    switch (kind) {
    case kDeviceHwp:
    case kDeviceHml:
    case kDeviceRtf:
    case kDeviceDocx:
    case kDeviceOdt:
    case kDeviceOds:
    case kDeviceOdp:
        return;
    default:
        break;
    }
    if (!IsItemVisible(item))
        return;
    const double X = item.x * scale, Y = item.y * scale, W = item.width * scale, H = item.height * scale;
    const ZelLineValues line = LineOf(item.lineid);
    auto back = [&] { return ColorOf(item.backcolorid, RGB(255, 255, 255)); };
    if (auto* pptx = WriterAs<PptxCDC>(dc)) {
        pptx->SetTransparent(item.transparent);
        pptx->SetBackColor(back());
        pptx->SetFontColor(line.color);
        pptx->SetBorder(nullptr);
        pptx->AddText(X, Y, W, H, CString(), CString("CIRCLE"), EntryMargins{});
        return;
    }
    if (auto* xlsx = WriterAs<XLSXCDC>(dc)) {
        xlsx->SetCellType(CString("Circle"));
        xlsx->AddEllipse(X, Y, W, H, back(), line.color);
        return;
    }
    if (!IsDrawingDevice())
        return;
    DeviceSetBkMode(dc, kind, TRANSPARENT);
    // The outline is always one unit wide and solid, whatever the style.
    CBrush* fill = item.transparent ? nullptr : GetBrush(item.backcolorid);
    ItemBrushScope brush(dc, kind, fill == nullptr, fill ? ColorOf(item.backcolorid, 0) : 0);
    CPen* oldPen = DeviceSelectPen(dc, kind, GetPen(line.colorId));
    const double right = X + W, bottom = Y + H;
    // The second PDF path's ellipse only strokes: the fill goes first.
    if (auto* pdf2 = WriterAs<PDFCDC2>(dc); pdf2 && fill)
        pdf2->FillEllipse(TruncUnit(X), TruncUnit(Y), DeviceUnit(X + right) - DeviceUnit(X),
                          DeviceUnit(Y + bottom) - DeviceUnit(Y));
    DeviceEllipseF(dc, X, Y, right, bottom);
    if (oldPen)
        DeviceSelectPen(dc, kind, oldPen);
}
