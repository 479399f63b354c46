#pragma once
// How a crosstab item puts one cell on an output device. The crosstab draws
// its template items directly, once per emitted cell, after giving them the
// cell's value and size, so every cell sets all of the writer state it is
// written with: a writer keeps its state from one cell to the next.

#include "platform/CDC.h"

class CReportItem;

struct CrosstabDrawOptions {
    // The column-based items fit their font to the cell ("autofont") for the
    // length of the draw.
    bool autoFont = false;
    // A data cell goes to presentations as a plain text box without insets.
    bool plainPresentationText = false;
};

// Puts the item out as one crosstab cell whose top-left corner is (x, y) in
// report units, wherever the item itself was designed.
void DrawCrosstabCell(CReportItem& item, CDC* dc, double x, double y, double scale,
                      const CrosstabDrawOptions& options);
