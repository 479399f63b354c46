#include "repository/item/CCircleItem.h"

#include "output/OutputDevice.h"
#include "repository/item/ShapeItemOutput.h"

void CCircleItem::Draw(CDC* dc, double x, double y, double scale) {
    if (!dc || !IsVisibleOn(dc))
        return;
    AddItemShape(*this, dc, MakeShapeEntry(*this, PageShapeKind::Ellipse, x, y, scale));
}
