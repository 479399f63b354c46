#include "repository/component/CGridComponent.h"

#include <algorithm>

#include "platform/Exceptions.h"
#include "repository/BandContent.h"
#include "repository/CReportForm.h"
#include "repository/LayoutServices.h"
#include "repository/item/CCellItem.h"
#include "repository/item/CReportItem.h"
#include "supporter/TypedValues.h"
#include "supporter/ValueConvert.h"

namespace {

// A change of a section key column starts a new section; its record carries
// no row.
constexpr int kSectionStart = RowInfoKind::LinkRunStart;

ROWDATAINFO Record(int kind, int level, DatasetRowPtr row = nullptr) {
    ROWDATAINFO record;
    record.kind = kind;
    record.group = level;
    record.row = std::move(row);
    return record;
}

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
            m_rows.Add(Record(kSectionStart, 0));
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
                    m_rows.Add(Record(kSectionStart, 0));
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
    static ROWDATAINFO Filler() { return Record(RowInfoKind::DataRow, 0); }

    // Footers for the levels G down to `level`, innermost first.
    void Footers(int level) {
        for (int l = m_groupCount; l >= level; --l)
            m_rows.Add(Record(RowInfoKind::GroupFooter, l));
    }
    // Headers for the levels `level` up to G, outermost first.
    void Headers(int level) {
        for (int l = level; l <= m_groupCount; ++l)
            m_rows.Add(Record(RowInfoKind::GroupHeader, l));
    }

