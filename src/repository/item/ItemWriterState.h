#pragma once
// What every item kind hands a writer the same way: the state of the
// writer's next entry taken from the item, and the common part of a page
// document's item record. Each item kind adds the setters and record fields
// of its own on top.

#include "output/WriterDeviceContexts.h"

class CReportItem;

// The first of a writer entry's state, in the order every format takes it:
// text colour, font (face, style, size), horizontal and vertical alignment.
void LoadWriterFontAndAlign(ExportCDC* dc, const CReportItem& item);

// Loads the writer's current-entry state from the item: text colour, font
// (face, style, size), horizontal and vertical alignment, background colour
// (or the transparent flag for a transparent item), borders, line spacing,
// text width, word wrap, underline and strike with their colours, highlight
// colour (-1 when none), superscript, subscript and text direction.
void LoadWriterItemState(ExportCDC* dc, const CReportItem& item);

// Lays the item's value out for the writer at the band origin (x, y): the
// item's font is selected on the writer for the time of DrawText, which
// leaves the wrapped lines in the writer's text lines (GetTextLines).
// Returns DrawText's result.
int LayoutWriterText(ExportCDC* dc, CReportItem& item, double x, double y, double scale);

// Fills the record with the item's common properties in report units: the
// box at the band origin (x, y), colours, link and edit settings,
// visibility, band placement, borders, font and text settings, format,
// bound value text, column type and the shape fields.
void FillItemRecord(ZelItemRecord& record, const CReportItem& item, double x, double y);
// Fills only the record's placement: the box at the band origin (x, y),
// colours, visibility, band placement, font style and size, alignment and
// wrapping; the strings stay empty.
void FillItemPlacement(ZelItemRecord& record, const CReportItem& item, double x, double y);
