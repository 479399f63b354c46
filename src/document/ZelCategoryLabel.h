#pragma once
// The category labels of a recorded chart.

#include "document/ZelChartAttributes.h"

class ZelCategoryLabel : public ZelChartPart<ZelCategoryLabel> {
public:
    ZelCategoryLabel() : ZelChartPart("ZelCategoryLabel", u"Categorylabel") {}
    // From the first "Categorylabel" child of the chart element.
    static std::unique_ptr<ZelCategoryLabel> ReadXml(const CXmlNodeWrapper& chartNode, ZelDoc* doc) {
        return ReadFirstChild(chartNode, u"Categorylabel", doc);
    }
    static ZelChartAttrs<ZelCategoryLabel> Attributes();

    bool visible = false;
    CString fontid;
    CString fontcolorid;
    CString lineid;
    CString backgroundid;
    bool transparent = false;
    CString format;
    CString expression;
};
