// The chart container: construction, copy, graph slots and the run-time
// changes of type, minor graph and dimension.

#include "chart/CChart.h"

#include "chart/CAxisController.h"
#include "chart/CCategoryLabel.h"
#include "chart/CChartTitle.h"
#include "chart/CColorInfo.h"
#include "chart/CDataLabel.h"
#include "chart/CGrid.h"
#include "chart/CHLineController.h"
#include "chart/CLegend.h"
#include "chart/CVLineController.h"
#include "chart/csupporter/CBarGraph.h"
#include "chart/csupporter/CGraph.h"

namespace chart_type {

bool IsSingleGraphType(int type) {
    return type == kHBar || type == kPie || type == kStock || (type >= kProbPaper && type <= kMap);
}

} // namespace chart_type

namespace {

using namespace chart_type;

bool IsGraphTypeCode(int type) {
    return type >= kBar && type <= kCurvedLine;
}

// The type changes that keep a minor graph: neither type stands alone, and
// dot graphs pair only with dot graphs, radar graphs only with radar graphs.
bool KeepsMinorGraph(int type, int minorType) {
    if (IsSingleGraphType(type) || IsSingleGraphType(minorType))
        return false;
    if (type == kDot)
        return minorType == kDot;
    if (type == kRadar)
        return minorType == kRadar;
    return minorType != kDot && minorType != kRadar;
}

template <class T> std::unique_ptr<T> CopyOf(const std::unique_ptr<T>& source) {
    return source ? std::make_unique<T>(*source) : nullptr;
}

} // namespace

const ChartColors& DefaultChartSeriesColors() {
    static const ChartColors colors = {
        0x003F87D9, 0x00D8B77C, 0x007CD885, 0x003FD1D9, 0x00D87D7C, 0x007C8FD8, 0x00B070C9, 0x00D9D43F,
        0x004CD93F, 0x0096D93F, 0x00D8A87C, 0x00D87CD5, 0x00A07CD8, 0x007CD88C, 0x0070C0C9, 0x00EC6248,
        0x009533A8, 0x00335933, 0x004884CE, 0x00ECB048, 0x005433E5, 0x00803F80, 0x007F4B3E, 0x00B29F40,
        0x003F408C, 0x00597966, 0x004C3965, 0x007239D9, 0x00BFED7F, 0x003FD999,
    };
    return colors;
}

CChart::CChart(int x, int y, int width, int height, int dimension, int majorgraphtype, int minorgraphtype,
               int minorgraphmatch, int secondaryaxisvisible, int secondaryaxisuse, int borderthickness,
               COLORREF bordercolor, int borderstyle, const ChartColors& foreground, COLORREF background,
               int transparent, int viewercontrol, int depth, int tooltip, const CString& tooltipformat,
               const CString& toolTipExpression, int printmodified, int categorysort, int seriessort,
               const CString& typeExpression, int skipnulldata)
    : x(x), y(y), width(width), height(height), dimension(dimension), majorgraphtype(majorgraphtype),
      minorgraphtype(minorgraphtype), minorgraphmatch(minorgraphmatch),
      secondaryaxisvisible(secondaryaxisvisible), borderthickness(borderthickness), bordercolor(bordercolor),
      borderstyle(borderstyle), foreground(foreground), background(background), depth(depth),
      transparent(transparent), viewercontrol(viewercontrol), tooltip(tooltip), tooltipformat(tooltipformat),
      ToolTipExpression(toolTipExpression), printmodified(printmodified), TypeExpression(typeExpression),
      skipnulldata(skipnulldata), effectiveminormatch(minorgraphmatch), secondaryaxisuse(secondaryaxisuse),
      drawncolors(foreground), definedminorgraphtype(minorgraphtype), definedminorgraphmatch(minorgraphmatch),
      categorysort(categorysort), seriessort(seriessort) {}

