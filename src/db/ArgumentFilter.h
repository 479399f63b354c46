#pragma once
// Rows that arrive complete (local data texts, SSV payloads, host data sets)
// are filtered on the client by the equality conditions of the query's WHERE
// clause that compare a column with a report argument.

#include <utility>
#include <vector>

#include "platform/CString.h"

class CReportForm;
class CSQLInfo;

struct ArgumentFilter {
    // (column index, value the column must have)
    std::vector<std::pair<int, CString>> entries;
    bool hasWhereClause = false;
    bool Empty() const { return entries.empty(); }
};

ArgumentFilter BuildArgumentFilter(const CReportForm& form, const CSQLInfo& sql, bool cutAtOrderBy);

// values: (column index, value) of the row.
bool RowPassesArgumentFilter(const ArgumentFilter& filter,
                             const std::vector<std::pair<int, CString>>& values);
