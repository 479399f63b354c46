// How a data component answers a reference text: columns of its current
// row, and items held by other components through those components.

#include "repository/CReportForm.h"
#include "repository/component/CDataComponent.h"
#include "repository/component/ReferenceTags.h"

CString CDataComponent::ResolveReference(CReportForm* form, const CString& reference) {
    try {
        CString text = reference;
        if (IsItemTag(text) && form) {
            CString answer;
            if (ResolveItemReference(
                    form, this, text, [](const CReportComponent&) { return true; },
                    [&](const CString& value) { return FindColumnIndex(form, value) >= 0; }, answer))
                return answer;
            text = answer;
        }
        CString value;
        if (ResolveTaggedReference(form, text, value))
            return value;
        return GetColumnValue(form, FindColumnIndex(form, text));
    } catch (...) {
        return {};
    }
}

CString CDataComponent::ResolveColumnReference(CReportForm* form, const CString& column, int offset) {
    if (offset == 0)
        return ResolveReference(form, column);
    if (form && form->m_rowIndex >= 0)
        return {};
    const RowInfoArray& rows = GetRows();
    int r = CursorRow();
    if (r < 0)
        return {};
    // Group header and footer entries are stepped over: only data rows count.
    const int step = offset > 0 ? 1 : -1;
    for (int counted = 0; counted != offset;) {
        r += step;
        if (r < 0 || r >= rows.GetSize())
            return {};
        if (rows[r].kind == RowInfoKind::DataRow)
            counted += step;
    }
    const DatasetRowPtr& row = rows[r].row;
    const int index = FindColumnIndex(form, column);
    if (!row || index < 0 || index >= row->GetSize())
        return {};
    return (*row)[static_cast<size_t>(index)];
}
