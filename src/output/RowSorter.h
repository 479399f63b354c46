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
    // Exchanges two rows together with their ranks; both must lie inside
    // the rows.
    void SwapRows(int a, int b);

private:
    // A cell of a text column as the pass keeps it: its first code units
    // beside the cell itself, so that most comparisons are decided without
    // reaching into the row (whose cells lie all over the heap).
    struct TextKey {
        static constexpr int kPrefixUnits = 8;
        char16_t prefix[kPrefixUnits] = {};
        uint32_t length = 0;
        const char16_t* text = nullptr;
    };

    // A row's sort value in the pass under way, with its rank.
    struct Key {
        double number = 0;
        TextKey text;
        int32_t tie = 0;
    };

    static TextKey MakeTextKey(std::u16string_view cell);
    static int CompareTexts(const TextKey& a, const TextKey& b);

    Key KeyAt(int position) const;
    // A view into the row, valid while the rows are not changed.
    std::u16string_view CellAt(int position, int column) const;
    bool Before(const Key& a, const Key& b) const;
    void QuickSortRows(int lo, int hi);
    void InsertionSortRows(int lo, int hi);

    const SortKeyList* m_keys;
    DATASET_DATAINFO* m_dataset;
    std::vector<int32_t> tieArray;
    std::vector<int32_t> m_ascendingRanks;
    std::vector<int32_t> m_descendingRanks;
    int m_rowCount = 0;
    int m_columnCount = 0;

    // The pass under way.
    int m_column = 0;
    bool m_descending = false;
    bool m_numeric = false;
    // The numbers of a numeric column, or the cells of a text column, kept
    // by position and moved along with the rows, so that a comparison reads
    // them without going through the row.
    std::vector<double> m_numbers;
    std::vector<TextKey> m_texts;
};
