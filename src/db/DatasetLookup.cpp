#include "db/DatasetLookup.h"

#include "db/DataLoad.h"
#include "db/DataStream.h"
#include "platform/Exceptions.h"
#include "repository/CReportForm.h"

namespace {

std::shared_ptr<DATASET_DATAINFO> Lookup(DatasetMap& map, const CString& key) {
    std::shared_ptr<DATASET_DATAINFO> r;
    map.Lookup(key, r);
    return r;
}

std::shared_ptr<DATASET_DATAINFO> SortedView(const std::shared_ptr<DATASET_DATAINFO>& stored,
                                             const SortKeyList* keys) {
    if (!stored || keys == nullptr || keys->empty() || stored->rowCount <= 0)
        return stored;
    try {
        std::shared_ptr<DATASET_DATAINFO> view(CopyDataset(stored.get(), 0).release());
        SortRows(view.get(), keys);
        return view;
    } catch (const CException&) {
        return stored;
    }
}

} // namespace

std::shared_ptr<DATASET_DATAINFO> FindDataset(DatasetMaps& maps, bool secondaryRun, const CString& name,
                                              const CString& sqlid, const SortKeyList* keys) {
    if (auto stored = Lookup(maps.Scripted(secondaryRun), name))
        return SortedView(stored, keys);
    return FindDatasetBySqlId(maps, secondaryRun, sqlid, keys);
}

std::shared_ptr<DATASET_DATAINFO> FindDatasetBySqlId(DatasetMaps& maps, bool secondaryRun,
                                                     const CString& sqlid, const SortKeyList* keys) {
    return SortedView(Lookup(maps.Fetched(secondaryRun), sqlid), keys);
}

std::unique_ptr<RowInfoArray> GetSortedGroupedRows(DatasetMaps& maps, bool secondaryRun, const CString& name,
                                                   const CString& sqlid, const std::vector<int>& keyColumns) {
    auto list = std::make_unique<RowInfoArray>();
    if (sqlid.IsEmpty())
        return list;
    SortKeyList keys;
    std::vector<int> columns;
    for (int c : keyColumns) {
        if (c < 0)
            continue;
        CString text;
        text.Format(u"%d", c);
        keys.Add(SortKey{text, CString("ASC")});
        columns.push_back(c);
    }
    auto data = FindDataset(maps, secondaryRun, name, sqlid, &keys);
    if (!data)
        return list;
    if (!keys.empty())
        list->Add(ROWDATAINFO{RowInfoKind::LinkRunStart, 0, nullptr});
    for (int r = 0; r < data->rowCount && r < data->rows.GetSize(); ++r) {
        const DatasetRowPtr& row = data->rows.GetAt(r);
        if (!list->empty() && list->back().row && row) {
            const DatasetRow& last = *list->back().row;
            for (int c : columns) {
                // A cell beyond a row reads as empty.
                const size_t i = static_cast<size_t>(c);
                if (last.View(i) != row->View(i)) {
                    list->Add(ROWDATAINFO{RowInfoKind::LinkRunStart, 0, nullptr});
                    break;
                }
            }
        }
        if (data->columnCount > 0)
            list->Add(ROWDATAINFO{RowInfoKind::DataRow, 0, row});
    }
    return list;
}

std::unique_ptr<DATASET_DATAINFO> CopyDatasetBySqlId(DatasetMaps& maps, bool secondaryRun,
                                                     const CString& sqlid) {
    auto stored = Lookup(maps.Fetched(secondaryRun), sqlid);
    return stored ? DeepCopyDataset(stored.get()) : nullptr;
}

std::unique_ptr<DATASET_DATAINFO> QueryDatasetForScript(DataContext& context, const CReportForm& form,
                                                        const CString& dbid, const CString& query,
                                                        CString& error) {
    error.Empty();
    const DbInfoMap* dbs = form.GetDbInfos();
    auto it = dbs != nullptr ? dbs->find(dbid) : DbInfoMap::const_iterator();
    if (dbs == nullptr || it == dbs->end() || !it->second) {
        error = CString("No data source ") + dbid + CString(".");
        return nullptr;
    }
    CString body = BuildReportFileParameter(context.settings);
    body += BuildDataRequest(context.settings, dbid, CString("DB"), CString("sql"), CString("sqlscript"),
                             it->second->GetDbCharset(), it->second->GetDataSource(),
                             PrepareQueryText(context, query), CString());
    DatasetMap local;
    if (!ReceiveDataset(context, form, local, body, true, error))
        return nullptr;
    auto found = Lookup(local, CString("sqlscript"));
    if (!found) {
        error = CString("The report server sent no rows for the script's query.");
        return nullptr;
    }
    auto copy = NewDataset();
    *copy = std::move(*found);
    return copy;
}

void StoreScriptDataset(DatasetMaps& maps, bool secondaryRun, const CString& name,
                        std::shared_ptr<DATASET_DATAINFO> record) {
    if (!record)
        return;
    record->isCopy = 0;
    SetDataset(maps.Scripted(secondaryRun), name, std::move(record));
}

CString GetDatasetFirstRowValue(DatasetMaps& maps, bool secondaryRun, const CReportForm& form,
                                const CString& sqlid, const CString& reference) {
    const CSQLInfo* sql = form.FindSqlInfo(sqlid);
    if (sql == nullptr)
        return CString();
    int bracket = reference.Find(u']');
    CString column = bracket >= 0 ? reference.Mid(bracket + 1) : reference;
    auto data = FindDatasetBySqlId(maps, secondaryRun, sqlid, nullptr);
    if (!data || data->rowCount < 1 || data->rows.GetSize() < 1 || !data->rows.GetAt(0))
        return CString();
    int index = sql->FindColumnIndex(column);
    const DatasetRow& row = *data->rows.GetAt(0);
    if (index < 0 || index >= data->columnCount || static_cast<size_t>(index) >= row.size())
        return CString();
    return row[static_cast<size_t>(index)];
}
