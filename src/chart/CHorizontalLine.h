#pragma once
// One horizontal reference line of a chart: drawn across the plot at its
// value, with its label right of it, or as a closed polygon on a radar chart.

#include "chart/CReferenceLine.h"

class CDC;

class CHorizontalLine : public CReferenceLine {
public:
    using CReferenceLine::CReferenceLine;
    // Copies every setting and the chart.
    CHorizontalLine(const CHorizontalLine& other) = default;
    CHorizontalLine& operator=(const CHorizontalLine&) = delete;
    ~CHorizontalLine() override = default;

    const char* GetKindName() const override { return "CHorizontalLine"; }

    // The line from (x, y) to (x + width, y) and its label right of it.
    void Draw(CDC* dc, int ox, int oy, double scale, int x, int width, int y);
    // The closed polygon of a radar chart's line; no label.
    void DrawPolygon(CDC* dc, int ox, int oy, double scale, const int* xs, const int* ys, int n);
    // The label text: the label expression evaluated as a text.
    CString EvaluateLabel() const;
};
