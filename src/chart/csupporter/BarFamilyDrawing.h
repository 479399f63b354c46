#pragma once
// What the vertical bars, the cylinders and the horizontal bars have in
// common. The three graphs lay out, colour, label and hit-test their shapes
// the same way and differ only in the shape drawn and a few anchors; keeping
// the common steps here lets a fix to one reach the other two.

#include <functional>
#include <vector>

#include "chart/csupporter/CGraph.h"

class CAxis;
class CDataLabel;

// A drawn vertical bar or cylinder in chart units; all zero where none was drawn.
struct BarRecord {
    int left = 0;
    int top = 0;
    int height = 0;
    bool IsDrawn() const { return left != 0 || top != 0 || height != 0; }
};

// What one drawing of a bar-like graph needs at hand.
struct BarDrawContext {
    CDC* dc = nullptr;
    int ox = 0, oy = 0;
    double scale = 1;
    CChart* chart = nullptr;
    CAxis* axis = nullptr;
    CDataLabel* label = nullptr;
    bool major = true;
    bool hasMinor = false;
    int C = 0, S = 0, G = 1, S0 = 0, m = -1;
    int zero = 0;
    int depth = 0;
    int plotLeft = 0, plotTop = 0, plotWidth = 0, plotHeight = 0;
    int W = 0;
    const GraphValueTable* raw = nullptr;
    // Value column of (series, group) in the graph's and the chart's tables.
    int OwnColumn(int s, int g) const { return major ? g * S + s : 0; }
    int RawColumn(int s, int g) const { return major ? g * S + s : m; }
};

// A cell of a text table, empty outside it (counts and tables of a chart
// being edited may disagree for a moment).
CString BarTableCell(const GraphValueTable* table, int column, int row);
double BarListValue(const std::vector<double>& list, int index);
int BarListInt(const std::vector<int>& list, int index);
bool BarTextEmptyOrZero(const CString& text);

// The graph's chart where it can be drawn on dc (it has a plot rectangle
// and axes), null otherwise.
CChart* ChartToDrawBarsOn(const CGraph& graph, CDC* dc);
// The drawing target and the chart's plot rectangle.
void StartBarDrawContext(BarDrawContext& ctx, CDC* dc, int x, int y, double scale, CChart* chart);
// The whole context of a vertical bar or cylinder drawing, the data label's
// value (major) or accumulated (minor) labels emptied; false where the graph
// has no axis or, as a minor graph, no series to draw.
bool StartColumnDraw(BarDrawContext& ctx, const CGraph& graph, CDC* dc, int x, int y, double scale);
// The records (and tooltips) a vertical bar or cylinder drawing keeps.
size_t ColumnSlotCount(const BarDrawContext& ctx);
// Runs the drawing of a subtype: 0 clustered, 1 stacked and 2 percent
// stacked; false for any other subtype, which is not drawn here.
bool DrawBarSubtype(int subtype, const std::function<void()>& clustered,
                    const std::function<void()>& stacked);
// Hands the colours a drawing used to the chart (its legend shows them).
void PublishDrawnColors(CChart* chart, const CGraph& graph);

// The colour index of a vertical bar or cylinder of series s in category c.
int ColumnColorIndex(const CGraph& graph, const BarDrawContext& ctx, int s, int c);
// The chart's colour conditions applied to colour for one item; a group below
// 0 leaves the chart's current group alone.
COLORREF ApplyBarColorConditions(CChart* chart, COLORREF colour, int series, int group, int category);
// The tooltip of one item: the chart's tooltip expression and format applied
// to its value (or its percent); a group below 0 is left alone.
CString BarToolTipText(CChart* chart, const CString& rawText, const CString& percent, bool asValue,
                       int pointGraph, int series, int group, int category);
// The percent of a vertical bar's or cylinder's value in its total.
CString ColumnPercentText(const CGraph& graph, const BarDrawContext& ctx, const CString& rawText, int c);
// Adds the data label of a vertical bar or cylinder: a value label of the
// major graph, an accumulated label of a minor one.
void AddColumnLabel(const BarDrawContext& ctx, int s, int g, int c, int ax, int ay, const CString& rawText,
                    const CString& percent);

// Widths of clustered vertical columns: the places across the plot (N), the
// column width, the gap between columns and the margin of each category.
struct ColumnClusterLayout {
    int N = 0;
    int W = 0;
    int gap = 0;
    int margin = 0;
};
// False where there is no place to lay out. The width is not yet held to a
// minimum: the bars and the cylinders differ there.
bool LayOutColumnClusters(const CGraph& graph, const BarDrawContext& ctx, int dimension,
                          ColumnClusterLayout& layout);

