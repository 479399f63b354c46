#pragma once
// The few ways the HML writer sets attributes and appends elements through
// the page document's XML wrappers: every value as its decimal or word text.

#include "document/CXmlNodeWrapper.h"

namespace hml {

inline CString Int(int value) {
    return FormatString(CString("%d"), value);
}

inline void Set(const CXmlNodeWrapper& node, const char* name, const CString& value) {
    node.SetAttributeText(CString(name), value);
}

inline void Set(const CXmlNodeWrapper& node, const char* name, const char* value) {
    node.SetAttributeText(CString(name), CString(value));
}

inline void Set(const CXmlNodeWrapper& node, const char* name, int value) {
    node.SetAttributeText(CString(name), Int(value));
}

inline CXmlNodeWrapper Add(const CXmlNodeWrapper& parent, const char* name) {
    return parent.InsertNode(CString(name));
}

} // namespace hml
