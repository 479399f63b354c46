#pragma once
// What the host sets before it adds items to a loaded report at run time
// (the control keeps them from its "item.*" variables), and the request of
// one run-time item. Plain data over the platform types only, so that the
// control can fill them without seeing the model.

#include "platform/CString.h"
#include "platform/Collections.h"
#include "platform/WinTypes.h"

struct RuntimeItemSettings {
    COLORREF foreground = 0;
    COLORREF background = 0xFFFFFF;
    int transparent = 1;
    int autofont = 0;
    int leftMargin = 0;
    int topMargin = 0;
    int rightMargin = 0;
    int bottomMargin = 0;
    int lineSpace = 0;
    // Column items only.
    int merge = 0;
    // "leftBorderStyle", "topBorderColor", ... (the variable names without
    // "item.") to their text.
    CMapStringToString borders;
    // Property names ("value", "background", ...) to expression texts.
    CMapStringToString expressions;
    // Column items become cells of a table in the band.
    bool runtimeTable = false;
    // The new table's band-size control and skip-row flags.
    int tableSkipRow = 0;
};

// One item: band, rectangle in the band's coordinates, look and font.
struct RuntimeItemRequest {
    CString bandId;
    // The column of a column item; the text of a text item.
    CString value;
    // The column type of a column item; the value type of a text item.
    CString valueType;
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    int hAlign = 0;
    int vAlign = 0;
    CString format;
    // "face,size,style"; anything else gives the default font.
    CString fontText;
    int borderFlag = 0;
    // 1 puts the column on the band's suppressed-repeat list; other values do not.
    int suppress = 0;
};
