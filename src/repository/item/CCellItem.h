#pragma once
// A cell of a table or grid. Grid cells carry the rows and columns they
// cover (-1 when not given), and may merge with or suppress repeated values.

#include "repository/item/CReportItem.h"

class CCellItem : public ReportItemOf<CCellItem> {
public:
    explicit CCellItem(ReportItemProps props) : ReportItemOf(std::move(props)) {}
    const char* GetKindName() const override { return "CCellItem"; }

    int GetMerge() const { return m_merge; }
    void SetMerge(int v) { m_merge = v; }
    const CString& GetInitMergeExpr() const { return m_initMergeExpr; }
    void SetInitMergeExpr(const CString& v) { m_initMergeExpr = v; }
    int GetStartRowIndex() const { return m_startRow; }
    int GetEndRowIndex() const { return m_endRow; }
    int GetStartColIndex() const { return m_startCol; }
    int GetEndColIndex() const { return m_endCol; }
    void SetStartRowIndex(int v) { m_startRow = v; }
    void SetEndRowIndex(int v) { m_endRow = v; }
    void SetStartColIndex(int v) { m_startCol = v; }
    void SetEndColIndex(int v) { m_endCol = v; }
    int GetSuppressing() const { return m_suppressing; }
    void SetSuppressing(int v) { m_suppressing = v; }
    // "TEXT" for a cell that shows a fixed text rather than a column; set by
    // run-time report building.
    const CString& GetCellKind() const { return m_cellKind; }
    void SetCellKind(const CString& v) { m_cellKind = v; }

private:
    int m_merge = 0;
    CString m_initMergeExpr;
    int m_startRow = -1;
    int m_endRow = -1;
    int m_startCol = -1;
    int m_endCol = -1;
    int m_suppressing = 0;
    CString m_cellKind;
};
