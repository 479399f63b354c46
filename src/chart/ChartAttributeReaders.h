#pragma once
// Typed reading of chart definition attributes: integers, booleans, colours
// and texts with a default, the first child element of a name, and an
// element's text. An absent or empty attribute always gives the default;
// malformed values never fail (integers read as far as they are digits,
// booleans are true only for "true" in any letter case, colours are
// "red.green.blue").
//
// Reading an attribute of a node that is not there (a required child that
// the definition left out) raises ComError(E_POINTER). Anything else that
// goes wrong while one attribute is read leaves the default and adds a line
// to the warnings, when the caller keeps any.

#include "platform/CString.h"
#include "platform/Collections.h"
#include "platform/Exceptions.h"
#include "platform/WinTypes.h"
#include "platform/XmlDom.h"

// A chart definition that cannot be read: a required element is missing
// (status E_POINTER) or a text cannot be decoded (E_INVALIDARG). The
// message names what is wrong, without the chart element itself.
class ChartDefinitionError : public CException {
public:
    ChartDefinitionError(SCODE status, const CString& message) : m_status(status), m_message(message) {}
    SCODE GetStatus() const override { return m_status; }
    CString GetErrorMessage() const override { return m_message; }

private:
    SCODE m_status;
    CString m_message;
};

class CXMLSupporter {
public:
    // `warnings` (may be null) receives one line per attribute that could
    // not be read.
    explicit CXMLSupporter(CStringArray* warnings = nullptr) : m_warnings(warnings) {}

    int GetInt(const platform::XmlNode& element, const char* name, int def = -1) const;
    // 0 or 1.
    int GetBool(const platform::XmlNode& element, const char* name, int def = 0) const;
    COLORREF GetColor(const platform::XmlNode& element, const char* name, COLORREF def = 0x00FFFFFF) const;
    CString GetString(const platform::XmlNode& element, const char* name,
                      const CString& def = CString()) const;
    // GetString through the text unescaping (\n, \r, \t, \f, \uXXXX, \x);
    // an escape that cannot be decoded is a ChartDefinitionError.
    CString GetUnescapedString(const platform::XmlNode& element, const char* name,
                               const CString& def = CString()) const;

    // The first direct child element named `tag`; null when there is none.
    // Same-named elements deeper down are never returned.
    static platform::XmlNode FindChild(const platform::XmlNode& element, const char* tag);
    // FindChild, or a ChartDefinitionError naming `what` when there is none.
    static platform::XmlNode RequireChild(const platform::XmlNode& element, const char* tag,
                                          const CString& what);
    // Every direct child element named `tag`, in document order.
    static std::vector<platform::XmlNode> FindChildren(const platform::XmlNode& element, const char* tag);
    // The element's text (its descendants' texts joined).
    static CString GetText(const platform::XmlNode& element);
    // The text through the text unescaping; `what` names it in an error.
    static CString GetUnescapedText(const platform::XmlNode& element, const CString& what);
    // Both handles are the same node.
    static bool IsSameNode(const platform::XmlNode& a, const platform::XmlNode& b) { return a == b; }
    // The text unescaping; `what` names the text in the error it raises.
    static CString Unescape(const CString& text, const CString& what);

private:
    // The attribute's text, empty when absent; a failure of the read itself
    // (other than a missing node) is noted and counts as absent.
    CString Attribute(const platform::XmlNode& element, const char* name) const;

    CStringArray* m_warnings;
};
