#include "repository/component/CGridComponent.h"

#include <algorithm>
#include <climits>

#include "platform/Exceptions.h"
#include "repository/BandContent.h"
#include "repository/CReportForm.h"
#include "repository/LayoutServices.h"
#include "repository/component/CBaseComponent.h"
#include "repository/component/ItemPlacement.h"
#include "repository/item/CCellItem.h"
#include "repository/item/CReportItem.h"
#include "supporter/TypedValues.h"
#include "supporter/ValueConvert.h"

namespace {

// A change of a section key column starts a new section; its record carries
// no row.
constexpr int kSectionStart = RowInfoKind::LinkRunStart;

// The number after "GF" in a group key; keys that carry none sort last.
long long GroupKeyNumber(const CString& key) {
    const CString digits = key.Mid(2);
    if (key.Left(2) != CString(u"GF") || digits.IsEmpty())
        return -1;
    long long n = 0;
    for (int i = 0; i < digits.GetLength(); ++i) {
        const char16_t c = digits[i];
        if (c < u'0' || c > u'9')
            return -1;
        n = std::min(n * 10 + (c - u'0'), 1LL << 40);
    }
    return n;
}

// Walks the data set once and writes the row sequence; the counters follow
// the rules of the maximum and minimum row counts.
class RowSequenceBuilder {
public:
    RowSequenceBuilder(RowInfoArray& rows, int groupCount, int maxRows, int minRows, int columnCount)
        : m_rows(rows), m_groupCount(groupCount), m_maxRows(maxRows), m_minRows(minRows),
          m_columnCount(columnCount) {}

    void LeadingRecords(bool sections) {
        if (sections)
            m_rows.Add(ROWDATAINFO{kSectionStart, 0, nullptr});
        Headers(1);
    }

    // A data set with no rows: the minimum count of fillers, then the
    // footers.
    void EmptySection() {
        for (int i = 0; i < m_minRows; ++i)
            m_rows.Add(Filler());
        Footers(1);
    }

    void Walk(const DATASET_DATAINFO& data, const std::vector<int>& sectionKeys,
              const std::vector<std::vector<int>>& groupKeys) {
        for (const DatasetRowPtr& row : data.rows) {
            ++m_sectionRows;
            ++m_limitedRows;
            const DatasetRowPtr previous = PreviousRow();
            if (previous) {
                if (Differs(*row, *previous, sectionKeys)) {
                    FillSection();
                    Footers(1);
                    m_rows.Add(ROWDATAINFO{kSectionStart, 0, nullptr});
                    Headers(1);
                } else {
                    const int level = BreakLevel(*row, *previous, groupKeys);
                    if (level > 0) {
                        // The first row of a new group is always shown.
                        FillSection();
                        Footers(level);
                        Headers(level);
                        AppendDataRow(row);
                        continue;
                    }
                }
            }
            if (m_maxRows > 0 && m_limitedRows > m_maxRows) {
                if (m_groupCount > 0 || !sectionKeys.empty()) {
                    m_sectionRows = m_maxRows;
                    continue;
                }
                --m_sectionRows;
                break;
            }
            AppendDataRow(row);
        }
        if (m_minRows > 0) {
            for (; m_sectionRows < m_minRows; ++m_sectionRows)
                m_rows.Add(Filler());
        }
        Footers(1);
    }

private:
    static ROWDATAINFO Filler() { return ROWDATAINFO{RowInfoKind::DataRow, 0, nullptr}; }

    // Footers for the levels G down to `level`, innermost first.
    void Footers(int level) {
        for (int l = m_groupCount; l >= level; --l)
            m_rows.Add(ROWDATAINFO{RowInfoKind::GroupFooter, l, nullptr});
    }
    // Headers for the levels `level` up to G, outermost first.
    void Headers(int level) {
        for (int l = level; l <= m_groupCount; ++l)
            m_rows.Add(ROWDATAINFO{RowInfoKind::GroupHeader, l, nullptr});
    }

    void AppendDataRow(const DatasetRowPtr& row) {
        if (m_columnCount > 0)
            m_rows.Add(ROWDATAINFO{RowInfoKind::DataRow, 0, row});
    }

    // Fills the section that ends up to the minimum count and starts the
    // counts again; without a minimum count the counts run on.
    void FillSection() {
        if (m_minRows <= 0)
            return;
        for (; m_sectionRows <= m_minRows; ++m_sectionRows)
            m_rows.Add(Filler());
        m_sectionRows = 1;
        m_limitedRows = 1;
    }

