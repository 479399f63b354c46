#include "db/ArgumentFilter.h"

#include "repository/CReportForm.h"

ArgumentFilter BuildArgumentFilter(const CReportForm& form, const CSQLInfo& sql, bool cutAtOrderBy) {
    ArgumentFilter filter;
    const CString& text = sql.GetSql();
    int where = text.Find(CString("WHERE"));
    if (where < 0)
        return filter;
    filter.hasWhereClause = true;
    CString clause = text.Mid(where + 5) + CString(" ");
    if (cutAtOrderBy) {
        int order = clause.Find(CString("ORDER BY"));
        if (order > 0)
            clause = clause.Left(order);
    }
    const ColumnInfoList* columns = sql.GetColumns();
    if (columns == nullptr)
        return filter;
    const CArgInfo* args = form.GetArgInfo();
    for (size_t c = 0; c < columns->size(); ++c) {
        const CString& name = (*columns)[c]->GetName();
        int t = clause.Find(CString(" ") + name + CString(" "));
        if (t < 0)
            continue;
        int m = clause.Find(CString("= "), t);
        // A column compared other than by "= " is not filtered.
        if (m < 0)
            continue;
        int w = m + 2;
        int u = clause.Find(u' ', w);
        CString token;
        if (u >= 0 && u - w - 1 >= 1)
            token = clause.Mid(w, u - w - 1);
        CString argName = token.IsEmpty() ? CString() : token.Mid(1);
        CString value = args != nullptr ? args->GetArgValue(argName) : CString();
        filter.entries.emplace_back(static_cast<int>(c), value);
    }
    return filter;
}

bool RowPassesArgumentFilter(const ArgumentFilter& filter,
                             const std::vector<std::pair<int, CString>>& values) {
    for (const auto& entry : filter.entries)
        for (const auto& v : values)
            if (v.first == entry.first && v.second != entry.second)
                return false;
    return true;
}
