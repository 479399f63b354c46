#include "repository/CCrossTabSubInfo.h"

#include <unordered_set>

#include "output/DistinctSorter.h"

CCrossTabSubInfo::CCrossTabSubInfo(const CString& name) : m_name(name), m_sort("ASC") {}

CCrossTabSubInfo::CCrossTabSubInfo(const CString& name, int noSubtotal, int hasSubtotal, int subtotalFirst,
                                   const CString& sort)
    : m_name(name), m_noSubtotal(noSubtotal), m_hasSubtotal(hasSubtotal), m_subtotalFirst(subtotalFirst),
      m_sort(sort) {}

void CCrossTabSubInfo::BuildDistinctValues() {
    // Each text once, in order of first appearance; sorting only these
    // gives the order a sort of every value gives, as values are distinct
    // by their text and a list sorts as numbers exactly when all of it
    // reads as numbers.
    m_distinctValues.RemoveAll();
    std::unordered_set<CString> seen;
    for (const CString& v : m_values) {
        if (seen.insert(v).second)
            m_distinctValues.Add(v);
    }
    if (m_sort != CString("NONE") && !m_distinctValues.IsEmpty())
        SortDistinctStrings(m_distinctValues, m_sort);
    IndexDistinctValues();
}

void CCrossTabSubInfo::IndexDistinctValues() {
    m_distinctIndex.clear();
    m_distinctIndex.reserve(m_distinctValues.size());
    for (int i = 0; i < m_distinctValues.GetSize(); ++i)
        m_distinctIndex.emplace(m_distinctValues.GetAt(i), i);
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
    auto it = m_distinctIndex.find(text);
    return it == m_distinctIndex.end() ? -1 : it->second;
}
