#pragma once
// Evaluation of a chart's texts for the point being drawn: the expression
// runs with the chart as its owner (wrapped in a component of type "CHART"),
// "this" reads the point's value and the chart functions read the chart.

#include "expression/ExprNode.h"
#include "platform/CString.h"

class IChartModel;

// Evaluates the tree in the context of the report whose charts are being
// drawn (GetChartExpressionForm), or in a context of its own when none is
// set. The context's current value and its type are set to `value` and
// `type` ("NUMBER" for a number); the owner and item of the context are put
// back afterwards. Without a tree the result is `value`; U+0008 in the
// result becomes an apostrophe. The chart stays the caller's.
CString EvaluateChartPointExpression(IChartModel* chart, const CString& value, const ExprNode* tree,
                                     const CString& type);
