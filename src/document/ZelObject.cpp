#include "document/ZelObject.h"

CString PrefixedId(int n, const CString& id) {
    return FormatString(u"%d_%s", n, id);
}

void WriteTextIfNotDefault(const CXmlNodeWrapper& node, const CString& name, const CString& value,
                           const CString& defaultValue) {
    if (value != defaultValue)
        node.SetAttributeText(name, value);
}

void WriteIntIfNotDefault(const CXmlNodeWrapper& node, const CString& name, int value, int defaultValue) {
    if (value != defaultValue)
        node.SetAttributeInt(name, value);
}

void WriteBoolIfNotDefault(const CXmlNodeWrapper& node, const CString& name, bool value, bool defaultValue) {
    if (value != defaultValue)
        node.SetAttributeBool(name, value);
}
