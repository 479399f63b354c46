/*
 * Turns a CChart into comparable text in one forward pass. DumpChart creates a ChartDumper, writes
 * the chart-wide settings, rectangles and data lists, sends the graphs through DumpGraph, then
 * hands the same dumper to DumpParts, which uses DumpAxis and DumpLine for the repeated parts. The
 * dumper only appends, so the order of the calls is the order of the lines. An object that is null
 * is written as "key=none" instead of being skipped, so its absence shows in a comparison.
 * ExpectChartDump takes the finished text and a file name and does the comparison, while
 * ReadChartDataFile loads a file from the same folder as it stands.
 */
#pragma once
// A chart as text, one "key=value" line per setting, read through the
// getters only: the chart's own settings, its data lists and rectangles,
// then every part and every graph under its own prefix. Two charts with the
// same settings give the same text, so a dump compared with a reviewed file
// in tests/data/chart shows every setting a change moved.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "chart/CAxisController.h"
#include "chart/CCategoryLabel.h"
#include "chart/CChart.h"
#include "chart/CChartTitle.h"
#include "chart/CColorInfo.h"
#include "chart/CDataLabel.h"
#include "chart/CGrid.h"
#include "chart/CHLineController.h"
#include "chart/CLegend.h"
#include "chart/CVLineController.h"
#include "chart/csupporter/CContourGraph.h"
#include "chart/csupporter/CDistributionGraph.h"
#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/CProbPaperGraph.h"
#include "chart/csupporter/CPsrMapGraph.h"
#include "support/ReviewedFile.h"

namespace chart_dump {

// Collects the text of one dump. Each writer takes the full key and ends its line itself, so
// callers never add separators or newlines. The pointer-taking writers accept null and write
// "none" for it, which lets callers pass a getter's result straight through.
class ChartDumper {
public:
    // Returns a copy of everything written so far and clears nothing, so a dumper reused for a
    // second chart would still hold the first one's lines.
    std::string Text() const { return m_out.str(); }

    // The wide parameter lets one writer serve integers, flags and plain enums through implicit
    // conversion; a bool prints as 0 or 1. A scoped enum would not convert and needs a cast at the
    // call.
    void Int(const std::string& key, long long value) { m_out << key << '=' << value << '\n'; }
    // Written as eight hexadecimal digits with leading zeros, so the high byte stays visible and
    // colours line up: 255 gives 0x000000FF. The text is ten characters plus the terminator, which
    // fits the 16-byte buffer. The cast gives the argument the type that %X expects.
    void Color(const std::string& key, COLORREF value) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
        m_out << key << '=' << text << '\n';
    }
    // Control characters, the backslash and the quote escaped, so each value
    // stays on its line and ends at its closing quote.
    void Line(const std::string& key, const std::string& value) { m_out << key << '=' << value << '\n'; }
    // Works on the UTF-8 bytes one at a time. For example, a"b followed by a tab comes out as
    // "a\"b\t" between its quotes. An empty string gives key="", which stays distinct from the
    // none of a null object.
    void Str(const std::string& key, const CString& value) {
        m_out << key << "=\"";
        for (char c : value.ToUtf8()) {
            switch (c) {
            case '\n':
                m_out << "\\n";
                break;
            case '\r':
                m_out << "\\r";
                break;
            case '\t':
                m_out << "\\t";
                break;
            case '\\':
                m_out << "\\\\";
                break;
            case '"':
                m_out << "\\\"";
                break;
            default:
                // The cast matters where char is signed: bytes of a multi-byte UTF-8 character are
                // then negative and would count as below 0x20. As unsigned they are 0x80 or more
                // and pass through unchanged, so non-ASCII text stays readable in the dump.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char code[8];
                    // Only values 0 to 0x1F get here, so the result is a backslash, an x and two
                    // digits, such as \x01 for byte 1. That is four characters and the terminator,
                    // within the 8-byte buffer.
                    std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned>(c));
                    m_out << code;
                } else {
                    m_out << c;
                }
            }
        }
        m_out << "\"\n";
    }
    // Has no quotes around the word, so a string setting whose value is "none" still reads
    // differently from a missing object.
    void None(const std::string& key) { m_out << key << "=none\n"; }
    // Writes the four edges, not a size: left 10, top 20, right 110, bottom 70 gives 10,20,110,70,
    // not a width of 100 and a height of 50.
    void Rect(const std::string& key, const CRect* rect) {
        if (!rect)
            return None(key);
        m_out << key << '=' << rect->left << ',' << rect->top << ',' << rect->right << ',' << rect->bottom
              << '\n';
    }
    // Writes the count first, then one line per entry under its index. The entries A and B under
    // chart.seriesnames give chart.seriesnames.count=2, chart.seriesnames.0="A" and
    // chart.seriesnames.1="B". An empty list gives only the count line with 0, while a null list
    // gives none, so the two cases can be told apart.
    void Strings(const std::string& key, const CStringArray* list) {
        if (!list)
            return None(key);
        Int(key + ".count", list->GetSize());
        for (int i = 0; i < list->GetSize(); ++i)
            Str(key + "." + std::to_string(i), list->GetAt(i));
    }
    // Each row is written by Strings under its own index, so rows may differ in length. With the
    // key chart.valuetable, the second entry of the first row is chart.valuetable.0.1, and
    // chart.valuetable.0.count holds that row's length. A row is passed by address and is never
    // null, so an empty row shows as count=0.
    void Table(const std::string& key, const ChartValueTable* table) {
        if (!table)
            return None(key);
        Int(key + ".count", static_cast<long long>(table->size()));
        for (size_t i = 0; i < table->size(); ++i)
            Strings(key + "." + std::to_string(i), &(*table)[i]);
    }

