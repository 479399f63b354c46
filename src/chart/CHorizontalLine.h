#pragma once
// One horizontal reference line of a chart: a line at a value given by an
// expression, with an optional label, between a start and an end.

#include <array>
#include <memory>

#include "platform/CString.h"
#include "platform/Collections.h"
#include "platform/WinTypes.h"

class CChart;
class CDC;

class CHorizontalLine : public CObject {
public:
    CHorizontalLine(int type_, int visible_, int borderthickness_, COLORREF bordercolor_, int borderstyle_,
                    const CString& valueExpression_, const CString& labelfontname_, int labelfontstyle_,
                    int labelfontsize_, COLORREF labelcolor_, const CString& labelExpression_,
                    CChart* chart_);
    // Copies every setting and the chart.
    CHorizontalLine(const CHorizontalLine& other) = default;
    CHorizontalLine& operator=(const CHorizontalLine&) = delete;
    ~CHorizontalLine() override = default;

    const char* GetKindName() const override { return "CHorizontalLine"; }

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

    // The line from (x, y) to (x + width, y) and its label right of it.
    void Draw(CDC* dc, int ox, int oy, double scale, int x, int width, int y);
    // The closed polygon of a radar chart's line; no label.
    void DrawPolygon(CDC* dc, int ox, int oy, double scale, const int* xs, const int* ys, int n);
    // The label text: the label expression evaluated as a text.
    CString EvaluateLabel() const;

private:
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
