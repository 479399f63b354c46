#include "engine/SheetPlanner.h"

#include "export/XLS/SortUniqueInts.h"
#include "repository/CReportForm.h"
#include "repository/CReportInfo.h"
#include "repository/component/CBaseComponent.h"
#include "repository/component/ReferenceTags.h"

namespace {

CString EvaluateTitle(CReportForm& form, const CString& text) {
    CBaseComponent* root = form.GetRootComponent();
    return root && !text.IsEmpty() ? EvaluateReferenceText(&form, root, text) : CString();
}

} // namespace

SheetPlanner::SheetPlanner(CReportForm& form, const SheetPlanSettings& settings, int fromPage, int toPage)
    : m_form(form), m_settings(settings), m_fromPage(fromPage), m_toPage(toPage) {
    m_kind = settings.sheetPerMasterPage ? SheetPlanKind::Group
             : settings.sheetPerPage     ? SheetPlanKind::Page
                                         : SheetPlanKind::Continuous;
    if (m_settings.pagesPerSheet < 1)
        m_settings.pagesPerSheet = 100;
    // Plans that start sheets of their own leave the columns to each page.
    if (m_kind == SheetPlanKind::Continuous) {
        m_grid = CollectGrid(IsNoPagingOption() ? 1 : -1);
        if (static_cast<int>(m_grid.size()) > m_settings.maxGridPositions) {
            m_gridTooWide = true;
            m_grid = CollectGrid(1);
        }
    }
}

bool SheetPlanner::IsNoPagingOption() const {
    for (const CString& name : m_settings.noPagingOptions)
        if (m_settings.option.CompareNoCase(name) == 0)
            return true;
    return false;
}

std::vector<int> SheetPlanner::CollectGrid(int page) const {
    std::vector<int> edges;
    CBaseComponent* root = m_form.GetRootComponent();
    if (!root)
        return edges;
    ColumnEdgeParams params;
    params.form = &m_form;
    params.pageSelector = page;
    params.lineItems = m_settings.lineItems;
    root->CollectColumnEdges(params, edges);
    return SortUniqueInts(edges);
}

CString SheetPlanner::GroupTitle(int index) const {
    const CStringArray* names = m_form.m_groupKeys.get();
    if (!names || index < 0 || index >= names->GetSize())
        return CString();
    return EvaluateTitle(m_form, names->GetAt(index));
}

CString SheetPlanner::FirstSheetTitle(CString& baseName) {
    if (!m_settings.nameIsDefault)
        return CString();
    CString title;
    if (const CReportInfo* info = m_form.GetReportInfo())
        title = EvaluateTitle(m_form, info->GetTitle());
    if (m_kind == SheetPlanKind::Group) {
        if (!title.IsEmpty())
            baseName = title;
        const CString group = GroupTitle(0);
        if (!group.IsEmpty())
            title = group;
    }
    return title;
}

SheetBreak SheetPlanner::AfterPage(int page) {
    SheetBreak next;
    switch (m_kind) {
    case SheetPlanKind::Continuous:
        if (page >= m_toPage || m_fromPage == m_toPage)
            break;
        ++m_pagesSincePlan;
        if (m_gridTooWide || IsNoPagingOption()) {
            m_grid = CollectGrid(page + 1);
            next.newSheet = true;
            next.position = page;
        } else if (m_pagesSincePlan % m_settings.pagesPerSheet == 0) {
            next.newSheet = true;
            next.position = m_pagesSincePlan / m_settings.pagesPerSheet;
        }
        break;
    case SheetPlanKind::Page:
        if (page >= m_toPage || m_fromPage == m_toPage)
            break;
        m_grid.clear();
        ++m_pagesSincePlan;
        next.newSheet = true;
        next.position = page;
        break;
    case SheetPlanKind::Group: {
        const CArray<int>* starts = m_form.m_groupStartPages.get();
        if (page >= m_toPage || !starts || starts->GetSize() <= 1 || m_groupIndex >= starts->GetSize() ||
            starts->GetAt(m_groupIndex) != page + 1)
            break;
        m_grid.clear();
        next.newSheet = true;
        next.position = m_sheetIndex;
        if (m_settings.nameIsDefault)
            next.name = GroupTitle(m_groupIndex);
        ++m_sheetIndex;
        ++m_groupIndex;
        break;
    }
    }
    return next;
}
