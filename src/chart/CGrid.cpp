/*
 * Stores a chart's grid settings, collects grid lines as plot coordinates, and draws them flat or
 * with depth. A drawing pass sets the plot area, resets each list to a size, adds entries one by
 * one, then calls Draw2D or Draw3D. Each list has its own counter, which marks both the next entry
 * to fill and how many entries to draw. Coordinates stay unscaled in the lists; scale and the ox,
 * oy offset are applied only while drawing, so one recording can be drawn at several scales.
 */
#include "chart/CGrid.h"

#include <algorithm>
#include <cmath>

#include "chart/CChart.h"
#include "chart/ChartLineScopes.h"
#include "chart/csupporter/ChartStyledLines.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/Exceptions.h"

// The background starts out white but transparent, so neither draw method fills anything until
// SetTransparent(0) is called. The drawing code does not consult ismajor: minor lines appear when
// a minor list has been recorded.
CGrid::CGrid(int verticalvisible_, int horizontalvisible_, int ismajor_, int gridthickness_,
             COLORREF gridcolor_, int gridstyle_, int gridoutline_)
    : verticalvisible(verticalvisible_), horizontalvisible(horizontalvisible_), ismajor(ismajor_),
      gridoutline(gridoutline_), gridthickness(gridthickness_), gridcolor(gridcolor_), gridstyle(gridstyle_) {
    transparent = 1;
    background = 0x00FFFFFF;
}

CGrid::CGrid(int verticalvisible_, int horizontalvisible_, int ismajor_, int gridthickness_,
             COLORREF gridcolor_, int gridstyle_)
    : CGrid(verticalvisible_, horizontalvisible_, ismajor_, gridthickness_, gridcolor_, gridstyle_, 0) {}

CGrid::CGrid(int verticalvisible_, int horizontalvisible_)
    : CGrid(verticalvisible_, horizontalvisible_, 1, 1, 0x00000000, 0) {}

// Members not named here take their in-class initializers, so lists, counters and plot rectangle
// start empty and a copy must be recorded into before it has lines to draw. A new setting has to
// be added to this list too, or copies silently get its default.
CGrid::CGrid(const CGrid& other)
    : CObject(other), verticalvisible(other.verticalvisible), horizontalvisible(other.horizontalvisible),
      ismajor(other.ismajor), gridoutline(other.gridoutline), gridthickness(other.gridthickness),
      gridcolor(other.gridcolor), gridstyle(other.gridstyle), transparent(other.transparent),
      background(other.background) {}

