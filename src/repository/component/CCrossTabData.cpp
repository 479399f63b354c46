// Where a crosstab's pivot comes from: the rows of its data set, grouped in
// runs of equal link values; the definition in force, built from the
// template items of band "CM"; and the instance of one master key, either
// restored from the cache or collected and built.

#include <algorithm>
#include <unordered_set>

#include "repository/CDCBand.h"
#include "repository/CReportForm.h"
#include "repository/LayoutServices.h"
#include "repository/component/CCRColumnItem.h"
#include "repository/component/CCRRowItem.h"
#include "repository/component/CCRSumHeaderItem.h"
#include "repository/component/CCrossTabComponent.h"
#include "repository/component/LinkedRows.h"
#include "repository/component/MasterRowList.h"
#include "repository/item/CReportItem.h"
#include "supporter/ValueConvert.h"

namespace {

// Key for a crosstab without master values. A null list and an empty one both map to it, matching
// SelectInstanceRows, which takes every row in both cases.
const CString kAllKey(u"ALL");

// BuildDefinition picks items by their type text, while this checks the C++ class, so an item of
// another class yields -1 instead of a level.
template <class Item> int TemplateLevel(const CReportItem& item) {
    const auto* typed = dynamic_cast<const Item*>(&item);
    return typed ? typed->GetIndex() : -1;
}

CString TemplateSort(const CReportItem& item) {
    if (const auto* column = dynamic_cast<const CCRColumnItem*>(&item))
        return column->GetSort();
    if (const auto* row = dynamic_cast<const CCRRowItem*>(&item))
        return row->GetSort();
    return {};
}

} // namespace

CString CCrossTabComponent::MakeMasterKey(const CStringArray* masterValues) {
    if (!masterValues || masterValues->IsEmpty())
        return kAllKey;
    return LinkValuesKey(*masterValues);
}

// The steps depend on their order: the key selects the cached definition, UpdateDefinition builds
// one only when none was found, and row selection then works with both the key and the definition.
void CCrossTabComponent::PreparePass(CReportForm* form, const CStringArray* masterValues) {
    // The expression engine comes back into the crosstab without a form.
    if (form)
        SetForm(form);
    m_masterKey = MakeMasterKey(masterValues);
    auto cached = m_instances.find(m_masterKey);
    // An entry can exist without a definition; it is treated like a missing one, so
    // UpdateDefinition builds from the template items. Otherwise the pass works on its own
    // CCrossTabInfo constructed from the cached one.
    if (cached != m_instances.end() && cached->second.definition)
        m_crossTabInfo = std::make_unique<CCrossTabInfo>(*cached->second.definition);
    else
        m_crossTabInfo.reset();
    UpdateDefinition();

    const CDCBand* templates = FindBand(CString(u"CM"));
    const bool hasTitles =
        templates && std::any_of(templates->GetItems().begin(), templates->GetItems().end(),
                                 [](const auto& item) { return item->GetType() == CString(u"CRTITLE"); });
    if (templates && !hasTitles)
        GenerateDataTitles();

    // Cursors and rows are reset only for a crosstab that has neither started nor has more to
    // print. A continuing pass keeps its position and its selected rows.
    if (!m_started && !m_hasMore) {
        m_lineCursor = 0;
        SetPageCursor(0);
        m_completed = 0;
        SelectInstanceRows(form, masterValues);
    }
}

void CCrossTabComponent::LoadRows(CReportForm* form) {
    if (form)
        SetForm(form);
    // A clone still reading the previous buffer keeps it; this component
    // starts a new one.
    std::vector<int> linkColumns;
    // Columns are resolved in the order of m_detailColumns, the same order in which
    // SelectInstanceRows pairs them with the master values.
    for (const CString& name : m_detailColumns)
        linkColumns.push_back(GetDataColumnIndex(form, name));
    LinkedRows loaded =
        LoadLinkedRows(form ? form->GetLayoutServices() : nullptr, GetId(), GetSqlId(), linkColumns);
    // Rows and run starts are replaced together because each run start is an index into exactly
    // this row buffer.
    m_sharedRows = std::move(loaded.rows);
    m_runStarts = std::move(loaded.runStarts);
}

