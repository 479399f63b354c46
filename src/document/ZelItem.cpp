/*
 * Writes and reads what all page items have in common, and picks the class to create when an Item
 * element is read. WriteXml puts down the common attributes and link arguments, then calls the
 * kind's WriteKindXml. ReadZrfItem goes the other way: it chooses a class by name, and
 * ReadItemOfKind calls ReadXml and then ReadKindXml.
 */
#include "document/ZelItem.h"

#include "document/ZelBarcodeItem.h"
#include "document/ZelHtmlItem.h"
#include "document/ZelImageItem.h"
#include "document/ZelShapeItem.h"
#include "document/ZelTextItem.h"

void ZelItem::WriteXml(const CXmlNodeWrapper& pageNode) const {
    CXmlNodeWrapper node = pageNode.InsertNode(u"Item");
    // Writes "classname", the value by which ReadZrfItem later selects the class.
    ZelObject::WriteXml(node);
    node.SetAttributeText(u"id", id);
    node.SetAttributeInt(u"x", x);
    node.SetAttributeInt(u"y", y);
    node.SetAttributeInt(u"width", width);
    node.SetAttributeInt(u"height", height);
    // From here on, attributes equal to their default are left out. Each default must match the
    // one in ReadXml, or an omitted attribute would come back with another value.
    WriteIntIfNotDefault(node, u"bandtype", bandtype, -1);
    WriteTextIfNotDefault(node, u"forecolorid", forecolorid, CString());
    WriteTextIfNotDefault(node, u"backcolorid", backcolorid, CString());
    // The file default is true although a new item starts with false, so an untouched item does
    // write this attribute.
    WriteBoolIfNotDefault(node, u"transparent", transparent, true);
    WriteBoolIfNotDefault(node, u"iseditable", iseditable, false);
    WriteBoolIfNotDefault(node, u"linked", linked, false);
    WriteTextIfNotDefault(node, u"linkfileName", linkfileName, CString());
    // Made once: every item of every page is compared with it.
    static const CString kDefaultLinkStyle(u"REPORT");
    WriteTextIfNotDefault(node, u"linkstyle", linkstyle, kDefaultLinkStyle);
    WriteBoolIfNotDefault(node, u"ispreview", ispreview, true);
    WriteBoolIfNotDefault(node, u"isprint", isprint, true);
    for (const auto& [name, value] : linkargs) {
        CXmlNodeWrapper arg = node.InsertNode(u"Linkarg");
        arg.SetAttributeText(u"name", name);
        arg.SetText(value);
    }
    WriteKindXml(node);
}

// Kinds with further resource ids override this and call it first. Each call adds a prefix: "c1"
// becomes "3_c1" with n = 3, and a second call with 2 gives "2_3_c1". The item's own id is not
// changed.
void ZelItem::PrefixIds(int n) {
    forecolorid = PrefixedId(n, forecolorid);
    backcolorid = PrefixedId(n, backcolorid);
}

void ZelItem::ReadXml(const CXmlNodeWrapper& itemNode) {
    id = itemNode.GetAttributeText(u"id");
    x = itemNode.GetAttributeInt(u"x", 0);
    y = itemNode.GetAttributeInt(u"y", 0);
    width = itemNode.GetAttributeInt(u"width", 0);
    height = itemNode.GetAttributeInt(u"height", 0);
    bandtype = itemNode.GetAttributeInt(u"bandtype", -1);
    forecolorid = itemNode.GetAttributeText(u"forecolorid");
    backcolorid = itemNode.GetAttributeText(u"backcolorid");
    transparent = itemNode.GetAttributeBool(u"transparent", true);
    iseditable = itemNode.GetAttributeBool(u"iseditable", false);
    linked = itemNode.GetAttributeBool(u"linked", false);
    linkfileName = itemNode.GetAttributeText(u"linkfileName");
    // Here the default is a text, so a missing linkstyle reads as "REPORT", the value WriteXml
    // omits.
    linkstyle = itemNode.GetAttributeText(u"linkstyle", CString("REPORT"));
    ispreview = itemNode.GetAttributeBool(u"ispreview", true);
    isprint = itemNode.GetAttributeBool(u"isprint", true);
    for (const platform::XmlNode& arg : itemNode.SelectNodes(u"Linkarg")) {
        CXmlNodeWrapper argNode(arg);
        // When two arguments have the same name, the later one wins. Entries already in the map
        // are kept, as it is not cleared first.
        linkargs[argNode.GetAttributeText(u"name")] = argNode.GetText();
    }
}

std::unique_ptr<ZelItem> ReadZrfItem(const CXmlNodeWrapper& itemNode, ZelDoc* doc) {
    // The names compared below must equal the type names the kinds write; a new kind needs a
    // branch here, or its items are dropped on reading.
    const CString kind = itemNode.GetAttributeText(u"classname");
    if (kind == "ZelTextItem")
        return ReadItemOfKind<ZelTextItem>(itemNode, doc);
    if (kind == "ZelCircleItem")
        return ReadItemOfKind<ZelCircleItem>(itemNode, doc);
    if (kind == "ZelLineItem")
        return ReadItemOfKind<ZelLineItem>(itemNode, doc);
    if (kind == "ZelRectangleItem")
        return ReadItemOfKind<ZelRectangleItem>(itemNode, doc);
    if (kind == "ZelBarcodeItem")
        return ReadItemOfKind<ZelBarcodeItem>(itemNode, doc);
    if (kind == "ZelImageItem")
        return ReadItemOfKind<ZelImageItem>(itemNode, doc);
    // HTML items are read back too (their laid-out parts are not in the
    // file), so a document survives being saved and loaded again.
    if (kind == "ZelHtmlItem")
        return ReadItemOfKind<ZelHtmlItem>(itemNode, doc);
    return nullptr;
}
