/*
 * Draws a shape entry in its colours through the shared shape code, after setting any corner
 * radius on the device.
 */
#include "export/RTF/RtfShapeEntries.h"

#include "export/RTF/RtfPageDevice.h"
#include "output/DeviceShapes.h"
#include "output/ShapeEntryHelpers.h"

void WriteShapeEntry(RtfCDC& rtf, const PageShapeEntry& entry) {
    AddColouredShape(rtf, entry);
}

void RtfPageDevice::AddShapeEntry(const PageShapeEntry& entry) {
    // A rounded rectangle keeps its corner, as the page draws it.
    if (entry.kind == PageShapeKind::RoundRectangle ||
        (entry.kind == PageShapeKind::Rectangle && entry.item.edgeType != 0))
        SetCornerRadius(ItemDeviceThickness(entry.item.edgeWidth, entry.scale));
    WriteShapeEntry(*this, entry);
    // Cleared even if no rectangle was drawn, so the radius cannot reach a later entry.
    m_cornerRadius = 0;
}
