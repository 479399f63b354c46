#pragma once
// Reading a data set's rows back in the output tests.

#include <string>
#include <vector>

#include "output/RowBuffer.h"

namespace zeltest {

// The texts of one column, top to bottom, as UTF-8.
inline std::vector<std::string> Column(const DATASET_DATAINFO& record, int column) {
    std::vector<std::string> values;
    for (const auto& row : record.rows)
        values.push_back(row->GetAt(column).ToUtf8());
    return values;
}

} // namespace zeltest
