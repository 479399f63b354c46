/*
 * Keeps one sheet in memory while it is built: cells in row records, merged ranges, column
 * formats, page breaks and images, with a SheetWriter to put it out. A slot's position in m_rows
 * equals the number its row record carries, so inserting or removing a row moves the slots and
 * renumbers the records together. Merged ranges and column formats are shifted in the same call,
 * and the workbook is told when formula adjustment is on. Cells enter through AddCell, which also
 * keeps the used size current. ReleaseCells drops them, so it belongs after the writing.
 */
#include "export/XLS/WritableSheetImpl.h"

#include "export/XLS/FormattingRecords.h"
#include "export/XLS/SheetWriter.h"
#include "export/XLS/WritableFormats.h"
#include "export/XLS/WritableWorkbookImpl.h"
#include "platform/CheckedCast.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <cmath>

// The workbook may be null: the calls made through it below are checked first. The formatting
// records are used without a check, for instance in SetColumnView.
WritableSheetImpl::WritableSheetImpl(const CString& name, WFile& out, FormattingRecords* fr,
                                     SharedStrings* ss, const WorkbookSettings& ws,
                                     WritableWorkbookImpl* workbook)
    : m_name(name), m_outputFile(out), m_formattingRecords(fr), m_sharedStrings(ss), m_mergedCells(this),
      m_workbookSettings(ws), m_workbook(workbook), m_writer(std::make_unique<SheetWriter>(out, this, ws)) {}

// Defined here, where SheetWriter.h is included and the writer's type is complete for deletion.
WritableSheetImpl::~WritableSheetImpl() = default;

// Creates the row on demand and gives null only for a row outside the sheet. Use GetRow to look
// without creating.
WRowRecord* WritableSheetImpl::GetRowRecord(int row) {
    if (row < 0 || row >= MAX_ROWS) {
        return nullptr;
    }
    if (row >= static_cast<int>(m_rows.size())) {
        // Grows by at least ten slots, so filling a sheet downwards does not resize on each row.
        // With 10 slots, row 10 gives 20 and row 50 gives 51. The spare slots stay null until
        // used.
        m_rows.resize(static_cast<size_t>(std::max(row + 1, static_cast<int>(m_rows.size()) + 10)));
    }
    auto& slot = m_rows[static_cast<size_t>(row)];
    if (!slot) {
        slot = std::make_unique<WRowRecord>(row);
        // A row made for its height alone is written too.
        m_numRows = std::max(m_numRows, row + 1);
    }
    return slot.get();
}

// Null covers both a row beyond the slots and a slot whose row was not made yet.
WRowRecord* WritableSheetImpl::GetRow(int row) const {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) {
        return nullptr;
    }
    return m_rows[static_cast<size_t>(row)].get();
}

WCellValue* WritableSheetImpl::FindCell(int column, int row) const {
    const WRowRecord* r = GetRow(row);
    return r == nullptr ? nullptr : r->GetCell(column);
}

Cell* WritableSheetImpl::GetCell(int column, int row) const {
    if (WCellValue* c = FindCell(column, row)) {
        return c;
    }
    return new EmptyCell(column, row);
}

// Searches row by row from the top and left to right within a row, so with duplicates the topmost,
// then leftmost, cell is returned.
const Cell* WritableSheetImpl::FindCell(const CString& contents) const {
    for (const auto& row : m_rows) {
        if (!row)
            continue;
        for (int c = 0; c < row->GetMaxColumn(); ++c) {
            const WCellValue* cell = row->GetCell(c);
            if (cell != nullptr && cell->GetContents() == contents) {
                return cell;
            }
        }
    }
    return nullptr;
}

// Like FindCell by contents, but a number that happens to print the same text is passed over.
// Types are compared by address, as they are shared constants.
const Cell* WritableSheetImpl::FindLabelCell(const CString& contents) const {
    for (const auto& row : m_rows) {
        if (!row)
            continue;
        for (int c = 0; c < row->GetMaxColumn(); ++c) {
            const WCellValue* cell = row->GetCell(c);
            if (cell != nullptr &&
                (cell->GetType() == &CellType::LABEL || cell->GetType() == &CellType::STRING_FORMULA) &&
                cell->GetContents() == contents) {
                return cell;
            }
        }
    }
    return nullptr;
}

