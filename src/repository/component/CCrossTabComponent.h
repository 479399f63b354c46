#pragma once
// The crosstab component ("CROSSTAB"). It pivots the rows of its data set
// into row keys and column keys, aggregates its data fields into a cell
// matrix with total lines, labels every header position, measures its
// template items and keeps every finished instance (one per master key) so
// that later page passes restore it instead of building it again.
//
// The design is one small template, band "CM": a corner header
// ("CRHEADER"), one header item per column field ("CRCOLUMN") and per row
// field ("CRROW"), total headers ("CRSUMHEADER"), cell templates ("CRDATA",
// "CRSUM") and data titles ("CRTITLE"). Bands "CH" and "CF" are the
// crosstab's own header and footer.
//
// Vocabulary: a line is one row or one column of the cell matrix; a
// position is one header position of an axis (a line without the
// repetition per data field); a level is the place of a field in its list.
// Header labels read "<ordinal>C<level>", "<ordinal>R<level>" for value
// headers and "H<level>" for the total of a level; the ordinal modulo the
// number of distinct values of the level's field is the value's index.
//
// Sources: CCrossTabComponent.cpp (members, copy, scale), CCrossTabTemplates
// (template lookups, titles, total headers, column edges), CrosstabAggregates
// (aggregate arithmetic), CCrossTabLabels (tree-mode header labels),
// CCrossTabTree (the filtered-data build), CCrossTabGrid (the full grid),
// CCrossTabReference (references, aggregates and totals for expressions),
// CCrossTabData (rows, definition, instances), CCrossTabMeasure (cache and
// measuring), CCrossTabLayout (page passes); the items draw through
// CrosstabItemDraw.

#include <map>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "output/RowBuffer.h"
#include "repository/CCrossTabInfo.h"
#include "repository/component/CBaseComponent.h"

class CCRSumHeaderItem;
class CCRTitleItem;
class CCrosstabNode;
class CReportItem;

// [row][column] for cells, [level][position] for header labels.
using CrosstabTextMatrix = std::vector<std::vector<CString>>;

// A crosstab that cannot be built (a tree whose lists disagree, a grid too
// large to hold). The page loop reports its message as the run's error.
class CrosstabError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One instance's results, stored under its master key after the build and
// measured sizes; restoring a key copies them back into the members.
struct CrosstabInstanceCache {
    // The definition in force when the instance was built.
    std::shared_ptr<const CCrossTabInfo> definition;
    CrosstabTextMatrix cells;
    CrosstabTextMatrix columnLabels;
    CrosstabTextMatrix rowLabels;
    std::vector<int> columnDataIndex;
    std::vector<int> rowDataIndex;
    // Set when both counts are at least 1.
    bool hasSize = false;
    int rowCount = 0;
    int columnCount = 0;
    // One per column label level / row label level.
    std::vector<int> columnHeaderHeights;
    std::vector<int> rowHeaderWidths;
    // One per column line / row line.
    std::vector<int> columnWidths;
    std::vector<int> rowHeights;
    int dataTitleWidth = 0;
    int dataTitleHeight = 0;
};

// Where each field's value lies in a collected data row: column fields,
// then row fields, then data fields.
struct CrosstabFieldPositions {
    std::vector<int> columns;
    std::vector<int> rows;
    std::vector<int> data;
};

class CCrossTabComponent : public CBaseComponent {
public:
    CCrossTabComponent(const CString& type, const CString& id, int rx, int ry, int rwidth, int rheight,
                       int ly, const CString& sqlid, BandList bands, CStringArray mdcColumns,
                       CStringArray sdcColumns);
    // Copies the definition, the level counts, the cursors the clone needs
    // and every cached instance (deep); shares the row buffer.
    CCrossTabComponent(const CCrossTabComponent& other);
    ~CCrossTabComponent() override;
    const char* GetKindName() const override { return "CCrossTabComponent"; }
    std::unique_ptr<CReportComponent> Clone() const override;

    // --- Component operations -------------------------------------------
    // Loads the crosstab's rows (LoadRows), then prepares every band and
    // child component as the base does.
    int ResolveMetaColumns(CReportForm* form) override;
    // Clears the page cursors and flags, then resets the children.
    void ResetLayout(CReportForm* form) override;
    int GetRowPosition() const override { return m_offsetY; }
    void SetRowPosition(int position) override { m_offsetY = position; }
    // The edges of the "CH" and "CF" items and children, then of every
    // cached instance's header, title and column widths.
    void CollectColumnEdges(const ColumnEdgeParams& params, std::vector<int>& edges) const override;
    // Scales the items of every band, then every cached instance's sizes by
    // that instance's own counts. The current instance's arrays take the
    // scaled sizes when it is restored next.
    int ApplyScale(double factor) override;

