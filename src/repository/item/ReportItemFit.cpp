#include "repository/item/CReportItem.h"

void CReportItem::PrepareValue(CReportForm* form, CReportComponent* component) {
    (void)form, (void)component;
}

CRichTextStyleInfo* CReportItem::CreateRichTextStyleFromItem() {
    return GetRichTextStyle();
}

bool CReportItem::FitsAtSize(CDC* dc, int width, int height, int size) {
    (void)dc, (void)width, (void)height, (void)size;
    return true;
}

int CReportItem::CalcAutoFontSize(CDC* dc, int mode) {
    (void)dc, (void)mode;
    return GetFontSize();
}

int CReportItem::MeasureFontFit(CDC* dc, int size) {
    (void)dc;
    return size;
}

bool CReportItem::TextFits(CDC* dc, int width, int height, int size, int widthPercent, double scale) {
    (void)dc, (void)width, (void)height, (void)size, (void)widthPercent, (void)scale;
    return true;
}

CString CReportItem::GetValueKind() {
    return CString(u"String");
}
