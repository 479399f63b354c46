#include "expression/ChartExpression.h"

#include "expression/ExprEvaluator.h"
#include "repository/ExpressionContext.h"
#include "repository/component/CChartComponent.h"
#include "repository/component/ChartExpressionForm.h"

namespace {

// A component of type "CHART" around a chart it does not own: the chart is
// detached again however the evaluation ends.
class BorrowedChartComponent {
public:
    explicit BorrowedChartComponent(IChartModel* chart) : m_component(std::unique_ptr<IChartModel>(chart)) {}
    ~BorrowedChartComponent() { m_component.DetachChart(); }
    BorrowedChartComponent(const BorrowedChartComponent&) = delete;
    BorrowedChartComponent& operator=(const BorrowedChartComponent&) = delete;
    CChartComponent& Get() { return m_component; }

private:
    CChartComponent m_component;
};

// The owner and item of the context as they were, put back at the end.
class ChartEvaluationScope {
public:
    explicit ChartEvaluationScope(ExpressionContext& context)
        : m_context(context), m_component(context.component), m_item(context.item) {}
    ~ChartEvaluationScope() {
        m_context.component = m_component;
        m_context.item = m_item;
    }
    ChartEvaluationScope(const ChartEvaluationScope&) = delete;
    ChartEvaluationScope& operator=(const ChartEvaluationScope&) = delete;

private:
    ExpressionContext& m_context;
    IExpressionComponent* m_component;
    const void* m_item;
};

} // namespace

CString EvaluateChartPointExpression(IChartModel* chart, const CString& value, const ExprNode* tree,
                                     const CString& type) {
    if (tree == nullptr)
        return value;
    ExpressionContext* form = GetChartExpressionForm();
    ExpressionContext own;
    ExpressionContext& context = form ? *form : own;
    ChartEvaluationScope scope(context);
    context.currentValue = value;
    context.currentValueType = type;
    BorrowedChartComponent component(chart);
    return EvaluateChartComponentExpression(context, &component.Get(), tree);
}
