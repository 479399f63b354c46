#include "repository/component/CBaseComponent.h"

#include <algorithm>

#include "platform/Exceptions.h"
#include "repository/CReportForm.h"
#include "repository/LayoutServices.h"
#include "repository/component/ItemPlacement.h"
#include "repository/item/CReportItem.h"
#include "supporter/ValueConvert.h"

namespace {

// Registered positions at or behind an inserted band move one place on.
void ShiftBands(IndexMap& map, int from) {
    for (auto& entry : map) {
        if (entry.second.GetBand() >= from)
            entry.second.SetBand(entry.second.GetBand() + 1);
    }
}

CReportItem* FindIn(const ItemList& items, const CString& id) {
    for (const auto& item : items) {
        if (item->GetId() == id)
            return item.get();
    }
    return nullptr;
}

CReportItem* FindInComponents(const ComponentList& components, const CString& id) {
    for (const auto& c : components) {
        if (CReportItem* item = c->FindItem(id))
            return item;
    }
    return nullptr;
}

} // namespace

CBaseComponent::CBaseComponent(const CString& type, const CString& id, int rx, int ry, int rwidth,
                               int rheight, int ly, const CString& sqlid, BandList bands)
    : CReportComponent(type, id, rx, ry, rwidth, rheight, ly, sqlid), m_bands(std::move(bands)) {}

CBaseComponent::CBaseComponent(const CBaseComponent& other)
    : CReportComponent(other), m_bandIndex(other.m_bandIndex), m_itemIndex(other.m_itemIndex),
      m_componentIndex(other.m_componentIndex), m_lastResetPage(other.m_lastResetPage),
      m_nested(other.m_nested) {
    for (const auto& band : other.m_bands)
        m_bands.push_back(band->Clone());
    AdoptChildren();
}

std::unique_ptr<CReportComponent> CBaseComponent::Clone() const {
    return std::make_unique<CBaseComponent>(*this);
}

// Copied children still point at nothing; they belong to this component.
void CBaseComponent::AdoptChildren() {
    for (auto& band : m_bands) {
        for (auto& child : band->GetComponents())
            child->SetParent(this);
        for (const auto& page : band->GetBandPages()) {
            for (auto& child : page->GetComponents())
                child->SetParent(this);
        }
    }
}

CDCBand& CBaseComponent::BandAt(int bandPosition) const {
    if (bandPosition < 0 || bandPosition >= GetBandCount())
        throw CInvalidArgException();
    return *m_bands[static_cast<size_t>(bandPosition)];
}

CDCBand* CBaseComponent::GetBand(int index) const {
    return &BandAt(index);
}

void CBaseComponent::AppendBand(std::unique_ptr<CDCBand> band) {
    if (!band)
        return;
    const CString id = band->GetId();
    m_bands.push_back(std::move(band));
    m_bandIndex[id] = CIndex(GetBandCount() - 1, 0);
}

void CBaseComponent::InsertBand(int position, std::unique_ptr<CDCBand> band) {
    if (!band)
        return;
    if (position < 0 || position >= GetBandCount()) {
        AppendBand(std::move(band));
        return;
    }
    const CString id = band->GetId();
    m_bands.insert(m_bands.begin() + position, std::move(band));
    ShiftBands(m_bandIndex, position);
    ShiftBands(m_itemIndex, position);
    ShiftBands(m_componentIndex, position);
    m_bandIndex[id] = CIndex(position, 0);
}

void CBaseComponent::AddBandItem(int bandPosition, std::unique_ptr<CReportItem> item) {
    CDCBand& band = BandAt(bandPosition);
    if (!item)
        return;
    const CString id = item->GetId();
    if (band.GetCurEditing() < 2) {
        band.AddItem(std::move(item));
        m_itemIndex[id] = CIndex(bandPosition, band.GetItemCount() - 1);
        return;
    }
    CBandPage* page = band.GetBandPage(band.GetCurEditing() - 2);
    if (!page)
        throw CInvalidArgException();
    page->AddItem(std::move(item));
    m_itemIndex[id] = CIndex(bandPosition, page->GetItemCount() - 1);
}

void CBaseComponent::AddBandPageItem(int bandPosition, std::unique_ptr<CReportItem> item, int pagePosition) {
    CBandPage* page = BandAt(bandPosition).GetBandPage(pagePosition);
    if (!page)
        throw CInvalidArgException();
    if (!item)
        return;
    const CString id = item->GetId();
    page->AddItem(std::move(item));
    m_itemIndex[id] = CIndex(bandPosition, page->GetItemCount() - 1);
}

