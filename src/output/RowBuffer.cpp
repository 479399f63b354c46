#include "output/RowBuffer.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/Exceptions.h"

namespace {

// The rows a copy reads: rowCount of them, which the record must hold.
int RowsToCopy(const DATASET_DATAINFO& record) {
    const int count = std::max(record.rowCount, 0);
    if (count > record.rows.GetSize())
        throw CInvalidArgException();
    return count;
}

DatasetRowPtr CopyRow(DatasetRowMaker& maker, const DatasetRowPtr& row, int columnCount) {
    DatasetRowPtr copy = maker.Next();
    if (row)
        *copy = *row;
    copy->resize(static_cast<size_t>(std::max(columnCount, 0)));
    return copy;
}

std::unique_ptr<DATASET_DATAINFO> CopyHeader(const DATASET_DATAINFO& record) {
    auto copy = std::make_unique<DATASET_DATAINFO>();
    copy->name = record.name;
    copy->rowCount = record.rowCount;
    copy->columnCount = record.columnCount;
    copy->isCopy = 1;
    return copy;
}

} // namespace

DatasetRowPtr MakeDatasetRow(const std::vector<CString>& cells) {
    auto row = std::make_shared<DatasetRow>();
    row->Assign(cells);
    return row;
}

DatasetRowPtr DatasetRowMaker::Next() {
    // Slabs grow from a few rows, so that a small data set keeps little
    // unused, to a size whose unused tail is small beside the rows.
    constexpr size_t kFirstSlab = 8;
    constexpr size_t kLargestSlab = 1024;
    if (!m_slab || m_used == m_size) {
        m_size = m_slab ? std::min(m_size * 2, kLargestSlab) : kFirstSlab;
        m_slab = std::make_shared<DatasetRow[]>(m_size);
        m_used = 0;
    }
    return DatasetRowPtr(m_slab, &m_slab[m_used++]);
}

std::unique_ptr<DATASET_DATAINFO> NewDataset() {
    return std::make_unique<DATASET_DATAINFO>();
}

std::unique_ptr<DATASET_DATAINFO> DeepCopyDataset(const DATASET_DATAINFO* record) {
    if (record == nullptr)
        return nullptr;
    const int count = RowsToCopy(*record);
    auto copy = CopyHeader(*record);
    copy->rowCount = count;
    copy->rows.reserve(static_cast<size_t>(count));
    DatasetRowMaker maker;
    for (int i = 0; i < count; ++i)
        copy->rows.push_back(CopyRow(maker, record->rows[static_cast<size_t>(i)], record->columnCount));
    return copy;
}

std::unique_ptr<DATASET_DATAINFO> CopyDataset(const DATASET_DATAINFO* record, int deep) {
    if (deep != 0)
        return DeepCopyDataset(record);
    if (record == nullptr)
        return nullptr;
    auto copy = CopyHeader(*record);
    copy->rows = record->rows;
    return copy;
}

std::unique_ptr<DATASET_DATAINFO> CopyDatasetRange(const DATASET_DATAINFO* record, int first, int last) {
    if (record == nullptr)
        return nullptr;
    const int count = RowsToCopy(*record);
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    auto copy = CopyHeader(*record);
    copy->rowCount = 0;
    if (first > last)
        return copy;
    copy->rows.reserve(static_cast<size_t>(last - first + 1));
    DatasetRowMaker maker;
    for (int i = first; i <= last; ++i)
        copy->rows.push_back(CopyRow(maker, record->rows[static_cast<size_t>(i)], record->columnCount));
    copy->rowCount = last - first + 1;
    return copy;
}

void FreeDataset(std::unique_ptr<DATASET_DATAINFO> record) {
    record.reset();
}

void FreeDataset(std::shared_ptr<DATASET_DATAINFO>& record) {
    record.reset();
}

void FillMissingCells(DatasetRow* row, int n) {
    if (row == nullptr || n <= row->GetSize())
        return;
    row->resize(static_cast<size_t>(n));
}

void ClearRowCells(DatasetRow* row, int n) {
    if (row == nullptr || n <= 0)
        return;
    // One rebuild of the row rather than one per cell.
    std::vector<std::u16string_view> cells(std::max(row->size(), static_cast<size_t>(n)));
    for (size_t i = static_cast<size_t>(n); i < cells.size(); ++i)
        cells[i] = row->View(i);
    row->Assign(cells);
}

void SetDataset(DatasetMap& map, const CString& name, std::shared_ptr<DATASET_DATAINFO> record) {
    map[name] = std::move(record);
}

std::unique_ptr<RowInfoArray> CopyRowInfoArray(const RowInfoArray* list) {
    if (list == nullptr)
        return nullptr;
    return std::make_unique<RowInfoArray>(*list);
}

void MakeBlankRowInfo(ROWDATAINFO& entry, int n) {
    entry.kind = RowInfoKind::DataRow;
    entry.group = 0;
    entry.row = std::make_shared<DatasetRow>(static_cast<size_t>(std::max(n, 0)));
}

void FreeRowInfoCells(ROWDATAINFO& entry, int /*n*/) {
    entry.row.reset();
}
