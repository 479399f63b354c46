// The plain text of a column's HTML value, as the writers and page
// documents take it, read from the HTML content that the layout left on
// the item.

#include "repository/item/ColumnItemSupport.h"
#include "repository/item/ItemHtmlContent.h"

CString TakeHtmlText(CReportItem& item) {
    HtmlContent* html = item.GetHtmlContent();
    if (!html)
        return CString();
    CString text = html->htmlText;
    html->htmlText = CString();
    return text;
}

CString JoinedHtmlRunText(const CReportItem& item) {
    const HtmlContent* html = item.GetHtmlContent();
    CString text;
    if (html)
        for (const HtmlTextRun& run : html->runs)
            text += run.text;
    return text;
}

void LayOutPendingHtml(CReportItem& item, CDC* dc, double x, double y, double scale) {
    HtmlContent& html = item.MakeHtmlContent();
    if (!html.layoutPending)
        return;
    if (item.LayOutHtmlValue(dc, x + item.GetLeft(), y + item.GetTop(), scale, false))
        item.MakeHtmlContent().layoutPending = 0;
}
