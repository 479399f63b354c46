#pragma once
// The condition colours of a recorded chart: condition i has colour text i
// (decimal 0x00BBGGRR, as the chart model keeps it) and expression i. The
// colours are not resources, so nothing here is renamed on merge.
//
// They are written straight into the Chart element, one "Colorinfo" each,
// filled up to kMinConditions with an unused condition: a chart model reads
// a fixed table of conditions, and documents have always carried at least
// that many.

#include <memory>
#include <vector>

#include "document/ZelObject.h"

class CColorInfo;
class ZelDoc;
class ZelPage;

class ZelColorInfo : public ZelObject {
public:
    static constexpr int kMinConditions = 15;
    // The filler's colour: 0xD9873F.
    static constexpr const char16_t* kFillerColor = u"14255935";

    ZelColorInfo() : ZelObject(CString(u"ZelColorInfo")) {}
    // Every "Colorinfo" child of the chart element, filler included.
    static std::unique_ptr<ZelColorInfo> ReadXml(const CXmlNodeWrapper& chartNode, ZelDoc* doc);
    void WriteXml(const CXmlNodeWrapper& chartNode) const override;

    // The conditions the live object reports (those with an expression).
    static std::unique_ptr<ZelColorInfo> Capture(ZelDoc* doc, ZelPage* page, const CColorInfo& live);
    std::unique_ptr<CColorInfo> Rebuild() const;

    void Add(const CString& color, const CString& expression);
    int GetCount() const { return static_cast<int>(colors.size()); }

    ZelDoc* doc = nullptr;
    // Always of the same length.
    std::vector<CString> colors;
    std::vector<CString> expressions;
};
