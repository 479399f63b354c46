#include "db/ReportItemWalk.h"

#include "repository/CBandPage.h"
#include "repository/CDCBand.h"
#include "repository/CReportForm.h"
#include "repository/CSQLInfo.h"
#include "repository/component/CBaseComponent.h"
#include "repository/component/CDataComponent.h"
#include "repository/component/CTableComponent.h"
#include "repository/item/CReportItem.h"

namespace {

void VisitComponent(const CReportForm& form, const CReportComponent& component, const CSQLInfo* scope,
                    const ScopedItemVisitor& visitor) {
    if (dynamic_cast<const CDataComponent*>(&component))
        scope = form.FindSqlInfo(component.GetSqlId());
    else if (!component.GetSqlId().IsEmpty())
        scope = nullptr;
    if (visitor.component)
        visitor.component(component, scope);
    const auto item = [&](const CReportItem& each) {
        if (visitor.item)
            visitor.item(component, each, scope);
    };
    if (const auto* table = dynamic_cast<const CTableComponent*>(&component)) {
        for (const auto& cell : table->GetCells())
            item(*cell);
        return;
    }
    const auto* holder = dynamic_cast<const CBaseComponent*>(&component);
    if (!holder)
        return;
    const auto visit = [&](const ItemList& items, const ComponentList& children) {
        for (const auto& each : items)
            item(*each);
        for (const auto& child : children)
            VisitComponent(form, *child, scope, visitor);
    };
    for (const auto& band : holder->GetBands()) {
        if (visitor.band)
            visitor.band(component, *band, scope);
        visit(band->GetItems(), band->GetComponents());
        for (const auto& page : band->GetBandPages())
            visit(page->GetItems(), page->GetComponents());
    }
}

} // namespace

void VisitScopedItems(const CReportForm& form, const ScopedItemVisitor& visitor) {
    if (form.GetRootComponent())
        VisitComponent(form, *form.GetRootComponent(), nullptr, visitor);
}