    // --- Pages (CCrossTabLayout) -------------------------------------------
    // One page pass, called by the layout of the band that holds the
    // crosstab: prepares the instance the first time, then places the
    // header band, the corner header, the column-header block, as many rows
    // as fit and finally the footer band; further columns go to further
    // horizontal slices of the same rows. `masterValues` are the holding
    // master row's values of the master columns (null outside a master
    // band); `startOffset` is where the pass starts below the crosstab's
    // top; with `parentLimit` set, the pass may reach the page y
    // `parentLimitY`, else the crosstab's own height. Returns how far the
    // crosstab grew beyond its designed height.
    int LayoutCrosstab(const LayoutParams& params, const CStringArray* masterValues, int xOffset,
                       int startOffset, int parentLimit, int parentLimitY);
    // A page pass in a band component: no master values, the crosstab's own
    // height.
    int Layout(const LayoutParams& params) override;
    // Columns remain for a further horizontal slice.
    bool IsContinuingComponent() const override { return m_hasMore != 0; }
    // The instance is prepared, or stopped at a full page.
    bool HasResumeFlag() const override { return m_started != 0; }

    // --- Accessors -------------------------------------------------------
    const CStringArray& GetMdcColumns() const { return m_masterColumns; }
    const CStringArray& GetSdcColumns() const { return m_detailColumns; }
    int GetFilteredData() const { return m_filteredData; }
    void SetFilteredData(int v) { m_filteredData = v; }
    // Null until a definition is in force; the setter frees the one it
    // replaces.
    CCrossTabInfo* GetCrossTabInfo() const { return m_crossTabInfo.get(); }
    void SetCrossTabInfo(std::unique_ptr<CCrossTabInfo> info) { m_crossTabInfo = std::move(info); }
    int GetHasMore() const { return m_hasMore; }
    void SetStarted(int v) { m_started = v; }
    int GetStarted() const { return m_started; }
    int GetCompleted() const { return m_completed; }
    const CString& GetMasterKey() const { return m_masterKey; }
    int GetRowCount() const { return m_rowCount; }
    int GetColumnCount() const { return m_columnCount; }
    int GetRowLevelCount() const { return m_rowLevelCount; }
    int GetColumnLevelCount() const { return m_columnLevelCount; }
    int GetDataFieldCount() const { return m_dataFieldCount; }
    const CrosstabTextMatrix& GetCells() const { return m_cellText; }
    const CrosstabTextMatrix& GetColumnLabels() const { return m_columnLabels; }
    const CrosstabTextMatrix& GetRowLabels() const { return m_rowLabels; }
    const std::vector<int>& GetColumnDataIndex() const { return m_columnDataIndex; }
    const std::vector<int>& GetRowDataIndex() const { return m_rowDataIndex; }
    const std::vector<std::vector<int>>& GetColumnTotalLines() const { return m_columnTotalLines; }
    const std::vector<std::vector<int>>& GetRowTotalLines() const { return m_rowTotalLines; }
    const std::vector<int>& GetColumnLevelSpans() const { return m_columnLevelSpans; }
    const std::vector<int>& GetRowLevelSpans() const { return m_rowLevelSpans; }
    const std::vector<int>& GetColumnWidths() const { return m_columnWidths; }
    const std::vector<int>& GetRowHeights() const { return m_rowHeights; }
    const std::vector<int>& GetRowHeaderWidths() const { return m_rowHeaderWidths; }
    const std::vector<int>& GetColumnHeaderHeights() const { return m_columnHeaderHeights; }
    int GetDataTitleWidth() const { return m_dataTitleWidth; }
    int GetDataTitleHeight() const { return m_dataTitleHeight; }
    int GetDroppedPositionCount() const { return m_droppedPositionCount; }
    const std::map<CString, CrosstabInstanceCache>& GetInstances() const { return m_instances; }
    std::map<CString, CrosstabInstanceCache>& GetInstances() { return m_instances; }
    const std::shared_ptr<RowInfoArray>& GetSharedRows() const { return m_sharedRows; }
    const RowInfoArray& GetRowList() const { return m_rowList; }
    int GetLineCursor() const { return m_lineCursor; }
    void SetLineCursor(int v) { m_lineCursor = v; }
    int GetCurrentRowIndex() const { return m_currentRowIndex; }
    int GetCurrentColumnIndex() const { return m_currentColumnIndex; }
    void SetCurrentCell(int row, int column) {
        m_currentRowIndex = row;
        m_currentColumnIndex = column;
    }
    // Rebuilds the distinct values of every column and row field of the
    // definition in force, each in its own sort order.
    void PrepareFieldOrders();

