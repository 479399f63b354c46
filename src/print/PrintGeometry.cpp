#include "print/PrintGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/CString.h"
#include "platform/CheckedCast.h"
#include "supporter/PageOrientationText.h"

bool IsValidPagesPerSheet(int pagesPerSheet) {
    return pagesPerSheet == 1 || pagesPerSheet == 2 || pagesPerSheet == 4 || pagesPerSheet == 6 ||
           pagesPerSheet == 8;
}

int SheetOrientation(int pagesPerSheet, const char16_t* pageOrientation, bool rotation, int current) {
    if (pagesPerSheet <= 1)
        return current;
    const bool portraitPage = pageOrientation && IsPortraitOrientation(CString(pageOrientation));
    const bool fourUp = pagesPerSheet == 4;
    int sheet = portraitPage ? (fourUp ? 1 : 2) : (fourUp ? 2 : 1);
    if (rotation)
        sheet = sheet == 1 ? 2 : 1;
    return sheet;
}

void PagesPerSheetGrid(int pagesPerSheet, bool landscapeSheet, int& columns, int& rows) {
    switch (pagesPerSheet) {
    case 2:
        columns = landscapeSheet ? 2 : 1;
        rows = landscapeSheet ? 1 : 2;
        return;
    case 4:
        columns = 2;
        rows = 2;
        return;
    case 6:
        columns = landscapeSheet ? 3 : 2;
        rows = landscapeSheet ? 2 : 3;
        return;
    case 8:
        columns = landscapeSheet ? 4 : 2;
        rows = landscapeSheet ? 2 : 4;
        return;
    default:
        columns = 1;
        rows = 1;
        return;
    }
}

namespace {

double PointsOf(double pixels, int dpi) {
    return dpi > 0 ? pixels * 72.0 / dpi : 0;
}

double ScaleOf(double width, double height, double pageWidth, double pageHeight) {
    if (pageWidth <= 0 || pageHeight <= 0)
        return 0;
    return std::min(std::fabs(width / pageWidth), std::fabs(height / pageHeight));
}

// The offset in window units of one side: the user's margin or the page's
// own origin, past the unprintable margin.
int SideOffset(double margin, double origin, double unprintable, double c, bool revision) {
    const double m = margin > -1 ? margin * 72.0 / 25.4 : origin;
    const double value = revision ? (m - unprintable) * c - 1 : m * c - unprintable - 1;
    return std::max(0, platform::SaturatingCast<int>(value));
}

} // namespace

PrintGeometry ComputePrintGeometry(const PrintGeometryInput& in, const PrinterDeviceValues& dev) {
    PrintGeometry g;
    const double pw = in.pageWidth;
    const double ph = in.pageHeight;
    const int n = in.pagesPerSheet;

    double sheetWidth = dev.physicalWidth;
    double sheetHeight = dev.physicalHeight;
    if (in.sheetFromPage) {
        sheetWidth = platform::SaturatingCast<int>(dev.logPixelsX * pw / 72.0);
        sheetHeight = platform::SaturatingCast<int>(dev.logPixelsY * ph / 72.0);
    }
    g.scaleUnclamped = ScaleOf(sheetWidth, sheetHeight, pw, ph);
    g.scale = std::min(g.scaleUnclamped, 2.0);

    // The margins the printer cannot print on, in points.
    double left = std::ceil(PointsOf(dev.physicalOffsetX, dev.logPixelsX));
    double top = std::ceil(PointsOf(dev.physicalOffsetY, dev.logPixelsY));
    double right =
        std::ceil(std::max(0.0, PointsOf(sheetWidth - dev.horzRes - dev.physicalOffsetX, dev.logPixelsX)));
    double bottom =
        std::ceil(std::max(0.0, PointsOf(sheetHeight - dev.vertRes - dev.physicalOffsetY, dev.logPixelsY)));
    if (n > 1) {
        left = right = std::max(left, right);
        top = bottom = std::max(top, bottom);
    }

    g.fit = 1;
    if (in.autoFit && in.printableWidth > 0 && in.printableHeight > 0 &&
        (pw - left - right < in.printableWidth || ph - top - bottom < in.printableHeight))
        g.fit = std::min((pw - left - right) / in.printableWidth, (ph - top - bottom) / in.printableHeight);

    g.cellWidth = platform::SaturatingCast<int>(sheetWidth);
    g.cellHeight = platform::SaturatingCast<int>(sheetHeight);
    if (n > 1) {
        const bool landscapeSheet = in.rotation ? in.sheetOrientation == 1 : in.sheetOrientation == 2;
        PagesPerSheetGrid(n, landscapeSheet, g.columns, g.rows);
        g.cellWidth = platform::SaturatingCast<int>(sheetWidth / g.columns);
        g.cellHeight = platform::SaturatingCast<int>(sheetHeight / g.rows);
        g.scaleUnclamped = ScaleOf(g.cellWidth, g.cellHeight, pw, ph);
        g.scale = std::min(g.scaleUnclamped, 2.0);
        sheetWidth = g.cellWidth;
        sheetHeight = g.cellHeight;
    }

    double c = 0;
    if (g.scale == g.scaleUnclamped) {
        g.windowWidth = platform::SaturatingCast<int>(std::ceil(pw * g.scale));
        g.windowHeight = platform::SaturatingCast<int>(std::ceil(ph * g.scale));
        c = g.fit * g.scale;
    } else {
        g.fit = std::floor(g.fit * 100) / 100;
        const double t = g.fit > 0 ? std::ceil(g.scale / g.fit * 100) / 100 : g.scale;
        g.windowWidth = platform::SaturatingCast<int>(std::ceil(pw * t));
        g.windowHeight = platform::SaturatingCast<int>(std::ceil(ph * t));
        c = g.fit * g.scale;
    }

    const int offsetLeft = SideOffset(in.leftMargin, in.originX, left, c, in.marginRevision);
    const int offsetTop = SideOffset(in.topMargin, in.originY, top, c, in.marginRevision);
    if (g.windowWidth > 0 && g.windowHeight > 0) {
        g.offsetX = platform::SaturatingCast<int>(offsetLeft * sheetWidth / g.windowWidth);
        g.offsetY = platform::SaturatingCast<int>(offsetTop * sheetHeight / g.windowHeight);
        g.ratio = std::min(sheetWidth / g.windowWidth, sheetHeight / g.windowHeight);
    }
    return g;
}

void CellOfPage(int j, int columns, int rows, int pageOrder, int& column, int& row) {
    if (columns < 1 || rows < 1) {
        column = row = 0;
        return;
    }
    if (pageOrder == 0) {
        column = j % columns;
        row = j / columns;
    } else {
        column = j / rows;
        row = j % rows;
    }
}
