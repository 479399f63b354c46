#include "db/DelimitedDataset.h"

#include "db/DelimitedText.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "db/ArgumentFilter.h"
#include "db/DataTextNotes.h"
#include "repository/CReportForm.h"
#include "supporter/Base64Codec.h"
#include "supporter/TextEncoding.h"

namespace {

constexpr char16_t RS = 0x1E;
constexpr char16_t US = 0x1F;
constexpr char16_t NullUnit = 0x03;

// Whole-delimiter split of the SSV records and units: an empty token between
// separators counts, text after the last one only when not empty, and a CR
// just before a separator is dropped.
std::vector<std::u16string_view> SplitSsv(std::u16string_view text, char16_t separator) {
    std::vector<std::u16string_view> out;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        if (end == std::u16string_view::npos) {
            if (start < text.size())
                out.push_back(text.substr(start));
            return out;
        }
        size_t stop = end;
        if (stop > start && text[stop - 1] == u'\r')
            --stop;
        out.push_back(text.substr(start, stop - start));
        start = end + 1;
    }
}

std::unique_ptr<DATASET_DATAINFO> NewShapedDataset(const CString& sqlid, int columns) {
    auto record = NewDataset();
    record->name = sqlid;
    record->columnCount = columns;
    record->isCopy = 0;
    return record;
}

void AppendRow(DATASET_DATAINFO& record, DatasetRowMaker& rows, std::vector<CString>& cells) {
    // Exactly the record's columns: missing cells empty, extra ones dropped.
    cells.resize(static_cast<size_t>(record.columnCount));
    DatasetRowPtr row = rows.Next();
    row->Assign(cells);
    record.rows.Add(std::move(row));
    ++record.rowCount;
}

bool HasText(std::u16string_view cell) {
    return std::any_of(cell.begin(), cell.end(), [](char16_t c) { return !platform::IsSpaceUnit(c); });
}

int ShapeColumns(const CReportForm& form, const CString& sqlid) {
    const CSQLInfo* info = form.FindSqlInfo(sqlid);
    return info != nullptr ? info->GetColumnCount() : 0;
}

} // namespace

std::unique_ptr<DATASET_DATAINFO> ReadDelimitedDataset(DataContext& context, const CReportForm& form,
                                                       const CString& sqlid, const CString& payload) {
    if (payload.IsEmpty())
        return nullptr;
    int n = ShapeColumns(form, sqlid);
    if (n < 1)
        return nullptr;
    auto record = NewShapedDataset(sqlid, n);
    DatasetRowMaker rows;
    std::u16string rowdim(context.settings.rowdim.View());
    std::u16string coldim(context.settings.coldim.View());
    std::vector<CString> cells;
    bool full = false;
    DataTextNotes notes;
    int64_t recordNumber = 0;
    ForEachRow(WithoutByteOrderMark(payload.View()), rowdim, [&](std::u16string_view rowText) {
        if (full)
            return false;
        ++recordNumber;
        cells.clear();
        bool extra = false;
        ForEachToken(rowText, coldim, [&](std::u16string_view cell) {
            if (cells.size() < static_cast<size_t>(n))
                cells.push_back(NormalizeLineEnds(cell));
            else
                extra = extra || HasText(cell);
        });
        if (record->rowCount == std::numeric_limits<int>::max()) {
            full = true;
            return false;
        }
        if (extra)
            notes.NoteExtraCells(recordNumber);
        AppendRow(*record, rows, cells);
        return true;
    });
    notes.Report(context, sqlid, n);
    return record;
}

std::unique_ptr<DATASET_DATAINFO> ReadQuotedCsvDataset(DataContext& context, const CReportForm& form,
                                                       const CString& sqlid, const CString& payload) {
    if (sqlid.IsEmpty() || payload.IsEmpty())
        return nullptr;
    int n = ShapeColumns(form, sqlid);
    if (n < 1)
        return nullptr;
    auto record = NewShapedDataset(sqlid, n);
    DatasetRowMaker rows;
    std::u16string p(WithoutByteOrderMark(payload.View()));
    p += u"\r\n";
    // A backslash before a double quote is read as a doubled quote.
    {
        std::u16string q;
        q.reserve(p.size());
        for (size_t i = 0; i < p.size(); ++i) {
            if (p[i] == u'\\' && i + 1 < p.size() && p[i + 1] == u'"') {
                q += u"\"\"";
                ++i;
            } else {
                q.push_back(p[i]);
            }
        }
        p.swap(q);
    }
    DataTextNotes notes;
    int64_t recordNumber = 1;
    std::u16string field;
    std::vector<CString> fields;
    bool pending = false; // a field or record holds something
    unsigned quotes = 0;
    // Where the record being read starts, and up to where a record whose
    // quote never closed is read again with its quotes as plain characters.
    size_t recordStart = 0;
    size_t literalEnd = 0;
    auto finishField = [&]() {
        std::u16string f;
        if (field.size() >= 2 && field.front() == u'"' && field.back() == u'"') {
            std::u16string_view inner(field);
            inner = inner.substr(1, inner.size() - 2);
            f.reserve(inner.size());
            for (size_t i = 0; i < inner.size(); ++i) {
                f.push_back(inner[i]);
                if (inner[i] == u'"' && i + 1 < inner.size() && inner[i + 1] == u'"')
                    ++i;
            }
        } else {
            f = field;
        }
        fields.push_back(NormalizeLineEnds(f));
        field.clear();
        quotes = 0;
    };
    auto appendRecord = [&]() {
        for (size_t i = static_cast<size_t>(n); i < fields.size(); ++i)
            if (HasText(fields[i].View())) {
                notes.NoteExtraCells(recordNumber);
                break;
            }
        AppendRow(*record, rows, fields);
    };
    for (size_t i = 0; i < p.size(); ++i) {
        char16_t ch = p[i];
        if (ch == u'\n' && i + 1 == p.size()) {
            if ((quotes & 1) != 0) {
                // The quote never closes: rather than let it swallow every
                // record after it, this record is read again from its start
                // with its quotes as plain characters, up to its line end.
                if (notes.unclosedQuoteRecord == 0)
                    notes.unclosedQuoteRecord = recordNumber;
                literalEnd = p.find(u'\n', recordStart);
                fields.clear();
                field.clear();
                quotes = 0;
                pending = false;
                // The loop's step brings i back to the record's start (from
                // the largest value when that is 0: unsigned, so well defined).
                i = recordStart - 1;
                continue;
            }
            if (pending || !fields.empty() || !field.empty()) {
                finishField();
                appendRecord();
            }
            break;
        }
        const bool literal = i < literalEnd;
        if ((quotes & 1) != 0 || (ch != u',' && ch != u'\n')) {
            if (ch == u'"' && !literal)
                ++quotes;
            if (!((quotes & 1) == 0 && ch == u'\r')) {
                field.push_back(ch);
                pending = true;
            }
            continue;
        }
        finishField();
        pending = true;
        if (ch == u'\n') {
            if (record->rowCount == std::numeric_limits<int>::max())
                break;
            appendRecord();
            fields.clear();
            pending = false;
            recordStart = i + 1;
            ++recordNumber;
        }
    }
    notes.Report(context, sqlid, n);
    return record;
}