void AddChildComponent(CBaseComponent* component, int bandPosition, std::unique_ptr<CReportComponent> child) {
    CDCBand& band = component->BandAt(bandPosition);
    if (!child)
        return;
    child->SetParent(component);
    const CString id = child->GetId();
    if (band.GetCurEditing() < 2) {
        band.AddComponent(std::move(child));
        component->m_componentIndex[id] = CIndex(bandPosition, band.GetComponentCount() - 1);
        return;
    }
    CBandPage* page = band.GetBandPage(band.GetCurEditing() - 2);
    if (!page)
        throw CInvalidArgException();
    page->AddComponent(std::move(child));
    component->m_componentIndex[id] = CIndex(bandPosition, page->GetComponentCount() - 1);
}

void AddChildComponentToPage(CBaseComponent* component, int bandPosition,
                             std::unique_ptr<CReportComponent> child, int pagePosition) {
    CBandPage* page = component->BandAt(bandPosition).GetBandPage(pagePosition);
    if (!page)
        throw CInvalidArgException();
    if (!child)
        return;
    child->SetParent(component);
    const CString id = child->GetId();
    page->AddComponent(std::move(child));
    component->m_componentIndex[id] = CIndex(bandPosition, page->GetComponentCount() - 1);
}

int CBaseComponent::FindBandIndex(const CString& id) const {
    auto it = m_bandIndex.find(id);
    return it == m_bandIndex.end() ? -1 : it->second.GetBand();
}

CDCBand* CBaseComponent::FindBand(const CString& id) const {
    const int index = FindBandIndex(id);
    if (index < 0 || index >= GetBandCount())
        return nullptr;
    return m_bands[static_cast<size_t>(index)].get();
}

void CBaseComponent::RestackBands() {
    int top = 0;
    for (auto& band : m_bands) {
        band->SetTop(top);
        top = band->GetBottom();
    }
}

CReportItem* CBaseComponent::FindItem(const CString& id) const {
    for (const auto& band : m_bands) {
        if (CReportItem* item = FindIn(band->GetItems(), id))
            return item;
        for (const auto& page : band->GetBandPages()) {
            if (CReportItem* item = FindIn(page->GetItems(), id))
                return item;
        }
        if (CReportItem* item = FindInComponents(band->GetComponents(), id))
            return item;
        for (const auto& page : band->GetBandPages()) {
            if (CReportItem* item = FindInComponents(page->GetComponents(), id))
                return item;
        }
    }
    return nullptr;
}

CReportComponent* CBaseComponent::FindComponent(const CString& id) {
    if (GetId() == id)
        return this;
    for (const auto& band : m_bands) {
        for (const auto& child : band->GetComponents()) {
            if (CReportComponent* found = child->FindComponent(id))
                return found;
        }
        for (const auto& page : band->GetBandPages()) {
            for (const auto& child : page->GetComponents()) {
                if (CReportComponent* found = child->FindComponent(id))
                    return found;
            }
        }
    }
    return nullptr;
}

CBaseComponent* CBaseComponent::FindItemOwner(const CString& id) {
    auto holds = [&id](const ItemList& items) {
        for (const auto& item : items) {
            if (item->GetId().CompareNoCase(id) == 0)
                return true;
        }
        return false;
    };
    for (const auto& band : m_bands) {
        if (holds(band->GetItems()))
            return this;
        for (const auto& page : band->GetBandPages()) {
            if (holds(page->GetItems()))
                return this;
        }
    }
    for (const auto& band : m_bands) {
        auto search = [&](const ComponentList& children) -> CBaseComponent* {
            for (const auto& child : children) {
                if (auto* data = dynamic_cast<CBaseComponent*>(child.get())) {
                    if (CBaseComponent* owner = data->FindItemOwner(id))
                        return owner;
                }
            }
            return nullptr;
        };
        if (CBaseComponent* owner = search(band->GetComponents()))
            return owner;
        for (const auto& page : band->GetBandPages()) {
            if (CBaseComponent* owner = search(page->GetComponents()))
                return owner;
        }
    }
    return nullptr;
}

CString CBaseComponent::MakeBandCode(int kind, int level) {
    static const char16_t* const fixed[] = {u"PH", u"PF", u"MP", u"DH", u"DA"};
    if (kind >= 0 && kind <= 4)
        return CString(fixed[kind]);
    if (kind == 5 || kind == 6)
        return CString(kind == 5 ? u"GH" : u"GF") + IntToString(level);
    return CString();
}

CDCBand* CBaseComponent::FindBandOfComponent(const CString& componentId) const {
    auto holds = [&componentId](const ComponentList& children) {
        return std::any_of(children.begin(), children.end(),
                           [&componentId](const auto& child) { return child->GetId() == componentId; });
    };
    for (const auto& band : m_bands) {
        if (holds(band->GetComponents()))
            return band.get();
        for (const auto& page : band->GetBandPages()) {
            if (holds(page->GetComponents()))
                return band.get();
        }
    }
    return nullptr;
}