// The size is in 1/256 of a character and the dimension in whole characters, rounded down: a width
// of 2176 gives dimension 8. A column without a record reports the default width and no format.
ColumnRowView WritableSheetImpl::GetColumnView(int column) const {
    ColumnRowView view;
    if (const WColumnInfoRecord* ci = GetColumnInfo(column)) {
        view.SetDimension(ci->GetWidth() / 256);
        view.SetSize(ci->GetWidth());
        view.SetHidden(ci->GetHidden());
        view.SetFormat(ci->GetCellFormat());
    } else {
        view.SetDimension(m_settings.GetDefaultColumnWidth() / 256);
        view.SetSize(m_settings.GetDefaultColumnWidth());
    }
    return view;
}

ColumnRowView WritableSheetImpl::GetRowView(int row) {
    ColumnRowView view;
    const WRowRecord* r = GetRowRecord(row);
    // A row outside the sheet reports the default height. A collapsed row of another height
    // reports only that it is hidden.
    if (r == nullptr || r->MatchesDefaultHeight()) {
        view.SetDimension(m_settings.GetDefaultRowHeight());
        view.SetSize(m_settings.GetDefaultRowHeight());
    } else if (r->IsCollapsed()) {
        view.SetHidden(true);
    } else {
        view.SetDimension(r->GetRowHeight());
        view.SetSize(r->GetRowHeight());
    }
    return view;
}

// Takes ownership and returns true only if the cell is now on the sheet. After false, the caller
// must not go on using a raw pointer to a new cell, since that cell may be destroyed.
bool WritableSheetImpl::AddCell(std::unique_ptr<WritableCell> cell) {
    auto* value = dynamic_cast<WCellValue*>(cell.get());
    if (value == nullptr) {
        return false;
    }
    if (value->IsReferenced()) {
        // A cell already on a sheet belongs to that sheet, whatever pointer
        // it came back in; it is refused and left to its owner.
        (void)cell.release();
        return false;
    }
    const int row = value->GetRow();
    const int column = value->GetColumn();
    // Checked before the row is fetched, so a bad column does not leave an empty row record
    // behind.
    if (column < 0 || column >= MAX_COLUMNS) {
        return false;
    }
    WRowRecord* rr = GetRowRecord(row);
    if (rr == nullptr) {
        return false;
    }
    (void)cell.release(); // now held as the row's WCellValue
    // The old cell is taken out and kept until the new one has its details, because the handler
    // below may have to put it back.
    std::unique_ptr<WCellValue> previous = rr->TakeCell(column);
    rr->AddCell(std::unique_ptr<WCellValue>(value));
    try {
        value->SetCellDetails(m_formattingRecords, m_sharedStrings, this);
    } catch (...) {
        // A cell that cannot be written (a formula that does not compile)
        // must not reach the file; the old cell keeps its place.
        rr->RemoveCell(column);
        if (previous) {
            rr->AddCell(std::move(previous));
        }
        return false;
    }
    // GetRowRecord raised the row count only if it had to make the row, so it is raised here too.
    // GetMaxColumn is an exclusive bound, as the search loops use it, and needs no added one.
    m_numRows = std::max(m_numRows, row + 1);
    m_numColumns = std::max(m_numColumns, rr->GetMaxColumn());
    return true;
}

void WritableSheetImpl::SetColumnView(int column, const ColumnRowView& view) {
    if (column < 0 || column >= MAX_COLUMNS) {
        return;
    }
    // A missing format, or one that is not an XF record, falls back to the normal style, so the
    // column record gets a usable format.
    XFRecord* format = dynamic_cast<XFRecord*>(view.GetFormat());
    if (format == nullptr) {
        format = &WritableDefaults::NormalStyle();
    }
    // The format has to be numbered in this workbook before a column refers to it; one already
    // numbered is not added again.
    if (!format->IsInitialized()) {
        m_formattingRecords->AddStyle(format);
    }
    const int width = view.IsDimensionUsed() ? view.GetDimension() * 256 : view.GetSize();
    // Drops the column's earlier record first, so setting a view twice replaces it and
    // GetColumnInfo, which stops at the first hit, finds the new one.
    std::erase_if(m_columnFormats, [&](const auto& ci) { return ci->GetColumn() == column; });
    m_columnFormats.push_back(std::make_unique<WColumnInfoRecord>(column, width, format));
}

void WritableSheetImpl::SetColumnView(int column, int width, CellFormat* format) {
    ColumnRowView view;
    view.SetSize(width * 256);
    view.SetFormat(format);
    SetColumnView(column, view);
}

