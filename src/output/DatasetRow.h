#pragma once
// One row of a data set: its cell texts. A report keeps every row of its
// data sets while it lays them out, so a row keeps all its cells in one
// block of memory (a count, the end of every cell, then the UTF-16 text of
// all cells one after the other) rather than one string object per cell:
// a row of five short cells costs about 130 bytes instead of about 340.
// The count and the ends take 16 bits each in a row whose text is shorter
// than 65,536 code units (nearly every row), 32 bits otherwise.
//
// Reading a cell gives a CString (or a view into the block, valid until the
// row changes). Writing one rebuilds the block, which is cheap for a row's
// few short cells; readers that fill whole rows hand them over at once
// (Assign, or a DatasetRowBuilder).

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CString.h"

class DatasetRow {
public:
    // What row[i] gives on a row that may be changed: reads as the cell's
    // text, and assigning to it sets the cell.
    class CellRef {
    public:
        CellRef(DatasetRow& row, size_t index) : m_row(row), m_index(index) {}
        CellRef(const CellRef&) = default;
        CellRef& operator=(const CString& text) {
            m_row.SetCell(m_index, text.View());
            return *this;
        }
        CellRef& operator=(const CellRef& other) {
            const CString text = other;
            m_row.SetCell(m_index, text.View());
            return *this;
        }
        operator CString() const { return CString(View()); }
        std::u16string_view View() const { return m_row.View(m_index); }
        int GetLength() const { return static_cast<int>(View().size()); }
        bool IsEmpty() const { return View().empty(); }
        std::string ToUtf8() const { return CString(View()).ToUtf8(); }
        void Empty() { m_row.SetCell(m_index, std::u16string_view()); }
        friend bool operator==(const CellRef& a, const CString& b) { return a.View() == b.View(); }

    private:
        DatasetRow& m_row;
        size_t m_index;
    };

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CString;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = CString;

        const_iterator() = default;
        const_iterator(const DatasetRow* row, size_t index) : m_row(row), m_index(index) {}
        CString operator*() const { return CString(m_row->View(m_index)); }
        const_iterator& operator++() {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++m_index;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.m_index == b.m_index;
        }

    private:
        const DatasetRow* m_row = nullptr;
        size_t m_index = 0;
    };

    DatasetRow() = default;
    // n empty cells.
    explicit DatasetRow(size_t n) { resize(n); }
    DatasetRow(std::initializer_list<CString> cells) { Assign(std::vector<CString>(cells)); }
    DatasetRow(const DatasetRow& other);
    DatasetRow(DatasetRow&&) noexcept = default;
    DatasetRow& operator=(const DatasetRow& other);
    DatasetRow& operator=(DatasetRow&&) noexcept = default;

    size_t size() const {
        if (!m_block)
            return 0;
        if ((m_block[0] & kWideRow) == 0)
            return m_block[0];
        return m_block[1] | static_cast<size_t>(m_block[2]) << 16;
    }
    bool empty() const { return size() == 0; }
    int GetSize() const { return static_cast<int>(size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return empty(); }

    // The text of cell i; empty beyond the cells.
    std::u16string_view View(size_t i) const;
    // As the array of texts a row once was: index out of range throws
    // std::out_of_range.
    CString GetAt(int i) const;
    CString operator[](size_t i) const { return CString(View(i)); }
    CellRef operator[](size_t i) { return CellRef(*this, i); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    void SetAt(int i, const CString& text);
    int Add(const CString& text);
    void push_back(const CString& text) { Add(text); }
    // Cells added are empty; cells cut off are gone.
    void resize(size_t n);
    void SetSize(int n) { resize(n > 0 ? static_cast<size_t>(n) : 0); }
    void reserve(size_t) {}
    void RemoveAt(int i, int count = 1);
    void RemoveAll() { m_block.reset(); }
    void clear() { m_block.reset(); }

    // The row becomes exactly these cells.
    void Assign(const std::vector<CString>& cells);
    void Assign(const std::vector<std::u16string_view>& cells);

private:
    friend class DatasetRowBuilder;
    struct Layout;

    void SetCell(size_t i, std::u16string_view text);
    // Makes a block of n cells whose texts `cell(i)` gives.
    template <class Cell> void Rebuild(size_t n, Cell&& cell);

    // In 16-bit units: [0] the cell count n, then where each cell's text
    // ends (in code units from the start of the text), then the text. In a
    // wide row [0] is kWideRow, [1..2] the count (low half first) and every
    // end two units (low half first).
    static constexpr uint16_t kWideRow = 0x8000;
    std::unique_ptr<uint16_t[]> m_block;
};

// Builds a row's block from cell texts appended one after the other, with
// one scratch buffer reused from row to row (a reader keeps one builder).
class DatasetRowBuilder {
public:
    // Starts a row of `cells` cells, all empty until written.
    void Start(size_t cells);
    // The texts written so far; the cell being written is what follows
    // CellStart(). EndCell ends it and starts the next (nothing once the
    // row has all its cells).
    std::u16string& Text() { return m_text; }
    size_t CellStart() const { return m_ends.empty() ? 0 : m_ends.back(); }
    size_t CellsEnded() const { return m_ends.size(); }
    void EndCell();
    // Cells not written stay empty. The row is replaced.
    void Finish(DatasetRow& row);

private:
    size_t m_cells = 0;
    std::vector<uint32_t> m_ends;
    std::u16string m_text;
};
