#include "engine/ColumnBindingCheck.h"

#include <algorithm>
#include <set>
#include <vector>

#include "db/ReportItemWalk.h"
#include "repository/CDCBand.h"
#include "repository/CReportForm.h"
#include "repository/CSQLInfo.h"
#include "repository/component/CDataComponent.h"
#include "repository/item/CReportItem.h"
#include "supporter/ExpressionScan.h"

namespace {

bool IsNameUnit(char16_t c) {
    return c >= 0x80 || c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') ||
           (c >= u'a' && c <= u'z');
}

// A text that can only be a column's name: letters, digits and "_". Any
// other text ("'Region'", "[A]name", an expression) is a reference or a
// literal that the component answers in its own way.
bool IsPlainName(const CString& text) {
    if (text.IsEmpty())
        return false;
    for (char16_t c : text.View())
        if (!IsNameUnit(c))
            return false;
    return true;
}

// The characters that do not end a name although a person reads them as
// the operator after it: ":N>0" reads the column "N>0".
bool IsOperatorInName(char16_t c) {
    return c == u'<' || c == u'>' || c == u'%';
}

// The plain column names an expression reads as ":NAME" outside its string
// literals, pipe sections and master references, each once. A ":" right
// after a name or a "]" is part of something else ("[M:id]", a time). A
// name goes on past "<", ">" and "%" as the expression reads it.
std::vector<CString> ColumnReferencesOf(const CString& text) {
    std::vector<CString> names;
    const int length = text.GetLength();
    ScanTopLevel(text, 0, [&](int i) {
        if (text[i] != u':' || i + 1 >= length || (i > 0 && (IsNameUnit(text[i - 1]) || text[i - 1] == u']')))
            return false;
        int end = i + 1;
        while (end < length && IsNameUnit(text[end]))
            ++end;
        // A name followed by "[" or "(" is no plain column reference.
        if (end == i + 1 || (end < length && (text[end] == u'[' || text[end] == u'(')))
            return false;
        if (end < length && IsOperatorInName(text[end]))
            end = ReferenceNameEnd(text.View(), i + 1);
        const CString name = text.Mid(i + 1, end - i - 1);
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
        return false;
    });
    return names;
}

class ColumnBindingCheck {
public:
    ColumnBindingCheck(const CReportForm& form, const std::function<void(const CString&)>& warn)
        : m_form(form), m_warn(warn) {}

    void Run() {
        ScopedItemVisitor visitor;
        visitor.component = [&](const CReportComponent& component, const CSQLInfo* scope) {
            if (!scope && dynamic_cast<const CDataComponent*>(&component) && !component.GetSqlId().IsEmpty())
                Warn(CString("The component ") + component.GetId() + CString(" reads the data set ") +
                     component.GetSqlId() +
                     CString(", but the report has no query of that id; it shows no rows."));
        };
        visitor.band = [&](const CReportComponent& component, const CDCBand& band, const CSQLInfo* scope) {
            if (scope)
                CheckGroupColumns(component, band, *scope);
        };
        visitor.item = [&](const CReportComponent& component, const CReportItem& item,
                           const CSQLInfo* scope) { CheckItem(component, item, scope); };
        VisitScopedItems(m_form, visitor);
    }

private:
    void CheckItem(const CReportComponent& component, const CReportItem& item, const CSQLInfo* scope) {
        if (scope)
            for (const auto& [property, expression] : item.GetExpressions())
                for (const CString& name : ColumnReferencesOf(expression.GetText()))
                    if (scope->FindColumnIndex(name) < 0)
                        Warn(CString("The item ") + item.GetId() + CString(" of ") + component.GetId() +
                             CString(" reads the column ") + name + CString(" in its expression ") +
                             expression.GetText() + CString(", which the data set ") + scope->GetId() +
                             CString(" does not have (its columns: ") + ColumnsOf(*scope) +
                             CString("); it reads as empty there.") + OperatorHint(name));
        const CString& type = item.GetType();
        const CString& column = item.GetColumnName();
        if (!IsPlainName(column))
            return;
        if (type == u"METACOLUMN") {
            const CSQLInfo* own = m_form.FindSqlInfo(item.GetSqlId());
            if (own && own->FindColumnIndex(column) < 0)
                WarnOfColumn(component, item, *own);
            return;
        }
        if (scope && (type == u"COLUMN" || type == u"IMAGECOLUMN" || type == u"CELL") &&
            scope->FindColumnIndex(column) < 0)
            WarnOfColumn(component, item, *scope);
    }

    // A group column the data set does not have reads as empty on every
    // row: all the rows fall into one group under one header.
    void CheckGroupColumns(const CReportComponent& component, const CDCBand& band, const CSQLInfo& sql) {
        for (const CString& column : band.GetGroupColumns())
            if (IsPlainName(column) && sql.FindColumnIndex(column) < 0)
                Warn(CString("The band ") + band.GetId() + CString(" of ") + component.GetId() +
                     CString(" groups by the column ") + column + CString(", which the data set ") +
                     sql.GetId() + CString(" does not have (its columns: ") + ColumnsOf(sql) +
                     CString("); every row falls into one group."));
    }

    void WarnOfColumn(const CReportComponent& component, const CReportItem& item, const CSQLInfo& sql) {
        Warn(CString("The item ") + item.GetId() + CString(" of ") + component.GetId() +
             CString(" reads the column ") + item.GetColumnName() + CString(", which the data set ") +
             sql.GetId() + CString(" does not have (its columns: ") + ColumnsOf(sql) +
             CString("); it shows empty."));
    }

    // For a name that runs on past an operator: how to end it there.
    static CString OperatorHint(const CString& name) {
        int at = 0;
        while (at < name.GetLength() && !IsOperatorInName(name[at]))
            ++at;
        if (at == 0 || at == name.GetLength())
            return CString();
        return CString(" \"<\", \">\" and \"%\" do not end a column's name; a blank before the operator "
                       "ends it (:") +
               name.Left(at) + CString(" ") + name.Mid(at) + CString(").");
    }

    static CString ColumnsOf(const CSQLInfo& sql) {
        CString columns;
        if (const ColumnInfoList* list = sql.GetColumns())
            for (size_t i = 0; i < list->size(); ++i)
                columns += (i == 0 ? CString() : CString(", ")) + (*list)[i]->GetName();
        return columns.IsEmpty() ? CString("none") : columns;
    }

    void Warn(const CString& text) {
        if (m_said.insert(text).second)
            m_warn(text);
    }

    const CReportForm& m_form;
    const std::function<void(const CString&)>& m_warn;
    std::set<CString> m_said;
};

} // namespace

void CheckColumnBindings(const CReportForm& form, const std::function<void(const CString&)>& warn) {
    if (!warn || !form.GetRootComponent())
        return;
    ColumnBindingCheck(form, warn).Run();
}
