#include "repository/component/ChartExpressionForm.h"

namespace {

thread_local ExpressionContext* g_chartExpressionForm = nullptr;

} // namespace

ExpressionContext* GetChartExpressionForm() {
    return g_chartExpressionForm;
}

void SetChartExpressionForm(ExpressionContext* context) {
    g_chartExpressionForm = context;
}

ChartExpressionFormScope::ChartExpressionFormScope(ExpressionContext* context)
    : m_previous(g_chartExpressionForm) {
    g_chartExpressionForm = context;
}

ChartExpressionFormScope::~ChartExpressionFormScope() {
    g_chartExpressionForm = m_previous;
}
