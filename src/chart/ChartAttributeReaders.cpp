/*
 * Turns the attributes and child elements of a definition into typed values for the chart reader.
 * The attribute getters all go through Attribute, which folds an absent attribute and a failed
 * read into the empty string, so a single emptiness test picks the default. The static helpers
 * walk only direct children, and a null element raises an error instead of looking like an empty
 * one. Texts that may hold escapes end in Unescape, which turns a decoding failure into a
 * ChartDefinitionError naming the text.
 */
#include "chart/ChartAttributeReaders.h"

#include "chart/csupporter/ChartToolkit.h"
#include "supporter/StrUtil.h"

using platform::XmlNode;

CString CXMLSupporter::Attribute(const XmlNode& element, const char* name) const {
    // This test stands outside the try, so the error for a missing node reaches the caller instead
    // of becoming a default with a warning.
    if (element.IsNull())
        throw ComError(E_POINTER);
    try {
        std::optional<CString> value = element.GetAttribute(CString(name));
        return value ? *value : CString();
    } catch (const CException& e) {
        // One attribute that cannot be read keeps its default; the chart
        // is still worth showing.
        if (m_warnings)
            m_warnings->Add(CString("<") + element.NodeName() + CString(">: the attribute ") + CString(name) +
                            CString(" could not be read (") + e.GetErrorMessage() +
                            CString("); its default is used."));
        return CString();
    }
}

int CXMLSupporter::GetInt(const XmlNode& element, const char* name, int def) const {
    const CString text = Attribute(element, name);
    return text.IsEmpty() ? def : ParseInt(text);
}

int CXMLSupporter::GetBool(const XmlNode& element, const char* name, int def) const {
    const CString text = Attribute(element, name);
    return text.IsEmpty() ? def : ChartStringToBool(text);
}

COLORREF CXMLSupporter::GetColor(const XmlNode& element, const char* name, COLORREF def) const {
    const CString text = Attribute(element, name);
    return text.IsEmpty() ? def : ChartStringToColor(text);
}

CString CXMLSupporter::GetString(const XmlNode& element, const char* name, const CString& def) const {
    const CString text = Attribute(element, name);
    return text.IsEmpty() ? def : text;
}

CString CXMLSupporter::GetUnescapedString(const XmlNode& element, const char* name,
                                          const CString& def) const {
    // The default passes through the unescaping as well, so a backslash in def is decoded just
    // like one in the attribute.
    return Unescape(GetString(element, name, def), CString("the attribute ") + CString(name) +
                                                       CString(" of <") + element.NodeName() + CString(">"));
}

XmlNode CXMLSupporter::FindChild(const XmlNode& element, const char* tag) {
    if (element.IsNull())
        throw ComError(E_POINTER);
    const CString name(tag);
    // A null handle ends the loop. Text and comment nodes between the elements are skipped by the
    // node type test.
    for (XmlNode child = element.FirstChild(); child; child = child.NextSibling()) {
        if (child.NodeType() == platform::XmlNodeType::Element && child.NodeName() == name)
            return child;
    }
    return XmlNode();
}

XmlNode CXMLSupporter::RequireChild(const XmlNode& element, const char* tag, const CString& what) {
    XmlNode child = FindChild(element, tag);
    if (child.IsNull())
        throw ChartDefinitionError(E_POINTER,
                                   what + CString(" has no ") + CString(tag) + CString(" element"));
    return child;
}

std::vector<XmlNode> CXMLSupporter::FindChildren(const XmlNode& element, const char* tag) {
    if (element.IsNull())
        throw ComError(E_POINTER);
    const CString name(tag);
    std::vector<XmlNode> children;
    for (XmlNode child = element.FirstChild(); child; child = child.NextSibling()) {
        if (child.NodeType() == platform::XmlNodeType::Element && child.NodeName() == name)
            children.push_back(child);
    }
    return children;
}

CString CXMLSupporter::GetText(const XmlNode& element) {
    if (element.IsNull())
        throw ComError(E_POINTER);
    return element.Text();
}

CString CXMLSupporter::GetUnescapedText(const XmlNode& element, const CString& what) {
    return Unescape(GetText(element), what);
}

CString CXMLSupporter::Unescape(const CString& text, const CString& what) {
    // Without a backslash there is nothing to decode, so such a text comes back unchanged and
    // cannot raise the definition error.
    if (text.Find(u'\\') < 0)
        return text;
    try {
        return UnescapeText(text);
    } catch (const CMemoryException&) {
        // Handlers are tried in order, so this one must stay ahead of the CException handler;
        // otherwise running out of memory could be reported as a bad escape.
        throw;
    } catch (const CException&) {
        throw ChartDefinitionError(
            E_INVALIDARG, what + CString(" ends in an incomplete \\u escape (four hexadecimal digits "
                                         "expected)"));
    }
}
