/*
 * Carries one chart graph's settings between the live CGraph a chart draws with, the plain values
 * of a ZelGraph and the attributes of its XML element. The table names the attribute for each
 * stored value, Capture fills the values from a live graph, and Rebuild makes a new live graph out
 * of them. Colours take a detour through the document: Capture stores resource ids, and Rebuild
 * turns them back into colours through the doc pointer kept with them. A new setting needs its
 * place in the table, in Capture and in Rebuild, or it is lost on one of these ways.
 */
#include "document/ZelGraph.h"

#include "chart/CChart.h"
#include "chart/csupporter/CGraph.h"
#include "document/ZelChartResources.h"

namespace {

// The names are the file format, so renaming one cuts existing files off from that value. Where a
// fourth value stands, it repeats the member's initializer in the header (autosum 1,
// minorseriesindex -1, minoraxisindex 2). Change both together, or a graph read from a file
// without the attribute differs from a newly constructed one.
constexpr ZelChartAttr<ZelGraph> kGraphAttributes[] = {
    {u"type", &ZelGraph::type},
    {u"subtype", &ZelGraph::subtype},
    {u"bargap", &ZelGraph::bargap},
    {u"bargroupgap", &ZelGraph::bargroupgap},
    {u"thickness", &ZelGraph::thickness},
    {u"style", &ZelGraph::style},
    {u"pointsize", &ZelGraph::pointsize},
    {u"pointstyle", &ZelGraph::pointstyle},
    {u"filltype", &ZelGraph::filltype},
    {u"division", &ZelGraph::division},
    {u"seriesgap", &ZelGraph::seriesgap},
    {u"linepoint", &ZelGraph::linepoint},
    {u"radarrotation", &ZelGraph::radarrotation},
    {u"useofstyle", &ZelGraph::useofstyle},
    {u"connectline", &ZelGraph::connectline},
    {u"connectlinethickness", &ZelGraph::connectlinethickness},
    {u"connectlinecolorid", &ZelGraph::connectlinecolorid, ZelResourceKind::Color},
    {u"connectlinestyle", &ZelGraph::connectlinestyle},
    {u"connectlinecolortype", &ZelGraph::connectlinecolortype},
    {u"explodingmode", &ZelGraph::explodingmode},
    {u"explodingmodeexpr", &ZelGraph::explodingmodeexpr},
    {u"sliceseparation", &ZelGraph::sliceseparation},
    {u"doughnutthickness", &ZelGraph::doughnutthickness},
    {u"transparent", &ZelGraph::transparent},
    {u"trendline", &ZelGraph::trendline},
    {u"trendlinethickness", &ZelGraph::trendlinethickness},
    {u"trendlinecolorid", &ZelGraph::trendlinecolorid, ZelResourceKind::Color},
    {u"trendlinestyle", &ZelGraph::trendlinestyle},
    {u"autosum", &ZelGraph::autosum, ZelResourceKind::None, 1},
    {u"showaccumvalue", &ZelGraph::showaccumvalue},
    {u"accumvalueFontname", &ZelGraph::accumvalueFontname},
    {u"accumvalueFontsize", &ZelGraph::accumvalueFontsize},
    {u"accumvalueFontstyle", &ZelGraph::accumvalueFontstyle},
    {u"accumvalueFontcolor", &ZelGraph::accumvalueFontcolor, ZelResourceKind::Color},
    {u"accumvalueFormat", &ZelGraph::accumvalueFormat},
    // Which series a minor graph draws and on which value axis; files
    // without them read as a graph bound to no series, on the second axis.
    {u"minorseriesindex", &ZelGraph::minorseriesindex, ZelResourceKind::None, -1},
    {u"minoraxisindex", &ZelGraph::minoraxisindex, ZelResourceKind::None, 2},
    // A line graph drawn as curves (which also draws its markers in the
    // line's own colour); files without it have curves on type 21 only.
    {u"curve", &ZelGraph::curve},
};

} // namespace

ZelChartAttrs<ZelGraph> ZelGraph::Attributes() {
    return kGraphAttributes;
}

