#pragma once
// The key of a chart: one entry per series, category or level, each a
// symbol in the colour the graphs draw it in and a text. Here: the settings
// of the definition; the preview moves the legend with SetPosition.

#include <array>
#include <memory>

#include "chart/CChartTextBox.h"

class CLegend : public CChartTextBox {
public:
    CLegend(int position_, const ChartBoxStyle& style, int bordervisible_, const CString& format_,
            const CString& Expression_, int numberperrow_, int value_, int sort_, CChart* chart_);
    // Copies every setting and the chart.
    CLegend(const CLegend& other) = default;
    ~CLegend() override = default;

    const char* GetKindName() const override { return "CLegend"; }

    int GetPosition() const { return position; }
    void SetPosition(int value) { position = value; }
    int GetBorderVisible() const { return bordervisible; }
    CString GetFormat() const { return format; }
    CString GetExpression() const { return Expression; }
    int GetNumberPerRow() const { return numberperrow; }
    int GetValue() const { return value; }
    int GetSort() const { return sort; }

private:
    int position = 0;
    int bordervisible = 0;
    CString format;
    CString Expression;
    int numberperrow = 0;
    int value = 0;
    int sort = 0;
};
