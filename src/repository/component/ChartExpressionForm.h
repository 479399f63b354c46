#pragma once
// The evaluation context of the report whose charts are being drawn. A chart
// component sets it for the length of one drawing; the chart texts that
// expressions rewrite while the chart draws (legend, labels, title, lines)
// are evaluated against it. Without one they evaluate in a context of their
// own, with no report behind it.
//
// Charts draw on the thread that lays out or paints the pages; the
// reference is kept per thread, so two jobs drawing at once never see each
// other's report.

class ExpressionContext;

ExpressionContext* GetChartExpressionForm();
void SetChartExpressionForm(ExpressionContext* context);

// Sets the reference for its lifetime and puts back the one before.
class ChartExpressionFormScope {
public:
    explicit ChartExpressionFormScope(ExpressionContext* context);
    ~ChartExpressionFormScope();
    ChartExpressionFormScope(const ChartExpressionFormScope&) = delete;
    ChartExpressionFormScope& operator=(const ChartExpressionFormScope&) = delete;

private:
    ExpressionContext* m_previous;
};
