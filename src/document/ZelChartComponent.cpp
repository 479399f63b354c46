#include "document/ZelChartComponent.h"

void ZelChartComponent::WriteXml(const CXmlNodeWrapper& pageNode) const {
    CXmlDocumentWrapper kept;
    if (kept.Load(m_xml))
        pageNode.AppendCopy(kept.AsNode());
}

std::unique_ptr<ZelChartComponent> ZelChartComponent::FromXml(const CXmlNodeWrapper& element) {
    auto chart = std::make_unique<ZelChartComponent>();
    chart->m_xml = element.GetXml();
    return chart;
}
