#pragma once
// The vertical reference lines of a chart.

#include <memory>
#include <vector>

#include "chart/CVerticalLine.h"
#include "platform/Collections.h"

class CDC;

// The geometry the axes computed for one line: a line from (x, y) down to (x, y + length); or a closed
// polygon (a radar chart).
struct CVLineInfo {
    int y = 0;
    int length = 0;
    int x = 0;
    std::vector<int> polygonx;
    std::vector<int> polygony;
    int polygoncount = 0;
    // Set once the axis placed the line; an unplaced line is not drawn.
    bool placed = false;
};

using ChartVLineList = std::vector<std::unique_ptr<CVerticalLine>>;

class CVLineController : public CObject {
public:
    explicit CVLineController(CChart* chart) : chart(chart) {}
    // Copies every line; the copies keep the chart until SetChart.
    CVLineController(const CVLineController& other);
    CVLineController& operator=(const CVLineController&) = delete;
    ~CVLineController() override = default;

    const char* GetKindName() const override { return "CVLineController"; }

    const ChartVLineList& GetLines() const { return lines; }
    // Takes the list over; the lines held before are released.
    void SetLines(ChartVLineList list) { lines = std::move(list); }
    // The chart, here and in every line.
    void SetChart(CChart* owner);
    CChart* GetChart() const { return chart; }
    // Null without lines (or for a negative index); the first line for an
    // index past the last.
    CVerticalLine* GetLine(int index) const;

    // Geometry, rebuilt by the axes at every drawing: n zeroed entries, and
    // the next entry (CInvalidArgException past the last).
    void ResetLineInfos(int n);
    void AddLineInfo(int y, int length, int x);
    // Leaves the next entry zeroed and unplaced.
    void SkipLineInfo();
    const std::vector<CVLineInfo>& GetLineInfos() const { return lineinfos; }
    int GetLineInfoCount() const { return infocount; }

    // Draws every visible line at its geometry entry.
    void Draw(CDC* dc, int ox, int oy, double scale);

private:
    ChartVLineList lines;
    CChart* chart;
    std::vector<CVLineInfo> lineinfos;
    int infocount = 0;
};
