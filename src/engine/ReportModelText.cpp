#include "engine/ReportModelText.h"

#include "repository/CDCBand.h"
#include "repository/CPageInfo.h"
#include "repository/CReportForm.h"
#include "repository/component/CBaseComponent.h"

namespace {

void DescribeComponent(const CReportComponent* component, ReportModelCounts& counts, std::string& tree,
                       int depth) {
    ++counts.components;
    tree += std::string(static_cast<size_t>(depth) * 2, ' ') + component->GetType().ToUtf8() + " " +
            component->GetId().ToUtf8() + "\n";
    const auto* base = dynamic_cast<const CBaseComponent*>(component);
    if (!base)
        return;
    for (const auto& band : base->GetBands()) {
        ++counts.bands;
        counts.items += band->GetItemCount();
        tree += std::string(static_cast<size_t>(depth) * 2 + 2, ' ') + "band " + band->GetId().ToUtf8() +
                ": " + std::to_string(band->GetItemCount()) + " items\n";
        for (const auto& child : band->GetComponents())
            DescribeComponent(child.get(), counts, tree, depth + 2);
    }
}

} // namespace

std::string DescribeReportModel(const CReportForm& form, ReportModelCounts* countsOut) {
    ReportModelCounts counts;
    std::string tree;
    if (form.GetRootComponent())
        DescribeComponent(form.GetRootComponent(), counts, tree, 0);
    std::string text;
    if (const CPageInfo* page = form.GetPageInfo())
        text += "page: " + page->GetPageSize().ToUtf8() + " " + page->GetOrientation().ToUtf8() + " " +
                std::to_string(page->GetWidth()) + "x" + std::to_string(page->GetHeight()) + "\n";
    text += "components: " + std::to_string(counts.components) + ", bands: " + std::to_string(counts.bands) +
            ", items: " + std::to_string(counts.items) + "\n" + tree;
    if (countsOut)
        *countsOut = counts;
    return text;
}
