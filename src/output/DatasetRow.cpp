#include "output/DatasetRow.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "platform/Exceptions.h"

namespace {

// Cell ends are 32-bit: a row's text beyond that is refused as memory the
// row cannot hold.
uint32_t CheckedEnd(size_t units) {
    if (units > std::numeric_limits<uint32_t>::max())
        throw CMemoryException();
    return static_cast<uint32_t>(units);
}

std::unique_ptr<uint32_t[]> MakeBlock(size_t cells, size_t units) {
    // The count, the ends, then the text rounded up to whole words.
    const size_t words = 1 + cells + (units + 1) / 2;
    auto block = std::make_unique_for_overwrite<uint32_t[]>(words);
    block[0] = CheckedEnd(cells);
    block[words - 1] = 0; // the padding unit, if any, stays defined
    return block;
}

char16_t* TextOf(uint32_t* block) {
    return reinterpret_cast<char16_t*>(block + 1 + block[0]);
}

void CheckIndex(int i, size_t size) {
    if (i < 0 || static_cast<size_t>(i) >= size)
        throw std::out_of_range("DatasetRow");
}

} // namespace

DatasetRow::DatasetRow(const DatasetRow& other) {
    *this = other;
}

DatasetRow& DatasetRow::operator=(const DatasetRow& other) {
    if (this == &other)
        return *this;
    if (!other.m_block) {
        m_block.reset();
        return *this;
    }
    const size_t n = other.size();
    const size_t units = n > 0 ? other.m_block[n] : 0;
    const size_t words = 1 + n + (units + 1) / 2;
    auto block = std::make_unique_for_overwrite<uint32_t[]>(words);
    std::memcpy(block.get(), other.m_block.get(), words * sizeof(uint32_t));
    m_block = std::move(block);
    return *this;
}

std::u16string_view DatasetRow::View(size_t i) const {
    const size_t n = size();
    if (i >= n)
        return {};
    const uint32_t* ends = m_block.get() + 1;
    const uint32_t start = i == 0 ? 0 : ends[i - 1];
    return std::u16string_view(TextOf(m_block.get()) + start, ends[i] - start);
}

CString DatasetRow::GetAt(int i) const {
    CheckIndex(i, size());
    return CString(View(static_cast<size_t>(i)));
}

template <class Cell> void DatasetRow::Rebuild(size_t n, Cell&& cell) {
    if (n == 0) {
        m_block.reset();
        return;
    }
    size_t units = 0;
    for (size_t i = 0; i < n; ++i)
        units += cell(i).size();
    auto block = MakeBlock(n, units);
    uint32_t* ends = block.get() + 1;
    char16_t* text = TextOf(block.get());
    size_t at = 0;
    for (size_t i = 0; i < n; ++i) {
        const std::u16string_view t = cell(i);
        std::copy(t.begin(), t.end(), text + at);
        at += t.size();
        ends[i] = CheckedEnd(at);
    }
    m_block = std::move(block);
}

void DatasetRow::SetCell(size_t i, std::u16string_view text) {
    const size_t n = size();
    if (i >= n)
        throw std::out_of_range("DatasetRow");
    Rebuild(n, [&](size_t k) { return k == i ? text : View(k); });
}

void DatasetRow::SetAt(int i, const CString& text) {
    CheckIndex(i, size());
    SetCell(static_cast<size_t>(i), text.View());
}

int DatasetRow::Add(const CString& text) {
    const size_t n = size();
    Rebuild(n + 1, [&](size_t k) { return k == n ? text.View() : View(k); });
    return static_cast<int>(n);
}

void DatasetRow::resize(size_t n) {
    if (n == size())
        return;
    const size_t old = size();
    Rebuild(n, [&](size_t k) { return k < old ? View(k) : std::u16string_view(); });
}

void DatasetRow::RemoveAt(int i, int count) {
    const size_t n = size();
    if (i < 0 || count <= 0 || static_cast<size_t>(i) >= n)
        return;
    const size_t first = static_cast<size_t>(i);
    const size_t removed = std::min(n - first, static_cast<size_t>(count));
    Rebuild(n - removed, [&](size_t k) { return View(k < first ? k : k + removed); });
}

void DatasetRow::Assign(const std::vector<CString>& cells) {
    Rebuild(cells.size(), [&](size_t k) { return cells[k].View(); });
}

void DatasetRow::Assign(const std::vector<std::u16string_view>& cells) {
    Rebuild(cells.size(), [&](size_t k) { return cells[k]; });
}

void DatasetRowBuilder::Start(size_t cells) {
    m_cells = cells;
    m_ends.clear();
    m_text.clear();
}

void DatasetRowBuilder::EndCell() {
    if (m_ends.size() < m_cells)
        m_ends.push_back(CheckedEnd(m_text.size()));
}

void DatasetRowBuilder::Finish(DatasetRow& row) {
    if (m_cells == 0) {
        row.m_block.reset();
        return;
    }
    // Text written after the last cell ended belongs to no cell.
    const size_t units = m_ends.empty() ? 0 : m_ends.back();
    auto block = MakeBlock(m_cells, units);
    uint32_t* ends = block.get() + 1;
    std::copy(m_ends.begin(), m_ends.end(), ends);
    std::fill(ends + m_ends.size(), ends + m_cells, CheckedEnd(units));
    std::copy(m_text.begin(), m_text.begin() + static_cast<std::ptrdiff_t>(units), TextOf(block.get()));
    row.m_block = std::move(block);
}
