/*
 * Values are sorted in two stages and then copied without repeats: a quicksort stops at short
 * ranges, leaving each value close to its place, and one insertion sort over the whole array
 * finishes the order. Equal values are then neighbours, so comparing with the last one kept is
 * enough.
 */
#include "export/XLS/SortUniqueInts.h"

#include <cstddef>
#include <utility>

namespace {

// Ranges this short are left to the insertion sort that finishes the order.
constexpr int kShortRange = 5;

void SortRange(int* v, int low, int high) {
    while (high - low + 1 > kShortRange) {
        const int mid = low + (high - low) / 2;
        // Median of three: first, middle and last in order, the pivot then
        // parked next to the last.
        if (v[mid] < v[low])
            std::swap(v[mid], v[low]);
        if (v[high] < v[low])
            std::swap(v[high], v[low]);
        if (v[high] < v[mid])
            std::swap(v[high], v[mid]);
        std::swap(v[mid], v[high - 1]);
        const int pivot = v[high - 1];
        int i = low;
        int j = high - 1;
        for (;;) {
            // Neither scan needs a bounds check: the parked pivot stops i at high - 1, and v[low],
            // no greater than the pivot, stops j.
            while (v[++i] < pivot) {
            }
            while (pivot < v[--j]) {
            }
            if (i >= j)
                break;
            std::swap(v[i], v[j]);
        }
        std::swap(v[i], v[high - 1]);
        SortRange(v, low, i - 1);
        // The left part is sorted by recursion, the right part by the next turn of the loop.
        low = i + 1;
    }
}

} // namespace

std::vector<int> SortUniqueInts(int* values, int count) {
    std::vector<int> unique;
    if (!values || count <= 0)
        return unique;
    SortRange(values, 0, count - 1);
    for (int i = 1; i < count; ++i) {
        const int value = values[i];
        int j = i;
        for (; j > 0 && values[j - 1] > value; --j)
            values[j] = values[j - 1];
        values[j] = value;
    }
    unique.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        if (unique.empty() || unique.back() != values[i])
            unique.push_back(values[i]);
    return unique;
}

std::vector<int> SortUniqueInts(std::vector<int>& values) {
    return SortUniqueInts(values.data(), static_cast<int>(values.size()));
}
