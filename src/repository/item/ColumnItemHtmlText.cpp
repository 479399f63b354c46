// The plain text of a column's HTML value, as the writers and page
// documents take it, read from the HTML content that the layout left on
// the item.

#include "repository/item/ColumnItemSupport.h"
#include "repository/item/ItemHtmlContent.h"

CString TakeHtmlText(CReportItem& item) {
    HtmlContent* html = item.GetHtmlContent();
    if (!html)
        return CString();
    return TakeHtmlRunText(*html);
}

CString JoinedHtmlRunText(const CReportItem& item) {
    const HtmlContent* html = item.GetHtmlContent();
    return html ? HtmlRunPlainText(*html) : CString();
}

void LayOutPendingHtml(CReportItem& item, CDC* dc, double x, double y, double scale) {
    HtmlContent& html = item.MakeHtmlContent();
    if (!html.layoutPending)
        return;
    if (item.LayOutHtmlValue(dc, x + item.GetLeft(), y + item.GetTop(), scale, false))
        item.MakeHtmlContent().layoutPending = 0;
}
