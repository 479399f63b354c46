/*
 * Carries condition colours between the live chart, two parallel lists and the chart element, with
 * no lookup in the document. The filler is added on writing alone and comes back on reading as
 * ordinary conditions, so a list that was saved and read can be longer than the one captured.
 */
#include "document/ZelColorInfo.h"

#include "chart/CColorInfo.h"

std::unique_ptr<ZelColorInfo> ZelColorInfo::ReadXml(const CXmlNodeWrapper& chartNode, ZelDoc* doc) {
    auto info = std::make_unique<ZelColorInfo>();
    info->doc = doc;
    for (const platform::XmlNode& node : chartNode.SelectNodes(u"Colorinfo")) {
        CXmlNodeWrapper condition(node);
        info->Add(condition.GetAttributeText(u"condcolor"), condition.GetAttributeText(u"expr"));
    }
    return info;
}

void ZelColorInfo::WriteXml(const CXmlNodeWrapper& chartNode) const {
    auto write = [&](const CString& color, const CString& expression) {
        CXmlNodeWrapper node = chartNode.InsertNode(u"Colorinfo");
        node.SetAttributeText(u"condcolor", color);
        node.SetAttributeText(u"expr", expression);
    };
    for (size_t i = 0; i < colors.size(); ++i)
        write(colors[i], expressions[i]);
    // Three conditions are followed by twelve fillers. Read back, they count as fifteen, so the
    // next save adds none; a list of twenty is written whole.
    for (int i = GetCount(); i < kMinConditions; ++i)
        write(CString(kFillerColor), CString());
}

// Both lists grow together here, which is what lets the loops above and below use one index for
// the two.
void ZelColorInfo::Add(const CString& color, const CString& expression) {
    colors.push_back(color);
    expressions.push_back(expression);
}

std::unique_ptr<ZelColorInfo> ZelColorInfo::Capture(ZelDoc* doc, ZelPage* /*page*/, const CColorInfo& live) {
    auto info = std::make_unique<ZelColorInfo>();
    info->doc = doc;
    for (int i = 0; i < live.GetConditionCount(); ++i)
        info->Add(live.GetConditionColor(i), live.GetConditionExpression(i));
    return info;
}

// The stored conditions are copied into new arrays that the live object takes over, so this object
// stays unchanged and can be rebuilt from again.
std::unique_ptr<CColorInfo> ZelColorInfo::Rebuild() const {
    auto colorList = std::make_unique<CStringArray>();
    auto expressionList = std::make_unique<CStringArray>();
    for (size_t i = 0; i < colors.size(); ++i) {
        colorList->Add(colors[i]);
        expressionList->Add(expressions[i]);
    }
    auto info = std::make_unique<CColorInfo>();
    info->SetConditionColors(std::move(colorList));
    info->SetConditionExpressions(std::move(expressionList));
    return info;
}
