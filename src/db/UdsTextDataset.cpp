#include "db/UdsTextDataset.h"

#include <algorithm>
#include <limits>

#include "db/ArgumentFilter.h"
#include "db/CsvTextCutter.h"
#include "db/DataTextNotes.h"
#include "db/DataValueCheck.h"
#include "db/DelimitedText.h"
#include "repository/CReportForm.h"
#include "supporter/ValueConvert.h"

namespace {

// How a data text is cut into rows and cells.
struct TextLayout {
    CString rowdim, coldim;
    bool fixed = false, trim = false;
    // A CSV file reads with its quoting; a heading record names the
    // columns and is no data.
    bool quoted = false, heading = false;
    // The text is a delimited file whose data source says whether it has
    // a heading: a first line that names the columns is then worth a word
    // when the data source reads it as data.
    bool headingDeclared = false;
    // The column delimiter was learnt from the text, not declared.
    bool learnt = false;
    std::vector<int64_t> widths;
};

// The column delimiter a delimited file of a query uses, from its first
// line: of comma, semicolon, TAB and "|" the one that cuts it into as many
// cells as the query has columns, else the one it holds most of, else a
// comma.
CString LearntColumnDelimiter(std::u16string_view text, int columns) {
    const size_t end = text.find(u'\n');
    const std::u16string_view line = text.substr(0, end);
    static constexpr char16_t kCandidates[] = {u',', u';', u'\t', u'|'};
    char16_t most = u',';
    size_t mostCount = 0;
    for (char16_t candidate : kCandidates) {
        const size_t count = static_cast<size_t>(std::count(line.begin(), line.end(), candidate));
        if (count > 0 && static_cast<int>(count) + 1 == columns)
            return CString(candidate);
        if (count > mostCount) {
            most = candidate;
            mostCount = count;
        }
    }
    return CString(most);
}

std::unique_ptr<DATASET_DATAINFO> ReadTextRows(DataContext& context, const CReportForm& form,
                                               const CSQLInfo* sql, const CString& input,
                                               const TextLayout& layout);

// Appends a cell's text to the row's texts, whose cell begins at `start`:
// line ends made LF where it comes straight from the text, and its blanks
// trimmed when the data source asks for that.
void AppendCellText(std::u16string& cells, size_t start, std::u16string_view cellText, bool special,
                    bool trim) {
    if (special)
        AppendNormalizedLineEnds(cells, cellText);
    else
        cells.append(cellText);
    if (trim) {
        while (cells.size() > start && platform::IsSpaceUnit(cells.back()))
            cells.pop_back();
        size_t first = start;
        while (first < cells.size() && platform::IsSpaceUnit(cells[first]))
            ++first;
        cells.erase(start, first - start);
    }
}

CString NameList(const std::vector<CString>& names) {
    CString list;
    for (const CString& name : names)
        list += (list.IsEmpty() ? CString() : CString(", ")) + name;
    return list;
}

// Where each cell of a record goes when the heading of the text names the
// columns: by name, in whatever order the heading lists them. Empty when
// the cells are read by position, as for a text without a heading or one
// whose heading lists the columns in the query's order. A heading that
// names a column the query does not have, or leaves one of its columns
// out, is said once.
std::vector<int> ColumnsByHeading(DataContext& context, const CSQLInfo& sql,
                                  const std::vector<CString>& headingCells) {
    std::vector<int> order = HeadingColumns(headingCells, sql);
    if (order.empty())
        return order;
    const int n = sql.GetColumnCount();
    std::vector<bool> named(static_cast<size_t>(n), false);
    std::vector<CString> unknown, missing;
    bool inOrder = true;
    for (size_t p = 0; p < order.size(); ++p) {
        if (order[p] >= 0)
            named[static_cast<size_t>(order[p])] = true;
        else if (!headingCells[p].IsEmpty())
            unknown.push_back(headingCells[p]);
        inOrder = inOrder && order[p] == static_cast<int>(p);
    }
    const ColumnInfoList* columns = sql.GetColumns();
    for (int c = 0; c < n && columns; ++c)
        if (!named[static_cast<size_t>(c)])
            missing.push_back((*columns)[static_cast<size_t>(c)]->GetName());
    if (!unknown.empty() || !missing.empty()) {
        CString text = CString("the heading of ") + DataFileLabel(sql);
        if (!unknown.empty())
            text += CString(" names ") + NameList(unknown) +
                    (unknown.size() == 1 ? CString(", which is no column of ")
                                         : CString(", which are no columns of ")) +
                    sql.GetId() + CString(" (left out)");
        if (!unknown.empty() && !missing.empty())
            text += CString(",");
        if (!missing.empty())
            text += CString(" leaves out the column") + CString(missing.size() == 1 ? "" : "s") +
                    CString(" ") + NameList(missing) + CString(" of ") + sql.GetId() +
                    CString(" (left empty)");
        context.ShowWarning(text + CString("; the other columns are read by their names"));
    }
    // The heading lists the query's columns in its own order: the cells are
    // read by position, as fast as a text without a heading.
    if (inOrder && unknown.empty() && static_cast<int>(order.size()) >= n)
        order.clear();
    return order;
}

} // namespace