void WritableSheetImpl::SetColumnView(int column, double width) {
    ColumnRowView view;
    // 8.5 characters give 2176. A width of 300 would give 76800 and is held at 65535, a negative
    // one becomes 0, and so do infinity and not-a-number.
    const double size = width * 256.0;
    // Out-of-range and not-a-number widths are clamped before the cast.
    view.SetSize(std::isfinite(size) ? platform::SaturatingCast<int>(std::clamp(size, 0.0, 65535.0)) : 0);
    SetColumnView(column, view);
}

void WritableSheetImpl::SetRowView(int row, int height, bool collapsed) {
    if (WRowRecord* rr = GetRowRecord(row)) {
        rr->SetHeightInPoints(height);
        rr->SetCollapsed(collapsed);
    }
}

// Leaves the height alone, unlike the overloads that take one.
void WritableSheetImpl::SetRowView(int row, bool collapsed) {
    if (WRowRecord* rr = GetRowRecord(row)) {
        rr->SetCollapsed(collapsed);
    }
}

// Setting a height this way also expands a collapsed row, because false is passed on.
void WritableSheetImpl::SetRowView(int row, int height) {
    SetRowView(row, height, false);
}

// Inserts only before a row in use, so a row equal to m_numRows is refused. A full sheet refuses
// as well, since its last row would be pushed over the limit.
void WritableSheetImpl::InsertRow(int row) {
    if (row < 0 || row >= m_numRows || m_numRows >= MAX_ROWS) {
        return;
    }
    // The row count can be larger than the slots, for instance after ReleaseCells, so the position
    // is checked before it is used.
    if (static_cast<size_t>(row) < m_rows.size()) {
        m_rows.insert(m_rows.begin() + row, nullptr);
    }
    // Starts one past the new empty slot. Inserting at 2 moves the old row 2 into slot 3, and its
    // record must then say 3.
    for (size_t i = static_cast<size_t>(row) + 1; i < m_rows.size(); ++i) {
        if (m_rows[i])
            m_rows[i]->IncrementRow();
    }
    m_mergedCells.InsertRow(row);
    for (int& b : m_rowBreaks) {
        if (b >= row)
            ++b;
    }
    // Comes after this sheet's rows and merged ranges have moved, but before the row count grows.
    if (m_workbookSettings.GetFormulaAdjust() && m_workbook) {
        m_workbook->RowInserted(this, row);
    }
    ++m_numRows;
}

// Rows shift their own cells here, so no slots move. A column's format record moves along with it,
// and the new column starts without one.
void WritableSheetImpl::InsertColumn(int column) {
    if (column < 0 || column >= m_numColumns) {
        return;
    }
    for (auto& r : m_rows) {
        if (r)
            r->InsertColumn(column);
    }
    m_mergedCells.InsertColumn(column);
    for (auto& ci : m_columnFormats) {
        if (ci->GetColumn() >= column)
            ci->IncrementColumn();
    }
    if (m_workbookSettings.GetFormulaAdjust() && m_workbook) {
        m_workbook->ColumnInserted(this, column);
    }
    ++m_numColumns;
}

void WritableSheetImpl::RemoveColumn(int column) {
    if (column < 0 || column >= m_numColumns) {
        return;
    }
    for (auto& r : m_rows) {
        if (r)
            r->RemoveColumn(column);
    }
    m_mergedCells.RemoveColumn(column);
    // The removed column's record goes before the others shift. In the other order, the record of
    // the next column would take the same number and be erased too.
    std::erase_if(m_columnFormats, [&](const auto& ci) { return ci->GetColumn() == column; });
    for (auto& ci : m_columnFormats) {
        if (ci->GetColumn() > column)
            ci->DecrementColumn();
    }
    if (m_workbookSettings.GetFormulaAdjust() && m_workbook) {
        m_workbook->ColumnRemoved(this, column);
    }
    --m_numColumns;
}

void WritableSheetImpl::RemoveRow(int row) {
    if (row < 0 || row >= m_numRows) {
        return;
    }
    if (static_cast<size_t>(row) < m_rows.size()) {
        m_rows.erase(m_rows.begin() + row);
        // Starts at the removed position itself, as the row that followed now sits in that slot
        // and still carries its old number.
        for (size_t i = static_cast<size_t>(row); i < m_rows.size(); ++i) {
            if (m_rows[i])
                m_rows[i]->DecrementRow();
        }
    }
    m_mergedCells.RemoveRow(row);
    // Erased before the shift for the same reason as a column's record: breaks at 5 and 6 with row
    // 5 removed leave one break at 5, and shifting first would lose both.
    std::erase(m_rowBreaks, row);
    for (int& b : m_rowBreaks) {
        if (b > row)
            --b;
    }
    if (m_workbookSettings.GetFormulaAdjust() && m_workbook) {
        m_workbook->RowRemoved(this, row);
    }
    --m_numRows;
}

