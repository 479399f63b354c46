#include "repository/item/CReportItem.h"
#include "repository/item/ItemHtmlContent.h"

std::unique_ptr<HtmlContent> CopyHtmlContent(const HtmlContent& source) {
    return std::make_unique<HtmlContent>(source);
}

void CReportItem::DrawHtml(CDC* dc, double x, double y, double scale) {
    (void)dc, (void)x, (void)y, (void)scale;
}

void CReportItem::DrawHtmlRow(CDC* dc, double x, double y, double scale, int draw) {
    (void)dc, (void)x, (void)y, (void)scale, (void)draw;
}

int CReportItem::MeasureHtmlRuns(CDC* dc, int top) {
    (void)dc, (void)top;
    return 0;
}
