#include "repository/component/MasterRowList.h"

#include <algorithm>

#include "repository/component/CDataComponent.h"

namespace {

ROWDATAINFO Entry(int kind, int level, DatasetRowPtr row = nullptr) {
    ROWDATAINFO e;
    e.kind = kind;
    e.group = level;
    e.row = std::move(row);
    return e;
}

// A row hands its cells out as views into its one block; a column outside
// the row reads as empty.
std::u16string_view Cell(const DatasetRow& row, int column) {
    return column >= 0 && column < static_cast<int>(row.size()) ? row.View(static_cast<size_t>(column))
                                                                : std::u16string_view();
}

// The outermost level whose key differs between the rows; 0 when none does.
// A column the data set lacks has no value to differ in.
int BreakLevel(const DatasetRow& row, const DatasetRow& previous,
               const std::vector<std::vector<int>>& groups) {
    for (size_t level = 0; level < groups.size(); ++level) {
        for (int column : groups[level]) {
            if (column >= 0 && Cell(row, column) != Cell(previous, column))
                return static_cast<int>(level) + 1;
        }
    }
    return 0;
}

// How many rows a block of `taken` rows is filled up to: the block size, or
// with "dummypage" the next multiple of it (nothing to add at an exact
// multiple).
int FillTarget(int taken, const DataRepetition& repetition) {
    const int n = repetition.dummy;
    if (repetition.dummypage == 0)
        return n;
    if (taken % n == 0)
        return taken;
    return n * (taken / n + 1);
}

void AppendBlanks(RowInfoArray& rows, int taken, const DataRepetition& repetition) {
    if (repetition.dummy <= 0)
        return;
    for (int target = FillTarget(taken, repetition); taken < target; ++taken)
        rows.push_back(Entry(RowInfoKind::DataRow, 0));
}

} // namespace

SortKeyList MakeMasterSortKeys(const std::vector<MasterSortKey>& keys) {
    SortKeyList list;
    std::vector<int> seen;
    for (const MasterSortKey& key : keys) {
        if (key.column < 0 || std::find(seen.begin(), seen.end(), key.column) != seen.end())
            continue;
        seen.push_back(key.column);
        list.push_back(SortKey{FormatString(CString(u"%d"), key.column), key.direction});
    }
    return list;
}

void AppendMasterRows(RowInfoArray& rows, const DATASET_DATAINFO* data,
                      const std::vector<std::vector<int>>& groupColumns, const DataRepetition& repetition) {
    const int levels = static_cast<int>(groupColumns.size());
    for (int level = 1; level <= levels; ++level)
        rows.push_back(Entry(RowInfoKind::GroupHeader, level));

    // Rows shown in the current block and in the current group. Rows that the
    // row limit leaves out are not counted, so the blank rows pad what is
    // really printed.
    int taken = 0;
    int inGroup = 0;
    const int rowCount = data ? std::min(data->rowCount, static_cast<int>(data->rows.size())) : 0;
    if (rowCount <= 0) {
        for (int k = 0; k < repetition.dummy; ++k)
            rows.push_back(Entry(RowInfoKind::DataRow, 0));
    }
    for (int r = 0; r < rowCount; ++r) {
        const DatasetRowPtr& row = data->rows[static_cast<size_t>(r)];
        const DatasetRow* last = rows.empty() ? nullptr : rows.back().row.get();
        const int level = levels > 0 && last && row ? BreakLevel(*row, *last, groupColumns) : 0;
        if (level > 0) {
            AppendBlanks(rows, taken, repetition);
            taken = 0;
            inGroup = 0;
            for (int l = levels; l >= level; --l)
                rows.push_back(Entry(RowInfoKind::GroupFooter, l));
            for (int l = level; l <= levels; ++l)
                rows.push_back(Entry(RowInfoKind::GroupHeader, l));
        }
        if (repetition.maxrows > 0 && inGroup >= repetition.maxrows) {
            // With groups the later groups still come; without, nothing does.
            if (levels > 0)
                continue;
            break;
        }
        ++taken;
        ++inGroup;
        rows.push_back(Entry(RowInfoKind::DataRow, 0, row));
    }
    if (rowCount > 0)
        AppendBlanks(rows, taken, repetition);
    for (int level = levels; level >= 1; --level)
        rows.push_back(Entry(RowInfoKind::GroupFooter, level));
}
