#pragma once
// The one place where the band layouts hand an item over to be output. A
// layout never draws a loaded item itself: it asks PlaceItem to bind a
// clone to the owner's current row, fit it, draw it at the band's origin on
// the page and drop it. Until the items draw themselves, the clone is shown
// as its rectangle with its value text; the layouts do not change when the
// items' own drawing replaces that.

#include <functional>

#include "platform/CString.h"
#include "repository/component/CReportComponent.h"

class CReportItem;

// Export modes whose writers take only the data components' rows: the band
// component's own items and tables are not output for them.
bool IsDataOnlyExport(int exportMode);

struct ItemPlacement {
    const LayoutParams* params = nullptr;
    // The component whose band holds the item: it answers the item's
    // references and aggregates.
    CReportComponent* owner = nullptr;
    // The band's id, as the dump names it.
    CString bandId;
    // Page position of the band's origin; item points are relative to it.
    int x = 0;
    int y = 0;
    // 0 for an item of the page header band, 1 of the page tail band, -1
    // elsewhere.
    int pageBandMarker = -1;
    // The text to show instead of the item's bound value (a repeated value
    // that the data band suppresses); null to bind as usual.
    const CString* text = nullptr;
};

// Outputs the item and returns the height it took. With params->draw 0 the
// item is only measured (the row drawing of grown items).
int PlaceItem(const ItemPlacement& placement, const CReportItem& item);

// The text the item shows for the owner's current row: its value
// expression when it has one, else its argument, column or fixed text.
CString BindItemValue(CReportForm* form, CReportComponent* owner, const CReportItem& item);

// The automatic font fit: from `fontSize` at 100 percent text width, the
// percentage goes down to `minPercentage`, then the size goes down by one
// and the percentage starts again at 100, until `fits` holds. It always
// ends: the size never goes below 1, where the smallest percentage is kept.
struct FontFit {
    int fontSize = 0;
    int percentage = 100;
};
FontFit FitFontSize(int fontSize, int minPercentage, const std::function<bool(int, int)>& fits);
