#pragma once
// What the graphs that mark single points (lines, areas, dots, bubbles, the
// position map, probability paper) share, so that a point is kept, labelled
// and hit the same way in each: the hit box each drawn point leaves behind
// with its tooltip, the tooltip text of a point, the value cells read without
// throwing, the data label lists, and the least-squares trend line across
// the category axis.

#include <optional>
#include <utility>
#include <vector>

#include "chart/csupporter/CGraph.h"
#include "platform/CString.h"

class CAxis;
class CChart;
class CDataLabel;
class CDC;

// One box per (row, category), index row x category count + category. A
// drawn point stores (x - 5, y + 5) in chart units; its box reaches 10
// device pixels (plus the 3D extent) to the right and up from that corner
// scaled, all edges excluded. Points not drawn cannot be hit.
class ChartPointBoxes {
public:
    void Reset(int rows, int categories, int extent);
    void Clear();
    bool IsEmpty() const { return m_boxes.empty(); }
    void Store(int row, int category, int x, int y);
    void SetToolTip(int row, int category, const CString& text);

    // Row by row, within a row category by category; the first box that
    // holds the point gives {row, category}, none {-1, -1}.
    GraphHit HitTest(POINT point, double scale) const;
    // The same search over the rows first..last only.
    GraphHit HitTestRows(POINT point, double scale, int first, int last) const;
    // The tooltip of the same search's hit, or "".
    CString ToolTipAt(POINT point, double scale) const;
    // The tooltip of the first box holding the point searched category by
    // category, within a category rows first..last; "" for none.
    CString ToolTipByCategory(POINT point, double scale, int first, int last) const;

    const std::vector<std::pair<int, int>>& GetBoxes() const { return m_boxes; }
    const std::vector<CString>& GetToolTips() const { return m_tooltips; }
    bool IsDrawn(size_t at) const { return at < m_drawn.size() && m_drawn[at] != 0; }

private:
    bool Holds(size_t at, POINT point, double scale) const;

    std::vector<std::pair<int, int>> m_boxes;
    std::vector<CString> m_tooltips;
    std::vector<char> m_drawn;
    int m_categories = 0;
    int m_extent = 0;
};

// What a point graph's drawing starts from: its chart and the chart's plot
// rectangle, the category and series counts (never negative), whether the
// graph is the major one and its minor series.
struct PointDrawFrame {
    CChart* chart = nullptr;
    CRect plot;
    int categories = 0;
    int series = 0;
    bool major = false;
    int minorSeries = 0;
};

// Forgets the points of the last drawing and gives the frame of a drawing
// on dc; none when there is nothing to draw with: no device, no chart, or a
// chart without plot rectangle or axes.
std::optional<PointDrawFrame> PointDrawStart(const CGraph& graph, ChartPointBoxes& points, CDC* dc);

// Whether a major graph leaves a series to a minor graph: its own minor
// series, or one that another graph of the chart draws as its minor series
// (an index past the last series meaning the last).
bool SeriesDrawnByMinor(CChart* chart, int series, int minorSeries, int seriesCount);

// What a line, area, dot or bubble graph keeps of its last drawing, with
// the accessors the preview and its tests read it by. A second base of those
// graphs beside CGraph, so that each keeps and shows its points the same way.
class ChartPointRecord {
public:
    // Index row x category count + category: (x - 5, y + 5) of each drawn
    // point in chart units, (0, 0) elsewhere.
    const std::vector<std::pair<int, int>>& GetPointBoxes() const { return m_points.GetBoxes(); }
    const std::vector<CString>& GetPointToolTips() const { return m_points.GetToolTips(); }
    // The percentage of the last point a major line or area graph drew, kept
    // for the label layer; dots and bubbles never set it.
    const CString& GetPercentText() const { return m_percentText; }

protected:
    ChartPointBoxes m_points;
    CString m_percentText;
};

// table[column][row], "" outside the table: a short column leaves its
// point undrawn instead of ending the drawing.
CString ScatterCell(const GraphValueTable* table, int column, int row);

// Starts the chart's value labels (a major graph) or accumulated labels (a
// minor one) afresh with room for count points; nothing without a label.
void ResetPointLabels(CDataLabel* label, bool major, int count);

// The label of one point: a value label of (series, category) for a major
// graph, else an accumulated label of (accumSeries, category); nothing
// without a label.
void AddPointLabel(CDataLabel* label, bool major, int x, int y, int category, int series, int accumSeries,
                   const CString& text);

// The percentage of value in its total for category: the category's sum of
// positive values when the chart shows several series, else the grand total.
CString PointPercentText(const CGraph& graph, CChart* chart, int seriesCount, int category, double value);

// The value text a line or area point's tooltip starts from: the point's
// value, or its percentage when the data label shows percentages.
CString PointValueText(CDataLabel* label, bool major, const CString& givenText, const CString& percentText);

// The graph's own value and the category name of one point: none when the
// own value (column series) or the chart's given value (column row) is empty,
// for then the point is not drawn.
struct ScatterPointCells {
    CString value;
    CString name;
};
std::optional<ScatterPointCells> ReadScatterPoint(const GraphValueTable& own, const GraphValueTable* given,
                                                  const CStringArray* names, int series, int row,
                                                  int category);

// "(x,y)": the label and starting tooltip text of a point.
CString ScatterPointText(const CString& x, const CString& y);

// The tooltip of one point: the chart's tooltip expression evaluated with
// the point text as its value, in the tooltip format; the point text itself
// when evaluation or formatting fails. Sets the chart's current point first.
CString ScatterToolTip(CChart* chart, bool major, int series, int category, const CString& pointText);

// The least-squares line y = a + b x through the points of value column 0
// whose category name is a number (an empty value counts as 0), drawn from
// the category axis's scale minimum to its maximum. Names that are not
// numbers have no place on a numeric axis and stay out of the fit; a fit
// that is not determined draws nothing. False when nothing was drawn.
bool DrawScatterTrendLine(CDC* dc, const CGraph& graph, CAxis* xAxis, CAxis* yAxis, int left, int top, int ox,
                          int oy, double scale);
