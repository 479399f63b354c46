#include "document/CXmlNodeWrapper.h"

#include "platform/Exceptions.h"
#include "supporter/ValueConvert.h"

using platform::XmlNode;
using platform::XmlNodeType;

namespace {

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// A pair of hex digits; reading stops at the first character that is not
// one, so "4g" reads 4 and "g4" reads 0.
unsigned HexPair(char16_t a, char16_t b) {
    int hi = HexDigit(a);
    if (hi < 0)
        return 0;
    int lo = HexDigit(b);
    return lo < 0 ? static_cast<unsigned>(hi) : static_cast<unsigned>(hi * 16 + lo);
}

// The text of every text and CDATA node below the node, joined as it stands:
// the DOM's own text trims the ends, which the format keeps.
void AppendTexts(const XmlNode& node, CString& out) {
    for (const XmlNode& child : node.ChildNodes()) {
        XmlNodeType type = child.NodeType();
        if (type == XmlNodeType::Text || type == XmlNodeType::CData)
            out += child.NodeValue();
        else if (type == XmlNodeType::Element)
            AppendTexts(child, out);
    }
}

} // namespace

bool CXmlNodeWrapper::HasAttribute(const CString& name) const {
    return IsValid() && m_node.HasAttribute(name);
}

CString CXmlNodeWrapper::GetAttributeText(const CString& name, const CString& defaultValue) const {
    if (!IsValid())
        return defaultValue;
    std::optional<CString> value = m_node.GetAttribute(name);
    return value ? *value : defaultValue;
}

int CXmlNodeWrapper::GetAttributeInt(const CString& name, int defaultValue) const {
    CString text = GetAttributeText(name);
    return text.IsEmpty() ? defaultValue : StringToInt(text);
}

double CXmlNodeWrapper::GetAttributeDouble(const CString& name, double defaultValue) const {
    CString text = GetAttributeText(name);
    return text.IsEmpty() ? defaultValue : StringToDouble(text);
}

COLORREF CXmlNodeWrapper::GetAttributeColor(const CString& name) const {
    CString text = GetAttributeText(name);
    if (text.GetLength() != 6)
        return 0;
    return RGB(HexPair(text[0], text[1]), HexPair(text[2], text[3]), HexPair(text[4], text[5]));
}

bool CXmlNodeWrapper::GetAttributeBool(const CString& name, bool defaultValue) const {
    CString text = GetAttributeText(name);
    if (text.IsEmpty())
        return defaultValue;
    return !(text == "0" || text == "false");
}

void CXmlNodeWrapper::SetAttributeText(const CString& name, const CString& value) const {
    if (IsValid())
        m_node.SetAttribute(name, value);
}

void CXmlNodeWrapper::SetAttributeInt(const CString& name, int value) const {
    SetAttributeText(name, FormatString(u"%ld", value));
}

void CXmlNodeWrapper::SetAttributeDouble(const CString& name, double value) const {
    SetAttributeText(name, FormatString(u"%f", value));
}

void CXmlNodeWrapper::SetAttributeColor(const CString& name, COLORREF value) const {
    SetAttributeText(name,
                     FormatString(u"%02x%02x%02x", GetRValue(value), GetGValue(value), GetBValue(value)));
}

void CXmlNodeWrapper::SetAttributeBool(const CString& name, bool value) const {
    SetAttributeText(name, value ? CString("1") : CString("0"));
}

CString CXmlNodeWrapper::GetText() const {
    CString text;
    if (IsValid())
        AppendTexts(m_node, text);
    return text;
}

void CXmlNodeWrapper::SetText(const CString& text) const {
    if (IsValid())
        m_node.SetText(text);
}

CString CXmlNodeWrapper::GetXml() const {
    return IsValid() ? m_node.Xml() : CString();
}

CString CXmlNodeWrapper::GetName() const {
    return IsValid() ? m_node.BaseName() : CString();
}

CXmlNodeWrapper CXmlNodeWrapper::InsertNode(const CString& name) const {
    if (!IsValid())
        throw ComError(E_POINTER);
    XmlNode child = m_node.OwnerDocument().CreateElement(name);
    return CXmlNodeWrapper(m_node.AppendChild(child));
}

CXmlNodeWrapper CXmlNodeWrapper::InsertNodeUtf8(std::string_view name) const {
    if (!IsValid())
        throw ComError(E_POINTER);
    return CXmlNodeWrapper(m_node.AppendElementUtf8(name));
}

CXmlNodeWrapper CXmlNodeWrapper::AppendCopy(const CXmlNodeWrapper& node) const {
    if (!IsValid() || !node.IsValid())
        throw ComError(E_POINTER);
    XmlNode copy = m_node.OwnerDocument().ImportNode(node.m_node, true);
    return CXmlNodeWrapper(m_node.AppendChild(copy));
}

CXmlNodeListWrapper CXmlNodeWrapper::SelectNodes(const CString& name) const {
    std::vector<XmlNode> found;
    if (IsValid())
        for (const XmlNode& child : m_node.ChildNodes())
            if (child.NodeType() == XmlNodeType::Element && child.NodeName() == name)
                found.push_back(child);
    return CXmlNodeListWrapper(std::move(found));
}

CXmlNodeWrapper CXmlNodeWrapper::SelectSingleNode(const CString& name) const {
    if (IsValid())
        for (XmlNode child = m_node.FirstChild(); child; child = child.NextSibling())
            if (child.NodeType() == XmlNodeType::Element && child.NodeName() == name)
                return CXmlNodeWrapper(child);
    return CXmlNodeWrapper();
}

int CXmlNodeWrapper::GetChildCount() const {
    return IsValid() ? m_node.ChildCount() : 0;
}

CXmlNodeWrapper CXmlNodeWrapper::GetChild(int index) const {
    return IsValid() ? CXmlNodeWrapper(m_node.ChildAt(index)) : CXmlNodeWrapper();
}

CXmlNodeWrapper CXmlNodeListWrapper::GetItem(int index) const {
    if (index < 0 || index >= GetLength())
        return CXmlNodeWrapper();
    return CXmlNodeWrapper(m_nodes[static_cast<size_t>(index)]);
}

CXmlDocumentWrapper::CXmlDocumentWrapper() : m_doc(platform::XmlDocument::Create()) {}

bool CXmlDocumentWrapper::Load(const CString& text) {
    return m_doc.LoadXml(text);
}

bool CXmlDocumentWrapper::LoadBytes(std::string_view bytes) {
    return m_doc.LoadBytes(bytes);
}

CXmlNodeWrapper CXmlDocumentWrapper::AsNode() const {
    return CXmlNodeWrapper(m_doc.DocumentElement());
}

CString CXmlDocumentWrapper::GetXml() const {
    return m_doc.Xml();
}

std::string CXmlDocumentWrapper::SaveUtf8() const {
    return m_doc.SaveUtf8();
}
