#pragma once
// A component made of bands: the root of a report ("BC") and the base of
// the data and crosstab components. It registers every band, item and child
// component under its id with its position (CIndex), so the layout finds
// them by name.

#include <map>
#include <memory>

#include "repository/CDCBand.h"
#include "repository/CIndex.h"
#include "repository/component/CReportComponent.h"
#include "repository/component/RuntimeItemSettings.h"

class CTableComponent;

using BandList = CTypedOwnerArray<CDCBand>;
using IndexMap = std::map<CString, CIndex>;
// What one layout call gathers over the bands of a page.
struct PageLayoutState;

class CBaseComponent : public CReportComponent {
public:
    CBaseComponent(const CString& type, const CString& id, int rx, int ry, int rwidth, int rheight, int ly,
                   const CString& sqlid, BandList bands = BandList());
    CBaseComponent(const CBaseComponent& other);
    const char* GetKindName() const override { return "CBaseComponent"; }
    std::unique_ptr<CReportComponent> Clone() const override;
    CReportItem* FindItem(const CString& id) const override;
    CReportComponent* FindComponent(const CString& id) override;

    // The tree walks: every band in order, its own children, then those of
    // each band page.
    int ResolveMetaColumns(CReportForm* form) override;
    // Clears the resume index and the form's continuation flag, resets every
    // child and puts every band back on its own content.
    void ResetLayout(CReportForm* form) override;
    void ClearOutput() override;
    void CollectSqlIdsRecursive(CStringArray& list) const override;
    void CollectColumnEdges(const ColumnEdgeParams& params, std::vector<int>& edges) const override;

    // Lays out one page: the items of the selected content of every band and
    // the child components; sets the form's continuation and last-page
    // flags. Returns 0.
    int Layout(const LayoutParams& params) override;
    // Lays out again from data component `resumeIndex` of a band on the
    // same page (a row of components below one that finished).
    int LayoutWithFlag(const LayoutParams& params, int resumeIndex);
    // Whether a master data component or crosstab of the main band (band 1)
    // goes on on the next page.
    bool IsContinuing() const;
    // Whether every "MDC", "CROSSTAB" and "GRID" child of the selected
    // content of band "MP" reports finished; a data component that finishes
    // its rows then moves the main band on (AdvanceMainBand), which is how a
    // report with data ends.
    bool MainBandChildrenFinished() const;
    void AdvanceMainBand();
    // Page x of this component's origin: its rx plus the origin of a data
    // component that holds it.
    virtual int GetAbsoluteX() const;
    virtual int GetAbsoluteY() const;

    // Appends and registers the band's id (a later band of the same id wins).
    virtual void AppendBand(std::unique_ptr<CDCBand> band);
    // Inserts at the position (appends when the position is past the end)
    // and moves the registered positions behind it.
    virtual void InsertBand(int position, std::unique_ptr<CDCBand> band);
    // To the band, or to band page curediting-2 when the band's curediting is
    // 2 or more; registered under the item's id. A band position or band page
    // out of range raises CInvalidArgException.
    virtual void AddBandItem(int bandPosition, std::unique_ptr<CReportItem> item);
    virtual void AddBandPageItem(int bandPosition, std::unique_ptr<CReportItem> item, int pagePosition);

    // The band code of an entry kind and group level: 0 "PH", 1 "PF",
    // 2 "MP", 3 "DH", 4 "DA", 5 "GH<level>", 6 "GF<level>"; empty otherwise.
    static CString MakeBandCode(int kind, int level);
    // The band of this component that holds the child component with the
    // id (in its own list or a band page); null when none does.
    CDCBand* FindBandOfComponent(const CString& componentId) const;
    // The child at the position of the list the band's loader selector
    // designates; null when there is none.
    CReportComponent* GetBandComponent(int bandPosition, int position) const;
    // The registered position of a child component, or -1.
    int GetComponentPosition(const CString& id) const;
    // Sets rheight of every child of every band and band page (one level).
    void SetChildrenRHeight(int height);

    // Run-time report building. Each item call needs the band (false when the
    // component has none of that id); names come from the form's counters.
    bool AddRuntimeColumnItem(CReportForm& form, const RuntimeItemRequest& request,
                              const RuntimeItemSettings& settings);
    bool AddRuntimeTextItem(CReportForm& form, const RuntimeItemRequest& request,
                            const RuntimeItemSettings& settings);
    // Adds "GH<n>" and "GF<n>" after the highest group footer; returns n.
    CString AddRuntimeGroupBand();
    // Null when the component has no band of that id.
    CTableComponent* CreateRuntimeTable(const CString& bandId, const CString& tableId, int rx, int ry,
                                        int rwidth, int rheight, int ly, int skipRow);
    CString MakeRuntimeTableId() const;

    int FindBandIndex(const CString& id) const;
    CDCBand* FindBand(const CString& id) const;
    int GetBandCount() const { return static_cast<int>(m_bands.size()); }
    // Index out of range: CInvalidArgException.
    CDCBand* GetBand(int index) const;
    const BandList& GetBands() const { return m_bands; }
    // Each band's top becomes the bottom of the band before it; the first
    // band's top 0.
    void RestackBands();
    // The component that directly holds an item with the id (letter case
    // ignored): this one, or one of its data components below.
    CBaseComponent* FindItemOwner(const CString& id);

    // The value of a reference text: an argument, a common value, a first-row
    // value, an item's value, or else an expression evaluated with this
    // component as its owner. Never fails: an empty text instead.
    virtual CString ResolveReference(CReportForm* form, const CString& reference);
    CString ResolveReference(const CString& name) override;

    const IndexMap& GetBandIndexMap() const { return m_bandIndex; }
    const IndexMap& GetItemIndexMap() const { return m_itemIndex; }
    const IndexMap& GetComponentIndexMap() const { return m_componentIndex; }

protected:
    // Resets the layout of every child of every band and band page, and
    // sets each band back to its own design.
    void ResetBandChildren(CReportForm* form);

private:
    friend void AddChildComponent(CBaseComponent* component, int bandPosition,
                                  std::unique_ptr<CReportComponent> child);
    friend void AddChildComponentToPage(CBaseComponent* component, int bandPosition,
                                        std::unique_ptr<CReportComponent> child, int pagePosition);
    CDCBand& BandAt(int bandPosition) const;
    void AdoptChildren();
    template <class Visit> void ForEachChild(Visit&& visit) const;
    void LayoutBand(const LayoutParams& params, CDCBand& band, PageLayoutState& state);
    int LayoutWithoutMainBand(const LayoutParams& params);
    void LayoutBandItems(const LayoutParams& params, const CDCBand& band, int bandOffset, int firstChildTop);
    void LayoutFixedChildren(const LayoutParams& params, const ComponentList& children, int bandOffset,
                             PageLayoutState& state);
    void LayoutExpandableChildren(const LayoutParams& params, CDCBand& band, int bandOffset,
                                  PageLayoutState& state);

    BandList m_bands;
    IndexMap m_bandIndex;
    IndexMap m_itemIndex;
    IndexMap m_componentIndex;
    // Layout state of the page being made.
    int m_resumeIndex = 0;
    int m_savedSelector = 0;
    int m_lastResetPage = 0;
    bool m_nested = false;
};

// Sets the child's parent and places it on the band (or on band page
// curediting-2), registered under its id.
void AddChildComponent(CBaseComponent* component, int bandPosition, std::unique_ptr<CReportComponent> child);
void AddChildComponentToPage(CBaseComponent* component, int bandPosition,
                             std::unique_ptr<CReportComponent> child, int pagePosition);
