#pragma once
// The definition behind a crosstab component: the fields of its column
// headers, row headers and data cells, and how the data cells are arranged.

#include <memory>

#include "platform/Collections.h"
#include "repository/CCrossTabSubInfo.h"

using CrossTabFieldList = CTypedOwnerArray<CCrossTabSubInfo>;

class CCrossTabInfo : public CObject {
public:
    // One field each: "COLUMN1", "ROW1", "DATA1".
    CCrossTabInfo();
    CCrossTabInfo(const CCrossTabInfo& other);
    CCrossTabInfo& operator=(const CCrossTabInfo&) = delete;
    const char* GetKindName() const override { return "CCrossTabInfo"; }

    const CrossTabFieldList& GetColumnFields() const { return m_columnFields; }
    const CrossTabFieldList& GetRowFields() const { return m_rowFields; }
    const CrossTabFieldList& GetDataFields() const { return m_dataFields; }
    CrossTabFieldList& GetColumnFields() { return m_columnFields; }
    CrossTabFieldList& GetRowFields() { return m_rowFields; }
    CrossTabFieldList& GetDataFields() { return m_dataFields; }
    // Each frees the fields it replaces.
    void SetColumnFields(CrossTabFieldList fields) { m_columnFields = std::move(fields); }
    void SetRowFields(CrossTabFieldList fields) { m_rowFields = std::move(fields); }
    void SetDataFields(CrossTabFieldList fields) { m_dataFields = std::move(fields); }

    int HasDataTitle() const { return m_dataTitle; }
    int IsDataVertical() const { return m_dataVertical; }
    int IsDataHorizontal() const { return m_dataHorizontal; }
    void SetHasDataTitle(int v) { m_dataTitle = v; }
    void SetDataVertical(int v) { m_dataVertical = v; }
    void SetDataHorizontal(int v) { m_dataHorizontal = v; }

    // "CRCOLUMN" column fields, "CRROW" row fields; null otherwise and for an
    // index outside the list.
    CCrossTabSubInfo* GetField(const CString& kind, int index) const;
    int GetDistinctValueCount(const CString& kind, int index) const;
    CString GetFieldValue(const CString& kind, int index, int valueIndex) const;

private:
    CrossTabFieldList m_columnFields;
    CrossTabFieldList m_rowFields;
    CrossTabFieldList m_dataFields;
    int m_dataTitle = 0;
    int m_dataVertical = 0;
    int m_dataHorizontal = 0;
};
