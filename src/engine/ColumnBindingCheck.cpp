#include "engine/ColumnBindingCheck.h"

#include <set>

#include "repository/CBandPage.h"
#include "repository/CDCBand.h"
#include "repository/CReportForm.h"
#include "repository/CSQLInfo.h"
#include "repository/component/CBaseComponent.h"
#include "repository/component/CDataComponent.h"
#include "repository/component/CTableComponent.h"
#include "repository/item/CReportItem.h"

namespace {

// A text that can only be a column's name: letters, digits and "_". Any
// other text ("'Region'", "[A]name", an expression) is a reference or a
// literal that the component answers in its own way.
bool IsPlainName(const CString& text) {
    if (text.IsEmpty())
        return false;
    for (char16_t c : text.View())
        if (!(c >= 0x80 || c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') ||
              (c >= u'a' && c <= u'z')))
            return false;
    return true;
}

class ColumnBindingCheck {
public:
    ColumnBindingCheck(const CReportForm& form, const std::function<void(const CString&)>& warn)
        : m_form(form), m_warn(warn) {}

    // `scope`: the query whose row the component's items read, null when
    // they read none that can be checked.
    void Visit(const CReportComponent& component, const CSQLInfo* scope) {
        if (dynamic_cast<const CDataComponent*>(&component)) {
            scope = m_form.FindSqlInfo(component.GetSqlId());
            if (!scope && !component.GetSqlId().IsEmpty())
                Warn(CString("The component ") + component.GetId() + CString(" reads the data set ") +
                     component.GetSqlId() +
                     CString(", but the report has no query of that id; it shows no rows."));
        } else if (!component.GetSqlId().IsEmpty()) {
            // Crosstabs, charts and grids read their own data set their own way.
            scope = nullptr;
        }
        if (const auto* table = dynamic_cast<const CTableComponent*>(&component)) {
            for (const auto& cell : table->GetCells())
                CheckItem(component, *cell, scope);
            return;
        }
        const auto* holder = dynamic_cast<const CBaseComponent*>(&component);
        if (!holder)
            return;
        const auto visit = [&](const ItemList& items, const ComponentList& children) {
            for (const auto& item : items)
                CheckItem(component, *item, scope);
            for (const auto& child : children)
                Visit(*child, scope);
        };
        for (const auto& band : holder->GetBands()) {
            visit(band->GetItems(), band->GetComponents());
            for (const auto& page : band->GetBandPages())
                visit(page->GetItems(), page->GetComponents());
        }
    }

private:
    void CheckItem(const CReportComponent& component, const CReportItem& item, const CSQLInfo* scope) {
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

    void WarnOfColumn(const CReportComponent& component, const CReportItem& item, const CSQLInfo& sql) {
        CString columns;
        if (const ColumnInfoList* list = sql.GetColumns())
            for (size_t i = 0; i < list->size(); ++i)
                columns += (i == 0 ? CString() : CString(", ")) + (*list)[i]->GetName();
        Warn(CString("The item ") + item.GetId() + CString(" of ") + component.GetId() +
             CString(" reads the column ") + item.GetColumnName() + CString(", which the data set ") +
             sql.GetId() + CString(" does not have (its columns: ") +
             (columns.IsEmpty() ? CString("none") : columns) + CString("); it shows empty."));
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
    ColumnBindingCheck(form, warn).Visit(*form.GetRootComponent(), nullptr);
}
