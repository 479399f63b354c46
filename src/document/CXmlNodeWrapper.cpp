#include "document/CXmlNodeWrapper.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "platform/Exceptions.h"
#include "platform/HexDigits.h"
#include "supporter/ValueConvert.h"

using platform::XmlNode;
using platform::XmlNodeType;

namespace {

// A pair of hex digits; reading stops at the first character that is not
// one, so "4g" reads 4 and "g4" reads 0.
unsigned HexPair(char16_t a, char16_t b) {
    int hi = platform::HexDigitValue(a);
    if (hi < 0)
        return 0;
    int lo = platform::HexDigitValue(b);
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

// The bytes of a name written in the code when it is all ASCII (every name
// the format writes is) and short, else false: the name then goes the
// general way.
class AsciiName {
public:
    explicit AsciiName(const char16_t* name) {
        // Counted in a local: a store through the bytes could change a
        // member, which would be read again for every character.
        size_t length = 0;
        for (; name[length] != 0; ++length) {
            if (name[length] >= 0x80 || length == sizeof m_bytes) {
                m_ok = false;
                return;
            }
            m_bytes[length] = static_cast<char>(name[length]);
        }
        m_length = length;
    }
    explicit operator bool() const { return m_ok; }
    std::string_view View() const { return {m_bytes, m_length}; }

private:
    char m_bytes[48];
    size_t m_length = 0;
    bool m_ok = true;
};

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The decimal text of the value, as "%ld" writes it.
std::string_view DecimalText(int value, char (&digits)[16]) {
    const std::to_chars_result done = std::to_chars(digits, digits + sizeof digits, value);
    return {digits, static_cast<size_t>(done.ptr - digits)};
}

// Six lower-case hex digits red, green, blue, as "%02x%02x%02x" writes them.
std::string_view ColorText(COLORREF value, char (&digits)[7]) {
    const char* const kHex = platform::kLowerHexDigits;
    const unsigned parts[] = {GetRValue(value), GetGValue(value), GetBValue(value)};
    for (int i = 0; i < 3; ++i) {
        digits[2 * i] = kHex[(parts[i] >> 4) & 0xF];
        digits[2 * i + 1] = kHex[parts[i] & 0xF];
    }
    return {digits, 6};
}

} // namespace

bool CXmlNodeWrapper::FailIfWriting() const {
    if (m_writer)
        m_writer->Fail();
    return m_writer != nullptr;
}

const platform::XmlNode& CXmlNodeWrapper::Interface() const {
    FailIfWriting();
    return m_node;
}

bool CXmlNodeWrapper::HasAttribute(const CString& name) const {
    return !FailIfWriting() && IsValid() && m_node.HasAttribute(name);
}

CString CXmlNodeWrapper::GetAttributeText(const CString& name, const CString& defaultValue) const {
    if (FailIfWriting() || !IsValid())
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
    if (m_writer)
        m_writer->SetAttribute(m_element, name.ToUtf8(), value.View());
    else if (IsValid())
        m_node.SetAttribute(name, value);
}

void CXmlNodeWrapper::SetAttributeUtf8(std::string_view name, std::string_view value) const {
    if (!m_writer) {
        if (IsValid())
            m_node.SetAttributeUtf8(name, value);
    } else if (IsAscii(value)) {
        m_writer->SetAttribute(m_element, name, value);
    } else {
        // As the DOM takes such a value: through UTF-16.
        m_writer->SetAttribute(m_element, name, CString::FromUtf8(value).View());
    }
}

void CXmlNodeWrapper::SetAttributeInt(const CString& name, int value) const {
    char digits[16];
    SetAttributeText(name, CString::FromUtf8(DecimalText(value, digits)));
}

void CXmlNodeWrapper::SetAttributeDouble(const CString& name, double value) const {
    SetAttributeText(name, FormatString(u"%f", value));
}

void CXmlNodeWrapper::SetAttributeColor(const CString& name, COLORREF value) const {
    char digits[7];
    SetAttributeText(name, CString::FromUtf8(ColorText(value, digits)));
}

void CXmlNodeWrapper::SetAttributeBool(const CString& name, bool value) const {
    SetAttributeText(name, value ? CString("1") : CString("0"));
}

void CXmlNodeWrapper::SetAttributeText(const char16_t* name, const CString& value) const {
    if (!IsValid())
        return;
    const AsciiName key(name);
    if (m_writer) {
        if (key)
            m_writer->SetAttribute(m_element, key.View(), value.View());
        else
            m_writer->Fail();
        return;
    }
    const std::string text = value.ToUtf8();
    if (key && IsAscii(text))
        m_node.SetAttributeUtf8(key.View(), text);
    else
        m_node.SetAttribute(CString(name), value);
}

void CXmlNodeWrapper::SetAttributeInt(const char16_t* name, int value) const {
    char digits[16];
    SetAsciiValue(name, DecimalText(value, digits));
}

void CXmlNodeWrapper::SetAttributeColor(const char16_t* name, COLORREF value) const {
    char digits[7];
    SetAsciiValue(name, ColorText(value, digits));
}

void CXmlNodeWrapper::SetAttributeBool(const char16_t* name, bool value) const {
    SetAsciiValue(name, value ? "1" : "0");
}

void CXmlNodeWrapper::SetAsciiValue(const char16_t* name, std::string_view value) const {
    if (!IsValid())
        return;
    const AsciiName key(name);
    if (m_writer) {
        if (key)
            m_writer->SetAttribute(m_element, key.View(), value);
        else
            m_writer->Fail();
        return;
    }
    if (key)
        m_node.SetAttributeUtf8(key.View(), value);
    else
        m_node.SetAttribute(CString(name), CString::FromUtf8(value));
}

CString CXmlNodeWrapper::GetText() const {
    CString text;
    if (!FailIfWriting() && IsValid())
        AppendTexts(m_node, text);
    return text;
}

void CXmlNodeWrapper::SetText(const CString& text) const {
    if (m_writer)
        m_writer->SetText(m_element, text.View());
    else if (IsValid())
        m_node.SetText(text);
}

CString CXmlNodeWrapper::GetXml() const {
    return !FailIfWriting() && IsValid() ? m_node.Xml() : CString();
}

CString CXmlNodeWrapper::GetName() const {
    return !FailIfWriting() && IsValid() ? m_node.BaseName() : CString();
}

CXmlNodeWrapper CXmlNodeWrapper::InsertNode(const CString& name) const {
    if (m_writer)
        return CXmlNodeWrapper(*m_writer, m_writer->AppendElement(m_element, name.ToUtf8()));
    if (!IsValid())
        throw ComError(E_POINTER);
    XmlNode child = m_node.OwnerDocument().CreateElement(name);
    return CXmlNodeWrapper(m_node.AppendChild(child));
}

CXmlNodeWrapper CXmlNodeWrapper::InsertNode(const char16_t* name) const {
    const AsciiName key(name);
    return key ? InsertNodeUtf8(key.View()) : InsertNode(CString(name));
}

CXmlNodeWrapper CXmlNodeWrapper::InsertNodeUtf8(std::string_view name) const {
    if (m_writer)
        return CXmlNodeWrapper(*m_writer, m_writer->AppendElement(m_element, name));
    if (!IsValid())
        throw ComError(E_POINTER);
    return CXmlNodeWrapper(m_node.AppendElementUtf8(name));
}

CXmlNodeWrapper CXmlNodeWrapper::AppendCopy(const CXmlNodeWrapper& node) const {
    if (FailIfWriting() || node.FailIfWriting())
        return m_writer ? CXmlNodeWrapper(*m_writer, 0) : CXmlNodeWrapper(*node.m_writer, 0);
    if (!IsValid() || !node.IsValid())
        throw ComError(E_POINTER);
    XmlNode copy = m_node.OwnerDocument().ImportNode(node.m_node, true);
    return CXmlNodeWrapper(m_node.AppendChild(copy));
}

CXmlNodeListWrapper CXmlNodeWrapper::SelectNodes(const CString& name) const {
    std::vector<XmlNode> found;
    if (!FailIfWriting() && IsValid())
        for (const XmlNode& child : m_node.ChildNodes())
            if (child.NodeType() == XmlNodeType::Element && child.NodeName() == name)
                found.push_back(child);
    return CXmlNodeListWrapper(std::move(found));
}

CXmlNodeWrapper CXmlNodeWrapper::SelectSingleNode(const CString& name) const {
    if (!FailIfWriting() && IsValid())
        for (XmlNode child = m_node.FirstChild(); child; child = child.NextSibling())
            if (child.NodeType() == XmlNodeType::Element && child.NodeName() == name)
                return CXmlNodeWrapper(child);
    return CXmlNodeWrapper();
}

int CXmlNodeWrapper::GetChildCount() const {
    return !FailIfWriting() && IsValid() ? m_node.ChildCount() : 0;
}

CXmlNodeWrapper CXmlNodeWrapper::GetChild(int index) const {
    return !FailIfWriting() && IsValid() ? CXmlNodeWrapper(m_node.ChildAt(index)) : CXmlNodeWrapper();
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
