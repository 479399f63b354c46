/*
 * Converts between zero-based column and row numbers and A1-style text, and keeps a rectangle of
 * cells in step as columns and rows are inserted or removed. Writing builds up in layers: sheet
 * name, then column letters, then row number, each appended to the caller's buffer. Reading splits
 * a reference at its first digit, which GetNumberIndex finds for the column, row and relative
 * tests alike.
 */
#include "export/XLS/CellReference.h"

#include "export/XLS/FormulaParser.h"
#include "export/XLS/WritableSheetImpl.h"
#include "platform/Exceptions.h"
#include "supporter/ColumnLetters.h"

void BCellReferenceHelper::GetColumnReference(int column, CString& buffer) {
    buffer.Str() += ColumnLetters<char16_t>(column);
}

CString BCellReferenceHelper::GetColumnReference(int column) {
    CString s;
    GetColumnReference(column, s);
    return s;
}

// Rows count from 0 in memory and from 1 in text, so column 1, row 2 is B3.
void BCellReferenceHelper::GetCellReference(int column, int row, CString& buffer) {
    buffer += FormatString(CString("%s%d"), GetColumnReference(column), row + 1);
}

CString BCellReferenceHelper::GetCellReference(int column, int row) {
    CString s;
    GetCellReference(column, row, s);
    return s;
}

void BCellReferenceHelper::GetCellReference(int sheet, int column, int row, ExternalSheet& workbook,
                                            CString& buffer) {
    buffer += CString("'") + workbook.GetExternalSheetName(sheet) + CString("'!");
    GetCellReference(column, row, buffer);
}

CString BCellReferenceHelper::GetCellReference(int sheet, int column, int row, ExternalSheet& workbook) {
    CString s;
    GetCellReference(sheet, column, row, workbook, s);
    return s;
}

// For $AB$12 this is 4. Without a digit it is the length, so the whole text counts as the column
// part.
int BCellReferenceHelper::GetNumberIndex(const CString& reference) {
    for (int i = 0; i < reference.GetLength(); ++i) {
        if (reference[i] >= u'0' && reference[i] <= u'9') {
            return i;
        }
    }
    return reference.GetLength();
}

int BCellReferenceHelper::GetColumn(const CString& reference) {
    CString s = reference;
    s.MakeUpper();
    const int numberIndex = GetNumberIndex(s);
    // Covers the empty reference too, so s[0] below always exists.
    if (numberIndex == 0) {
        throw CInvalidArgException();
    }
    int start = s[0] == u'$' ? 1 : 0;
    int end = numberIndex;
    // This dollar sign belongs to the row. In $AB$12 the letters left are those from 1 up to 3.
    if (end > start && s[end - 1] == u'$') {
        --end;
    }
    if (end <= start) {
        throw CInvalidArgException();
    }
    int value = 0;
    for (int i = start; i < end; ++i) {
        const int letter = s[i] - u'A';
        // There is no letter for zero, so each further letter adds 26 for the shorter names before
        // it: AB is 0, then 0 * 26 + 26 + 1 = 27.
        value = i == start ? letter : value * 26 + 26 + letter;
    }
    return value;
}

int BCellReferenceHelper::GetRow(const CString& reference) {
    const int i = GetNumberIndex(reference);
    long long value = 0;
    bool any = false;
    for (int p = i; p < reference.GetLength() && reference[p] >= u'0' && reference[p] <= u'9'; ++p) {
        any = true;
        value = value * 10 + (reference[p] - u'0');
        // Stopping here keeps a long run of digits from overflowing; the value is by then far
        // beyond the last row.
        if (value > 1000000) {
            break;
        }
    }
    const long long row = value - 1;
    // Unlike GetColumn this does not throw: a missing row number or row 0 gives 65535.
    return !any || row < 0 ? 65535 : static_cast<int>(row);
}

bool BCellReferenceHelper::IsColumnRelative(const CString& reference) {
    return reference.IsEmpty() || reference[0] != u'$';
}

bool BCellReferenceHelper::IsRowRelative(const CString& reference) {
    const int i = GetNumberIndex(reference);
    if (i == 0) {
        throw CInvalidArgException();
    }
    // The dollar sign of a fixed row stands right before the first digit, as in A$1.
    return reference[i - 1] != u'$';
}

// Without a sheet the caller gets a new placeholder and has to delete it.
Cell* SheetRangeImpl::GetTopLeft() const {
    return m_sheet ? m_sheet->GetCell(m_column1, m_row1) : new EmptyCell(m_column1, m_row1);
}

Cell* SheetRangeImpl::GetBottomRight() const {
    return m_sheet ? m_sheet->GetCell(m_column2, m_row2) : new EmptyCell(m_column2, m_row2);
}

// The bounds are inclusive, so ranges sharing one edge cell intersect. The sheets are not
// compared.
bool SheetRangeImpl::Intersects(const SheetRangeImpl& o) const {
    if (this == &o) {
        return true;
    }
    return o.m_row1 <= m_row2 && o.m_row2 >= m_row1 && o.m_column1 <= m_column2 && o.m_column2 >= m_column1;
}

// The new column takes index c. For columns 2 to 4, inserting at 2 gives 3 to 5, at 3 gives 2 to
// 5, and at 5 changes nothing.
void SheetRangeImpl::InsertColumn(int c) {
    if (c > m_column2)
        return;
    if (c <= m_column1)
        ++m_column1;
    ++m_column2;
}

void SheetRangeImpl::InsertRow(int r) {
    if (r > m_row2)
        return;
    if (r <= m_row1)
        ++m_row1;
    ++m_row2;
}

void SheetRangeImpl::RemoveColumn(int c) {
    if (c > m_column2)
        return;
    if (c < m_column1)
        --m_column1;
    if (c < m_column2)
        --m_column2;
}

void SheetRangeImpl::RemoveRow(int r) {
    if (r > m_row2)
        return;
    if (r < m_row1)
        --m_row1;
    if (r < m_row2)
        --m_row2;
}

bool SheetRangeImpl::Equals(const SheetRangeImpl& o) const {
    return this == &o ||
           (m_column1 == o.m_column1 && m_row1 == o.m_row1 && m_column2 == o.m_column2 && m_row2 == o.m_row2);
}

// Joins the corners with a hyphen, as in A1-C3, not with the colon of a formula.
CString SheetRangeImpl::ToString() const {
    return BCellReferenceHelper::GetCellReference(m_column1, m_row1) + CString("-") +
           BCellReferenceHelper::GetCellReference(m_column2, m_row2);
}
