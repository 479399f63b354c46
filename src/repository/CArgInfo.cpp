#include "repository/CArgInfo.h"

namespace {

std::unique_ptr<CStringArray> CopyList(const std::unique_ptr<CStringArray>& list) {
    return list ? std::make_unique<CStringArray>(*list) : nullptr;
}

} // namespace

CArgInfo::CArgInfo(const CArgInfo& other)
    : CObject(other), m_names(CopyList(other.m_names)), m_types(CopyList(other.m_types)),
      m_values(CopyList(other.m_values)) {}

int CArgInfo::IndexOfArg(const CString& name) const {
    if (!m_names)
        return -1;
    for (int i = 0; i < m_names->GetSize(); ++i) {
        if (m_names->GetAt(i) == name)
            return i;
    }
    return -1;
}

void CArgInfo::SetArgValue(const CString& name, const CString& value) {
    const int index = IndexOfArg(name);
    if (index < 0 || !m_values || index >= m_values->GetSize())
        return;
    m_values->SetAt(index, value);
}

CString CArgInfo::At(const CStringArray* list, int index) {
    if (!list || index < 0 || index >= list->GetSize())
        return CString();
    return list->GetAt(index);
}
