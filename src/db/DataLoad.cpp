#include "db/DataLoad.h"

#include <algorithm>
#include <memory>

#include "db/AdoDataSource.h"
#include "db/AdoQueryRunner.h"
#include "db/DataStream.h"
#include "db/DelimitedDataset.h"
#include "db/EncryptedDataset.h"
#include "db/PictureStore.h"
#include "db/TrDataEntry.h"
#include "db/UdsTextDataset.h"
#include "repository/CReportForm.h"
#include "supporter/ErrorText.h"

namespace {

bool Contains(const CStringArray& ids, const CString& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool Contains(const std::vector<CString>& ids, const CString& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

struct Source {
    const CDBInfo* info;
    const CString* id;
};

// DB infos and UDS infos together, in map order.
std::vector<Source> DataSources(const CReportForm& form) {
    std::vector<Source> out;
    if (const DbInfoMap* db = form.GetDbInfos())
        for (const auto& e : *db)
            if (e.second)
                out.push_back({e.second.get(), &e.first});
    if (const UdsInfoMap* uds = form.GetUdsInfos())
        for (const auto& e : *uds)
            if (e.second)
                out.push_back({e.second.get(), &e.first});
    return out;
}

const CUDSInfo* AsUds(const CDBInfo* info) {
    return dynamic_cast<const CUDSInfo*>(info);
}

template <class F> void ForEachSelected(const SqlInfoMap* map, const CString& dbid, F&& f) {
    if (map == nullptr)
        return;
    for (const auto& e : *map)
        if (e.second && e.second->GetDbId() == dbid)
            f(*e.second);
}

// Reads the query's data text into its data set. The run reads its form's
// rows once: the text, as large as the data set, goes as soon as they are
// read (with its last holder), and it is read as it is unless there is
// something to resolve.
template <class Read>
void ReadHeldText(DataContext& context, CSQLInfo& sql, DatasetMap& target, Read&& read) {
    const std::shared_ptr<const CString> held = sql.ShareDataText();
    sql.ReleaseDataText();
    static const CString kNoText;
    const CString& given = held ? *held : kNoText;
    const bool resolve = CPictureStore::WouldResolveBlobMarkers(given, context.settings.UtfData);
    const CString resolved =
        resolve ? context.Pictures().ResolveBlobMarkers(given, context.settings.UtfData) : CString();
    auto record = read(resolve ? resolved : given);
    if (record)
        SetDataset(target, sql.GetId(), std::shared_ptr<DATASET_DATAINFO>(record.release()));
}

void ReadLocalDataTexts(DataContext& context, CReportForm& form, const CStringArray& ids,
                        DatasetMap& target) {
    const std::vector<Source> sources = DataSources(form);
    for (const Source& source : sources) {
        auto read = [&](CSQLInfo& sql) {
            ReadHeldText(context, sql, target, [&](const CString& text) {
                return ReadUdsTextDataset(context, form, source.info, &sql, text);
            });
        };
        ForEachSelected(form.GetSqlInfos(), *source.id, [&](CSQLInfo& sql) {
            if (Contains(ids, sql.GetId()))
                read(sql);
        });
        ForEachSelected(form.GetMetaSqlInfos(), *source.id, read);
    }
    // A query that names no data source of the report has no delimiters
    // declared for its rows; the rows handed over for it are read as a
    // delimited file rather than left unread.
    for (SqlInfoMap* map : {form.GetSqlInfos(), form.GetMetaSqlInfos()}) {
        if (map == nullptr)
            continue;
        for (auto& entry : *map) {
            CSQLInfo* sql = entry.second.get();
            if (sql == nullptr || !sql->ShareDataText() ||
                (map == form.GetSqlInfos() && !Contains(ids, sql->GetId())) ||
                std::any_of(sources.begin(), sources.end(),
                            [&](const Source& source) { return *source.id == sql->GetDbId(); }))
                continue;
            ReadHeldText(context, *sql, target, [&](const CString& text) {
                return ReadUnsourcedTextDataset(context, form, *sql, text);
            });
        }
    }
}

bool HostDataStep(DataContext& context, const CReportForm& form, DatasetMap& target, CString& error) {
    return !context.hostDataStep || context.hostDataStep(form, target, error);
}

// Texts prepared for the server carry '#' as two U+0008 for its reply
// format; the database must see the '#' of the query itself.
CString DatabaseQueryText(const CString& prepared) {
    CString text = prepared;
    text.Replace(CString(u"\b\b"), CString("#"));
    return text;
}

const char16_t* const kConnectionFailed = u"Connection is Faild!";

bool LoadFromDatabase(DataContext& context, CReportForm& form, const CStringArray& ids, DatasetMap& target,
                      CString& error) {
    const AdoConnectionValues& values = context.adoConnection;
    target.clear();
    // The connection's own error text is a box of its own before the
    // load's error.
    CString failure;
    std::unique_ptr<platform::AdoConnection> connection =
        AdoConnector(values.provider, values.dataSource, values.userId, values.password, failure);
    if (!connection) {
        context.ShowMessage(failure);
        error = CString(kConnectionFailed);
        return false;
    }
    bool ok = true;
    auto run = [&](const CSQLInfo& sql, const CString& prepared) {
        CStringArray types, marks;
        CString text = prepared;
        if (context.queryText.bindSqlArgumentLists)
            text = context.queryText.bindSqlArgumentLists(form, prepared, types, marks);
        CString queryError;
        if (!RunSqlIntoDataset(context, connection.get(), sql.GetId(), sql.GetColumnCount(),
                               DatabaseQueryText(text), types, marks, target, queryError)) {
            ok = false;
            // Every failing query is reported, in one text, each under the
            // id of its query: the driver's words seldom say which it was.
            if (!queryError.IsEmpty())
                error += (error.IsEmpty() ? CString() : CString("\n\n")) + CString("The query ") +
                         sql.GetId() + CString(" failed:\n") + queryError;
        }
    };
    try {
        for (const Source& source : DataSources(form)) {
            ForEachSelected(form.GetSqlInfos(), *source.id, [&](CSQLInfo& sql) {
                if (Contains(ids, sql.GetId()))
                    run(sql, PrepareQueryText(context, sql.GetQueryText()));
            });
            ForEachSelected(form.GetMetaSqlInfos(), *source.id, [&](const CSQLInfo& sql) {
                CString prepared = PrepareQueryText(context, sql.GetQueryText());
                CString probe = prepared;
                probe.Trim();
                if (!probe.IsEmpty())
                    run(sql, prepared);
            });
        }
        if (!CloseAdoConnection(connection, failure)) {
            context.ShowMessage(failure);
            ok = false;
        }
    } catch (const CException& e) {
        context.ShowMessage(FormatHResultError(CString("DataConnector"), 0, e));
        try {
            if (!CloseAdoConnection(connection, failure))
                context.ShowMessage(failure);
        } catch (...) {
        }
        ok = false;
    }
    return ok;
}

} // namespace

CString PrepareQueryText(DataContext& context, const CString& input) {
    CString text = input + CString("\n");
    text.Replace(CString("\n"), CString("\n "));
    if (context.queryText.scanSqlText)
        text = context.queryText.scanSqlText(text);
    text.Replace(u'\t', u' ');
    text.Replace(CString("#"), CString(u"\b\b"));
    return text;
}

bool LoadFormData(DataContext& context, CReportForm& form, const CStringArray& ids, DatasetMap& target,
                  CString& error) {
    error.Empty();
    const DataSettings& s = context.settings;
    const bool nexacro = s.ClientType == CString("nexacro");
    if ((nexacro && !s.nexacroRuntimeData.IsEmpty()) || s.generatedDatasets)
        return true;
    if (ids.empty()) {
        target.clear();
        return true;
    }
    if (nexacro && !s.nexacroDatasetInfos.IsEmpty()) {
        CString body = BuildNexacroRequestHead(s.nexacroDatasetInfos);
        for (const Source& source : DataSources(form)) {
            CString columns;
            if (const CUDSInfo* uds = AsUds(source.info)) {
                if (const CStringArray* names = uds->GetColumnNames(); names != nullptr && !names->empty()) {
                    columns = CString("COLUMNLIST=");
                    for (size_t i = 0; i < names->size(); ++i)
                        columns += (i ? CString(",") : CString()) + (*names)[i];
                }
            }
            auto block = [&](const CSQLInfo& sql) {
                body += CString("&") + BuildDataRequestKey(CString("sqlids")) + CString("=") +
                        BuildDataRequestKey(sql.GetId()) + CString("&") +
                        BuildDataRequestKey(CString("sqlcolumns")) + CString("=") +
                        BuildDataRequestKey(columns);
            };
            ForEachSelected(form.GetSqlInfos(), *source.id, [&](CSQLInfo& sql) {
                if (Contains(ids, sql.GetId()))
                    block(sql);
            });
            ForEachSelected(form.GetMetaSqlInfos(), *source.id, block);
        }
        return ReceiveDataset(context, form, target, body, false, error);
    }
    if (context.adoConnection.isSet)
        return LoadFromDatabase(context, form, ids, target, error);
    if (!s.isLocalData) {
        CString body = BuildReportFileParameter(s);
        for (const Source& source : DataSources(form)) {
            const CUDSInfo* uds = AsUds(source.info);
            CString dataSource =
                source.info->GetDataSource().IsEmpty() ? *source.id : source.info->GetDataSource();
            CString dbtype = uds != nullptr ? CString("UDS") : CString("DB");
            CString dburl =
                (uds != nullptr && uds->GetUdsType() == CString("Servlet")) ? uds->GetUrl() : CString();
            auto block = [&](const CSQLInfo& sql) {
                if (Contains(s.appSqlIds, sql.GetId()))
                    return;
                CString query = PrepareQueryText(context, sql.GetQueryText());
                query = context.queryText.bindSqlArguments ? context.queryText.bindSqlArguments(form, query)
                                                           : query + CString("#");
                body += BuildDataRequest(s, *source.id, dbtype, CString("sql"), sql.GetId(),
                                         source.info->GetDbCharset(), dataSource, query, dburl);
            };
            ForEachSelected(form.GetSqlInfos(), *source.id, [&](CSQLInfo& sql) {
                if (Contains(ids, sql.GetId()))
                    block(sql);
            });
            ForEachSelected(form.GetMetaSqlInfos(), *source.id, block);
        }
        if (body.Right(1) == CString("&"))
            body = body.Left(body.GetLength() - 1);
        if (!ReceiveDataset(context, form, target, body, false, error))
            return false;
        return HostDataStep(context, form, target, error);
    }
    const bool fileTexts = s.servletURL2.GetLength() > 6 && (s.servletURL2.Left(6) == CString("LDfile") ||
                                                             s.servletURL2.Left(6) == CString("LRfile"));
    if (!fileTexts && !s.servletURL2.IsEmpty())
        return HostDataStep(context, form, target, error);
    target.clear();
    if (!fileTexts) {
        // Data the host handed over itself is the whole load: no host-data
        // step follows it.
        if (context.trEntries != nullptr && !context.trEntries->empty())
            return ParseFixedLengthRecords(context, form, *context.trEntries, s.trRecordCountLength, target);
        if (nexacro && context.payloads != nullptr && context.payloads->GetCount() > 0)
            return ReceiveDatasets(context, form, ids, context.payloads, target, false, error);
    }
    ReadLocalDataTexts(context, form, ids, target);
    return HostDataStep(context, form, target, error);
}

bool ReceiveDatasets(DataContext& context, CReportForm& form, const CStringArray& ids,
                     const ParameterMap* payloads, DatasetMap& target, bool clearTarget, CString& error) {
    error.Empty();
    if (payloads == nullptr)
        return LoadFormData(context, form, ids, target, error);
    if (clearTarget)
        target.clear();
    const bool nexacro = context.settings.ClientType == CString("nexacro");
    for (const auto& [sqlid, text] : *payloads) {
        std::unique_ptr<DATASET_DATAINFO> record;
        if (nexacro && IsSsvPayload(text)) {
            if (Contains(ids, sqlid))
                record = ReadSsvDataset(context, form, sqlid, text);
        } else if (text.Left(5) == CString("ZORed")) {
            if (Contains(ids, sqlid)) {
                CString why;
                record = ReadEncryptedDataset(context, form, sqlid, text, context.pkiControl, &why);
                if (!record)
                    error = CString("ZORed: the encrypted data set ") + sqlid +
                            CString(" could not be read") +
                            (why.IsEmpty() ? CString() : CString(": ") + why) + CString(".");
            }
        } else if (context.settings.useTobeCSV) {
            record = ReadQuotedCsvDataset(context, form, sqlid, text);
        } else {
            record = ReadDelimitedDataset(context, form, sqlid, text);
        }
        if (record)
            SetDataset(target, sqlid, std::shared_ptr<DATASET_DATAINFO>(record.release()));
    }
    return error.IsEmpty();
}
