#include "document/ZelHtmlItem.h"

void ZelHtmlItem::PrefixIds(int n) {
    ZelItem::PrefixIds(n);
    fontid = PrefixedId(n, fontid);
    border = PrefixedId(n, border);
}

void ZelHtmlItem::WriteKindXml(const CXmlNodeWrapper& itemNode) const {
    CXmlNodeWrapper text = itemNode.InsertNode(u"Text");
    text.SetAttributeText(u"fontid", fontid);
    text.SetAttributeText(u"border", border);
    WriteIntIfNotDefault(text, u"halign", halign, 0);
    WriteIntIfNotDefault(text, u"valign", valign, 1);
}

void ZelHtmlItem::ReadKindXml(const CXmlNodeWrapper& itemNode) {
    CXmlNodeWrapper text = itemNode.SelectSingleNode(u"Text");
    fontid = text.GetAttributeText(u"fontid");
    border = text.GetAttributeText(u"border");
    halign = text.GetAttributeInt(u"halign", 0);
    valign = text.GetAttributeInt(u"valign", 1);
}
