#pragma once
// Sorting a list of values into its distinct values (the header keys of
// crosstabs, the categories of chart tables) or into order (statistics).
// The values compare as numbers when every one of them is a number, else
// as texts code unit by code unit. Only the exact direction "ASC" (or an
// empty direction) sorts ascending; any other text sorts descending.

#include "platform/CString.h"
#include "platform/Collections.h"

class DistinctSorter {
public:
    // The array becomes its distinct values in sorted order. The empty value
    // is kept, at the place it sorts to (first ascending, last descending).
    void SortDistinctStrings(CStringArray& values, const CString& direction);
    // The array becomes all its values in sorted order, duplicates included.
    void SortValues(CStringArray& values, const CString& direction);
    // Sorts the n values of the block in place and appends the distinct ones
    // to target in sorted order.
    void SortAndCollectDistinct(CString* block, int n, CStringArray& target, const CString& direction);

    // -1 outside a sort, 0 while sorting numbers, 1 while sorting texts.
    int GetMode() const { return m_mode; }

private:
    bool Before(const CString& a, const CString& b) const;
    void QuickSortValues(CString* block, int lo, int hi);
    void InsertionSortValues(CString* block, int lo, int hi);

    int m_mode = -1;
    bool m_ascending = true;
};

// 1 when a value of the block is not a number, 0 when all are.
int AnyNonNumeric(const CString* block, int n);

// With a sorter of their own.
void SortDistinctStrings(CStringArray& values, const CString& direction);
void SortValues(CStringArray& values, const CString& direction);
