#pragma once
// A component that repeats its bands over the rows of a data set: the base
// of the master and detail data components.
//
// It holds the component's row list (data rows with group header and footer
// entries between them, RowInfoKind), the entry cursor, the suppression
// state of repeated values, the group page records, and the operations the
// expressions, tables, grids and crosstabs call to read columns, count
// groups, aggregate over a group and number group pages. The subclasses
// build the row list (BuildRowList) and walk it page by page.
//
// Current-row rule: a read uses the form's row index when it is set (an
// aggregate sets it while it evaluates its argument for another row);
// otherwise the entry cursor, where a group header entry reads the next
// data row and a group footer entry the previous one. Layouts set the
// form's row kind and level for the entry they output and leave its row
// index unset.
//
// Every read answers a text and never fails: an empty text ("0" for counts)
// for a missing column, row or data set and for an error while evaluating.

#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "output/RowBuffer.h"
#include "repository/component/CBaseComponent.h"
#include "repository/component/CGroupMgr.h"
#include "repository/component/ItemPlacement.h"
#include "supporter/DecimalNumber.h"

class CReportForm;

// The repetition values of a data component element.
struct DataRepetition {
    int nuplines = 1;
    int maxrows = 0;
    int dummy = 0;
    int dummypage = 0;
    int skipcomp = 0;
    int nupright = 0;
    int isnupiterationda = 0;
};

// Where one occurrence of a group lies: its first and last entry in the row
// list and its first and last page.
struct GroupIndexInfo {
    int firstRow = 0;
    int lastRow = 0;
    int firstPage = 0;
    int lastPage = 0;
};
using GroupIndexList = CArray<GroupIndexInfo>;

// Items by id, owned: the page-end items of tables laid out through the
// component (cells held open while a merging column repeats its value).
using DeferredItemMap = std::map<CString, std::unique_ptr<CReportItem>>;

class CDataComponent : public CBaseComponent {
public:
    CDataComponent(const CString& type, const CString& id, int rx, int ry, int rwidth, int rheight, int ly,
                   const CString& sqlid, BandList bands, const DataRepetition& repetition);
    // The row list, cursors and form are not taken: a copy builds its own.
    // Group managers are made anew for the copy's bands.
    CDataComponent(const CDataComponent& other);
    ~CDataComponent() override;
    const char* GetKindName() const override { return "CDataComponent"; }
    std::unique_ptr<CReportComponent> Clone() const override;

    // The bands are classified again after each one added.
    void AppendBand(std::unique_ptr<CDCBand> band) override;
    void InsertBand(int position, std::unique_ptr<CDCBand> band) override;

    // Fast unless a band is not fast, grows, breaks the page, or repeats
    // with the rows after more than one group header.
    void UpdateFastMode() override;

    // --- Row list -------------------------------------------------------
    // The base part of building the rows: the form is kept, the suppression
    // state starts empty and the restart mark is cleared. The subclasses
    // build allRows/visibleRows and the group managers after calling it.
    virtual void BuildRowList(CReportForm* form);
    // Every row of the run and the rows the cursor walks (the master shares
    // one list for both; a detail selects the rows of the master row).
    const std::shared_ptr<RowInfoArray>& GetAllRows() const { return m_allRows; }
    void SetAllRows(std::shared_ptr<RowInfoArray> rows);
    const std::shared_ptr<RowInfoArray>& GetVisibleRows() const { return m_visibleRows; }
    void SetVisibleRows(std::shared_ptr<RowInfoArray> rows);
    // The list the reads walk: visibleRows (an empty list without one).
    const RowInfoArray& GetRows() const;
    int GetRowCount() const { return GetRows().GetSize(); }
    // The data set the rows point into.
    const std::shared_ptr<DATASET_DATAINFO>& GetDataset() const { return m_dataset; }
    void SetDataset(std::shared_ptr<DATASET_DATAINFO> dataset) { m_dataset = std::move(dataset); }

