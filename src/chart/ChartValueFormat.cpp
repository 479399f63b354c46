#include "chart/ChartValueFormat.h"

#include "expression/ChartExpression.h"
#include "expression/ExprTreeParser.h"
#include "output/ValueFormat.h"

CString EvaluateChartExpression(IChartModel* chart, CString value, CString expression, CString kind) {
    if (expression.IsEmpty())
        return value;
    static const ExprTreeParser parser;
    std::unique_ptr<IParsedExpression> parsed = parser.Parse(expression);
    if (!parsed)
        return value;
    // "this" is a number only for the kind "NUMBER", in any case.
    const CString type = kind.CompareNoCase(CString(u"NUMBER")) == 0 ? CString(u"NUMBER") : kind;
    return EvaluateChartPointExpression(chart, value, parsed->GetRoot(), type);
}

CString EvaluateChartExpressionWithoutChart(CString value, CString expression, CString kind) {
    return EvaluateChartExpression(nullptr, std::move(value), std::move(expression), std::move(kind));
}

CString FormatChartValue(CString value, CString mask) {
    return FormatValue(value, mask, CString());
}

CString ChartBoolToString(int flag) {
    return CString(flag != 0 ? u"true" : u"false");
}