    DatasetRowPtr PreviousRow() const {
        if (m_rows.IsEmpty())
            return nullptr;
        return m_rows[m_rows.GetSize() - 1].row;
    }

    CString KeyValue(const DatasetRow& row, int index) const {
        if (index < 0 || index >= m_columnCount || index >= row.GetSize())
            return {};
        return row[index];
    }

    bool Differs(const DatasetRow& a, const DatasetRow& b, const std::vector<int>& keys) const {
        for (int index : keys) {
            if (KeyValue(a, index) != KeyValue(b, index))
                return true;
        }
        return false;
    }

    // The outermost level whose keys differ; 0 when none does.
    int BreakLevel(const DatasetRow& a, const DatasetRow& b,
                   const std::vector<std::vector<int>>& keys) const {
        for (size_t level = 0; level < keys.size(); ++level) {
            if (Differs(a, b, keys[level]))
                return static_cast<int>(level) + 1;
        }
        return 0;
    }

    RowInfoArray& m_rows;
    int m_groupCount;
    int m_maxRows;
    int m_minRows;
    int m_columnCount;
    int m_sectionRows = 0;
    int m_limitedRows = 0;
};

} // namespace

CGridComponent::CGridComponent(const CString& type, const CString& id, int rx, int ry, int rwidth,
                               int rheight, int ly, const CString& sqlid, int maxrows, int dummy,
                               int skipcomp)
    : CReportComponent(type, id, rx, ry, rwidth, rheight, ly, sqlid), m_maxrows(maxrows), m_dummy(dummy),
      m_skipcomp(skipcomp) {}

CGridComponent::CGridComponent(const CGridComponent& other)
    : CReportComponent(other), m_maxrows(other.m_maxrows), m_dummy(other.m_dummy),
      m_skipcomp(other.m_skipcomp), m_gridTitleVisibleType(other.m_gridTitleVisibleType),
      m_startGridTitleIndex(other.m_startGridTitleIndex), m_endGridTitleIndex(other.m_endGridTitleIndex),
      m_startDataIndex(other.m_startDataIndex), m_endDataIndex(other.m_endDataIndex),
      m_cellWidths(other.m_cellWidths), m_cellHeights(other.m_cellHeights), m_mdcColumns(other.m_mdcColumns),
      m_sdcColumns(other.m_sdcColumns), m_items(band_content::CloneItems(other.m_items)),
      m_repeatFlag(other.m_repeatFlag), m_columnCount(other.m_columnCount), m_pageRow(other.m_pageRow),
      m_rows(other.m_rows), m_groupPageStarts(other.m_groupPageStarts) {
    for (const auto& [key, group] : other.m_groups)
        m_groups.emplace(key, group->Clone());
    // The managers are made from the copy's own entries.
    if (!other.m_groupMgrs.empty())
        RebuildGroupManagers();
}

CReportItem* CGridComponent::FindItem(const CString& id) const {
    for (const auto& item : m_items) {
        if (item->GetId() == id)
            return item.get();
    }
    return nullptr;
}

std::vector<std::pair<CString, const CGridGroupInfo*>> CGridComponent::EntriesInLevelOrder() const {
    std::vector<std::pair<long long, std::pair<CString, const CGridGroupInfo*>>> ordered;
    for (const auto& [key, group] : m_groups) {
        const long long n = GroupKeyNumber(key);
        ordered.push_back({n < 0 ? (1LL << 41) : n, {key, group.get()}});
    }
    // The map already orders equal numbers by key text.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<CString, const CGridGroupInfo*>> entries;
    for (const auto& entry : ordered)
        entries.push_back(entry.second);
    return entries;
}

std::vector<const CGridGroupInfo*> CGridComponent::GroupsInLevelOrder() const {
    std::vector<const CGridGroupInfo*> groups;
    for (const auto& entry : EntriesInLevelOrder())
        groups.push_back(entry.second);
    return groups;
}

void CGridComponent::RebuildGroupManagers() {
    m_groupMgrs.clear();
    for (const auto& [key, group] : EntriesInLevelOrder())
        m_groupMgrs.push_back(std::make_unique<CGroupMgr>(key, group->GetGroupColumns()));
}

