#pragma once
// The sort behind crosstab header keys: a column's values made distinct and
// ordered. Numbers compare as numbers when every value is one, otherwise
// texts compare by UTF-16 code unit. Ascending only for exactly "ASC" or an
// empty direction. Empty values are kept like any other value (first when
// ascending, last when descending), so no data row loses its header.

#include "platform/Collections.h"

namespace model_sort {

// Sorts stably in the direction and removes repeated texts (the first of
// equal texts stays).
void SortDistinctValues(CStringArray& values, const CString& direction);
bool IsAscending(const CString& direction);

} // namespace model_sort