CChart::CChart(const CChart& other)
    : IChartModel(other), x(other.x), y(other.y), width(other.width), height(other.height),
      dimension(other.dimension), majorgraphtype(other.majorgraphtype), minorgraphtype(other.minorgraphtype),
      minorgraphmatch(other.minorgraphmatch), secondaryaxisvisible(other.secondaryaxisvisible),
      borderthickness(other.borderthickness), bordercolor(other.bordercolor), borderstyle(other.borderstyle),
      foreground(other.foreground), background(other.background), depth(other.depth),
      transparent(other.transparent), viewercontrol(other.viewercontrol), tooltip(other.tooltip),
      tooltipformat(other.tooltipformat), ToolTipExpression(other.ToolTipExpression),
      printmodified(other.printmodified), TypeExpression(other.TypeExpression),
      skipnulldata(other.skipnulldata), categorynames(CopyOf(other.categorynames)),
      seriesnames(CopyOf(other.seriesnames)), seriesgroupnames(CopyOf(other.seriesgroupnames)),
      valuetable(CopyOf(other.valuetable)), extravaluetable(CopyOf(other.extravaluetable)),
      legend(CopyOf(other.legend)), charttitle(CopyOf(other.charttitle)), grid(CopyOf(other.grid)),
      datalabel(other.datalabel ? CloneDataLabel(*other.datalabel) : nullptr),
      categorylabel(CopyOf(other.categorylabel)), axiscontroller(CopyOf(other.axiscontroller)),
      hlinecontroller(CopyOf(other.hlinecontroller)), vlinecontroller(CopyOf(other.vlinecontroller)),
      legendrect(std::make_unique<CRect>()), plotarea(std::make_unique<CRect>()),
      multiseries(other.multiseries), effectiveminormatch(other.effectiveminormatch),
      secondaryaxisuse(other.secondaryaxisuse), colorinfo(CopyOf(other.colorinfo)),
      drawncolors(other.drawncolors), definedminorgraphtype(other.definedminorgraphtype),
      definedminorgraphmatch(other.definedminorgraphmatch), categorysort(other.categorysort),
      seriessort(other.seriessort), preserveDigit(other.preserveDigit), chartfilltype(other.chartfilltype),
      gradationtype(other.gradationtype), gradationstartcolor(other.gradationstartcolor),
      gradationendcolor(other.gradationendcolor), plotrect(CopyOf(other.plotrect)) {
    graphs.reserve(other.graphs.size());
    for (const std::unique_ptr<CGraph>& graph : other.graphs) {
        std::unique_ptr<CGraph> copy = graph ? graph->Clone() : nullptr;
        if (copy)
            copy->SetChart(this);
        graphs.push_back(std::move(copy));
    }
    if (legend)
        legend->SetChart(this);
    if (charttitle)
        charttitle->SetChart(this);
    if (datalabel)
        datalabel->SetChart(this);
    if (categorylabel)
        categorylabel->SetChart(this);
    if (axiscontroller)
        axiscontroller->SetChart(this);
    if (hlinecontroller)
        hlinecontroller->SetChart(this);
    if (vlinecontroller)
        vlinecontroller->SetChart(this);
}

CChart::~CChart() = default;

std::unique_ptr<CChart> CloneChart(const CChart& chart) {
    return std::make_unique<CChart>(chart);
}

std::unique_ptr<IChartModel> CChart::Clone() const {
    return CloneChart(*this);
}

void CChart::AttachParts(ChartGraphList graphList, std::unique_ptr<CAxisController> axisController,
                         std::unique_ptr<CChartTitle> title, std::unique_ptr<CDataLabel> dataLabel,
                         std::unique_ptr<CCategoryLabel> categoryLabel, std::unique_ptr<CGrid> gridPart,
                         std::unique_ptr<CLegend> legendPart, std::unique_ptr<CHLineController> hlines,
                         std::unique_ptr<CVLineController> vlines, std::unique_ptr<CColorInfo> colorInfo) {
    graphs = std::move(graphList);
    axiscontroller = std::move(axisController);
    charttitle = std::move(title);
    datalabel = std::move(dataLabel);
    categorylabel = std::move(categoryLabel);
    grid = std::move(gridPart);
    legend = std::move(legendPart);
    hlinecontroller = std::move(hlines);
    vlinecontroller = std::move(vlines);
    colorinfo = std::move(colorInfo);
}

CGraph* CChart::FindGraph(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= graphs.size())
        return nullptr;
    return graphs[static_cast<size_t>(index)].get();
}

int CChart::GetSeriesCount() const {
    return seriesnames ? seriesnames->GetSize() : 0;
}

CString CChart::GetCategoryName(int index) const {
    if (!categorynames || index < 0 || index >= categorynames->GetSize())
        return CString();
    return categorynames->GetAt(index);
}

int CChart::IsAggregated() const {
    if (majorgraphtype != kLine && majorgraphtype != kCurvedLine)
        return 1;
    const CGraph* major = GetMajorGraph();
    if (major && major->autoSum == 0 && minorgraphtype == kNone)
        return 0;
    return 1;
}

std::unique_ptr<CGraph> CChart::CreateGraphsForType(int type, bool fromMajor, int index) {
    if (!IsGraphTypeCode(type))
        return nullptr;
    const CGraph* source = FindGraph(fromMajor ? 0 : index);
    // An empty slot lends the settings of a default graph of the type.
    std::unique_ptr<CGraph> stand_in;
    if (!source) {
        stand_in = std::make_unique<CGraph>(type, this);
        source = stand_in.get();
    }
    std::unique_ptr<CGraph> graph = MakeGraphOfType(
        type, source->GetDefinedSubType(), source->GetBarGap(), source->GetBarGroupGap(),
        source->GetLineThickness(), source->GetLineStyle(), source->GetPointSize(), source->GetPointStyle(),
        source->GetFillType(), source->GetDivision(), source->GetSeriesGap(), this);
    if (!graph)
        return nullptr;
    if (type == kCurvedLine)
        graph->SetCurve(1);
    graph->SetTransparency(source->GetTransparency());
    return graph;
}