int CGridComponent::ResolveMetaColumns(CReportForm* form) {
    SetForm(form);
    m_groupMgrs.clear();
    // The copies that shared the old sequence keep it.
    m_rows = std::make_shared<RowInfoArray>();
    m_nextRecord = 0;
    if (GetSqlId().IsEmpty() || form == nullptr)
        return 1;

    RebuildGroupManagers();
    const int groupCount = static_cast<int>(m_groupMgrs.size());

    std::vector<int> sectionKeys;
    SortKeyList sortKeys;
    for (int i = 0; i < m_sdcColumns.GetSize(); ++i) {
        const int index = FindColumnIndex(m_sdcColumns[i]);
        sectionKeys.push_back(index);
        sortKeys.Add(SortKey{IntToString(index), CString(u"ASC")});
    }
    m_groupPageStarts.assign(static_cast<size_t>(groupCount) + 1, {});

    std::vector<std::vector<int>> groupKeys;
    for (const auto& manager : m_groupMgrs) {
        std::vector<int>& indexes = groupKeys.emplace_back();
        for (const auto& key : manager->GetKeys())
            indexes.push_back(FindColumnIndex(key->GetColumn()));
    }

    ILayoutServices* services = form->GetLayoutServices();
    std::shared_ptr<DATASET_DATAINFO> data =
        services ? services->FindDataset(GetId(), GetSqlId(), &sortKeys) : nullptr;

    const bool hasRows = data && data->rowCount > 0;
    if (hasRows)
        m_columnCount = data->columnCount;
    RowSequenceBuilder builder(*m_rows, groupCount, m_maxrows, m_dummy, m_columnCount);
    builder.LeadingRecords(!sectionKeys.empty());
    if (!hasRows)
        builder.EmptySection();
    else
        builder.Walk(*data, sectionKeys, groupKeys);
    return 1;
}

void CGridComponent::ResetLayout(CReportForm* form) {
    m_nextRecord = 0;
    m_currentRow = nullptr;
    if (form != nullptr) {
        SetForm(form);
        if (form->m_totalPages == 0) {
            for (std::vector<int>& starts : m_groupPageStarts)
                starts.push_back(0);
        }
    }
    SetPageCursor(0);
}

void CGridComponent::ClearOutput() {
    if (GetSqlId().IsEmpty())
        return;
    m_groupPageStarts.assign(m_groups.size() + 1, {});
}

CGridComponent::TemplateRows CGridComponent::TitleRows() const {
    return {m_startGridTitleIndex, m_endGridTitleIndex, CString(u"TITLE")};
}

CGridComponent::TemplateRows CGridComponent::RowsOf(const ROWDATAINFO& record) const {
    switch (record.kind) {
    case RowInfoKind::DataRow:
        return {m_startDataIndex, m_endDataIndex, CString(record.row ? u"DA" : u"DUMMY")};
    case RowInfoKind::GroupHeader:
    case RowInfoKind::GroupFooter: {
        const std::vector<const CGridGroupInfo*> groups = GroupsInLevelOrder();
        if (record.group < 1 || record.group > static_cast<int>(groups.size()))
            return {};
        const CGridGroupInfo& group = *groups[static_cast<size_t>(record.group - 1)];
        const bool header = record.kind == RowInfoKind::GroupHeader;
        if (!(header ? group.GetHeaderVisible() : group.GetFooterVisible()))
            return {};
        const CString band = FormatString(CString(header ? u"GH%d" : u"GF%d"), record.group);
        return header ? TemplateRows{group.GetStartHeaderIndex(), group.GetEndHeaderIndex(), band}
                      : TemplateRows{group.GetStartFooterIndex(), group.GetEndFooterIndex(), band};
    }
    default:
        // A section start takes no room of its own.
        return {};
    }
}

int CGridComponent::RowsHeight(const TemplateRows& rows) const {
    if (rows.first < 0 || rows.last < rows.first || rows.last >= m_cellHeights.GetSize())
        return 0;
    long long sum = 0;
    for (int r = rows.first; r <= rows.last; ++r)
        sum += std::max(0, m_cellHeights[r]);
    return static_cast<int>(std::min<long long>(sum, INT32_MAX));
}

int CGridComponent::ColumnsWidth(int first, int last) const {
    if (first < 0 || last >= m_cellWidths.GetSize())
        throw CInvalidArgException();
    long long sum = 0;
    for (int c = first; c <= last; ++c)
        sum += m_cellWidths[c];
    return static_cast<int>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
}