// Walks the series of one category of clustered columns and tells where each
// column stands, skipping the series another graph draws.
class ColumnClusterCursor {
public:
    ColumnClusterCursor(const CGraph& graph, const BarDrawContext& ctx, const ColumnClusterLayout& layout);
    void StartCategory(int c);
    // False where the major graph has no value for series s (the minor
    // series' place is still counted).
    bool HasValue(int s, const CString& ownText, const CString& rawText);
    // False where series s has no column of its own here; otherwise x is the
    // column's left edge.
    bool Place(int s, int& x);

private:
    bool TakenByOther(int s) const;
    const CGraph& m_graph;
    const BarDrawContext& m_ctx;
    ColumnClusterLayout m_layout;
    CGraph* m_majorGraph = nullptr;
    bool m_compatibleMinor = false;
    int m_majorSubtype = 0;
    int m_c = 0, m_e = 0, m_skip = 0, m_placed = 0;
};

// One clustered vertical column, where it stands and where its label goes.
struct ClusteredColumnPiece {
    int s = 0, c = 0;
    // Where its record and tooltip go.
    int slot = 0;
    CString rawText;
    double rawValue = 0;
    // The pixel of its value.
    int p = 0;
    int x = 0, top = 0, height = 0;
    // The data label's anchor: over the middle of the column at its value,
    // in the middle of the column for labels inside, raised by the depth
    // over a positive 3D column (raisedIn3D).
    int labelX = 0, labelY = 0;
    bool raisedIn3D = false;
};
// Hands every clustered column to draw, category by category and series by
// series, each with its place. The bars measure a value before asking for
// its place (pixelBeforePlace); with abandonFailedPiece a column that fails
// is passed over and the others still draw.
void WalkColumnClusters(const CGraph& graph, const BarDrawContext& ctx, const ColumnClusterLayout& layout,
                        int dimension, bool pixelBeforePlace, bool abandonFailedPiece,
                        const std::function<void(const ClusteredColumnPiece&)>& draw);

// The column width of stacked vertical columns, not yet held to a minimum.
int StackedColumnWidth(const CGraph& graph, const BarDrawContext& ctx);

// Stacked vertical columns: the column width and the offset of a column in
// its category.
struct ColumnStackLayout {
    int W = 0;
    int o = 0;
};
// The bars keep a width of at least 1, the cylinders take it as it comes;
// the width goes to ctx too.
ColumnStackLayout LayOutColumnStacks(const CGraph& graph, BarDrawContext& ctx, bool atLeastOne);

// One piece of a stacked column, where it stands and what it shows.
struct StackedColumnPiece {
    int s = 0, g = 0, c = 0;
    // Where its record and tooltip go.
    int slot = 0;
    CString rawText;
    double rawValue = 0;
    // The pixel of its stacked value, and of the value the piece starts from.
    int p = 0, below = 0;
    int x = 0, top = 0, height = 0;
    // Its top face shows: the highest positive stack.
    bool topFace = false;
    // The highest series shown in its column (the stack total stands above).
    bool highest = false;
};
// Hands every piece of the stacked columns to draw, category by category and
// each stack from the highest series down. With abandonFailedPiece a piece
// that fails is passed over and the others still draw.
void WalkColumnStacks(const CGraph& graph, const BarDrawContext& ctx, const ColumnStackLayout& layout,
                      bool abandonFailedPiece, const std::function<void(const StackedColumnPiece&)>& draw);
// The stack total shown above a column, formatted.
CString StackTotalText(const CGraph& graph, int c);

// The cells of stacked vertical columns, and the stacking questions on them.
class ColumnStackCells {
public:
    ColumnStackCells(const CGraph& graph, const BarDrawContext& ctx);
    CString Own(int s, int g, int c) const;
    CString Raw(int s, int g, int c) const;
    bool HasValue(int s, int g, int c) const;
    // The series whose top face shows: the highest positive stack.
    int TopSeries(int g, int c) const;
    // The pixel the part series s adds starts from: the next lower series of
    // its sign, the zero line after the last.
    int BelowPixel(int s, int g, int c, double rawValue, bool skipMinor) const;

private:
    const GraphValueTable& m_own;
    const BarDrawContext& m_ctx;
};

// Lines joining the tops of neighbouring stacked columns (one group only);
// o is the offset of a column in its category.
void DrawColumnConnectLines(const CGraph& graph, const BarDrawContext& ctx,
                            const std::vector<BarRecord>& records, int W, int o);

// The least-squares line through the first series' values over categories
// 1..C; false where it is not determined.
bool FitBarTrendLine(const GraphValueTable& own, int C, double& a, double& b);

// The item under a point of a vertical bar or cylinder graph, by slot.
GraphHit FindColumnHit(const CGraph& graph, const std::function<bool(size_t)>& holds);
// The slot whose tooltip shows at a point; false for none. Horizontal bars
// ask as a major graph.
bool FindBarToolTipSlot(int C, int S, int G, bool major, int minorSeries,
                        const std::function<bool(size_t)>& holds, size_t& slot);