    int GetRowCursor() const { return m_rowCursor; }
    void SetRowCursor(int v) { m_rowCursor = v; }
    int GetLaneIndex() const { return m_laneIndex; }
    void SetLaneIndex(int v) { m_laneIndex = v; }
    int GetOutputRowCount() const { return m_outputRowCount; }
    void SetOutputRowCount(int v) { m_outputRowCount = v; }
    // Runs `output` with the cursor and the output row count one entry
    // back (when there is one): footers that close a page or lane show the
    // last row output, not the one that did not fit.
    template <class Output> void WithLastOutputRow(Output&& output) {
        const int cursor = m_rowCursor;
        const bool stepBack = cursor > 0;
        if (stepBack) {
            m_rowCursor = cursor - 1;
            --m_outputRowCount;
        }
        output();
        if (stepBack) {
            m_rowCursor = cursor;
            ++m_outputRowCount;
        }
    }
    // The entry cursor at which the page began: sums back to a group start
    // go no lower.
    int GetPageFirstEntry() const { return m_pageFirstEntry; }
    void SetPageFirstEntry(int v) { m_pageFirstEntry = v; }
    int GetIteratedFooterReserve() const { return m_iteratedFooterReserve; }
    void SetIteratedFooterReserve(int v) { m_iteratedFooterReserve = v; }
    int GetFirstDetailRow() const { return m_firstDetailRow; }
    void SetFirstDetailRow(int v) { m_firstDetailRow = v; }
    int GetSkipRowApplied() const { return m_skipRowApplied; }
    void SetSkipRowApplied(int v) { m_skipRowApplied = v; }
    // Set at a group header entry with the row of the entry after it: with
    // the flag set, the footer of a group without data rows reads its
    // columns from that row (a footer of a group with rows reads the
    // group's last row).
    int GetGroupOpen() const { return m_groupOpen; }
    void SetGroupOpen(int v) { m_groupOpen = v; }
    const DatasetRowPtr& GetNextRowData() const { return m_nextRowData; }
    void SetNextRowData(DatasetRowPtr row) { m_nextRowData = std::move(row); }
    // A filler entry: kind 4, level 0, no cells.
    const ROWDATAINFO& GetBlankRow() const { return m_blankRow; }
    // The master's row offset; 0 here.
    virtual int GetRowOffset() const { return 0; }
    // The component's top on the page; the master and detail layouts return
    // the top of their current layout.
    virtual int GetOriginY() const { return 0; }
    // The page area a table of one of the component's bands may fill: its
    // top on the page and its height. A detail component answers the area
    // it took at the start of its layout.
    virtual int GetTableAreaTop() const { return GetOriginY(); }
    virtual int GetTableAreaHeight() const { return GetRHeight(); }

    // --- Settings of the definition ---------------------------------------
    const DataRepetition& GetRepetition() const { return m_repetition; }
    int GetNupLines() const { return m_repetition.nuplines; }
    int GetMaxRows() const { return m_repetition.maxrows; }
    int GetDummy() const { return m_repetition.dummy; }
    int GetDummyPage() const { return m_repetition.dummypage; }
    int GetSkipComp() const { return m_repetition.skipcomp; }
    int GetNupRight() const { return m_repetition.nupright; }
    int GetIsNupIterationDa() const { return m_repetition.isnupiterationda; }
    // Below 1 is taken as 1.
    void SetNupLines(int v) { m_repetition.nuplines = v < 1 ? 1 : v; }
    void SetMaxRows(int v) { m_repetition.maxrows = v; }
    void SetDummy(int v) { m_repetition.dummy = v; }
    void SetDummyPage(int v) { m_repetition.dummypage = v; }
    void SetSkipComp(int v) { m_repetition.skipcomp = v; }
    void SetNupRight(int v) { m_repetition.nupright = v; }
    void SetIsNupIterationDa(int v) { m_repetition.isnupiterationda = v; }

    // Scales the items of every band (child components keep their size); 1.
    int ApplyScale(double factor) override;
    // The base collection once per lane, each lane shifted by its width.
    void CollectColumnEdges(const ColumnEdgeParams& params, std::vector<int>& edges) const override;

    // --- Lanes (n-up columns side by side) --------------------------------
    // True with more than one lane when x lies left of the last lane.
    bool HasNextLane(int x, int xOrigin) const;
    // With two lanes or more: the next lane (back to 0 after the last), 1;
    // otherwise 0.
    int NextLaneIndex();

    // --- Bands ---------------------------------------------------------
    // Classifies the bands: data header and data band, group header and
    // footer bands by level, the layout mode and the heights of the
    // repeated group bands.
    void ClassifyBands();
    CDCBand* GetDataHeaderBand() const { return m_dataHeaderBand; }
    CDCBand* GetDataBand() const { return m_dataBand; }
    // Null for a level without a band.
    CDCBand* GetGroupHeaderBand(int level) const;
    CDCBand* GetGroupFooterBand(int level) const;
    // 1 plain rows, 2 plain rows with group headers, 29 positioned or
    // page-breaking bands, 0 otherwise.
    int GetLayoutMode() const { return m_layoutMode; }
    int GetRepeatedHeaderHeight() const { return m_repeatedHeaderHeight; }
    int GetRepeatedFooterHeight() const { return m_repeatedFooterHeight; }