const DatasetRow* CGridComponent::RowFor(int record) const {
    const RowInfoArray& rows = *m_rows;
    const int kind = rows[record].kind;
    if (kind == RowInfoKind::DataRow)
        return rows[record].row.get();
    const int step = kind == RowInfoKind::GroupFooter ? -1 : 1;
    for (int i = record; i >= 0 && i < rows.GetSize(); i += step) {
        if (rows[i].kind == RowInfoKind::DataRow && rows[i].row)
            return rows[i].row.get();
    }
    return nullptr;
}

void CGridComponent::PlaceRows(const LayoutParams& params, const TemplateRows& rows, int top) {
    ItemPlacement placement;
    placement.params = &params;
    placement.owner = this;
    placement.bandId = rows.band;
    placement.x = params.originX + GetRx();
    placement.y = top;
    for (const auto& item : m_items) {
        const auto* cell = dynamic_cast<const CCellItem*>(item.get());
        if (cell == nullptr || cell->GetStartRowIndex() < rows.first || cell->GetEndRowIndex() > rows.last ||
            cell->GetEndRowIndex() < cell->GetStartRowIndex() ||
            cell->GetEndColIndex() < cell->GetStartColIndex())
            continue;
        // The cell takes its place on the grid's lattice, whatever rectangle
        // the definition drew it with.
        std::unique_ptr<CReportItem> placed = cell->Clone();
        const int x = cell->GetStartColIndex() > 0 ? ColumnsWidth(0, cell->GetStartColIndex() - 1) : 0;
        const int y = RowsHeight({rows.first, cell->GetStartRowIndex() - 1, {}});
        placed->GetTopLeft() = {x, y};
        placed->GetBottomRight() = {x + ColumnsWidth(cell->GetStartColIndex(), cell->GetEndColIndex()),
                                    y + RowsHeight({cell->GetStartRowIndex(), cell->GetEndRowIndex(), {}})};
        PlaceItem(placement, *placed);
    }
}

int CGridComponent::Layout(const LayoutParams& params) {
    SetForm(params.form);
    const int count = m_rows ? m_rows->GetSize() : 0;
    if (m_nextRecord >= count) {
        Finish(params.form);
        SetRowPosition(0);
        return 0;
    }
    // A page that only goes on with another component's output (the
    // columns of a crosstab left over) is not the grid's: it keeps its
    // place, so no record is passed over undrawn.
    if (params.form && params.form->m_pageContinuesGroup != 0) {
        SetRowPosition(0);
        return 0;
    }
    // The grid's area on the page, from its place in the band; without a
    // height of its own it has no limit. A record taller than the area is
    // placed alone at the top and cut, so every page moves on.
    const long long limit = GetRHeight() > 0 ? GetRHeight() : LLONG_MAX;
    const int top = params.offsetY + std::max(0, GetLy());
    long long used = 0;
    // The title rows head the page when the first record that takes room
    // fits below them; otherwise that record has the area to itself.
    const TemplateRows title = TitleRows();
    const int titleHeight = RowsHeight(title);
    int firstHeight = 0;
    for (int k = m_nextRecord; k < count && firstHeight == 0; ++k)
        firstHeight = RowsHeight(RowsOf((*m_rows)[k]));
    if (titleHeight > 0 && firstHeight > 0 && titleHeight + static_cast<long long>(firstHeight) <= limit) {
        m_currentRow = RowFor(m_nextRecord);
        if (params.draw)
            PlaceRows(params, title, top);
        used += titleHeight;
    }
    m_pageRow = 0;
    bool placedRecord = false;
    int i = m_nextRecord;
    for (; i < count; ++i) {
        const ROWDATAINFO& record = (*m_rows)[i];
        const TemplateRows rows = RowsOf(record);
        const int height = RowsHeight(rows);
        if (height > 0 && placedRecord && used + height > limit)
            break;
        if (record.kind == RowInfoKind::DataRow && record.row)
            ++m_pageRow;
        m_currentRow = RowFor(i);
        if (height > 0 && params.draw)
            PlaceRows(params, rows, static_cast<int>(std::min<long long>(top + used, INT32_MAX)));
        used += height;
        placedRecord = placedRecord || height > 0;
    }
    m_currentRow = nullptr;
    m_nextRecord = i;
    if (m_nextRecord >= count)
        Finish(params.form);
    SetRowPosition(static_cast<int>(std::min<long long>(used, INT32_MAX)));
    return GetRowPosition();
}

