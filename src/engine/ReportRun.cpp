#include "engine/ReportRun.h"

#include "db/QueryText.h"
#include "engine/ColumnBindingCheck.h"
#include "engine/ContextRun.h"
#include "engine/ExportManager.h"
#include "repository/component/CBaseComponent.h"
#include "script/FormDataRun.h"

ReportRun::ReportRun(const CReportForm& form, DatasetMaps& maps, bool secondaryRun,
                     const CString& pictureFolder)
    : m_form(CloneReportForm(form)), m_maps(maps), m_secondaryRun(secondaryRun), m_pictures(pictureFolder),
      m_context(maps, secondaryRun, m_pictures) {
    if (!m_form)
        return;
    m_context.SetForm(m_form.get());
    m_services = std::make_unique<EngineLayoutServices>(*m_form, m_context, m_maps, m_secondaryRun);
    m_form->SetLayoutServices(m_services.get());
}

bool ReportRun::ReplaceForm(const CReportForm& form) {
    std::unique_ptr<CReportForm> copy = CloneReportForm(form);
    if (!copy || !m_form)
        return false;
    // The services hold the run's form object, so the copy moves into it;
    // what the run keeps of the form is taken from it again.
    *m_form = std::move(*copy);
    m_context.SetForm(m_form.get());
    m_form->SetLayoutServices(m_services.get());
    // A copy does not carry the columns the query step resolved against
    // the data: they are resolved again on it.
    if (m_form->GetRootComponent())
        m_form->GetRootComponent()->ResolveMetaColumns(m_form.get());
    return true;
}

ReportRun::~ReportRun() {
    if (m_form)
        m_form->SetLayoutServices(nullptr);
    // The pictures of the run's data go with it; nothing else of the store's
    // folder is touched.
    m_pictures.Cleanup();
}

bool ReportRun::Query(const std::function<void(DataContext&)>& prepare, const ScriptEnvironment& environment,
                      ScriptHookErrors errors, CString& error) {
    if (!m_form->GetRootComponent())
        return true;
    DataContext data(m_pictures);
    if (prepare)
        prepare(data);
    // Meta values are asked of the server the data came from.
    m_context.SetMetaRequestSettings(data.settings);
    UseExpressionSqlText(data);
    ScriptEnvironment hooks = environment;
    hooks.secondaryRun = m_secondaryRun;
    hooks.dataContext = &data;
    FormDataRunSteps steps;
    steps.collectSqlIds = [](CReportForm& form, CStringArray& ids) {
        form.GetRootComponent()->CollectSqlIdsRecursive(ids);
    };
    steps.resolveMetaColumns = [](CReportForm& form) { form.GetRootComponent()->ResolveMetaColumns(&form); };
    if (!RunFormDataLoad(*m_form, data, m_maps, hooks, errors, steps, error))
        return false;
    // Checked once the scripts have run: "sqlPre" may change the queries.
    CheckColumnBindings(*m_form, data.warningSink);
    // Picture columns find the pictures the data carried by their names.
    m_services->GetEngineItemOwner().SetColumnPictures(&m_pictures.GetEntries());
    return true;
}

int ReportRun::RunScript(const CString& name, const ScriptEnvironment& environment, ScriptHookErrors errors) {
    ScriptEnvironment hooks = environment;
    hooks.secondaryRun = m_secondaryRun;
    hooks.datasets = &m_maps;
    return RunScriptHook(*m_form, name, hooks, errors);
}

int ReportRun::RunReportScript(IEngineContext& context, const CString& name, ScriptHookErrors errors) {
    return RunContextScript(context, *this, name, errors);
}

PageLoopResult ReportRun::CalculatePages(const std::function<bool(int page)>& beforePage) {
    PageLoopOptions options;
    options.beforePaginating = beforePage;
    return PaginateForm(*m_form, m_measuringDC, options);
}

PageLoopResult ReportRun::DrawPages(CDC& dc, const PageLoopOptions& options,
                                    const std::function<bool(int page)>& onPage) {
    PageLoopOptions drawing = options;
    drawing.paginate = false;
    return RunPageLoop(*m_form, dc, drawing, onPage);
}

bool ReportRun::DrawPage(CDC& dc, int page, double scale, const std::function<void()>& beforeDrawn,
                         CString& error) {
    if (page < 1) {
        error.Format(u"there is no page %d", page);
        return false;
    }
    PagePass pass(*m_form, ExportMode::Screen(), scale);
    while (pass.GetPage() < page - 1) {
        if (pass.IsDone()) {
            error.Format(u"the report has only %d pages", pass.GetPage());
            return false;
        }
        if (!pass.LayoutNext(dc, false, error))
            return false;
    }
    if (pass.IsDone()) {
        error.Format(u"the report has only %d pages", pass.GetPage());
        return false;
    }
    m_form->RestoreCarryValues(page);
    if (beforeDrawn)
        beforeDrawn();
    return pass.LayoutNext(dc, true, error);
}

bool ReportRun::DrawWholeReport(CDC& dc, double scale, int crosstabWidth, int totalHeight,
                                const std::function<void()>& beforeDrawn, CString& error) {
    std::unique_ptr<CReportForm> copy = CloneReportForm(*m_form);
    if (!copy) {
        error = CString("There is not enough memory to show the report.");
        return false;
    }
    if (!copy->GetRootComponent()) {
        error = CString("There is no report to show.");
        return false;
    }
    // The copy evaluates against itself but reads the run's data and hands
    // its items to the run's owner, where the preview listens.
    EngineLayoutServices services(*copy, m_context, m_maps, m_secondaryRun);
    services.SetItemOwner(&m_services->GetEngineItemOwner());
    LayoutSettings settings = m_services->GetLayoutSettings();
    settings.mainBandOnly = true;
    services.SetLayoutSettings(settings);
    copy->SetLayoutServices(&services);
    // The copy is one page as tall as all pages together, its crosstabs as
    // wide as the sheets side by side.
    if (crosstabWidth > 0)
        WidenCrosstabs(*copy, crosstabWidth);
    copy->GetRootComponent()->SetChildrenRHeight(totalHeight);
    PagePass pass(*copy, ExportMode::Screen(), scale);
    if (beforeDrawn)
        beforeDrawn();
    const bool drawn = pass.LayoutNext(dc, true, error);
    copy->SetLayoutServices(nullptr);
    return drawn;
}