// A definition already in place only has its names refreshed; its sorts, subtotal flags and data
// direction stay as they are. The names matter beyond display, since CollectFieldValues parses
// them as expressions.
void CCrossTabComponent::UpdateDefinition() {
    if (!m_crossTabInfo) {
        BuildDefinition();
        return;
    }
    // A cached definition takes the names the template items have now.
    auto rename = [this](CrossTabFieldList& fields, const CString& kind) {
        // Field i takes the name of the template item found for index i; a field with no such item
        // keeps the name it had.
        for (size_t i = 0; i < fields.size(); ++i) {
            if (const CReportItem* item = FindTemplateItem(kind, static_cast<int>(i)))
                fields[i]->SetName(item->GetColumnName());
        }
    };
    rename(m_crossTabInfo->GetColumnFields(), CString(u"CRCOLUMN"));
    rename(m_crossTabInfo->GetRowFields(), CString(u"CRROW"));
    rename(m_crossTabInfo->GetDataFields(), CString(u"CRDATA"));
}

// Fields are collected in the order of the band's items, and that order becomes the nesting order
// of the levels. Without the band the definition is still created, with empty field lists and data
// running across.
void CCrossTabComponent::BuildDefinition() {
    auto info = std::make_unique<CCrossTabInfo>();
    CrossTabFieldList columns;
    CrossTabFieldList rows;
    CrossTabFieldList data;
    int dataTitles = 0;
    int titleX = 0;
    int headerRight = 0;
    int dataDown = 0;
    int firstDataLeft = 0;
    CString sort;
    if (const CDCBand* band = FindBand(CString(u"CM"))) {
        for (const auto& owned : band->GetItems()) {
            const CReportItem& item = *owned;
            const CString& kind = item.GetType();
            if (kind == u"CRCOLUMN" || kind == u"CRROW") {
                const bool isColumn = kind == u"CRCOLUMN";
                sort = TemplateSort(item);
                auto field = std::make_unique<CCrossTabSubInfo>(item.GetColumnName(), 1, 0, 0, sort);
                // A column item with no height or a row item with no width skips the subtotal
                // setup, though its field still joins the definition.
                if ((isColumn ? item.GetHeight() : item.GetWidth()) > 0) {
                    field->SetNoSubtotal(0);
                    const int index =
                        isColumn ? TemplateLevel<CCRColumnItem>(item) : TemplateLevel<CCRRowItem>(item);
                    // The total header is found by kind plus level: a row item of level 2 looks
                    // for "CRROW2". It counts only if it has width (columns) or height (rows).
                    const CCRSumHeaderItem* total = FindTotalHeader(kind + IntToString(index));
                    if (total && (isColumn ? total->GetWidth() : total->GetHeight()) > 0) {
                        field->SetHasSubtotal(1);
                        // The layout decides the side: a column item at left 100 with its total at
                        // left 40 puts the total before its group, while equal positions leave it
                        // after. ComputeGridAxis reads this flag to number the lines.
                        if (isColumn ? total->GetLeft() < item.GetLeft() : total->GetTop() < item.GetTop())
                            field->SetSubtotalFirst(1);
                    }
                }
                (isColumn ? columns : rows).push_back(std::move(field));
            } else if (kind == u"CRDATA") {
                data.push_back(std::make_unique<CCrossTabSubInfo>(item.GetColumnName(), 1, 0, 0, CString()));
                // The first data item sets the reference edge and each later one overwrites the
                // result, so the last decides: lefts 50, 50, 50 give down, 50, 50, 120 give
                // across.
                if (data.size() == 1)
                    firstDataLeft = item.GetLeft();
                else
                    dataDown = item.GetLeft() == firstDataLeft ? 1 : 0;
            } else if (kind == u"CRTITLE" && item.GetWidth() > 0 && item.GetHeight() > 0) {
                dataTitles = 1;
                titleX = item.GetLeft();
            } else if (kind == u"CRHEADER") {
                headerRight = item.GetRight();
            }
        }
    }
    bool down = dataDown == 1;
    // A visible title overrides the direction taken from the data items. With the header's right
    // edge at 120, a title at left 80 lies beside the rows and means down; one at 120 means
    // across.
    if (dataTitles == 1 && !data.empty())
        down = titleX < headerRight;
    info->SetColumnFields(std::move(columns));
    info->SetRowFields(std::move(rows));
    info->SetDataFields(std::move(data));
    info->SetHasDataTitle(dataTitles);
    // Exactly one of the two direction flags is set. BuildFullGrid multiplies either its rows or
    // its columns by the data field count accordingly.
    info->SetDataVertical(down ? 1 : 0);
    info->SetDataHorizontal(down ? 0 : 1);
    m_crossTabInfo = std::move(info);
    m_columnLevelCount = CountColumnTemplates();
    m_rowLevelCount = CountRowTemplates();
    m_dataFieldCount = CountDataTemplates();
}