// Once its records are done, the report's main band moves on when nothing
// else on it goes on, as it does after a data component's rows.
void CGridComponent::Finish(CReportForm* form) {
    if (GetPageCursor() != 0)
        return;
    SetPageCursor(1);
    CBaseComponent* root = form ? form->GetRootComponent() : nullptr;
    if (root && !root->IsContinuing() && root->MainBandChildrenFinished())
        root->AdvanceMainBand();
}

bool CGridComponent::IsContinuingComponent() const {
    return m_rows && m_nextRecord > 0 && m_nextRecord < m_rows->GetSize();
}

int CGridComponent::GetOriginX() const {
    const CReportComponent* parent = GetParent();
    if (parent != nullptr && (parent->GetType() == CString(u"MDC") || parent->GetType() == CString(u"SDC"))) {
        if (const auto* holder = dynamic_cast<const CBaseComponent*>(parent))
            return GetRx() + holder->GetAbsoluteX();
    }
    return GetRx();
}

void CGridComponent::CollectColumnEdges(const ColumnEdgeParams& params, std::vector<int>& edges) const {
    const int base = GetOriginX() + params.xOffset;
    for (const auto& item : m_items) {
        const auto* cell = dynamic_cast<const CCellItem*>(item.get());
        // Only cells cover grid columns; lines and other items have no range.
        if (cell == nullptr)
            continue;
        const int start = cell->GetStartColIndex();
        const int end = cell->GetEndColIndex();
        if (end < start)
            throw CInvalidArgException();
        const int left = base + (start > 0 ? ColumnsWidth(0, start - 1) : 0);
        edges.push_back(left);
        edges.push_back(left + ColumnsWidth(start, end));
    }
}

int CGridComponent::GetGroupLevel(const CString& group) const {
    if (IsNumericString(group)) {
        try {
            return ParseIntStrict(group);
        } catch (const CException&) {
            // Not a plain level: looked up by name below.
        }
    }
    int level = 0;
    for (const CGridGroupInfo* info : GroupsInLevelOrder()) {
        ++level;
        if (info->GetGroupId() == group)
            return level;
    }
    return 0;
}

// Both queries read the page-start list of the level: the first start at
// or after the current page closes the group that the start before it
// opened. A level without a list, or no start before the closing one, is
// no group on this page: 0 for both.
CGridComponent::GroupPages CGridComponent::GetGroupPagesAt(int level, int currentPage) const {
    if (level <= 0 || level > static_cast<int>(m_groupPageStarts.size()))
        return {};
    const std::vector<int>& starts = m_groupPageStarts[static_cast<size_t>(level - 1)];
    for (size_t i = 0; i < starts.size(); ++i) {
        if (starts[i] >= currentPage) {
            if (i == 0)
                return {};
            return {currentPage - starts[i - 1], starts[i] - starts[i - 1]};
        }
    }
    return {};
}

int CGridComponent::CurrentPage() const {
    return GetForm() != nullptr ? GetForm()->m_currentPage : 0;
}

int CGridComponent::FindColumnIndex(const CString& name) {
    const CSQLInfo* sql = GetForm() ? GetForm()->FindSqlInfo(GetSqlId()) : nullptr;
    return sql ? sql->FindColumnIndex(name) : -1;
}

CString CGridComponent::GetColumnValue(int index) {
    if (m_currentRow == nullptr || index < 0 || index >= m_currentRow->GetSize())
        return {};
    return (*m_currentRow)[index];
}

CString CGridComponent::Aggregate(const ExprNode*, int, int) {
    return {};
}

CString CGridComponent::GroupRunningSum(const CString&, const ExprNode*) {
    return {};
}

CString CGridComponent::SumToGroupStart(const ExprNode*) {
    return {};
}

CString CGridComponent::CountGroups(const CString&, int, bool) {
    return CString(u"0");
}

int CGridComponent::GetGroupPageNumber(const CString& group) {
    return GetGroupPagesAt(GetGroupLevel(group), CurrentPage()).number;
}

int CGridComponent::GetGroupPageCount(const CString& group) {
    return GetGroupPagesAt(GetGroupLevel(group), CurrentPage()).count;
}

CString CGridComponent::GetPageRow() {
    return IntToString(m_pageRow);
}

CString CGridComponent::AggregateText(const CString&, int, int) {
    return {};
}
