#include "db/DataValueCheck.h"

#include <algorithm>
#include <string>

#include "db/ReportItemWalk.h"
#include "output/DateMask.h"
#include "output/ValueFormat.h"
#include "repository/CSQLInfo.h"
#include "repository/item/CReportItem.h"
#include "supporter/TypedValues.h"

namespace {

CString WholeNumberText(int64_t value) {
    return CString::FromUtf8(std::to_string(value));
}

bool IsNameUnitOf(char16_t c) {
    return c >= 0x80 || c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') ||
           (c >= u'a' && c <= u'z');
}

// The expression reads the column as ":NAME" (letter case aside).
bool ExpressionReads(const CString& text, const CString& column) {
    CString upper = text, name = CString(u":") + column;
    upper.MakeUpper();
    name.MakeUpper();
    for (int at = upper.Find(name); at >= 0; at = upper.Find(name, at + 1)) {
        const int end = at + name.GetLength();
        if (end >= upper.GetLength() || !IsNameUnitOf(upper[end]))
            return true;
    }
    return false;
}

// The items of the data components over the query that show the column
// or read it in an expression, with the first value type one of them gives.
struct ColumnReaders {
    CString items;
    CString itemType;
};

ColumnReaders ReadersOf(const CReportForm& form, const CSQLInfo& sql, const CString& column) {
    ColumnReaders out;
    ScopedItemVisitor visitor;
    visitor.item = [&](const CReportComponent&, const CReportItem& item, const CSQLInfo* scope) {
        if (!scope || scope->GetId() != sql.GetId())
            return;
        const bool shows = item.GetColumnName().CompareNoCase(column) == 0;
        bool reads = shows;
        for (const auto& [property, expression] : item.GetExpressions())
            reads = reads || ExpressionReads(expression.GetText(), column);
        if (!reads)
            return;
        out.items += (out.items.IsEmpty() ? CString() : CString(", ")) + item.GetId();
        if (shows && out.itemType.IsEmpty() && GetValueTypeKind(item.GetColumnType()) != ValueTypeOther)
            out.itemType = item.GetColumnType();
    };
    VisitScopedItems(form, visitor);
    return out;
}

CString Trimmed(std::u16string_view cell) {
    CString text{cell};
    text.Trim();
    if (text.GetLength() >= 2 && text[0] == u'"' && text[text.GetLength() - 1] == u'"')
        text = text.Mid(1, text.GetLength() - 2);
    text.Trim();
    return text;
}

} // namespace

CString DataFileLabel(const CSQLInfo& sql) {
    const CString& file = sql.GetDataFileName();
    if (file.IsEmpty())
        return CString("the data of ") + sql.GetId();
    const int slash = std::max(file.ReverseFind(u'/'), file.ReverseFind(u'\\'));
    return file.Mid(slash + 1);
}

std::vector<CString> FirstRecordCells(std::u16string_view text, std::u16string_view rowDelimiter,
                                      std::u16string_view columnDelimiter) {
    if (!text.empty() && text.front() == u'\xFEFF')
        text.remove_prefix(1);
    std::u16string_view line = text;
    if (const size_t end = rowDelimiter.empty() ? std::u16string_view::npos : text.find(rowDelimiter);
        end != std::u16string_view::npos)
        line = text.substr(0, end);
    std::vector<CString> cells;
    if (line.empty())
        return cells;
    for (size_t start = 0;;) {
        const size_t end =
            columnDelimiter.empty() ? std::u16string_view::npos : line.find(columnDelimiter, start);
        cells.push_back(Trimmed(line.substr(start, end == std::u16string_view::npos ? end : end - start)));
        if (end == std::u16string_view::npos)
            break;
        start = end + columnDelimiter.size();
    }
    return cells;
}

bool LooksLikeHeading(const std::vector<CString>& cells, const CSQLInfo& sql) {
    const int columns = sql.GetColumnCount();
    if (columns == 0)
        return false;
    std::vector<bool> named(static_cast<size_t>(columns), false);
    int names = 0;
    for (const CString& cell : cells) {
        if (cell.IsEmpty())
            continue;
        const int index = sql.FindColumnIndex(cell);
        if (index < 0)
            return false;
        if (!named[static_cast<size_t>(index)]) {
            named[static_cast<size_t>(index)] = true;
            ++names;
        }
    }
    return names > 0 && names * 2 >= columns;
}

