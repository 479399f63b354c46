#include "file/LoaderReading.h"

#include "platform/Exceptions.h"
#include <cstring>

#include "supporter/StrUtil.h"
#include "supporter/ValueConvert.h"
#include "supporter/XMLSupporter.h"

using platform::XmlNode;

namespace loader {

void Fail(ReportLoadError error, const CString& message) {
    throw LoadFailure{error, message};
}

CString Where(const XmlNode& element) {
    if (element.IsNull())
        return CString("the definition");
    return XMLSupporter::DescribeElement(element);
}

AttributeSet::AttributeSet(const XmlNode& element) : m_element(element) {
    if (element.IsNull())
        throw ComError(E_POINTER);
    std::vector<std::pair<CString, CString>> attributes = element.Attributes();
    m_attributes.reserve(attributes.size());
    for (auto& [name, value] : attributes)
        m_attributes.emplace_back(name.ToUtf8(), std::move(value));
}

const CString* AttributeSet::Find(const char* name) const {
    const size_t length = std::strlen(name);
    for (const auto& [key, value] : m_attributes) {
        if (key.size() == length && std::memcmp(key.data(), name, length) == 0)
            return &value;
    }
    return nullptr;
}

const CString* AttributeSet::Value(const char* name) const {
    const CString* value = Find(name);
    return value && !value->IsEmpty() ? value : nullptr;
}

CString AttributeSet::Str(const char* name, const CString& def) const {
    const CString* v = Value(name);
    return v ? *v : def;
}

CString AttributeSet::Dec(const char* name, const CString& def) const {
    return Decode(Str(name, def), m_element);
}

int AttributeSet::Int(const char* name, int def) const {
    const CString* v = Value(name);
    return v ? StringToInt(*v) : def;
}

double AttributeSet::Dbl(const char* name, double def) const {
    const CString* v = Value(name);
    return v ? StringToDouble(*v) : def;
}

int AttributeSet::Bool(const char* name, int def) const {
    const CString* v = Value(name);
    return v ? (StringToBool(*v) ? 1 : 0) : def;
}

COLORREF AttributeSet::Color(const char* name, COLORREF def) const {
    const CString* v = Value(name);
    return v ? ParseRgbColor(*v) : def;
}

CString Str(const XmlNode& e, const char* name, const CString& def) {
    return XMLSupporter::GetStringAttribute(e, CString(name), def);
}

CString Decode(const CString& text, const XmlNode& where) {
    if (text.Find(u'\\') < 0)
        return text;
    try {
        return UnescapeText(text);
    } catch (const CException&) {
        Fail(ReportLoadError::BadValue,
             Where(where) +
                 CString(": a value ends in an incomplete \\u escape (four hexadecimal digits expected)."));
    }
}

CString Dec(const XmlNode& e, const char* name, const CString& def) {
    return Decode(Str(e, name, def), e);
}

int Int(const XmlNode& e, const char* name, int def) {
    return XMLSupporter::GetIntAttribute(e, CString(name), def);
}

double Dbl(const XmlNode& e, const char* name, double def) {
    return XMLSupporter::GetDoubleAttribute(e, CString(name), def);
}

int Bool(const XmlNode& e, const char* name, int def) {
    return XMLSupporter::GetBoolAttribute(e, CString(name), def != 0) ? 1 : 0;
}

COLORREF Color(const XmlNode& e, const char* name, COLORREF def) {
    return XMLSupporter::GetColorAttribute(e, CString(name), def);
}

bool Has(const XmlNode& e, const char* name) {
    return XMLSupporter::HasAttribute(e, CString(name));
}

std::vector<XmlNode> Children(const XmlNode& e, const char* tag) {
    std::vector<XmlNode> result;
    const CString name(tag);
    for (XmlNode child = e.FirstChild(); child; child = child.NextSibling()) {
        if (child.NodeType() == platform::XmlNodeType::Element && child.NodeName() == name)
            result.push_back(child);
    }
    return result;
}

XmlNode Child(const XmlNode& e, const char* tag) {
    return XMLSupporter::FindChildElement(e, CString(tag));
}

std::vector<XmlNode> Descendants(const XmlNode& e, const char* tag) {
    return e.GetElementsByTagName(CString(tag));
}

CString Text(const XmlNode& e) {
    return XMLSupporter::GetElementText(e);
}

CStringArray ChildTexts(const XmlNode& e, const char* tag) {
    CStringArray texts;
    for (const XmlNode& child : Children(e, tag))
        texts.Add(Decode(Text(child), child));
    return texts;
}

} // namespace loader
