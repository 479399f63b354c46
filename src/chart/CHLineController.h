#pragma once
// The horizontal reference lines of a chart.

#include <memory>
#include <vector>

#include "chart/CHorizontalLine.h"
#include "platform/Collections.h"

class CDC;

// The geometry the axes computed for one line: a line from (x, y) to (x + width, y); or a closed polygon
// (a radar chart).
struct CHLineInfo {
    int x = 0;
    int width = 0;
    int y = 0;
    std::vector<int> polygonx;
    std::vector<int> polygony;
    int polygoncount = 0;
};

using ChartHLineList = std::vector<std::unique_ptr<CHorizontalLine>>;

class CHLineController : public CObject {
public:
    explicit CHLineController(CChart* chart) : chart(chart) {}
    // Copies every line; the copies keep the chart until SetChart.
    CHLineController(const CHLineController& other);
    CHLineController& operator=(const CHLineController&) = delete;
    ~CHLineController() override = default;

    const char* GetKindName() const override { return "CHLineController"; }

    const ChartHLineList& GetLines() const { return lines; }
    // Takes the list over; the lines held before are released.
    void SetLines(ChartHLineList list) { lines = std::move(list); }
    // The chart, here and in every line.
    void SetChart(CChart* owner);
    CChart* GetChart() const { return chart; }
    // Lines 0 to 2 by index (missing: CInvalidArgException); a larger index
    // past the last line gives the first line; a negative index is
    // CInvalidArgException.
    CHorizontalLine* GetLine(int index) const;

    // Geometry, rebuilt by the axes at every drawing: n zeroed entries, and
    // the next entry (CInvalidArgException past the last).
    void ResetLineInfos(int n);
    void AddLineInfo(int x, int width, int y);
    // The next entry takes the polygon of n points.
    void AddLinePolygon(std::vector<int> xs, std::vector<int> ys, int n);
    const std::vector<CHLineInfo>& GetLineInfos() const { return lineinfos; }
    int GetLineInfoCount() const { return infocount; }

    // Draws every visible line at its geometry entry.
    void Draw(CDC* dc, int ox, int oy, double scale);

private:
    ChartHLineList lines;
    CChart* chart;
    std::vector<CHLineInfo> lineinfos;
    int infocount = 0;
};
