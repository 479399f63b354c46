/*
 * Sets up a legend's settings and sorts positions into side and other ones; both constructors
 * leave the layout members at their defaults, so nothing is drawn before Layout has run.
 */
#include "chart/CLegend.h"

CLegend::CLegend(int position_, const ChartBoxStyle& style, int bordervisible_, const CString& format_,
                 const CString& Expression_, int numberperrow_, int value_, int sort_, CChart* chart_)
    : CChartTextBox(style, chart_), position(position_), bordervisible(bordervisible_), format(format_),
      Expression(Expression_), numberperrow(numberperrow_), value(value_), sort(sort_) {}

CLegend::CLegend(const CLegend& other)
    : CChartTextBox(other), position(other.position), bordervisible(other.bordervisible),
      format(other.format), Expression(other.Expression), numberperrow(other.numberperrow),
      value(other.value), sort(other.sort) {}

// Layout gives a side box a third of the chart's width, other boxes a third of its height.
bool CLegend::IsSidePosition(int position) {
    switch (position) {
    case 2:
    case 3:
    case 9:
    case 10:
    case 11:
    case 12:
        return true;
    default:
        return false;
    }
}