std::unique_ptr<DATASET_DATAINFO> ReadUdsTextDataset(DataContext& context, const CReportForm& form,
                                                     const CDBInfo* dataSource, const CSQLInfo* sql,
                                                     const CString& input) {
    if (input.IsEmpty() || dataSource == nullptr || sql == nullptr)
        return nullptr;
    TextLayout layout;
    layout.rowdim = context.settings.rowdim;
    layout.coldim = context.settings.coldim;
    if (const auto* uds = dynamic_cast<const CUDSInfo*>(dataSource)) {
        layout.quoted = uds->GetFileType().CompareNoCase(CString("CSV")) == 0;
        layout.headingDeclared = uds->GetForm() == UdsForm::FileDelimited;
        layout.heading = layout.headingDeclared && uds->GetFileHeaderYn().CompareNoCase(CString("Y")) == 0;
        layout.rowdim = DelimiterWordToText(uds->GetRowDelimiter());
        layout.coldim = DelimiterWordToText(uds->GetColumnDelimiter());
        layout.fixed = uds->IsTrDocument();
        layout.trim = uds->IsAutoTrim();
        if (const CStringArray* lengths = uds->GetColumnLengths())
            for (const CString& l : *lengths)
                layout.widths.push_back(std::max(0, StringToInt(l)));
    }
    if (layout.rowdim.IsEmpty())
        layout.rowdim = context.settings.rowdim;
    if (layout.coldim.IsEmpty())
        layout.coldim = context.settings.coldim;
    return ReadTextRows(context, form, sql, input, layout);
}

std::unique_ptr<DATASET_DATAINFO> ReadUnsourcedTextDataset(DataContext& context, const CReportForm& form,
                                                           const CSQLInfo& sql, const CString& input) {
    if (input.IsEmpty())
        return nullptr;
    TextLayout layout;
    const std::u16string_view body = WithoutByteOrderMark(input.View());
    layout.rowdim = CString(u"\n");
    layout.coldim = LearntColumnDelimiter(body, sql.GetColumnCount());
    layout.quoted = true;
    layout.learnt = true;
    layout.heading =
        !HeadingColumns(FirstRecordCells(body, layout.rowdim.View(), layout.coldim.View()), sql).empty();
    return ReadTextRows(context, form, &sql, input, layout);
}

