#include "db/ParameterText.h"

#include "platform/Exceptions.h"
#include "platform/PathConfinement.h"
#include "supporter/HttpURLUtil.h"
#include "supporter/StringSplit.h"

namespace {

const CString kQuote("\"");

bool IsSourceValue(const CString& value) {
    return value.GetLength() > 6 &&
           (value.Left(6) == CString("LDfile") || value.Left(6) == CString("LRfile"));
}

template <class F> void ForEachSql(CReportForm& form, F&& f) {
    for (SqlInfoMap* map : {form.GetSqlInfos(), form.GetMetaSqlInfos()}) {
        if (map == nullptr)
            continue;
        for (auto& entry : *map)
            if (entry.second)
                f(*entry.second);
    }
}

void SetTextOfDataSource(CReportForm& form, const CString& dbid, const CString& value) {
    ForEachSql(form, [&](CSQLInfo& sql) {
        if (sql.GetDbId() == dbid)
            sql.SetDataText(value);
    });
}

} // namespace

platform::PathConfinement GetReadableFolders(const DataContext& context) {
    return context.readableFolders.empty() ? platform::PathConfinement::ForCurrentUser()
                                           : platform::PathConfinement(context.readableFolders);
}

bool MayDeleteAfterRead(const DataContext& context, const platform::ConfinedPath& file) {
    return MayDeleteAfterRead(context.settings.workFolder, file);
}

bool MayDeleteAfterRead(const CString& workFolder, const platform::ConfinedPath& file) {
    platform::PathConfinement deletable = workFolder.IsEmpty() ? platform::PathConfinement::ForDeletion()
                                                               : platform::PathConfinement({workFolder});
    platform::ConfinedPath own;
    CString reason;
    return deletable.TryOpen(file.GetResolvedPath(), platform::PathAccess::Delete, own, reason) &&
           own.IsSameEntry(file);
}

CString ReadTextSource(DataContext& context, const CString& source, bool deleteAfterRead) {
    CString lower = source.Left(8);
    lower.MakeLower();
    if (lower.Left(4) == CString("http")) {
        // Data never makes the control fetch anything but a web page.
        if (lower.Left(7) != CString("http://") && lower != CString("https://"))
            return CString();
        return LoadTextFromUrlOrFile(source, false);
    }
    platform::ConfinedPath file;
    CString reason;
    const auto unreadable = [&](const CString& why) {
        context.ShowMessage(CString("The data file \"") + source + CString("\" cannot be read: ") + why +
                            CString("."));
        return CString();
    };
    if (!GetReadableFolders(context).TryOpen(source, platform::PathAccess::Read, file, reason))
        return unreadable(reason);
    // The file deleted is the one read: removed through the same open folder.
    deleteAfterRead = deleteAfterRead && MayDeleteAfterRead(context, file);
    try {
        return TextOfFileBytes(deleteAfterRead ? file.ReadWholeFileAndRemove(kMaxLoadedTextBytes)
                                               : file.ReadWholeFile(kMaxLoadedTextBytes));
    } catch (const CException& e) {
        return unreadable(e.GetErrorMessage());
    }
}

std::unique_ptr<ParameterMap> ParseParameterString(DataContext& context, const CString& text) {
    auto map = std::make_unique<ParameterMap>();
    StringSplit split(text, CString("#"), false);
    bool expectName = true;
    CString name, value;
    int count = 0;
    for (int i = 0; i < split.GetCount(); ++i) {
        CString token = split.GetTokens()[i];
        if (expectName) {
            name = token;
            value.Empty();
            count = 0;
            expectName = false;
            continue;
        }
        token.Replace(CString(u"\b\b"), CString("#"));
        if (count > 0)
            value += CString("#");
        value += token;
        ++count;
        if (value.GetLength() > 2 && value.Left(1) == kQuote && value.Right(1) == kQuote) {
            CString inner = value.Mid(1, value.GetLength() - 2);
            if (IsSourceValue(inner))
                inner = ReadTextSource(context, inner.Mid(7), inner.Left(6) == CString("LDfile"));
            map->SetAt(name, inner);
            expectName = true;
        } else if (value.IsEmpty() || value == CString("\"\"")) {
            map->SetAt(name, CString());
            expectName = true;
        }
    }
    return map;
}

