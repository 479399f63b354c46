#include "engine/SheetPlanner.h"

#include "document/ZelDocument.h"
#include "export/ExportOptions.h"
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

// The report's title as a sheet's name. A title written as plain words is
// its own name: read as an expression, "2026년 하반기" would be two operands
// of which only the last is kept, and "Sales (2026)" a call. A title that
// quotes a text, names a reference or calls a function ("name(") is
// evaluated.
CString ReportTitleName(CReportForm& form, const CString& title) {
    const std::u16string_view text = title.View();
    bool expression = text.find_first_of(u"':") != std::u16string_view::npos;
    for (size_t i = 1; i < text.size() && !expression; ++i)
        expression = text[i] == u'(' && text[i - 1] != u' ' && text[i - 1] != u'(';
    return expression ? EvaluateTitle(form, title) : title;
}

} // namespace

CString SheetBaseName(const ExportSettings& settings) {
    return settings.sheetName.IsEmpty() ? CString("Sheet") : settings.sheetName;
}

SheetPlanSettings MakeSheetPlanSettings(const ExportSettings& settings, const CString& option) {
    SheetPlanSettings plan;
    plan.option = option;
    plan.sheetPerPage = settings.sheetPerPage;
    plan.sheetPerMasterPage = settings.sheetPerMasterPage;
    plan.pagesPerSheet = settings.sheetPerPageCount;
    plan.nameIsDefault = SheetBaseName(settings) == CString("Sheet");
    plan.lineItems = settings.excelExportLineItem;
    plan.sheetPerReport = settings.sheetPerReport;
    plan.multiCount = settings.multiCount;
    return plan;
}