    // --- Preparing an instance (CCrossTabData) ---------------------------
    // The master key of a master band's values: "ALL" without values (or
    // with an empty list); otherwise each value with its length in front,
    // so that ("AB", "C") and ("A", "BC") stay two instances.
    static CString MakeMasterKey(const CStringArray* masterValues);
    // What a page pass does before it places anything: the master key, the
    // definition in force (the cached one of the key, else built from band
    // "CM"), the generated data titles when band "CM" has none, and, for a
    // new instance (neither started nor more columns to show), the rows of
    // the key and the built or restored pivot. Throws CrosstabError.
    void PreparePass(CReportForm* form, const CStringArray* masterValues);
    // Reads the data set, sorted by the link columns, into a new row
    // buffer with a run-start entry before each run of equal link values.
    void LoadRows(CReportForm* form);
    void UpdateDefinition();
    void BuildDefinition();
    // The rows of the master values (all rows without any) into the row
    // list, then PrepareInstance.
    void SelectInstanceRows(CReportForm* form, const CStringArray* masterValues);
    // Restores the instance of the master key from the cache, or collects
    // the field values and builds it.
    void PrepareInstance(CReportForm* form);
    void CollectFieldValues(CReportForm* form);

    // --- Cache and measuring (CCrossTabMeasure) ---------------------------
    // Stores the built instance, measures its template items and stores
    // the sizes; the last steps of every build.
    void StoreAndMeasure(CReportForm* form);
    // Copies the cached instance of the master key back into the members;
    // false when the key has no entry.
    bool RestoreInstance();

    // --- The build (CCrossTabTree, CCrossTabGrid) ---------------------------
    // Builds the cell matrix, labels and data indexes of the collected
    // rows, in tree or full-grid mode, then StoreAndMeasure.
    void BuildCrosstabTree(CReportForm* form);
    // The data-field index of every line.
    void BuildDataIndexes();
    // Full grid: the total-line lists and spans of "ROW" or "COLUMN" and
    // the number of lines (before the data fields are multiplied in).
    int ComputeGridAxis(const CString& axis);
    // The line of data row i on the axis, -1 when it lies on none.
    int GridLineOfRow(const CString& axis, int row);
    int GridLineOfRowAndData(const CString& axis, int row, int dataIndex);
    void BuildGridLabels();
    // The full-grid part of the build: cells, aggregates and total lines.
    void BuildFullGrid(CReportForm* form);

    // --- Header labels (CCrossTabLabels) -----------------------------------
    struct TreeLabels {
        CrosstabTextMatrix labels;
        // Per level the total positions of its groups (level 0: the grand
        // total).
        std::vector<std::vector<int>> groupTables;
        std::vector<char> dropped;
    };
    static void AddToLevelList(CrosstabTextMatrix& lists, int level, const CString& text);
    static void SortLevelValues(CrosstabTextMatrix& lists, const CStringArray& sorts);
    // Labels of one axis from the listing of its key tree ("<level> <key>"
    // per node, pre-order). `fields` tells which levels have no total
    // header (their total positions are dropped).
    TreeLabels BuildTreeLabels(const CString& letter, const CrosstabTextMatrix& levelLists,
                               const CStringArray& listing, int levelCount, int positionCount,
                               const std::vector<int>& nodeCounts, const CrossTabFieldList& fields);
    static std::vector<std::vector<int>> GroupFirstPositions(const std::vector<std::vector<int>>& groupTables,
                                                             int levelCount);

