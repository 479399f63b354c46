#pragma once
// The detail data component ("SDC"): repeats its bands over the rows of its
// data set that match the current master row on the linking columns.
//
// Before a run the whole data set is read once, sorted by the detail link
// columns and cut into one block of entries per link value (BuildRowList).
// The master's child placement then calls LayoutDetail once per master row
// and page: the block of the master row is selected, its entries are laid
// out below the master row until the area is full, and the layout tells the
// master by how much it went beyond its designed height. Only when the
// master band is expandable does a block go on on the next page.

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "repository/component/CDataComponent.h"

class CTableComponent;

class CSubDataComponent : public CDataComponent {
public:
    CSubDataComponent(const CString& type, const CString& id, int rx, int ry, int rwidth, int rheight, int ly,
                      const CString& sqlid, BandList bands, CStringArray mdcColumns, CStringArray sdcColumns,
                      const DataRepetition& repetition)
        : CDataComponent(type, id, rx, ry, rwidth, rheight, ly, sqlid, std::move(bands), repetition),
          m_mdcColumns(std::move(mdcColumns)), m_sdcColumns(std::move(sdcColumns)) {}
    // The cursors and limits of a layout are not taken: the copy starts at 0.
    CSubDataComponent(const CSubDataComponent& other);
    const char* GetKindName() const override { return "CSubDataComponent"; }
    std::unique_ptr<CReportComponent> Clone() const override {
        return std::make_unique<CSubDataComponent>(*this);
    }

    // --- Link columns ------------------------------------------------------
    // Columns of the master band and of this component that tie them; the
    // i-th master column pairs with the i-th detail column.
    const CStringArray& GetMdcColumns() const { return m_mdcColumns; }
    const CStringArray& GetSdcColumns() const { return m_sdcColumns; }
    const CStringArray& GetMasterLinkColumns() const { return m_mdcColumns; }
    const CStringArray& GetDetailLinkColumns() const { return m_sdcColumns; }
    void SetMasterLinkColumns(CStringArray columns) { m_mdcColumns = std::move(columns); }
    void SetDetailLinkColumns(CStringArray columns) { m_sdcColumns = std::move(columns); }
    void AddLinkColumnPair(const CString& master, const CString& detail);
    void CreateLinkColumnLists();

    // --- Preparation -------------------------------------------------------
    // Builds the row list, then resolves the meta columns of the tree below;
    // the number of bands.
    int ResolveMetaColumns(CReportForm* form) override;
    // Every row of the data set, one block per link value, each block framed
    // by its group headers and footers and padded with filler rows.
    void BuildRowList(CReportForm* form) override;
    // Selects the block of the master row: no values (null) shows every
    // entry; values that no block matches give an empty selection (or, with
    // "dummy", a group frame of filler rows).
    void SelectRowsForMaster(CReportForm* form, const CStringArray* linkValues);
    void ResetLayout(CReportForm* form) override;

    // --- Layout --------------------------------------------------------------
    // The detail rows of one master row on one page. `params.offsetY` is the
    // page y of the master row (the area starts at ly below it); `startY` the
    // y in the area where the first band goes; `bottom` the page y below
    // which an expandable master band may not grow. Returns how far the
    // rows went beyond the designed height (0 when they stayed inside).
    int LayoutDetail(const LayoutParams& params, const CStringArray* linkValues, int xOffset, int startY,
                     int expandable, int bottom);
    int GetRowPosition() const override;
    void SetRowPosition(int position) override { m_cursorY = position; }
    int GetOriginY() const override { return m_originY; }
    // Tables in detail bands fill the area the layout took at its start.
    int GetTableAreaTop() const override { return m_originYAtStart; }
    int GetTableAreaHeight() const override { return m_bottomLimitAtStart; }
    int GetBottomLimit() const { return m_bottomLimit; }
    int GetBottomLimitAtStart() const { return m_bottomLimitAtStart; }
    int GetOriginYAtStart() const { return m_originYAtStart; }
    int GetParentRy() const;
    int GetRowSplit() const { return m_rowSplit; }
    int GetItemsUnbound() const { return m_itemsUnbound; }
    int GetResumePending() const { return m_resumePending; }
    int GetDatasetColumnCount() const { return m_datasetColumnCount; }
    // Entries that measuring calls of the run took by their designed
    // heights alone (the fast walk).
    int GetFastWalkEntries() const { return m_fastWalkEntries; }