std::unique_ptr<CGraph> CChart::RebuildGraphs(int type, bool fromMajor) {
    return CreateGraphsForType(type, fromMajor, 1);
}

void CChart::ReplaceGraph(int slot, std::unique_ptr<CGraph> graph) {
    if (slot < 0)
        return;
    if (static_cast<size_t>(slot) >= graphs.size())
        graphs.resize(static_cast<size_t>(slot) + 1);
    // The old graph goes only once the new one is in its place.
    std::unique_ptr<CGraph> old = std::move(graphs[static_cast<size_t>(slot)]);
    graphs[static_cast<size_t>(slot)] = std::move(graph);
}

bool CChart::ClearMinorGraphs() {
    if (graphs.size() <= 1)
        return false;
    for (size_t i = 1; i < graphs.size(); ++i)
        graphs[i].reset();
    return true;
}

void CChart::DropExtraAxes() {
    if (axiscontroller)
        axiscontroller->RemoveExtraAxes();
}

void CChart::ChangeChartType(int type) {
    if (type == majorgraphtype)
        return;
    if (type == kNone || type == 0) {
        // Back to the default chart: a fresh bar graph alone.
        minorgraphtype = kNone;
        minorgraphmatch = kNone;
        effectiveminormatch = kNone;
        ReplaceGraph(0, CreateDefaultGraph(kBar));
        if (ClearMinorGraphs())
            DropExtraAxes();
        type = kBar;
    } else if (!IsGraphTypeCode(type)) {
        // No graph class for the code: the chart keeps its graphs.
        return;
    }
    const bool keep = KeepsMinorGraph(type, minorgraphtype);
    majorgraphtype = type;
    ReplaceGraph(0, RebuildGraphs(type, true));
    // The minor slot is rebuilt on both paths so that it can be shown again.
    if (graphs.size() > 1 && definedminorgraphtype != kNone)
        ReplaceGraph(1, RebuildGraphs(definedminorgraphtype, false));
    if (!keep) {
        minorgraphtype = kNone;
        minorgraphmatch = effectiveminormatch;
        definedminorgraphmatch = effectiveminormatch;
    }
    CGraph* major = GetMajorGraph();
    if (type == kBar && major && major->GetSubType() == 3)
        major->SetSubType(0);
}

void CChart::RemoveMinorGraph() {
    if (GetSeriesCount() >= 2 && majorgraphtype != kContour)
        return;
    minorgraphtype = kNone;
    effectiveminormatch = kNone;
    if (graphs.size() > 1)
        graphs[1].reset();
}

void CChart::SetMinorGraphType(int type) {
    if (GetSeriesCount() < 2) {
        minorgraphtype = kNone;
        minorgraphmatch = kNone;
        effectiveminormatch = kNone;
        if (graphs.size() > 1)
            graphs[1].reset();
        return;
    }
    const bool removing = type == kNone || type == 0;
    if (removing) {
        if (minorgraphtype == kNone || minorgraphtype == 0)
            return;
        minorgraphtype = kNone;
        minorgraphmatch = kNone;
        effectiveminormatch = kNone;
        ReplaceGraph(0, RebuildGraphs(majorgraphtype, true));
        if (ClearMinorGraphs())
            DropExtraAxes();
        return;
    }
    if (!IsGraphTypeCode(type) || type == minorgraphtype || IsSingleGraphType(majorgraphtype) ||
        IsSingleGraphType(type) || ((majorgraphtype == kDot) != (type == kDot)) ||
        ((majorgraphtype == kRadar) != (type == kRadar)))
        return;
    minorgraphtype = type;
    if (minorgraphmatch == kNone) {
        minorgraphmatch = 0;
        effectiveminormatch = 0;
    }
    for (size_t i = 1; i < graphs.size(); ++i)
        ReplaceGraph(static_cast<int>(i), RebuildGraphs(definedminorgraphtype, false));
    SetSecondaryAxisVisible(1);
    SetSecondaryAxisUse(1);
}

void CChart::SetDimension(int value) {
    if (value == 3 && (majorgraphtype == kStock || majorgraphtype == kRadar ||
                       majorgraphtype == kTriDotLine || majorgraphtype == kContour))
        return;
    dimension = value;
}

void CChart::SetSecondaryAxisUse(int use) {
    if (secondaryaxisuse != use)
        secondaryaxisuse = use;
}

void CChart::SetSecondaryAxisVisible(int visible) {
    if (secondaryaxisvisible != visible)
        secondaryaxisvisible = visible;
}

std::unique_ptr<CGraph> CChart::CreateDefaultGraph(int type) {
    return std::make_unique<CBarGraph>(type, this);
}
