#include "db/AdoQueryRunner.h"

#include "db/AdoDataSource.h"
#include "supporter/ErrorText.h"

CString AdaptStoredProcedureCall(const CString& sql) {
    if (sql.Find(CString("call")) < 0 || sql.Find(u'{') < 0)
        return sql;
    CString text = CString("SET NOCOUNT ON;\n") + sql;
    int open = text.Find(u'(');
    int close = text.Find(u')');
    if (open >= 0 && close > open) {
        CString inside = text.Mid(open + 1, close - open - 1);
        inside.Trim();
        if (inside.IsEmpty())
            text = text.Left(open) + text.Mid(close + 1);
    }
    return text;
}

bool RunSqlIntoDataset(DataContext& context, platform::AdoConnection* connection, const CString& sqlId,
                       int columnCount, const CString& sql, const CStringArray& types,
                       const CStringArray& values, DatasetMap& target, CString& error) {
    error.Empty();
    if (connection == nullptr || columnCount < 1)
        return true;
    auto record = NewDataset();
    record->name = sqlId;
    record->columnCount = columnCount;
    CString text = sql;
    try {
        if (connection->GetDbmsName().Find(CString("SQL Server")) >= 0)
            text = AdaptStoredProcedureCall(text);
        auto command = CreateAdoCommand(*connection, text);
        if (context.settings.ADOCommandTimeout > 0)
            SetAdoCommandTimeout(*command, context.settings.ADOCommandTimeout);
        for (int i = 0; i < types.GetSize(); ++i)
            AddAdoParameter(*command, i, types.GetAt(i), i < values.GetSize() ? values.GetAt(i) : CString());
        CString failure;
        auto recordset = ExecuteQuery(*command, failure);
        if (!recordset) {
            // Said in a box of its own, apart from the load's error.
            context.ShowMessage(failure);
            return false;
        }
        // The rows read before a failure are kept; the person is told of it.
        const CString fetchFailure = FetchAdoRecordset(std::move(recordset), *record, context.Pictures());
        if (!fetchFailure.IsEmpty())
            context.ShowMessage(fetchFailure);
    } catch (const ComError& e) {
        error = FormatSqlError(e);
        return false;
    } catch (const CException& e) {
        context.ShowMessage(FormatHResultError(CString("DataConnector"), 150, e));
        return false;
    } catch (const std::exception&) {
        error = CString("Execute Exception : ") + text;
        return false;
    }
    SetDataset(target, sqlId, std::shared_ptr<DATASET_DATAINFO>(record.release()));
    return true;
}
