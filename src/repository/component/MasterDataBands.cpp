#include "repository/component/MasterDataBands.h"

#include <algorithm>
#include <map>

#include "repository/BandContent.h"
#include "repository/CReportForm.h"
#include "repository/component/CDataComponent.h"
#include "repository/component/ItemPlacement.h"
#include "repository/item/CReportItem.h"
#include "supporter/ValueConvert.h"

namespace master_bands {

namespace {

CBandPage* DesignPage(const CDCBand& band) {
    return band.GetGroupIndex() < 2 ? nullptr : band.GetBandPage(band.GetGroupIndex() - 2);
}

} // namespace

ComponentList& DesignComponents(CDCBand& band) {
    CBandPage* page = DesignPage(band);
    return page ? page->GetComponents() : band.GetComponents();
}

const ItemList& DesignItems(const CDCBand& band) {
    const CBandPage* page = DesignPage(band);
    return page ? page->GetItems() : band.GetItems();
}

std::vector<CReportComponent*> DesignDataComponents(const CDCBand& band) {
    std::vector<CReportComponent*> list;
    if (const CBandPage* page = DesignPage(band)) {
        for (int n = 0; n < page->GetDataComponentCount(); ++n)
            list.push_back(page->GetDataComponent(n));
    } else {
        for (int n = 0; n < band.GetDataComponentCount(); ++n)
            list.push_back(band.GetDataComponent(n));
    }
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    return list;
}

int DesignItemBottom(const CDCBand& band) {
    int bottom = 0;
    for (const auto& item : DesignItems(band))
        bottom = std::max(bottom, item->GetBottomRight().y);
    return bottom;
}

int EvaluatedHeight(CReportForm* form, CDataComponent* component, const CDCBand& band) {
    SetRowContext(form, band);
    const auto& expressions = band.GetExpressionMap();
    auto it = expressions.find(CString(u"3"));
    ILayoutServices* services = form ? form->GetLayoutServices() : nullptr;
    if (it == expressions.end() || !it->second.GetTree() || !services)
        return band.GetHeight();
    const CString value = services->EvaluateFormExpression(component, it->second.GetTree());
    return std::max(0, TruncateToInt(StringToDouble(value)));
}

void SetRowContext(CReportForm* form, const CDCBand& band) {
    if (!form)
        return;
    form->m_rowKind = band.GetBandKind();
    form->m_rowLevel = band.GetGroupLevel();
}

int LevelOf(const CString& bandName) {
    return bandName.GetLength() > 2 ? StringToInt(bandName.Mid(2)) : 0;
}

const LayoutSettings& Settings(const CReportForm* form) {
    static const LayoutSettings defaults;
    const ILayoutServices* services = form ? form->GetLayoutServices() : nullptr;
    return services ? services->GetLayoutSettings() : defaults;
}

bool IsGroupFooterName(const CString& name) {
    return name.GetLength() >= 3 && name.View().starts_with(u"GF");
}

void ResetDesignChildren(CDCBand& band, CReportForm* form) {
    auto reset = [form](ComponentList& children) {
        for (auto& child : children) {
            if (child->GetType() == u"TABLE") {
                child->SetContinued(0);
                child->SetFirstPart(1);
            }
            child->ResetLayout(form);
        }
    };
    reset(band.GetComponents());
    for (const auto& page : band.GetBandPages())
        reset(page->GetComponents());
}

bool NextPageDesign(CDCBand& band) {
    const int design = band.GetGroupIndex() < 1 ? 1 : band.GetGroupIndex();
    if (design - 1 < band.GetBandPageCount()) {
        band.SetGroupIndex(design + 1);
        return false;
    }
    band.SetGroupIndex(1);
    return true;
}

void PlaceDesignItems(const LayoutParams& params, CDataComponent* owner, const CDCBand& band, int x, int y,
                      const std::map<const CReportItem*, CString>* texts) {
    ItemPlacement placement;
    placement.params = &params;
    placement.owner = owner;
    placement.bandId = band.GetId();
    placement.bandKind = band.GetBandKind();
    placement.groupLevel = band.GetGroupLevel();
    placement.x = x;
    placement.y = y;
    placement.scratch = owner ? &owner->GetPlacementScratch() : nullptr;
    std::map<const CReportItem*, CString> suppressed;
    if (band.GetBandKind() == 4) {
        for (const CString& column : band.GetSuppColumns()) {
            for (const auto& item : DesignItems(band)) {
                if (item->GetColumnName() != column)
                    continue;
                if (item->GetType() == u"COLUMN" || item->GetType() == u"USERCOLUMN") {
                    CString text = BoundItemText(params.form, params.mode, owner, *item, placement.bandKind,
                                                 placement.groupLevel);
                    owner->SuppressRepeatedValue(column, text);
                    suppressed[item.get()] = text;
                }
                break;
            }
        }
    }
    for (const auto& item : DesignItems(band)) {
        auto it = suppressed.find(item.get());
        placement.text = it == suppressed.end() ? nullptr : &it->second;
        if (texts) {
            auto given = texts->find(item.get());
            if (given != texts->end())
                placement.text = &given->second;
        }
        PlaceItem(placement, *item);
    }
}

} // namespace master_bands
