#pragma once
// Where a report page lands on the printer's sheet: the scale the page is
// drawn at (at most 2 window units per point, so item drawing stays in a
// bounded range at any printer resolution), the window-to-device ratio that
// carries the printer's resolution, the offsets that keep the page clear of
// the printer's unprintable margins, and for several pages per sheet the
// grid of cells and which cell each page takes.

// What the printer's device context says of the sheet, in device pixels.
struct PrinterDeviceValues {
    int horzRes = 0;    // printable width
    int vertRes = 0;    // printable height
    int logPixelsX = 0; // pixels per inch
    int logPixelsY = 0;
    int physicalWidth = 0; // the whole sheet
    int physicalHeight = 0;
    int physicalOffsetX = 0; // the printable area's corner on the sheet
    int physicalOffsetY = 0;
};

struct PrintGeometryInput {
    // The report page, its printable part and the origin of its content,
    // in points.
    double pageWidth = 0;
    double pageHeight = 0;
    double printableWidth = 0;
    double printableHeight = 0;
    double originX = 0;
    double originY = 0;
    // Offsets chosen by the user in millimetres; -1: none (the page's own
    // origin is kept).
    double leftMargin = -1;
    double topMargin = -1;
    int pagesPerSheet = 1;
    // Of the sheet, before the rotation flip: 1 portrait, 2 landscape.
    int sheetOrientation = 1;
    // The sheet is as big as the report page (a size given by width and
    // height) rather than the printer's paper.
    bool sheetFromPage = false;
    // "PrintAutoFit", "PrintMarginRevision", "isPrintRotation".
    bool autoFit = false;
    bool marginRevision = false;
    bool rotation = false;
};

struct PrintGeometry {
    double scale = 1;          // s: window units per point the page is drawn at
    double scaleUnclamped = 1; // s0
    double fit = 1;            // f
    int windowWidth = 0;       // WX
    int windowHeight = 0;      // WY
    double ratio = 1;          // r: device pixels per window unit
    int offsetX = 0;           // DX, device pixels
    int offsetY = 0;           // DY
    int columns = 1;
    int rows = 1;
    int cellWidth = 0;  // CW, device pixels (the sheet for one page per sheet)
    int cellHeight = 0; // CH
};

// True for 1, 2, 4, 6 and 8 pages per sheet.
bool IsValidPagesPerSheet(int pagesPerSheet);

// The sheet's orientation for several pages per sheet, from the report
// page's orientation text: a "Portrait" page goes on a landscape sheet 2, 6
// or 8 to a sheet and on a portrait one 4 to a sheet, other pages the other
// way round; `rotation` flips the result. One page per sheet keeps
// `current`.
int SheetOrientation(int pagesPerSheet, const char16_t* pageOrientation, bool rotation, int current);

// Columns and rows of the grid for the pages per sheet and the sheet's
// orientation (1 portrait, 2 landscape).
void PagesPerSheetGrid(int pagesPerSheet, bool landscapeSheet, int& columns, int& rows);

PrintGeometry ComputePrintGeometry(const PrintGeometryInput& input, const PrinterDeviceValues& device);

// The cell (column, row) of the j-th page of a sheet: across fills rows
// left to right, down fills columns top to bottom.
void CellOfPage(int j, int columns, int rows, int pageOrder, int& column, int& row);