SheetPlanner::SheetPlanner(CReportForm& form, const SheetPlanSettings& settings, int fromPage, int toPage,
                           const ZelDocument* document)
    : m_form(form), m_settings(settings), m_fromPage(fromPage), m_toPage(toPage), m_document(document) {
    m_merged = document && document->IsMerged() && document->GetDocumentCount() > 1 &&
               (settings.multiCount < 2 || settings.sheetPerReport);
    m_kind = settings.sheetPerMasterPage ? SheetPlanKind::Group
             : settings.sheetPerPage     ? SheetPlanKind::Page
             : m_merged                  ? SheetPlanKind::Report
                                         : SheetPlanKind::Continuous;
    if (settings.continuousOnly)
        m_kind = SheetPlanKind::Continuous;
    if (m_settings.pagesPerSheet < 1)
        m_settings.pagesPerSheet = 100;
    if (m_settings.nameIsDefault) {
        if (document)
            m_reportTitle = document->GetDocumentName();
        if (m_reportTitle.IsEmpty())
            if (const CReportInfo* info = m_form.GetReportInfo())
                m_reportTitle = ReportTitleName(m_form, info->GetTitle());
    }
    m_title = m_reportTitle;
    // A range that starts inside a later report begins with that report's
    // columns and name.
    if (m_merged) {
        m_reportIndex = ReportOfPage(fromPage);
        if (m_reportIndex > 0 && m_settings.nameIsDefault)
            m_title = document->GetMergedDocumentName(m_reportIndex - 1);
    }
    // Plans that start sheets of their own leave the columns to each page.
    if (settings.continuousOnly && (settings.sheetPerPage || settings.sheetPerMasterPage)) {
        // The devices fill the empty grid with each page's edges.
    } else if (m_kind == SheetPlanKind::Continuous || m_kind == SheetPlanKind::Report) {
        m_grid = m_merged ? CollectReportGrid(m_reportIndex) : CollectGrid(IsNoPagingOption() ? 1 : -1);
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
    if (m_document) {
        edges = page < 0 ? m_document->CollectItemEdges(-1) : m_document->CollectPageItemEdges(page);
        return SortUniqueInts(edges);
    }
    CBaseComponent* root = m_form.GetRootComponent();
    if (!root)
        return edges;
    ColumnEdgeParams params;
    params.form = &m_form;
    params.pageSelector = page;
    params.lineItems = m_settings.lineItems;
    params.mode = m_settings.mode;
    root->CollectColumnEdges(params, edges);
    return SortUniqueInts(edges);
}

std::vector<int> SheetPlanner::CollectReportGrid(int report) const {
    std::vector<int> edges = m_document->CollectItemEdges(report);
    return SortUniqueInts(edges);
}

int SheetPlanner::ReportOfPage(int page) const {
    if (!m_merged)
        return 0;
    int report = 0;
    for (int i = 1; i < m_document->GetDocumentCount(); ++i)
        if (page >= m_document->GetDocumentStartPage(i))
            report = i;
    return report;
}

CString SheetPlanner::GroupTitle(int index) const {
    const CStringArray* names = m_form.m_groupKeys.get();
    if (!names || index < 0 || index >= names->GetSize())
        return CString();
    return EvaluateTitle(m_form, names->GetAt(index));
}

bool SheetPlanner::GroupStartsAt(int page) const {
    if (m_document)
        return m_document->GetPageMasterFlag(page) != 0;
    const CArray<int>* starts = m_form.m_groupStartPages.get();
    return starts && starts->GetSize() > 1 && m_groupIndex < starts->GetSize() &&
           starts->GetAt(m_groupIndex) == page;
}

CString SheetPlanner::FirstSheetTitle(CString& baseName) {
    if (!m_settings.nameIsDefault)
        return CString();
    CString title = m_title;
    if (m_kind == SheetPlanKind::Group) {
        if (!title.IsEmpty() && m_settings.naming == SheetNaming::Xls)
            baseName = title;
        const CString group = m_document ? m_document->GetPageMasterTitle(1) : GroupTitle(0);
        if (!group.IsEmpty())
            title = group;
    }
    m_baseName = baseName;
    return title;
}

void SheetPlanner::PlanPageName(int page, SheetBreak& next) {
    if (!m_settings.nameIsDefault || !m_merged) {
        // The first sheet carries the title itself; the later ones the
        // title and their number.
        ++m_nameCounter;
        if (m_settings.naming == SheetNaming::Xlsx && m_settings.nameIsDefault && !m_title.IsEmpty())
            next.name = m_title + FormatString(CString("%d"), m_nameCounter);
        return;
    }
    const int report = ReportOfPage(page + 1);
    if (report == m_reportIndex) {
        if (!m_title.IsEmpty()) {
            ++m_nameCounter;
            m_nextName = m_title + FormatString(CString("%d"), m_nameCounter);
        }
    } else {
        // Each report's first sheet carries the report's name alone, as the
        // first report's does.
        m_title = m_document->GetMergedDocumentName(report - 1);
        m_reportIndex = report;
        m_nameCounter = 1;
        m_nextName = m_title;
    }
    next.name = m_nextName;
}

void SheetPlanner::PlanGroupName(int page, SheetBreak& next) {
    if (!m_settings.nameIsDefault)
        return;
    const CString group = m_document ? m_document->GetPageMasterTitle(page + 1) : GroupTitle(m_groupIndex);
    if (!m_merged) {
        next.name = group;
        // An untitled group's sheet: the report title and the sheet index
        // (the XLS writer numbers it after its base name).
        if (next.name.IsEmpty() && m_settings.naming == SheetNaming::Xlsx && !m_reportTitle.IsEmpty())
            next.name = m_reportTitle + FormatString(CString("%d"), m_sheetIndex);
        return;
    }
    const int report = ReportOfPage(page + 1);
    const bool xls = m_settings.naming == SheetNaming::Xls;
    if (report == m_reportIndex) {
        ++m_nameCounter;
        // An untitled group within a report: numbered after the report
        // (XLS: after the writer's base name, which is the report's name).
        if (!group.IsEmpty())
            m_nextName = group;
        else if (xls)
            m_nextName =
                m_title.IsEmpty() ? CString() : m_baseName + FormatString(CString("%d"), m_nameCounter);
        else
            m_nextName = m_title.IsEmpty() ? CString() : m_title + FormatString(CString("%d"), m_nameCounter);
    } else {
        m_title = m_document->GetMergedDocumentName(report - 1);
        m_reportIndex = report;
        m_nameCounter = 1;
        m_nextName = group.IsEmpty() ? m_title : group;
        if (xls) {
            m_baseName = m_title.IsEmpty() ? CString("Sheet") : m_title;
            next.baseName = m_baseName;
        }
    }
    next.name = m_nextName;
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
        // The sheets after the first are named after the report, as the
        // first one is: the XLSX writer's numbered names would be "Sheet2".
        if (next.newSheet && m_settings.naming == SheetNaming::Xlsx && m_settings.nameIsDefault &&
            !m_title.IsEmpty())
            next.name = m_title + FormatString(CString("%d"), next.position + 1);
        break;
    case SheetPlanKind::Report: {
        if (page >= m_toPage || m_fromPage == m_toPage)
            break;
        const int report = ReportOfPage(page + 1);
        if (report == m_reportIndex)
            break;
        if (m_settings.nameIsDefault)
            m_title = m_document->GetMergedDocumentName(report - 1);
        m_reportIndex = report;
        m_grid = CollectReportGrid(report);
        ++m_pagesSincePlan;
        next.newSheet = true;
        next.position = report;
        if (m_settings.nameIsDefault)
            next.name = m_title;
        break;
    }
    case SheetPlanKind::Page:
        if (page >= m_toPage || m_fromPage == m_toPage)
            break;
        m_grid.clear();
        ++m_pagesSincePlan;
        next.newSheet = true;
        next.position = page;
        PlanPageName(page, next);
        break;
    case SheetPlanKind::Group:
        if (page >= m_toPage || !GroupStartsAt(page + 1))
            break;
        m_grid.clear();
        next.newSheet = true;
        next.position = m_sheetIndex;
        PlanGroupName(page, next);
        ++m_sheetIndex;
        ++m_groupIndex;
        break;
    }
    return next;
}
