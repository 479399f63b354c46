#include "db/ParameterText.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/PathConfinement.h"
#include "supporter/HttpURLUtil.h"
#include "supporter/StringSplit.h"

namespace {

const CString kQuote("\"");

// The length of the well-formed UTF-8 sequence that starts at `i`; 0 when
// the byte there starts none.
size_t Utf8SequenceAt(std::string_view bytes, size_t i) {
    const auto at = [&](size_t k) { return static_cast<uint8_t>(bytes[k]); };
    const uint8_t lead = at(i);
    if (lead < 0x80)
        return 1;
    size_t extra;
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (i + extra >= bytes.size())
        return 0;
    for (size_t k = 1; k <= extra; ++k) {
        const uint8_t b = at(i + k);
        if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF))
            return 0;
    }
    return extra + 1;
}

// Where the first byte lies that is no part of a well-formed UTF-8
// sequence; npos when the bytes are UTF-8 text.
size_t FirstNonUtf8Byte(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const size_t n = Utf8SequenceAt(bytes, i);
        if (n == 0)
            return i;
        i += n;
    }
    return std::string_view::npos;
}

// Text that is UTF-8 but for a few stray bytes: its characters of three and
// four bytes (Korean among them) outnumber the bytes that are no UTF-8. Text
// in the code page is not: almost every one of its Korean characters breaks
// the UTF-8 rules.
bool IsMostlyUtf8(std::string_view bytes) {
    size_t wide = 0, stray = 0;
    for (size_t i = 0; i < bytes.size();) {
        const size_t n = Utf8SequenceAt(bytes, i);
        if (n == 0) {
            ++stray;
            ++i;
            continue;
        }
        if (n >= 3)
            ++wide;
        i += n;
    }
    return wide > stray;
}

CString LineOf(std::string_view bytes, size_t offset) {
    return CString::FromUtf8(std::to_string(1 + std::count(bytes.begin(), bytes.begin() + offset, '\n')));
}

// Where a byte of the text lies, as the person finds it in the file: its
// line, and its offset from the file's first byte.
CString PlaceOf(std::string_view text, size_t offset, size_t textStart) {
    return CString("line ") + LineOf(text, offset) + CString(", byte offset ") +
           CString::FromUtf8(std::to_string(textStart + offset));
}

bool IsUtf8Name(const CString& charset) {
    return charset.CompareNoCase(CString("UTF-8")) == 0 || charset.CompareNoCase(CString("UTF8")) == 0;
}

// The text of a data file. A byte-order mark says the encoding and is no
// part of the text; without one the bytes are UTF-8 when they are UTF-8
// text, else text in the ANSI code page. What cannot be read as the data's
// source declares, or at all, is said: the rows would otherwise show wrong
// characters, or too few of them, as if they were the data.
CString DataFileText(const DataContext& context, const CString& source, const std::vector<uint8_t>& bytes,
                     const CString& declaredCharset) {
    const CString file = CString("The data file \"") + source + CString("\"");
    if (bytes.size() > 3 &&
        ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
        // The wide forms end at their first zero character.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            if (bytes[i] == 0 && bytes[i + 1] == 0) {
                context.ShowWarning(file + CString(" holds a zero character at byte offset ") +
                                    CString::FromUtf8(std::to_string(i)) +
                                    CString(": its data ends there, and the ") +
                                    CString::FromUtf8(std::to_string(bytes.size() - i)) +
                                    CString(" bytes from it on were left out."));
                break;
            }
        return TextOfFileBytes(bytes);
    }
    std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The narrow forms end at their first zero byte.
    CString warning;
    if (const size_t zero = view.find('\0'); zero != std::string_view::npos) {
        warning = file + CString(" holds a zero byte on ") + PlaceOf(view, zero, 0) +
                  CString(": its data ends there, and the ") +
                  CString::FromUtf8(std::to_string(view.size() - zero)) +
                  CString(" bytes from it on were left out.");
        view = view.substr(0, zero);
    }
    const auto warnings = [&](const CString& more) {
        if (!more.IsEmpty())
            warning += (warning.IsEmpty() ? CString() : CString("\n")) + more;
        if (!warning.IsEmpty())
            context.ShowWarning(warning);
    };
    const bool marked = view.size() >= 3 && view.substr(0, 3) == "\xEF\xBB\xBF";
    const size_t textStart = marked ? 3 : 0;
    if (marked)
        view.remove_prefix(3);
    const size_t bad = FirstNonUtf8Byte(view);
    if (bad == std::string_view::npos || marked) {
        warnings(
            bad == std::string_view::npos
                ? CString()
                : file + CString(" is marked as UTF-8 but holds bytes that are not UTF-8 (the first on ") +
                      PlaceOf(view, bad, textStart) + CString("); they show as replacement characters."));
        return CString::FromUtf8(view);
    }
    const CString page = CString::FromUtf8(platform::GetAnsiCodePage());
    CString decoding;
    // A file that is UTF-8 but for a stray byte, read in the code page,
    // shows every one of its Korean characters wrong: said whether or not
    // its data source declares UTF-8.
    if (IsUtf8Name(declaredCharset))
        decoding = file + CString(" is not the UTF-8 text its data source declares: ") +
                   PlaceOf(view, bad, textStart) +
                   CString(" holds the first byte that is no UTF-8. It was read in the code page ") + page +
                   CString(", and its characters may be wrong.");
    else if (IsMostlyUtf8(view))
        decoding = file + CString(" is UTF-8 text but for bytes that are no UTF-8, the first on ") +
                   PlaceOf(view, bad, textStart) + CString(". It was read in the code page ") + page +
                   CString(", and its characters may be wrong.");
    size_t unreadable = 0, firstUnreadable = 0;
    CString text = platform::AnsiBytesToWide(view, unreadable, &firstUnreadable);
    if (unreadable > 0) {
        if (!decoding.IsEmpty())
            decoding += CString("\n");
        decoding += file + CString(" holds ") + CString::FromUtf8(std::to_string(unreadable)) +
                    CString(" bytes that are text neither in UTF-8 nor in the code page ") + page +
                    CString(" (the first on ") + PlaceOf(view, firstUnreadable, textStart) +
                    CString("); they show as \"?\".");
    }
    warnings(decoding);
    return text;
}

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

