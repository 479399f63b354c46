#include "document/ZelDocObject.h"

namespace {

// The side attributes in file order, which is also the order of the sides.
const char16_t* const kSideNames[ZelBorderObject::SideCount] = {u"top",   u"bottom",       u"left",
                                                                u"right", u"diagonaldown", u"diagonalup"};

template <class T> const T* SameKind(const ZelObject& other) {
    return dynamic_cast<const T*>(&other);
}

} // namespace

bool ZelColorObject::IsEqual(const ZelObject& other) const {
    const auto* color = SameKind<ZelColorObject>(other);
    return color && color->m_color == m_color;
}

void ZelColorObject::WriteXml(const CXmlNodeWrapper& docNode) const {
    CXmlNodeWrapper node = docNode.InsertNode(u"Colorobj");
    ZelDocObject::WriteXml(node);
    node.SetAttributeColor(u"color", m_color);
}

std::unique_ptr<ZelColorObject> ZelColorObject::ReadXml(const CXmlNodeWrapper& element) {
    auto color = std::make_unique<ZelColorObject>(element.GetAttributeColor(u"color"));
    color->SetId(element.GetAttributeText(u"id"));
    return color;
}

ZelBorderObject::ZelBorderObject(const CString& top, const CString& bottom, const CString& left,
                                 const CString& right, const CString& diagonalDown, const CString& diagonalUp)
    : ZelDocObject(CString(u"ZelBorderObject")), m_sides{top, bottom, left, right, diagonalDown, diagonalUp} {
}

bool ZelBorderObject::IsEqual(const ZelObject& other) const {
    const auto* border = SameKind<ZelBorderObject>(other);
    return border && border->m_sides == m_sides;
}

void ZelBorderObject::WriteXml(const CXmlNodeWrapper& docNode) const {
    CXmlNodeWrapper node = docNode.InsertNode(u"Borderobj");
    ZelDocObject::WriteXml(node);
    for (int side = 0; side < SideCount; ++side)
        node.SetAttributeText(kSideNames[side], m_sides[side]);
}

void ZelBorderObject::PrefixIds(int n) {
    for (CString& side : m_sides)
        side = PrefixedId(n, side);
}

std::unique_ptr<ZelBorderObject> ZelBorderObject::ReadXml(const CXmlNodeWrapper& element) {
    auto border = std::make_unique<ZelBorderObject>();
    border->SetId(element.GetAttributeText(u"id"));
    for (int side = 0; side < SideCount; ++side)
        border->m_sides[side] = element.GetAttributeText(kSideNames[side]);
    return border;
}

bool ZelFontObject::IsEqual(const ZelObject& other) const {
    const auto* font = SameKind<ZelFontObject>(other);
    return font && font->m_name == m_name && font->m_style == m_style && font->m_size == m_size;
}

void ZelFontObject::WriteXml(const CXmlNodeWrapper& docNode) const {
    CXmlNodeWrapper node = docNode.InsertNode(u"Fontobj");
    ZelDocObject::WriteXml(node);
    node.SetAttributeText(u"name", m_name);
    node.SetAttributeInt(u"style", m_style);
    node.SetAttributeInt(u"size", m_size);
}

std::unique_ptr<ZelFontObject> ZelFontObject::FromXml(const CXmlNodeWrapper& element) {
    auto font = std::make_unique<ZelFontObject>(element.GetAttributeText(u"name"),
                                                element.GetAttributeInt(u"style", 0),
                                                element.GetAttributeInt(u"size", 0));
    font->SetId(element.GetAttributeText(u"id"));
    return font;
}

bool ZelLineObject::IsEqual(const ZelObject& other) const {
    const auto* line = SameKind<ZelLineObject>(other);
    return line && line->m_type == m_type && line->m_thickness == m_thickness && line->m_colorId == m_colorId;
}

void ZelLineObject::WriteXml(const CXmlNodeWrapper& docNode) const {
    CXmlNodeWrapper node = docNode.InsertNode(u"Lineobj");
    ZelDocObject::WriteXml(node);
    node.SetAttributeInt(u"type", m_type);
    node.SetAttributeInt(u"thickness", m_thickness);
    node.SetAttributeText(u"colorid", m_colorId);
}

std::unique_ptr<ZelLineObject> ZelLineObject::FromXml(const CXmlNodeWrapper& element) {
    auto line = std::make_unique<ZelLineObject>(element.GetAttributeInt(u"type", 0),
                                                element.GetAttributeInt(u"thickness", 0),
                                                element.GetAttributeText(u"colorid"));
    line->SetId(element.GetAttributeText(u"id"));
    return line;
}
