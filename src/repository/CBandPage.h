#pragma once
// An alternative content of a band: its own height, items and child
// components, shown instead of the band's own content when the pagination
// selects it.

#include <memory>

#include "platform/Collections.h"
#include "repository/component/CReportComponent.h"
#include "repository/item/CReportItem.h"

using ComponentList = CTypedOwnerArray<CReportComponent>;
using ItemList = CTypedOwnerArray<CReportItem>;

class CBandPage : public CObject {
public:
    explicit CBandPage(int height, int condrawing = 0);
    CBandPage(const CBandPage& other);
    CBandPage& operator=(const CBandPage&) = delete;
    ~CBandPage() override;
    const char* GetKindName() const override { return "CBandPage"; }
    std::unique_ptr<CBandPage> Clone() const { return std::make_unique<CBandPage>(*this); }

    const CString& GetName() const { return m_name; }
    void SetName(const CString& v) { m_name = v; }
    int GetHeight() const { return m_height; }
    void SetHeight(int v) { m_height = v; }
    int GetCondrawing() const { return m_condrawing; }
    void SetCondrawing(int v) { m_condrawing = v; }

    // Index out of range: CInvalidArgException.
    CReportComponent* GetComponent(int index) const;
    int GetComponentCount() const { return static_cast<int>(m_components.size()); }
    ComponentList& GetComponents() { return m_components; }
    const ComponentList& GetComponents() const { return m_components; }
    int IndexOfComponent(const CReportComponent* component) const;
    void AddComponent(std::unique_ptr<CReportComponent> component);
    void SetComponents(ComponentList components);

    CReportItem* GetItem(int index) const;
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    ItemList& GetItems() { return m_items; }
    const ItemList& GetItems() const { return m_items; }
    int IndexOfItem(const CReportItem* item) const;
    void AddItem(std::unique_ptr<CReportItem> item);
    void SetItems(ItemList items);

    // Child components of the types "MDC", "SDC" and "CROSSTAB" (a grid on a
    // band page is no data component of the page), ranked by ry, then rx.
    int GetDataComponentCount() const;
    CReportComponent* GetDataComponent(int n) const;

    // The new height, and both lists emptied (their objects freed).
    void Reset(int height);
    int ScaleItems(double factor);

private:
    int m_condrawing;
    int m_height;
    CString m_name;
    ComponentList m_components;
    ItemList m_items;
};