private:
    // The only state. A string stream cannot be copied, so the dump functions take the dumper by
    // reference and all of them append to the same text.
    std::ostringstream m_out;
};

// Writes the settings read through the CGraph base first, for every kind of graph, then the extra
// ones of particular derived classes. A null graph leaves a single none line under its prefix, so
// the graphs after it keep their numbers. Key spelling, including its mixed case, is part of the
// compared text: renaming a key changes every dump that holds a graph.
inline void DumpGraph(ChartDumper& d, const std::string& p, const CGraph* g) {
    if (!g)
        return d.None(p);
    // Goes through Line, so the kind name is written without quotes or escaping and has to be a
    // single line of plain text. It also tells the reader which of the class-specific keys to
    // expect further down.
    d.Line(p + ".class", g->GetKindName());
    d.Int(p + ".type", g->GetType());
    // The subtype and the defined subtype come from separate getters and get a line each, so the
    // dump shows when the two differ.
    d.Int(p + ".subtype", g->GetSubType());
    d.Int(p + ".definedsubtype", g->GetDefinedSubType());
    d.Int(p + ".bargap", g->GetBarGap());
    d.Int(p + ".bargroupgap", g->GetBarGroupGap());
    d.Int(p + ".linethickness", g->GetLineThickness());
    d.Int(p + ".linestyle", g->GetLineStyle());
    d.Int(p + ".pointsize", g->GetPointSize());
    d.Int(p + ".pointstyle", g->GetPointStyle());
    d.Int(p + ".filltype", g->GetFillType());
    d.Int(p + ".division", g->GetDivision());
    d.Int(p + ".seriesgap", g->GetSeriesGap());
    d.Int(p + ".linepoint", g->GetLinePoint());
    d.Int(p + ".radarrotation", g->GetRadarRotation());
    d.Int(p + ".useOfStyle", g->GetUseOfStyle());
    d.Int(p + ".connectLine", g->GetConnectLine());
    d.Int(p + ".connectLineThickness", g->GetConnectLineThickness());
    d.Int(p + ".connectLineColorType", g->GetConnectLineColorType());
    d.Color(p + ".connectLineColor", g->GetConnectLineColor());
    d.Int(p + ".connectLineStyle", g->GetConnectLineStyle());
    d.Int(p + ".trendLine", g->GetTrendLine());
    d.Int(p + ".trendLineThickness", g->GetTrendLineThickness());
    d.Color(p + ".trendLineColor", g->GetTrendLineColor());
    d.Int(p + ".trendLineStyle", g->GetTrendLineStyle());
    d.Int(p + ".autoSum", g->GetAutoSum());
    d.Str(p + ".autoSumFunc", g->GetAutoSumFunc());
    d.Int(p + ".explodingMode", g->GetExplodingMode());
    d.Str(p + ".explodingModeExpr", g->GetExplodingModeExpr());
    d.Int(p + ".sliceSeparation", g->GetSliceSeparation());
    d.Int(p + ".doughnutThickness", g->GetDoughnutThickness());
    d.Int(p + ".dtransparent", g->GetTransparency());
    d.Int(p + ".minorSeriesIndex", g->GetMinorSeriesIndex());
    d.Int(p + ".minorAxisIndex", g->GetMinorAxisIndex());
    d.Int(p + ".showaccumvalue", g->GetShowAccumValue());
    d.Str(p + ".accumvalueFontname", g->GetAccumValueFontName());
    d.Int(p + ".accumvalueFontstyle", g->GetAccumValueFontStyle());
    d.Int(p + ".accumvalueFontsize", g->GetAccumValueFontSize());
    d.Color(p + ".accumvalueFontcolor", g->GetAccumValueFontColor());
    d.Str(p + ".accumvalueFormat", g->GetAccumValueFormat());
    d.Int(p + ".curve", g->GetCurve());
    // From here on each block runs only if the cast succeeds; a pointer dynamic_cast gives null
    // for another class. The tests are separate ifs, not an else chain, so a graph that also
    // derives from a class tested later gets that block too. A new derived class with settings of
    // its own needs a block here, or those settings stay out of the dump.
    if (auto* paper = dynamic_cast<const CProbPaperGraph*>(g)) {
        d.Int(p + ".distribution", paper->GetDistribution());
        d.Int(p + ".yscale", paper->GetYScale());
    }
    // Some key names, such as .shapestr and .scalestr, are shared with the blocks below. The
    // .class line at the top of the graph says which class the values belong to.
    if (auto* density = dynamic_cast<const CProbDensityGraph*>(g)) {
        d.Int(p + ".distribution", density->GetDistribution());
        d.Str(p + ".shapestr", density->GetShapeStr());
        d.Str(p + ".scalestr", density->GetScaleStr());
        d.Str(p + ".meanstr", density->GetMeanStr());
        d.Str(p + ".sdstr", density->GetSdStr());
    }
    if (auto* hazard = dynamic_cast<const CHazardGraph*>(g)) {
        d.Str(p + ".shapestr", hazard->GetShapeStr());
        d.Str(p + ".scalestr", hazard->GetScaleStr());
    }
    if (auto* survival = dynamic_cast<const CSurvivalGraph*>(g)) {
        d.Str(p + ".shapestr", survival->GetShapeStr());
        d.Str(p + ".scalestr", survival->GetScaleStr());
    }
    if (auto* extreme = dynamic_cast<const CExtremeValueDistGraph*>(g)) {
        d.Str(p + ".scalestr", extreme->GetScaleStr());
        d.Str(p + ".clifestr", extreme->GetClifeStr());
    }
    if (auto* exponential = dynamic_cast<const CExponentialDistGraph*>(g))
        d.Str(p + ".scalestr", exponential->GetScaleStr());
    if (auto* contour = dynamic_cast<const CContourGraph*>(g)) {
        d.Int(p + ".fillcontour", contour->GetFillContour());
        d.Int(p + ".contourlevel", contour->GetContourLevel());
        d.Color(p + ".contourlinecolor", contour->GetContourLineColor());
    }
    if (auto* map = dynamic_cast<const CPsrMapGraph*>(g))
        d.Color(p + ".currentpositioncolor", map->GetCurrentPositionColor());
}

