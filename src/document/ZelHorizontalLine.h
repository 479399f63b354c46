#pragma once
// A horizontal reference line of a recorded chart, one "Hline" element each.

#include "document/ZelReferenceLine.h"

class CHorizontalLine;

class ZelHorizontalLine : public ZelReferenceLine {
public:
    ZelHorizontalLine() : ZelReferenceLine("ZelHorizontalLine", u"Hline") {}
    // From a "Hline" element.
    static std::unique_ptr<ZelHorizontalLine> FromXml(const CXmlNodeWrapper& element, ZelDoc* doc) {
        return ReadPart<ZelHorizontalLine>(element, doc);
    }
    static std::unique_ptr<ZelHorizontalLine> Capture(ZelDoc* doc, ZelPage* page,
                                                      const CHorizontalLine& live);
    std::unique_ptr<CHorizontalLine> Rebuild(CChart* chart) const;
};
