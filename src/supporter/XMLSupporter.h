#pragma once
// The few DOM operations the report-definition loader, the XML data-set reader
// and SetDatasetXML need: a document from a text, typed attribute values with
// a default, the first child of a tag name, and node texts read the way report
// definitions expect them. Stateless.
//
// Attribute values: a missing attribute reads as empty text, and empty text
// gives the default; any other text is converted (StringToInt, StringToDouble,
// StringToBool, ParseRgbColor), so a text that does not convert gives the
// conversion's own result (0, 0.0, false), not the default.
//
// An empty element handle given to any helper that reads from it raises
// ComError(E_POINTER), which the callers (the loader) catch.

#include "platform/WinTypes.h"
#include "platform/XmlDom.h"

class XMLSupporter {
public:
    XMLSupporter() = delete;

    // The text with its encoding declaration removed, loaded; an empty
    // (null) document when it does not parse. No message.
    static platform::XmlDocument LoadXmlText(const CString& text);
    // Drops whatever stands between the version value "1.0" (in double
    // quotes) and the "?>" of an XML declaration at the start of the text,
    // which removes an encoding declaration. Any other text comes back as it
    // is.
    static CString StripXmlEncoding(const CString& text);

    static CString GetStringAttribute(const platform::XmlNode& element, const CString& name,
                                      const CString& defaultValue = CString());
    static int GetIntAttribute(const platform::XmlNode& element, const CString& name, int defaultValue = -1);
    static double GetDoubleAttribute(const platform::XmlNode& element, const CString& name,
                                     double defaultValue = -1.0);
    static bool GetBoolAttribute(const platform::XmlNode& element, const CString& name,
                                 bool defaultValue = false);
    // The form r.g.b; the result is 0x00BBGGRR.
    static COLORREF GetColorAttribute(const platform::XmlNode& element, const CString& name,
                                      COLORREF defaultValue = 0xFFFFFF);
    // True when the element has the attribute, also an empty one.
    static bool HasAttribute(const platform::XmlNode& element, const CString& name);

    // The first direct child element with the tag name; null when none.
    static platform::XmlNode GetChildElement(const platform::XmlNode& element, const CString& tag);
    // 1 when both nodes serialise to the same text once passed through the
    // ANSI code page, else 0.
    static int IsSameNodeXml(const platform::XmlNode& a, const platform::XmlNode& b);

    // "<Tag id="...">": how a message names an element. The id comes from
    // outside, so it is kept short and on one line.
    static CString DescribeElement(const platform::XmlNode& element);

    // The DOM's text of the node.
    static CString GetNodePlainText(const platform::XmlNode& node);
    // The DOM's text with the blanks at both ends of the content restored and
    // a carriage return there read as a line feed. Entities are decoded once,
    // by the XML parser: "&amp;lt;" in the file is the text "&lt;".
    static CString GetNodeText(const platform::XmlNode& node);
    static CString GetChildPlainText(const platform::XmlNode& element, const CString& tag);
    static CString GetChildText(const platform::XmlNode& element, const CString& tag);

    // The names the loader and the data-set reader know these helpers by.
    static platform::XmlNode FindChildElement(const platform::XmlNode& element, const CString& tag) {
        return GetChildElement(element, tag);
    }
    static platform::XmlNode GetChildElements(const platform::XmlNode& element, const CString& tag) {
        return GetChildElement(element, tag);
    }
    static bool IsSameNode(const platform::XmlNode& a, const platform::XmlNode& b) {
        return IsSameNodeXml(a, b) != 0;
    }
    static CString GetElementText(const platform::XmlNode& node) { return GetNodePlainText(node); }
    static CString GetElementText(const platform::XmlNode& element, const CString& tag) {
        return GetChildPlainText(element, tag);
    }
};
