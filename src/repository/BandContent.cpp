#include "repository/BandContent.h"

#include "repository/ModelTypes.h"
#include "repository/component/CReportComponent.h"
#include "repository/item/CReportItem.h"

namespace band_content {

bool IsDataComponent(const CReportComponent& component, bool withGrid) {
    const CString& type = component.GetType();
    return type == CString("MDC") || type == CString("SDC") || type == CString("CROSSTAB") ||
           (withGrid && type == CString("GRID"));
}

int CountDataComponents(const ComponentList& components, bool withGrid) {
    int count = 0;
    for (const auto& c : components) {
        if (IsDataComponent(*c, withGrid))
            ++count;
    }
    return count;
}

CReportComponent* RankedDataComponent(const ComponentList& components, bool withGrid, int n) {
    for (const auto& c : components) {
        if (!IsDataComponent(*c, withGrid))
            continue;
        int before = 0;
        for (const auto& d : components) {
            if (d == c || !IsDataComponent(*d, withGrid))
                continue;
            if (d->GetRy() < c->GetRy() || (d->GetRy() == c->GetRy() && d->GetRx() < c->GetRx()))
                ++before;
        }
        if (before == n)
            return c.get();
    }
    return nullptr;
}

void ScaleItems(ItemList& items, double factor) {
    for (auto& item : items) {
        ItemPoint& q = item->GetTopLeft();
        ItemPoint& r = item->GetBottomRight();
        q.x = ScaleCoordinate(q.x, factor);
        q.y = ScaleCoordinate(q.y, factor);
        r.x = ScaleCoordinate(r.x, factor);
        r.y = ScaleCoordinate(r.y, factor);
        item->SetFontSize(ScaleCoordinate(item->GetFontSize(), factor));
        item->SetStoredHeight(item->GetHeight());
    }
}

void ScaleComponents(ComponentList& components, double factor) {
    for (auto& c : components) {
        c->SetRx(ScaleCoordinate(c->GetRx(), factor));
        c->SetRy(ScaleCoordinate(c->GetRy(), factor));
        c->SetRWidth(ScaleCoordinate(c->GetRWidth(), factor));
        c->SetRHeight(ScaleCoordinate(c->GetRHeight(), factor));
        c->SetLy(ScaleCoordinate(c->GetLy(), factor));
        c->ApplyScale(factor);
    }
}

ItemList CloneItems(const ItemList& items) {
    ItemList copy;
    copy.reserve(items.size());
    for (const auto& item : items)
        copy.push_back(item->Clone());
    return copy;
}

ComponentList CloneComponents(const ComponentList& components) {
    ComponentList copy;
    copy.reserve(components.size());
    for (const auto& c : components)
        copy.push_back(c->Clone());
    return copy;
}

} // namespace band_content
