/*
 * Turns one shape entry of a page into calls on the HWP or the HML writer. HWP gets lines and
 * rectangles and draws nothing for the other kinds, while HML gets a single AddCell call whose
 * kind text selects the drawing object. In both, colours and line state are set first, because the
 * add call draws with the state the writer holds at that moment. The page devices' methods only
 * forward to these functions.
 */
#include "export/HWP/HangulShapeEntries.h"

#include "export/HWP/HmlPageDevice.h"
#include "export/HWP/HwpPageDevice.h"
#include "output/ShapeEntryHelpers.h"

// Lines are line elements; a rectangle is an empty cell whose border is its
// outline; the document has no ellipse.
void WriteShapeEntry(HwpCDC& hwp, const PageShapeEntry& entry) {
    const ZelItemRecord& item = entry.item;
    const EntryBox& box = entry.box;
    switch (entry.kind) {
    case PageShapeKind::Line:
        hwp.SetFontColor(item.fgColor);
        hwp.AddLine(box.left, box.top, box.width, box.height, item.direction != 0, item.lineType,
                    item.thickness);
        return;
    case PageShapeKind::Rectangle:
    case PageShapeKind::RoundRectangle:
        hwp.SetFontColor(item.fgColor);
        hwp.SetFont(CString(u"굴림체"), 0, 6);
        hwp.SetUnderline(0);
        hwp.SetHAlign(0);
        hwp.SetVAlign(0);
        if (!item.transparent)
            hwp.SetBackColor(item.bgColor);
        // The outline is writer state, so it has to be set before the AddText below, whose empty
        // cell is drawn with it.
        hwp.SetRectBorder(item.lineType, item.thickness);
        hwp.SetLineSpace(0);
        hwp.AddText(box.left, box.top, box.width, box.height, CString(), CString(), EntryMargins{});
        return;
    // These kinds return before any state is changed.
    case PageShapeKind::Ellipse:
    case PageShapeKind::Polygon:
        return;
    }
}

// A "LINE", "RECTANGLE" or "CIRCLE" drawing object. The whole shape state
// comes from the entry, so nothing of an earlier shape (a line's arrows, a
// rectangle's corner) reaches this one.
void WriteShapeEntry(HmlCDC& hml, const PageShapeEntry& entry) {
    const ZelItemRecord& item = entry.item;
    CString kind;
    hml.shape = HmlShapeState{};
    hml.shape.lineType = item.lineType;
    hml.shape.thickness = item.thickness;
    switch (entry.kind) {
    case PageShapeKind::Line:
        kind = CString("LINE");
        hml.SetFontColor(item.fgColor);
        // Reduces the direction to 0 or 1, whatever nonzero value the item holds.
        hml.shape.direction = item.direction != 0;
        hml.shape.arrowStart = item.arrowStart;
        hml.shape.arrowEnd = item.arrowEnd;
        break;
    case PageShapeKind::Rectangle:
    case PageShapeKind::RoundRectangle:
        kind = CString("RECTANGLE");
        // Clearing also resets the back colour, so it comes before the fill colour is set below; a
        // transparent rectangle therefore keeps no fill.
        hml.ClearTextLines();
        hml.SetFontColor(item.fgColor);
        hml.shape.edgeWidth = item.edgeWidth;
        break;
    case PageShapeKind::Ellipse:
        kind = CString("CIRCLE");
        hml.ClearTextLines();
        hml.SetFontColor(item.fgColor);
        break;
    // Nothing is added, but the shape state has already been replaced by the entry's line type and
    // thickness.
    case PageShapeKind::Polygon:
        return;
    }
    if (!item.transparent)
        hml.SetBackColor(item.bgColor);
    const EntryBox& box = entry.box;
    // The kind is not empty here, which makes the writer take the call as a drawing object and not
    // as a text cell.
    hml.AddCell(box.left, box.top, box.width, box.height, entry.text, kind, nullptr, item.lineSpace,
                ShapeEntryMargins(item), item.textDirection, item.wordWrap, item.hAlign, item.vAlign,
                item.bandPlacement);
}

void HwpPageDevice::AddShapeEntry(const PageShapeEntry& entry) {
    WriteShapeEntry(*this, entry);
}

void HmlPageDevice::AddShapeEntry(const PageShapeEntry& entry) {
    WriteShapeEntry(*this, entry);
}
