#include "export/XLS/MergedCells.h"

#include "export/XLS/SheetRecords.h"
#include "export/XLS/WCompoundFile.h"
#include "export/XLS/WritableCells.h"
#include "export/XLS/WritableSheetImpl.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <unordered_map>

void MergedCells::Add(std::unique_ptr<SheetRangeImpl> range) {
    m_ranges.push_back(std::move(range));
}

void MergedCells::Unmerge(const SheetRangeImpl* range) {
    auto it = std::find_if(m_ranges.begin(), m_ranges.end(), [&](const auto& r) { return r.get() == range; });
    if (it != m_ranges.end()) {
        m_ranges.erase(it);
    }
}

std::vector<SheetRangeImpl> MergedCells::GetMergedCells() const {
    std::vector<SheetRangeImpl> out;
    for (const auto& r : m_ranges) {
        out.push_back(*r);
    }
    return out;
}

void MergedCells::InsertRow(int row) {
    for (auto& r : m_ranges)
        r->InsertRow(row);
}

void MergedCells::InsertColumn(int column) {
    for (auto& r : m_ranges)
        r->InsertColumn(column);
}

void MergedCells::RemoveRow(int row) {
    std::erase_if(m_ranges, [&](const auto& r) { return r->GetFirstRow() == row && r->GetLastRow() == row; });
    for (auto& r : m_ranges)
        r->RemoveRow(row);
}

void MergedCells::RemoveColumn(int column) {
    std::erase_if(m_ranges, [&](const auto& r) {
        return r->GetFirstColumn() == column && r->GetLastColumn() == column;
    });
    for (auto& r : m_ranges)
        r->RemoveColumn(column);
}

namespace {

// The columns the kept ranges cover in each row, as first column to last
// column; the kept ranges do not overlap, so neither do a row's spans.
class KeptSpans {
public:
    bool Overlaps(const SheetRangeImpl& range) const {
        for (int row = range.GetFirstRow(); row <= range.GetLastRow(); ++row) {
            const auto found = m_rows.find(row);
            if (found == m_rows.end())
                continue;
            // The span starting last at or before the range's last column is
            // the one reaching furthest right among those.
            const std::map<int, int>& spans = found->second;
            auto it = spans.upper_bound(range.GetLastColumn());
            if (it != spans.begin() && std::prev(it)->second >= range.GetFirstColumn())
                return true;
        }
        return false;
    }
    void Add(const SheetRangeImpl& range) {
        for (int row = range.GetFirstRow(); row <= range.GetLastRow(); ++row)
            m_rows[row].emplace(range.GetFirstColumn(), range.GetLastColumn());
    }

private:
    std::unordered_map<int, std::map<int, int>> m_rows;
};

bool IsUpright(const SheetRangeImpl& range) {
    return range.GetFirstRow() <= range.GetLastRow() && range.GetFirstColumn() <= range.GetLastColumn();
}

} // namespace

std::vector<std::unique_ptr<SheetRangeImpl>>
MergedCells::FirstOfOverlapping(std::vector<std::unique_ptr<SheetRangeImpl>> ranges) {
    // A sheet of a long report has tens of thousands of ranges: each one is
    // looked up by the rows it covers instead of against every range kept.
    // Ranges whose corners are swapped (none are merged so, but moving rows
    // could make one) are compared with every kept range, as before.
    std::vector<std::unique_ptr<SheetRangeImpl>> kept;
    std::vector<const SheetRangeImpl*> odd;
    KeptSpans spans;
    for (auto& r : ranges) {
        const bool upright = IsUpright(*r);
        bool overlaps = std::any_of(odd.begin(), odd.end(), [&](const auto* k) { return k->Intersects(*r); });
        if (!overlaps)
            overlaps = upright ? spans.Overlaps(*r)
                               : std::any_of(kept.begin(), kept.end(),
                                             [&](const auto& k) { return k->Intersects(*r); });
        if (overlaps)
            continue;
        if (upright)
            spans.Add(*r);
        else
            odd.push_back(r.get());
        kept.push_back(std::move(r));
    }
    return kept;
}

void MergedCells::Write(WFile& out) {
    if (m_ranges.empty()) {
        return;
    }
    // Overlapping ranges: the first one wins.
    m_ranges = FirstOfOverlapping(std::move(m_ranges));
    // One data cell per range: the first one, column by column.
    for (const auto& r : m_ranges) {
        bool found = false;
        for (int c = r->GetFirstColumn(); c <= r->GetLastColumn(); ++c) {
            for (int row = r->GetFirstRow(); row <= r->GetLastRow(); ++row) {
                const WCellValue* cell = m_sheet->FindCell(c, row);
                if (cell == nullptr || cell->GetType() == &CellType::EMPTY) {
                    continue;
                }
                if (!found) {
                    found = true;
                } else {
                    m_sheet->AddCell(std::make_unique<WBlank>(c, row));
                }
            }
        }
    }
    // Records of at most 1020 ranges; no empty record after an exact multiple.
    const size_t per = MAX_RANGES_PER_RECORD;
    for (size_t start = 0; start < m_ranges.size(); start += per) {
        std::vector<const SheetRangeImpl*> part;
        for (size_t i = start; i < std::min(m_ranges.size(), start + per); ++i) {
            part.push_back(m_ranges[i].get());
        }
        out.Write(WMergedCellsRecord(part));
    }
}

IndexRecord::IndexRecord(int baseOffset, int rows, int blocks)
    : WritableRecordData(Type::INDEX), m_baseOffset(baseOffset), m_rows(rows), m_blocks(blocks),
      m_data(16 + 4 * static_cast<size_t>(std::max(0, blocks)), 0) {}

void IndexRecord::AddBlockPosition(int pos) {
    if (m_dataPos + 4 > static_cast<int>(m_data.size())) {
        return;
    }
    IntegerHelper::GetFourBytes(pos - m_baseOffset, m_data.data(), m_dataPos);
    m_dataPos += 4;
}

void IndexRecord::SetDefaultColumnWidthPosition(int pos) {
    IntegerHelper::GetFourBytes(pos - m_baseOffset, m_data.data(), 12);
}

std::vector<uint8_t> IndexRecord::GetData() const {
    std::vector<uint8_t> d = m_data;
    IntegerHelper::GetFourBytes(m_rows, d.data(), 8);
    return d;
}

std::vector<uint8_t> DBCellRecord::GetData() const {
    std::vector<uint8_t> d(4 + 2 * m_cellRowPositions.size(), 0);
    IntegerHelper::GetFourBytes(m_position - m_rowPos, d.data(), 0);
    int previous = m_cellOffset;
    int pos = 4;
    for (int p : m_cellRowPositions) {
        IntegerHelper::GetTwoBytes(p - previous, d.data(), pos);
        previous = p;
        pos += 2;
    }
    return d;
}
