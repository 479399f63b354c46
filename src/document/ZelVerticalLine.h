#pragma once
// A vertical reference line of a recorded chart, one "Vline" element each.

#include "document/ZelReferenceLine.h"

class CVerticalLine;

class ZelVerticalLine : public ZelReferenceLine {
public:
    ZelVerticalLine() : ZelReferenceLine("ZelVerticalLine", u"Vline") {}
    // From a "Vline" element.
    static std::unique_ptr<ZelVerticalLine> FromXml(const CXmlNodeWrapper& element, ZelDoc* doc) {
        return ReadPart<ZelVerticalLine>(element, doc);
    }
    static std::unique_ptr<ZelVerticalLine> Capture(ZelDoc* doc, ZelPage* page, const CVerticalLine& live);
    std::unique_ptr<CVerticalLine> Rebuild(CChart* chart) const;
};
