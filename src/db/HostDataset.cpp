#include "db/HostDataset.h"

#include <limits>

#include "db/ArgumentFilter.h"
#include "repository/CReportForm.h"
#include "supporter/Base64Codec.h"
#include "supporter/TextEncoding.h"

namespace {

CString LineEndsToLf(const CString& text) {
    CString out = text;
    out.Replace(CString("\r\n"), CString("\n"));
    out.Replace(u'\r', u'\n');
    return out;
}

// A picture under a new name of the shared allocator; the name, or an empty
// text when it could not be written.
CString SavePicture(DataContext& context, const std::vector<uint8_t>& bytes) {
    CPictureStore& store = context.Pictures();
    CString name = store.AllocateName();
    return store.SaveBlobImage(name, bytes.data(), bytes.size()) ? name : CString();
}

template <class Source, class ReadRows>
bool BuildAll(const CReportForm& form, const std::map<CString, Source>& sources, DatasetMap& target,
              ReadRows&& readRows) {
    int pass = 0;
    for (const SqlInfoMap* map : {form.GetSqlInfos(), form.GetMetaSqlInfos()}) {
        ++pass;
        if (map == nullptr)
            continue;
        for (const auto& [sqlid, sql] : *map) {
            auto it = sources.find(sqlid);
            if (it == sources.end() || !it->second || !sql || sql->GetColumnCount() < 1)
                continue;
            auto record = NewDataset();
            record->name = sqlid;
            record->columnCount = sql->GetColumnCount();
            ArgumentFilter filter;
            if (pass == 1)
                filter = BuildArgumentFilter(form, *sql, false);
            if (!readRows(*it->second, *sql, filter, *record))
                return false;
            SetDataset(target, sqlid, std::shared_ptr<DATASET_DATAINFO>(record.release()));
        }
    }
    return true;
}

} // namespace

bool MakeDatasetInfoAppData(DataContext& context, const CReportForm& form, const HostDatasetMap& objects,
                            DatasetMap& target, CString& error) {
    error.Empty();
    return BuildAll(
        form, objects, target,
        [&](IHostDataset& host, const CSQLInfo& sql, const ArgumentFilter& filter, DATASET_DATAINFO& record) {
            const ColumnInfoList& columns = *sql.GetColumns();
            std::vector<std::pair<int, CString>> tested;
            for (int32_t row = 0;; ++row) {
                int32_t status = host.MoveToRow(row);
                if (status < 0) {
                    error.Format(u"The host data set %s failed (status %d).", sql.GetId(), status);
                    return false;
                }
                if (status == 0)
                    break;
                std::vector<CString> cells(columns.size());
                tested.clear();
                for (size_t c = 0; c < columns.size(); ++c) {
                    HostValue value;
                    status = host.GetValue(row, columns[c]->GetName(), value);
                    if (status < 0) {
                        error.Format(u"The host data set %s failed (status %d).", sql.GetId(), status);
                        return false;
                    }
                    if (value.kind == HostValue::Kind::Text) {
                        cells[c] = LineEndsToLf(value.text);
                        tested.emplace_back(static_cast<int>(c), cells[c]);
                    } else if (value.kind == HostValue::Kind::Bytes && !value.bytes.empty()) {
                        cells[c] = SavePicture(context, value.bytes);
                    }
                }
                if (!filter.Empty() && !RowPassesArgumentFilter(filter, tested))
                    continue;
                if (record.rowCount == std::numeric_limits<int>::max())
                    break;
                record.rows.Add(MakeDatasetRow(cells));
                ++record.rowCount;
                if (row == std::numeric_limits<int32_t>::max())
                    break;
            }
            int32_t status = host.Close();
            if (status < 0) {
                error.Format(u"The host data set %s failed (status %d).", sql.GetId(), status);
                return false;
            }
            return true;
        });
}

bool MakeDatasetInfoAppDataXML(DataContext& context, const CReportForm& form, const XmlDatasetMap& readers,
                               DatasetMap& target, CString& error) {
    error.Empty();
    return BuildAll(form, readers, target,
                    [&](XmlDatasetReader& reader, const CSQLInfo& sql, const ArgumentFilter& filter,
                        DATASET_DATAINFO& record) {
                        const ColumnInfoList& columns = *sql.GetColumns();
                        // Rows would come under "Rows": any other document
                        // gives none, which is no empty data set.
                        if (!reader.IsDataset())
                            context.ShowWarning(CString("The XML data of the query ") + sql.GetId() +
                                                CString(" is no data set: its document element holds no "
                                                        "\"Rows\" or \"ColumnInfo\" element; the query "
                                                        "shows no rows."));
                        std::vector<std::pair<int, CString>> tested;
                        while (reader.MoveNext()) {
                            std::vector<CString> cells(columns.size());
                            tested.clear();
                            for (size_t c = 0; c < columns.size(); ++c) {
                                CString value =
                                    reader.GetFieldValue(reader.GetColumnIndex(columns[c]->GetName()));
                                if (columns[c]->GetType() != CString("BLOB")) {
                                    cells[c] = value;
                                    tested.emplace_back(static_cast<int>(c), value);
                                    continue;
                                }
                                if (value.IsEmpty())
                                    continue;
                                std::string ansi = WideToAnsi(value);
                                std::vector<uint8_t> bytes;
                                uint32_t n = Base64Codec().Decode(ansi.c_str(), bytes);
                                bytes.resize(std::min<size_t>(n, bytes.size()));
                                if (!bytes.empty())
                                    cells[c] = SavePicture(context, bytes);
                            }
                            if (!filter.Empty() && !RowPassesArgumentFilter(filter, tested))
                                continue;
                            if (record.rowCount == std::numeric_limits<int>::max())
                                break;
                            record.rows.Add(MakeDatasetRow(cells));
                            ++record.rowCount;
                        }
                        reader.Reset();
                        return true;
                    });
}
