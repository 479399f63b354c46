#include "script/FormDataRun.h"

#include <algorithm>

#include "db/DataLoad.h"
#include "db/DatasetLookup.h"
#include "repository/CReportForm.h"

bool RunFormDataLoad(CReportForm& form, DataContext& context, DatasetMaps& maps,
                     const ScriptEnvironment& environment, ScriptHookErrors errors,
                     const FormDataRunSteps& steps, CString& error) {
    ScriptEnvironment hookEnvironment = environment;
    hookEnvironment.datasets = &maps;
    if (hookEnvironment.dataContext == nullptr)
        hookEnvironment.dataContext = &context;
    RunScriptHook(form, CString("sqlPre"), hookEnvironment, errors);

    // Ids are fixed once the hook has run: a script cannot add any.
    CStringArray ids;
    if (steps.collectSqlIds)
        steps.collectSqlIds(form, ids);
    if (const SqlInfoMap* metas = form.GetMetaSqlInfos())
        for (const auto& entry : *metas)
            if (std::find(ids.begin(), ids.end(), entry.first) == ids.end())
                ids.Add(entry.first);
    // Data texts the host handed over take the place of the data sources.
    const ParameterMap* payloads =
        context.payloads != nullptr && context.payloads->GetCount() > 0 ? context.payloads : nullptr;
    if (!ReceiveDatasets(context, form, ids, payloads, maps.Fetched(environment.secondaryRun),
                         !environment.secondaryRun, error))
        return false;

    RunScriptHook(form, CString("sqlPost"), hookEnvironment, errors);
    if (steps.resolveMetaColumns)
        steps.resolveMetaColumns(form);
    return true;
}
