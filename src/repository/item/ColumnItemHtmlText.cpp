// The plain text of a column's HTML value, as the writers and page
// documents take it. It is read from the HTML content that the layout left
// on the item: this build's HTML content keeps no run texts yet, so both
// give the empty text until it does.

#include "repository/item/ColumnItemSupport.h"
#include "repository/item/ItemHtmlContent.h"

CString TakeHtmlText(CReportItem& item) {
    (void)item;
    return CString();
}

CString JoinedHtmlRunText(const CReportItem& item) {
    (void)item;
    return CString();
}
