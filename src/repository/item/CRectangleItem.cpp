#include "repository/item/CRectangleItem.h"

#include "output/OutputDevice.h"
#include "repository/item/ShapeItemOutput.h"

void CRectangleItem::Draw(CDC* dc, double x, double y, double scale) {
    if (!dc || !IsVisibleOn(dc))
        return;
    PageShapeEntry entry = MakeShapeEntry(
        *this, GetEdgeType() == 0 ? PageShapeKind::Rectangle : PageShapeKind::RoundRectangle, x, y, scale);
    entry.item.edgeType = GetEdgeType();
    entry.item.edgeWidth = GetEdgeWidth();
    AddItemShape(*this, dc, entry);
}