void CCrossTabComponent::SelectInstanceRows(CReportForm* form, const CStringArray* masterValues) {
    const RowInfoArray none;
    const RowInfoArray& all = m_sharedRows ? *m_sharedRows : none;
    // Master values given but empty select every row, as no values do: an
    // instance never keeps the rows of the one before it.
    if (!masterValues || masterValues->IsEmpty()) {
        // This copies the run start markers along with the data rows; CollectFieldValues skips
        // them by kind.
        m_rowList = all;
        PrepareInstance(form);
        return;
    }
    m_rowList.clear();
    std::vector<int> columns;
    for (const CString& name : m_detailColumns)
        columns.push_back(GetDataColumnIndex(form, name));
    // With fewer master values than link columns only the leading columns are compared, and the
    // run lookup is bypassed in favour of a scan from the first row.
    const size_t compared = std::min(columns.size(), static_cast<size_t>(masterValues->GetSize()));
    const bool everyColumnKnown = std::all_of(columns.begin(), columns.end(), [](int c) { return c >= 0; });

    size_t from = 0;
    if (compared == columns.size() && everyColumnKnown && m_runStarts) {
        // Every link column has its value: the run is looked up, not
        // searched for.
        CStringArray wanted;
        for (size_t k = 0; k < compared; ++k)
            wanted.Add((*masterValues)[k]);
        // An unknown key starts the scan at the end, so the instance gets no rows but is still
        // prepared. A known key starts it at the run's marker, where the values are compared once
        // more.
        auto it = m_runStarts->find(LinkValuesKey(wanted));
        from = it == m_runStarts->end() ? all.size() : static_cast<size_t>(it->second);
    }
    bool collecting = false;
    for (size_t i = from; i < all.size(); ++i) {
        const ROWDATAINFO& entry = all[i];
        // A marker ends the run being collected, so at most one run is taken. For marker, a, b,
        // marker, c with master values matching c, the first run fails on a, its rows are passed
        // over, and only c is kept.
        if (entry.kind == RowInfoKind::LinkRunStart) {
            if (collecting)
                break;
            auto first = std::find_if(all.begin() + static_cast<long>(i), all.end(),
                                      [](const ROWDATAINFO& e) { return e.row != nullptr; });
            if (first == all.end())
                break;
            collecting = true;
            // The run's first entry with a row stands for the whole run, as its link values are
            // equal throughout. A column that could not be resolved (-1) is not compared and so
            // rules nothing out.
            for (size_t k = 0; k < compared; ++k) {
                if (columns[k] >= 0 && (*masterValues)[k] != LinkedRowCell(first->row, columns[k]))
                    collecting = false;
            }
            continue;
        }
        if (collecting)
            m_rowList.push_back(entry);
    }
    PrepareInstance(form);
}

// A restored instance needs no collecting or building. Otherwise the field values must be
// collected before their orders are prepared, and both precede the build.
void CCrossTabComponent::PrepareInstance(CReportForm* form) {
    if (RestoreInstance()) {
        m_lineCursor = 0;
        return;
    }
    CollectFieldValues(form);
    PrepareFieldOrders();
    try {
        BuildCrosstabTree(form);
    } catch (const CrosstabError& e) {
        // The run's error names the crosstab that could not be built.
        throw CrosstabError("Crosstab \"" + GetId().ToUtf8() + "\": " + e.what());
    }
    m_lineCursor = 0;
}

