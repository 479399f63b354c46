#pragma once
// The two operations every chart text goes through: an expression from the
// chart definition that rewrites a value (legend entries, axis and data
// labels, the title, reference lines), and a display mask that formats it.
// Both always return a text and report nothing; the arguments are copies.

#include "platform/CString.h"

class IChartModel;

// The expression evaluated with the chart as its owner and `value` as the
// current value ("this"); `kind` "NUMBER" (any case) makes "this" a number,
// anything else a text. An empty expression gives `value` unchanged; an
// evaluation that fails gives the empty text. The chart may be null.
CString EvaluateChartExpression(IChartModel* chart, CString value, CString expression, CString kind);
CString EvaluateChartExpressionWithoutChart(CString value, CString expression, CString kind);

// The value through the output layer's formatter with no column type: the
// mask decides whether it is a date, group or number mask. An empty value
// or mask gives the value.
CString FormatChartValue(CString value, CString mask);

// "true" for a non-zero flag, else "false".
CString ChartBoolToString(int flag);
