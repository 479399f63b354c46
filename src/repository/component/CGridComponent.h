#pragma once
// A grid: cells laid on a lattice of rows and columns, with title and data
// row ranges, cell sizes and groups. It has no bands.
//
// Before the pages are made, the grid turns its data set into a row
// sequence: section starts, group header and footer records, data rows and
// filler rows, under a maximum and a minimum row count. On the page it takes
// the height its row position gives; for the spreadsheet exporters it gives
// the x edges of its cells. It answers the aggregate and group built-ins
// with fixed results and group page queries from its page-start lists.

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "output/RowBuffer.h"
#include "repository/CBandPage.h"
#include "repository/CGridGroupInfo.h"
#include "repository/component/CGroupMgr.h"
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

    // Builds the row sequence from the data set and renews the group key
    // managers and the group page-start lists.
    int ResolveMetaColumns(CReportForm* form) override;
    // Start of a page run: a "0" page start on every group list while the
    // pages are not counted yet; the rows start again from the first.
    void ResetLayout(CReportForm* form) override;
    // Empty group page-start lists again (one per group plus one); nothing
    // for a grid without a data set.
    void ClearOutput() override;
    // Lays the records of the row sequence out from where the last page
    // stopped, as many as the grid's area holds, and returns the height
    // they took (the row position).
    int Layout(const LayoutParams& params) override;
    int GetRowPosition() const override { return std::max(m_rowPosition, m_rowPosition2); }
    void SetRowPosition(int position) override { m_rowPosition = m_rowPosition2 = position; }
    bool IsContinuingComponent() const override;
    // Appends the left and right x edges of every cell, cell by cell, for
    // the spreadsheet exporters' column grid. A cell whose columns lie
    // outside the width list throws CInvalidArgException.
    void CollectColumnEdges(const ColumnEdgeParams& params, std::vector<int>& edges) const override;
    // rx, plus the parent's origin when the grid sits in a data component.
    int GetOriginX() const;
    int GetOriginY() const { return GetRy(); }

    // The row sequence (null before it is built); shared with the copies.
    const std::shared_ptr<RowInfoArray>& GetRows() const { return m_rows; }
    int GetColumnCount() const { return m_columnCount; }
    int GetRepeatFlag() const { return m_repeatFlag; }
    // One key manager per group level, outermost first.
    const CTypedOwnerArray<CGroupMgr>& GetGroupManagers() const { return m_groupMgrs; }
    const std::vector<std::vector<int>>& GetGroupPageStarts() const { return m_groupPageStarts; }

    // The level of a group reference: a number is the level itself; a name
    // is the level of the group with that id, 0 when none has it.
    int GetGroupLevel(const CString& group) const;
    // The page number within the group at the level and the group's page
    // count, for the current page.
    struct GroupPages {
        int number = 0;
        int count = 0;
    };
    GroupPages GetGroupPagesAt(int level, int currentPage) const;

    // What the expression engine asks of a grid owner: empty aggregates,
    // "0" group counts, the data row's number on the page. Column reads
    // answer the record being laid out, for the cells that name a column.
    int FindColumnIndex(const CString& name) override;
    CString GetColumnValue(int index) override;
    CString Aggregate(const ExprNode* tree, int kind, int totalFlag) override;
    CString GroupRunningSum(const CString& group, const ExprNode* tree) override;
    CString SumToGroupStart(const ExprNode* tree) override;
    CString CountGroups(const CString& group, int totalFlag, bool inRange) override;
    int GetGroupPageNumber(const CString& group) override;
    int GetGroupPageCount(const CString& group) override;
    CString GetPageRow() override;
    CString AggregateText(const CString& text, int kind, int totalFlag) override;

private:
    // The groups in level order: ascending by the number after "GF".
    std::vector<std::pair<CString, const CGridGroupInfo*>> EntriesInLevelOrder() const;
    std::vector<const CGridGroupInfo*> GroupsInLevelOrder() const;
    void RebuildGroupManagers();
    int CurrentPage() const;
    // The template rows a record lays out (first > last for none) and the
    // name the layout dump gives them.
    struct TemplateRows {
        int first = 0;
        int last = -1;
        CString band;
    };
    TemplateRows RowsOf(const ROWDATAINFO& record) const;
    TemplateRows TitleRows() const;
    int RowsHeight(const TemplateRows& rows) const;
    int ColumnsWidth(int first, int last) const;
    // The data row whose values a record shows: its own, the next one for a
    // header or section start, the previous one for a footer.
    const DatasetRow* RowFor(int record) const;
    void PlaceRows(const LayoutParams& params, const TemplateRows& rows, int top);
    void Finish(CReportForm* form);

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

    int m_rowPosition = 0;
    int m_rowPosition2 = 0;
    // Set by nothing but a copy: on a continuation page the band layout
    // hands its draw flag to the grid only when it is set.
    int m_repeatFlag = 0;
    int m_columnCount = 0;
    int m_pageRow = 0;
    // The record the next page starts with, and the data row whose cells
    // are being laid out (null for none).
    int m_nextRecord = 0;
    const DatasetRow* m_currentRow = nullptr;
    std::shared_ptr<RowInfoArray> m_rows;
    CTypedOwnerArray<CGroupMgr> m_groupMgrs;
    std::vector<std::vector<int>> m_groupPageStarts;
};
