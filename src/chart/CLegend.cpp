#include "chart/CLegend.h"

CLegend::CLegend(int position_, const ChartBoxStyle& style, int bordervisible_, const CString& format_,
                 const CString& Expression_, int numberperrow_, int value_, int sort_, CChart* chart_)
    : CChartTextBox(style, chart_), position(position_), bordervisible(bordervisible_), format(format_),
      Expression(Expression_), numberperrow(numberperrow_), value(value_), sort(sort_) {}
