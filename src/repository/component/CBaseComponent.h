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

using BandList = CTypedOwnerArray<CDCBand>;
using IndexMap = std::map<CString, CIndex>;

class CBaseComponent : public CReportComponent {
public:
    CBaseComponent(const CString& type, const CString& id, int rx, int ry, int rwidth, int rheight, int ly,
                   const CString& sqlid, BandList bands = BandList());
    CBaseComponent(const CBaseComponent& other);
    const char* GetKindName() const override { return "CBaseComponent"; }
    std::unique_ptr<CReportComponent> Clone() const override;
    CReportItem* FindItem(const CString& id) const override;
    CReportComponent* FindComponent(const CString& id) override;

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

private:
    friend void AddChildComponent(CBaseComponent* component, int bandPosition,
                                  std::unique_ptr<CReportComponent> child);
    friend void AddChildComponentToPage(CBaseComponent* component, int bandPosition,
                                        std::unique_ptr<CReportComponent> child, int pagePosition);
    CDCBand& BandAt(int bandPosition) const;
    void AdoptChildren();

    BandList m_bands;
    IndexMap m_bandIndex;
    IndexMap m_itemIndex;
    IndexMap m_componentIndex;
};

// Sets the child's parent and places it on the band (or on band page
// curediting-2), registered under its id.
void AddChildComponent(CBaseComponent* component, int bandPosition, std::unique_ptr<CReportComponent> child);
void AddChildComponentToPage(CBaseComponent* component, int bandPosition,
                             std::unique_ptr<CReportComponent> child, int pagePosition);
