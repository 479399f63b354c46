#pragma once
// How the loader reads a definition's elements: typed attributes with their
// defaults, decoded texts, and the children of an element. Failures become
// LoadFailure, which the loader turns into its status.

#include <string>
#include <utility>
#include <vector>

#include "file/ReportLoadStatus.h"
#include "platform/Collections.h"
#include "platform/WinTypes.h"
#include "platform/XmlDom.h"

namespace loader {

// Ends a load; carries the status the caller gets.
struct LoadFailure {
    ReportLoadError error;
    CString message;
};

[[noreturn]] void Fail(ReportLoadError error, const CString& message);

// "<Tag id="...">" for messages: where in the definition a fault is.
CString Where(const platform::XmlNode& element);

CString Str(const platform::XmlNode& e, const char* name, const CString& def = CString());
// The attribute through UnescapeText; an escape that cannot be decoded
// ends the load.
CString Dec(const platform::XmlNode& e, const char* name, const CString& def = CString());
int Int(const platform::XmlNode& e, const char* name, int def);
double Dbl(const platform::XmlNode& e, const char* name, double def);
int Bool(const platform::XmlNode& e, const char* name, int def);
COLORREF Color(const platform::XmlNode& e, const char* name, COLORREF def);
bool Has(const platform::XmlNode& e, const char* name);

// The attributes of one element, read once. Elements with many attributes
// (items read some eighty) are looked up here instead of asking the DOM for
// each name. The same readings as the functions above.
class AttributeSet {
public:
    explicit AttributeSet(const platform::XmlNode& element);
    const platform::XmlNode& Element() const { return m_element; }
    // Null when the element has no such attribute.
    const CString* Find(const char* name) const;

    CString Str(const char* name, const CString& def = CString()) const;
    CString Dec(const char* name, const CString& def = CString()) const;
    int Int(const char* name, int def) const;
    double Dbl(const char* name, double def) const;
    int Bool(const char* name, int def) const;
    COLORREF Color(const char* name, COLORREF def) const;
    bool Has(const char* name) const { return Find(name) != nullptr; }

private:
    // The value when present and not empty.
    const CString* Value(const char* name) const;

    platform::XmlNode m_element;
    std::vector<std::pair<std::string, CString>> m_attributes;
};

// UnescapeText of an element's text or any text read from the definition.
CString Decode(const CString& text, const platform::XmlNode& where);

// The element children named `tag`, in document order. Walking the children
// is the same as listing the descendants and keeping those whose parent is
// the element, at a fraction of the cost.
std::vector<platform::XmlNode> Children(const platform::XmlNode& e, const char* tag);
// The first such child; null when none.
platform::XmlNode Child(const platform::XmlNode& e, const char* tag);
// Every descendant element named `tag`, nested ones included.
std::vector<platform::XmlNode> Descendants(const platform::XmlNode& e, const char* tag);
// The whole text content of an element.
CString Text(const platform::XmlNode& e);

// Decoded texts of the direct children named `tag` ("MdcColumn", ...).
CStringArray ChildTexts(const platform::XmlNode& e, const char* tag);

} // namespace loader
