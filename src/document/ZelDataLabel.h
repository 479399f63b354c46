#pragma once
// The labels a recorded chart puts on its data points, with their leader
// lines.

#include "document/ZelChartAttributes.h"

class CChart;
class ZelPage;
class CDataLabel;

class ZelDataLabel : public ZelChartPart<ZelDataLabel> {
public:
    ZelDataLabel() : ZelChartPart("ZelDataLabel", u"Datalabel") {}
    // From the first "Datalabel" child of the chart element.
    static std::unique_ptr<ZelDataLabel> ReadXml(const CXmlNodeWrapper& chartNode, ZelDoc* doc) {
        return ReadFirstChild(chartNode, u"Datalabel", doc);
    }
    static ZelChartAttrs<ZelDataLabel> Attributes();
    // From the live part, registering its fonts, lines and colours.
    static std::unique_ptr<ZelDataLabel> Capture(ZelDoc* doc, ZelPage* page, const CDataLabel& live);
    // A new live part of the chart from the stored values.
    std::unique_ptr<CDataLabel> Rebuild(CChart* chart) const;

    int type = 0;
    bool visible = false;
    CString fontid;
    CString fontcolorid;
    CString lineid;
    CString backgroundid;
    bool transparent = false;
    CString format;
    CString expression;
    bool leadervisible = false;
    CString leaderlineid;
    int labelposition = 0;
    int labelrotation = 0;
};
