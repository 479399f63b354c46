/*
 * Keeps the cells, edge items and line rules of a table and answers layout questions about them.
 * The table owns its items through unique pointers, while the lists of printed and visited cells
 * hold bare pointers into the cell list, so whoever replaces or removes cells must bring those
 * lists up to date. Value reads pass straight to the bound data component, which has to be set
 * before a layout that needs row data. ResetLayout opens a new pass, Layout hands over to
 * LayoutTable, and RestoreCells brings back the design's cells after a layout has resized or
 * deleted some.
 */
#include "repository/component/CTableComponent.h"

#include <algorithm>

#include "platform/Exceptions.h"
#include "repository/BandContent.h"
#include "repository/CDCBand.h"
#include "repository/CReportForm.h"
#include "repository/LayoutServices.h"
#include "repository/component/CDataComponent.h"
#include "repository/component/ItemPlacement.h"
#include "repository/item/CReportItem.h"

namespace {

CReportItem* At(const ItemList& items, int index) {
    // The sign is tested before the cast to size_t, which would turn a negative index into a huge
    // one.
    if (index < 0 || index >= static_cast<int>(items.size()))
        throw CInvalidArgException();
    return items[static_cast<size_t>(index)].get();
}

} // namespace

CTableComponent::CTableComponent(const CString& type, const CString& id, int rx, int ry, int rwidth,
                                 int rheight, int ly)
    : CReportComponent(type, id, rx, ry, rwidth, rheight, ly, CString()) {}

// Items and rules are cloned, so the copy can be resized or cut without touching the source. The
// bound data component and the visited and printed lists are not taken over and start empty: the
// lists would point at the source's cells, not at the clones.
CTableComponent::CTableComponent(const CTableComponent& other)
    : CReportComponent(other), m_cells(band_content::CloneItems(other.m_cells)),
      m_bItems(band_content::CloneItems(other.m_bItems)), m_fItems(band_content::CloneItems(other.m_fItems)),
      m_bandSizeControl(other.m_bandSizeControl), m_skipRow(other.m_skipRow),
      m_linesCoverCells(other.m_linesCoverCells), m_pageBandMarker(other.m_pageBandMarker),
      m_absoluteX(other.m_absoluteX), m_lastPageNumber(other.m_lastPageNumber),
      m_firstCallOnPage(other.m_firstCallOnPage), m_lastDrawFlag(other.m_lastDrawFlag) {
    for (const auto& p : other.m_lineProperties)
        m_lineProperties.push_back(std::make_unique<CTableLineProperty>(*p));
}

// Only the cells: the edge items are no part of the table's grid.
CReportItem* CTableComponent::FindItem(const CString& id) const {
    for (const auto& cell : m_cells) {
        // Ids match here regardless of case, while FindCellById wants the exact spelling. In both,
        // the first match in cell order wins.
        if (cell->GetId().CompareNoCase(id) == 0)
            return cell.get();
    }
    return nullptr;
}

CReportItem* CTableComponent::FindCellById(const CString& id) const {
    for (const auto& cell : m_cells) {
        if (cell->GetId() == id)
            return cell.get();
    }
    return nullptr;
}

namespace {

// A crosstab counts as a parent only when the caller asks for it: GetAbsoluteX does, GetAbsoluteY
// and IsSoleContent do not. A table in a crosstab is therefore shifted by the parent's x but keeps
// its own ry as y.
bool InDataComponent(const CReportComponent* parent, bool crosstabToo) {
    if (!parent)
        return false;
    const CString type = parent->GetType();
    return type == u"MDC" || type == u"SDC" || (crosstabToo && type == u"CROSSTAB");
}

} // namespace

int CTableComponent::GetAbsoluteX() const {
    if (InDataComponent(GetParent(), true)) {
        if (const auto* base = dynamic_cast<const CBaseComponent*>(GetParent()))
            return base->GetAbsoluteX() + GetRx();
    }
    return GetRx();
}

int CTableComponent::GetAbsoluteY() const {
    if (InDataComponent(GetParent(), false)) {
        if (const auto* base = dynamic_cast<const CBaseComponent*>(GetParent()))
            return base->GetAbsoluteY() + GetRy();
    }
    return GetRy();
}

// Only edge items can be meta columns; cells are not looked at. The layout x is refreshed even
// when there is no form or no layout service, and the result is 0 either way.
int CTableComponent::ResolveMetaColumns(CReportForm* form) {
    m_absoluteX = GetAbsoluteX();
    ILayoutServices* services = form ? form->GetLayoutServices() : nullptr;
    if (!services)
        return 0;
    for (const ItemList* list : {&m_bItems, &m_fItems}) {
        for (const auto& item : *list) {
            if (item->GetType() == u"METACOLUMN")
                item->SetMetaText(services->GetDatasetFirstRowValue(item->GetSqlId(), item->GetColumnName()));
        }
    }
    return 0;
}

