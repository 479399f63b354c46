#include "document/ZelDocProperty.h"
#include "supporter/PageOrientationText.h"

namespace {

CString OrDefault(const CString& value, const char* fallback) {
    return value.IsEmpty() ? CString(fallback) : value;
}

} // namespace

void ZelDocProperty::WriteXml(const CXmlNodeWrapper& docNode) const {
    CXmlNodeWrapper node = docNode.InsertNode(u"DocProperty");
    node.SetAttributeInt(u"width", width);
    node.SetAttributeInt(u"height", height);
    node.SetAttributeDouble(u"dwidth", dwidth);
    node.SetAttributeDouble(u"dheight", dheight);
    node.SetAttributeInt(u"margintop", margintop);
    node.SetAttributeInt(u"marginbottom", marginbottom);
    node.SetAttributeInt(u"marginleft", marginleft);
    node.SetAttributeInt(u"marginright", marginright);
    node.SetAttributeInt(u"marginheader", marginheader);
    node.SetAttributeInt(u"marginfooter", marginfooter);
    node.SetAttributeText(u"pagesize", OrDefault(pagesize, "A4"));
    node.SetAttributeText(u"orientation", OrDefault(orientation, "Portrait"));
    node.SetAttributeText(u"language", OrDefault(language, "Korean"));
}

std::unique_ptr<ZelDocProperty> ZelDocProperty::ReadXml(const CXmlNodeWrapper& root) {
    CXmlNodeWrapper node = root.SelectSingleNode(u"DocProperty");
    auto property = std::make_unique<ZelDocProperty>();
    property->width = node.GetAttributeInt(u"width", 0);
    property->height = node.GetAttributeInt(u"height", 0);
    property->dwidth = node.GetAttributeDouble(u"dwidth", 0);
    property->dheight = node.GetAttributeDouble(u"dheight", 0);
    property->margintop = node.GetAttributeInt(u"margintop", 0);
    property->marginbottom = node.GetAttributeInt(u"marginbottom", 0);
    property->marginleft = node.GetAttributeInt(u"marginleft", 0);
    property->marginright = node.GetAttributeInt(u"marginright", 0);
    property->marginheader = node.GetAttributeInt(u"marginheader", 0);
    property->marginfooter = node.GetAttributeInt(u"marginfooter", 0);
    property->pagesize = OrDefault(node.GetAttributeText(u"pagesize"), "A4");
    property->orientation = OrientationName(OrDefault(node.GetAttributeText(u"orientation"), "Portrait"));
    property->language = OrDefault(node.GetAttributeText(u"language"), "Korean");
    return property;
}
