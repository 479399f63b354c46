#pragma once
// Data sets written out in a test: rows of text cells put into a run's maps
// as the fetched data set of an SQL id.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/DatasetLookup.h"
#include "output/RowBuffer.h"

namespace zeltest {

using DatasetTextRows = std::vector<std::vector<std::string>>;

// The rows (UTF-8 cells) as the data set of `sqlid`; its column count is
// the last row's cell count.
inline void AddDatasetRows(DatasetMaps& maps, const char* sqlid, const DatasetTextRows& rows) {
    auto record = NewDataset();
    record->name = CString(sqlid);
    for (const auto& cells : rows) {
        auto row = std::make_shared<DatasetRow>();
        for (const std::string& cell : cells)
            row->Add(CString::FromUtf8(cell));
        record->columnCount = row->GetSize();
        record->rows.Add(row);
    }
    record->rowCount = record->rows.GetSize();
    SetDataset(maps.primary, CString(sqlid), std::move(record));
}

} // namespace zeltest
