#pragma once
// What the point graphs (dots, bubbles, the position map) share: the hit box
// each drawn point leaves behind with its tooltip, the tooltip text of a
// point, the value cells read without throwing, and the least-squares trend
// line across the category axis.

#include <utility>
#include <vector>

#include "chart/csupporter/CGraph.h"
#include "platform/CString.h"

class CAxis;
class CChart;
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
    // The tooltip of the same search's hit, or "".
    CString ToolTipAt(POINT point, double scale) const;

    const std::vector<std::pair<int, int>>& Boxes() const { return m_boxes; }
    const std::vector<CString>& ToolTips() const { return m_tooltips; }

private:
    bool Holds(size_t at, POINT point, double scale) const;

    std::vector<std::pair<int, int>> m_boxes;
    std::vector<CString> m_tooltips;
    std::vector<char> m_drawn;
    int m_categories = 0;
    int m_extent = 0;
};

// table[column][row], "" outside the table.
CString ScatterCell(const GraphValueTable* table, int column, int row);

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
