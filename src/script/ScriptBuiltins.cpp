// What a script reaches beyond its own values: the form it is bound to
// ("form." accesses) and the objects it calls methods on.

#include <climits>

#include "db/DatasetLookup.h"
#include "platform/Exceptions.h"
#include "repository/CDCBand.h"
#include "repository/CReportForm.h"
#include "repository/component/CBaseComponent.h"
#include "script/ScriptRunState.h"
#include "script/ScriptScanner.h"
#include "supporter/StringSplit.h"
#include "supporter/ValueConvert.h"

namespace {

using T = ScriptTok;

// Rows a script may grow one data set to by adding rows.
constexpr int kMaxScriptRows = 10'000'000;

int Number(const ScriptValue& v) {
    return StringToInt(ValueToText(v));
}

void RemovePage(CReportForm& form, int n) {
    auto* root = form.GetRootComponent();
    CDCBand* band = root != nullptr ? root->FindBand(CString("MP")) : nullptr;
    if (band == nullptr || n <= 0)
        return;
    if (n >= 2) {
        band->RemoveBandPage(n - 2);
    } else if (band->GetBandPageCount() > 0) {
        band->ExchangeWithBandPage(2, 1);
        band->RemoveBandPage(0);
    } else {
        band->GetItems().clear();
    }
}

CString Repeat(const CString& pad, int64_t times) {
    if (times <= 0 || pad.IsEmpty())
        return CString();
    CheckScriptTextLength(static_cast<size_t>(times) * static_cast<size_t>(pad.GetLength()));
    CString out;
    for (int64_t i = 0; i < times; ++i)
        out += pad;
    return out;
}

CString ReplaceAll(const CString& s, const CString& from, const CString& to) {
    if (from.IsEmpty())
        return s;
    size_t count = 0;
    for (int p = s.Find(from); p >= 0; p = s.Find(from, p + from.GetLength()))
        ++count;
    const size_t grown = static_cast<size_t>(s.GetLength()) +
                         count * static_cast<size_t>(std::max(0, to.GetLength() - from.GetLength()));
    CheckScriptTextLength(grown);
    CString out = s;
    out.Replace(from, to);
    return out;
}

DatasetRowPtr EmptyRow(int columns) {
    auto row = std::make_shared<DatasetRow>();
    FillMissingCells(row.get(), columns);
    return row;
}

} // namespace

std::vector<ScriptValue> ScriptInterpreter::Arguments(CNode& node, int needed) {
    std::vector<ScriptValue> values;
    if (node.GetChildCount() > 0) {
        CNode& list = *node.GetChild(0);
        for (int i = 0; i < list.GetChildCount(); ++i)
            values.push_back(Execute(*list.GetChild(i), &list));
    }
    if (static_cast<int>(values.size()) < needed)
        throw CInvalidArgException();
    return values;
}

ScriptValue ScriptInterpreter::FormAccess(CNode& node) {
    const int32_t op = node.GetOperator();
    const bool twoArguments = op == static_cast<int32_t>(T::KwSetCompData);
    std::vector<ScriptValue> args = Arguments(node, twoArguments ? 2 : 1);
    CReportForm* form = m_state.form;
    if (form == nullptr)
        return ScriptValue();
    const ScriptEnvironment& env = m_state.environment;
    switch (static_cast<T>(op)) {
    case T::KwSqlinfos:
        if (CSQLInfo* sql = form->FindSqlInfo(ValueToText(args[0])))
            return sql;
        return ScriptValue();
    case T::KwDbinfos: {
        const DbInfoMap* dbs = form->GetDbInfos();
        if (dbs == nullptr)
            return ScriptValue();
        auto it = dbs->find(ValueToText(args[0]));
        if (it == dbs->end() || !it->second)
            return ScriptValue();
        return it->second.get();
    }
    case T::KwPresqlinfos: {
        const CString id = ValueToText(args[0]);
        if (CPreSQLInfo* pre = form->FindPreSqlInfo(id))
            return pre;
        if (form->GetPreSqlInfos() == nullptr)
            form->SetPreSqlInfos(std::make_unique<PreSqlInfoMap>());
        auto created = std::make_unique<CPreSQLInfo>(id, id, CString());
        CPreSQLInfo* pre = created.get();
        (*form->GetPreSqlInfos())[id] = std::move(created);
        return pre;
    }
    case T::KwGetDataset: {
        std::unique_ptr<DATASET_DATAINFO> copy;
        if (env.datasets != nullptr)
            copy = CopyDatasetBySqlId(*env.datasets, env.secondaryRun, ValueToText(args[0]));
        return m_state.NewQueryResult(std::move(copy));
    }
    case T::KwSetCompData: {
        auto* result = std::get_if<CQueryResult*>(&args[1]);
        if (result != nullptr && *result != nullptr && (*result)->data && env.datasets != nullptr) {
            std::shared_ptr<DATASET_DATAINFO> copy(DeepCopyDataset((*result)->data.get()).release());
            StoreScriptDataset(*env.datasets, env.secondaryRun, ValueToText(args[0]), std::move(copy));
        }
        return ScriptValue();
    }
    case T::KwRemovepage:
        RemovePage(*form, Number(args[0]));
        return ScriptValue();
    default:
        return ScriptValue();
    }
}