// Corners are inclusive and must be in order and inside the sheet; otherwise null is returned and
// nothing changes. The range belongs to m_mergedCells, so the caller must not delete the result.
const SheetRangeImpl* WritableSheetImpl::MergeCells(int c1, int r1, int c2, int r2) {
    if (c2 < c1 || r2 < r1 || c1 < 0 || r1 < 0 || c2 >= MAX_COLUMNS || r2 >= MAX_ROWS) {
        return nullptr;
    }
    // The used size has to reach the range's far corner. On a sheet of 3 columns and 3 rows,
    // merging to column 4, row 1 puts a blank there, and AddCell raises the column count to 5.
    if (c2 >= m_numColumns || r2 >= m_numRows) {
        if (FindCell(c2, r2) == nullptr) {
            AddCell(std::make_unique<WBlank>(c2, r2));
        } else {
            m_numRows = std::max(m_numRows, r2 + 1);
            m_numColumns = std::max(m_numColumns, c2 + 1);
        }
    }
    auto range = std::make_unique<SheetRangeImpl>(this, c1, r1, c2, r2);
    // Read before the move below, which leaves range empty.
    const SheetRangeImpl* result = range.get();
    m_mergedCells.Add(std::move(range));
    return result;
}

// Replays the other sheet through this one's own methods, so counts and the workbook's
// registrations are kept up. Column formats are shared by pointer, which is why both sheets must
// belong to the same workbook.
void WritableSheetImpl::CopyFrom(const WritableSheetImpl& other) {
    if (other.m_workbook != m_workbook) {
        throw CInvalidArgException(); // only within its workbook
    }
    m_settings = SheetSettings(other.m_settings);
    for (const auto& row : other.m_rows) {
        if (!row) {
            continue;
        }
        for (int column = 0; column < row->GetSlotCount(); ++column) {
            if (const WCellValue* cell = row->GetCell(column)) {
                AddCell(cell->CopyTo(column, row->GetRowNumber()));
            }
        }
        // A row can have a height or be collapsed without having cells, so GetRowRecord may have
        // to create it here.
        if (!row->MatchesDefaultHeight() || row->IsCollapsed()) {
            GetRowRecord(row->GetRowNumber())->SetRowDetails(row->GetRowHeight(), row->IsCollapsed());
        }
    }
    // Runs after the cells are in, so MergeCells adds a blank corner only where the copied cells
    // do not reach.
    for (const SheetRangeImpl& range : other.GetMergedCells()) {
        MergeCells(range.GetFirstColumn(), range.GetFirstRow(), range.GetLastColumn(), range.GetLastRow());
    }
    for (const auto& info : other.m_columnFormats) {
        auto copy =
            std::make_unique<WColumnInfoRecord>(info->GetColumn(), info->GetWidth(), info->GetCellFormat());
        copy->SetHidden(info->GetHidden());
        m_columnFormats.push_back(std::move(copy));
    }
    if (const WHeaderRecord* header = other.m_writer->GetHeader()) {
        m_writer->SetHeader(std::make_unique<WHeaderRecord>(*header));
    }
    if (const WFooterRecord* footer = other.m_writer->GetFooter()) {
        m_writer->SetFooter(std::make_unique<WFooterRecord>(*footer));
    }
    // An image without a path is rebuilt from its bytes, and one with a path from that file.
    // AddImage then applies its checks again and registers the copy with the workbook.
    for (const auto& image : other.m_images) {
        std::unique_ptr<WritableImage> copy =
            image->GetImageFilePath().IsEmpty()
                ? std::make_unique<WritableImage>(image->GetX(), image->GetY(), image->GetWidth(),
                                                  image->GetHeight(), image->GetImageData())
                : std::make_unique<WritableImage>(image->GetX(), image->GetY(), image->GetWidth(),
                                                  image->GetHeight(), image->GetImageFilePath());
        AddImage(std::move(copy));
    }
}

void WritableSheetImpl::SetHeader(const CString& l, const CString& c, const CString& r) {
    m_writer->SetHeader(std::make_unique<WHeaderRecord>(l, c, r));
}

void WritableSheetImpl::SetFooter(const CString& l, const CString& c, const CString& r) {
    m_writer->SetFooter(std::make_unique<WFooterRecord>(l, c, r));
}

