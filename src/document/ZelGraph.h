#pragma once
// One graph of a recorded chart (the major graph is the chart's first): its
// type, which picks the graph class when the chart is rebuilt, and its
// settings. Its three colours are ids of the document's colour resources.

#include "document/ZelChartAttributes.h"

class CChart;
class ZelPage;
class CGraph;

class ZelGraph : public ZelChartPart<ZelGraph> {
public:
    ZelGraph() : ZelChartPart("ZelGraph", u"Graph") {}
    // From a "Graph" element.
    static std::unique_ptr<ZelGraph> FromXml(const CXmlNodeWrapper& element, ZelDoc* doc) {
        return ReadPart(element, doc);
    }
    static ZelChartAttrs<ZelGraph> Attributes();
    // From the live part, registering its fonts, lines and colours.
    static std::unique_ptr<ZelGraph> Capture(ZelDoc* doc, ZelPage* page, const CGraph& live);
    // A new live part of the chart from the stored values.
    std::unique_ptr<CGraph> Rebuild(CChart* chart) const;

    int type = 0;
    int subtype = 0;
    int bargap = 0;
    int bargroupgap = 0;
    int thickness = 0;
    int style = 0;
    int pointsize = 0;
    int pointstyle = 0;
    int filltype = 0;
    bool division = false;
    bool seriesgap = false;
    bool linepoint = false;
    bool radarrotation = false;
    bool useofstyle = false;
    bool connectline = false;
    int connectlinethickness = 0;
    CString connectlinecolorid;
    int connectlinestyle = 0;
    int connectlinecolortype = 0;
    bool explodingmode = false;
    CString explodingmodeexpr;
    int sliceseparation = 0;
    int doughnutthickness = 0;
    int transparent = 0;
    bool trendline = false;
    int trendlinethickness = 0;
    CString trendlinecolorid;
    int trendlinestyle = 0;
    bool autosum = true;
    bool showaccumvalue = false;
    CString accumvalueFontname;
    int accumvalueFontsize = 0;
    int accumvalueFontstyle = 0;
    CString accumvalueFontcolor;
    CString accumvalueFormat;
    int minorseriesindex = -1;
    int minoraxisindex = 2;
    bool curve = false;
};
