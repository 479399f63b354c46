#pragma once
// Row buffers: every data set the engine receives is a DATASET_DATAINFO, a
// named table of rows whose cells are all texts, and data components walk
// their rows through lists of ROWDATAINFO entries.
//
// Rows are shared, not copied, between a data set, its shallow copies (the
// sorted views) and the row-order lists that point into it: each row is held
// by std::shared_ptr, so releasing any holder never frees a row another one
// still uses, and releasing a shallow copy "with its rows" is harmless.

#include <memory>
#include <vector>

#include "output/DatasetRow.h"
#include "platform/CString.h"
#include "platform/Collections.h"

// One row: its cell texts (see DatasetRow). A cell that a reader has not
// filled yet is an empty text; deep copies always hold exactly columnCount
// cells.
using DatasetRowPtr = std::shared_ptr<DatasetRow>;

struct DATASET_DATAINFO {
    CString name;
    int rowCount = 0;
    int columnCount = 0;
    // 0 on a record built from data, 1 on every copy made here.
    int isCopy = 0;
    // Row i of the data set; rowCount of them, in the order delivered.
    CArray<DatasetRowPtr> rows;
};

// The kinds of ROWDATAINFO entries (the same numbers as the data,
// group-header and group-footer band kinds).
namespace RowInfoKind {
constexpr int DataRow = 4;
constexpr int GroupHeader = 5;
constexpr int GroupFooter = 6;
// The start of a run of rows that share their master-link values.
constexpr int LinkRunStart = 10;
} // namespace RowInfoKind

struct ROWDATAINFO {
    int kind = 0;
    // The group level of a header or footer entry, 1 for the outermost; else 0.
    int group = 0;
    // The data-set row the entry lays out, or null.
    DatasetRowPtr row;
};

using RowInfoArray = CArray<ROWDATAINFO>;

// Name-keyed records (the control's data-set maps).
using DatasetMap = CMap<CString, std::shared_ptr<DATASET_DATAINFO>>;

// A new row holding exactly these cells.
DatasetRowPtr MakeDatasetRow(const std::vector<CString>& cells);

// Hands out new empty rows to a reader that makes a data set's many rows.
// A row made on its own costs a shared-pointer control block and a row
// object (32 bytes of heap in one block) besides its cells; these rows come
// in slabs that share one allocation and one reference count, so a row
// costs its 8-byte row object. A slab stays while any of its rows is held.
// One maker belongs to one thread; the rows it gives may go anywhere.
class DatasetRowMaker {
public:
    DatasetRowPtr Next();

private:
    std::shared_ptr<DatasetRow[]> m_slab;
    size_t m_size = 0;
    size_t m_used = 0;
};

// A new record with empty name and rows and both counts 0.
std::unique_ptr<DATASET_DATAINFO> NewDataset();

// A copy with its own rows and cells (isCopy 1); null for null. Throws
// CInvalidArgException when the record claims more rows than it holds.
std::unique_ptr<DATASET_DATAINFO> DeepCopyDataset(const DATASET_DATAINFO* record);

// deep != 0: DeepCopyDataset. Otherwise a copy (isCopy 1) that shares the
// rows of the record; its own rows array can be reordered freely.
std::unique_ptr<DATASET_DATAINFO> CopyDataset(const DATASET_DATAINFO* record, int deep);

// A deep copy of rows first..last (inclusive), the range first clamped to
// the rows; isCopy 1. A range that holds no row (first > last) gives a
// copy with no rows. Null for null.
std::unique_ptr<DATASET_DATAINFO> CopyDatasetRange(const DATASET_DATAINFO* record, int first, int last);

// Releases the record. Rows that other holders share live on with them.
void FreeDataset(std::unique_ptr<DATASET_DATAINFO> record);
void FreeDataset(std::shared_ptr<DATASET_DATAINFO>& record);

// Makes sure the row holds n cells, new ones empty (a reader calls it once
// it has stored the cells its input line had). Nothing for a null row.
void FillMissingCells(DatasetRow* row, int n);

// Empties the first n cells of a row a reader is about to fill (growing it
// to n cells when it is shorter). Nothing for a null row or n <= 0.
void ClearRowCells(DatasetRow* row, int n);

// Stores the record under the name, releasing a record already stored there.
void SetDataset(DatasetMap& map, const CString& name, std::shared_ptr<DATASET_DATAINFO> record);

// A new list with the same entries (rows shared); null for null.
std::unique_ptr<RowInfoArray> CopyRowInfoArray(const RowInfoArray* list);

// The entry becomes a data row (kind 4, group 0) with a new row of n empty
// cells.
void MakeBlankRowInfo(ROWDATAINFO& entry, int n);

// Releases the entry's row; the entry's row is null afterwards.
void FreeRowInfoCells(ROWDATAINFO& entry, int n);