    // --- Template items and labels (CCrossTabTemplates) -------------------
    CReportItem* FindTemplateItem(const CString& kind, int n = 0) const;
    CReportItem* FindHeaderTemplate(const CString& kind, const CString& label) const;
    CReportItem* FindCellTemplate(const CString& rowLabel, const CString& columnLabel, int dataIndex) const;
    std::vector<CReportItem*> ListTemplateItems(const CString& kind) const;
    std::vector<CReportItem*> ListCellTemplates() const;
    int CountColumnTemplates() const;
    int CountRowTemplates() const;
    int CountDataTemplates() const;
    // The level number of a label: after its first "C", else its first
    // "R", else its first "H"; 0 without any.
    static int LabelLevel(const CString& label);
    // The label; CInvalidArgException outside the matrix.
    static CString GetLabel(const CrosstabTextMatrix& labels, int level, int position);
    CString GetCellText(int row, int column) override;
    int CellDataIndex(int rowLine, int columnLine) const;
    int PositionOfLine(int line, int dataIndex) const;
    int AxisPositionOfLine(int line, int dataIndex, const CString& axis) const;
    // Data titles, total headers and their sums (band "CM").
    void GenerateDataTitles();
    CCRTitleItem* FindTitleItem(const CString& referenceName, int dataIndex) const;
    CCRSumHeaderItem* FindTotalHeader(const CString& referenceName) const;
    CCRSumHeaderItem* FindTotalHeaderOf(const CString& kind, int level) const;
    std::vector<CCRSumHeaderItem*> ListTotalHeaders(const CString& kind) const;
    int SumColumnHeaderHeights(int n) const;
    int SumRowHeaderWidths(int n) const;
    void ShiftColumnItems(int dx);
    void ShiftRowItems(int dy);
    // "CRCOLUMN1", "CRSUMHEADER0CRROW0", or the kind text of other items.
    static CString ReferenceNameOf(const CReportItem& item);
    bool HasEmptyHeaderFooterBands() const;

    // --- Expressions (CCrossTabReference) ----------------------------------
    CString ResolveReference(CReportForm* form, const CString& reference) override;
    CString ResolveReference(const CString& name) override;
    // The aggregate built-ins in the crosstab's context: the value of one
    // cell, or, while a tree-mode total is evaluated, the collected values.
    CString Aggregate(const ExprNode* tree, int kind, int totalFlag) override;
    CString AggregateText(const CString& text, int kind, int totalFlag) override;
    CString AggregateOfText(CReportForm* form, const CString& text, int kind);
    CString AggregateOfTree(CReportForm* form, const ExprNode* tree, int kind);
    // A full-grid total cell.
    CString ComputeTotal(CReportForm* form, const CString& axis, const CReportItem* cellTemplate,
                         int rowPosition, int columnPosition, int level, int group, int dataIndex);
    CString ComputeTotalAt(CReportForm* form, const CString& axis, int rowPosition, int columnPosition,
                           int level, int group, int dataIndex);
    // The aggregate of the collected total values (subtotal form).
    CString AggregateSubtotalValues(int kind) const;
    // The column's index in the crosstab's data set; -1 when none.
    int GetDataColumnIndex(CReportForm* form, const CString& name) const;
    static int LabelOrdinal(const CString& label);
    int LabelValueIndex(const CString& label, int level) const;
    int LineOfPosition(int position, int dataIndex) const;

private:
    struct MergeState {
        CReportItem* item = nullptr;
        // The label the cell started with: its value's ordinal.
        CString label;
        int start = 0;
        int extent = 0;
    };
    void SizeTemplates();
    // The items and child components of band "CH" or "CF" at the current
    // slice's left edge and the pass's current y.
    void DrawCrosstabBand(const LayoutParams& params, CDCBand& band);
    void PlaceHeaderBand(const LayoutParams& params, bool first);
    void PlaceCornerHeader(const LayoutParams& params, CReportItem* corner, bool force);
    void PlaceColumnHeaders(const LayoutParams& params, CReportItem* corner, bool first);
    void LayoutBandComponents(const LayoutParams& params, CDCBand& band, int xOffset);
    // The merge rule of header cells over adjacent lines ("C" columns, "R"
    // rows) for one leaf at one level: starts, extends, draws or drops the
    // level's pending cell.
    // `at` is the leaf's x (columns) or y (rows), `base` the block's top
    // (columns) or left edge (rows).
    void MergeHeaderCell(const LayoutParams& params, const CString& letter, int level, int position,
                         int dataIndex, int extent, int at, int base, std::vector<MergeState>& merge);
    // Draws a pending merged cell with the extent it has gathered.
    void DrawMergedCell(const LayoutParams& params, bool columns, int base, MergeState& state);
    // Draws the template (a clone; its size and value set first) with its
    // top-left corner at page (x, y).
    // A data cell gives its row and column line.
    void PlaceCrosstabItem(const LayoutParams& params, CReportItem& item, int x, int y, int width, int height,
                           const CString* value = nullptr, int line = -1, int column = -1);
    // The title of a row or column line: the "CRTITLE" item beside the
    // header that the line's last-level label names.
    CCRTitleItem* LineTitle(bool rows, int line) const;
    // Whether a line is the last of its position's lines (one per data
    // field on the axis that carries them).
    bool IsLastDataLine(const CString& letter, int dataIndex) const;
    bool CellEnds(const CString& letter, int level, int position, int dataIndex) const;
    bool CellContinues(const CString& letter, int level, int position, int dataIndex) const;
    int LevelOfItem(const CReportItem& item) const;

