#include "engine/PageLoop.h"

#include <exception>

#include "platform/Exceptions.h"
#include "repository/CReportForm.h"
#include "repository/LayoutServices.h"
#include "repository/component/CBaseComponent.h"

namespace {

CString PageError(int page, const CString& message) {
    CString text;
    text.Format(u"page %d: ", page);
    return text + message;
}

// One pass: every page laid out with the draw flag, until the root sets the
// last-page flag or the cap is reached.
PageLoopResult RunPass(CReportForm& form, CDC& dc, const PageLoopOptions& options, int exportMode, int draw,
                       const std::function<bool(int)>& onPage) {
    PageLoopResult result;
    CBaseComponent* root = form.GetRootComponent();
    ILayoutServices* services = form.GetLayoutServices();
    ExpressionContext& context = services->GetExpressionContext();
    const int totalPages = form.m_totalPages;
    form.ResetRunState(exportMode);
    form.m_totalPages = totalPages;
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
            form.m_currentPage = page;
            context.currentPage = static_cast<unsigned>(page);
            root->Layout(params);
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

PageLoopResult RunPageLoop(CReportForm& form, CDC& dc, const PageLoopOptions& options,
                           const std::function<bool(int page)>& onPage) {
    PageLoopResult result;
    if (!form.GetRootComponent()) {
        result.error = CString(u"the report has no root component");
        return result;
    }
    if (!form.GetLayoutServices()) {
        result.error = CString(u"the report has no layout services");
        return result;
    }
    form.GetRootComponent()->ResolveMetaColumns(&form);
    form.m_totalPages = 0;
    if (options.paginate) {
        auto paginated = [&options](int page) {
            if (options.onPaginated)
                options.onPaginated(page);
            return true;
        };
        PageLoopResult counted = RunPass(form, dc, options, kPaginationExportMode, 0, paginated);
        if (!counted.ok)
            return counted;
        form.m_totalPages = counted.pages;
    }
    return RunPass(form, dc, options, options.exportMode, 1, onPage);
}
