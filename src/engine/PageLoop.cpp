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

// Readies the form for a pass: run state reset to the pass's export mode,
// the page count kept and, for a pass that does not count, the page runs the
// counting recorded.
void BeginPass(CReportForm& form, const ExportMode& mode, bool bookkeeping) {
    const int totalPages = form.m_totalPages;
    CArray<int> countedRuns = form.m_groupPageRuns;
    form.ResetRunState(mode);
    form.m_totalPages = totalPages;
    if (!bookkeeping)
        form.m_groupPageRuns = std::move(countedRuns);
    if (bookkeeping) {
        form.m_groupStartPages->RemoveAll();
        form.m_groupKeys->RemoveAll();
    }
    ExpressionContext& context = form.GetLayoutServices()->GetExpressionContext();
    context.totalPages = static_cast<unsigned>(totalPages > 0 ? totalPages : 0);
}

// Lays page `page` out; the page values live for the page only. An error of
// the layout is returned as text, never thrown.
CString LayoutOnePage(CReportForm& form, const LayoutParams& params, int page, PageBookkeeping* bookkeeping) {
    try {
        form.m_currentPage = page;
        form.GetLayoutServices()->GetExpressionContext().currentPage = static_cast<unsigned>(page);
        if (bookkeeping)
            bookkeeping->BeforePage(page);
        form.m_pageValues = std::make_unique<CMapStringToString>();
        form.GetRootComponent()->Layout(params);
        form.m_pageValues.reset();
        if (bookkeeping)
            bookkeeping->AfterPage(page);
    } catch (const CException& e) {
        form.m_pageValues.reset();
        return PageError(page, e.GetErrorMessage().IsEmpty() ? CString(e.what()) : e.GetErrorMessage());
    } catch (const std::exception& e) {
        form.m_pageValues.reset();
        return PageError(page, CString::FromUtf8(e.what()));
    }
    return CString();
}

// One pass: every page laid out with the draw flag, until the root sets the
// last-page flag or the cap is reached.
PageLoopResult RunPass(CReportForm& form, CDC& dc, const PageLoopOptions& options, const ExportMode& mode,
                       int draw, bool bookkeeping, const std::function<bool(int)>& beforePage,
                       const std::function<bool(int)>& onPage) {
    PageLoopResult result;
    BeginPass(form, mode, bookkeeping);
    PageBookkeeping pages(form);

    LayoutParams params;
    params.form = &form;
    params.dc = &dc;
    params.draw = draw;
    params.scale = options.scale;
    params.mode = mode;
    int page = 0;
    while (!form.m_lastPageDone) {
        if (page >= options.pageCap) {
            result.error.Format(u"the report did not end within the page cap of %d pages", options.pageCap);
            result.pages = page;
            return result;
        }
        ++page;
        if (beforePage && !beforePage(page)) {
            result.error = CString(u"the run was stopped");
            result.pages = page - 1;
            return result;
        }
        result.error = LayoutOnePage(form, params, page, bookkeeping ? &pages : nullptr);
        if (!result.error.IsEmpty())
            break;
        if (onPage && !onPage(page))
            break;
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
    return RunPass(form, dc, options, ExportMode::Pagination(), 0, true, options.beforePaginating, paginated);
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

PagePass::PagePass(CReportForm& form, const ExportMode& mode, double scale)
    : m_form(form), m_mode(mode), m_scale(scale) {
    if (form.GetRootComponent() && form.GetLayoutServices()) {
        form.GetRootComponent()->ResolveMetaColumns(&form);
        BeginPass(form, mode, false);
    }
}

bool PagePass::IsDone() const {
    return m_form.m_lastPageDone != 0;
}

bool PagePass::LayoutNext(CDC& dc, bool draw, CString& error) {
    PageLoopResult checked;
    if (!CheckRunnable(m_form, checked)) {
        error = checked.error;
        return false;
    }
    LayoutParams params;
    params.form = &m_form;
    params.dc = &dc;
    params.draw = draw ? 1 : 0;
    params.scale = m_scale;
    params.mode = m_mode;
    error = LayoutOnePage(m_form, params, ++m_page, nullptr);
    return error.IsEmpty();
}
