#pragma once
// The legend of a recorded chart.

#include "document/ZelChartAttributes.h"

class CChart;
class ZelPage;
class CLegend;

class ZelLegend : public ZelChartPart<ZelLegend> {
public:
    ZelLegend() : ZelChartPart("ZelLegend", u"Legend") {}
    // From the first "Legend" child of the chart element.
    static std::unique_ptr<ZelLegend> FromXml(const CXmlNodeWrapper& chartNode, ZelDoc* doc) {
        return ReadFirstChild(chartNode, u"Legend", doc);
    }
    static ZelChartAttrs<ZelLegend> Attributes();
    // From the live part, registering its fonts, lines and colours.
    static std::unique_ptr<ZelLegend> Capture(ZelDoc* doc, ZelPage* page, const CLegend& live);
    // A new live part of the chart from the stored values.
    std::unique_ptr<CLegend> Rebuild(CChart* chart) const;

    int position = 0;
    CString fontid;
    CString fontcolorid;
    bool bordervisible = false;
    CString lineid;
    CString backgroundid;
    bool transparent = false;
    CString format;
    CString expression;
    int numperrow = 0;
    int value = 0;
    int sort = 0;
};