void CTableComponent::ResetLayout(CReportForm* /*form*/) {
    m_absoluteX = GetAbsoluteX();
    // A new pass starts the page bookkeeping afresh.
    m_lastPageNumber = 0;
    m_firstCallOnPage = 0;
    // The bare pointers must go before a new pass, or cells printed in the last one would still
    // count as printed.
    m_printedCells.clear();
}

bool CTableComponent::IsSoleContent(const CDCBand& band) const {
    // Fewer than two components means that no other component shares the band with this table.
    return InDataComponent(GetParent(), false) && band.GetItems().empty() && band.GetComponents().size() < 2;
}

// The ids are saved first because assigning m_cells destroys the old cells, and with them
// everything the two pointer lists refer to. Growth, cuts and deleted rows or columns are undone,
// as the table's height and width also return to the design's.
void CTableComponent::RestoreCells(const CTableComponent& design) {
    CStringArray printed;
    for (const CReportItem* c : m_printedCells)
        printed.Add(c->GetId());
    m_printedCells.clear();
    m_growthVisited.clear();
    m_cells = band_content::CloneItems(design.m_cells);
    for (const CString& id : printed) {
        // An id without a cell in the design is dropped, and the IsPrinted test keeps a cell from
        // entering the list twice.
        CReportItem* cell = FindCellById(id);
        if (cell && !IsPrinted(id))
            m_printedCells.push_back(cell);
    }
    SetRHeight(design.GetRHeight());
    SetRWidth(design.GetRWidth());
}

// --- values ------------------------------------------------------------------
// The table has no rows of its own: every read goes to the data component of
// the band it is laid out in. Unbound, the reads answer empty.

int CTableComponent::FindColumnIndex(const CString& name) {
    return m_boundDataComponent ? m_boundDataComponent->FindColumnIndex(name) : -1;
}

CString CTableComponent::GetColumnValue(int index) {
    return m_boundDataComponent ? m_boundDataComponent->GetColumnValue(index) : CString();
}

CString CTableComponent::ResolveReference(const CString& name) {
    // Unlike the other reads, this one still has a fallback when unbound: the parent gets the
    // chance to resolve the name.
    if (m_boundDataComponent)
        return m_boundDataComponent->ResolveReference(name);
    return GetParent() ? GetParent()->ResolveReference(name) : CString();
}

CString CTableComponent::ResolveColumnReference(const CString& name, int row) {
    return m_boundDataComponent ? m_boundDataComponent->ResolveColumnReference(name, row) : CString();
}

CString CTableComponent::Aggregate(const ExprNode* tree, int kind, int totalFlag) {
    return m_boundDataComponent ? m_boundDataComponent->Aggregate(tree, kind, totalFlag) : CString();
}

CString CTableComponent::GroupRunningSum(const CString& group, const ExprNode* tree) {
    return m_boundDataComponent ? m_boundDataComponent->GroupRunningSum(group, tree) : CString();
}

CString CTableComponent::SumToGroupStart(const ExprNode* tree) {
    return m_boundDataComponent ? m_boundDataComponent->SumToGroupStart(tree) : CString();
}

CString CTableComponent::CountGroups(const CString& group, int totalFlag, bool inRange) {
    return m_boundDataComponent ? m_boundDataComponent->CountGroups(group, totalFlag, inRange) : CString();
}

int CTableComponent::GetGroupPageNumber(const CString& group) {
    return m_boundDataComponent ? m_boundDataComponent->GetGroupPageNumber(group) : 0;
}

int CTableComponent::GetGroupPageCount(const CString& group) {
    return m_boundDataComponent ? m_boundDataComponent->GetGroupPageCount(group) : 0;
}

CString CTableComponent::GetPageRow() {
    return m_boundDataComponent ? m_boundDataComponent->GetPageRow() : CString();
}

CString CTableComponent::AggregateText(const CString& text, int kind, int totalFlag) {
    return m_boundDataComponent ? m_boundDataComponent->AggregateText(text, kind, totalFlag) : CString();
}