std::unique_ptr<ParameterMap> ReadParameterFile(DataContext& context, const CString& source,
                                                bool deleteAfterRead) {
    CString text = ReadTextSource(context, source, deleteAfterRead);
    if (text.IsEmpty())
        return nullptr;
    return ParseParameterString(context, text);
}

void SetServletParameters(CReportForm& form, const ParameterMap* parameters) {
    if (parameters == nullptr)
        return;
    if (UdsInfoMap* uds = form.GetUdsInfos()) {
        for (auto& entry : *uds) {
            if (!entry.second || entry.second->GetUdsType() != CString("Servlet"))
                continue;
            CString value;
            parameters->Lookup(entry.first, value);
            entry.second->SetServletParam(value);
        }
    }
    if (CArgInfo* args = form.GetArgInfo())
        for (const auto& pair : *parameters)
            args->SetArgValue(pair.first, pair.second);
}

template <class Map>
void AssignDataSourceNames(CReportForm&, Map* dataSources, const ParameterMap* parameters,
                           const CString& wholeName) {
    if (dataSources == nullptr)
        return;
    if (!wholeName.IsEmpty()) {
        for (auto& entry : *dataSources)
            if (entry.second)
                entry.second->SetDataSource(wholeName);
        return;
    }
    if (parameters == nullptr)
        return;
    for (const auto& pair : *parameters) {
        auto it = dataSources->find(pair.first);
        if (it != dataSources->end() && it->second)
            it->second->SetDataSource(pair.second.IsEmpty() ? pair.first : pair.second);
    }
}

template <class Map>
void AssignFileDataTexts(CReportForm& form, Map* dataSources, const ParameterMap* parameters) {
    if (parameters == nullptr)
        return;
    if (dataSources != nullptr) {
        for (auto& entry : *dataSources) {
            CString value;
            if (parameters->Lookup(entry.first, value) && !value.IsEmpty())
                SetTextOfDataSource(form, entry.first, value);
        }
    }
    for (const auto& pair : *parameters)
        ForEachSql(form, [&](CSQLInfo& sql) {
            if (sql.GetId() == pair.first)
                sql.SetDataText(pair.second);
        });
}

template <class Map>
void AssignDataTexts(CReportForm& form, Map* dataSources, const ParameterMap* parameters) {
    if (parameters == nullptr)
        return;
    for (const auto& pair : *parameters) {
        if (dataSources != nullptr && dataSources->find(pair.first) != dataSources->end()) {
            SetTextOfDataSource(form, pair.first, pair.second);
            continue;
        }
        for (SqlInfoMap* map : {form.GetSqlInfos(), form.GetMetaSqlInfos()}) {
            if (map == nullptr)
                continue;
            auto it = map->find(pair.first);
            if (it != map->end() && it->second)
                it->second->SetDataText(pair.second);
        }
    }
}

void ApplySqlTextOverrides(CReportForm& form, const ParameterMap* texts) {
    SqlInfoMap* map = form.GetSqlInfos();
    if (texts == nullptr || map == nullptr)
        return;
    for (const auto& pair : *texts) {
        auto it = map->find(pair.first);
        if (it != map->end() && it->second)
            it->second->SetSql(pair.second);
    }
}

template void AssignDataSourceNames<DbInfoMap>(CReportForm&, DbInfoMap*, const ParameterMap*, const CString&);
template void AssignDataSourceNames<UdsInfoMap>(CReportForm&, UdsInfoMap*, const ParameterMap*,
                                                const CString&);
template void AssignFileDataTexts<DbInfoMap>(CReportForm&, DbInfoMap*, const ParameterMap*);
template void AssignFileDataTexts<UdsInfoMap>(CReportForm&, UdsInfoMap*, const ParameterMap*);
template void AssignDataTexts<DbInfoMap>(CReportForm&, DbInfoMap*, const ParameterMap*);
template void AssignDataTexts<UdsInfoMap>(CReportForm&, UdsInfoMap*, const ParameterMap*);
