#pragma once
// The data part of the run sequence that the preview, printing and export
// share: the "sqlPre" hook, the report data load, the "sqlPost" hook, then
// the root component's preparation for layout.

#include <functional>

#include "platform/Collections.h"
#include "script/QmxScript.h"

class CReportForm;
class DataContext;
struct DatasetMaps;

// What the sequence asks of the component tree.
struct FormDataRunSteps {
    // The SQL ids the root component collects from itself and its
    // components; none when empty.
    std::function<void(CReportForm&, CStringArray&)> collectSqlIds;
    // Resolves the root's meta-column items and prepares its children for
    // layout; skipped when empty.
    std::function<void(CReportForm&)> resolveMetaColumns;
};

// "sqlPre"; the ids (collected ones, then every meta SQL id); the load into
// the fetched map of the run; "sqlPost"; the meta columns. Hook errors are
// treated by `errors` (what passes, passes to the caller). False with
// `error` when the load failed: then neither "sqlPost" nor the meta columns
// run, since there are no rows to work on.
bool RunFormDataLoad(CReportForm& form, DataContext& context, DatasetMaps& maps,
                     const ScriptEnvironment& environment, ScriptHookErrors errors,
                     const FormDataRunSteps& steps, CString& error);
