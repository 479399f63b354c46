#include "repository/component/CTableComponent.h"

#include "platform/Exceptions.h"
#include "repository/BandContent.h"
#include "repository/component/ItemPlacement.h"
#include "repository/item/CReportItem.h"

namespace {

CReportItem* At(const ItemList& items, int index) {
    if (index < 0 || index >= static_cast<int>(items.size()))
        throw CInvalidArgException();
    return items[static_cast<size_t>(index)].get();
}

} // namespace

CTableComponent::CTableComponent(const CString& type, const CString& id, int rx, int ry, int rwidth,
                                 int rheight, int ly)
    : CReportComponent(type, id, rx, ry, rwidth, rheight, ly, CString()) {}

CTableComponent::CTableComponent(const CTableComponent& other)
    : CReportComponent(other), m_cells(band_content::CloneItems(other.m_cells)),
      m_bItems(band_content::CloneItems(other.m_bItems)), m_fItems(band_content::CloneItems(other.m_fItems)),
      m_bandSizeControl(other.m_bandSizeControl), m_skipRow(other.m_skipRow),
      m_linesCoverCells(other.m_linesCoverCells), m_pageBandMarker(other.m_pageBandMarker) {
    for (const auto& p : other.m_lineProperties)
        m_lineProperties.push_back(std::make_unique<CTableLineProperty>(*p));
}

CReportItem* CTableComponent::FindItem(const CString& id) const {
    for (const ItemList* list : {&m_cells, &m_bItems, &m_fItems}) {
        for (const auto& item : *list) {
            if (item->GetId() == id)
                return item.get();
        }
    }
    return nullptr;
}

void CTableComponent::AddItem(std::unique_ptr<CReportItem> item) {
    if (item)
        m_cells.push_back(std::move(item));
}

void CTableComponent::AddBItem(std::unique_ptr<CReportItem> item) {
    if (item)
        m_bItems.push_back(std::move(item));
}

void CTableComponent::AddFItem(std::unique_ptr<CReportItem> item) {
    if (item)
        m_fItems.push_back(std::move(item));
}

CReportItem* CTableComponent::GetCell(int index) const {
    return At(m_cells, index);
}

CReportItem* CTableComponent::GetBItem(int index) const {
    return At(m_bItems, index);
}

CReportItem* CTableComponent::GetFItem(int index) const {
    return At(m_fItems, index);
}

void CTableComponent::AddLineProperty(std::unique_ptr<CTableLineProperty> property) {
    if (!property)
        return;
    bool equalHeld = false;
    for (const auto& held : m_lineProperties) {
        if (held->IsEqual(*property))
            equalHeld = true;
    }
    if (!equalHeld) {
        const CStringArray newIds = property->GetItemIds();
        for (auto& held : m_lineProperties) {
            const CStringArray ids = held->GetItemIds();
            CString kept;
            bool first = true;
            for (const CString& id : ids) {
                bool taken = false;
                for (const CString& n : newIds) {
                    if (n == id)
                        taken = true;
                }
                if (taken)
                    continue;
                if (!first)
                    kept += u',';
                kept += id;
                first = false;
            }
            held->SetItemIds(kept);
        }
    }
    m_lineProperties.push_back(std::move(property));
}

void CTableComponent::RemoveLineProperty(int index) {
    if (index < 0 || index >= static_cast<int>(m_lineProperties.size()))
        return;
    m_lineProperties.erase(m_lineProperties.begin() + index);
}

void CTableComponent::UpdateFastMode() {
    int fast = m_bandSizeControl == 0 && m_lineProperties.empty() ? 1 : 0;
    for (const ItemList* list : {&m_cells, &m_bItems, &m_fItems}) {
        for (const auto& item : *list) {
            if (item->GetAutoSize())
                fast = 0;
        }
    }
    SetFastFlag(fast);
}

int CTableComponent::Layout(const LayoutParams& params) {
    if (!params.draw || params.startPosition != 0)
        return GetRHeight();
    // The table's own area is its band offset moved down to the table.
    LayoutParams tableParams = params;
    tableParams.offsetY = params.offsetY + GetRy();
    ItemPlacement placement;
    placement.params = &tableParams;
    placement.owner = this;
    placement.bandId = CString(u"TABLE");
    placement.x = params.originX + GetRx();
    placement.y = tableParams.offsetY;
    placement.pageBandMarker = m_pageBandMarker;
    for (const ItemList* list : {&m_bItems, &m_cells, &m_fItems})
        for (const auto& item : *list)
            PlaceItem(placement, *item);
    return GetRHeight();
}