// A value that never completes swallows the rest of the text and is not
// stored: the report would show no rows without a word. The most common
// cause is a file named without the quotes around it.
void WarnOfIncompleteValue(const DataContext& context, const CString& name, const CString& value) {
    const CString shown = value.GetLength() > 80 ? value.Left(80) + CString("...") : value;
    CString text = CString("The datasource text gives ") + name + CString(" the value ") + shown;
    if (value.Left(1) == kQuote) {
        text += CString(", whose opening double quote never closes");
    } else {
        text += CString(" without the double quotes around it");
        if (IsSourceValue(value)) {
            const int end = value.Find(u'#');
            text += CString(" (write ") + name + CString("#\"") + (end < 0 ? value : value.Left(end)) +
                    CString("\")");
        }
    }
    context.ShowWarning(text + CString(", so neither it nor anything after it in the text was used."));
}

// Every query of the data source reads the same rows: they share one copy
// of the text.
void SetTextOfDataSource(CReportForm& form, const CString& dbid, const CString& value) {
    std::shared_ptr<const CString> shared;
    ForEachSql(form, [&](CSQLInfo& sql) {
        if (sql.GetDbId() != dbid)
            return;
        if (!shared && !value.IsEmpty())
            shared = std::make_shared<const CString>(value);
        sql.SetDataText(shared);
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

CString ReadTextSource(DataContext& context, const CString& source, bool deleteAfterRead,
                       const CString& declaredCharset) {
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
        return DataFileText(context, source,
                            deleteAfterRead ? file.ReadWholeFileAndRemove(kMaxLoadedTextBytes)
                                            : file.ReadWholeFile(kMaxLoadedTextBytes),
                            declaredCharset);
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
            if (IsSourceValue(inner)) {
                context.dataFileNames[name] = inner.Mid(7);
                inner = ReadTextSource(context, inner.Mid(7), inner.Left(6) == CString("LDfile"),
                                       context.declaredCharset ? context.declaredCharset(name) : CString());
            }
            // A data file's text is the size of its data set: moved, not copied.
            (*map)[name] = std::move(inner);
            expectName = true;
        } else if (value.IsEmpty() || value == CString("\"\"")) {
            map->SetAt(name, CString());
            expectName = true;
        }
    }
    if (!expectName && count > 0)
        WarnOfIncompleteValue(context, name, value);
    return map;
}

void WarnOfUnknownDataTextNames(const DataContext& context, const CReportForm& form,
                                const ParameterMap* parameters) {
    if (parameters == nullptr)
        return;
    std::vector<CString> queries, sources;
    for (const SqlInfoMap* map : {form.GetSqlInfos(), form.GetMetaSqlInfos()})
        if (map != nullptr)
            for (const auto& entry : *map)
                queries.push_back(entry.first);
    if (const DbInfoMap* db = form.GetDbInfos())
        for (const auto& entry : *db)
            sources.push_back(entry.first);
    if (const UdsInfoMap* uds = form.GetUdsInfos())
        for (const auto& entry : *uds)
            sources.push_back(entry.first);
    const auto join = [](const std::vector<CString>& ids) {
        CString text;
        for (const CString& id : ids)
            text += (text.IsEmpty() ? CString() : CString(", ")) + id;
        return text.IsEmpty() ? CString("none") : text;
    };
    for (const auto& pair : *parameters) {
        const CString& name = pair.first;
        const auto same = [&](const CString& id) { return id == name; };
        if (std::any_of(queries.begin(), queries.end(), same) ||
            std::any_of(sources.begin(), sources.end(), same))
            continue;
        CString text = CString("The datasource text hands over data for ") + name +
                       CString(", which names no query or data source of the report (its queries: ") +
                       join(queries) + CString("; its data sources: ") + join(sources) +
                       CString("); that data is not used.");
        for (const std::vector<CString>* ids : {&queries, &sources})
            for (const CString& id : *ids)
                if (id.CompareNoCase(name) == 0)
                    text += CString(" Ids are matched in their exact letter case: was ") + id +
                            CString(" meant?");
        context.ShowWarning(text);
    }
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

void NameDataFiles(CReportForm& form, const std::map<CString, CString>& files) {
    // A query's own file goes before its data source's.
    ForEachSql(form, [&](CSQLInfo& sql) {
        auto own = files.find(sql.GetId());
        auto source = files.find(sql.GetDbId());
        if (own != files.end())
            sql.SetDataFileName(own->second);
        else if (source != files.end() && !sql.GetDbId().IsEmpty())
            sql.SetDataFileName(source->second);
    });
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
