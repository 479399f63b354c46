#pragma once
// The title of a recorded chart: its box, text and look.

#include "document/ZelChartAttributes.h"

class ZelTitle : public ZelChartPart<ZelTitle> {
public:
    ZelTitle() : ZelChartPart("ZelTitle", u"Title") {}
    // From the first "Title" child of the chart element.
    static std::unique_ptr<ZelTitle> FromXml(const CXmlNodeWrapper& chartNode, ZelDoc* doc) {
        return ReadFirstChild(chartNode, u"Title", doc);
    }
    static ZelChartAttrs<ZelTitle> Attributes();

    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool visible = false;
    CString fontid;
    CString fontcolorid;
    CString lineid;
    CString backgroundid;
    bool transparent = false;
    CString expression;
    int halign = 0;
};
