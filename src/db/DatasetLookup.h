#pragma once
// How components reach their rows: data sets built by query scripts by name
// first, then fetched data sets by SQL id, optionally as a view sorted by
// the component's sort columns. A view shares the stored rows (each row is
// jointly owned), so replacing or clearing a map entry never frees rows a
// view still shows, and dropping a view never frees the stored rows.

#include <memory>

#include "db/DataContext.h"
#include "output/RowBuffer.h"
#include "output/RowSorter.h"

class CReportForm;

// The control's four data-set maps.
struct DatasetMaps {
    DatasetMap primary;   // fetched, normal run
    DatasetMap secondary; // fetched, secondary run
    DatasetMap third;     // built by scripts, normal run
    DatasetMap fourth;    // built by scripts, secondary run

    DatasetMap& Fetched(bool secondaryRun) { return secondaryRun ? secondary : primary; }
    DatasetMap& Scripted(bool secondaryRun) { return secondaryRun ? fourth : third; }
};

// The stored data set, or a sorted view of it when keys are given and it has
// rows; null when there is none.
std::shared_ptr<DATASET_DATAINFO> FindDataset(DatasetMaps& maps, bool secondaryRun, const CString& name,
                                              const CString& sqlid, const SortKeyList* keys);
std::shared_ptr<DATASET_DATAINFO> FindDatasetBySqlId(DatasetMaps& maps, bool secondaryRun,
                                                     const CString& sqlid, const SortKeyList* keys);

// Rows sorted ascending by the key columns, a group start (kind 10, no row)
// before each run of equal key values. Columns outside the data set add no
// key.
std::unique_ptr<RowInfoArray> GetSortedGroupedRows(DatasetMaps& maps, bool secondaryRun, const CString& name,
                                                   const CString& sqlid, const std::vector<int>& keyColumns);

// A full copy with cells of its own; null when there is none.
std::unique_ptr<DATASET_DATAINFO> CopyDatasetBySqlId(DatasetMaps& maps, bool secondaryRun,
                                                     const CString& sqlid);

// Runs a script's query on the report server as the data set "sqlscript".
// Null, with `error` set when the exchange failed, when the DB id names no
// data source or the reply holds no such data set.
std::unique_ptr<DATASET_DATAINFO> QueryDatasetForScript(DataContext& context, const CReportForm& form,
                                                        const CString& dbid, const CString& query,
                                                        CString& error);

// Stores a data set a query script built (isCopy becomes 0) under its name,
// in the fourth map for a secondary run, else the third; nothing for null.
void StoreScriptDataset(DatasetMaps& maps, bool secondaryRun, const CString& name,
                        std::shared_ptr<DATASET_DATAINFO> record);

// The first row's cell of the column "[sqlid]column" (only the part after
// the first "]" counts); empty when there is none.
CString GetDatasetFirstRowValue(DatasetMaps& maps, bool secondaryRun, const CReportForm& form,
                                const CString& sqlid, const CString& reference);