    void AppendDataRow(const DatasetRowPtr& row) {
        if (m_columnCount > 0)
            m_rows.Add(Record(RowInfoKind::DataRow, 0, row));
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
      m_rows(other.m_rows), m_groupKeys(other.m_groupKeys), m_groupPageStarts(other.m_groupPageStarts) {
    for (const auto& [key, group] : other.m_groups)
        m_groups.emplace(key, group->Clone());
}

CReportItem* CGridComponent::FindItem(const CString& id) const {
    for (const auto& item : m_items) {
        if (item->GetId() == id)
            return item.get();
    }
    return nullptr;
}

std::vector<const CGridGroupInfo*> CGridComponent::GroupsInLevelOrder() const {
    std::vector<std::pair<long long, const CGridGroupInfo*>> ordered;
    for (const auto& [key, group] : m_groups) {
        const long long n = GroupKeyNumber(key);
        ordered.emplace_back(n < 0 ? (1LL << 41) : n, group.get());
    }
    // The map already orders equal numbers by key text.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const CGridGroupInfo*> groups;
    for (const auto& entry : ordered)
        groups.push_back(entry.second);
    return groups;
}

void CGridComponent::ResolveMetaColumns(CReportForm* form) {
    m_form = form;
    m_groupKeys.clear();
    // The copies that shared the old sequence keep it.
    m_rows = std::make_shared<RowInfoArray>();
    if (GetSqlId().IsEmpty() || form == nullptr)
        return;

    for (const CGridGroupInfo* group : GroupsInLevelOrder())
        m_groupKeys.push_back(group->GetGroupColumns());
    const int groupCount = static_cast<int>(m_groupKeys.size());

    const CSQLInfo* sql = form->FindSqlInfo(GetSqlId());
    auto columnIndex = [sql](const CString& name) { return sql ? sql->FindColumnIndex(name) : -1; };

    std::vector<int> sectionKeys;
    SortKeyList sortKeys;
    for (int i = 0; i < m_sdcColumns.GetSize(); ++i) {
        const int index = columnIndex(m_sdcColumns[i]);
        sectionKeys.push_back(index);
        sortKeys.Add(SortKey{IntToString(index), CString(u"ASC")});
    }
    m_groupPageStarts.assign(static_cast<size_t>(groupCount) + 1, {});

    std::vector<std::vector<int>> groupKeys;
    for (const CStringArray& columns : m_groupKeys) {
        std::vector<int>& indexes = groupKeys.emplace_back();
        for (int i = 0; i < columns.GetSize(); ++i)
            indexes.push_back(columnIndex(columns[i]));
    }

    ILayoutServices* services = form->GetLayoutServices();
    std::shared_ptr<DATASET_DATAINFO> data =
        services ? services->FindDataset(GetId(), GetSqlId(), &sortKeys) : nullptr;

    const bool hasRows = data && data->rowCount > 0;
    if (hasRows)
        m_columnCount = data->columnCount;
    RowSequenceBuilder builder(*m_rows, groupCount, m_maxrows, m_dummy, m_columnCount);
    builder.LeadingRecords(!sectionKeys.empty());
    if (!hasRows) {
        builder.EmptySection();
        return;
    }
    builder.Walk(*data, sectionKeys, groupKeys);
}

void CGridComponent::ResetLayout(CReportForm* form) {
    if (form != nullptr) {
        m_form = form;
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

int CGridComponent::Layout(CReportForm* /*form*/) {
    return m_rowPosition;
}

int CGridComponent::GetOriginX() const {
    // The parent's own origin comes with the band layout; until then the
    // parent's rx is its origin.
    const CReportComponent* parent = GetParent();
    if (parent != nullptr && (parent->GetType() == CString(u"MDC") || parent->GetType() == CString(u"SDC")))
        return GetRx() + parent->GetRx();
    return GetRx();
}

void CGridComponent::LayoutChildren(int xOffset, std::vector<int>& edges) const {
    const int base = GetOriginX() + xOffset;
    const int widthCount = m_cellWidths.GetSize();
    auto widthsUpTo = [this, widthCount](int first, int last) {
        if (first < 0 || last >= widthCount)
            throw CInvalidArgException();
        long long sum = 0;
        for (int c = first; c <= last; ++c)
            sum += m_cellWidths[c];
        return static_cast<int>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
    };
    for (const auto& item : m_items) {
        const auto* cell = dynamic_cast<const CCellItem*>(item.get());
        // Only cells cover grid columns; lines and other items have no range.
        if (cell == nullptr)
            continue;
        const int start = cell->GetStartColIndex();
        const int end = cell->GetEndColIndex();
        if (start < 0 || end < start || end >= widthCount)
            throw CInvalidArgException();
        const int left = base + (start > 0 ? widthsUpTo(0, start - 1) : 0);
        edges.push_back(left);
        edges.push_back(left + widthsUpTo(start, end));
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
// no group on this page: 0.
int CGridComponent::GetGroupPageNumberAt(int level, int currentPage) const {
    if (level <= 0 || level > static_cast<int>(m_groupPageStarts.size()))
        return 0;
    const std::vector<int>& starts = m_groupPageStarts[level - 1];
    for (size_t i = 0; i < starts.size(); ++i) {
        if (starts[i] >= currentPage)
            return i == 0 ? 0 : currentPage - starts[i - 1];
    }
    return 0;
}

int CGridComponent::GetGroupPageCountAt(int level, int currentPage) const {
    if (level <= 0 || level > static_cast<int>(m_groupPageStarts.size()))
        return 0;
    const std::vector<int>& starts = m_groupPageStarts[level - 1];
    for (size_t i = 0; i < starts.size(); ++i) {
        if (starts[i] >= currentPage)
            return i == 0 ? 0 : starts[i] - starts[i - 1];
    }
    return 0;
}

int CGridComponent::CurrentPage() const {
    return m_form != nullptr ? m_form->m_currentPage : 0;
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
    return GetGroupPageNumberAt(GetGroupLevel(group), CurrentPage());
}

int CGridComponent::GetGroupPageCount(const CString& group) {
    return GetGroupPageCountAt(GetGroupLevel(group), CurrentPage());
}

CString CGridComponent::GetPageRow() {
    return IntToString(m_pageRow);
}

CString CGridComponent::AggregateText(const CString&, int, int) {
    return {};
}
