#pragma once
// Filling a report form's data sets before it is laid out: one request to
// the report server for every data set of the form, or queries on the
// database the host named, or the local data texts, or payload texts the
// host handed over.

#include "db/DataContext.h"
#include "db/ParameterText.h"
#include "output/RowBuffer.h"
#include "platform/Collections.h"

class CReportForm;

// The query text as sent: a space after every line feed, comments removed,
// TABs as spaces, '#' as two U+0008.
CString PrepareQueryText(DataContext& context, const CString& text);

// Fills `target` (the control's primary or secondary map, as the form's run
// asks) for the SQL ids. False, with `error`, when the server request
// failed or its reply could not be read: the caller reports it instead of
// showing an empty report. An empty id list clears the map. TR data that
// does not match the report's layout gives false with an empty `error`: its
// box has been shown already. With a database connection set: false with
// "Connection is Faild!" when it cannot be opened, or with the error texts
// of the queries that failed (the others are loaded all the same).
bool LoadFormData(DataContext& context, CReportForm& form, const CStringArray& ids, DatasetMap& target,
                  CString& error);

// The payload texts of the host, one data set per SQL id (SSV, delimited or
// quoted CSV). Without payloads, LoadFormData. `clearTarget`: the form's
// run is not a secondary run.
bool ReceiveDatasets(DataContext& context, CReportForm& form, const CStringArray& ids,
                     const ParameterMap* payloads, DatasetMap& target, bool clearTarget, CString& error);