    // --- Groups ----------------------------------------------------------
    // One per group level, level 1 first.
    CTypedOwnerArray<CGroupMgr>& GetGroupManagers() { return m_groupManagers; }
    const CTypedOwnerArray<CGroupMgr>& GetGroupManagers() const { return m_groupManagers; }
    int GetGroupLevelCount() const { return static_cast<int>(m_groupManagers.size()); }
    // The level (from 1) of the group whose header band has this name; one
    // past the last level when no group has it.
    int GroupLevelOfBand(const CString& bandName) const {
        const int levels = GetGroupLevelCount();
        for (int i = 0; i < levels; ++i)
            if (m_groupManagers[static_cast<size_t>(i)]->GetBandId() == bandName)
                return i + 1;
        return levels + 1;
    }
    // A manager for every band whose id begins with "GH", in band order.
    void MakeGroupManagers();
    // The page records of each level (index level - 1).
    CArray<GroupIndexList>& GetGroupIndexInfo() { return m_groupIndexInfo; }
    const CArray<GroupIndexList>& GetGroupIndexInfo() const { return m_groupIndexInfo; }
    CArray<GroupIndexList> CopyGroupPages() const { return m_groupIndexInfo; }
    // In the pagination pass: a group header entry at `cursor` opens a
    // record of its level on the current page, a group footer entry ends
    // the level's last record there.
    void RecordGroupPage(const LayoutParams& params, const ROWDATAINFO& entry, int cursor);
    void SetGroupPages(const CArray<GroupIndexList>& pages) { m_groupIndexInfo = pages; }
    // The level a group reference names: the level of the group header band
    // whose group id is seven characters long and ends with the reference,
    // the level below the innermost for "DA", else the reference read as an
    // integer (0 when it is none).
    int GetGroupLevelOf(const CString& reference) const;
    // A numeric reference as an integer, any other through GetGroupLevelOf.
    int GetGroupLevel(const CString& reference) const;

    // --- Repeated values ----------------------------------------------------
    // For a column of the data band's suppress list: blanks `text` when it
    // repeats the column's last value and so do the values of every column
    // before it in the list. Returns true when it blanked the text.
    virtual bool SuppressRepeatedValue(const CString& column, CString& text);
    CMapStringToString& GetSuppressState() { return m_suppressState; }
    CMapStringToString& GetLastValues() { return m_lastValues; }
    int GetSuppressRestart() const { return m_suppressRestart; }
    void SetSuppressRestart(int v) { m_suppressRestart = v; }

    // --- Items kept by tables ----------------------------------------------
    DeferredItemMap& GetDeferredObjects() { return m_deferredObjects; }
    // Deletes the page-end items.
    void ClearDeferredObjects() { m_deferredObjects.clear(); }
    // Replaces the list under the name by clones of the given items (an
    // empty list for null).
    void SetNamedObjects(const CString& name, const ItemList* items);
    // Null when nothing is stored under the name.
    ItemList* FindNamedObjects(const CString& name);
    // Clones of the list under the name (none when nothing is stored), and
    // such a list put back in place of what is stored now, for a caller
    // that tries a layout out without keeping what it saved.
    std::optional<ItemList> CopyNamedObjects(const CString& name);
    void RestoreNamedObjects(const CString& name, std::optional<ItemList> items);
    // The working copies its bands' items are placed through, row after row.
    PlacementScratch& GetPlacementScratch() { return m_placementScratch; }

    // --- Reads for a form (the explicit-form operations) ----------------
    int FindColumnIndex(CReportForm* form, const CString& name) const;
    CString GetColumnValue(CReportForm* form, int index) const;
    // The same value read in place, valid until the rows change.
    std::u16string_view PeekColumnValue(CReportForm* form, int index) const;
    // A column of the current row, an argument, common or first-row value,
    // or an item's value (asked of the component that holds the item).
    CString ResolveReference(CReportForm* form, const CString& reference) override;
    // A column `offset` data rows after (before, when negative) the current
    // row; empty while the form's row index is set.
    CString ResolveColumnReference(CReportForm* form, const CString& column, int offset);

    // Aggregates: numbers as "%.12f" texts; an empty text where no value
    // can be given.
    virtual CString GetRunningSum(CReportForm* form, const ExprNode* tree, int kind, int flag);
    virtual CString GetGroupRunningSum(CReportForm* form, const CString& group, const ExprNode* tree,
                                       int flag);
    virtual CString GetGroupAggregate(CReportForm* form, const ExprNode* tree, int type, int flag);
    virtual CString GetGroupAggregateText(CReportForm* form, const CString& text, int type, int flag);
    virtual CString GetSumToGroupStart(CReportForm* form, const ExprNode* tree);

