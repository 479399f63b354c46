#pragma once
// A grid: cells laid on a lattice of rows and columns, with title and data
// row ranges, cell sizes and groups. It has no bands.

#include <map>
#include <memory>

#include "repository/CBandPage.h"
#include "repository/CGridGroupInfo.h"
#include "repository/component/CReportComponent.h"

// Groups keyed "GF" + level.
using GridGroupMap = OwnedMap<CGridGroupInfo>;

class CGridComponent : public CReportComponent {
public:
    CGridComponent(const CString& type, const CString& id, int rx, int ry, int rwidth, int rheight, int ly,
                   const CString& sqlid, int maxrows, int dummy, int skipcomp);
    CGridComponent(const CGridComponent& other);
    const char* GetKindName() const override { return "CGridComponent"; }
    std::unique_ptr<CReportComponent> Clone() const override {
        return std::make_unique<CGridComponent>(*this);
    }
    CReportItem* FindItem(const CString& id) const override;

    int GetMaxRows() const { return m_maxrows; }
    int GetDummy() const { return m_dummy; }
    int GetSkipComp() const { return m_skipcomp; }
    int GetGridTitleVisibleType() const { return m_gridTitleVisibleType; }
    int GetStartGridTitleIndex() const { return m_startGridTitleIndex; }
    int GetEndGridTitleIndex() const { return m_endGridTitleIndex; }
    int GetStartDataIndex() const { return m_startDataIndex; }
    int GetEndDataIndex() const { return m_endDataIndex; }
    void SetGridTitleVisibleType(int v) { m_gridTitleVisibleType = v; }
    void SetStartGridTitleIndex(int v) { m_startGridTitleIndex = v; }
    void SetEndGridTitleIndex(int v) { m_endGridTitleIndex = v; }
    void SetStartDataIndex(int v) { m_startDataIndex = v; }
    void SetEndDataIndex(int v) { m_endDataIndex = v; }

    const CArray<int>& GetCellWidths() const { return m_cellWidths; }
    const CArray<int>& GetCellHeights() const { return m_cellHeights; }
    int GetCellWidthCount() const { return m_cellWidths.GetSize(); }
    int GetCellHeightCount() const { return m_cellHeights.GetSize(); }
    void SetCellWidths(CArray<int> widths) { m_cellWidths = std::move(widths); }
    void SetCellHeights(CArray<int> heights) { m_cellHeights = std::move(heights); }
    const CStringArray& GetMdcColumns() const { return m_mdcColumns; }
    const CStringArray& GetSdcColumns() const { return m_sdcColumns; }
    void SetMdcColumns(CStringArray v) { m_mdcColumns = std::move(v); }
    void SetSdcColumns(CStringArray v) { m_sdcColumns = std::move(v); }
    const GridGroupMap& GetGroups() const { return m_groups; }
    void SetGroups(GridGroupMap groups) { m_groups = std::move(groups); }
    ItemList& GetItems() { return m_items; }
    const ItemList& GetItems() const { return m_items; }

private:
    int m_maxrows;
    int m_dummy;
    int m_skipcomp;
    int m_gridTitleVisibleType = -1;
    int m_startGridTitleIndex = -1;
    int m_endGridTitleIndex = -1;
    int m_startDataIndex = -1;
    int m_endDataIndex = -1;
    CArray<int> m_cellWidths;
    CArray<int> m_cellHeights;
    CStringArray m_mdcColumns;
    CStringArray m_sdcColumns;
    GridGroupMap m_groups;
    ItemList m_items;
};
