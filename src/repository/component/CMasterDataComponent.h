#pragma once
// The master data component ("MDC"): repeats its data bands over the rows
// of its data set, with the data header, group header and group footer
// bands around them, blank rows, n-up lanes side by side and child
// components inside its bands.
//
// Before a run the data set is flattened into the row list (BuildRowList);
// each Layout call then walks that list from where the previous page
// stopped, prints each entry's band and stops when the next band no longer
// fits. The page loop calls Layout once per page, first to paginate (draw
// 0), then again for every page it draws; ResetLayout runs before each pass,
// so both passes break the pages at the same entries.

#include "repository/component/CDataComponent.h"

class CMasterDataComponent : public CDataComponent {
public:
    CMasterDataComponent(const CString& type, const CString& id, int rx, int ry, int rwidth, int rheight,
                         int ly, const CString& sqlid, BandList bands, const DataRepetition& repetition)
        : CDataComponent(type, id, rx, ry, rwidth, rheight, ly, sqlid, std::move(bands), repetition) {}
    CMasterDataComponent(const CMasterDataComponent&) = default;
    const char* GetKindName() const override { return "CMasterDataComponent"; }
    std::unique_ptr<CReportComponent> Clone() const override {
        return std::make_unique<CMasterDataComponent>(*this);
    }

    // Set when a child component uses group page numbers.
    int GetChildGroupPageUse() const { return m_childGroupPageUse; }
    void SetChildGroupPageUse(int v) { m_childGroupPageUse = v; }

    // --- Preparation -------------------------------------------------------
    // Builds the row list, then resolves the meta columns of the whole tree
    // below; the number of bands.
    int ResolveMetaColumns(CReportForm* form) override;
    // The row list of the run: the data set (sorted by the group keys, then
    // by the data band's sort columns) flattened into band entries.
    void BuildRowList(CReportForm* form) override;
    // Puts the cursors back to the first entry and every band on its own
    // design. Before pagination the group page records are emptied; after
    // it (the total page count known) they stay for the drawing pass.
    void ResetLayout(CReportForm* form) override;

    // --- Page layout -------------------------------------------------------
    // One page of the component; the y reached below its top.
    int Layout(const LayoutParams& params) override;
    // How far the layout got: with lanes the lowest of them.
    int GetRowPosition() const override;
    void SetRowPosition(int position) override;
    // A crosstab child still has output for a further page.
    bool IsContinuingComponent() const override { return m_crosstabContinues != 0; }
    int GetCrosstabContinues() const { return m_crosstabContinues; }
    int GetOriginY() const override { return m_originY; }
    // Entries that the pagination pass of the run took by their designed
    // heights alone (the fast path).
    int GetFastPathEntries() const { return m_fastPathEntries; }

    // --- Page-edge group bands ---------------------------------------------
    // Heights of the not yet printed "showfirstpage" group footers.
    int GetFooterReserve() const;
    // The room kept free at every page bottom for the iterated group
    // footers (lanes across share it).
    int GetIteratedFooterReserve(CReportForm* form);
    // Repeats the iterated group headers of levels 1 .. count-1 and, for
    // count -1 or levels+1, the data header band; 0 when a band did not fit.
    int OutputPageTopBands(const LayoutParams& params, int count);
    // The footers due at a page or lane bottom, from the level the last
    // band's name implies down to 1.
    int OutputPageBottomFooters(const LayoutParams& params, const CString& bandName);

    // --- Children ------------------------------------------------------------
    // Lays the children of the band's current design out at the band's
    // position; 0 when an expandable band's data children go on.
    int LayoutBandChildren(const LayoutParams& params, CDCBand& band, int xOffset, int startY,
                           int firstChild);
    void ResetChildPageCursors(CDCBand& band);

private:
    // The row list built from the data set, the group pages emptied.
    void MakeRowList(CReportForm* form);
    struct PageCall;
    enum class EntryResult { Next, Again, PageEnd };

    EntryResult LayoutEntry(PageCall& call);
    // The fast path may measure this call's entries: a pagination call of a
    // component whose bands keep their designed heights.
    bool FastPathApplies(const LayoutParams& params) const;
    // One entry by its designed height; hands the entry to LayoutEntry
    // whenever the page's edges or anything but the height are involved.
    EntryResult MeasureEntry(PageCall& call);
    int EndPage(PageCall& call);
    void FinishMainBand(CReportForm* form);
    void DrawBandItems(const LayoutParams& params, CDCBand& band, int y);
    void MoveToNextLane(PageCall& call);
    void CloseFooters(PageCall& call, const CString& bandName, bool dataBand);
    // Moves the cursor below a printed band; lanes across take the next
    // lane at the same y and go down below the tallest after the last.
    void Advance(int height);
    int PrintEdgeBand(const LayoutParams& params, CDCBand& band, int y, bool drawHere);
    void MarkGroupRecords(const LayoutParams& params, const ROWDATAINFO& entry, int cursor);
    // The band's next page design; true when it went back to its own design
    // (the entry is done).
    bool NextPageDesign(CDCBand& band);
    bool IsLastLaneAcross() const;
    // FindBand(MakeBandCode(kind, level)) (null for an empty code), with the
    // code in `code` when asked, answered from the band code cache.
    CDCBand* FindBandByCode(int kind, int level, CString* code = nullptr) const;
    // A lane right of the current one is still free.
    bool HasFurtherLane() const { return HasNextLane(m_cursorX, m_laneOriginX - GetAbsoluteX()); }

    int m_childGroupPageUse = 0;
    // Where the next band goes, relative to m_originY.
    int m_cursorY = 0;
    // Page x of the current lane.
    int m_cursorX = 0;
    // Page y of the component's top.
    int m_originY = 0;
    // The entry at which the page began, to lay the same page out again.
    int m_savedEntry = 0;
    int m_crosstabContinues = 0;
    // The last row's grown items were cut at the page end.
    int m_rowSplit = 0;
    int m_itemsUnbound = 1;
    int m_childrenPending = 0;
    int m_laneBottom = 0;
    int m_laneOriginX = 0;
    int m_childResetPage = 0;
    int m_firstChildIndex = 0;
    int m_fastPathEntries = 0;
    // The lowest lane bottom of the row of lanes across being filled.
    int m_rowMax = 0;
    // Nothing of the row list is on the page yet: the page-top bands are
    // printed even when they do not fit, so every page makes progress.
    bool m_emptyArea = false;
    // The band codes and the bands they find, by kind and level: every
    // entry and every page-edge reserve asks. Kept while the band list keeps
    // its length (bands are only ever added); a copy starts again.
    struct BandCodeCache {
        struct Slot {
            bool known = false;
            CString code;
            CDCBand* band = nullptr;
        };
        BandCodeCache() = default;
        BandCodeCache(const BandCodeCache&) {}
        BandCodeCache& operator=(const BandCodeCache&) {
            Clear();
            return *this;
        }
        void Clear() {
            slots.clear();
            bandCount = -1;
        }
        std::vector<Slot> slots;
        int bandCount = -1;
    };
    mutable BandCodeCache m_bandCodes;
};
