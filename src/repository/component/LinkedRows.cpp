#include "repository/component/LinkedRows.h"

#include <algorithm>

#include "repository/LayoutServices.h"
#include "repository/component/MasterRowList.h"
#include "supporter/ValueConvert.h"

CString LinkedRowCell(const DatasetRowPtr& row, int column) {
    if (!row || column < 0 || column >= row->GetSize())
        return {};
    return (*row)[static_cast<size_t>(column)];
}

CString LinkValuesKey(const CStringArray& values) {
    CString key;
    for (const CString& v : values) {
        key += IntToString(v.GetLength());
        key += u':';
        key += v;
    }
    return key;
}

CStringArray RowLinkValues(const DatasetRowPtr& row, const std::vector<int>& columns) {
    CStringArray values;
    for (int column : columns) {
        if (column >= 0)
            values.Add(LinkedRowCell(row, column));
    }
    return values;
}

LinkedRows LoadLinkedRows(ILayoutServices* services, const CString& name, const CString& sqlid,
                          const std::vector<int>& linkColumns) {
    LinkedRows result;
    result.rows = std::make_shared<RowInfoArray>();
    result.runStarts = std::make_shared<std::unordered_map<CString, int>>();
    if (sqlid.IsEmpty())
        return result;
    RowInfoArray& rows = *result.rows;
    std::unordered_map<CString, int>& runStarts = *result.runStarts;

    std::vector<MasterSortKey> keys;
    for (int column : linkColumns)
        keys.push_back({column, CString(u"ASC")});
    const SortKeyList sort = MakeMasterSortKeys(keys);
    std::shared_ptr<DATASET_DATAINFO> data =
        services ? services->FindDataset(name, sqlid, sort.empty() ? nullptr : &sort) : nullptr;

    const bool linked = !linkColumns.empty();
    auto startRun = [&](const DatasetRowPtr& first) {
        ROWDATAINFO marker;
        marker.kind = RowInfoKind::LinkRunStart;
        rows.push_back(std::move(marker));
        if (first)
            runStarts.emplace(LinkValuesKey(RowLinkValues(first, linkColumns)), rows.size() - 1);
    };
    if (!data) {
        if (linked)
            startRun(nullptr);
        return result;
    }
    const int rowCount = std::min(data->rowCount, static_cast<int>(data->rows.size()));
    if (linked)
        startRun(rowCount > 0 ? data->rows[0] : nullptr);
    for (int r = 0; r < rowCount; ++r) {
        const DatasetRowPtr& row = data->rows[static_cast<size_t>(r)];
        if (linked && !rows.empty() && rows.back().kind == RowInfoKind::DataRow) {
            const DatasetRowPtr& previous = rows.back().row;
            const bool differs = std::any_of(linkColumns.begin(), linkColumns.end(), [&](int column) {
                return column >= 0 && LinkedRowCell(previous, column) != LinkedRowCell(row, column);
            });
            if (differs)
                startRun(row);
        }
        if (data->columnCount >= 1) {
            ROWDATAINFO entry;
            entry.kind = RowInfoKind::DataRow;
            entry.row = row;
            rows.push_back(std::move(entry));
        }
    }
    return result;
}
