#pragma once
// The category labels of a recorded chart.

#include "document/ZelChartAttributes.h"

class CChart;
class ZelPage;
class CCategoryLabel;

class ZelCategoryLabel : public ZelChartPart<ZelCategoryLabel> {
public:
    ZelCategoryLabel() : ZelChartPart("ZelCategoryLabel", u"Categorylabel") {}
    // From the first "Categorylabel" child of the chart element.
    static std::unique_ptr<ZelCategoryLabel> ReadXml(const CXmlNodeWrapper& chartNode, ZelDoc* doc) {
        return ReadFirstChild(chartNode, u"Categorylabel", doc);
    }
    static ZelChartAttrs<ZelCategoryLabel> Attributes();
    // From the live part, registering its fonts, lines and colours.
    static std::unique_ptr<ZelCategoryLabel> Capture(ZelDoc* doc, ZelPage* page, const CCategoryLabel& live);
    // A new live part of the chart from the stored values.
    std::unique_ptr<CCategoryLabel> Rebuild(CChart* chart) const;

    bool visible = false;
    CString fontid;
    CString fontcolorid;
    CString lineid;
    CString backgroundid;
    bool transparent = false;
    CString format;
    CString expression;
};
