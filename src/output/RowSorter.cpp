#include "output/RowSorter.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <utility>

#include "platform/Exceptions.h"
#include "supporter/TypedValues.h"
#include "supporter/ValueConvert.h"

CString SortDirectionFlag(const CString& direction) {
    return CString(direction.CompareNoCase(CString(u"DESC")) == 0 ? "1" : "0");
}

SortKeyList BuildSortKeys(const SortKeyList* keys) {
    SortKeyList normalised;
    if (keys == nullptr)
        return normalised;
    for (const SortKey& key : *keys)
        normalised.Add(SortKey{IntToString(StringToInt(key.column)), SortDirectionFlag(key.direction)});
    return normalised;
}

DATASET_DATAINFO* SortRows(DATASET_DATAINFO* dataset, const SortKeyList* keys) {
    if (dataset == nullptr)
        return nullptr;
    RowSorter sorter(keys, dataset);
    return sorter.Sort();
}

RowSorter::RowSorter(const SortKeyList* keys, DATASET_DATAINFO* dataset) : m_keys(keys), m_dataset(dataset) {
    if (m_dataset == nullptr)
        return;
    // A record that claims more rows than it holds is sorted over the rows
    // it really has.
    m_rowCount = std::clamp(m_dataset->rowCount, 0, m_dataset->rows.GetSize());
    m_columnCount = std::max(m_dataset->columnCount, 0);
}

DATASET_DATAINFO* RowSorter::Sort() {
    if (m_dataset == nullptr)
        return nullptr;
    const SortKeyList keys = BuildSortKeys(m_keys);
    // The row numbers in their final order. Least significant key first:
    // each pass is stable, so it keeps the order of the passes before it
    // among rows that are equal on its own key, and rows equal on every
    // key keep the order the data set delivered them in.
    std::vector<int32_t> order;
    std::vector<uint32_t> ranks;
    for (int k = keys.GetSize() - 1; k >= 0; --k) {
        const SortKey& key = keys[static_cast<size_t>(k)];
        const int column = StringToInt(key.column);
        if (m_rowCount == 0 || column < 0 || column >= m_columnCount)
            continue;
        const uint32_t distinct = RankColumn(column, ranks);
        if (key.direction == CString(u"1")) {
            for (uint32_t& rank : ranks)
                rank = distinct - 1 - rank;
        }
        if (order.empty()) {
            order.resize(static_cast<size_t>(m_rowCount));
            std::iota(order.begin(), order.end(), 0);
        }
        OrderByRanks(order, ranks, distinct);
    }
    if (order.empty())
        return m_dataset;
    std::vector<DatasetRowPtr> sorted;
    sorted.reserve(order.size());
    for (const int32_t from : order)
        sorted.push_back(std::move(m_dataset->rows[static_cast<size_t>(from)]));
    for (size_t i = 0; i < sorted.size(); ++i)
        m_dataset->rows[i] = std::move(sorted[i]);
    return m_dataset;
}

std::u16string_view RowSorter::CellAt(int position, int column) const {
    const DatasetRowPtr& row = m_dataset->rows[static_cast<size_t>(position)];
    if (!row || column < 0)
        return {};
    return row->View(static_cast<size_t>(column));
}

CString RowSorter::GetCellText(int row, int column) const {
    if (m_dataset == nullptr || row < 0 || column < 0 || column >= m_columnCount)
        return CString();
    if (row >= m_dataset->rows.GetSize())
        throw CInvalidArgException();
    return CString(CellAt(row, column));
}

int RowSorter::ColumnIsNumeric(int column) const {
    std::vector<double> numbers;
    return ReadNumbers(column, numbers) ? 1 : 0;
}

bool RowSorter::ReadNumbers(int column, std::vector<double>& numbers) const {
    if (m_dataset == nullptr || column < 0 || column >= m_columnCount)
        return false;
    numbers.resize(static_cast<size_t>(m_rowCount));
    for (int i = 0; i < m_rowCount; ++i) {
        const DatasetRowPtr& row = m_dataset->rows[static_cast<size_t>(i)];
        if (!row || column >= row->GetSize())
            return false;
        const std::u16string_view cell = row->View(static_cast<size_t>(column));
        double value = 0.0;
        if (cell.empty() || !TryReadDecimalNumber(cell, value))
            return false;
        numbers[static_cast<size_t>(i)] = value;
    }
    return true;
}

// A column compares as numbers when every cell of it is one, else as texts
// code unit by code unit (unsigned 16-bit values, a text that is the start
// of another first). Ranking the distinct values once lets each pass order
// the rows by counting instead of comparing cells.
uint32_t RowSorter::RankColumn(int column, std::vector<uint32_t>& ranks) const {
    const size_t n = static_cast<size_t>(m_rowCount);
    ranks.resize(n);
    std::vector<double> numbers;
    if (ReadNumbers(column, numbers)) {
        // The numbers are never NaN, so equal compares as equal.
        std::vector<double> distinct = numbers;
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        for (size_t i = 0; i < n; ++i)
            ranks[i] = static_cast<uint32_t>(std::lower_bound(distinct.begin(), distinct.end(), numbers[i]) -
                                             distinct.begin());
        return static_cast<uint32_t>(distinct.size());
    }
    // The cells stay where they are while only row pointers move.
    std::unordered_map<std::u16string_view, uint32_t> ids;
    std::vector<std::u16string_view> texts;
    for (size_t i = 0; i < n; ++i) {
        const std::u16string_view cell = CellAt(static_cast<int>(i), column);
        const auto [it, added] = ids.try_emplace(cell, static_cast<uint32_t>(texts.size()));
        if (added)
            texts.push_back(cell);
        ranks[i] = it->second;
    }
    std::vector<uint32_t> byText(texts.size());
    std::iota(byText.begin(), byText.end(), 0U);
    std::sort(byText.begin(), byText.end(), [&texts](uint32_t a, uint32_t b) { return texts[a] < texts[b]; });
    std::vector<uint32_t> rankOfId(texts.size());
    for (size_t r = 0; r < byText.size(); ++r)
        rankOfId[byText[r]] = static_cast<uint32_t>(r);
    for (uint32_t& rank : ranks)
        rank = rankOfId[rank];
    return static_cast<uint32_t>(texts.size());
}

// A counting sort: stable, and as quick for many equal values as for none.
void RowSorter::OrderByRanks(std::vector<int32_t>& order, const std::vector<uint32_t>& ranks,
                             uint32_t distinct) {
    std::vector<uint32_t> start(static_cast<size_t>(distinct) + 1, 0U);
    for (const uint32_t rank : ranks)
        ++start[static_cast<size_t>(rank) + 1];
    for (size_t r = 1; r < start.size(); ++r)
        start[r] += start[r - 1];
    std::vector<int32_t> placed(order.size());
    for (const int32_t row : order)
        placed[start[ranks[static_cast<size_t>(row)]]++] = row;
    order.swap(placed);
}
