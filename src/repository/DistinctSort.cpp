#include "repository/DistinctSort.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "output/TypedValues.h"
#include "supporter/ValueConvert.h"

namespace model_sort {

bool IsAscending(const CString& direction) {
    return direction.IsEmpty() || direction == CString("ASC");
}

void SortDistinctValues(CStringArray& values, const CString& direction) {
    if (values.IsEmpty())
        return;
    const bool ascending = IsAscending(direction);
    const bool numeric =
        std::all_of(values.begin(), values.end(), [](const CString& v) { return IsNumericString(v); });
    std::vector<CString> sorted(values.begin(), values.end());
    if (numeric) {
        std::vector<std::pair<double, CString>> keyed;
        keyed.reserve(sorted.size());
        for (const CString& v : sorted)
            keyed.emplace_back(StringToDouble(v), v);
        std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
            return ascending ? a.first < b.first : a.first > b.first;
        });
        for (size_t i = 0; i < keyed.size(); ++i)
            sorted[i] = std::move(keyed[i].second);
    } else {
        std::stable_sort(sorted.begin(), sorted.end(), [ascending](const CString& a, const CString& b) {
            return ascending ? a.Str() < b.Str() : a.Str() > b.Str();
        });
    }
    std::unordered_set<CString> seen;
    values.RemoveAll();
    for (CString& v : sorted) {
        if (seen.insert(v).second)
            values.Add(std::move(v));
    }
}

} // namespace model_sort
