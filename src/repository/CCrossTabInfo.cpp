#include "repository/CCrossTabInfo.h"

namespace {

CrossTabFieldList CopyFields(const CrossTabFieldList& fields) {
    CrossTabFieldList copy;
    for (const auto& f : fields)
        copy.push_back(std::make_unique<CCrossTabSubInfo>(*f));
    return copy;
}

} // namespace

CCrossTabInfo::CCrossTabInfo() {
    m_columnFields.push_back(std::make_unique<CCrossTabSubInfo>(CString("COLUMN1")));
    m_rowFields.push_back(std::make_unique<CCrossTabSubInfo>(CString("ROW1")));
    m_dataFields.push_back(std::make_unique<CCrossTabSubInfo>(CString("DATA1")));
}

CCrossTabInfo::CCrossTabInfo(const CCrossTabInfo& other)
    : CObject(other), m_columnFields(CopyFields(other.m_columnFields)),
      m_rowFields(CopyFields(other.m_rowFields)), m_dataFields(CopyFields(other.m_dataFields)),
      m_dataTitle(other.m_dataTitle), m_dataVertical(other.m_dataVertical),
      m_dataHorizontal(other.m_dataHorizontal) {}

CCrossTabSubInfo* CCrossTabInfo::GetField(const CString& kind, int index) const {
    const CrossTabFieldList* list = nullptr;
    if (kind == CString("CRCOLUMN"))
        list = &m_columnFields;
    else if (kind == CString("CRROW"))
        list = &m_rowFields;
    if (!list || index < 0 || index >= static_cast<int>(list->size()))
        return nullptr;
    return (*list)[static_cast<size_t>(index)].get();
}

int CCrossTabInfo::GetDistinctValueCount(const CString& kind, int index) const {
    const CCrossTabSubInfo* field = GetField(kind, index);
    return field ? field->GetDistinctValues().GetSize() : 0;
}

CString CCrossTabInfo::GetFieldValue(const CString& kind, int index, int valueIndex) const {
    const CCrossTabSubInfo* field = GetField(kind, index);
    return field ? field->GetDistinctValue(valueIndex) : CString();
}
