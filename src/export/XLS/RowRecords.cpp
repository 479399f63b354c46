/*
 * Keeps one row's cells in a vector indexed by column and turns the row into BIFF8 records. Write
 * emits the ROW record, while WriteCells walks the slots and gathers adjacent integer cells into a
 * run that Flush writes packed or singly. The column count is one past the highest column added;
 * slots beyond it are spare and empty. A cell also stores its own position, so moving a row or
 * column must update the slots and the cells together.
 */
#include "export/XLS/RowRecords.h"

#include "export/XLS/WCompoundFile.h"
#include "platform/CheckedCast.h"

#include <algorithm>

void WRowRecord::AddCell(std::unique_ptr<WCellValue> cell) {
    const int c = cell->GetColumn();
    if (c < 0) {
        return;
    }
    // Growth is by at least ten slots: a first cell in column 3 gives 10 slots, one in column 25
    // gives 26.
    if (c >= static_cast<int>(m_cells.size())) {
        m_cells.resize(static_cast<size_t>(std::max(static_cast<int>(m_cells.size()) + 10, c + 1)));
    }
    // A cell already in this column is destroyed here.
    m_cells[static_cast<size_t>(c)] = std::move(cell);
    m_numColumns = std::max(m_numColumns, c + 1);
}

// The column count does not shrink, so the ROW record still spans the emptied slot.
void WRowRecord::RemoveCell(int column) {
    if (column >= 0 && column < m_numColumns) {
        m_cells[static_cast<size_t>(column)].reset();
    }
}

std::unique_ptr<WCellValue> WRowRecord::TakeCell(int column) {
    if (column >= 0 && column < m_numColumns) {
        return std::move(m_cells[static_cast<size_t>(column)]);
    }
    return nullptr;
}

WCellValue* WRowRecord::GetCell(int column) const {
    if (column < 0 || column >= m_numColumns) {
        return nullptr;
    }
    return m_cells[static_cast<size_t>(column)].get();
}

void WRowRecord::SetRowDetails(int height, bool collapsed) {
    m_rowHeight = std::clamp(height, 0, MAX_HEIGHT);
    m_collapsed = collapsed;
}

// Zero hides the row and keeps its height. Otherwise points become twips: 15 gives 300, and
// anything above 409 gives 8180.
void WRowRecord::SetHeightInPoints(int points) {
    if (points == 0) {
        m_collapsed = true;
        return;
    }
    m_rowHeight = std::clamp(points, 0, MAX_HEIGHT / 20) * 20;
}

void WRowRecord::IncrementRow() {
    ++m_rowNumber;
    for (auto& c : m_cells) {
        if (c)
            c->IncrementRow();
    }
}

void WRowRecord::DecrementRow() {
    --m_rowNumber;
    for (auto& c : m_cells) {
        if (c)
            c->DecrementRow();
    }
}

void WRowRecord::InsertColumn(int column) {
    if (column < 0 || column >= m_numColumns) {
        return;
    }
    m_cells.insert(m_cells.begin() + column, nullptr);
    // Starts past the new empty slot: inserting at 2 moves the cell in column 2 to 3.
    for (size_t i = static_cast<size_t>(column) + 1; i < m_cells.size(); ++i) {
        if (m_cells[i])
            m_cells[i]->IncrementColumn();
    }
    ++m_numColumns;
}

void WRowRecord::RemoveColumn(int column) {
    if (column < 0 || column >= m_numColumns) {
        return;
    }
    m_cells.erase(m_cells.begin() + column);
    for (size_t i = static_cast<size_t>(column); i < m_cells.size(); ++i) {
        if (m_cells[i])
            m_cells[i]->DecrementColumn();
    }
    --m_numColumns;
}

