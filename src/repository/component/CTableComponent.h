#pragma once
// A table: fixed cells, optional edge rows (BItems before, FItems after) and
// conditional line rules. It has no bands and no data set of its own.

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "repository/CBandPage.h"
#include "repository/CTableLineProperty.h"
#include "repository/component/CReportComponent.h"

using TableLinePropertyList = CTypedOwnerArray<CTableLineProperty>;

class CDataComponent;
class CDCBand;
class CDC;
class CReportForm;
using DeferredItemMap = std::map<CString, std::unique_ptr<CReportItem>>;

// A rectangle of the table's cell space; right and bottom are exclusive.
struct TableRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};
// Cells of a table, not owned.
using TableCellList = std::vector<CReportItem*>;

class CTableComponent : public CReportComponent {
public:
    CTableComponent(const CString& type, const CString& id, int rx, int ry, int rwidth, int rheight, int ly);
    CTableComponent(const CTableComponent& other);
    const char* GetKindName() const override { return "CTableComponent"; }
    std::unique_ptr<CReportComponent> Clone() const override {
        return std::make_unique<CTableComponent>(*this);
    }
    CReportItem* FindItem(const CString& id) const override;
    // Appends the item to the cells.
    void AddItem(std::unique_ptr<CReportItem> item) override;
    // Cells and edge items scale with the report; the table's own area is
    // scaled by its band.
    int ApplyScale(double factor) override;
    // Two edges (left, right) per back item, cell and front item.
    void CollectColumnEdges(const ColumnEdgeParams& params, std::vector<int>& edges) const override;
    // Fast only without band-size control, line rules and autosize items.
    void UpdateFastMode() override;
    // Outputs the table once where it stands: the back edge items, the
    // cells and the front edge items, each through the layouts' item
    // placement. Rows, line rules and growing cells are not laid out here.
    int Layout(const LayoutParams& params) override;

    void AddBItem(std::unique_ptr<CReportItem> item);
    void AddFItem(std::unique_ptr<CReportItem> item);
    const ItemList& GetCells() const { return m_cells; }
    int GetCellCount() const { return static_cast<int>(m_cells.size()); }
    // Index out of range: CInvalidArgException.
    CReportItem* GetCell(int index) const;
    CReportItem* GetBItem(int index) const;
    int GetBItemCount() const { return static_cast<int>(m_bItems.size()); }
    CReportItem* GetFItem(int index) const;
    int GetFItemCount() const { return static_cast<int>(m_fItems.size()); }
    const ItemList& GetBItems() const { return m_bItems; }
    const ItemList& GetFItems() const { return m_fItems; }

    // Appends the rule. When no equal rule is held yet, the new rule's item
    // ids are first taken out of the rules already held, so each item
    // follows its latest rule.
    void AddLineProperty(std::unique_ptr<CTableLineProperty> property);
    // Frees the rule at the index; nothing for an index out of range.
    void RemoveLineProperty(int index);
    const TableLinePropertyList& GetLineProperties() const { return m_lineProperties; }

    int GetBandSizeControl() const { return m_bandSizeControl; }
    void SetBandSizeControl(int v) { m_bandSizeControl = v; }
    int GetSkipRow() const { return m_skipRow; }
    void SetSkipRow(int v) { m_skipRow = v; }
    int GetLinesCoverCells() const { return m_linesCoverCells; }
    void SetLinesCoverCells(int v) { m_linesCoverCells = v; }
    // -1 when never set, 0 on a page header band, 1 on a page footer band.
    int GetPageBandMarker() const { return m_pageBandMarker; }
    void SetPageBandMarker(int v) { m_pageBandMarker = v; }

    // --- placement on the page ---------------------------------------------
    // x of the table: inside a data component, the component's x plus rx.
    int GetAbsoluteX() const;
    int GetAbsoluteY() const;
    int GetLayoutX() const { return m_absoluteX; }
    // The table's top below the top of its band: "ly" when the definition
    // gives one, else "ry".
    int GetTopOffset() const { return GetLy() >= 0 ? GetLy() : std::max(0, GetRy()); }
    void SetLayoutX(int v) { m_absoluteX = v; }
    int ResolveMetaColumns(CReportForm* form) override;
    void ResetLayout(CReportForm* form) override;
    // The data component whose row the table is laid out for; null outside
    // a data band. Not owned.
    CDataComponent* GetBoundDataComponent() const { return m_boundDataComponent; }
    void SetBoundDataComponent(CDataComponent* dc) { m_boundDataComponent = dc; }
    // The table is the only content of its band and sizes it.
    bool IsSoleContent(const CDCBand& band) const;
    // Blanks the cell's value when it repeats the previous row, as the data
    // band's suppression list says.
    void SuppressDuplicate(CReportItem& cell, CDataComponent& dataComponent);

