#include "chart/ChartGraphParameters.h"

#include <vector>

#include "chart/CChart.h"
#include "chart/ChartValueFormat.h"
#include "chart/csupporter/CContourGraph.h"
#include "chart/csupporter/CDistributionGraph.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/Exceptions.h"

namespace {

CGraph& ParameterMajorGraphOf(const CChart& chart) {
    CGraph* graph = chart.GetMajorGraph();
    if (graph == nullptr)
        throw CInvalidArgException();
    return *graph;
}

} // namespace

void EvaluateDistributionParameters(CChart& chart) {
    auto* graph = dynamic_cast<CDistributionGraph*>(&ParameterMajorGraphOf(chart));
    if (graph == nullptr)
        return;
    const int count = graph->GetParameterCount();
    // All texts are evaluated before any number changes, so an expression
    // that reads one parameter sees the values of the previous data.
    std::vector<double> numbers;
    numbers.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const CString value = EvaluateChartExpression(&chart, graph->GetParameterDefault(i),
                                                      graph->GetParameterText(i), CString("String"));
        numbers.push_back(ParseDouble(value));
    }
    for (int i = 0; i < count; ++i)
        graph->SetParameterValue(i, numbers[static_cast<size_t>(i)]);
}

void EvaluateContourSettings(CChart& chart) {
    auto* graph = dynamic_cast<CContourGraph*>(&ParameterMajorGraphOf(chart));
    if (graph == nullptr)
        return;
    const CString fill = EvaluateChartExpression(
        &chart, CString("true"), ChartBoolToString(graph->GetFillContour()), CString("String"));
    const CString level = EvaluateChartExpression(
        &chart, CString("10"), ChartIntToString(graph->GetContourLevel()), CString("String"));
    graph->SetFillContour(ChartStringToBool(fill));
    graph->SetContourLevel(ParseInt(level));
}
