#pragma once
// A vertical reference line of a recorded chart, one "Vline" element each.

#include "document/ZelReferenceLine.h"

class ZelVerticalLine : public ZelReferenceLine {
public:
    ZelVerticalLine() : ZelReferenceLine("ZelVerticalLine", u"Vline") {}
    // From a "Vline" element.
    static std::unique_ptr<ZelVerticalLine> FromXml(const CXmlNodeWrapper& element, ZelDoc* doc) {
        return ReadPart<ZelVerticalLine>(element, doc);
    }
};