void WritableSheetImpl::SetPageSetup(const PageOrientation& o, const PaperSize& p, double headerMargin,
                                     double footerMargin) {
    m_settings.SetOrientation(&o);
    m_settings.SetPaperSize(&p);
    m_settings.SetHeaderMargin(headerMargin);
    m_settings.SetFooterMargin(footerMargin);
}

// The overloads without a paper size leave the one already set, and the last one leaves the
// margins too.
void WritableSheetImpl::SetPageSetup(const PageOrientation& o, double headerMargin, double footerMargin) {
    m_settings.SetOrientation(&o);
    m_settings.SetHeaderMargin(headerMargin);
    m_settings.SetFooterMargin(footerMargin);
}

void WritableSheetImpl::SetPageSetup(const PageOrientation& o) {
    m_settings.SetOrientation(&o);
}

// A repeated row is ignored. The breaks stay in the order they were added, not sorted.
void WritableSheetImpl::AddRowPageBreak(int row) {
    if (row < 0 || row >= MAX_ROWS) {
        return;
    }
    if (std::find(m_rowBreaks.begin(), m_rowBreaks.end(), row) == m_rowBreaks.end()) {
        m_rowBreaks.push_back(row);
    }
}

// Takes ownership. On false the image is destroyed, so only a true result leaves a pointer the
// caller can use with RemoveImage.
bool WritableSheetImpl::AddImage(std::unique_ptr<WritableImage> image) {
    if (image == nullptr) {
        return false;
    }
    const CString path = image->GetImageFilePath();
    if (!path.IsEmpty()) {
        // "logo.PNG" gives "png" and passes; a name without a dot gives an empty extension and is
        // refused. An image held only in memory has no path and skips this test.
        const int dot = path.ReverseFind(u'.');
        CString ext = dot < 0 ? CString() : path.Mid(dot + 1);
        ext.MakeLower();
        if (ext != CString("png")) {
            return false;
        }
    }
    // A picture no reader can decode would be a broken store entry in the
    // file; it is refused here, where the caller still learns of it.
    const std::vector<uint8_t> bytes = image->GetPictureBytes();
    if (DetectBlipType(bytes) == nullptr || bytes.size() > Drawing::MAX_PICTURE_BYTES) {
        return false;
    }
    if (m_workbook) {
        // The workbook gets a plain pointer while the sheet keeps ownership, so RemoveImage has to
        // withdraw it before the image leaves.
        m_workbook->AddDrawing(image.get());
    }
    m_images.push_back(std::move(image));
    return true;
}

WritableImage* WritableSheetImpl::GetImage(int index) const {
    if (index < 0 || index >= static_cast<int>(m_images.size())) {
        throw CInvalidArgException();
    }
    return m_images[static_cast<size_t>(index)].get();
}

// Hands ownership back to the caller, or returns null if the image is not on this sheet.
std::unique_ptr<WritableImage> WritableSheetImpl::RemoveImage(WritableImage* image) {
    auto it = std::find_if(m_images.begin(), m_images.end(), [&](const auto& p) { return p.get() == image; });
    if (it == m_images.end()) {
        return nullptr;
    }
    // Moved out first, so the image is still alive when the workbook is told to drop it.
    std::unique_ptr<WritableImage> out = std::move(*it);
    m_images.erase(it);
    if (m_workbook) {
        m_workbook->RemoveDrawing(image);
    }
    return out;
}

const WColumnInfoRecord* WritableSheetImpl::GetColumnInfo(int column) const {
    for (const auto& ci : m_columnFormats) {
        if (ci->GetColumn() == column) {
            return ci.get();
        }
    }
    return nullptr;
}

void WritableSheetImpl::Prepare() {
    m_writer->CheckMergedBorders();
}

void WritableSheetImpl::Write() {
    m_writer->Write();
}

// Writes the sheet to a file given by the caller, where Write uses the writer's own.
void WritableSheetImpl::WriteTo(WFile& out) {
    m_writer->Write(out);
}

int WritableSheetImpl::GetWindow2Position() const {
    return m_writer->GetWindow2Position();
}

void WritableSheetImpl::ReleaseCells() {
    // Swapping with an empty vector gives the slot memory back as well, which clear() need not do.
    // The row and column counts keep their values.
    std::vector<std::unique_ptr<WRowRecord>>().swap(m_rows);
    m_mergedCells.Clear();
}

// Column records refer to formats by XF number, so just the first mapping is needed. It must run
// before writing, or the columns would be written with the old numbers.
void WritableSheetImpl::Renumber(const IndexMapping& xfMapping, const IndexMapping&, const IndexMapping&) {
    for (auto& ci : m_columnFormats) {
        ci->Renumber(xfMapping);
    }
}
