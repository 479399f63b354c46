#include "output/WriterDeviceContexts.h"

#include "output/DeviceShapes.h"

PDFCDC::PDFCDC(CDC* reference) : ExportCDC(reference) {
    CDC::SetBkMode(TRANSPARENT);
    CDC::SetTextColor(RGB(0, 0, 0));
}

CGdiObject* PDFCDC::SelectStockObject(int index) {
    m_brushMode = index;
    return nullptr;
}

COLORREF PDFCDC::SetTextColor(COLORREF color) {
    CDC::SetTextColor(color);
    return color;
}

CPen* PDFCDC::GetCurrentPen() const {
    return GetReferenceDC() ? GetReferenceDC()->GetCurrentPen() : CDC::GetCurrentPen();
}

CBrush* PDFCDC::GetCurrentBrush() const {
    return GetReferenceDC() ? GetReferenceDC()->GetCurrentBrush() : CDC::GetCurrentBrush();
}

CString PDFCDC::AddImageName(const CString&) {
    return CString();
}

void PDFCDC::FillPie(int, int, int, int, int, int) {}

void PDFCDC::Arc(int, int, int, int, int, int) {}

void PDFCDC::DrawRGBImage(int, int, int, int, const std::vector<BYTE>&) {}

void PDFCDC::DrawBitmap(CDC*, CBitmap*, int, int, int, int) {}

// The PDF device draws a shape with its own operations: its styled lines,
// outlines and fills.
void PDFCDC::AddShapeEntry(const PageShapeEntry& entry) {
    DrawShapeEntry(this, kDevicePdf, entry);
}
