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
    // Each row's cells are written straight into the row's one block.
    DatasetRowBuilder builder;
    ForEachToken(text->View(), rowdim.View(), [&](std::u16string_view rowText) {
        if (record->rowCount == std::numeric_limits<int>::max())
            return;
        builder.Start(static_cast<size_t>(std::max(n, 0)));
        values.clear();
        int read = 0;
        auto addCell = [&](std::u16string_view cellText, bool hasCr) {
            if (read >= n)
                return;
            std::u16string& cells = builder.Text();
            const size_t start = builder.CellStart();
            if (hasCr)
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
            if (!filter.Empty())
                values.emplace_back(read, CString(std::u16string_view(cells).substr(start)));
            builder.EndCell();
            ++read;
        };
        if (col.size() == 1)
            ForEachUnitToken(rowText, col[0], addCell);
        else
            ForEachToken(rowText, col, [&](std::u16string_view cellText) { addCell(cellText, true); });
        if (!filter.Empty() && !RowPassesArgumentFilter(filter, values))
            return;
        auto row = std::make_shared<DatasetRow>();
        builder.Finish(*row);
        record->rows.Add(std::move(row));
        ++record->rowCount;
    });
    return record;
}
