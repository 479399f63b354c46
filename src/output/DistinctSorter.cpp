#include "output/DistinctSorter.h"

#include <unordered_set>
#include <utility>
#include <vector>

#include "supporter/TypedValues.h"
#include "supporter/ValueConvert.h"

namespace {

bool IsAscending(const CString& direction) {
    return direction.IsEmpty() || direction == CString(u"ASC");
}

} // namespace

int AnyNonNumeric(const CString* block, int n) {
    for (int i = 0; i < n; ++i) {
        if (!IsNumericString(block[i]))
            return 1;
    }
    return 0;
}

void DistinctSorter::SortDistinctStrings(CStringArray& values, const CString& direction) {
    if (values.empty())
        return;
    std::vector<CString> block(values.begin(), values.end());
    CStringArray distinct;
    SortAndCollectDistinct(block.data(), static_cast<int>(block.size()), distinct, direction);
    values = std::move(distinct);
}

void DistinctSorter::SortValues(CStringArray& values, const CString& direction) {
    if (values.empty())
        return;
    std::vector<CString> block(values.begin(), values.end());
    CStringArray distinct;
    SortAndCollectDistinct(block.data(), static_cast<int>(block.size()), distinct, direction);
    values.assign(std::make_move_iterator(block.begin()), std::make_move_iterator(block.end()));
}

void DistinctSorter::SortAndCollectDistinct(CString* block, int n, CStringArray& target,
                                            const CString& direction) {
    if (block == nullptr || n <= 0)
        return;
    m_ascending = IsAscending(direction);
    m_mode = AnyNonNumeric(block, n);
    QuickSortValues(block, 0, n - 1);
    InsertionSortValues(block, 0, n - 1);
    // Distinct by text: "1" and "1.0" are both kept. The set stands for a
    // search of the target, which holds exactly these texts.
    std::unordered_set<CString> seen(target.begin(), target.end());
    target.Add(block[0]);
    seen.insert(block[0]);
    for (int i = 1; i < n; ++i) {
        if (seen.insert(block[i]).second)
            target.Add(block[i]);
    }
    m_mode = -1;
}

bool DistinctSorter::Before(const CString& a, const CString& b) const {
    int c;
    if (m_mode == 0) {
        const double x = StringToDouble(a);
        const double y = StringToDouble(b);
        c = x < y ? -1 : (x > y ? 1 : 0);
    } else {
        c = a.View().compare(b.View());
    }
    return m_ascending ? c < 0 : c > 0;
}

void DistinctSorter::QuickSortValues(CString* block, int lo, int hi) {
    // As the row sorter: sections of five or fewer are left to the insertion
    // pass, and only the smaller side is sorted by recursion.
    while (hi - lo > 4) {
        const int mid = lo + (hi - lo) / 2;
        if (Before(block[mid], block[lo]))
            std::swap(block[lo], block[mid]);
        if (Before(block[hi], block[lo]))
            std::swap(block[lo], block[hi]);
        if (Before(block[hi], block[mid]))
            std::swap(block[mid], block[hi]);
        std::swap(block[mid], block[hi - 1]);
        const CString pivot = block[hi - 1];
        int i = lo;
        int j = hi - 1;
        for (;;) {
            while (Before(block[++i], pivot)) {
            }
            while (Before(pivot, block[--j])) {
            }
            if (j < i)
                break;
            std::swap(block[i], block[j]);
        }
        std::swap(block[i], block[hi - 1]);
        if (j - lo < hi - (i + 1)) {
            QuickSortValues(block, lo, j);
            lo = i + 1;
        } else {
            QuickSortValues(block, i + 1, hi);
            hi = j;
        }
    }
}

void DistinctSorter::InsertionSortValues(CString* block, int lo, int hi) {
    for (int k = lo + 1; k <= hi; ++k) {
        CString taken = std::move(block[k]);
        int m = k - 1;
        while (m >= lo && Before(taken, block[m])) {
            block[m + 1] = std::move(block[m]);
            --m;
        }
        block[m + 1] = std::move(taken);
    }
}

void SortDistinctStrings(CStringArray& values, const CString& direction) {
    DistinctSorter sorter;
    sorter.SortDistinctStrings(values, direction);
}

void SortValues(CStringArray& values, const CString& direction) {
    DistinctSorter sorter;
    sorter.SortValues(values, direction);
}
