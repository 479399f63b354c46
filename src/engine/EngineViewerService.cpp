#include "engine/EngineViewerService.h"

#include <algorithm>

#include "engine/ContextRun.h"

namespace {

// Display types whose run shows a page at once; the others count the pages
// and list them only.
bool ShowsFirstPage(const CString& type) {
    return type == CString("TYPE0") || type == CString("TYPE2") || type == CString("TYPE4");
}

void LogStep(IEngineContext& context, const char* text) {
    if (context.IsLogOn())
        context.WriteLog(CString(text));
}

} // namespace

bool EngineViewerService::RunReportPreview(IEngineContext& context, IReportForm& form, CString& error) {
    EngineReportForm* own = EngineReportForm::FromInterface(&form);
    if (!own) {
        error = CString("The report form was not made by the report engine.");
        return false;
    }
    // The previous run of the form goes first: its pictures and its copy.
    own->SetRun(nullptr);
    std::unique_ptr<ReportRun> run = MakeContextRun(context, *own, error);
    if (!run)
        return false;

    if (!QueryAndCountPages(context, *run, error))
        return false;
    if (context.IsSpoolRun()) {
        // The viewer records the pages into its spool and shows each as it
        // comes: its page list starts from one page. The count stays in the
        // run, whose pages then break as every later pass's do.
        own->GetForm().m_totalPages = run->GetPageCount();
        own->SetRun(std::move(run));
        context.SetTotalPageCount(1);
        context.UpdateProgress(100, CString("Complete"));
        context.HideProgressWindow();
        return true;
    }
    const int pages = run->GetPageCount();
    own->GetForm().m_totalPages = pages;
    own->SetRun(std::move(run));
    context.SetTotalPageCount(pages);

    // Without a preview to show them in, the run ends with the pages counted.
    if (!context.HasPreviewDocument())
        return true;
    context.UpdateProgress(90, CString("Page Loading.."));
    LogStep(context, "DrawPage START\n");
    if (pages >= 1 && ShowsFirstPage(context.GetDisplayType()))
        context.ShowPage(std::max(1, std::min(context.GetInitialPage(), pages)));
    LogStep(context, "DrawPage END\n");
    context.UpdateProgress(100, CString("Complete"));
    context.HideProgressWindow();
    return true;
}

bool EngineViewerService::PrintReport(IEngineContext&, IReportForm&, int, const CString&, bool,
                                      CString& error) {
    // Printing lives above the engine, in the control's viewer service,
    // which takes this call over.
    error = CString("The engine prints only through the control's print service.");
    return false;
}

bool EngineViewerService::IsNoPageExportable(IEngineContext&) {
    return false;
}
