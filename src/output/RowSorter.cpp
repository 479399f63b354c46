#include "output/RowSorter.h"

#include <algorithm>
#include <utility>

#include "platform/Exceptions.h"
#include "supporter/TypedValues.h"
#include "supporter/ValueConvert.h"

namespace {

// StringToDouble and IsNumericString on a view of a cell.
double CellNumber(std::u16string_view cell) {
    double value = 0.0;
    return TryReadDecimalNumber(cell, value) ? value : 0.0;
}

bool IsNumericCell(std::u16string_view cell) {
    double ignored = 0.0;
    return !cell.empty() && TryReadDecimalNumber(cell, ignored);
}

} // namespace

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
    m_ascendingRanks.resize(static_cast<size_t>(m_rowCount));
    m_descendingRanks.resize(static_cast<size_t>(m_rowCount));
    for (int i = 0; i < m_rowCount; ++i) {
        m_ascendingRanks[static_cast<size_t>(i)] = i + 1;
        m_descendingRanks[static_cast<size_t>(i)] = m_rowCount - i;
    }
}

DATASET_DATAINFO* RowSorter::Sort() {
    if (m_dataset == nullptr)
        return nullptr;
    const SortKeyList keys = BuildSortKeys(m_keys);
    // Least significant key first: each pass keeps the order of the passes
    // before it among rows that are equal on its own key.
    for (int k = keys.GetSize() - 1; k >= 0; --k) {
        const SortKey& key = keys[static_cast<size_t>(k)];
        m_descending = key.direction == CString(u"1");
        tieArray = m_descending ? m_descendingRanks : m_ascendingRanks;
        m_column = StringToInt(key.column);
        if (m_rowCount == 0 || m_column < 0 || m_column >= m_columnCount)
            continue;
        m_numeric = ColumnIsNumeric(m_column) != 0;
        m_numbers.clear();
        m_texts.clear();
        if (m_numeric) {
            m_numbers.resize(static_cast<size_t>(m_rowCount));
            for (int i = 0; i < m_rowCount; ++i)
                m_numbers[static_cast<size_t>(i)] = CellNumber(CellAt(i, m_column));
        } else {
            // The cells stay where they are while only row pointers move.
            m_texts.resize(static_cast<size_t>(m_rowCount));
            for (int i = 0; i < m_rowCount; ++i)
                m_texts[static_cast<size_t>(i)] = MakeTextKey(CellAt(i, m_column));
        }
        QuickSortRows(0, m_rowCount - 1);
        InsertionSortRows(0, m_rowCount - 1);
    }
    tieArray.clear();
    m_numbers.clear();
    m_texts.clear();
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
    if (m_dataset == nullptr || column < 0 || column >= m_columnCount)
        return 0;
    for (int i = 0; i < m_rowCount; ++i) {
        const DatasetRowPtr& row = m_dataset->rows[static_cast<size_t>(i)];
        if (!row || column >= row->GetSize() || !IsNumericCell(row->View(static_cast<size_t>(column))))
            return 0;
    }
    return 1;
}

void RowSorter::SwapRows(int a, int b) {
    std::swap(m_dataset->rows[static_cast<size_t>(a)], m_dataset->rows[static_cast<size_t>(b)]);
    std::swap(tieArray[static_cast<size_t>(a)], tieArray[static_cast<size_t>(b)]);
    if (!m_numbers.empty())
        std::swap(m_numbers[static_cast<size_t>(a)], m_numbers[static_cast<size_t>(b)]);
    if (!m_texts.empty())
        std::swap(m_texts[static_cast<size_t>(a)], m_texts[static_cast<size_t>(b)]);
}

RowSorter::Key RowSorter::KeyAt(int position) const {
    Key key;
    key.tie = tieArray[static_cast<size_t>(position)];
    if (m_numeric)
        key.number = m_numbers[static_cast<size_t>(position)];
    else
        key.text = m_texts[static_cast<size_t>(position)];
    return key;
}

