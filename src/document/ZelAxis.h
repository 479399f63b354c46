#pragma once
// One axis of a recorded chart, in the order of the chart's axes: its kind
// (category, value, secondary value, depth), line, labels, title and scale.

#include "document/ZelChartAttributes.h"

class CChart;
class ZelPage;
class CAxis;

class ZelAxis : public ZelChartPart<ZelAxis> {
public:
    ZelAxis() : ZelChartPart("ZelAxis", u"Axis") {}
    // From a "Axis" element.
    static std::unique_ptr<ZelAxis> ReadXml(const CXmlNodeWrapper& element, ZelDoc* doc) {
        return ReadPart(element, doc);
    }
    static ZelChartAttrs<ZelAxis> Attributes();
    // From the live part, registering its fonts, lines and colours.
    static std::unique_ptr<ZelAxis> Capture(ZelDoc* doc, ZelPage* page, const CAxis& live);
    // A new live part of the chart from the stored values.
    std::unique_ptr<CAxis> Rebuild(CChart* chart) const;

    int type = 0;
    CString lineid;
    bool labelvisible = false;
    CString fontid;
    CString labelcolorid;
    CString labelformat;
    CString labelexpression;
    int labelrotation = 0;
    int titlerotation = 0;
    int titlehalign = 0;
    bool titlevisible = false;
    CString title;
    CString titlefontid;
    CString titlecolorid;
    bool zerostart = false;
    bool usingmainzero = false;
    bool automax = false;
    bool automin = false;
    CString rangemax = CString("0.0");
    CString rangemin = CString("0.0");
    CString majorincrementexpr;
    CString minorincrementexpr;
    int majormarktype = 0;
    int minormarktype = 0;
    bool onelinelabel = false;
    int labelareaheight = 0;
    bool isonlyint = false;
    bool autospace = false;
    bool firstvaluestart = false;
    int labelalignment = 0;
    bool drawonzero = false;
    int axislabelpostion = 0;
    bool lastvalueend = false;
};
