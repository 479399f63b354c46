#pragma once
// The exchange of the control's persistent values with its host's
// parameter bag: loading (from the page's parameters or a saved state),
// saving, and resetting to the defaults (no bag).

#include "control/ZelViewerXApi.h"

class CPropExchange {
public:
    enum class Mode { Load, Save, Reset };
    CPropExchange(IPropertyBag* bag, Mode mode) : m_bag(bag), m_mode(mode) {}

    bool IsLoading() const { return m_mode != Mode::Save; }
    Mode GetMode() const { return m_mode; }

    // Loading: the bag's value converted to the type, or the default when
    // the bag has none or it does not convert. A text read without a default
    // leaves the member as it was. Saving: the member is written.
    void Text(const char* key, CString& member, const CString& defaultValue);
    void TextNoDefault(const char* key, CString& member);
    void Bool(const char* key, BOOL& member, BOOL defaultValue);
    void Int(const char* key, int& member, int defaultValue);
    void Double(const char* key, double& member, double defaultValue);

private:
    bool Read(const char* key, VARTYPE vt, Variant& out);
    void Write(const char* key, const Variant& value);

    IPropertyBag* m_bag;
    Mode m_mode;
};
