#pragma once
// The labels a recorded chart puts on its data points, with their leader
// lines.

#include "document/ZelChartAttributes.h"

class ZelDataLabel : public ZelChartPart<ZelDataLabel> {
public:
    ZelDataLabel() : ZelChartPart("ZelDataLabel", u"Datalabel") {}
    // From the first "Datalabel" child of the chart element.
    static std::unique_ptr<ZelDataLabel> ReadXml(const CXmlNodeWrapper& chartNode, ZelDoc* doc) {
        return ReadFirstChild(chartNode, u"Datalabel", doc);
    }
    static ZelChartAttrs<ZelDataLabel> Attributes();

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