RowSorter::TextKey RowSorter::MakeTextKey(std::u16string_view text) {
    TextKey key;
    key.length = static_cast<uint32_t>(text.size());
    const size_t units = std::min<size_t>(text.size(), TextKey::kPrefixUnits);
    for (size_t i = 0; i < units; ++i)
        key.prefix[i] = text[i];
    key.text = text.data();
    return key;
}

// Code unit by code unit, as unsigned 16-bit values; a text that is the
// start of another comes first.
int RowSorter::CompareTexts(const TextKey& a, const TextKey& b) {
    const uint32_t shorter = std::min(a.length, b.length);
    const uint32_t inPrefix = std::min<uint32_t>(shorter, TextKey::kPrefixUnits);
    for (uint32_t i = 0; i < inPrefix; ++i) {
        if (a.prefix[i] != b.prefix[i])
            return a.prefix[i] < b.prefix[i] ? -1 : 1;
    }
    if (shorter <= TextKey::kPrefixUnits)
        return a.length < b.length ? -1 : (a.length > b.length ? 1 : 0);
    return std::u16string_view(a.text, a.length).compare(std::u16string_view(b.text, b.length));
}

// A strict total order: values first, and the rank among equal values, so
// that the unstable partition below still gives the stable order.
bool RowSorter::Before(const Key& a, const Key& b) const {
    int c;
    if (m_numeric)
        c = a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    else
        c = CompareTexts(a.text, b.text);
    if (m_descending)
        return c > 0 || (c == 0 && a.tie > b.tie);
    return c < 0 || (c == 0 && a.tie < b.tie);
}

void RowSorter::QuickSortRows(int lo, int hi) {
    // Sections of five rows or fewer are left to the insertion pass. The
    // smaller side is sorted by recursion and the larger one by the loop,
    // so the stack stays shallow whatever the data.
    while (hi - lo > 4) {
        const int mid = lo + (hi - lo) / 2;
        if (Before(KeyAt(mid), KeyAt(lo)))
            SwapRows(lo, mid);
        if (Before(KeyAt(hi), KeyAt(lo)))
            SwapRows(lo, hi);
        if (Before(KeyAt(hi), KeyAt(mid)))
            SwapRows(mid, hi);
        SwapRows(mid, hi - 1);
        // The pivot row stays at hi - 1 during the partition, so its cell
        // can be referred to.
        const Key pivot = KeyAt(hi - 1);
        int i = lo;
        int j = hi - 1;
        for (;;) {
            while (Before(KeyAt(++i), pivot)) {
            }
            while (Before(pivot, KeyAt(--j))) {
            }
            if (j < i)
                break;
            SwapRows(i, j);
        }
        SwapRows(i, hi - 1);
        if (j - lo < hi - (i + 1)) {
            QuickSortRows(lo, j);
            lo = i + 1;
        } else {
            QuickSortRows(i + 1, hi);
            hi = j;
        }
    }
}

void RowSorter::InsertionSortRows(int lo, int hi) {
    for (int k = lo + 1; k <= hi; ++k) {
        const size_t taken = static_cast<size_t>(k);
        DatasetRowPtr row = std::move(m_dataset->rows[taken]);
        const Key key = KeyAt(k);
        int m = k - 1;
        while (m >= lo && Before(key, KeyAt(m))) {
            const size_t from = static_cast<size_t>(m);
            m_dataset->rows[from + 1] = std::move(m_dataset->rows[from]);
            tieArray[from + 1] = tieArray[from];
            if (!m_numbers.empty())
                m_numbers[from + 1] = m_numbers[from];
            if (!m_texts.empty())
                m_texts[from + 1] = m_texts[from];
            --m;
        }
        const size_t gap = static_cast<size_t>(m + 1);
        m_dataset->rows[gap] = std::move(row);
        tieArray[gap] = key.tie;
        if (!m_numbers.empty())
            m_numbers[gap] = key.number;
        if (!m_texts.empty())
            m_texts[gap] = key.text;
    }
}
