#include "document/ZelGraph.h"

namespace {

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
};

} // namespace

ZelChartAttrs<ZelGraph> ZelGraph::Attributes() {
    return kGraphAttributes;
}
