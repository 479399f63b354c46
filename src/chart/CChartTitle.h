#pragma once
// The title box of a chart: a text given as an expression, with its own
// font, background and border, drawn at the top of the chart.

#include "chart/CChartTextBox.h"

class CDC;

class CChartTitle : public CChartTextBox {
public:
    CChartTitle(int x_, int y_, int width_, int height_, int visible_, const ChartBoxStyle& style,
                const CString& Expression_, int halign_, CChart* chart_);
    // Copies every setting and the chart.
    CChartTitle(const CChartTitle& other) = default;
    ~CChartTitle() override = default;

    const char* GetKindName() const override { return "CChartTitle"; }

    int GetX() const { return x; }
    int GetY() const { return y; }
    int GetWidth() const { return width; }
    void SetWidth(int value) { width = value; }
    int GetHeight() const { return height; }
    void SetHeight(int value) { height = value; }
    int IsVisible() const { return visible; }
    CString GetExpression() const { return Expression; }
    int GetHAlign() const { return halign; }

    // Draws the box and the evaluated text at the top of the owner chart; an
    // invisible title draws nothing. The box spans the text plus 10 device
    // units on each side and a tenth of the scaled chart height.
    void Draw(CDC* dc, int x0, int y0, double scale);

private:
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int visible = 0;
    CString Expression;
    int halign = 0;
};
