/*
 * Stores a picture item's settings in an Image child of its Item element; the picture itself is
 * referred to by id.
 */
#include "document/ZelImageItem.h"

void ZelImageItem::PrefixIds(int n) {
    ZelItem::PrefixIds(n);
    imageid = PrefixedId(n, imageid);
    borderid = PrefixedId(n, borderid);
}

void ZelImageItem::WriteKindXml(const CXmlNodeWrapper& itemNode) const {
    CXmlNodeWrapper image = itemNode.InsertNode(u"Image");
    image.SetAttributeText(u"imageid", imageid);
    image.SetAttributeText(u"borderid", borderid);
    // Left out at 0 and 1, the same defaults ReadKindXml assumes; changing one side alone would
    // alter the alignment of saved items.
    WriteIntIfNotDefault(image, u"halign", halign, 0);
    WriteIntIfNotDefault(image, u"valign", valign, 1);
}

void ZelImageItem::ReadKindXml(const CXmlNodeWrapper& itemNode) {
    CXmlNodeWrapper image = itemNode.SelectSingleNode(u"Image");
    imageid = image.GetAttributeText(u"imageid");
    borderid = image.GetAttributeText(u"borderid");
    halign = image.GetAttributeInt(u"halign", 0);
    valign = image.GetAttributeInt(u"valign", 1);
}