bool IsSsvPayload(const CString& payload) {
    static const std::u16string_view head = u"SSV:utf-8\x1e";
    return payload.View().substr(0, head.size()) == head;
}

std::unique_ptr<DATASET_DATAINFO> ReadSsvDataset(DataContext& context, const CReportForm& form,
                                                 const CString& sqlid, const CString& payload) {
    if (sqlid.IsEmpty() || payload.IsEmpty())
        return nullptr;
    std::vector<std::u16string_view> records = SplitSsv(payload.View(), RS);
    if (records.size() < 4 || records[2].empty())
        return nullptr;
    const CSQLInfo* info = form.FindSqlInfo(sqlid);
    if (info == nullptr || info->GetColumns() == nullptr || info->GetColumnCount() < 1)
        return nullptr;
    int n = info->GetColumnCount();
    std::vector<bool> blob(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c)
        blob[static_cast<size_t>(c)] =
            (*info->GetColumns())[static_cast<size_t>(c)]->GetType() == CString("BLOB");

    size_t header = 0;
    std::vector<int> map; // header unit k -> column, -1 when skipped
    for (size_t r = 2; r < records.size() && header == 0; ++r) {
        std::vector<std::u16string_view> units = SplitSsv(records[r], US);
        if (units.size() < 2)
            return nullptr;
        if (units[0] != u"_RowType_")
            continue;
        header = r;
        map.assign(units.size(), -1);
        for (size_t k = 1; k < units.size(); ++k) {
            size_t colon = units[k].find(u':');
            if (colon == std::u16string_view::npos || colon == 0)
                continue;
            map[k] = info->FindColumnIndex(CString(units[k].substr(0, colon)));
        }
    }
    if (header == 0)
        return nullptr;

    // Payloads handed in for a user data source arrive unfiltered; the
    // report's WHERE conditions on arguments are applied here instead.
    ArgumentFilter filter;
    if (form.FindUdsInfo(sqlid) != nullptr) {
        filter = BuildArgumentFilter(form, *info, false);
        if (filter.hasWhereClause && filter.Empty())
            return nullptr;
    }

    auto record = NewShapedDataset(sqlid, n);
    DatasetRowMaker rows;
    CPictureStore& pictures = context.Pictures();
    std::vector<CString> cells;
    std::vector<std::pair<int, CString>> tested;
    for (size_t r = header + 1; r < records.size(); ++r) {
        if (records[r].empty())
            continue;
        std::vector<std::u16string_view> units = SplitSsv(records[r], US);
        size_t last = std::min(map.size(), units.size());
        if (!filter.Empty()) {
            tested.clear();
            for (size_t k = 1; k < last; ++k)
                if (map[k] >= 0)
                    tested.emplace_back(map[k], CString(units[k]));
            if (!RowPassesArgumentFilter(filter, tested))
                continue;
        }
        cells.assign(static_cast<size_t>(n), CString());
        for (size_t k = 1; k < last; ++k) {
            int c = map[k];
            if (c < 0 || c >= n)
                continue;
            std::u16string_view unit = units[k];
            if (unit.size() == 1 && unit[0] == NullUnit)
                continue;
            if (!blob[static_cast<size_t>(c)]) {
                cells[static_cast<size_t>(c)] = CString(unit);
                continue;
            }
            CString name = pictures.AllocateName();
            std::u16string text(unit);
            for (size_t at = text.find(u"&#10"); at != std::u16string::npos; at = text.find(u"&#10", at + 1))
                text.replace(at, 4, u"\n");
            std::string ansi = WideToAnsi(CString(std::move(text)));
            std::vector<uint8_t> bytes;
            uint32_t decoded = Base64Codec().Decode(ansi.c_str(), bytes);
            bytes.resize(std::min<size_t>(decoded, bytes.size()));
            // A picture that cannot be written leaves its cell empty.
            if (!bytes.empty() && pictures.SaveBlobImage(name, bytes.data(), bytes.size()))
                cells[static_cast<size_t>(c)] = name;
        }
        if (record->rowCount == std::numeric_limits<int>::max())
            break;
        AppendRow(*record, rows, cells);
    }
    return record;
}
