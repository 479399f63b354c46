#include "db/UdsTextDataset.h"

#include <limits>

#include "db/ArgumentFilter.h"
#include "db/DelimitedText.h"
#include "repository/CReportForm.h"
#include "supporter/ValueConvert.h"

std::unique_ptr<DATASET_DATAINFO> ReadUdsTextDataset(DataContext& context, const CReportForm& form,
                                                     const CDBInfo* dataSource, const CSQLInfo* sql,
                                                     const CString& input) {
    if (input.IsEmpty() || dataSource == nullptr || sql == nullptr)
        return nullptr;
    const int n = sql->GetColumnCount();
    auto record = NewDataset();
    record->name = sql->GetId();
    record->columnCount = n;

    CString rowdim = context.settings.rowdim;
    CString coldim = context.settings.coldim;
    bool fixed = false, trim = false;
    std::vector<int64_t> widths;
    if (const auto* uds = dynamic_cast<const CUDSInfo*>(dataSource)) {
        rowdim = DelimiterWordToText(uds->GetRowDelimiter());
        coldim = DelimiterWordToText(uds->GetColumnDelimiter());
        fixed = uds->IsTrDocument();
        trim = uds->IsAutoTrim();
        if (const CStringArray* lengths = uds->GetColumnLengths())
            for (const CString& l : *lengths)
                widths.push_back(std::max(0, StringToInt(l)));
    }
    if (rowdim.IsEmpty())
        rowdim = context.settings.rowdim;
    if (coldim.IsEmpty())
        coldim = context.settings.coldim;

    CString text = input;
    if (fixed) {
        int64_t total = 0;
        for (int64_t w : widths)
            total += w;
        if (total <= 0)
            return record;
        int64_t records = text.GetLength() / total;
        CString rebuilt;
        int pos = 0;
        for (int64_t r = 0; r < records; ++r) {
            for (int64_t w : widths) {
                CString field = text.Mid(pos, static_cast<int>(w));
                if (trim)
                    field.Trim();
                rebuilt += field + coldim;
                pos += static_cast<int>(w);
            }
            rebuilt += rowdim;
        }
        text = rebuilt;
    }

    ArgumentFilter filter = BuildArgumentFilter(form, *sql, true);
    std::vector<std::pair<int, CString>> values;
    std::u16string col(coldim.View());
    ForEachToken(text.View(), rowdim.View(), [&](std::u16string_view rowText) {
        if (record->rowCount == std::numeric_limits<int>::max())
            return;
        std::vector<CString> row(static_cast<size_t>(n));
        values.clear();
        int read = 0;
        ForEachToken(rowText, col, [&](std::u16string_view cellText) {
            if (read >= n)
                return;
            CString cell = NormalizeLineEnds(cellText);
            if (trim)
                cell.Trim();
            values.emplace_back(read, cell);
            row[static_cast<size_t>(read++)] = cell;
        });
        if (!filter.Empty() && !RowPassesArgumentFilter(filter, values))
            return;
        record->rows.Add(MakeDatasetRow(row));
        ++record->rowCount;
    });
    return record;
}