// Writes one axis under the given prefix, for example axis.0.type. The same lines are written
// whatever the axis type is, so two axes can be compared key by key.
inline void DumpAxis(ChartDumper& d, const std::string& p, const CAxis* a) {
    if (!a)
        return d.None(p);
    d.Int(p + ".type", a->GetType());
    d.Int(p + ".thickness", a->GetThickness());
    d.Color(p + ".color", a->GetColor());
    d.Int(p + ".style", a->GetStyle());
    d.Int(p + ".labelvisible", a->GetLabelVisible());
    d.Str(p + ".labelfontname", a->GetLabelFontName());
    d.Int(p + ".labelfontstyle", a->GetLabelFontStyle());
    d.Int(p + ".labelfontsize", a->GetLabelFontSize());
    d.Color(p + ".labelcolor", a->GetLabelColor());
    d.Str(p + ".labelformat", a->GetLabelFormat());
    d.Str(p + ".LabelExpression", a->GetLabelExpression());
    d.Int(p + ".labelrotation", a->GetLabelRotation());
    d.Int(p + ".titlerotation", a->GetTitleRotation());
    d.Int(p + ".titlehalign", a->GetTitleHAlign());
    d.Int(p + ".titlevisible", a->GetTitleVisible());
    d.Str(p + ".Title", a->GetTitle());
    d.Str(p + ".titlefontname", a->GetTitleFontName());
    d.Int(p + ".titlefontstyle", a->GetTitleFontStyle());
    d.Int(p + ".titlefontsize", a->GetTitleFontSize());
    d.Color(p + ".titlecolor", a->GetTitleColor());
    d.Int(p + ".zerostart", a->GetZeroStart());
    d.Int(p + ".automax", a->GetAutoMax());
    d.Int(p + ".automin", a->GetAutoMin());
    d.Int(p + ".usingmainzero", a->GetUsingMainZero());
    // The range limits and increments are written with Str because their getters return text. They
    // appear as stored, quoted and without numeric formatting, so "10" and "10.0" count as
    // different.
    d.Str(p + ".rangemax", a->GetRangeMax());
    d.Str(p + ".rangemin", a->GetRangeMin());
    d.Str(p + ".majorincrement", a->GetMajorIncrement());
    d.Str(p + ".minorincrement", a->GetMinorIncrement());
    d.Int(p + ".majormarktype", a->GetMajorMarkType());
    d.Int(p + ".minormarktype", a->GetMinorMarkType());
    d.Int(p + ".onelinelabel", a->GetOneLineLabel());
    d.Int(p + ".labelareaheight", a->GetLabelAreaHeight());
    d.Int(p + ".isonlyint", a->GetIsOnlyInt());
    d.Int(p + ".autospace", a->GetAutoSpace());
    d.Int(p + ".firstvaluestart", a->GetFirstValueStart());
    d.Int(p + ".labelalignment", a->GetLabelAlignment());
    d.Int(p + ".legendvisible", a->GetLegendVisible());
    d.Int(p + ".legendpos", a->GetLegendPos());
    d.Int(p + ".legendtextdir", a->GetLegendTextDir());
    d.Int(p + ".minorGraphIndex", a->GetMinorGraphIndex());
    d.Int(p + ".minorAxisPosition", a->GetMinorAxisPosition());
    d.Int(p + ".drawonzero", a->GetDrawOnZero());
    d.Int(p + ".axislabelposition", a->GetAxisLabelPosition());
    d.Int(p + ".lastvalueend", a->GetLastValueEnd());
}

