#pragma once
// The values an item is built from, in the order the item reader reads them.
// The item takes the maps over; defaults are those of an item element that
// leaves the attribute out.

#include "platform/Collections.h"
#include "platform/WinTypes.h"
#include "repository/CLineProperty.h"
#include "repository/ExpressionTree.h"
#include "repository/ModelTypes.h"

struct ReportItemProps {
    CString type;
    CString id;
    ItemPoint topLeft{-1, -1};
    ItemPoint bottomRight{-1, -1};
    COLORREF fgColor = 0;
    ExpressionMap expressions;
    int visible = 1;
    COLORREF bgColor = 0xFFFFFF;
    int transparent = 1;
    CString value;
    int hAlign = 0;
    int vAlign = 1;
    int underline = 0;
    int autoSize = 0;
    int thickness = 1;
    int lineType = 0;
    int lineDir = 0;
    CString colName;
    CString colType;
    CString colInfo;
    CString format;
    int brightness = 0;
    CString faceName;
    int fontStyle = -1;
    int fontSize = -1;
    int linked = 0;
    CString linkFileName;
    CMapStringToString linkArgs;
    CString linkStyle = "REPORT";
    CString textDirection = "H";
    LinePropertyMap borders;
    // Picture kinds, COLUMN and CELL only.
    int originalSize = 0;
    int fixedRate = 0;
    int autoFont = 0;
};
