// What the chart component reads of a chart and changes in it when it puts
// the chart onto a device: the type chosen by expression and the major
// graph's settings that such a type changes for one drawing.

#include "chart/CChart.h"
#include "chart/CLegend.h"
#include "chart/ChartValueFormat.h"
#include "chart/csupporter/CGraph.h"

// Missing parts are reported as plain values instead of failing: without a major graph the subtype
// is 0, and without a legend the position is 0, the same position for which Draw leaves the legend
// out.
ChartOutputFacts CChart::GetOutputFacts() const {
    ChartOutputFacts facts;
    facts.typeExpression = TypeExpression;
    const CGraph* major = GetMajorGraph();
    facts.hasMajorGraph = major != nullptr;
    facts.majorGraphType = majorgraphtype;
    facts.minorGraphType = minorgraphtype;
    facts.definedSubType = major ? major->GetDefinedSubType() : 0;
    // A missing list of series names gives -1, which keeps it apart from an existing but empty
    // list, which gives 0.
    facts.seriesNameCount = seriesnames ? seriesnames->GetSize() : -1;
    facts.legendPosition = legend ? legend->GetPosition() : 0;
    facts.viewerControl = viewercontrol;
    facts.toolTip = tooltip;
    facts.width = width;
    facts.height = height;
    facts.transparent = transparent;
    return facts;
}

CString CChart::EvaluateTypeExpression() {
    return EvaluateChartExpression(this, CString(), TypeExpression, CString("String"));
}

// A result of 0 can mean a stored 0 or no major graph at all; hasMajorGraph in GetOutputFacts
// tells the two apart.
int CChart::GetMajorGraphSetting(ChartGraphSetting setting) const {
    const CGraph* major = GetMajorGraph();
    if (!major)
        return 0;
    switch (setting) {
    case ChartGraphSetting::LineStyle:
        return major->GetLineStyle();
    case ChartGraphSetting::RadarRotation:
        return major->GetRadarRotation();
    case ChartGraphSetting::DoughnutThickness:
        return major->GetDoughnutThickness();
    }
    return 0;
}

// Mirrors GetMajorGraphSetting case by case, so a value read there can be put back here after a
// drawing. Without a major graph the value is dropped silently.
void CChart::SetMajorGraphSetting(ChartGraphSetting setting, int value) {
    CGraph* major = GetMajorGraph();
    if (!major)
        return;
    switch (setting) {
    case ChartGraphSetting::LineStyle:
        major->SetLineStyle(value);
        break;
    case ChartGraphSetting::RadarRotation:
        major->SetRadarRotation(value);
        break;
    case ChartGraphSetting::DoughnutThickness:
        major->SetDoughnutThickness(value);
        break;
    }
}

// The major graph is looked up only after the type change, so the subtype goes to the graph the
// chart holds then, not to one fetched earlier.
void CChart::ChangeChartTypeKeepingSubType(int type, int subtype) {
    ChangeChartType(type);
    if (CGraph* major = GetMajorGraph())
        major->SetCurrentSubType(subtype);
}