std::vector<uint8_t> WRowRecord::GetData() const {
    std::vector<uint8_t> d(16, 0);
    IntegerHelper::GetTwoBytes(m_rowNumber, d.data(), 0);
    IntegerHelper::GetTwoBytes(0, d.data(), 2);
    IntegerHelper::GetTwoBytes(m_numColumns, d.data(), 4);
    IntegerHelper::GetTwoBytes(m_rowHeight, d.data(), 6);
    int options = 0x100;
    if (m_collapsed)
        options |= 0x20;
    // Flags a height that differs from the default.
    if (m_rowHeight != DEFAULT_HEIGHT)
        options |= 0x40;
    IntegerHelper::GetTwoBytes(options, d.data(), 12);
    return d;
}

void WRowRecord::Write(WFile& out) const {
    out.Write(*this);
}

namespace {

bool IsPackable(const WCellValue& cell) {
    if (cell.GetType() != &CellType::NUMBER) {
        return false;
    }
    const double v = cell.GetValue();
    // An RK integer has 30 signed bits. The negated test also rejects NaN.
    if (!(v < 536870911.0 && v > -536870912.0)) {
        return false;
    }
    return static_cast<double>(platform::SaturatingCast<int>(v)) == v;
}

void Flush(WFile& out, std::vector<const WCellValue*>& run) {
    if (run.size() >= 3) {
        out.Write(WMulRKRecord(run));
    } else {
        for (const WCellValue* c : run) {
            out.Write(*c);
        }
    }
    run.clear();
}

} // namespace

void WRowRecord::WriteCells(WFile& out) const {
    std::vector<const WCellValue*> run;
    for (int i = 0; i < m_numColumns; ++i) {
        const WCellValue* cell = m_cells[static_cast<size_t>(i)].get();
        if (cell == nullptr) {
            // A gap must end the run, since MULRK stores only its first and last column.
            Flush(out, run);
            continue;
        }
        if (IsPackable(*cell)) {
            run.push_back(cell);
            continue;
        }
        // Pending numbers go out first, which keeps the cells in column order.
        Flush(out, run);
        out.Write(*cell);
        // The formula's text result travels in a STRING record that must directly follow it.
        if (cell->GetType() == &CellType::STRING_FORMULA) {
            out.Write(StringRecord(cell->GetContents()));
        }
    }
    Flush(out, run);
}

// Needs a non-empty run of adjacent cells from one row; the last column is derived from the run's
// length.
WMulRKRecord::WMulRKRecord(const std::vector<const WCellValue*>& numbers)
    : WritableRecordData(Type::MULRK), m_row(numbers.front()->GetRow()),
      m_colFirst(numbers.front()->GetColumn()), m_colLast(m_colFirst + static_cast<int>(numbers.size()) - 1) {
    for (const WCellValue* c : numbers) {
        m_rknumbers.push_back(platform::SaturatingCast<int>(c->GetValue()));
        m_xfIndices.push_back(c->GetXFIndex());
    }
}

std::vector<uint8_t> WMulRKRecord::GetData() const {
    const size_t count = m_rknumbers.size();
    std::vector<uint8_t> d(6 * count + 6, 0);
    IntegerHelper::GetTwoBytes(m_row, d.data(), 0);
    IntegerHelper::GetTwoBytes(m_colFirst, d.data(), 2);
    for (size_t i = 0; i < count; ++i) {
        IntegerHelper::GetTwoBytes(m_xfIndices[i], d.data(), static_cast<int>(4 + 6 * i));
        // The low two bits are flags, with 2 marking an integer: 5 becomes 22. The unsigned cast
        // keeps the shift well defined for negatives.
        const uint32_t rk = (static_cast<uint32_t>(m_rknumbers[i]) << 2) | 2u;
        IntegerHelper::GetFourBytes(static_cast<int>(rk), d.data(), static_cast<int>(6 + 6 * i));
    }
    IntegerHelper::GetTwoBytes(m_colLast, d.data(), static_cast<int>(4 + 6 * count));
    return d;
}

// First row and first column stay zero, so the range starts at A1.
WDimensionRecord::WDimensionRecord(int rows, int columns)
    : WritableRecordData(Type::DIMENSION), m_data(14, 0) {
    IntegerHelper::GetFourBytes(rows, m_data.data(), 4);
    IntegerHelper::GetTwoBytes(columns, m_data.data(), 10);
}
