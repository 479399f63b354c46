#pragma once
// The report's arguments: three parallel lists (names, types, values), each
// absent until set. Names are matched whole and case-sensitive; the first of
// two equal names wins. Reads outside the lists give empty text.

#include <memory>

#include "platform/Collections.h"

class CArgInfo : public CObject {
public:
    CArgInfo() = default;
    CArgInfo(const CArgInfo& other);
    CArgInfo& operator=(const CArgInfo&) = delete;
    const char* GetKindName() const override { return "CArgInfo"; }

    // Each setter takes the list over and frees the one it replaces.
    void SetArgNames(std::unique_ptr<CStringArray> names) { m_names = std::move(names); }
    void SetArgTypes(std::unique_ptr<CStringArray> types) { m_types = std::move(types); }
    void SetArgValues(std::unique_ptr<CStringArray> values) { m_values = std::move(values); }
    const CStringArray* GetArgNames() const { return m_names.get(); }
    const CStringArray* GetArgTypes() const { return m_types.get(); }
    const CStringArray* GetArgValues() const { return m_values.get(); }

    int GetArgCount() const { return m_names ? m_names->GetSize() : 0; }
    int IndexOfArg(const CString& name) const;
    CString GetArgNameAt(int index) const { return At(m_names.get(), index); }
    CString GetArgTypeAt(int index) const { return At(m_types.get(), index); }
    CString GetArgType(const CString& name) const { return GetArgTypeAt(IndexOfArg(name)); }
    CString GetArgValueAt(int index) const { return At(m_values.get(), index); }
    CString GetArgValue(const CString& name) const { return GetArgValueAt(IndexOfArg(name)); }
    // Ignored for a name the report does not declare: hosts may pass more
    // parameters than a report uses.
    void SetArgValue(const CString& name, const CString& value);

private:
    static CString At(const CStringArray* list, int index);

    std::unique_ptr<CStringArray> m_names;
    std::unique_ptr<CStringArray> m_types;
    std::unique_ptr<CStringArray> m_values;
};
