#pragma once
// A chart recorded on a page. Until the chart elements are built here, the
// component keeps its Chartcomponent element as XML text and writes it back
// unchanged, so a chart survives loading and saving a document. Its resource
// references are not renamed when documents are merged.

#include <memory>

#include "document/ZelObject.h"

class ZelChartComponent : public ZelObject {
public:
    ZelChartComponent() : ZelObject(CString("ZelChartComponent")) {}
    // Appends a copy of the kept element to the page element.
    void WriteXml(const CXmlNodeWrapper& pageNode) const override;
    static std::unique_ptr<ZelChartComponent> FromXml(const CXmlNodeWrapper& element);

    const CString& GetXml() const { return m_xml; }

private:
    CString m_xml;
};
