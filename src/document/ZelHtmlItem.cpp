/*
 * Saves an HTML cell as children of its Item element and restores it from them. A Text child holds
 * the ids and alignment, a Content child the text, and each laid-out part becomes an element of
 * its own whose name tells its class. Parts are written in vector order and read in child order,
 * so the drawing order depends on the order of elements in the file.
 */
#include "document/ZelHtmlItem.h"

namespace {

// The box and colour every part has.
template <class Part> void WriteBox(const CXmlNodeWrapper& node, const Part& part) {
    node.SetAttributeInt(u"x", part.x);
    node.SetAttributeInt(u"y", part.y);
    node.SetAttributeInt(u"width", part.width);
    node.SetAttributeInt(u"height", part.height);
    // The part keeps its colour as an int; ReadBox makes the opposite cast, so the two must change
    // together.
    node.SetAttributeColor(u"color", static_cast<COLORREF>(part.color));
}

template <class Part> std::unique_ptr<Part> ReadBox(const CXmlNodeWrapper& node) {
    auto part = std::make_unique<Part>();
    part->x = node.GetAttributeInt(u"x", 0);
    part->y = node.GetAttributeInt(u"y", 0);
    part->width = node.GetAttributeInt(u"width", 0);
    part->height = node.GetAttributeInt(u"height", 0);
    part->color = static_cast<int>(node.GetAttributeColor(u"color"));
    return part;
}

// The part classes share no base that holds the box, so the class is found by cast and the box is
// written through a template. A part of another class adds no element.
void WritePart(const CXmlNodeWrapper& itemNode, const ZelObject& part) {
    if (const auto* line = dynamic_cast<const ZelHtmlLine*>(&part)) {
        WriteBox(itemNode.InsertNode(u"Htmlline"), *line);
    } else if (const auto* rect = dynamic_cast<const ZelHtmlRect*>(&part)) {
        WriteBox(itemNode.InsertNode(u"Htmlrect"), *rect);
    } else if (const auto* text = dynamic_cast<const ZelHtmlText*>(&part)) {
        CXmlNodeWrapper node = itemNode.InsertNode(u"Htmltext");
        WriteBox(node, *text);
        node.SetAttributeText(u"fontname", text->fontName);
        node.SetAttributeInt(u"fontstyle", text->fontStyle);
        node.SetAttributeInt(u"fontsize", text->fontSize);
        node.SetAttributeInt(u"underline", text->underlined);
        node.SetAttributeInt(u"halign", text->halign);
        node.SetAttributeInt(u"valign", text->valign);
        // An attribute keeps a run of spaces that element text could lose.
        node.SetAttributeText(u"text", text->text);
    }
}

// Null for a child that is no part.
std::unique_ptr<ZelObject> ReadPart(const CXmlNodeWrapper& node) {
    // Names must match those in WritePart exactly. "Htmltext" is a part, whereas "Text" is the
    // item's own settings and gives null.
    const CString name = node.GetName();
    if (name == u"Htmlline")
        return ReadBox<ZelHtmlLine>(node);
    if (name == u"Htmlrect")
        return ReadBox<ZelHtmlRect>(node);
    if (name != u"Htmltext")
        return nullptr;
    std::unique_ptr<ZelHtmlText> text = ReadBox<ZelHtmlText>(node);
    text->fontName = node.GetAttributeText(u"fontname");
    text->fontStyle = node.GetAttributeInt(u"fontstyle", 0);
    text->fontSize = node.GetAttributeInt(u"fontsize", 0);
    text->underlined = node.GetAttributeInt(u"underline", 0);
    text->halign = node.GetAttributeInt(u"halign", 0);
    text->valign = node.GetAttributeInt(u"valign", 0);
    text->text = node.GetAttributeText(u"text");
    return text;
}

} // namespace

// The base prefixes the colour ids. Parts need no prefix, since they hold a font name and colour
// values instead of resource ids.
void ZelHtmlItem::PrefixIds(int n) {
    ZelItem::PrefixIds(n);
    fontid = PrefixedId(n, fontid);
    border = PrefixedId(n, border);
}

void ZelHtmlItem::WriteKindXml(const CXmlNodeWrapper& itemNode) const {
    CXmlNodeWrapper text = itemNode.InsertNode(u"Text");
    text.SetAttributeText(u"fontid", fontid);
    text.SetAttributeText(u"border", border);
    // The defaults must equal those in ReadKindXml: a valign of 1 is left out and read back as 1,
    // while 0 is written.
    WriteIntIfNotDefault(text, u"halign", halign, 0);
    WriteIntIfNotDefault(text, u"valign", valign, 1);
    // The content and the laid-out parts go with the item: a page read back
    // from its file shows what was recorded.
    if (!content.IsEmpty())
        itemNode.InsertNode(u"Content").SetText(content);
    // AddPart accepts a null pointer, so empty slots are passed over here.
    for (const auto& part : parts)
        if (part)
            WritePart(itemNode, *part);
}

void ZelHtmlItem::ReadKindXml(const CXmlNodeWrapper& itemNode) {
    CXmlNodeWrapper text = itemNode.SelectSingleNode(u"Text");
    fontid = text.GetAttributeText(u"fontid");
    border = text.GetAttributeText(u"border");
    halign = text.GetAttributeInt(u"halign", 0);
    valign = text.GetAttributeInt(u"valign", 1);
    content = itemNode.SelectSingleNode(u"Content").GetText();
    // Without this, reading into an item that already has parts would append to the old ones.
    parts.clear();
    // The loop meets every child, including Text, Content and any Linkarg; ReadPart answers null
    // for these and they are skipped.
    for (int i = 0; i < itemNode.GetChildCount(); ++i)
        if (std::unique_ptr<ZelObject> part = ReadPart(itemNode.GetChild(i)))
            parts.push_back(std::move(part));
}
