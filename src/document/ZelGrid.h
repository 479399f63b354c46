#pragma once
// The grid lines of a recorded chart's plot area.

#include "document/ZelChartAttributes.h"

class ZelGrid : public ZelChartPart<ZelGrid> {
public:
    ZelGrid() : ZelChartPart("ZelGrid", u"Grid") {}
    // From the first "Grid" child of the chart element.
    static std::unique_ptr<ZelGrid> FromXml(const CXmlNodeWrapper& chartNode, ZelDoc* doc) {
        return ReadFirstChild(chartNode, u"Grid", doc);
    }
    static ZelChartAttrs<ZelGrid> Attributes();

    bool vervisible = false;
    bool horvisible = false;
    bool ismajos = false;
    CString lineid;
};
