/*
 * Builds a complete CChart from one chart element of a definition. ReadChartDefinition rejects a
 * null node and hands over to ChartReader::Read, which reads the chart's own attributes,
 * constructs the chart, reads each part with a pointer back to it, and finally attaches all parts
 * in one step. Missing attributes fall back to defaults, and oddities that can still be drawn
 * become warnings. A missing required element or an undecodable text raises an error, and then no
 * chart is returned.
 */
#include "chart/ChartDefinitionReader.h"

#include "chart/CAxisController.h"
#include "chart/CCategoryLabel.h"
#include "chart/CChartTitle.h"
#include "chart/CColorInfo.h"
#include "chart/CDataLabel.h"
#include "chart/CGrid.h"
#include "chart/CHLineController.h"
#include "chart/CLegend.h"
#include "chart/CVLineController.h"
#include "chart/ChartAttributeReaders.h"
#include "chart/csupporter/CContourGraph.h"
#include "chart/csupporter/CDistributionGraph.h"
#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/CProbPaperGraph.h"
#include "chart/csupporter/CPsrMapGraph.h"
#include "chart/csupporter/ChartToolkit.h"
#include "supporter/XMLSupporter.h"

using platform::XmlNode;
using namespace chart_type;

namespace {

// Reads a single chart element; one instance serves one call of Read. The part readers are const
// and return owned objects, so nothing is shared between them except the element, the attribute
// reader and the list of warnings.
class ChartReader {
public:
    // The same list goes to m_xml and to m_warnings, so failed attribute reads and the reader's
    // own remarks end up together, in the order they occur. The list may be null and stays owned
    // by the caller.
    ChartReader(const XmlNode& element, CStringArray* warnings)
        : m_element(element), m_xml(warnings), m_warnings(warnings) {}

    std::unique_ptr<CChart> Read(int width, int height);

private:
    // The prefix describes the chart element, even when the remark is about a graph inside it.
    // Without a list the remark is dropped.
    void Warn(const CString& text) const {
        if (m_warnings)
            m_warnings->Add(XMLSupporter::DescribeElement(m_element) + CString(": ") + text);
    }
    // The unescaped text of the first child named `tag`; empty without one.
    CString OptionalChildText(const char* tag) const;
    // The unescaped text of the required child `tag` of `parent`.
    CString RequiredChildText(const XmlNode& parent, const char* tag, const CString& what) const;

    ChartColors ReadSeriesColors() const;
    std::unique_ptr<CColorInfo> ReadColorInfo() const;
    std::unique_ptr<CGraph> ReadGraph(const XmlNode& e, CChart* chart) const;
    std::unique_ptr<CAxis> ReadAxis(const XmlNode& e, int number, CChart* chart) const;
    // The font, border and background of a text box.
    ChartBoxStyle ReadBoxStyle(const XmlNode& e) const;
    std::unique_ptr<CChartTitle> ReadTitle(CChart* chart) const;
    std::unique_ptr<CDataLabel> ReadDataLabel(CChart* chart) const;
    std::unique_ptr<CCategoryLabel> ReadCategoryLabel(CChart* chart) const;
    std::unique_ptr<CGrid> ReadGrid() const;
    std::unique_ptr<CLegend> ReadLegend(CChart* chart) const;
    std::unique_ptr<CHLineController> ReadHorizontalLines(CChart* chart) const;
    std::unique_ptr<CVLineController> ReadVerticalLines(CChart* chart) const;
    // The thirteen attributes of a reference line, constructed as `Line`.
    template <class Line> std::unique_ptr<Line> ReadLine(const XmlNode& e, CChart* chart) const;

