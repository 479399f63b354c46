#include "engine/ContextRun.h"

std::unique_ptr<ReportRun> MakeContextRun(IEngineContext& context, EngineReportForm& form, CString& error) {
    auto run = std::make_unique<ReportRun>(form.GetForm(), context.GetDatasetMaps(), form.IsSecondary(),
                                           context.GetPictureFolder());
    if (!run->IsValid()) {
        error = CString("There is not enough memory to run the report.");
        return nullptr;
    }
    EngineItemOwner& items = run->GetServices().GetEngineItemOwner();
    context.PrepareItemSettings(items.MutableSettings());
    items.ApplyHostSettings(context);
    items.SetCommonValues(context.GetCommonValues());
    items.SetCommonImages(context.GetCommonImages());
    items.SetImageCache(context.GetSharedImageCache());
    return run;
}

bool QueryContextRun(IEngineContext& context, ReportRun& run, CString& error) {
    // The report's scripts write to the control's log.
    ScriptEnvironment environment;
    environment.output = [&context](const std::string& text) {
        if (context.IsLogOn())
            context.WriteLog(CString::FromUtf8(text));
    };
    environment.errorOutput = environment.output;
    auto prepare = [&context](DataContext& data) { context.PrepareDataContext(data); };
    return run.Query(prepare, environment, ScriptHookErrors::ShowAll, error);
}

bool QueryAndCountPages(IEngineContext& context, ReportRun& run, CString& error) {
    context.ShowProgressWindow();
    context.UpdateProgress(50, CString("Data Querying.."));
    if (!QueryContextRun(context, run, error)) {
        context.HideProgressWindow();
        return false;
    }
    context.UpdateProgress(70, CString("Page Calculating.."));
    if (context.IsLogOn())
        context.WriteLog(CString("CalcPage START\n"));
    const PageLoopResult counted = run.CalculatePages([&context](int page) {
        context.UpdateProgress(70, FormatString(CString("Page Calculating.. : page %d"), page));
        return !context.IsJobCancelled();
    });
    if (context.IsLogOn())
        context.WriteLog(CString("CalcPage END\n"));
    if (!counted.ok) {
        context.HideProgressWindow();
        error = CString("The pages could not be calculated: ") + counted.error;
        return false;
    }
    return true;
}
