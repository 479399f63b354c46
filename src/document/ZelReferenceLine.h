#pragma once
// A reference line of a recorded chart, horizontal or vertical: both kinds
// carry the same values and differ only in their element and in the live
// class a rebuild makes of them.

#include "document/ZelChartAttributes.h"

class CChart;
class CReferenceLine;
class ZelPage;

class ZelReferenceLine : public ZelChartPart<ZelReferenceLine> {
public:
    static ZelChartAttrs<ZelReferenceLine> Attributes();

    int type = 0;
    bool visible = false;
    CString lineid;
    CString valueexpr;
    CString fontid;
    CString colorid;
    CString expr;
    CString startexpr;
    CString endexpr;

protected:
    using ZelChartPart::ZelChartPart;
    // Fills the values from the live line, registering its line, label
    // font and label colour.
    void CaptureValues(ZelDoc* document, ZelPage* page, const CReferenceLine& live);
    // Builds the live line of that kind from the values.
    template <class Line> std::unique_ptr<Line> RebuildLine(CChart* chart) const;
};
