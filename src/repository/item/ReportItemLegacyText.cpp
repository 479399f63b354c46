#include "repository/item/CReportItem.h"

void CReportItem::DrawTextLegacy(CDC* dc, double x, double y, const CString& text, double scale) {
    (void)dc, (void)x, (void)y, (void)text, (void)scale;
}

void CReportItem::SplitTextLegacy(CDC* dc, double x, double y, double scale, int draw) {
    (void)dc, (void)x, (void)y, (void)scale, (void)draw;
}

int CReportItem::CalcGrowHeightLegacy(CDC* dc) {
    (void)dc;
    return 0;
}