// Fills each field's value list and, in tree mode, m_dataMatrix. Results of the previous instance
// are cleared first, so a missing definition leaves them empty instead of stale.
void CCrossTabComponent::CollectFieldValues(CReportForm* form) {
    m_dataMatrix.clear();
    m_fieldPositions = {};
    m_columnFieldSorts.RemoveAll();
    m_rowFieldSorts.RemoveAll();
    if (!m_crossTabInfo)
        return;
    CrossTabFieldList& columns = m_crossTabInfo->GetColumnFields();
    CrossTabFieldList& rows = m_crossTabInfo->GetRowFields();
    CrossTabFieldList& data = m_crossTabInfo->GetDataFields();
    for (const auto& f : columns)
        m_columnFieldSorts.Add(f->GetSort());
    for (const auto& f : rows)
        m_rowFieldSorts.Add(f->GetSort());

    // Column fields, then row fields, then data fields: the order of a
    // collected row.
    std::vector<CCrossTabSubInfo*> fields;
    for (CrossTabFieldList* list : {&columns, &rows, &data}) {
        for (const auto& f : *list)
            fields.push_back(f.get());
    }
    // Positions index into a collected row: with 2 column, 1 row and 2 data fields, columns get 0
    // and 1, rows 2, data 3 and 4.
    const int columnCount = static_cast<int>(columns.size());
    const int rowCount = static_cast<int>(rows.size());
    for (int m = 0; m < static_cast<int>(fields.size()); ++m) {
        if (m < columnCount)
            m_fieldPositions.columns.push_back(m);
        else if (m < columnCount + rowCount)
            m_fieldPositions.rows.push_back(m);
        else
            m_fieldPositions.data.push_back(m);
    }

    // Each field's expression is parsed once and evaluated per row, with the
    // line cursor on that row so that its references read it.
    ILayoutServices* services = form ? form->GetLayoutServices() : nullptr;
    std::vector<std::unique_ptr<IParsedExpression>> parsed;
    for (CCrossTabSubInfo* f : fields)
        parsed.push_back(services ? services->ParseExpression(f->GetName()) : nullptr);
    std::vector<std::vector<CString>> values(fields.size());
    // In tree mode the pivot reads the collected rows; a column or row
    // field needs only its distinct values, in order of first appearance,
    // to order its headers, and a data field none. The full grid places
    // every row by its fields' values.
    std::vector<std::unordered_set<CString>> seen(fields.size());

    // The form's row index is -1 while the expressions are evaluated and gets its former value
    // back after the loop.
    const int savedRowIndex = form ? form->m_rowIndex : -1;
    if (form)
        form->m_rowIndex = -1;
    const bool tree = m_filteredData != 0;
    const size_t keyFieldCount = columns.size() + rows.size();
    for (size_t i = 0; i < m_rowList.size(); ++i) {
        if (m_rowList[i].kind != RowInfoKind::DataRow)
            continue;
        // The cursor is an index into m_rowList, markers included, not a count of data rows.
        m_lineCursor = static_cast<int>(i);
        std::vector<CString> row;
        row.reserve(fields.size());
        for (size_t m = 0; m < fields.size(); ++m) {
            CString value;
            // Without services or a parsed expression the value stays empty but is still stored,
            // so the fields remain aligned row by row.
            if (services && parsed[m])
                value = services->EvaluateFormExpression(this, parsed[m]->GetRoot());
            // The grid keeps duplicates: East, West, East stays three values, and index i means
            // the same data row in every field, which GridLineOf relies on. Tree mode would keep
            // just East and West.
            if (!tree) {
                values[m].push_back(std::move(value));
                continue;
            }
            if (m < keyFieldCount && seen[m].insert(value).second)
                values[m].push_back(value);
            // The move comes last because the lines above still copy the value into the seen set
            // and the distinct list.
            row.push_back(std::move(value));
        }
        if (tree)
            m_dataMatrix.push_back(std::move(row));
    }
    if (form)
        form->m_rowIndex = savedRowIndex;
    // Every field gets a new list, even an empty one, so values carried over from a cached
    // definition do not survive.
    for (size_t m = 0; m < fields.size(); ++m) {
        CStringArray list;
        list.reserve(values[m].size());
        for (CString& v : values[m])
            list.push_back(std::move(v));
        fields[m]->SetValues(std::move(list));
    }
    m_lineCursor = 0;
}
