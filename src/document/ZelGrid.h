#pragma once
// The grid lines of a recorded chart's plot area.

#include "document/ZelChartAttributes.h"

class CChart;
class ZelPage;
class CGrid;

class ZelGrid : public ZelChartPart<ZelGrid> {
public:
    ZelGrid() : ZelChartPart("ZelGrid", u"Grid") {}
    // From the first "Grid" child of the chart element.
    static std::unique_ptr<ZelGrid> FromXml(const CXmlNodeWrapper& chartNode, ZelDoc* doc) {
        return ReadFirstChild(chartNode, u"Grid", doc);
    }
    static ZelChartAttrs<ZelGrid> Attributes();
    // From the live part, registering its fonts, lines and colours.
    static std::unique_ptr<ZelGrid> Capture(ZelDoc* doc, ZelPage* page, const CGrid& live);
    // A new live part of the chart from the stored values.
    std::unique_ptr<CGrid> Rebuild(CChart* chart) const;

    bool vervisible = false;
    bool horvisible = false;
    bool ismajos = false;
    CString lineid;
};
