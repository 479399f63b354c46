#pragma once
// The page loop as tests and the command line run it: the form's root lays
// out one page per call until it reports the last page. A first pass
// paginates (nothing drawn) to learn the page count that "totalpage"
// expressions read; the second pass draws each page on the device and hands
// it on at once, so nothing of a finished page is kept here.

#include <functional>

#include "platform/CString.h"
#include "repository/ExportMode.h"

class CDC;
class CReportForm;

struct PageLoopOptions {
    // A report that has not ended after this many pages is stopped with an
    // error: a layout that never finishes must not run forever.
    int pageCap = 1000000;
    // Without the pagination pass the page count is not known while drawing.
    bool paginate = true;
    double scale = 1.0;
    // What the drawing pass lays the pages out for.
    ExportMode exportMode = ExportMode::Screen();
    // Told of each page the pagination pass has laid out.
    std::function<void(int page)> onPaginated;
    // Told of each page the pagination pass is about to lay out (progress);
    // returning false stops the pass, which then fails as stopped.
    std::function<bool(int page)> beforePaginating;
};

struct PageLoopResult {
    bool ok = false;
    // Pages drawn (or, when the pagination pass failed, paginated).
    int pages = 0;
    CString error;
};

// The counting pass alone, as the preview runs it: pages laid out without
// drawing until the last one, the page count left in the form
// (`m_totalPages`) with the group starts, the group page runs and the
// carried values each page starts with.
PageLoopResult PaginateForm(CReportForm& form, CDC& dc, const PageLoopOptions& options);

// A drawing pass a page at a time, for callers that pick each page's device
// and whether it is drawn (the exporters: pages before the range are only
// laid out, so the data and the counters reach the first page drawn). The
// counting pass must have run: its page count and group records stay.
class PagePass {
public:
    PagePass(CReportForm& form, const ExportMode& mode, double scale);
    // The root reported its last page.
    bool IsDone() const;
    // The page last laid out (0 before the first).
    int GetPage() const { return m_page; }
    // Lays out the next page on the device, drawn or measured only; false
    // with the reason when the layout failed.
    bool LayoutNext(CDC& dc, bool draw, CString& error);

private:
    CReportForm& m_form;
    ExportMode m_mode;
    double m_scale;
    int m_page = 0;
};

// Runs both passes over the form, whose layout services must be set. After
// each drawn page `onPage` gets its number (1-based) while the device still
// holds what was drawn; it may clear the device for the next page, and
// returning false stops the run (the result is ok with the pages so far).
PageLoopResult RunPageLoop(CReportForm& form, CDC& dc, const PageLoopOptions& options,
                           const std::function<bool(int page)>& onPage);
