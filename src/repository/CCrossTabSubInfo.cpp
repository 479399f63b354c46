#include "repository/CCrossTabSubInfo.h"

#include <unordered_set>

#include "output/DistinctSorter.h"

CCrossTabSubInfo::CCrossTabSubInfo(const CString& name) : m_name(name), m_sort("ASC") {}

CCrossTabSubInfo::CCrossTabSubInfo(const CString& name, int noSubtotal, int hasSubtotal, int subtotalFirst,
                                   const CString& sort)
    : m_name(name), m_noSubtotal(noSubtotal), m_hasSubtotal(hasSubtotal), m_subtotalFirst(subtotalFirst),
      m_sort(sort) {}

void CCrossTabSubInfo::BuildDistinctValues() {
    m_distinctValues.RemoveAll();
    if (m_values.IsEmpty())
        return;
    if (m_sort == CString("NONE")) {
        std::unordered_set<CString> seen;
        for (const CString& v : m_values) {
            if (seen.insert(v).second)
                m_distinctValues.Add(v);
        }
        return;
    }
    m_distinctValues = m_values;
    SortDistinctStrings(m_distinctValues, m_sort);
}

CString CCrossTabSubInfo::GetValueAt(int i) const {
    if (i < 0 || i >= m_values.GetSize())
        return CString();
    return m_values.GetAt(i);
}

CString CCrossTabSubInfo::GetDistinctValue(int i) const {
    if (i < 0 || i >= m_distinctValues.GetSize())
        return CString();
    return m_distinctValues.GetAt(i);
}

int CCrossTabSubInfo::IndexOfDistinctValue(const CString& text) const {
    if (text.IsEmpty())
        return -1;
    for (int i = 0; i < m_distinctValues.GetSize(); ++i) {
        if (m_distinctValues.GetAt(i) == text)
            return i;
    }
    return -1;
}
