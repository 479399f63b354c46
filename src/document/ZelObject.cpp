/*
 * Builds prefixed ids and writes attributes only where they differ from a default.
 */
#include "document/ZelObject.h"

CString PrefixedId(int n, const CString& id) {
    // With n = 2, "f1" becomes "2_f1", so equal ids from documents merged under different numbers
    // stay apart.
    return FormatString(u"%d_%s", n, id);
}

void WriteTextIfNotDefault(const CXmlNodeWrapper& node, const char16_t* name, const CString& value,
                           const CString& defaultValue) {
    if (value != defaultValue)
        node.SetAttributeText(name, value);
}

void WriteIntIfNotDefault(const CXmlNodeWrapper& node, const char16_t* name, int value, int defaultValue) {
    if (value != defaultValue)
        node.SetAttributeInt(name, value);
}

void WriteBoolIfNotDefault(const CXmlNodeWrapper& node, const char16_t* name, bool value, bool defaultValue) {
    if (value != defaultValue)
        node.SetAttributeBool(name, value);
}
