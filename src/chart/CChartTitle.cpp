#include "chart/CChartTitle.h"

CChartTitle::CChartTitle(int x_, int y_, int width_, int height_, int visible_, const ChartBoxStyle& style,
                         const CString& Expression_, int halign_, CChart* chart_)
    : CChartTextBox(style, chart_), x(x_), y(y_), width(width_), height(height_), visible(visible_),
      Expression(Expression_), halign(halign_) {}
