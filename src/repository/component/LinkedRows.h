#pragma once
// The rows of a component's data set in link order: the rows sorted
// ascending by the link columns, with a run-start entry before the first
// row and before every row whose link values differ from the row before it.
// Charts and crosstabs inside a master band load them once and then pick
// the run whose link values equal the master's current row.

#include <memory>
#include <unordered_map>
#include <vector>

#include "output/RowBuffer.h"
#include "platform/CString.h"

class ILayoutServices;

struct LinkedRows {
    // Shared by every copy of the component that loaded them.
    std::shared_ptr<RowInfoArray> rows;
    // Where each run starts, by its link values (LinkValuesKey).
    std::shared_ptr<std::unordered_map<CString, int>> runStarts;
};

// Loads the data set of `sqlid` (stored under `name`) through the services.
// `linkColumns` holds the data-set index of each link column (-1 for a
// column the data set lacks, which takes no part). Without link columns the
// rows come in the data set's order with no run starts; an empty sqlid or
// no services give no rows.
LinkedRows LoadLinkedRows(ILayoutServices* services, const CString& name, const CString& sqlid,
                          const std::vector<int>& linkColumns);

// The cell of a row; empty for a null row or a column it lacks.
CString LinkedRowCell(const DatasetRowPtr& row, int column);
// A key for a list of link values: each with its length in front, so no
// two lists share a key.
CString LinkValuesKey(const CStringArray& values);
// The link values of a row over the link columns the data set has.
CStringArray RowLinkValues(const DatasetRowPtr& row, const std::vector<int>& columns);