ScriptValue ScriptInterpreter::Call(CNode& node) {
    const CString& name = node.GetName();
    const int dot = name.Find(u'.');
    if (dot < 0)
        return ScriptValue();
    const CString object = name.Left(dot);
    const CString method = name.Mid(dot + 1);
    auto is = [&](const char* m) { return method == CString(m); };
    auto text = [](const ScriptValue& v) { return ValueToText(v); };

    if (object == CString("Statement")) {
        if (!is("executeQuery"))
            return ScriptValue(); // "execute" and anything else: nothing
        auto args = Arguments(node, 2);
        std::unique_ptr<DATASET_DATAINFO> data;
        if (m_state.environment.dataContext != nullptr && m_state.form != nullptr) {
            CString error;
            data = QueryDatasetForScript(*m_state.environment.dataContext, *m_state.form, text(args[0]),
                                         text(args[1]), error);
        }
        return m_state.NewQueryResult(std::move(data));
    }
    if (object == CString("Debug")) {
        if (is("out"))
            Arguments(node, 1);
        return ScriptValue();
    }
    if (object == CString("StrUtil")) {
        if (is("replace")) {
            auto a = Arguments(node, 3);
            return MakeString(ReplaceAll(text(a[0]), text(a[1]), text(a[2])));
        }
        if (is("substring")) {
            auto a = Arguments(node, 3);
            const CString s = text(a[0]);
            const int64_t begin = Number(a[1]), end = Number(a[2]);
            const int64_t start = std::max<int64_t>(begin, 0);
            const int64_t count = std::max<int64_t>(end - begin, 0);
            if (start + count > INT_MAX)
                throw CInvalidArgException();
            return MakeString(s.Mid(static_cast<int>(start), static_cast<int>(count)));
        }
        if (is("contain")) {
            auto a = Arguments(node, 2);
            const CString part = text(a[1]);
            return MakeBoolean(part.IsEmpty() || text(a[0]).Find(part) >= 0);
        }
        if (is("trim") || is("ltrim") || is("rtrim")) {
            auto a = Arguments(node, 1);
            CString s = text(a[0]);
            if (is("trim"))
                s.Trim();
            else if (is("ltrim"))
                s.TrimLeft();
            else
                s.TrimRight();
            return MakeString(s);
        }
        if (is("nvl")) {
            auto a = Arguments(node, 2);
            const CString first = text(a[0]);
            return MakeString(first.IsEmpty() ? text(a[1]) : first);
        }
        if (is("lpad") || is("rpad")) {
            auto a = Arguments(node, 3);
            const CString s = text(a[0]);
            const int64_t missing = static_cast<int64_t>(Number(a[1])) - s.GetLength();
            if (missing <= 0)
                return MakeString(s);
            const CString pad = Repeat(text(a[2]), missing);
            CheckScriptTextLength(static_cast<size_t>(pad.GetLength()) + static_cast<size_t>(s.GetLength()));
            return MakeString(is("lpad") ? pad + s : s + pad);
        }
        if (is("indexOf")) {
            auto a = Arguments(node, 3);
            const CString s = text(a[0]);
            const CString part = text(a[1]);
            const int from = Number(a[2]);
            if (from < 0 || from > s.GetLength())
                return MakeInteger(-1);
            return MakeInteger(part.IsEmpty() ? from : s.Find(part, from));
        }
        if (is("length")) {
            auto a = Arguments(node, 1);
            return MakeInteger(text(a[0]).GetLength());
        }
        if (is("concat")) {
            auto a = Arguments(node, 2);
            const CString x = text(a[0]), y = text(a[1]);
            CheckScriptTextLength(static_cast<size_t>(x.GetLength()) + static_cast<size_t>(y.GetLength()));
            return MakeString(x + y);
        }
        if (is("split")) {
            auto a = Arguments(node, 2);
            StringSplit split(text(a[0]), text(a[1]), false);
            CStringArray* array = m_state.NewStringArray();
            for (int i = 0; i < split.GetCount(); ++i)
                array->Add(split.GetToken(i));
            return array;
        }
        return ScriptValue();
    }

    ScriptValue target = ReadVariable(object);
    if (auto* sql = std::get_if<CSQLInfo*>(&target); sql && *sql) {
        if (is("getSql"))
            return MakeString((*sql)->GetSql());
        if (is("setSql")) {
            auto a = Arguments(node, 1);
            (*sql)->SetSql(text(a[0]));
            return ScriptValue();
        }
        if (is("getDataSource")) {
            const DbInfoMap* dbs = m_state.form != nullptr ? m_state.form->GetDbInfos() : nullptr;
            if (dbs != nullptr) {
                auto it = dbs->find((*sql)->GetDbId());
                if (it != dbs->end() && it->second)
                    return MakeString(it->second->GetDataSource());
            }
            return MakeString(CString("NULL"));
        }
        if (is("getDbid"))
            return MakeString((*sql)->GetDbId());
        return ScriptValue();
    }
    if (auto* pre = std::get_if<CPreSQLInfo*>(&target); pre && *pre) {
        if (is("getSql"))
            return MakeString((*pre)->GetSql());
        if (is("setSql")) {
            auto a = Arguments(node, 1);
            (*pre)->SetSql(text(a[0]));
        }
        return ScriptValue();
    }
    if (auto* db = std::get_if<CDBInfo*>(&target); db && *db) {
        if (is("getDataSource"))
            return MakeString((*db)->GetDataSource());
        return ScriptValue();
    }
    if (auto* array = std::get_if<CStringArray*>(&target); array && *array) {
        if (is("getString")) {
            auto a = Arguments(node, 1);
            const int index = Number(a[0]);
            if (index < 0 || index >= (*array)->GetSize())
                throw CInvalidArgException();
            return MakeString((*array)->GetAt(index));
        }
        if (is("getSize"))
            return MakeInteger((*array)->GetSize());
        return ScriptValue();
    }
    auto* found = std::get_if<CQueryResult*>(&target);
    if (found == nullptr || *found == nullptr)
        return ScriptValue();
    CQueryResult& q = **found;
    DATASET_DATAINFO* data = q.data.get();
    const int rows = data != nullptr ? data->rowCount : 0;
    if (is("next")) {
        if (data == nullptr)
            return MakeBoolean(false);
        if (q.cursor < INT_MAX)
            ++q.cursor;
        return MakeBoolean(q.cursor < rows);
    }
    if (is("previous")) {
        if (q.cursor > INT_MIN)
            --q.cursor;
        return MakeBoolean(q.cursor >= 0);
    }
    if (is("getString") || is("setString")) {
        const bool set = is("setString");
        auto a = Arguments(node, set ? 2 : 1);
        const int column = Number(a[0]);
        if (!q.OnRow() || column < 1 || column > data->columnCount || !data->rows.GetAt(q.cursor))
            return set ? ScriptValue() : MakeString(CString());
        DatasetRow& row = *data->rows.ElementAt(q.cursor);
        if (!set)
            return MakeString(column <= row.GetSize() ? row.GetAt(column - 1) : CString());
        FillMissingCells(&row, data->columnCount);
        row.SetAt(column - 1, text(a[1]));
        return ScriptValue();
    }
    if (is("getRow"))
        return MakeInteger(q.cursor < INT_MAX ? q.cursor + 1 : INT_MAX);
    if (is("getSize"))
        return MakeInteger(rows);
    if (is("addRow")) {
        if (data != nullptr && rows >= 1 && rows == data->rows.GetSize()) {
            if (rows >= kMaxScriptRows)
                throw CMemoryException();
            data->rows.Add(EmptyRow(data->columnCount));
            data->rowCount = rows + 1;
            q.cursor = rows;
        }
        return ScriptValue();
    }
    if (is("insertRow") || is("deleteRow")) {
        auto a = Arguments(node, 1);
        const int n = Number(a[0]);
        if (data == nullptr || n < 1 || n > rows || rows != data->rows.GetSize())
            return ScriptValue();
        if (is("insertRow")) {
            if (rows >= kMaxScriptRows)
                throw CMemoryException();
            data->rows.InsertAt(n - 1, EmptyRow(data->columnCount));
            data->rowCount = rows + 1;
            q.cursor = n - 1;
        } else {
            data->rows.RemoveAt(n - 1);
            data->rowCount = rows - 1;
        }
        return ScriptValue();
    }
    if (is("beforeFirst")) {
        q.cursor = -1;
        return ScriptValue();
    }
    if (is("afterLast")) {
        q.cursor = rows;
        return ScriptValue();
    }
    if (is("moveToRow")) {
        auto a = Arguments(node, 1);
        const int64_t cursor = static_cast<int64_t>(Number(a[0])) - 1;
        q.cursor = (data == nullptr || cursor >= rows || cursor < INT_MIN) ? -1 : static_cast<int>(cursor);
        return ScriptValue();
    }
    if (is("copyDataset")) {
        auto a = Arguments(node, 2);
        const int from = Number(a[0]), to = Number(a[1]);
        std::unique_ptr<DATASET_DATAINFO> copy;
        if (data != nullptr && to >= from && from >= 1 && to <= rows) {
            copy =
                (from == 1 && to == rows) ? DeepCopyDataset(data) : CopyDatasetRange(data, from - 1, to - 1);
        }
        return m_state.NewQueryResult(std::move(copy));
    }
    return ScriptValue();
}