// A template, so that the entries of both the horizontal and the vertical line controller can use
// it without sharing a base class. Any type with these getters fits, and a getter missing from one
// of them stops the build. A null entry gives a none line under its own number.
template <class Line> void DumpLine(ChartDumper& d, const std::string& p, const Line* l) {
    if (!l)
        return d.None(p);
    d.Int(p + ".type", l->GetType());
    d.Int(p + ".visible", l->IsVisible());
    d.Int(p + ".borderthickness", l->GetBorderThickness());
    d.Color(p + ".bordercolor", l->GetBorderColor());
    d.Int(p + ".borderstyle", l->GetBorderStyle());
    d.Str(p + ".valueExpression", l->GetValueExpression());
    d.Str(p + ".labelExpression", l->GetLabelExpression());
    d.Str(p + ".labelfontname", l->GetLabelFontName());
    d.Int(p + ".labelfontstyle", l->GetLabelFontStyle());
    d.Int(p + ".labelfontsize", l->GetLabelFontSize());
    d.Color(p + ".labelcolor", l->GetLabelColor());
    d.Str(p + ".startExpression", l->GetStartExpression());
    d.Str(p + ".endExpression", l->GetEndExpression());
}

// Writes the parts that a chart may or may not have, in a fixed order. Each pointer is tested
// once, and the else branch writes a single none line under the part's name. A removed legend
// therefore shows as legend=none in place of its settings, not as lines that silently vanish.
inline void DumpParts(ChartDumper& d, const CChart& c) {
    if (const CAxisController* axes = c.GetAxisController()) {
        d.Int("axes.count", axes->GetAxisCount());
        // The count goes under axes and the entries under axis, so the first of two axes starts at
        // axis.0 below axes.count=2. An index for which FindAxis returns null is still written, as
        // none.
        for (int i = 0; i < axes->GetAxisCount(); ++i)
            DumpAxis(d, "axis." + std::to_string(i), axes->FindAxis(i));
    } else {
        d.None("axes");
    }
    if (const CChartTitle* t = c.GetChartTitle()) {
        d.Int("title.x", t->GetX());
        d.Int("title.y", t->GetY());
        d.Int("title.width", t->GetWidth());
        d.Int("title.height", t->GetHeight());
        d.Int("title.visible", t->IsVisible());
        d.Str("title.fontname", t->GetFontName());
        d.Int("title.fontstyle", t->GetFontStyle());
        d.Int("title.fontsize", t->GetFontSize());
        d.Color("title.fontcolor", t->GetFontColor());
        d.Int("title.borderthickness", t->GetBorderThickness());
        d.Color("title.bordercolor", t->GetBorderColor());
        d.Int("title.borderstyle", t->GetBorderStyle());
        d.Color("title.background", t->GetBackground());
        d.Str("title.Expression", t->GetExpression());
        d.Int("title.transparent", t->GetTransparent());
        d.Int("title.halign", t->GetHAlign());
    } else {
        d.None("title");
    }
    if (const CDataLabel* l = c.GetDataLabel()) {
        d.Int("label.type", l->GetType());
        d.Int("label.visible", l->IsVisible());
        d.Str("label.fontname", l->GetFontName());
        d.Int("label.fontstyle", l->GetFontStyle());
        d.Int("label.fontsize", l->GetFontSize());
        d.Color("label.fontcolor", l->GetFontColor());
        d.Int("label.borderthickness", l->GetBorderThickness());
        d.Color("label.bordercolor", l->GetBorderColor());
        d.Int("label.borderstyle", l->GetBorderStyle());
        d.Color("label.background", l->GetBackground());
        d.Int("label.transparent", l->IsTransparent());
        d.Str("label.format", l->GetFormat());
        d.Str("label.Expression", l->GetExpression());
        d.Int("label.leadervisible", l->GetLeaderVisible());
        d.Int("label.leaderthickness", l->GetLeaderThickness());
        d.Color("label.leadercolor", l->GetLeaderColor());
        d.Int("label.leaderstyle", l->GetLeaderStyle());
        d.Int("label.labelPosition", l->GetLabelPosition());
        d.Int("label.halign", l->GetHAlign());
        d.Int("label.labelrotation", l->GetLabelRotation());
    } else {
        d.None("label");
    }
    if (const CCategoryLabel* l = c.GetCategoryLabel()) {
        d.Int("categorylabel.visible", l->IsVisible());
        d.Str("categorylabel.fontname", l->GetFontName());
        d.Int("categorylabel.fontstyle", l->GetFontStyle());
        d.Int("categorylabel.fontsize", l->GetFontSize());
        d.Color("categorylabel.fontcolor", l->GetFontColor());
        d.Int("categorylabel.borderthickness", l->GetBorderThickness());
        d.Color("categorylabel.bordercolor", l->GetBorderColor());
        d.Int("categorylabel.borderstyle", l->GetBorderStyle());
        d.Color("categorylabel.background", l->GetBackground());
        d.Int("categorylabel.transparent", l->GetTransparent());
        d.Str("categorylabel.format", l->GetFormat());
        d.Str("categorylabel.Expression", l->GetExpression());
    } else {
        d.None("categorylabel");
    }
    if (const CGrid* g = c.GetGrid()) {
        d.Int("grid.verticalvisible", g->GetVerticalVisible());
        d.Int("grid.horizontalvisible", g->GetHorizontalVisible());
        d.Int("grid.ismajor", g->GetIsMajor());
        d.Int("grid.gridoutline", g->GetGridOutline());
        d.Int("grid.gridthickness", g->GetGridThickness());
        d.Color("grid.gridcolor", g->GetGridColor());
        d.Int("grid.gridstyle", g->GetGridStyle());
        d.Int("grid.transparent", g->GetTransparent());
        d.Color("grid.background", g->GetBackground());
    } else {
        d.None("grid");
    }
    if (const CLegend* l = c.GetLegend()) {
        d.Int("legend.position", l->GetPosition());
        d.Str("legend.fontname", l->GetFontName());
        d.Int("legend.fontstyle", l->GetFontStyle());
        d.Int("legend.fontsize", l->GetFontSize());
        d.Color("legend.fontcolor", l->GetFontColor());
        d.Int("legend.bordervisible", l->GetBorderVisible());
        d.Int("legend.borderthickness", l->GetBorderThickness());
        d.Color("legend.bordercolor", l->GetBorderColor());
        d.Int("legend.borderstyle", l->GetBorderStyle());
        d.Color("legend.background", l->GetBackground());
        d.Int("legend.transparent", l->GetTransparent());
        d.Str("legend.format", l->GetFormat());
        d.Str("legend.Expression", l->GetExpression());
        d.Int("legend.numberperrow", l->GetNumberPerRow());
        d.Int("legend.value", l->GetValue());
        d.Int("legend.sort", l->GetSort());
    } else {
        d.None("legend");
    }
    if (const CHLineController* h = c.GetHLineController()) {
        // The cast turns the unsigned container size into the signed type that Int takes. The
        // entries are held by smart pointers, so get() passes a plain pointer that DumpLine can
        // test for null; ownership stays with the controller.
        d.Int("hlines.count", static_cast<long long>(h->GetLines().size()));
        for (size_t i = 0; i < h->GetLines().size(); ++i)
            DumpLine(d, "hline." + std::to_string(i), h->GetLines()[i].get());
    } else {
        d.None("hlines");
    }
    if (const CVLineController* v = c.GetVLineController()) {
        d.Int("vlines.count", static_cast<long long>(v->GetLines().size()));
        for (size_t i = 0; i < v->GetLines().size(); ++i)
            DumpLine(d, "vline." + std::to_string(i), v->GetLines()[i].get());
    } else {
        d.None("vlines");
    }
    // Both lists write a count of their own, as colorinfo.condcolor.count and
    // colorinfo.expression.count. The colorinfo.count line comes from a separate getter, so a
    // disagreement between it and the list lengths would be visible.
    if (const CColorInfo* info = c.GetColorInfo()) {
        d.Strings("colorinfo.condcolor", info->GetConditionColors());
        d.Strings("colorinfo.expression", info->GetConditionExpressions());
        d.Int("colorinfo.count", info->GetConditionCount());
    } else {
        d.None("colorinfo");
    }
}