    // --- Definition ---
    CStringArray m_masterColumns;
    CStringArray m_detailColumns;
    int m_filteredData = 1;
    std::unique_ptr<CCrossTabInfo> m_crossTabInfo;
    int m_columnLevelCount = 0;
    int m_rowLevelCount = 0;
    int m_dataFieldCount = 0;
    CStringArray m_columnFieldSorts;
    CStringArray m_rowFieldSorts;

    // --- Page pass state (the layout's) ---
    int m_hasMore = 0;
    int m_started = 0;
    int m_headerPlaced = 0;
    int m_sliceX = 0;
    // The caller's x offset of the current pass.
    int m_xOffset = 0;
    int m_wasContinuing = 0;
    int m_offsetY = 0;
    int m_nextColumn = 0;
    int m_savedLine = 0;
    int m_sliceFirstColumn = 0;
    int m_leftX = 0;
    int m_topY = 0;
    int m_availableHeight = 0;
    int m_completed = 0;
    int m_lineCursor = 0;
    // Pending merged row headers, per row level, while rows are placed.
    std::vector<MergeState> m_rowMerge;

    // --- The current instance ---
    CString m_masterKey;
    int m_currentRowIndex = 0;
    int m_currentColumnIndex = 0;
    int m_rowCount = 0;
    int m_columnCount = 0;
    CrosstabTextMatrix m_cellText;
    CrosstabTextMatrix m_columnLabels;
    CrosstabTextMatrix m_rowLabels;
    std::vector<int> m_columnDataIndex;
    std::vector<int> m_rowDataIndex;
    int m_droppedPositionCount = 0;
    // Full grid: per level the 1-based lines of its totals, the last list
    // the detail lines; the lines one group of each level spans.
    std::vector<std::vector<int>> m_columnTotalLines;
    std::vector<std::vector<int>> m_rowTotalLines;
    std::vector<int> m_columnLevelSpans;
    std::vector<int> m_rowLevelSpans;
    // Measured sizes.
    std::vector<int> m_columnWidths;
    std::vector<int> m_rowHeights;
    std::vector<int> m_rowHeaderWidths;
    std::vector<int> m_columnHeaderHeights;
    int m_dataTitleWidth = 0;
    int m_dataTitleHeight = 0;

    // --- Totals being evaluated ---
    std::vector<CString> m_subtotalValues;
    bool m_evaluatingSubtotal = false;

    // --- Rows ---
    // Every row of the run, shared with the clones: freed by its last user.
    std::shared_ptr<RowInfoArray> m_sharedRows;
    // Where the run of each link key starts in the buffer, shared with it.
    std::shared_ptr<const std::unordered_map<CString, int>> m_runStarts;
    // The rows of the current master key.
    RowInfoArray m_rowList;
    // Tree mode: per collected data row the field values (see
    // CrosstabFieldPositions).
    CrosstabTextMatrix m_dataMatrix;
    CrosstabFieldPositions m_fieldPositions;

    // --- Per master key ---
    std::map<CString, CrosstabInstanceCache> m_instances;

    // GetDataColumnIndex's answers by column name, for the SQL information
    // they were read from (a column reference is resolved once per row).
    mutable std::unordered_map<CString, int> m_dataColumnIndexes;
    mutable const void* m_dataColumnIndexesOf = nullptr;

    // Tests reach the members of one instance through this peer.
    friend class CrosstabBuildAccess;
};