    // Group counts: counts of group header entries of the level, as "%.12f"
    // texts. Without flag the number of the current group within its
    // enclosing group, with flag the number of groups in it.
    virtual CString CountGroups(CReportForm* form, int level, int flag);
    CString CountGroupsByRef(CReportForm* form, const CString& group, int flag);
    virtual CString CountGroupsInRange(CReportForm* form, int level, int flag);
    CString CountGroupsInRangeByRef(CReportForm* form, const CString& group, int flag);
    // Headers of the level back from the row to the enclosing group's
    // header.
    virtual CString GetGroupSequence(CReportForm* form, int level, int row);
    // The page within the current group of the level, and its page count;
    // 0 without a record.
    virtual int GetGroupPageNumber(CReportForm* form, int level);
    int GetGroupPageNumberByRef(CReportForm* form, const CString& group);
    virtual int GetGroupPageCount(CReportForm* form, int level);
    int GetGroupPageCountByRef(CReportForm* form, const CString& group);
    // The first group of level L whose pages hold the form's current page;
    // null when there is none.
    const GroupIndexInfo* FindGroupOfPage(const CReportForm* form, int level) const;

    // --- The owner of expressions (through the component's form) ------------
    int FindColumnIndex(const CString& name) override;
    // Final: the item placement reads the value in place (PeekColumnValue).
    CString GetColumnValue(int index) final;
    CString ResolveReference(const CString& name) override;
    CString ResolveColumnReference(const CString& name, int row) override;
    CString Aggregate(const ExprNode* tree, int kind, int totalFlag) override;
    CString GroupRunningSum(const CString& group, const ExprNode* tree) override;
    CString SumToGroupStart(const ExprNode* tree) override;
    CString CountGroups(const CString& group, int totalFlag, bool inRange) override;
    int GetGroupPageNumber(const CString& group) override;
    int GetGroupPageCount(const CString& group) override;
    int GetPageGroupPageNumber(const CString& group) override;
    int GetPageGroupPageCount(const CString& group) override;
    // The data rows output on the page, as decimal text.
    CString GetPageRow() override;
    CString AggregateText(const CString& text, int kind, int totalFlag) override;

protected:
    // The start entry of a read: the form's row index when set, else the
    // cursor (the one past the end read as the last); -1 when none.
    int StartRow(const CReportForm* form) const;
    // The cursor, the one past the end read as the last; -1 when none.
    int CursorRow() const;

private:
    friend class DataComponentAggregates;

    // One band's part of the classification, in band order.
    void ClassifyBand(CDCBand& band);
    // The layout mode from the classified bands and the fast flag.
    void SetLayoutModeFromBands();

    DataRepetition m_repetition;
    std::shared_ptr<DATASET_DATAINFO> m_dataset;
    std::shared_ptr<RowInfoArray> m_allRows;
    std::shared_ptr<RowInfoArray> m_visibleRows;
    int m_rowCursor = 0;
    CMapStringToString m_suppressState;
    CMapStringToString m_lastValues;
    DeferredItemMap m_deferredObjects;
    int m_suppressRestart = 0;
    std::map<CString, ItemList> m_namedObjects;
    int m_groupOpen = 0;
    DatasetRowPtr m_nextRowData;
    ROWDATAINFO m_blankRow{RowInfoKind::DataRow, 0, nullptr};
    int m_laneIndex = 0;
    int m_outputRowCount = 0;
    int m_pageFirstEntry = 0;
    int m_iteratedFooterReserve = 0;
    int m_firstDetailRow = 0;
    int m_skipRowApplied = 0;
    CTypedOwnerArray<CGroupMgr> m_groupManagers;
    CArray<GroupIndexList> m_groupIndexInfo;
    CDCBand* m_dataHeaderBand = nullptr;
    CDCBand* m_dataBand = nullptr;
    CArray<CDCBand*> m_groupHeaderBands;
    CArray<CDCBand*> m_groupFooterBands;
    int m_layoutMode = 0;
    // A band with a fixed position, a page break or repetition: the
    // general layout walk.
    bool m_fixedBandLayout = false;
    int m_repeatedHeaderHeight = 0;
    int m_repeatedFooterHeight = 0;
    // Running totals already summed: per argument tree, the last entry
    // summed to and the sum. Emptied when the rows change.
    struct RunningSumMemo {
        const ExprNode* tree;
        int end;
        int lastRow;
        DecimalNumber sum;
        CString lastValue;
    };
    static constexpr size_t kRunningSumMemos = 16;
    std::vector<RunningSumMemo> m_runningSums;
    PlacementScratch m_placementScratch;
};
