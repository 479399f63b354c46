#pragma once
// The title of a recorded chart: its box, text and look.

#include "document/ZelChartAttributes.h"

class CChart;
class ZelPage;
class CChartTitle;

class ZelTitle : public ZelChartPart<ZelTitle> {
public:
    ZelTitle() : ZelChartPart("ZelTitle", u"Title") {}
    // From the first "Title" child of the chart element.
    static std::unique_ptr<ZelTitle> FromXml(const CXmlNodeWrapper& chartNode, ZelDoc* doc) {
        return ReadFirstChild(chartNode, u"Title", doc);
    }
    static ZelChartAttrs<ZelTitle> Attributes();
    // From the live part, registering its fonts, lines and colours.
    static std::unique_ptr<ZelTitle> Capture(ZelDoc* doc, ZelPage* page, const CChartTitle& live);
    // A new live part of the chart from the stored values.
    std::unique_ptr<CChartTitle> Rebuild(CChart* chart) const;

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
