#pragma once
// One vertical reference line of a chart: drawn down the plot at the
// category its value names.

#include "chart/CReferenceLine.h"

class CDC;

class CVerticalLine : public CReferenceLine {
public:
    using CReferenceLine::CReferenceLine;
    // Copies every setting and the chart.
    CVerticalLine(const CVerticalLine& other) = default;
    CVerticalLine& operator=(const CVerticalLine&) = delete;
    ~CVerticalLine() override = default;

    const char* GetKindName() const override { return "CVerticalLine"; }

    // The line from (x, y) down to (x, y + length); vertical lines draw
    // no label.
    void Draw(CDC* dc, int ox, int oy, double scale, int y, int length, int x);
};
