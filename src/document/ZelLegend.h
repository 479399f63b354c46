#pragma once
// The legend of a recorded chart.

#include "document/ZelChartAttributes.h"

class ZelLegend : public ZelChartPart<ZelLegend> {
public:
    ZelLegend() : ZelChartPart("ZelLegend", u"Legend") {}
    // From the first "Legend" child of the chart element.
    static std::unique_ptr<ZelLegend> FromXml(const CXmlNodeWrapper& chartNode, ZelDoc* doc) {
        return ReadFirstChild(chartNode, u"Legend", doc);
    }
    static ZelChartAttrs<ZelLegend> Attributes();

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
