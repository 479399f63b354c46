#include "output/DatasetRow.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "platform/Exceptions.h"

namespace {

// Cell ends are at most 32-bit: a row's text beyond that is refused as
// memory the row cannot hold.
uint32_t CheckedEnd(size_t units) {
    if (units > std::numeric_limits<uint32_t>::max())
        throw CMemoryException();
    return static_cast<uint32_t>(units);
}

void CheckIndex(int i, size_t size) {
    if (i < 0 || static_cast<size_t>(i) >= size)
        throw std::out_of_range("DatasetRow");
}

} // namespace

// The block's layout (see m_block): what comes before the text.
struct DatasetRow::Layout {
    bool wide;
    size_t cells;

    static Layout Of(const uint16_t* block) {
        if ((block[0] & kWideRow) == 0)
            return {false, block[0]};
        return {true, block[1] | static_cast<size_t>(block[2]) << 16};
    }
    // A row of this many cells and text units.
    static Layout For(size_t cells, size_t units) { return {cells >= kWideRow || units > 0xFFFF, cells}; }
    size_t HeadUnits() const { return wide ? 3 + 2 * cells : 1 + cells; }
    uint32_t End(const uint16_t* block, size_t i) const {
        if (!wide)
            return block[1 + i];
        return block[3 + 2 * i] | static_cast<uint32_t>(block[4 + 2 * i]) << 16;
    }
    void SetEnd(uint16_t* block, size_t i, uint32_t end) const {
        if (!wide) {
            block[1 + i] = static_cast<uint16_t>(end);
            return;
        }
        block[3 + 2 * i] = static_cast<uint16_t>(end & 0xFFFF);
        block[4 + 2 * i] = static_cast<uint16_t>(end >> 16);
    }
    static char16_t* TextOf(uint16_t* block) {
        return reinterpret_cast<char16_t*>(block + Of(block).HeadUnits());
    }
    // The block of a row of `cells` cells and `units` text units, its head
    // written but for the ends.
    static std::unique_ptr<uint16_t[]> MakeBlock(size_t cells, size_t units) {
        const Layout layout = For(CheckedEnd(cells), CheckedEnd(units));
        auto block = std::make_unique_for_overwrite<uint16_t[]>(layout.HeadUnits() + units);
        if (layout.wide) {
            block[0] = kWideRow;
            block[1] = static_cast<uint16_t>(cells & 0xFFFF);
            block[2] = static_cast<uint16_t>(cells >> 16);
        } else {
            block[0] = static_cast<uint16_t>(cells);
        }
        return block;
    }
};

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
    const Layout layout = Layout::Of(other.m_block.get());
    const size_t units = layout.cells > 0 ? layout.End(other.m_block.get(), layout.cells - 1) : 0;
    const size_t total = layout.HeadUnits() + units;
    auto block = std::make_unique_for_overwrite<uint16_t[]>(total);
    std::memcpy(block.get(), other.m_block.get(), total * sizeof(uint16_t));
    m_block = std::move(block);
    return *this;
}

std::u16string_view DatasetRow::View(size_t i) const {
    if (!m_block)
        return {};
    const Layout layout = Layout::Of(m_block.get());
    if (i >= layout.cells)
        return {};
    const uint16_t* block = m_block.get();
    const uint32_t start = i == 0 ? 0 : layout.End(block, i - 1);
    const char16_t* text = reinterpret_cast<const char16_t*>(block + layout.HeadUnits());
    return std::u16string_view(text + start, layout.End(block, i) - start);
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
    auto block = Layout::MakeBlock(n, units);
    const Layout layout = Layout::Of(block.get());
    char16_t* text = Layout::TextOf(block.get());
    size_t at = 0;
    for (size_t i = 0; i < n; ++i) {
        const std::u16string_view t = cell(i);
        std::copy(t.begin(), t.end(), text + at);
        at += t.size();
        layout.SetEnd(block.get(), i, static_cast<uint32_t>(at));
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
    auto block = DatasetRow::Layout::MakeBlock(m_cells, units);
    const DatasetRow::Layout layout = DatasetRow::Layout::Of(block.get());
    for (size_t i = 0; i < m_cells; ++i)
        layout.SetEnd(block.get(), i, i < m_ends.size() ? m_ends[i] : static_cast<uint32_t>(units));
    std::copy(m_text.begin(), m_text.begin() + static_cast<std::ptrdiff_t>(units),
              DatasetRow::Layout::TextOf(block.get()));
    row.m_block = std::move(block);
}
