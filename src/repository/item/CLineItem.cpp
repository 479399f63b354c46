#include "repository/item/CLineItem.h"

#include "output/OutputDevice.h"
#include "repository/item/ShapeItemOutput.h"

void CLineItem::Draw(CDC* dc, double x, double y, double scale) {
    if (!dc || !IsVisibleOn(dc))
        return;
    PageShapeEntry entry = MakeShapeEntry(*this, PageShapeKind::Line, x, y, scale);
    entry.item.arrowStart = GetArrowStartType();
    entry.item.arrowEnd = GetArrowEndType();
    entry.arrowSize = GetArrowSize();
    AddItemShape(*this, dc, entry);
}
