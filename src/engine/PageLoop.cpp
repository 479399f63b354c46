#include "engine/PageLoop.h"

#include <exception>

#include "platform/Exceptions.h"
#include "repository/CBandPage.h"
#include "repository/CDCBand.h"
#include "repository/CReportForm.h"
#include "repository/LayoutServices.h"
#include "repository/component/CBaseComponent.h"

namespace {

// What a counting pass leaves in the form besides the page count: where each
// group of the root's main band starts and under which name, the carried
// values each page starts with, and which pages belong side by side.
class PageBookkeeping {
public:
    explicit PageBookkeeping(CReportForm& form) : m_form(form) {}

    void BeforePage(int page) {
        CBaseComponent* root = m_form.GetRootComponent();
        const CDCBand* band = root->GetBandCount() > 1 ? root->GetBand(1) : nullptr;
        if (!band || band->GetGroupIndex() == m_group)
            return;
        m_group = band->GetGroupIndex();
        m_form.m_groupStartPages->Add(page);
        CString name;
        if (m_group == 1) {
            name = band->GetId();
        } else if (const CBandPage* bandPage = band->GetBandPage(m_group - 2)) {
            name = bandPage->GetName();
        }
        m_form.m_groupKeys->Add(name);
    }

    void AfterPage(int page) {
        m_form.RecordCarryValues(page);
        // Pages that continue sideways are counted until the row of them
        // ends; a page that stands alone joins the run of single pages.
        if (m_form.m_pageContinuesGroup != 0) {
            ++m_sideways;
        } else if (m_sideways >= 1) {
            m_form.AppendGroupPageRun(m_sideways + 1);
            m_sideways = 0;
        } else {
            m_form.AppendGroupPageRun(1);
        }
    }

private:
    CReportForm& m_form;
    int m_group = 0;
    int m_sideways = 0;
};

CString PageError(int page, const CString& message) {
    CString text;
    text.Format(u"page %d: ", page);
    return text + message;
}

// One pass: every page laid out with the draw flag, until the root sets the
// last-page flag or the cap is reached.
PageLoopResult RunPass(CReportForm& form, CDC& dc, const PageLoopOptions& options, int exportMode, int draw,
                       bool bookkeeping, const std::function<bool(int)>& beforePage,
                       const std::function<bool(int)>& onPage) {
    PageLoopResult result;
    CBaseComponent* root = form.GetRootComponent();
    ILayoutServices* services = form.GetLayoutServices();
    ExpressionContext& context = services->GetExpressionContext();
    const int totalPages = form.m_totalPages;
    // A drawing pass after a counting one keeps what the counting recorded.
    CArray<int> countedRuns = form.m_groupPageRuns;
    form.ResetRunState(exportMode);
    form.m_totalPages = totalPages;
    if (!bookkeeping)
        form.m_groupPageRuns = std::move(countedRuns);
    PageBookkeeping pages(form);
    if (bookkeeping) {
        form.m_groupStartPages->RemoveAll();
        form.m_groupKeys->RemoveAll();
    }
    context.totalPages = static_cast<unsigned>(totalPages > 0 ? totalPages : 0);

    LayoutParams params;
    params.form = &form;
    params.dc = &dc;
    params.draw = draw;
    params.scale = options.scale;
    int page = 0;
    try {
        while (!form.m_lastPageDone) {
            if (page >= options.pageCap) {
                result.error.Format(u"the report did not end within the page cap of %d pages",
                                    options.pageCap);
                result.pages = page;
                return result;
            }
            ++page;
            if (beforePage && !beforePage(page)) {
                result.error = CString(u"the run was stopped");
                result.pages = page - 1;
                return result;
            }
            form.m_currentPage = page;
            context.currentPage = static_cast<unsigned>(page);
            if (bookkeeping)
                pages.BeforePage(page);
            form.m_pageValues = std::make_unique<CMapStringToString>();
            root->Layout(params);
            form.m_pageValues.reset();
            if (bookkeeping)
                pages.AfterPage(page);
            if (onPage && !onPage(page))
                break;
        }
    } catch (const CException& e) {
        result.error =
            PageError(page, e.GetErrorMessage().IsEmpty() ? CString(e.what()) : e.GetErrorMessage());
    } catch (const std::exception& e) {
        result.error = PageError(page, CString::FromUtf8(e.what()));
    }
    result.pages = page;
    result.ok = result.error.IsEmpty();
    return result;
}

} // namespace

namespace {

bool CheckRunnable(CReportForm& form, PageLoopResult& result) {
    if (!form.GetRootComponent()) {
        result.error = CString(u"the report has no root component");
        return false;
    }
    if (!form.GetLayoutServices()) {
        result.error = CString(u"the report has no layout services");
        return false;
    }
    return true;
}

PageLoopResult CountPages(CReportForm& form, CDC& dc, const PageLoopOptions& options) {
    auto paginated = [&options](int page) {
        if (options.onPaginated)
            options.onPaginated(page);
        return true;
    };
    return RunPass(form, dc, options, kPaginationExportMode, 0, true, options.beforePaginating, paginated);
}

} // namespace

PageLoopResult PaginateForm(CReportForm& form, CDC& dc, const PageLoopOptions& options) {
    PageLoopResult result;
    if (!CheckRunnable(form, result))
        return result;
    form.m_totalPages = 0;
    result = CountPages(form, dc, options);
    if (result.ok)
        form.m_totalPages = result.pages;
    return result;
}

PageLoopResult RunPageLoop(CReportForm& form, CDC& dc, const PageLoopOptions& options,
                           const std::function<bool(int page)>& onPage) {
    PageLoopResult result;
    if (!CheckRunnable(form, result))
        return result;
    form.GetRootComponent()->ResolveMetaColumns(&form);
    if (options.paginate) {
        form.m_totalPages = 0;
        PageLoopResult counted = CountPages(form, dc, options);
        if (!counted.ok)
            return counted;
        form.m_totalPages = counted.pages;
    }
    return RunPass(form, dc, options, options.exportMode, 1, !options.paginate, {}, onPage);
}
