#pragma once
// The few ways the HML writer sets attributes and appends elements through
// the page document's XML wrappers: every value as its decimal or word text.

#include <cstdio>
#include <string_view>

#include "document/CXmlNodeWrapper.h"

namespace hml {

inline CString Int(int value) {
    return FormatString(CString("%d"), value);
}

inline void Set(const CXmlNodeWrapper& node, const char* name, const CString& value) {
    node.SetAttributeText(CString(name), value);
}

// A document sets hundreds of thousands of these: names, words and numbers
// go to the tree in UTF-8 without a round trip through CString.
inline void Set(const CXmlNodeWrapper& node, const char* name, const char* value) {
    node.SetAttributeUtf8(name, value);
}

inline void Set(const CXmlNodeWrapper& node, const char* name, int value) {
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%d", value);
    node.SetAttributeUtf8(name, std::string_view(digits, static_cast<size_t>(length)));
}

inline CXmlNodeWrapper Add(const CXmlNodeWrapper& parent, const char* name) {
    return parent.InsertNodeUtf8(name);
}

} // namespace hml