    // --- values: answered by the bound data component ------------------------
    int FindColumnIndex(const CString& name) override;
    CString GetColumnValue(int index) override;
    CString ResolveReference(const CString& name) override;
    CString ResolveColumnReference(const CString& name, int row) override;
    CString Aggregate(const ExprNode* tree, int kind, int totalFlag) override;
    CString GroupRunningSum(const CString& group, const ExprNode* tree) override;
    CString SumToGroupStart(const ExprNode* tree) override;
    CString CountGroups(const CString& group, int totalFlag, bool inRange) override;
    int GetGroupPageNumber(const CString& group) override;
    int GetGroupPageCount(const CString& group) override;
    CString GetPageRow() override;
    CString AggregateText(const CString& text, int kind, int totalFlag) override;
    CReportItem* FindCellById(const CString& id) const;

    // --- cell geometry ------------------------------------------------------
    TableRect GetCellsBoundingRect(const TableCellList& cells) const;
    // Cells touching the one-unit strip along the side "N", "S", "E" or "W".
    TableCellList FindNeighbours(const CReportItem& cell, const CString& side) const;
    TableCellList FindCellsOnEdge(const CReportItem& cell, const CString& side) const;
    TableCellList FindCellsInRect(const TableRect& rect) const;
    TableCellList CellsFromIds(const CStringArray& ids) const;
    // Lowest bottom first; equal bottoms: the shorter first, then cell order.
    TableCellList GetCellsByBottom() const;
    TableCellList FindCellsBelow(const CReportItem& cell) const;
    TableCellList FindCellsFromLine(int y) const;
    TableCellList FindCellsRightOf(int x) const;
    TableCellList FindCellsEndingAt(int growth) const;
    bool HasSingleSideNeighbours(const CReportItem& cell) const;
    bool IsPrinted(const CString& id) const;
    bool FirstRowFits(int space) const;
    void GrowCellDown(CReportItem& cell, int delta);
    void GrowRow(CReportItem& cell, int delta);
    int DropLastRow(int growth);
    void MarkPrintedAbove(int y);
    void SplitAtLine(int line);
    void ApplyLineProperty(CReportForm* form, const CTableLineProperty& rule);
    CString ClassifyCellSet(const TableCellList& cells) const;
    void DeleteRows(const TableCellList& cells);
    void DeleteColumns(const TableCellList& cells);
    const TableCellList& GetPrintedCells() const { return m_printedCells; }
    void ClearPrintedCells() { m_printedCells.clear(); }

    // --- page bookkeeping of the layout --------------------------------------
    int GetLastPageNumber() const { return m_lastPageNumber; }
    void SetLastPageNumber(int v) { m_lastPageNumber = v; }
    int GetFirstCallOnPage() const { return m_firstCallOnPage; }
    void SetFirstCallOnPage(int v) { m_firstCallOnPage = v; }
    int GetLastDrawFlag() const { return m_lastDrawFlag; }
    void SetLastDrawFlag(int v) { m_lastDrawFlag = v; }
    // Replaces the cells by clones of the given ones; the printed cells are
    // found again by id among the new cells.
    void RestoreCells(const CTableComponent& design);

private:
    friend class TableLayoutRun;
    // Removes and deletes the cells.
    void RemoveCells(const TableCellList& cells);

    ItemList m_cells;
    ItemList m_bItems;
    ItemList m_fItems;
    TableLinePropertyList m_lineProperties;
    int m_bandSizeControl = 0;
    int m_skipRow = 0;
    int m_linesCoverCells = 0;
    int m_pageBandMarker = -1;
    int m_absoluteX = 0;
    CDataComponent* m_boundDataComponent = nullptr;
    TableCellList m_growthVisited;
    TableCellList m_printedCells;
    int m_lastPageNumber = 0;
    int m_firstCallOnPage = 0;
    int m_lastDrawFlag = 0;
};

// Lays the table out for one band of the page at page y `y` and outputs it
// when `draw` is set. Inside a data band (`dataComponent` not null) its
// cells grow with their text, the band takes its height, a table that does
// not fit is cut and continues on the next page (IsContinued), and equal
// merged values collect in `mergeMap`. `unused` is not read. `mode` is the
// pass's, as its layout call was told.
void LayoutTable(CTableComponent* table, CReportForm* form, const ExportMode& mode, CDC* dc, int y, int draw,
                 CDataComponent* dataComponent, double scale, int xOffset, int unused, int startFlag,
                 DeferredItemMap* mergeMap);
