#pragma once
// Stable multi-key sorting of a data set's rows. Only the row pointers of
// the record move; the cells are shared and never touched, so a sorted
// shallow copy (CopyDataset with deep 0) leaves its source in its order.

#include <cstdint>
#include <string_view>
#include <vector>

#include "output/RowBuffer.h"
#include "platform/CString.h"
#include "platform/Collections.h"

// One sort key: the column number as decimal text (0 for the first column)
// and the direction, "DESC" in any letter case for descending, anything
// else ascending.
struct SortKey {
    CString column;
    CString direction;
};
// Key 0 is the most significant.
using SortKeyList = CArray<SortKey>;

// "1" for "DESC" in any letter case, "0" otherwise.
CString SortDirectionFlag(const CString& direction);

// The keys with their column numbers written again as plain decimal ("03"
// gives "3", a text that is no number "0") and their directions as flags.
SortKeyList BuildSortKeys(const SortKeyList* keys);

// Sorts the record's rows by the keys, stably: rows equal on every key keep
// the order the data set delivered them in. Text columns compare code unit
// by code unit, a column compares as numbers only when every cell of it is
// a number. Keys whose column lies outside the data set are skipped; a null
// or empty key list leaves the order. Returns the record (null for null).
DATASET_DATAINFO* SortRows(DATASET_DATAINFO* dataset, const SortKeyList* keys);

// The working state of one SortRows call.
class RowSorter {
public:
    RowSorter(const SortKeyList* keys, DATASET_DATAINFO* dataset);

    DATASET_DATAINFO* Sort();

    // The cell's text; empty for a negative row or a column outside the
    // data set. A row beyond the rows throws CInvalidArgException.
    CString GetCellText(int row, int column) const;
    // 1 when the column exists and every row's cell in it is a number.
    int ColumnIsNumeric(int column) const;

private:
    // A view into the row, valid while the rows are not changed.
    std::u16string_view CellAt(int position, int column) const;
    // Every row's number in the column; false (and the numbers left
    // unfinished) when some cell is no number.
    bool ReadNumbers(int column, std::vector<double>& numbers) const;
    // Every row's place among the column's distinct values in ascending
    // order (equal values sharing one), in row order; returns how many
    // distinct values there are.
    uint32_t RankColumn(int column, std::vector<uint32_t>& ranks) const;
    // Reorders the row numbers stably by the ranks (one per row number).
    static void OrderByRanks(std::vector<int32_t>& order, const std::vector<uint32_t>& ranks,
                             uint32_t distinct);

    const SortKeyList* m_keys;
    DATASET_DATAINFO* m_dataset;
    int m_rowCount = 0;
    int m_columnCount = 0;
};
