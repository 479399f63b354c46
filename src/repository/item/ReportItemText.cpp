#include "repository/item/CReportItem.h"

int CReportItem::GetBorderWidth(const CString& side) const {
    auto it = GetBorders().find(side);
    return it == GetBorders().end() || it->second.GetThickness() <= 0 ? 1 : it->second.GetThickness();
}

int CReportItem::DrawText(CDC* dc, double x, double y, const CString& text, double scale) {
    (void)dc, (void)x, (void)y, (void)text, (void)scale;
    return -1;
}

void CReportItem::DrawTextKeepRest(CDC* dc, double x, double y, double scale, int draw) {
    (void)dc, (void)x, (void)y, (void)scale, (void)draw;
}

int CReportItem::CalcGrowHeight(CDC* dc) {
    (void)dc;
    return 0;
}

bool CReportItem::ContainsHangulSyllable(const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] >= 0xAC00 && text[i] <= 0xD7AF)
            return true;
    return false;
}
