#pragma once
// One field of a crosstab: the data-set column it reads, its subtotal
// settings, its sort order and, at run time, the values collected for it.

#include <memory>
#include <unordered_map>
#include <utility>

#include "platform/Collections.h"

class CCrossTabSubInfo : public CObject {
public:
    explicit CCrossTabSubInfo(const CString& name);
    CCrossTabSubInfo(const CString& name, int noSubtotal, int hasSubtotal, int subtotalFirst,
                     const CString& sort);
    CCrossTabSubInfo(const CCrossTabSubInfo&) = default;
    const char* GetKindName() const override { return "CCrossTabSubInfo"; }

    const CString& GetName() const { return m_name; }
    // "ASC" or empty ascending, "NONE" order of first appearance, any other
    // text descending.
    const CString& GetSort() const { return m_sort; }
    int GetNoSubtotal() const { return m_noSubtotal; }
    int GetHasSubtotal() const { return m_hasSubtotal; }
    int GetSubtotalFirst() const { return m_subtotalFirst; }
    const CStringArray& GetValues() const { return m_values; }
    const CStringArray& GetDistinctValues() const { return m_distinctValues; }
    void SetName(const CString& v) { m_name = v; }
    void SetSort(const CString& v) { m_sort = v; }
    void SetNoSubtotal(int v) { m_noSubtotal = v; }
    void SetHasSubtotal(int v) { m_hasSubtotal = v; }
    void SetSubtotalFirst(int v) { m_subtotalFirst = v; }
    void SetValues(CStringArray values) { m_values = std::move(values); }
    // The values, leaving the field without any.
    CStringArray TakeValues() { return std::exchange(m_values, CStringArray()); }
    void SetDistinctValues(CStringArray values) {
        m_distinctValues = std::move(values);
        IndexDistinctValues();
    }

    // The header values in their final order, each once.
    void BuildDistinctValues();
    // Empty text outside the values.
    CString GetValueAt(int i) const;
    CString GetDistinctValue(int i) const;
    // The place of the text among the distinct values (the empty text is a
    // value like any other); -1 for one that is not a header value.
    int IndexOfDistinctValue(const CString& text) const;
    // IndexOfDistinctValue of value i plus 1: 0 for a value without header
    // or a row outside the values.
    int GetValueRank(int i) const {
        if (i < 0 || i >= m_values.GetSize())
            return 0;
        return IndexOfDistinctValue(m_values[static_cast<size_t>(i)]) + 1;
    }

private:
    // Rebuilds m_distinctIndex from m_distinctValues.
    void IndexDistinctValues();

    CString m_name;
    int m_noSubtotal = 0;
    int m_hasSubtotal = 1;
    int m_subtotalFirst = 0;
    CString m_sort;
    CStringArray m_values;
    CStringArray m_distinctValues;
    // Value -> its first place in m_distinctValues: ranks are looked up for
    // every data row.
    std::unordered_map<CString, int> m_distinctIndex;
};
