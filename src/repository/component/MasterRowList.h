#pragma once
// The row list of a master data component: its data set flattened into the
// ordered band entries that the page layout walks with a cursor. Group
// breaks, the per-group row limit and the blank rows that pad short groups
// are all decided here, once per run, so the layout never looks back.

#include <vector>

#include "output/RowBuffer.h"
#include "output/RowSorter.h"
#include "platform/CString.h"

struct DataRepetition;

// A key of the row order: a column of the data set (-1 when it lacks the
// column) and its direction text ("DESC" in any case sorts descending).
struct MasterSortKey {
    int column = -1;
    CString direction;
};

// The sort request of the data set: every listed column once, first
// occurrence first, columns the data set lacks left out.
SortKeyList MakeMasterSortKeys(const std::vector<MasterSortKey>& keys);

// Appends the entries for the rows of `data` (already in their final order;
// null or empty counts as a data set without rows): for each group level a
// header entry first and a footer entry last, a data entry per row taken,
// footers and headers around every group break, and blank data entries (no
// row) where "dummy" asks for them. `groupColumns` holds per level, outermost
// first, the column indices that make the level's key.
void AppendMasterRows(RowInfoArray& rows, const DATASET_DATAINFO* data,
                      const std::vector<std::vector<int>>& groupColumns, const DataRepetition& repetition);
