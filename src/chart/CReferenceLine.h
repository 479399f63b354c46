#pragma once
// What a horizontal and a vertical reference line of a chart share: a line
// at a value given by an expression, with an optional label, between a
// start and an end, and the chart the expressions are evaluated in.

#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/Collections.h"
#include "platform/WinTypes.h"

class CChart;

class CReferenceLine : public CObject {
public:
    CReferenceLine(int type_, int visible_, int borderthickness_, COLORREF bordercolor_, int borderstyle_,
                   const CString& valueExpression_, const CString& labelfontname_, int labelfontstyle_,
                   int labelfontsize_, COLORREF labelcolor_, const CString& labelExpression_, CChart* chart_);
    CReferenceLine& operator=(const CReferenceLine&) = delete;
    ~CReferenceLine() override = default;

    CChart* GetChart() const { return chart; }
    void SetChart(CChart* owner) { chart = owner; }
    int GetType() const { return type; }
    int IsVisible() const { return visible; }
    int GetBorderThickness() const { return borderthickness; }
    COLORREF GetBorderColor() const { return bordercolor; }
    int GetBorderStyle() const { return borderstyle; }
    CString GetValueExpression() const { return valueExpression; }
    CString GetLabelExpression() const { return labelExpression; }
    CString GetLabelFontName() const { return labelfontname; }
    int GetLabelFontStyle() const { return labelfontstyle; }
    int GetLabelFontSize() const { return labelfontsize; }
    COLORREF GetLabelColor() const { return labelcolor; }
    CString GetStartExpression() const { return startExpression; }
    void SetStartExpression(const CString& value) { startExpression = value; }
    CString GetEndExpression() const { return endExpression; }
    void SetEndExpression(const CString& value) { endExpression = value; }

protected:
    // Copies every setting and the chart; only the line kinds copy.
    CReferenceLine(const CReferenceLine& other) = default;

    int type = 0;
    int visible = 0;
    int borderthickness = 0;
    COLORREF bordercolor = 0;
    int borderstyle = 0;
    CString valueExpression;
    CString labelExpression;
    CString labelfontname;
    int labelfontstyle = 0;
    int labelfontsize = 0;
    COLORREF labelcolor = 0;
    CString startExpression;
    CString endExpression;
    CChart* chart = nullptr;
};

// A controller's copy of its lines: each line copied, an empty slot kept
// empty.
template <class Line>
std::vector<std::unique_ptr<Line>> CopyReferenceLines(const std::vector<std::unique_ptr<Line>>& lines) {
    std::vector<std::unique_ptr<Line>> copies;
    copies.reserve(lines.size());
    for (const std::unique_ptr<Line>& line : lines)
        copies.push_back(line ? std::make_unique<Line>(*line) : nullptr);
    return copies;
}

// Hands the chart to every line of a controller.
template <class Line>
void SetReferenceLinesChart(const std::vector<std::unique_ptr<Line>>& lines, CChart* owner) {
    for (const std::unique_ptr<Line>& line : lines) {
        if (line)
            line->SetChart(owner);
    }
}