CReportComponent* CBaseComponent::GetBandComponent(int bandPosition, int position) const {
    const CDCBand& band = BandAt(bandPosition);
    const ComponentList* list = &band.GetComponents();
    if (band.GetCurEditing() >= 2) {
        const CBandPage* page = band.GetBandPage(band.GetCurEditing() - 2);
        if (!page)
            return nullptr;
        list = &page->GetComponents();
    }
    if (position < 0 || position >= static_cast<int>(list->size()))
        return nullptr;
    return (*list)[static_cast<size_t>(position)].get();
}

int CBaseComponent::GetComponentPosition(const CString& id) const {
    auto it = m_componentIndex.find(id);
    return it == m_componentIndex.end() ? -1 : it->second.GetPosition();
}

template <class Visit> void CBaseComponent::ForEachChild(Visit&& visit) const {
    for (const auto& band : m_bands) {
        for (const auto& child : band->GetComponents())
            visit(*child);
        for (const auto& page : band->GetBandPages()) {
            for (const auto& child : page->GetComponents())
                visit(*child);
        }
    }
}

void CBaseComponent::SetChildrenRHeight(int height) {
    ForEachChild([height](CReportComponent& child) { child.SetRHeight(height); });
}

void CBaseComponent::ResetLayout(CReportForm* form) {
    m_resumeIndex = 0;
    m_nested = false;
    if (form)
        form->m_pageContinuesGroup = 0;
    ResetBandChildren(form);
}

void CBaseComponent::ResetBandChildren(CReportForm* form) {
    for (auto& band : m_bands) {
        for (const auto& child : band->GetComponents())
            child->ResetLayout(form);
        for (const auto& page : band->GetBandPages()) {
            for (const auto& child : page->GetComponents())
                child->ResetLayout(form);
        }
        band->SetGroupIndex(1);
    }
}

void CBaseComponent::ClearOutput() {
    ForEachChild([](CReportComponent& child) { child.ClearOutput(); });
}

void CBaseComponent::CollectSqlIdsRecursive(CStringArray& list) const {
    CollectSqlIds(list);
    ForEachChild([&list](CReportComponent& child) { child.CollectSqlIdsRecursive(list); });
}

int CBaseComponent::ResolveMetaColumns(CReportForm* form) {
    ILayoutServices* services = form ? form->GetLayoutServices() : nullptr;
    auto resolve = [&](const ItemList& items, const ComponentList& children) {
        for (const auto& item : items) {
            // The first row's value stands in for the column on every page.
            if (item->GetType() == u"METACOLUMN" && services)
                item->SetValue(services->GetDatasetFirstRowValue(item->GetSqlId(), item->GetColumnName()));
        }
        for (const auto& child : children)
            child->ResolveMetaColumns(form);
    };
    for (const auto& band : m_bands) {
        resolve(band->GetItems(), band->GetComponents());
        for (const auto& page : band->GetBandPages())
            resolve(page->GetItems(), page->GetComponents());
    }
    return 1;
}

namespace {

void AppendEdges(const ItemList& items, const ColumnEdgeParams& params, std::vector<int>& edges) {
    for (const auto& item : items) {
        const CString& type = item->GetType();
        if (type == u"CIRCLE" || (type == u"LINE" && !params.lineItems))
            continue;
        const int left = item->GetTopLeft().x + params.xOffset;
        const int right = item->GetBottomRight().x + params.xOffset;
        if (type == u"RECTANGLE")
            edges.insert(edges.end(), {left + 1, right + 1, left, right, right, right, left + 1, right + 1});
        else
            edges.insert(edges.end(), {left, right});
    }
}

} // namespace

void CBaseComponent::CollectColumnEdges(const ColumnEdgeParams& params, std::vector<int>& edges) const {
    const bool dataOnly = params.mode.TakesDataOnly();
    auto visit = [&](const CDCBand& band, const ItemList& items, const ComponentList& children) {
        if (!(band.GetId() == u"MP" && dataOnly))
            AppendEdges(items, params, edges);
        for (const auto& child : children) {
            if (params.pageSelector == 1 && child->GetType() == u"TABLE" && dataOnly)
                continue;
            child->CollectColumnEdges(params, edges);
        }
    };
    for (const auto& band : m_bands) {
        if (params.pageSelector == -1 || params.pageSelector == 1)
            visit(*band, band->GetItems(), band->GetComponents());
        if (params.pageSelector == -1) {
            for (const auto& page : band->GetBandPages())
                visit(*band, page->GetItems(), page->GetComponents());
        } else if (params.pageSelector >= 2) {
            if (const CBandPage* page = band->GetBandPage(params.pageSelector - 2))
                visit(*band, page->GetItems(), page->GetComponents());
        }
    }
}

int CBaseComponent::GetAbsoluteX() const {
    const CReportComponent* parent = GetParent();
    if (parent && (parent->GetType() == u"MDC" || parent->GetType() == u"SDC")) {
        if (const auto* holder = dynamic_cast<const CBaseComponent*>(parent))
            return holder->GetAbsoluteX() + GetRx();
    }
    return GetRx();
}

int CBaseComponent::GetAbsoluteY() const {
    return GetRy();
}
