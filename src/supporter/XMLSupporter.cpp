#include "supporter/XMLSupporter.h"

#include <optional>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "supporter/ValueConvert.h"

using platform::XmlDocument;
using platform::XmlNode;

namespace {

// Reads the attribute as text and converts a non-empty one. A failing DOM
// call (ComError) and a class-library exception while reading (a string that
// cannot be allocated) are the caller's: a default in place of a value that
// could not be read would pass for what the file says.
template <class T, class Convert>
T ReadAttribute(const XmlNode& element, const CString& name, T defaultValue, Convert convert) {
    if (element.IsNull())
        throw ComError(E_POINTER);
    CString text = element.GetAttribute(name).value_or(CString());
    if (text.IsEmpty())
        return defaultValue;
    return convert(text);
}

XmlNode NeedNode(const XmlNode& node) {
    if (node.IsNull())
        throw ComError(E_POINTER);
    return node;
}

} // namespace

XmlDocument XMLSupporter::LoadXmlText(const CString& text) {
    return XmlDocument::Parse(StripXmlEncoding(text));
}

CString XMLSupporter::StripXmlEncoding(const CString& text) {
    // Only inside a declaration that opens the text: elsewhere a quoted 1.0
    // and a later "?>" (an attribute value and a processing instruction)
    // would cut a piece out of the document.
    int start = 0;
    while (start < text.GetLength() &&
           (text[start] == u' ' || text[start] == u'\t' || text[start] == u'\r' || text[start] == u'\n'))
        ++start;
    if (text.Mid(start, 5) != CString("<?xml"))
        return text;
    const int end = text.Find(CString("?>"), start);
    const int version = text.Find(CString("\"1.0\""), start);
    if (end < 0 || version < 0 || version + 5 > end)
        return text;
    return text.Left(version + 5) + text.Mid(end);
}

CString XMLSupporter::GetStringAttribute(const XmlNode& element, const CString& name,
                                         const CString& defaultValue) {
    return ReadAttribute<CString>(element, name, defaultValue, [](const CString& t) { return t; });
}

int XMLSupporter::GetIntAttribute(const XmlNode& element, const CString& name, int defaultValue) {
    return ReadAttribute<int>(element, name, defaultValue, [](const CString& t) { return StringToInt(t); });
}

double XMLSupporter::GetDoubleAttribute(const XmlNode& element, const CString& name, double defaultValue) {
    return ReadAttribute<double>(element, name, defaultValue,
                                 [](const CString& t) { return StringToDouble(t); });
}

bool XMLSupporter::GetBoolAttribute(const XmlNode& element, const CString& name, bool defaultValue) {
    return ReadAttribute<bool>(element, name, defaultValue, [](const CString& t) { return StringToBool(t); });
}

COLORREF XMLSupporter::GetColorAttribute(const XmlNode& element, const CString& name, COLORREF defaultValue) {
    return ReadAttribute<COLORREF>(element, name, defaultValue,
                                   [](const CString& t) { return ParseRgbColor(t); });
}

bool XMLSupporter::HasAttribute(const XmlNode& element, const CString& name) {
    return NeedNode(element).HasAttribute(name);
}

XmlNode XMLSupporter::GetChildElement(const XmlNode& element, const CString& tag) {
    // The first descendant of the tag whose parent is the element is the
    // first child of that tag: walking the children finds it without
    // listing the whole subtree.
    const bool any = tag == CString("*");
    for (XmlNode child = NeedNode(element).FirstChild(); child; child = child.NextSibling()) {
        if (child.NodeType() == platform::XmlNodeType::Element && (any || child.NodeName() == tag))
            return child;
    }
    return XmlNode();
}

int XMLSupporter::IsSameNodeXml(const XmlNode& a, const XmlNode& b) {
    auto throughAnsi = [](const XmlNode& n) {
        return platform::AnsiBytesToWide(platform::WideToAnsiBytes(NeedNode(n).Xml().View()));
    };
    return throughAnsi(a) == throughAnsi(b) ? 1 : 0;
}

CString XMLSupporter::GetNodePlainText(const XmlNode& node) {
    return NeedNode(node).Text();
}

CString XMLSupporter::GetNodeText(const XmlNode& node) {
    // The DOM trims the text; the blanks around it are recovered from the
    // node's own markup.
    CString inner = NeedNode(node).Xml();
    inner = inner.Mid(inner.Find(u'>') + 1);
    inner = inner.Left(inner.ReverseFind(u'<'));
    const CString text = node.Text();

    CString prefix;
    int last = 0;
    for (int i = 0; i < inner.GetLength(); ++i) {
        const char16_t ch = inner[i];
        if (ch == u' ')
            prefix += u' ';
        else if (ch == u'\r')
            prefix += u'\n';
        else
            break;
        last = i;
    }
    CString suffix;
    for (int i = inner.GetLength() - 1; i > last; --i) {
        const char16_t ch = inner[i];
        if (ch == u' ') {
            suffix += u' ';
        } else {
            if (ch == u'\r')
                suffix += u'\n';
            break;
        }
    }
    // The DOM has decoded the text's entities once, as the XML says; text
    // that still reads "&lt;" was written so by the definition's author and
    // is shown so.
    CString result = prefix + text + suffix;
    result.Replace(CString("\r\n"), CString("\n"));
    return result;
}

CString XMLSupporter::GetChildPlainText(const XmlNode& element, const CString& tag) {
    return GetNodePlainText(GetChildElement(element, tag));
}

CString XMLSupporter::GetChildText(const XmlNode& element, const CString& tag) {
    return GetNodeText(GetChildElement(element, tag));
}

CString XMLSupporter::DescribeElement(const platform::XmlNode& element) {
    CString where = CString("<") + element.NodeName();
    const std::optional<CString> id = element.GetAttribute(CString("id"));
    if (id && !id->IsEmpty()) {
        CString shown = id->Left(64);
        shown.Replace(u'\n', u' ');
        shown.Replace(u'\r', u' ');
        where += CString(" id=\"") + shown + CString("\"");
    }
    return where + CString(">");
}
