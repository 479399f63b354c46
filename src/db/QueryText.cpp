#include "db/QueryText.h"

#include "db/DataContext.h"
#include "expression/SqlText.h"
#include "repository/CReportForm.h"

void UseExpressionSqlText(DataContext& context) {
    context.queryText.scanSqlText = [](const CString& text) { return ScanSqlText(text); };
    context.queryText.bindSqlArguments = [](const CReportForm& form, const CString& text) {
        return BindSqlArguments(text, form.GetArgInfo());
    };
    context.queryText.bindSqlArgumentLists = [](const CReportForm& form, const CString& text,
                                                CStringArray& types, CStringArray& values) {
        return BindSqlArgumentLists(text, form.GetArgInfo(), types, values);
    };
}
