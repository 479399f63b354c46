#pragma once
// What several writers do alike with a shape entry, so that the writers'
// own conversions share it rather than repeat it.

#include "output/PageEntries.h"

// The item's inner margins as an entry's margins.
inline EntryMargins ShapeEntryMargins(const ZelItemRecord& item) {
    return EntryMargins{static_cast<double>(item.leftMargin), static_cast<double>(item.rightMargin),
                        static_cast<double>(item.topMargin), static_cast<double>(item.bottomMargin)};
}

// A line, rectangle or ellipse drawn in the current colours: the line
// colour, and the fill unless the shape is transparent. `more` is what the
// writer's shape operations take after the thickness (a word-processing
// document's table layer and band placement, for one).
template <class Writer, class... More>
void AddColouredShape(Writer& writer, const PageShapeEntry& entry, More... more) {
    const ZelItemRecord& item = entry.item;
    const EntryBox& box = entry.box;
    writer.SetFontColor(item.fgColor);
    if (entry.kind == PageShapeKind::Line) {
        writer.AddLine(box.left, box.top, box.width, box.height, item.direction != 0, item.lineType,
                       item.thickness, item.arrowStart, item.arrowEnd, more...);
        return;
    }
    if (!item.transparent)
        writer.SetBackColor(item.bgColor);
    switch (entry.kind) {
    case PageShapeKind::Rectangle:
    case PageShapeKind::RoundRectangle:
        writer.AddRect(box.left, box.top, box.width, box.height, item.lineType, item.thickness, more...);
        return;
    case PageShapeKind::Ellipse:
        writer.AddEllipse(box.left, box.top, box.width, box.height, item.lineType, item.thickness, more...);
        return;
    case PageShapeKind::Line:
    case PageShapeKind::Polygon:
        return;
    }
}

// The four sides of a box's frame that have a line (type 0 and up), each as
// the line and its two ends in device units: top, bottom, left, right. A
// writer that frames a picture with lines of its own draws them from here.
template <class Draw> void ForEachFrameSide(const IBorderLines* borders, const EntryBox& box, Draw draw) {
    if (!borders)
        return;
    BorderSideLines sides;
    borders->FindBorderSides(sides);
    const double right = box.left + box.width, bottom = box.top + box.height;
    const auto side = [&](BorderSide which, double x1, double y1, double x2, double y2) {
        if (const BorderLine* line = sides.Find(which); line && line->type >= 0)
            draw(*line, x1, y1, x2, y2);
    };
    side(BorderSide::Top, box.left, box.top, right, box.top);
    side(BorderSide::Bottom, box.left, bottom, right, bottom);
    side(BorderSide::Left, box.left, box.top, box.left, bottom);
    side(BorderSide::Right, right, box.top, right, bottom);
}