namespace {

std::unique_ptr<DATASET_DATAINFO> ReadTextRows(DataContext& context, const CReportForm& form,
                                               const CSQLInfo* sql, const CString& input,
                                               const TextLayout& layout) {
    const int n = sql->GetColumnCount();
    auto record = NewDataset();
    record->name = sql->GetId();
    record->columnCount = n;
    const CString& rowdim = layout.rowdim;
    const CString& coldim = layout.coldim;
    const bool fixed = layout.fixed, trim = layout.trim, quoted = layout.quoted, heading = layout.heading;
    const std::vector<int64_t>& widths = layout.widths;

    const CString* text = &input;
    CString rebuilt;
    if (fixed) {
        int64_t total = 0;
        for (int64_t w : widths)
            total += w;
        if (total <= 0)
            return record;
        int64_t records = input.GetLength() / total;
        int pos = 0;
        for (int64_t r = 0; r < records; ++r) {
            for (int64_t w : widths) {
                CString field = input.Mid(pos, static_cast<int>(w));
                if (trim)
                    field.Trim();
                rebuilt += field + coldim;
                pos += static_cast<int>(w);
            }
            rebuilt += rowdim;
        }
        text = &rebuilt;
    }

    ArgumentFilter filter = BuildArgumentFilter(form, *sql, true);
    std::vector<std::pair<int, CString>> values;
    const std::u16string col(coldim.View());
    const std::u16string_view body = WithoutByteOrderMark(text->View());
    DataTextNotes notes;
    int64_t recordNumber = 0;
    // The record of the text each row came from, for the messages, and the
    // records already said to be wrong, in order.
    std::vector<int64_t> recordNumbers, saidRecords;
    // Each row's cells are written straight into the row's one block.
    DatasetRowBuilder builder;
    DatasetRowMaker rows;
    int read = 0;
    // The most cells a row had: one on every row of several columns, and
    // the file uses another delimiter than the one declared.
    int widest = 0;
    bool extra = false;
    // A double quote seen in a row of a CSV text: from that row on the text
    // is read with its quoting.
    bool sawQuote = false;
    const uint64_t valueBudget = context.settings.maxValueBytes;
    notes.valueBudget = valueBudget;
    // The column each cell goes to when the heading names them in an order
    // of its own; a row's cells wait in `placed` until it ends.
    const std::vector<int> byName =
        heading && !fixed ? ColumnsByHeading(context, *sql, FirstRecordCells(body, rowdim.View(), col))
                          : std::vector<int>();
    std::vector<std::u16string> placed(byName.empty() ? 0 : static_cast<size_t>(std::max(n, 0)));
    const int cellsInRow = byName.empty() ? n : static_cast<int>(byName.size());
    auto addCell = [&](std::u16string_view cellText, bool special) {
        if (special && quoted && cellText.find(u'"') != std::u16string_view::npos)
            sawQuote = true;
        // Refused before it is copied; the cell stays empty.
        if (read < cellsInRow && valueBudget > 0 && cellText.size() * sizeof(char16_t) > valueBudget) {
            if (notes.tooLargeValues++ == 0) {
                notes.firstTooLargeRecord = recordNumber;
                notes.firstTooLargeColumn = read + 1;
                notes.firstTooLargeBytes = cellText.size() * sizeof(char16_t);
            }
            cellText = {};
        }
        if (read >= cellsInRow) {
            // Text past the last column is dropped; that it was there is
            // said, since the row's columns may have shifted.
            extra = extra || std::any_of(cellText.begin(), cellText.end(),
                                         [](char16_t c) { return !platform::IsSpaceUnit(c); });
            return;
        }
        const int column = byName.empty() ? read : byName[static_cast<size_t>(read)];
        ++read;
        if (column < 0)
            return;
        std::u16string& cells = byName.empty() ? builder.Text() : placed[static_cast<size_t>(column)];
        const size_t start = byName.empty() ? builder.CellStart() : 0;
        AppendCellText(cells, start, cellText, special, trim);
        if (!filter.Empty())
            values.emplace_back(column, CString(std::u16string_view(cells).substr(start)));
        if (byName.empty())
            builder.EndCell();
    };
    // False for a record that gives no row: the heading, and every record
    // once the data set holds as many rows as it can count.
    auto startRow = [&]() {
        ++recordNumber;
        if (heading && recordNumber == 1)
            return false;
        if (record->rowCount == std::numeric_limits<int>::max())
            return false;
        builder.Start(static_cast<size_t>(std::max(n, 0)));
        values.clear();
        read = 0;
        extra = false;
        return true;
    };
    auto endRow = [&]() {
        if (extra) {
            notes.NoteExtraCells(recordNumber);
            // Its cells may have shifted: that is said, not each of them.
            saidRecords.push_back(recordNumber);
        }
        if (!byName.empty()) {
            for (std::u16string& cell : placed) {
                builder.Text().append(cell);
                builder.EndCell();
                cell.clear();
            }
        }
        if (!filter.Empty() && !RowPassesArgumentFilter(filter, values))
            return;
        DatasetRowPtr row = rows.Next();
        builder.Finish(*row);
        record->rows.Add(std::move(row));
        ++record->rowCount;
        recordNumbers.push_back(recordNumber);
        widest = std::max(widest, read);
    };
    // Rows are cut on one pass each until one holds a double quote; a CSV
    // text is read with its quoting from that row on, since a quoted field
    // may hold delimiters and line ends. Rows before it had no quotes, so
    // both ways read them alike.
    size_t quotedFrom = std::u16string_view::npos;
    ForEachRow(body, rowdim.View(), [&](std::u16string_view rowText) {
        if (quoted && heading && recordNumber == 0 && rowText.find(u'"') != std::u16string_view::npos) {
            quotedFrom = 0;
            return false;
        }
        if (!startRow())
            return true;
        sawQuote = false;
        if (col.size() == 1)
            ForEachUnitToken(rowText, col[0], addCell);
        else
            ForEachToken(rowText, col, [&](std::u16string_view cellText) { addCell(cellText, true); });
        if (sawQuote) {
            quotedFrom = static_cast<size_t>(rowText.data() - body.data());
            --recordNumber;
            return false;
        }
        endRow();
        return true;
    });
    if (quotedFrom != std::u16string_view::npos) {
        const int64_t before = recordNumber;
        CsvTextCutter cutter(body.substr(quotedFrom), rowdim.View(), col);
        std::vector<std::u16string> fields;
        while (cutter.Next(fields)) {
            if (!startRow())
                continue;
            for (const std::u16string& field : fields)
                addCell(field, false);
            endRow();
        }
        if (cutter.UnclosedQuoteRecord() > 0)
            notes.unclosedQuoteRecord = before + cutter.UnclosedQuoteRecord();
    }
    notes.Report(context, sql->GetId(), n);
    // A heading read as data is one mistake, not a wrong value in each of
    // its cells.
    if (!fixed && !heading && layout.headingDeclared &&
        LooksLikeHeading(FirstRecordCells(body, rowdim.View(), col), *sql)) {
        saidRecords.insert(saidRecords.begin(), 1);
        context.ShowWarning(CString("the first line of ") + DataFileLabel(*sql) +
                            CString(" looks like a heading; the definition reads it as data"));
    }
    // A heading the file does not have costs its first row.
    if (!fixed && heading && layout.headingDeclared) {
        const std::vector<CString> first = FirstRecordCells(body, rowdim.View(), col);
        if (!LooksLikeHeading(first, *sql) && HoldsTypedValue(first, *sql))
            context.ShowWarning(CString("the definition reads the first line of ") + DataFileLabel(*sql) +
                                CString(" as a heading, but it looks like data; that record is left out"));
    }
    if (!fixed && n > 1 && record->rowCount > 0 && widest == 1) {
        const CString other = LearntColumnDelimiter(body, n);
        const auto shown = [](const CString& delimiter) {
            return delimiter == CString(u"\t") ? CString("TAB") : CString("\"") + delimiter + CString("\"");
        };
        const CString cut = other == coldim || body.substr(0, body.find(u'\n')).find(other.View()) ==
                                                   std::u16string_view::npos
                                ? CString()
                                : CString(" (its first line is cut by ") + shown(other) + CString(")");
        context.ShowWarning(
            DataFileLabel(*sql) +
            (layout.learnt
                 ? CString(" holds none of the column delimiters comma, semicolon, TAB and \"|\"")
                 : CString(" holds no column delimiter ") + shown(coldim) +
                       CString(" that the data source of ") + sql->GetId() + CString(" declares") + cut) +
            CString(": each record was read as one cell, and every column after the first is empty."));
        return record;
    }
    CheckColumnValues(context, form, *sql, *record, recordNumbers, saidRecords);
    return record;
}

} // namespace