    XmlNode m_element;
    CXMLSupporter m_xml;
    CStringArray* m_warnings;
};

// A missing child is no error here and cannot be told from an empty one. A child that is present
// but holds an undecodable escape still raises a ChartDefinitionError.
CString ChartReader::OptionalChildText(const char* tag) const {
    const XmlNode child = CXMLSupporter::FindChild(m_element, tag);
    if (child.IsNull())
        return CString();
    return CXMLSupporter::GetUnescapedText(child, CString("the ") + CString(tag) + CString(" element"));
}

// The parent is passed in because most of these children sit inside a part such as an Axis, not
// directly under the chart. The text `what` appears in both possible errors: "Axis element 2 has
// no Title element" for a missing child, and "the Title element of Axis element 2" at the start of
// a decoding error.
CString ChartReader::RequiredChildText(const XmlNode& parent, const char* tag, const CString& what) const {
    const XmlNode child = CXMLSupporter::RequireChild(parent, tag, what);
    return CXMLSupporter::GetUnescapedText(child,
                                           CString("the ") + CString(tag) + CString(" element of ") + what);
}

// Starts from the default palette and overwrites it by position, so a chart with three Foreground
// elements replaces the first three colours and keeps the defaults for the rest.
ChartColors ChartReader::ReadSeriesColors() const {
    ChartColors colors = DefaultChartSeriesColors();
    const std::vector<XmlNode> children = CXMLSupporter::FindChildren(m_element, "Foreground");
    // The smaller count bounds the loop on both sides: too few elements leave defaults in place,
    // and surplus ones are never written past the end of the palette.
    const size_t used = std::min(children.size(), colors.size());
    for (size_t k = 0; k < used; ++k)
        colors[k] = HexRgbToColor(ParseInt(CXMLSupporter::GetText(children[k])));
    // Surplus colours are reported but do not stop the chart from being read.
    if (children.size() > colors.size())
        Warn(FormatString(CString("%d Foreground colours; only the first %d are used."),
                          static_cast<int>(children.size()), kChartSeriesColorCount));
    return colors;
}

std::unique_ptr<CColorInfo> ChartReader::ReadColorInfo() const {
    auto info = std::make_unique<CColorInfo>();
    // This search covers all descendants, unlike FindChildren, so a ColorInfo nested deeper in the
    // chart counts too.
    const platform::XmlNodeList elements = m_element.GetElementsByTagName(CString("ColorInfo"));
    // Without any ColorInfo the object is returned with neither array set, but it is never null.
    if (elements.empty())
        return info;
    // The two arrays are parallel: the colour at index k belongs to the expression at index k.
    // Each element therefore adds one entry to both, even if one of its attributes is absent and
    // gives an empty string.
    auto colors = std::make_unique<CStringArray>();
    auto expressions = std::make_unique<CStringArray>();
    colors->reserve(elements.size());
    expressions->reserve(elements.size());
    for (const XmlNode& e : elements) {
        colors->Add(m_xml.GetUnescapedString(e, "condcolor"));
        expressions->Add(m_xml.GetUnescapedString(e, "expression"));
    }
    info->SetConditionColors(std::move(colors));
    info->SetConditionExpressions(std::move(expressions));
    return info;
}

// The subtype a graph class is built with: the types drawn in one form only
// are built with 0.
int ConstructedSubType(int type, int subtype) {
    switch (type) {
    case kPie:
    case kDot:
    case kStock:
    case kRadar:
    case kDoughnut:
    case kTriDotLine:
    case kContour:
    case kBubble:
    case kMap:
        return 0;
    // A type outside the known range lands here as well, so a graph drawn as bars for want of its
    // own class keeps the subtype of the definition.
    default:
        return subtype;
    }
}

// Works in four steps: read the attributes common to all graphs, build the object for the type,
// set what only that type has, then set the common properties the constructor does not take. The
// graph gets a pointer to the chart but is not attached to it here.
std::unique_ptr<CGraph> ChartReader::ReadGraph(const XmlNode& e, CChart* chart) const {
    const CXMLSupporter& x = m_xml;
    // An integer read without an explicit default is -1 when absent. These values are passed on as
    // they are, so the graph classes receive -1 for a setting the definition leaves out, such as
    // bargap or pointsize.
    const int type = x.GetInt(e, "type");
    const int subtype = x.GetInt(e, "subtype");
    const int bargap = x.GetInt(e, "bargap");
    const int bargroupgap = x.GetInt(e, "bargroupgap");
    const int linethickness = x.GetInt(e, "linethickness");
    const int linestyle = x.GetInt(e, "linestyle");
    const int pointsize = x.GetInt(e, "pointsize");
    const int pointstyle = x.GetInt(e, "pointstyle");
    const int filltype = x.GetInt(e, "filltype");
    const int division = x.GetBool(e, "division");
    const int linepoint = x.GetBool(e, "linepoint");
    const int radarrotation = x.GetBool(e, "radarrotation");
    const int seriesgap = x.GetBool(e, "seriesgap", 1);
    const int useOfStyle = x.GetBool(e, "useOfStyle");
    const int connectLine = x.GetBool(e, "connectLine");
    const int connectLineThickness = x.GetInt(e, "connectLineThickness");
    const int connectLineColorType = x.GetInt(e, "connectLineColorType", 0);
    const COLORREF connectLineColor = x.GetColor(e, "connectLineColor", 0);
    const int connectLineStyle = x.GetInt(e, "connectLineStyle");
    const int trendLine = x.GetBool(e, "trendLine");
    const int trendLineThickness = x.GetInt(e, "trendLineThickness");
    const COLORREF trendLineColor = x.GetColor(e, "trendLineColor", 0);
    const int trendLineStyle = x.GetInt(e, "trendLineStyle");
    const int autoSum = x.GetBool(e, "autoSum", 1);
    const CString autoSumFunc = x.GetString(e, "autoSumFunc");
    const int explodingMode = x.GetBool(e, "explodingMode");
    // The "true" holds only while there is no explodingModeExpr child. A child that is present but
    // empty replaces it with an empty text.
    CString explodingModeExpr("true");
    if (const XmlNode expr = CXMLSupporter::FindChild(e, "explodingModeExpr"))
        explodingModeExpr = CXMLSupporter::GetUnescapedText(expr, CString("the explodingModeExpr element"));
    const int sliceSeparation = x.GetInt(e, "sliceSeparation", 10);
    const int doughnutThickness = x.GetInt(e, "doughnutThickness", 50);
    const int dtransparent = x.GetInt(e, "dtransparent", 255);
    const int minorSeriesIndex = x.GetInt(e, "minorSeriesIndex");
    const int minorAxisIndex = x.GetInt(e, "minorAxisIndex", 2);
    const int showaccumvalue = x.GetBool(e, "showaccumvalue");
    const CString accumvalueFontname = x.GetString(e, "accumvalueFontname", CString("Arial"));
    const int accumvalueFontstyle = x.GetInt(e, "accumvalueFontstyle", 0);
    const int accumvalueFontsize = x.GetInt(e, "accumvalueFontsize", 10);
    const COLORREF accumvalueFontcolor = x.GetColor(e, "accumvalueFontcolor", 0);
    // The format is unescaped, whereas autoSumFunc and the font name above are taken literally, so
    // a backslash is decoded here and kept there.
    const CString accumvalueFormat = x.GetUnescapedString(e, "accumvalueFormat");
    const int curve = x.GetBool(e, "curve");

    // This is a range test, so it depends on the order of the type constants: a type added before
    // kBar or after kCurvedLine would be treated as unknown until these bounds are moved.
    const bool known = type >= kBar && type <= kCurvedLine;
    if (!known)
        Warn(FormatString(CString("a Graph of type %d has no graph class of its own and is drawn as bars."),
                          type));
    // An unknown type is built as kBar, but ConstructedSubType still gets the type from the
    // definition.
    std::unique_ptr<CGraph> graph = MakeGraphOfType(known ? type : kBar, ConstructedSubType(type, subtype),
                                                    bargap, bargroupgap, linethickness, linestyle, pointsize,
                                                    pointstyle, filltype, division, seriesgap, chart);
    // Puts the number from the definition back on the substitute bar graph, replacing the kBar it
    // was built with.
    if (!known)
        graph->SetType(type);

    // The casts below are unchecked: each relies on MakeGraphOfType returning exactly that class
    // for the type. When a type's class changes there, its case here must change with it. A
    // substituted bar graph is never cast, because an unknown type matches none of these cases.
    switch (type) {
    case kProbPaper: {
        auto& paper = static_cast<CProbPaperGraph&>(*graph);
        paper.SetDistribution(x.GetInt(e, "distribution", 1));
        paper.SetYScale(x.GetInt(e, "yscale", 0));
        break;
    }
    case kProbDensity: {
        auto& density = static_cast<CProbDensityGraph&>(*graph);
        density.SetDistribution(x.GetInt(e, "distribution", 1));
        // The distribution parameters stay texts here; no number is parsed from them, and an
        // absent one is passed on as an empty string.
        density.SetShapeStr(x.GetString(e, "shapestr"));
        density.SetScaleStr(x.GetString(e, "scalestr"));
        density.SetMeanStr(x.GetString(e, "meanstr"));
        density.SetSdStr(x.GetString(e, "sdstr"));
        break;
    }
    case kHazard: {
        auto& hazard = static_cast<CHazardGraph&>(*graph);
        hazard.SetShapeStr(x.GetString(e, "shapestr"));
        hazard.SetScaleStr(x.GetString(e, "scalestr"));
        break;
    }
    case kSurvival: {
        auto& survival = static_cast<CSurvivalGraph&>(*graph);
        survival.SetShapeStr(x.GetString(e, "shapestr"));
        survival.SetScaleStr(x.GetString(e, "scalestr"));
        break;
    }
    case kExtremeValue: {
        auto& extreme = static_cast<CExtremeValueDistGraph&>(*graph);
        extreme.SetScaleStr(x.GetString(e, "scalestr"));
        extreme.SetClifeStr(x.GetString(e, "clifestr"));
        break;
    }
    case kExponential:
        static_cast<CExponentialDistGraph&>(*graph).SetScaleStr(x.GetString(e, "scalestr"));
        break;
    case kContour: {
        auto& contour = static_cast<CContourGraph&>(*graph);
        contour.SetFillContour(x.GetBool(e, "fillcontour"));
        contour.SetContourLevel(x.GetInt(e, "contourlevel"));
        // No default is given, so an absent line colour is white (0x00FFFFFF), unlike the
        // connecting and trend lines above, which default to black.
        contour.SetContourLineColor(x.GetColor(e, "contourlinecolor"));
        break;
    }
    case kMap:
        static_cast<CPsrMapGraph&>(*graph).SetCurrentPositionColor(x.GetColor(e, "currentpositioncolor"));
        break;
    default:
        break;
    }

    // The curve attribute is read for every graph but applied to these two types only; other
    // graphs keep what they were constructed with.
    if (type == kLine || type == kCurvedLine)
        graph->SetCurve(curve);
    // From here on the setters run for every graph whatever its type, including a substitute bar
    // graph, so a setting that means nothing to a type is still stored through the base class
    // interface.
    graph->SetLinePoint(linepoint);
    graph->SetRadarRotation(radarrotation);
    graph->SetUseOfStyle(useOfStyle);
    graph->SetConnectLine(connectLine);
    graph->SetConnectLineThickness(connectLineThickness);
    graph->SetConnectLineColorType(connectLineColorType);
    graph->SetConnectLineColor(connectLineColor);
    graph->SetConnectLineStyle(connectLineStyle);
    graph->SetExplodingMode(explodingMode);
    graph->SetExplodingModeExpr(explodingModeExpr);
    graph->SetSliceSeparation(sliceSeparation);
    graph->SetDoughnutThickness(doughnutThickness);
    graph->SetTransparency(dtransparent);
    graph->SetTrendLine(trendLine);
    graph->SetTrendLineThickness(trendLineThickness);
    graph->SetTrendLineColor(trendLineColor);
    graph->SetTrendLineStyle(trendLineStyle);
    graph->autoSum = autoSum;
    graph->SetAutoSumFunc(autoSumFunc);
    graph->SetMinorSeriesIndex(minorSeriesIndex);
    graph->SetMinorAxisIndex(minorAxisIndex);
    graph->showaccumvalue = showaccumvalue;
    graph->SetAccumValueFontName(accumvalueFontname);
    graph->SetAccumValueFontSize(accumvalueFontsize);
    graph->SetAccumValueFontStyle(accumvalueFontstyle);
    graph->SetAccumValueFontColor(accumvalueFontcolor);
    graph->SetAccumValueFormat(accumvalueFormat);
    return graph;
}

// Reads one Axis element. The attributes are collected first because the constructor takes most of
// them at once; the few it does not take are set afterwards, some of them only for certain axis
// types.
std::unique_ptr<CAxis> ChartReader::ReadAxis(const XmlNode& e, int number, CChart* chart) const {
    const CXMLSupporter& x = m_xml;
    // The number serves error messages only. It counts the Axis elements from 1, so the second one
    // is called "Axis element 2".
    const CString what = FormatString(CString("Axis element %d"), number);
    const int type = x.GetInt(e, "type");
    const int thickness = x.GetInt(e, "thickness");
    const COLORREF color = x.GetColor(e, "color");
    const int style = x.GetInt(e, "style");
    const int labelvisible = x.GetBool(e, "labelvisible");
    const CString labelfontname = x.GetUnescapedString(e, "labelfontname");
    const int labelfontstyle = x.GetInt(e, "labelfontstyle");
    const int labelfontsize = x.GetInt(e, "labelfontsize");
    const COLORREF labelcolor = x.GetColor(e, "labelcolor");
    const CString labelformat = x.GetUnescapedString(e, "labelformat");
    // LabelExpression and Title must be present even when labelvisible or titlevisible is 0; an
    // empty element is enough. Leaving one out fails the whole chart.
    const CString labelExpression = RequiredChildText(e, "LabelExpression", what);
    const int labelrotation = x.GetInt(e, "labelrotation");
    const int titlerotation = x.GetInt(e, "titlerotation", 0);
    const int titlehalign = x.GetInt(e, "titlehalign", 0);
    const int titlevisible = x.GetBool(e, "titlevisible");
    const CString title = RequiredChildText(e, "Title", what);
    const int legendvisible = x.GetBool(e, "legendvisible");
    const int legendpos = x.GetInt(e, "legendpos");
    const int legendtextdir = x.GetInt(e, "legendtextdir");
    const CString titlefontname = x.GetUnescapedString(e, "titlefontname");
    const int titlefontstyle = x.GetInt(e, "titlefontstyle");
    const int titlefontsize = x.GetInt(e, "titlefontsize");
    const COLORREF titlecolor = x.GetColor(e, "titlecolor");
    const int zerostart = x.GetBool(e, "zerostart");
    const int usingmainzero = x.GetBool(e, "usingmainzero");
    const int automax = x.GetBool(e, "automax");
    const int automin = x.GetBool(e, "automin");
    // The range limits and increments are kept as texts, so an absent one is an empty string and
    // not -1 like the integer settings.
    const CString rangemax = x.GetUnescapedString(e, "rangemax");
    const CString rangemin = x.GetUnescapedString(e, "rangemin");
    const CString majorincrement = x.GetUnescapedString(e, "majorincrement");
    const CString minorincrement = x.GetUnescapedString(e, "minorincrement");
    const int majormarktype = x.GetInt(e, "majormarktype");
    const int minormarktype = x.GetInt(e, "minormarktype");
    const int onelinelabel = x.GetBool(e, "onelinelabel");
    const int labelareaheight = x.GetInt(e, "labelareaheight");
    const int isonlyint = x.GetBool(e, "isonlyint");
    const int autospace = x.GetBool(e, "autospace");
    const int firstvaluestart = x.GetBool(e, "firstvaluestart");
    const int labelalignment = x.GetInt(e, "labelalignment");
    const int minorGraphIndex = x.GetInt(e, "minorGraphIndex", 1);
    const int minorAxisPosition = x.GetInt(e, "minorAxisPosition", 1);
    // Category axes run through the value axis' zero unless told otherwise.
    const int drawonzero = x.GetBool(e, "drawonzero", type == 0 ? 1 : 0);
    const int axislabelposition = x.GetInt(e, "axislabelposition", 0);
    const int lastvalueend = x.GetBool(e, "lastvalueend");

    // The arguments are matched by position, and long runs of them are plain integers. Two swapped
    // neighbours would still compile, so check the order against the CAxis constructor when adding
    // one; titlehalign, for instance, comes last although it is read next to titlerotation.
    auto axis = std::make_unique<CAxis>(
        type, thickness, color, style, labelvisible, labelfontname, labelfontstyle, labelfontsize, labelcolor,
        labelformat, labelExpression, labelrotation, titlerotation, titlevisible, title, titlefontname,
        titlefontstyle, titlefontsize, titlecolor, zerostart, automax, automin, rangemax, rangemin,
        majorincrement, minorincrement, majormarktype, minormarktype, chart, onelinelabel, labelareaheight,
        isonlyint, autospace, firstvaluestart, labelalignment, drawonzero, axislabelposition, lastvalueend,
        titlehalign);
    // The attribute is read for every axis but handed over for type 2 only; on other axes it has
    // no effect.
    if (type == 2)
        axis->SetUsingMainZero(usingmainzero);
    // The legend settings likewise reach type 0 axes only, the same type whose drawonzero defaults
    // to 1.
    if (type == 0) {
        axis->SetLegendVisible(legendvisible);
        axis->SetLegendPos(legendpos);
        axis->SetLegendTextDir(legendtextdir);
    }
    axis->SetMinorGraphIndex(minorGraphIndex);
    axis->SetMinorAxisPosition(minorAxisPosition);
    axis->SetDrawOnZero(drawonzero);
    return axis;
}

// Shared by the title, the data label, the category label and the legend. The attributes sit on
// the part's own element, so these names mean the same in all four, and a new attribute read here
// takes effect in each of them. Absent colours come out white, the font colour included, and an
// absent transparent is 0.
ChartBoxStyle ChartReader::ReadBoxStyle(const XmlNode& e) const {
    const CXMLSupporter& x = m_xml;
    ChartBoxStyle style;
    style.fontname = x.GetUnescapedString(e, "fontname");
    style.fontstyle = x.GetInt(e, "fontstyle");
    style.fontsize = x.GetInt(e, "fontsize");
    style.fontcolor = x.GetColor(e, "fontcolor");
    style.borderthickness = x.GetInt(e, "borderthickness");
    style.bordercolor = x.GetColor(e, "bordercolor");
    style.borderstyle = x.GetInt(e, "borderstyle");
    style.background = x.GetColor(e, "background");
    style.transparent = x.GetBool(e, "transparent");
    return style;
}

std::unique_ptr<CChartTitle> ChartReader::ReadTitle(CChart* chart) const {
    const CString what("the ChartTitle element");
    // A chart without a ChartTitle element is rejected, even though a title may be present and
    // invisible.
    const XmlNode e = CXMLSupporter::RequireChild(m_element, "ChartTitle", CString("the chart"));
    const CXMLSupporter& x = m_xml;
    const int tx = x.GetInt(e, "x");
    const int ty = x.GetInt(e, "y");
    const int w = x.GetInt(e, "width");
    const int h = x.GetInt(e, "height");
    const int visible = x.GetBool(e, "visible");
    const ChartBoxStyle style = ReadBoxStyle(e);
    const CString expression = RequiredChildText(e, "Expression", what);
    int halign = x.GetInt(e, "halign");
    // An absent halign reads as -1 and becomes 1 for the title, while ReadDataLabel turns the same
    // -1 into 0.
    if (halign == -1)
        halign = 1;
    return std::make_unique<CChartTitle>(tx, ty, w, h, visible, style, expression, halign, chart);
}

std::unique_ptr<CDataLabel> ChartReader::ReadDataLabel(CChart* chart) const {
    const CString what("the Label element");
    const XmlNode e = CXMLSupporter::RequireChild(m_element, "Label", CString("the chart"));
    const CXMLSupporter& x = m_xml;
    const int type = x.GetInt(e, "type");
    const int visible = x.GetBool(e, "visible");
    const ChartBoxStyle style = ReadBoxStyle(e);
    const CString format = x.GetUnescapedString(e, "format");
    const CString expression = RequiredChildText(e, "Expression", what);
    const int leadervisible = x.GetBool(e, "leadervisible");
    const int leaderthickness = x.GetInt(e, "leaderthickness");
    const COLORREF leadercolor = x.GetColor(e, "leadercolor");
    const int leaderstyle = x.GetInt(e, "leaderstyle");
    // Older definitions spell the position in lower case.
    int labelPosition = x.GetInt(e, "labelPosition");
    // The lower case name is consulted only when the first gives -1. With labelposition="3" alone
    // the result is 3; with both present labelPosition wins; with neither the position stays -1.
    if (labelPosition == -1)
        labelPosition = x.GetInt(e, "labelposition");
    int halign = x.GetInt(e, "halign");
    // Data labels fall back to 0, not to the 1 used for the title.
    if (halign == -1)
        halign = 0;
    const int labelrotation = x.GetInt(e, "labelrotation", 0);
    return std::make_unique<CDataLabel>(type, visible, style, format, expression, leadervisible,
                                        leaderthickness, leadercolor, leaderstyle, labelPosition, halign,
                                        labelrotation, chart);
}

std::unique_ptr<CCategoryLabel> ChartReader::ReadCategoryLabel(CChart* chart) const {
    const XmlNode e = CXMLSupporter::FindChild(m_element, "CategoryLabel");
    // The CategoryLabel element is optional, and without it the label is built from the chart
    // alone. Once the element is there, however, its Expression child is required.
    if (e.IsNull())
        return std::make_unique<CCategoryLabel>(chart);
    const CXMLSupporter& x = m_xml;
    const int visible = x.GetBool(e, "visible");
    const ChartBoxStyle style = ReadBoxStyle(e);
    const CString format = x.GetUnescapedString(e, "format");
    const CString expression = RequiredChildText(e, "Expression", CString("the CategoryLabel element"));
    return std::make_unique<CCategoryLabel>(visible, style, format, expression, chart);
}

// The only part reader besides ReadColorInfo that takes no chart, since the grid is built without
// a pointer to it.
std::unique_ptr<CGrid> ChartReader::ReadGrid() const {
    const XmlNode e = CXMLSupporter::RequireChild(m_element, "Grid", CString("the chart"));
    const CXMLSupporter& x = m_xml;
    const int verticalvisible = x.GetBool(e, "verticalvisible");
    const int horizontalvisible = x.GetBool(e, "horizontalvisible");
    const int ismajor = x.GetBool(e, "ismajor");
    const int gridthickness = x.GetInt(e, "gridthickness");
    const COLORREF gridcolor = x.GetColor(e, "gridcolor");
    const int gridstyle = x.GetInt(e, "gridstyle");
    const int gridoutline = x.GetBool(e, "gridoutline");
    auto grid = std::make_unique<CGrid>(verticalvisible, horizontalvisible, ismajor, gridthickness, gridcolor,
                                        gridstyle, gridoutline);
    grid->SetBackground(x.GetColor(e, "background"));
    // The grid is transparent unless told otherwise, the opposite of the box style, where an
    // absent attribute gives 0.
    grid->SetTransparent(x.GetBool(e, "transparent", 1));
    return grid;
}

std::unique_ptr<CLegend> ChartReader::ReadLegend(CChart* chart) const {
    const XmlNode e = CXMLSupporter::RequireChild(m_element, "Legend", CString("the chart"));
    const CXMLSupporter& x = m_xml;
    const int value = x.GetInt(e, "value");
    const int position = x.GetInt(e, "position");
    const ChartBoxStyle style = ReadBoxStyle(e);
    const int bordervisible = x.GetBool(e, "bordervisible");
    const CString format = x.GetUnescapedString(e, "format");
    const CString expression = RequiredChildText(e, "Expression", CString("the Legend element"));
    const int numberperrow = x.GetInt(e, "numberperrow");
    // An absent sort already gives 0 through the default; the test below maps a value that reads
    // as -1 to the same 0.
    int sort = x.GetInt(e, "sort", 0);
    if (sort == -1)
        sort = 0;
    return std::make_unique<CLegend>(position, style, bordervisible, format, expression, numberperrow, value,
                                     sort, chart);
}

// Used for both CHorizontalLine and CVerticalLine. Any class given as Line needs this constructor
// signature and the two expression setters; CVerticalLine gets its constructor by inheriting those
// of CReferenceLine.
template <class Line> std::unique_ptr<Line> ChartReader::ReadLine(const XmlNode& e, CChart* chart) const {
    const CXMLSupporter& x = m_xml;
    const int type = x.GetInt(e, "type");
    const int visible = x.GetBool(e, "visible");
    const int borderthickness = x.GetInt(e, "borderthickness");
    const COLORREF bordercolor = x.GetColor(e, "bordercolor");
    const int borderstyle = x.GetInt(e, "borderstyle");
    const CString valueExpression = x.GetUnescapedString(e, "valueExpression");
    const CString labelfontname = x.GetUnescapedString(e, "labelfontname");
    const int labelfontstyle = x.GetInt(e, "labelfontstyle");
    const int labelfontsize = x.GetInt(e, "labelfontsize");
    const COLORREF labelcolor = x.GetColor(e, "labelcolor");
    // For reference lines the expressions are attributes, not child elements as in the axis or the
    // legend, so an absent one gives an empty text instead of an error.
    const CString labelExpression = x.GetUnescapedString(e, "labelExpression");
    const CString startExpression = x.GetUnescapedString(e, "startExpression");
    const CString endExpression = x.GetUnescapedString(e, "endExpression");
    auto line = std::make_unique<Line>(type, visible, borderthickness, bordercolor, borderstyle,
                                       valueExpression, labelfontname, labelfontstyle, labelfontsize,
                                       labelcolor, labelExpression, chart);
    // The start and end expressions are not constructor arguments, so a line has them only after
    // these two calls.
    line->SetStartExpression(startExpression);
    line->SetEndExpression(endExpression);
    return line;
}

std::unique_ptr<CHLineController> ChartReader::ReadHorizontalLines(CChart* chart) const {
    ChartHLineList lines;
    const platform::XmlNodeList all = m_element.GetElementsByTagName(CString("HorizontalLine"));
    // The search covers all descendants, so the defaults are added only when no HorizontalLine
    // exists at any depth. They get the types 0, 1 and 2 and are created with visible 0, thickness
    // 1, black colour and empty expressions.
    if (all.empty()) {
        // Every chart has the three reference lines the preview can switch on.
        for (int type = 0; type < 3; ++type)
            lines.push_back(std::make_unique<CHorizontalLine>(
                type, 0, 1, 0x00000000, 0, CString(), CString("Arial"), 0, 10, 0x00000000, CString(), chart));
    } else {
        for (const XmlNode& e : all) {
            // Drops lines that belong to an element nested deeper and keeps the chart's own, in
            // document order.
            if (CXMLSupporter::IsSameNode(e.ParentNode(), m_element))
                lines.push_back(ReadLine<CHorizontalLine>(e, chart));
        }
    }
    auto controller = std::make_unique<CHLineController>(chart);
    controller->SetLines(std::move(lines));
    return controller;
}

// Unlike the horizontal lines there are no built-in ones: a chart without VerticalLine children
// gets a controller with an empty list.
std::unique_ptr<CVLineController> ChartReader::ReadVerticalLines(CChart* chart) const {
    ChartVLineList lines;
    for (const XmlNode& e : CXMLSupporter::FindChildren(m_element, "VerticalLine"))
        lines.push_back(ReadLine<CVerticalLine>(e, chart));
    auto controller = std::make_unique<CVLineController>(chart);
    controller->SetLines(std::move(lines));
    return controller;
}

// The order of the steps matters. The chart must exist before its parts because they take a
// pointer to it, and it is declared before them so that, if a later part raises an error, the
// parts are destroyed first and never outlive the chart they point to.
std::unique_ptr<CChart> ChartReader::Read(int width, int height) {
    const CXMLSupporter& x = m_xml;
    const XmlNode& e = m_element;
    const int dimension = x.GetInt(e, "dimension");
    const int majorgraphtype = x.GetInt(e, "majorgraphtype");
    const int minorgraphtype = x.GetInt(e, "minorgraphtype");
    const int minorgraphmatch = x.GetInt(e, "minorgraphmatch");
    const int secondaryaxisvisible = x.GetBool(e, "secondaryaxisvisible");
    const int secondaryaxisuse = x.GetBool(e, "secondaryaxisuse", 1);
    const int borderthickness = x.GetInt(e, "borderthickness");
    const COLORREF bordercolor = x.GetColor(e, "bordercolor");
    const int borderstyle = x.GetInt(e, "borderstyle");
    const COLORREF background = x.GetColor(e, "background");
    // An absent gradation gives fill type 0 with colours running from light grey (0x00CCCCCC) to
    // white, so the two colours are always defined whatever the fill type.
    const int chartfilltype = x.GetInt(e, "chartfilltype", 0);
    const int gradationtype = x.GetInt(e, "gradationtype", 0);
    const COLORREF gradationstartcolor = x.GetColor(e, "gradationstartcolor", 0x00CCCCCC);
    const COLORREF gradationendcolor = x.GetColor(e, "gradationendcolor", 0x00FFFFFF);
    const ChartColors foreground = ReadSeriesColors();
    const int depth = x.GetInt(e, "depth");
    const int transparent = x.GetBool(e, "transparent");
    const int viewercontrol = x.GetBool(e, "viewercontrol");
    const int tooltip = x.GetBool(e, "tooltip");
    const CString tooltipformat = x.GetUnescapedString(e, "tooltipformat");
    const CString toolTipExpression = OptionalChildText("ToolTipExpression");
    int categorysort = x.GetInt(e, "categorysort", 0);
    // The default is already 0; this maps a value that reads as -1 to 0 too, as the series sort
    // below does.
    if (categorysort == -1)
        categorysort = 0;
    int seriessort = x.GetInt(e, "seriessort", 0);
    if (seriessort == -1)
        seriessort = 0;
    const int printmodified = x.GetBool(e, "printmodified");
    const int skipnulldata = x.GetBool(e, "skipnulldata");
    const CString typeExpression = OptionalChildText("TypeExpression");
    // May be read before the chart exists, because it takes no pointer to it.
    std::unique_ptr<CColorInfo> colorinfo = ReadColorInfo();

    // The size comes from the caller, not from the definition. As with the axis, the arguments are
    // matched by position and many are plain integers, so the order needs care when one is added.
    auto chart = std::make_unique<CChart>(
        0, 0, width, height, dimension, majorgraphtype, minorgraphtype, minorgraphmatch, secondaryaxisvisible,
        secondaryaxisuse, borderthickness, bordercolor, borderstyle, foreground, background, transparent,
        viewercontrol, depth, tooltip, tooltipformat, toolTipExpression, printmodified, categorysort,
        seriessort, typeExpression, skipnulldata);
    chart->SetChartFillType(chartfilltype);
    chart->SetGradationType(gradationtype);
    chart->SetGradationStartColor(gradationstartcolor);
    chart->SetGradationEndColor(gradationendcolor);

    ChartGraphList graphs;
    // Only direct children are taken, and document order is kept, so the position of a Graph
    // element decides its index in the list.
    for (const XmlNode& g : CXMLSupporter::FindChildren(e, "Graph"))
        graphs.push_back(ReadGraph(g, chart.get()));
    // Guarantees that the list handed to AttachParts is never empty. A Graph of unknown type does
    // not lead here, since ReadGraph has already put a bar graph in the list for it.
    if (graphs.empty()) {
        // Every operation on a chart expects a major graph.
        Warn(CString("the chart has no Graph element; a bar graph is used."));
        graphs.push_back(chart->CreateDefaultGraph(kBar));
    }

    ChartAxisList axes;
    int number = 0;
    // There is no substitute for missing axes: without Axis elements the controller receives an
    // empty list, and no warning is added.
    for (const XmlNode& a : CXMLSupporter::FindChildren(e, "Axis"))
        axes.push_back(ReadAxis(a, ++number, chart.get()));
    auto axiscontroller = std::make_unique<CAxisController>(chart.get());
    axiscontroller->SetAxes(std::move(axes));

    // ChartTitle, Label, Grid and Legend are required, while the category label and the reference
    // lines are not. The first one missing in this order ends the reading, so a chart lacking both
    // ChartTitle and Grid reports the ChartTitle only.
    std::unique_ptr<CChartTitle> title = ReadTitle(chart.get());
    std::unique_ptr<CDataLabel> datalabel = ReadDataLabel(chart.get());
    std::unique_ptr<CCategoryLabel> categorylabel = ReadCategoryLabel(chart.get());
    std::unique_ptr<CGrid> grid = ReadGrid();
    std::unique_ptr<CLegend> legend = ReadLegend(chart.get());
    std::unique_ptr<CHLineController> hlines = ReadHorizontalLines(chart.get());
    std::unique_ptr<CVLineController> vlines = ReadVerticalLines(chart.get());

    // Ownership of every part passes to the chart here, and the local pointers are empty
    // afterwards. Nothing below this call may use them.
    chart->AttachParts(std::move(graphs), std::move(axiscontroller), std::move(title), std::move(datalabel),
                       std::move(categorylabel), std::move(grid), std::move(legend), std::move(hlines),
                       std::move(vlines), std::move(colorinfo));
    // Returning moves the owning pointer, not the chart itself, so the address the parts were
    // given stays valid.
    return chart;
}

} // namespace

// The reader is a temporary that lives for this call only. When an error is raised, the lines
// already added to the warnings remain in the caller's list.
std::unique_ptr<CChart> ReadChartDefinition(const XmlNode& element, int width, int height,
                                            CStringArray* warnings) {
    if (element.IsNull())
        throw ComError(E_POINTER);
    return ChartReader(element, warnings).Read(width, height);
}
