/*
 * Turns shape entries into page items, choosing the kind by the entry's shape.
 */
#include "document/ZelShapeEntries.h"

#include "document/ZelRecordingCDC.h"

void WriteShapeEntry(ZelCDC& zel, const PageShapeEntry& entry) {
    switch (entry.kind) {
    case PageShapeKind::Line:
        zel.AddLine(entry.item);
        return;
    case PageShapeKind::Rectangle:
    case PageShapeKind::RoundRectangle:
        zel.AddRect(entry.item);
        return;
    case PageShapeKind::Ellipse:
        zel.AddEllipse(entry.item);
        return;
    // A polygon entry adds nothing to the page; the other kinds listed here add one item.
    case PageShapeKind::Polygon:
        return;
    }
}

void ZelRecordingCDC::AddShapeEntry(const PageShapeEntry& entry) {
    WriteShapeEntry(*this, entry);
}