std::vector<int> HeadingColumns(const std::vector<CString>& cells, const CSQLInfo& sql) {
    const int columns = sql.GetColumnCount();
    std::vector<int> order;
    if (columns == 0)
        return order;
    std::vector<bool> named(static_cast<size_t>(columns), false);
    int names = 0, others = 0;
    for (const CString& cell : cells) {
        const int index = cell.IsEmpty() ? -1 : sql.FindColumnIndex(cell);
        if (index >= 0 && !named[static_cast<size_t>(index)]) {
            named[static_cast<size_t>(index)] = true;
            ++names;
            order.push_back(index);
            continue;
        }
        if (index < 0 && !cell.IsEmpty()) {
            if (IsNumericString(cell) || IsDateValue(cell))
                return {};
            ++others;
        }
        order.push_back(-1);
    }
    if (names == 0 || names * 2 < columns || others >= names)
        return {};
    return order;
}

bool HoldsTypedValue(const std::vector<CString>& cells, const CSQLInfo& sql) {
    const ColumnInfoList* columns = sql.GetColumns();
    if (!columns)
        return false;
    for (size_t c = 0; c < cells.size() && c < columns->size(); ++c) {
        CString type = (*columns)[c]->GetType();
        type.MakeUpper();
        const int kind = GetValueTypeKind(type);
        if (!cells[c].IsEmpty() && ((kind == ValueTypeNumber && IsNumericString(cells[c])) ||
                                    (kind == ValueTypeDate && IsDateValue(cells[c]))))
            return true;
    }
    return false;
}

void CheckColumnValues(const DataContext& context, const CReportForm& form, const CSQLInfo& sql,
                       const DATASET_DATAINFO& record, const std::vector<int64_t>& recordNumbers,
                       const std::vector<int64_t>& saidRecords) {
    const ColumnInfoList* columns = sql.GetColumns();
    if (!columns)
        return;
    for (size_t c = 0; c < columns->size(); ++c) {
        const CString& name = (*columns)[c]->GetName();
        const ColumnReaders readers = ReadersOf(form, sql, name);
        CString type = (*columns)[c]->GetType();
        type.MakeUpper();
        int kind = GetValueTypeKind(type);
        if (kind == ValueTypeOther && !readers.itemType.IsEmpty()) {
            type = readers.itemType;
            kind = GetValueTypeKind(type);
        }
        if (kind == ValueTypeOther)
            continue;
        // Numbers too large to calculate with are shown as given, values that
        // are no number as 0: each kind is said apart, so that what the
        // warning says of the mask is what the page shows for every value
        // it counts.
        struct Found {
            int64_t count = 0, firstRecord = 0;
            CString firstValue;
        } found[2];
        for (int r = 0; r < record.rowCount; ++r) {
            const DatasetRowPtr& row = record.rows[r];
            if (!row || static_cast<int>(c) >= row->GetSize())
                continue;
            const int64_t at = static_cast<size_t>(r) < recordNumbers.size() ? recordNumbers[r] : r + 1;
            if (std::binary_search(saidRecords.begin(), saidRecords.end(), at))
                continue;
            const CString value{row->View(c)};
            if (value.IsEmpty() || (kind == ValueTypeNumber ? IsNumericString(value) : IsDateValue(value)))
                continue;
            Found& group = found[kind == ValueTypeNumber && IsNumberBeyondRange(value.View()) ? 1 : 0];
            if (group.count++ == 0) {
                group.firstRecord = at;
                group.firstValue = value.GetLength() > 40 ? value.Left(40) + CString("...") : value;
            }
        }
        const bool number = kind == ValueTypeNumber;
        for (int g = 0; g < 2; ++g) {
            const Found& group = found[g];
            if (group.count == 0)
                continue;
            const bool beyondRange = g == 1;
            CString text =
                CString("Record ") + WholeNumberText(group.firstRecord) + CString(" of ") +
                DataFileLabel(sql) + CString(" gives the ") + type + CString(" column ") + name +
                CString(" of ") + sql.GetId() + CString(" the value \"") + group.firstValue +
                (beyondRange ? CString("\", a number too large to calculate with")
                             : CString("\", which is no ") + (number ? CString("number") : CString("date")));
            text +=
                readers.items.IsEmpty() ? CString("") : CString(" (read by ") + readers.items + CString(")");
            if (group.count > 1)
                text += CString("; ") + WholeNumberText(group.count) +
                        CString(" records hold such a value in it");
            text += beyondRange ? CString("; a number mask shows it as given.")
                    : number    ? CString("; a number mask shows it as 0.")
                                : CString("; a date mask cannot read it.");
            context.ShowWarning(text);
        }
    }
}