    // --- Repeats at page and lane edges ----------------------------------------
    // The iterated group headers of levels 1 .. level-1, then the data header
    // band when level is -1 or the number of levels + 1.
    void OutputRepeatedHeaders(const LayoutParams& params, int level);
    // The iterated group footers from the level enclosing the named band
    // outwards (every level for an empty name or "DA").
    void OutputRepeatedFooters(const LayoutParams& params, const CString& bandName);
    // The heights of the iterated group footers, kept free at the bottom.
    int GetIteratedFooterReserve(CReportForm* form);
    int GetIteratedFooterReserveValue() const { return CDataComponent::GetIteratedFooterReserve(); }
    // The child components of a detail band (a measuring call stops at the
    // first one that is no table) and of a header, footer or data header band.
    void PlaceBandChildren(const LayoutParams& params, CDCBand& band, int x, bool headerBand);

private:
    struct DetailCall;
    enum class Step { Next, Again, PageEnd };

    // What growing a band for its auto-size items found.
    struct BandGrowth {
        // The extra height given to the band (negative when even its
        // designed height leaves no room).
        int growth = 0;
        // The growth was cut at the bottom limit.
        bool cut = false;
        bool autoSize = false;
        // By design item position: the value each auto-size item has to
        // show from this page on (the rest of a cut value on a
        // continuation page).
        std::vector<CString> values;
    };
    using ItemTexts = std::map<const CReportItem*, CString>;

    Step LayoutEntry(DetailCall& call);
    // A measuring call of a component whose bands neither grow, nor hold
    // children, nor change their height by expression, nor break pages or
    // fill lanes, and whose master band does not go on: the entries are
    // taken by their designed heights.
    bool FastWalkApplies(const DetailCall& call) const;
    // One entry of such a call, with the stops, repeats and group page
    // records of LayoutEntry but without saving the page values, copying or
    // evaluating bands, or measuring items.
    Step MeasureEntry(DetailCall& call);
    // What follows the output of an entry's band in both walks: the data
    // header after the innermost group header, the page break after a
    // group, the next band page or entry.
    Step FinishEntry(DetailCall& call, const ROWDATAINFO& entry, CDCBand& band, const CString& name);
    // A data band that holds only a table whose deletion rules name all its
    // cells, from the band's own design; null otherwise.
    static CTableComponent* RuleSizedTable(const CDCBand& band);
    // Lays a copy of that table out without drawing, which sets the band's
    // height to what the rules leave of it; true when the copy goes on on
    // the next page. The saved cells of the table and the restart mark of
    // suppressed values stay as they were.
    bool MeasureTableCopy(const DetailCall& call, const CTableComponent& table);
    int ComputeBottomLimit(const DetailCall& call) const;
    BandGrowth GrowBand(const LayoutParams& params, CDCBand& band,
                        std::vector<std::pair<CReportItem*, int>>& grown, bool continuing);
    // Cuts the auto-size values of a band that ends at the bottom limit:
    // what each item shows on this page goes into `shown`, the rest into
    // `rests`. True when some text is left for the next page.
    bool SplitBandText(const LayoutParams& params, const CDCBand& band, const BandGrowth& growth,
                       ItemTexts& shown, std::vector<CString>& rests);
    std::unique_ptr<CReportItem> BoundClone(const LayoutParams& params, const CDCBand& band,
                                            const CReportItem& item);
    void DrawItems(const LayoutParams& params, CDCBand& band, const ItemTexts* texts = nullptr);
    void AdvanceBy(int height, int& rowMax);
    void MoveToNextLane(const DetailCall& call);
    void CloseFooters(DetailCall& call, const CString& bandName, bool dataBand);
    // The band height after its expressions; -1 when they hid the band.
    int EvaluateBand(CReportForm* form, CDCBand& band);
    int FinishCall(DetailCall& call);

    CStringArray m_mdcColumns;
    CStringArray m_sdcColumns;
    // The entry of each block start by the texts of its link columns, so a
    // master row finds its block without scanning the ones before it.
    std::unordered_map<std::u16string, size_t> m_blockIndex;
    int m_cursorY = 0;
    int m_cursorX = 0;
    int m_originY = 0;
    int m_datasetColumnCount = 0;
    // Set while the current entry's band was cut at a page end and goes on
    // on the next page with the rest of its auto-size values.
    int m_rowSplit = 0;
    // By design item position of that band: what is left of each auto-size
    // item's value.
    std::vector<CString> m_splitRest;
    int m_itemsUnbound = 1;
    int m_resumePending = 0;
    int m_fastWalkEntries = 0;
    int m_bottomLimit = 0;
    int m_laneBottom = 0;
    int m_laneOriginX = 0;
    int m_bottomLimitAtStart = 0;
    int m_originYAtStart = 0;
};