// Columns are suppressed from left to right in the band's list: a repeated value is blanked only
// if no column before it in the list is flagged as changed. With the list A, B and a row where A
// changes but B repeats, A gets "F", so B stays visible. This relies on A's cell being handled
// before B's in the same row.
void CTableComponent::SuppressDuplicate(CReportItem& cell, CDataComponent& dataComponent) {
    if (dataComponent.GetType() != u"MDC" && dataComponent.GetType() != u"SDC")
        return;
    const CDCBand* band = dataComponent.FindBand(CString(u"DA"));
    const CString& column = cell.GetColumnName();
    if (!band || column.IsEmpty())
        return;
    const CStringArray& list = band->GetSuppColumns();
    if (std::find(list.begin(), list.end(), column) == list.end())
        return;
    CMapStringToString& same = dataComponent.GetSuppressState();
    CMapStringToString& previous = dataComponent.GetLastValues();
    CString last;
    const bool repeats = previous.Lookup(column, last) && last == cell.GetValue();
    same.SetAt(column, CString(repeats ? u"T" : u"F"));
    // The value is remembered before it may be blanked below, so the next row compares with the
    // real value and not with an empty one.
    previous.SetAt(column, cell.GetValue());
    // A restart marks the first listed column as changed, which makes the later columns print too
    // even if they repeat. The request is used up by the first listed cell that gets here.
    if (dataComponent.GetSuppressRestart()) {
        same.SetAt(list[0], CString(u"F"));
        dataComponent.SetSuppressRestart(0);
    }
    // The walk ends at the cell's own column or at the first "F" before it. A column with no flag
    // yet leaves the string empty and does not stop the walk.
    for (const CString& name : list) {
        CString flag;
        same.Lookup(name, flag);
        if (name == column) {
            if (flag == u"T")
                cell.SetValue(CString());
            return;
        }
        if (flag == u"F")
            return;
    }
}

void CTableComponent::AddItem(std::unique_ptr<CReportItem> item) {
    if (item)
        m_cells.push_back(std::move(item));
}

void CTableComponent::AddBItem(std::unique_ptr<CReportItem> item) {
    if (item)
        m_bItems.push_back(std::move(item));
}

void CTableComponent::AddFItem(std::unique_ptr<CReportItem> item) {
    if (item)
        m_fItems.push_back(std::move(item));
}

CReportItem* CTableComponent::GetCell(int index) const {
    return At(m_cells, index);
}

CReportItem* CTableComponent::GetBItem(int index) const {
    return At(m_bItems, index);
}

CReportItem* CTableComponent::GetFItem(int index) const {
    return At(m_fItems, index);
}

void CTableComponent::AddLineProperty(std::unique_ptr<CTableLineProperty> property) {
    if (!property)
        return;
    bool equalHeld = false;
    for (const auto& held : m_lineProperties) {
        if (held->IsEqual(*property))
            equalHeld = true;
    }
    if (!equalHeld) {
        // A held rule "a,b,c" becomes "a,c" when the new rule names b. A rule that loses all its
        // ids stays in the list with an empty id string, so the indexes of held rules do not
        // shift.
        const CStringArray newIds = property->GetItemIds();
        for (auto& held : m_lineProperties) {
            const CStringArray ids = held->GetItemIds();
            CString kept;
            bool first = true;
            for (const CString& id : ids) {
                bool taken = false;
                for (const CString& n : newIds) {
                    if (n == id)
                        taken = true;
                }
                if (taken)
                    continue;
                if (!first)
                    kept += u',';
                kept += id;
                first = false;
            }
            held->SetItemIds(kept);
        }
    }
    m_lineProperties.push_back(std::move(property));
}

void CTableComponent::RemoveLineProperty(int index) {
    if (index < 0 || index >= static_cast<int>(m_lineProperties.size()))
        return;
    m_lineProperties.erase(m_lineProperties.begin() + index);
}

int CTableComponent::ApplyScale(double factor) {
    for (ItemList* list : {&m_cells, &m_bItems, &m_fItems})
        band_content::ScaleItems(*list, factor);
    return 1;
}

// Edges are appended unsorted and with duplicates. With an offset of 10, an absolute x of 20 and
// an item at left 5 with width 30, the edges are 35 and 65.
void CTableComponent::CollectColumnEdges(const ColumnEdgeParams& params, std::vector<int>& edges) const {
    const int x = params.xOffset + GetAbsoluteX();
    for (const ItemList* list : {&m_bItems, &m_cells, &m_fItems}) {
        for (const auto& item : *list)
            edges.insert(edges.end(), {x + item->GetLeft(), x + item->GetLeft() + item->GetWidth()});
    }
}

void CTableComponent::UpdateFastMode() {
    int fast = m_bandSizeControl == 0 && m_lineProperties.empty() ? 1 : 0;
    for (const ItemList* list : {&m_cells, &m_bItems, &m_fItems}) {
        for (const auto& item : *list) {
            if (item->GetAutoSize())
                fast = 0;
        }
    }
    SetFastFlag(fast);
}

int CTableComponent::Layout(const LayoutParams& params) {
    // Output happens only for start position 0; for any other, just the height is reported.
    if (params.startPosition != 0)
        return GetRHeight();
    LayoutTable(this, params.form, params.mode, params.dc, params.offsetY, params.draw, nullptr, params.scale,
                params.originX, 0, 0, nullptr);
    // The height is read again after the layout, since LayoutTable works on this same table and
    // may have changed it.
    return GetRHeight();
}