namespace {

// A negative n is clamped first, because converted to size_t it would become an enormous size.
std::vector<CGridInfoH> EmptyHorizontalEntries(int n) {
    return std::vector<CGridInfoH>(static_cast<size_t>(std::max(n, 0)));
}

// The entry the counter points at; the counter then moves on.
CGridInfoH& NextGridEntry(std::vector<CGridInfoH>& list, int& count) {
    // The check comes before the counter moves, so a refused add leaves the list and its count as
    // they were. After a reset to 5, five adds succeed and the sixth throws.
    if (count < 0 || count >= static_cast<int>(list.size()))
        throw CInvalidArgException();
    return list[static_cast<size_t>(count++)];
}

// Null arrays or n <= 0 leave an empty polygon, which draws nothing, though the caller's entry is
// still used up. The points are copied, so the arrays need not outlive the call.
void SetGridPolygon(CGridInfoH& entry, const int* xs, const int* ys, int n) {
    entry.polygonx.clear();
    entry.polygony.clear();
    entry.polygoncount = 0;
    if (!xs || !ys || n <= 0)
        return;
    entry.polygonx.assign(xs, xs + n);
    entry.polygony.assign(ys, ys + n);
    entry.polygoncount = n;
}

void SetGridSegment(CGridInfoH& entry, int x1, int y1, int x2, int y2) {
    entry.x = x1;
    entry.y = y1;
    entry.x2 = x2;
    entry.y2 = y2;
    // Entries can be reused without a reset, since SetPlotArea only rewinds counters; clearing
    // here keeps an old ring from surviving under a new line.
    SetGridPolygon(entry, nullptr, nullptr, 0);
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int RoundGridUnit(double v) {
    return static_cast<int>(std::lround(v));
}

// A closed polygon: point k to k + 1, then the last back to the first.
void DrawGridPolygon(CDC* dc, const CGridInfoH& entry, int thickness, int style, int ox, int oy,
                     double scale) {
    // Taking the smallest of the three sizes keeps every index inside both arrays, even if the
    // stored count and the arrays disagree.
    const int n = std::min({entry.polygoncount, static_cast<int>(entry.polygonx.size()),
                            static_cast<int>(entry.polygony.size())});
    if (n <= 0)
        return;
    for (int k = 0; k + 1 < n; ++k)
        DrawScaledLine(dc, entry.polygonx[k], entry.polygony[k], entry.polygonx[k + 1], entry.polygony[k + 1],
                       thickness, style, ox, oy, scale);
    DrawScaledLine(dc, entry.polygonx[n - 1], entry.polygony[n - 1], entry.polygonx[0], entry.polygony[0],
                   thickness, style, ox, oy, scale);
}

// Brightened twice so that minor lines look fainter than the major ones.
COLORREF MinorGridColor(COLORREF color) {
    return BrighterColorDefault(BrighterColorDefault(color));
}

// The list a grid without minor lines draws from.
const std::vector<CGridInfoH> kNoGridLines;

// The first `count` lines of a list in the colour, each through drawLine.
template <class Entry, class DrawLine>
void DrawGridLines(CDC* dc, COLORREF color, const std::vector<Entry>& lines, int count, DrawLine drawLine) {
    // One pen colour covers the whole run. The count is not checked here, so it must not exceed
    // the list size; the Add methods and resets keep that true for the major and vertical lists,
    // and callers clamp the minor count.
    ChartColorPenScope pen(dc, color);
    for (int i = 0; i < count; ++i)
        drawLine(lines[static_cast<size_t>(i)]);
}

// The four edges of the plot rectangle (left, top, width, height).
void DrawGridOutline(CDC* dc, COLORREF color, int L, int T, int W, int H, int thickness, int style, int ox,
                     int oy, double scale) {
    ChartColorPenScope pen(dc, color);
    DrawScaledLine(dc, L, T, L + W, T, thickness, style, ox, oy, scale);
    DrawScaledLine(dc, L, T + H, L + W, T + H, thickness, style, ox, oy, scale);
    DrawScaledLine(dc, L, T, L, T + H, thickness, style, ox, oy, scale);
    DrawScaledLine(dc, L + W, T, L + W, T + H, thickness, style, ox, oy, scale);
}

} // namespace

// The lists keep their size and old entries; with the counters at zero, later adds overwrite from
// the front. The wall counters are left alone and return to zero only in ResetMajorLines.
void CGrid::SetPlotArea(int width, int height, int left, int top) {
    plotwidth = width;
    plotheight = height;
    plotleft = left;
    plottop = top;
    majorcount = minorcount = verticalcount = 0;
}

// The three lists share one size, so each tick can record a major line and a segment on both
// walls. Calling this again discards what was recorded in all three.
void CGrid::ResetMajorLines(int n) {
    majorlines = EmptyHorizontalEntries(n);
    firstwalllines = EmptyHorizontalEntries(n);
    secondwalllines = EmptyHorizontalEntries(n);
    majorcount = firstwallcount = secondwallcount = 0;
}

// Creates the list even for n = 0. From then on minor adds are no longer ignored: one past the
// size throws.
void CGrid::ResetMinorLines(int n) {
    minorlines = std::make_unique<std::vector<CGridInfoH>>(EmptyHorizontalEntries(n));
    minorcount = 0;
}

void CGrid::ResetVerticalLines(int n) {
    verticallines.assign(static_cast<size_t>(std::max(n, 0)), CGridInfoV{});
    verticalcount = 0;
}

void CGrid::AddMajorLine(int x, int y) {
    // Only the left end is stored; the right end is worked out from the plot width while drawing,
    // so x2 and y2 stay 0.
    SetGridSegment(NextGridEntry(majorlines, majorcount), x, y, 0, 0);
}

void CGrid::AddMinorLine(int x, int y) {
    if (minorlines)
        SetGridSegment(NextGridEntry(*minorlines, minorcount), x, y, 0, 0);
}

void CGrid::AddMajorPolygon(const int* xs, const int* ys, int n) {
    SetGridPolygon(NextGridEntry(majorlines, majorcount), xs, ys, n);
}

void CGrid::AddMinorPolygon(const int* xs, const int* ys, int n) {
    if (minorlines)
        SetGridPolygon(NextGridEntry(*minorlines, minorcount), xs, ys, n);
}

void CGrid::AddVerticalLine(int x, int y) {
    // Same bounds rule as NextGridEntry, repeated because vertical entries are a different type.
    if (verticalcount < 0 || verticalcount >= static_cast<int>(verticallines.size()))
        throw CInvalidArgException();
    verticallines[static_cast<size_t>(verticalcount++)] = CGridInfoV{x, y};
}

void CGrid::AddFirstWallSegment(int x1, int y1, int x2, int y2) {
    SetGridSegment(NextGridEntry(firstwalllines, firstwallcount), x1, y1, x2, y2);
}

void CGrid::AddSecondWallSegment(int x1, int y1, int x2, int y2) {
    SetGridSegment(NextGridEntry(secondwalllines, secondwallcount), x1, y1, x2, y2);
}

void CGrid::Draw2D(CDC* dc, int ox, int oy, double scale, int graphtype, int subtype) {
    if (!dc)
        return;
    const int L = plotleft, T = plottop, W = plotwidth, H = plotheight;
    if (!transparent) {
        CBrush brush(background);
        const int x = RoundGridUnit(L * scale + ox), y = RoundGridUnit(T * scale + oy);
        // Width and height are rounded apart from the corner, so the filled size does not change
        // with the offset.
        dc->FillRect(CRect(x, y, x + RoundGridUnit(W * scale), y + RoundGridUnit(H * scale)), &brush);
        brush.DeleteObject();
    }
    const int t = gridthickness, s = gridstyle;
    auto horizontal = [&](const CGridInfoH& e) {
        DrawScaledLine(dc, e.x, e.y, e.x + W, e.y, t, s, ox, oy, scale);
    };
    auto vertical = [&](const CGridInfoV& e) {
        DrawScaledLine(dc, e.x, e.y, e.x, e.y + H, t, s, ox, oy, scale);
    };
    // Both arms are lvalues, so this binds a reference and copies no list. Without a minor list
    // the clamp below gives 0 lines.
    const std::vector<CGridInfoH>& minor = minorlines ? *minorlines : kNoGridLines;
    const int minors = std::min(minorcount, static_cast<int>(minor.size()));

    // Radar grids draw recorded rings instead of lines, the minor ones in the full grid colour,
    // and ignore verticalvisible. The outline is the last major ring recorded, so the outermost
    // ring must be added last; it is drawn even when horizontalvisible is off.
    if (graphtype == chart_type::kRadar) {
        ChartColorPenScope pen(dc, gridcolor);
        if (horizontalvisible) {
            for (int i = 0; i < minors; ++i)
                DrawGridPolygon(dc, minor[static_cast<size_t>(i)], t, s, ox, oy, scale);
            for (int i = 0; i < majorcount; ++i)
                DrawGridPolygon(dc, majorlines[static_cast<size_t>(i)], t, s, ox, oy, scale);
        }
        // The outer ring once more; a grid that recorded no ring has none.
        if (gridoutline && majorcount > 0)
            DrawGridPolygon(dc, majorlines[static_cast<size_t>(majorcount - 1)], t, s, ox, oy, scale);
        return;
    }
    auto minorHorizontals = [&] { DrawGridLines(dc, MinorGridColor(gridcolor), minor, minors, horizontal); };
    auto majorHorizontals = [&] { DrawGridLines(dc, gridcolor, majorlines, majorcount, horizontal); };
    auto verticals = [&] { DrawGridLines(dc, gridcolor, verticallines, verticalcount, vertical); };
    const bool hbar = graphtype == chart_type::kHBar;
    const bool box = subtype == 3;
    // For horizontal bars the flags swap roles: verticalvisible governs the horizontal entries and
    // horizontalvisible the vertical ones. Minor lines go first so that major lines end up on top
    // where they meet.
    if (verticalvisible) {
        if (hbar) {
            minorHorizontals();
            majorHorizontals();
        } else if (!box) {
            verticals();
        }
    }
    if (horizontalvisible) {
        if (hbar) {
            if (!box)
                verticals();
        } else {
            minorHorizontals();
            if (box) {
                ChartColorPenScope pen(dc, gridcolor);
                // The first and the last tick lie on the box's own edges.
                const int walls = std::min(firstwallcount, secondwallcount);
                // Walls are drawn in pairs, up to the shorter count. With 6 ticks, indices 1 to 4
                // are drawn; with 2 or fewer, none.
                for (int i = 1; i <= walls - 2; ++i) {
                    const CGridInfoH& a = firstwalllines[static_cast<size_t>(i)];
                    const CGridInfoH& b = secondwalllines[static_cast<size_t>(i)];
                    DrawScaledLine(dc, a.x, a.y, a.x2, a.y2, t, s, ox, oy, scale);
                    DrawScaledLine(dc, b.x, b.y, b.x2, b.y2, t, s, ox, oy, scale);
                }
            } else {
                majorHorizontals();
            }
        }
    }
    // A box chart's outline is its box's edges, drawn by the axes; the flat
    // plot rectangle would frame empty space around the turned box.
    if (gridoutline && !box)
        DrawGridOutline(dc, gridcolor, L, T, W, H, t, s, ox, oy, scale);
}

void CGrid::Draw3D(CDC* dc, int ox, int oy, double scale, int depth, int graphtype) {
    if (!dc)
        return;
    // Depth moves the back plane right and up by d. With L=10, T=20, W=100, H=50, d=8, the back
    // wall spans x 18 to 118 and y 12 to 62, and the floor joins (10,70) and (110,70) to (118,62)
    // and (18,62).
    const int L = plotleft, T = plottop, W = plotwidth, H = plotheight, d = depth;
    if (!transparent) {
        CBrush back(BrighterColor(background, 0.93));
        const int x = RoundGridUnit((L + d) * scale + ox), y = RoundGridUnit((T - d) * scale + oy);
        dc->FillRect(CRect(x, y, x + RoundGridUnit(W * scale), y + RoundGridUnit(H * scale)), &back);
        back.DeleteObject();
        auto wall = [&](const int* xs, const int* ys, COLORREF color) {
            CBrush brush(color);
            CBrush* previous = dc->SelectObject(&brush);
            DrawScaledPolygon(dc, xs, ys, 4, ox, oy, scale);
            // The old brush goes back first, because GDI must not delete a brush still selected
            // into a device context.
            if (previous)
                dc->SelectObject(previous);
            brush.DeleteObject();
        };
        const int floorX[4] = {L, L + W, L + W + d, L + d};
        const int floorY[4] = {T + H, T + H, T + H - d, T + H - d};
        wall(floorX, floorY, background);
        const int sideX[4] = {L, L, L + d, L + d};
        const int sideY[4] = {T, T + H, T + H - d, T - d};
        wall(sideX, sideY, DarkerColor(background, 0.93));
    }
    const int t = gridthickness, s = gridstyle;
    // Each line runs down the back wall, then forward along the floor. With the numbers above, an
    // entry at (30,20) gives (38,12) to (38,62), then (38,62) to (30,70).
    auto vertical = [&](const CGridInfoV& e) {
        DrawScaledLine(dc, e.x + d, e.y - d, e.x + d, e.y - d + H, t, s, ox, oy, scale);
        DrawScaledLine(dc, e.x + d, e.y - d + H, e.x, e.y + H, t, s, ox, oy, scale);
    };
    // Runs back along the left wall, then across the back wall: (10,40) goes to (18,32), then on
    // to (118,32).
    auto horizontal = [&](const CGridInfoH& e) {
        DrawScaledLine(dc, e.x, e.y, e.x + d, e.y - d, t, s, ox, oy, scale);
        DrawScaledLine(dc, e.x + d, e.y - d, e.x + d + W, e.y - d, t, s, ox, oy, scale);
    };
    const std::vector<CGridInfoH>& minor = minorlines ? *minorlines : kNoGridLines;
    const int minors = std::min(minorcount, static_cast<int>(minor.size()));
    auto verticals = [&] { DrawGridLines(dc, gridcolor, verticallines, verticalcount, vertical); };
    auto horizontals = [&] {
        DrawGridLines(dc, MinorGridColor(gridcolor), minor, minors, horizontal);
        DrawGridLines(dc, gridcolor, majorlines, majorcount, horizontal);
    };
    // Horizontal bars exchange the sets the two flags govern.
    const bool hbar = graphtype == chart_type::kHBar;
    if (hbar ? horizontalvisible : verticalvisible)
        verticals();
    if (hbar ? verticalvisible : horizontalvisible)
        horizontals();
    // The outline frames the front plane, not shifted by the depth.
    if (gridoutline)
        DrawGridOutline(dc, gridcolor, L, T, W, H, t, s, ox, oy, scale);
}