// The graph's three colours are registered with the document and, like
// every other id the chart names, listed on the page, so that the page
// written alone still carries them.
std::unique_ptr<ZelGraph> ZelGraph::Capture(ZelDoc* doc, ZelPage* page, const CGraph& live) {
    const ZelChartCapture capture{doc, page};
    auto graph = std::make_unique<ZelGraph>();
    // The colour ids stored below have a meaning only in this document, and Rebuild looks them up
    // through this member.
    graph->doc = doc;
    graph->type = live.GetType();
    graph->subtype = live.GetSubType();
    graph->bargap = live.GetBarGap();
    graph->bargroupgap = live.GetBarGroupGap();
    graph->thickness = live.GetLineThickness();
    graph->style = live.GetLineStyle();
    graph->pointsize = live.GetPointSize();
    graph->pointstyle = live.GetPointStyle();
    graph->filltype = live.GetFillType();
    // The live graph keeps its switches as integers. Any value but 0 becomes true here and Rebuild
    // hands back 1, so a live 2 would return as 1.
    graph->division = live.GetDivision() != 0;
    graph->seriesgap = live.GetSeriesGap() != 0;
    graph->linepoint = live.GetLinePoint() != 0;
    graph->radarrotation = live.GetRadarRotation() != 0;
    graph->useofstyle = live.GetUseOfStyle() != 0;
    graph->connectline = live.GetConnectLine() != 0;
    graph->connectlinethickness = live.GetConnectLineThickness();
    // The colour is taken even when connectline is off, as are the trend line's and the
    // accumulated value's with their switches, so a hidden part keeps its colour through the round
    // trip.
    graph->connectlinecolorid = capture.Color(live.GetConnectLineColor());
    graph->connectlinestyle = live.GetConnectLineStyle();
    graph->connectlinecolortype = live.GetConnectLineColorType();
    graph->explodingmode = live.GetExplodingMode() != 0;
    graph->explodingmodeexpr = live.GetExplodingModeExpr();
    graph->sliceseparation = live.GetSliceSeparation();
    graph->doughnutthickness = live.GetDoughnutThickness();
    graph->transparent = live.GetTransparency();
    graph->trendline = live.GetTrendLine() != 0;
    graph->trendlinethickness = live.GetTrendLineThickness();
    graph->trendlinecolorid = capture.Color(live.GetTrendLineColor());
    graph->trendlinestyle = live.GetTrendLineStyle();
    graph->autosum = live.GetAutoSum() != 0;
    graph->showaccumvalue = live.GetShowAccumValue() != 0;
    // The font is stored by its name, not as a resource id, so Rebuild can pass it on without a
    // lookup.
    graph->accumvalueFontname = live.GetAccumValueFontName();
    graph->accumvalueFontsize = live.GetAccumValueFontSize();
    graph->accumvalueFontstyle = live.GetAccumValueFontStyle();
    graph->accumvalueFontcolor = capture.Color(live.GetAccumValueFontColor());
    graph->accumvalueFormat = live.GetAccumValueFormat();
    graph->minorseriesindex = live.GetMinorSeriesIndex();
    graph->minoraxisindex = live.GetMinorAxisIndex();
    graph->curve = live.GetCurve() != 0;
    return graph;
}

// Every type the chart model draws gets its own graph class, as the chart
// did when it was recorded; an unknown code is drawn as bars and keeps its
// code.
std::unique_ptr<CGraph> ZelGraph::Rebuild(CChart* chart) const {
    // This is a plain range test: a type code added above kCurvedLine counts as unknown until the
    // upper bound moves with it.
    const bool known = type >= chart_type::kBar && type <= chart_type::kCurvedLine;
    // The values from subtype to seriesgap go in at creation; the remaining ones reach the graph
    // only through the setters below.
    std::unique_ptr<CGraph> graph =
        MakeGraphOfType(known ? type : chart_type::kBar, subtype, bargap, bargroupgap, thickness, style,
                        pointsize, pointstyle, filltype, division ? 1 : 0, seriesgap ? 1 : 0, chart);
    // The class has been chosen as bars by now, so this changes only the code the graph reports,
    // and a later Capture stores the original code again.
    if (!known)
        graph->SetType(type);
    // With type kCurvedLine the stored flag does not matter, which keeps files without the
    // attribute curved. A kLine graph needs curve set, and for other types a stored true has no
    // effect here.
    if (type == chart_type::kCurvedLine || (curve && type == chart_type::kLine))
        graph->SetCurve(1);
    graph->SetLinePoint(linepoint ? 1 : 0);
    graph->SetRadarRotation(radarrotation ? 1 : 0);
    graph->SetUseOfStyle(useofstyle ? 1 : 0);
    graph->SetConnectLine(connectline ? 1 : 0);
    graph->SetConnectLineThickness(connectlinethickness);
    // An empty id, as from a file without the attribute, leaves the new graph the colour it was
    // made with. The other two colours follow the same rule.
    if (!connectlinecolorid.IsEmpty())
        graph->SetConnectLineColor(ResolveChartColor(doc, connectlinecolorid, graph->GetConnectLineColor()));
    graph->SetConnectLineStyle(connectlinestyle);
    graph->SetConnectLineColorType(connectlinecolortype);
    graph->SetExplodingMode(explodingmode ? 1 : 0);
    graph->SetExplodingModeExpr(explodingmodeexpr);
    graph->SetSliceSeparation(sliceseparation);
    graph->SetDoughnutThickness(doughnutthickness);
    graph->SetTransparency(transparent);
    graph->SetTrendLine(trendline ? 1 : 0);
    graph->SetTrendLineThickness(trendlinethickness);
    if (!trendlinecolorid.IsEmpty())
        graph->SetTrendLineColor(ResolveChartColor(doc, trendlinecolorid, graph->GetTrendLineColor()));
    graph->SetTrendLineStyle(trendlinestyle);
    // autosum is the one switch that starts as true: a file without it gives 1 here, while the
    // other switches give 0 when absent.
    graph->SetAutoSum(autosum ? 1 : 0);
    graph->SetShowAccumValue(showaccumvalue ? 1 : 0);
    graph->SetAccumValueFontName(accumvalueFontname);
    graph->SetAccumValueFontSize(accumvalueFontsize);
    graph->SetAccumValueFontStyle(accumvalueFontstyle);
    if (!accumvalueFontcolor.IsEmpty())
        graph->SetAccumValueFontColor(
            ResolveChartColor(doc, accumvalueFontcolor, graph->GetAccumValueFontColor()));
    graph->SetAccumValueFormat(accumvalueFormat);
    // Both numbers go back as stored, so a graph whose file lacks them gets -1 and 2 here.
    graph->SetMinorSeriesIndex(minorseriesindex);
    graph->SetMinorAxisIndex(minoraxisindex);
    return graph;
}