// Produces the whole dump of one chart with a fresh dumper, so calls do not affect each other. The
// order of the lines is part of the result: moving, adding or removing a call here changes the
// text of every chart, and the stored files have to change with it.
inline std::string DumpChart(const CChart& c) {
    ChartDumper d;
    d.Int("chart.x", c.GetX());
    d.Int("chart.y", c.GetY());
    d.Int("chart.width", c.GetWidth());
    d.Int("chart.height", c.GetHeight());
    d.Int("chart.dimension", c.GetDimension());
    d.Int("chart.majorgraphtype", c.GetMajorGraphType());
    d.Int("chart.minorgraphtype", c.GetMinorGraphType());
    // The plain, effective and defined values of a setting are read through separate getters and
    // each get a line, so a change in how one is worked out from another shows up even when the
    // stored value stays the same.
    d.Int("chart.minorgraphmatch", c.GetMinorGraphMatch());
    d.Int("chart.effectiveminormatch", c.GetEffectiveMinorGraphMatch());
    d.Int("chart.definedminorgraphtype", c.GetDefinedMinorGraphType());
    d.Int("chart.definedminorgraphmatch", c.GetDefinedMinorGraphMatch());
    d.Int("chart.secondaryaxisvisible", c.GetSecondaryAxisVisible());
    d.Int("chart.secondaryaxisuse", c.GetSecondaryAxisUse());
    d.Int("chart.borderthickness", c.GetBorderThickness());
    d.Color("chart.bordercolor", c.GetBorderColor());
    d.Int("chart.borderstyle", c.GetBorderStyle());
    d.Color("chart.background", c.GetBackground());
    d.Int("chart.chartfilltype", c.GetChartFillType());
    d.Int("chart.gradationtype", c.GetGradationType());
    d.Color("chart.gradationstartcolor", c.GetGradationStartColor());
    d.Color("chart.gradationendcolor", c.GetGradationEndColor());
    // Writes a fixed number of colours, whatever number of series the chart has, so the line count
    // does not depend on the data. Both colour containers must hold at least
    // kChartSeriesColorCount entries, since the index is not checked here.
    for (int i = 0; i < kChartSeriesColorCount; ++i)
        d.Color("chart.foreground." + std::to_string(i), c.GetSeriesColors()[static_cast<size_t>(i)]);
    // The colours of the second getter are listed under a key of their own, so a series whose
    // drawn colour differs from its set colour can be found by comparing the same index in both
    // lists.
    for (int i = 0; i < kChartSeriesColorCount; ++i)
        d.Color("chart.drawncolors." + std::to_string(i), c.GetDrawnSeriesColors()[static_cast<size_t>(i)]);
    d.Int("chart.depth", c.GetDepth());
    d.Int("chart.transparent", c.GetTransparent());
    d.Int("chart.viewercontrol", c.GetViewerControl());
    d.Int("chart.tooltip", c.GetToolTip());
    d.Str("chart.tooltipformat", c.GetToolTipFormat());
    d.Str("chart.ToolTipExpression", c.GetToolTipExpression());
    d.Int("chart.categorysort", c.GetCategorySort());
    d.Int("chart.seriessort", c.GetSeriesSort());
    d.Int("chart.printmodified", c.GetPrintModified());
    d.Int("chart.skipnulldata", c.GetSkipNullData());
    d.Str("chart.TypeExpression", c.GetTypeExpression());
    d.Int("chart.multiseries", c.IsMultiSeries());
    d.Int("chart.preserveDigit", c.GetPreserveDigit());
    d.Int("chart.currentgroup", c.GetCurrentGroupIndex());
    // The rectangles, lists and tables are passed as pointers straight from the getters. Null
    // needs no test here, because Rect, Strings and Table write none for it.
    d.Rect("chart.legendrect", c.GetLegendRect());
    d.Rect("chart.plotarea", c.GetPlotArea());
    d.Rect("chart.plotrect", c.GetPlotRect());
    d.Strings("chart.categorynames", c.GetCategoryNames());
    d.Strings("chart.seriesnames", c.GetSeriesNames());
    d.Strings("chart.seriesgroupnames", c.GetSeriesGroupNames());
    d.Table("chart.valuetable", c.GetValueTable());
    d.Table("chart.extravaluetable", c.GetExtraValueTable());
    d.Int("graphs.count", static_cast<long long>(c.GetGraphs().size()));
    // Graphs are numbered by their place in the chart's list, so swapping two graphs changes the
    // lines of both. They are written before the title, axes and other parts.
    for (size_t i = 0; i < c.GetGraphs().size(); ++i)
        DumpGraph(d, "graph." + std::to_string(i), c.GetGraphs()[i].get());
    DumpParts(d, c);
    return d.Text();
}

// Builds the path from the data folder set by the build and the bare file name: "bar.txt" becomes
// the folder followed by /chart/bar.txt. The name is appended unchanged, so it has to include its
// extension.
inline std::string ChartDataPath(const std::string& name) {
    return std::string(ZEL_TEST_DATA_DIR) + "/chart/" + name;
}

// Reads the file in binary mode, so line endings arrive exactly as stored, with no conversion on
// Windows. A file that cannot be opened gives an empty string, the same result as an empty file,
// so a caller that needs to tell them apart has to check for itself.
inline std::string ReadChartDataFile(const std::string& name) {
    std::ifstream in(ChartDataPath(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Compares a dump with its reviewed text (ReviewedFile.h).
inline void ExpectChartDump(const std::string& dump, const std::string& name) {
    // The name becomes a path here, so callers pass only the file name, as they do for
    // ReadChartDataFile. The actual text goes first and the path of the expected text second.
    zeltest::ExpectTextAsReviewed(dump, ChartDataPath(name));
}

} // namespace chart_dump
