/*
 * Lays a report's data out as a list of group header, data row and group footer entries and
 * answers what expressions ask about it: column values, group counts, group page numbers, totals
 * and running sums. The bands are first sorted by kind and level, which also picks the layout
 * mode. BuildRowList resets the per-run state, SetVisibleRows installs the list, and the queries
 * then start from the form's row index or from the component's own cursor and walk the entries up
 * or down. Aggregates evaluate their argument row by row through the form's layout services,
 * moving the form's row context for that time. Group page queries depend on records that
 * RecordGroupPage collects during the pagination pass.
 */
#include "repository/component/CDataComponent.h"

#include <algorithm>

#include "repository/BandContent.h"
#include "repository/CReportForm.h"
#include "repository/LayoutServices.h"
#include "repository/component/MasterDataBands.h"
#include "repository/item/CReportItem.h"
#include "supporter/DecimalNumber.h"
#include "supporter/ValueConvert.h"

namespace {

bool IsDataEntry(const ROWDATAINFO& e) {
    return e.kind == 3 || e.kind == RowInfoKind::DataRow;
}

// The level must match exactly. Callers pass level - 1 to find the header that encloses a group,
// so at level 1 they ask for level 0 and the walk normally runs to the end of the list.
bool IsHeader(const ROWDATAINFO& e, int level) {
    return e.kind == RowInfoKind::GroupHeader && e.group == level;
}

bool IsFooter(const ROWDATAINFO& e, int level) {
    return e.kind == RowInfoKind::GroupFooter && e.group == level;
}

// A data row that came from the data set (not a filler).
bool IsFilledRow(const ROWDATAINFO& e) {
    return e.kind == RowInfoKind::DataRow && e.row != nullptr;
}

// An entry without a row and an index outside the row both read as empty text. The result does not
// own its characters, so it must not be kept longer than the row.
std::u16string_view CellOf(const DatasetRowPtr& row, int index) {
    if (!row || index < 0 || index >= row->GetSize())
        return {};
    return row->View(static_cast<size_t>(index));
}

// The empty list is static because GetRows returns a reference, which needs an object that
// outlives the call.
const RowInfoArray& EmptyRows() {
    static const RowInfoArray empty;
    return empty;
}

// Evaluating an argument for another row sets the form's row context and
// the evaluation owner; both are put back however the evaluation ends, so
// the expression that asked for the aggregate goes on with its own.
class RowContextScope {
public:
    // The form must not be null, as its row fields are read at once. Without layout services
    // m_context stays null and the destructor restores the row fields alone.
    explicit RowContextScope(CReportForm* form)
        : m_form(form), m_index(form->m_rowIndex), m_kind(form->m_rowKind), m_level(form->m_rowLevel) {
        if (ILayoutServices* services = form->GetLayoutServices()) {
            m_context = &services->GetExpressionContext();
            m_component = m_context->component;
            m_item = m_context->item;
        }
    }
    ~RowContextScope() {
        m_form->m_rowIndex = m_index;
        m_form->m_rowKind = m_kind;
        m_form->m_rowLevel = m_level;
        if (m_context) {
            m_context->component = m_component;
            m_context->item = m_item;
        }
    }
    RowContextScope(const RowContextScope&) = delete;
    RowContextScope& operator=(const RowContextScope&) = delete;

private:
    CReportForm* m_form;
    int m_index;
    int m_kind;
    int m_level;
    ExpressionContext* m_context = nullptr;
    IExpressionComponent* m_component = nullptr;
    const void* m_item = nullptr;
};

} // namespace

// The evaluation of aggregate arguments row by row, on the tree path (with
// the row's kind and level) or the text-level path (the row index only).
// The form's row context and the evaluation owner are put back when it
// ends.
class DataComponentAggregates {
public:
    // m_scope is declared first, so the context is saved before anything here can change it and
    // restored after the other members are gone. m_rows is a reference taken now: the visible list
    // must not be replaced while this object lives.
    DataComponentAggregates(CDataComponent& component, CReportForm* form)
        : m_scope(form), m_component(component), m_form(form), m_rows(component.GetRows()),
          m_services(form->GetLayoutServices()) {}

    bool CanEvaluate() const { return m_services != nullptr; }

    // The index must lie within the list, it is not checked here. The context stays on this row
    // after the call and goes back when the object is destroyed, not between rows.
    CString AtRow(const ExprNode* tree, int r) {
        m_form->m_rowIndex = r;
        m_form->m_rowKind = m_rows[static_cast<size_t>(r)].kind;
        m_form->m_rowLevel = m_rows[static_cast<size_t>(r)].group;
        return m_services->EvaluateFormExpression(&m_component, tree);
    }

    CString AtRow(const CString& text, int r) {
        m_form->m_rowIndex = r;
        return m_services->EvaluateExpressionText(&m_component, text);
    }

    // The aggregate of `type` over the rows of the list, the argument
    // evaluated at each; an empty text when evaluating fails.
    template <class Argument> CString Over(const CArray<int>& rows, int type, const Argument& argument) {
        // A count needs the list alone: the argument is not evaluated, so this works without
        // layout services too.
        if (type == AggregateKind::Count)
            return DoubleToString(static_cast<double>(rows.GetSize()));
        // The test relies on the kinds from Sum to LastValue being consecutive; a kind outside
        // that span yields empty text.
        if (type < AggregateKind::Sum || type > AggregateKind::LastValue)
            return {};
        // With no rows a sum is 0, while average, minimum, maximum, first and last have no value
        // and give empty text.
        if (rows.empty())
            return type == AggregateKind::Sum ? DoubleToString(0) : CString();
        if (!CanEvaluate())
            return {};
        try {
            // First and last value return the evaluated text untouched, without a pass through
            // DecimalNumber, so they also work for arguments that are not numbers.
            if (type == AggregateKind::FirstValue)
                return AtRow(argument, rows.front());
            if (type == AggregateKind::LastValue)
                return AtRow(argument, rows.back());
            // Added in decimal, so a total shows the decimals its values have.
            DecimalNumber sum;
            DecimalNumber best;
            // The first row's value is taken without comparing, so the starting content of best
            // does not matter. For Max over 3, 7, 5: best becomes 3, then 7, and 5 leaves it at 7.
            bool first = true;
            for (int r : rows) {
                const DecimalNumber v = DecimalNumber::FromText(AtRow(argument, r));
                if (type == AggregateKind::Sum || type == AggregateKind::Avg)
                    sum += v;
                else if (first || (type == AggregateKind::Max && v.Compare(best) > 0) ||
                         (type == AggregateKind::Min && v.Compare(best) < 0))
                    best = v;
                first = false;
            }
            if (type == AggregateKind::Sum)
                return sum.FixedText();
            // The divisor is the number of rows in the list, including rows whose argument
            // evaluates to empty text. It is at least 1, since an empty list has returned above.
            if (type == AggregateKind::Avg)
                return sum.DividedBy(rows.GetSize()).FixedText();
            return best.FixedText();
        } catch (...) {
            // An exception from any row discards the partial result, so a total over some of the
            // rows is not shown as if it were complete.
            return {};
        }
    }

private:
    RowContextScope m_scope;
    CDataComponent& m_component;
    CReportForm* m_form;
    const RowInfoArray& m_rows;
    ILayoutServices* m_services;
};

CDataComponent::CDataComponent(const CString& type, const CString& id, int rx, int ry, int rwidth,
                               int rheight, int ly, const CString& sqlid, BandList bands,
                               const DataRepetition& repetition)
    : CBaseComponent(type, id, rx, ry, rwidth, rheight, ly, sqlid, std::move(bands)),
      m_repetition(repetition) {
    // The smallest layout is one lane, so a count of zero or less becomes 1.
    if (m_repetition.nuplines < 1)
        m_repetition.nuplines = 1;
    // The bands have moved into the base class by now; the band pointers and heights are derived
    // from them there.
    ClassifyBands();
}

// Deferred items and named item lists are cloned, so both objects own theirs. The initializers do
// not take over the row lists or the running sums.
CDataComponent::CDataComponent(const CDataComponent& other)
    : CBaseComponent(other), m_repetition(other.m_repetition), m_dataset(other.m_dataset),
      m_suppressState(other.m_suppressState), m_lastValues(other.m_lastValues),
      m_suppressRestart(other.m_suppressRestart), m_groupOpen(other.m_groupOpen),
      m_nextRowData(other.m_nextRowData), m_laneIndex(other.m_laneIndex),
      m_outputRowCount(other.m_outputRowCount), m_pageFirstEntry(other.m_pageFirstEntry),
      m_groupIndexInfo(other.m_groupIndexInfo) {
    for (const auto& [id, item] : other.m_deferredObjects)
        m_deferredObjects[id] = item->Clone();
    for (const auto& [name, items] : other.m_namedObjects)
        SetNamedObjects(name, &items);
    // A group manager is tied to its component, so new ones are made for this copy from the band
    // ids.
    for (const auto& manager : other.m_groupManagers)
        m_groupManagers.push_back(std::make_unique<CGroupMgr>(this, manager->GetBandId()));
    // The band pointers are worked out again from this object's own bands; copied pointers would
    // refer to the bands of the other component.
    ClassifyBands();
}

CDataComponent::~CDataComponent() = default;

std::unique_ptr<CReportComponent> CDataComponent::Clone() const {
    return std::make_unique<CDataComponent>(*this);
}

void CDataComponent::AppendBand(std::unique_ptr<CDCBand> band) {
    if (!band)
        return;
    // The band is moved from here on, which is why the next step reads it back from the end of the
    // band list.
    CBaseComponent::AppendBand(std::move(band));
    // Only the new band is looked at: a definition's bands are appended one
    // by one, and classifying them all again each time made loading
    // quadratic in the number of bands.
    ClassifyBand(*GetBands().back());
    // The new band can bring a fixed layout or the first group header, and both change the mode.
    SetLayoutModeFromBands();
}

// An insertion needs the full pass: of two bands with the same kind and level the later one is
// kept, so the outcome depends on the order of the whole list.
void CDataComponent::InsertBand(int position, std::unique_ptr<CDCBand> band) {
    CBaseComponent::InsertBand(position, std::move(band));
    ClassifyBands();
}

// The fast flag stays 1 only with a single lane and when no band rules it out; the first band that
// does ends the search.
void CDataComponent::UpdateFastMode() {
    int fast = GetNupLines() > 1 ? 0 : 1;
    int groupHeaders = 0;
    for (const auto& band : GetBands()) {
        if (band->GetBandKind() == 5)
            ++groupHeaders;
        // groupHeaders covers the bands up to and including this one. An iterating band that is
        // the first group header therefore passes, while an iterating band at or after the second
        // one clears the flag.
        if (band->GetFastFlag() == 0 || band->IsExpandable() || band->GetPageBreak() ||
            (band->GetIteration() && groupHeaders > 1)) {
            fast = 0;
            break;
        }
    }
    SetFastFlag(fast);
    // This must come after SetFastFlag, because the layout mode chosen at its end reads the flag.
    ClassifyBands();
}

// Everything is reset first, because ClassifyBand adds heights and sets the fixed flag but does
// not take either back.
void CDataComponent::ClassifyBands() {
    m_fixedBandLayout = false;
    m_repeatedHeaderHeight = 0;
    m_repeatedFooterHeight = 0;
    m_dataHeaderBand = nullptr;
    m_dataBand = nullptr;
    m_groupHeaderBands.clear();
    m_groupFooterBands.clear();
    for (const auto& band : GetBands())
        ClassifyBand(*band);
    SetLayoutModeFromBands();
}

// Call this once per band after a reset: a second call for the same band would add its height to
// the repeated heights again.
void CDataComponent::ClassifyBand(CDCBand& band) {
    const int kind = band.GetBandKind();
    if (band.GetFixedPosition() || band.GetPageBreak() || band.GetIteration())
        m_fixedBandLayout = true;
    if (band.GetIteration()) {
        if (kind == 5)
            m_repeatedHeaderHeight += band.GetHeight();
        else if (kind == 6)
            m_repeatedFooterHeight += band.GetHeight();
    }
    if (kind == 3)
        m_dataHeaderBand = &band;
    else if (kind == 4)
        m_dataBand = &band;
    else if ((kind == 5 || kind == 6) && band.GetGroupLevel() >= 1) {
        // Level 1 is stored at index 0. A level that has no band can leave an empty slot below a
        // higher one, so readers must allow for null.
        auto& byLevel = kind == 5 ? m_groupHeaderBands : m_groupFooterBands;
        byLevel.SetAtGrow(band.GetGroupLevel() - 1, &band);
    }
}

// A fixed band layout wins over the fast flag. With the flag at 1 and no fixed band, two group
// headers give 2 and none gives 1; a single band with a page break gives 29 whatever the flag
// says.
void CDataComponent::SetLayoutModeFromBands() {
    if (m_fixedBandLayout)
        m_layoutMode = 29;
    else if (GetFastFlag() == 1)
        m_layoutMode = m_groupHeaderBands.empty() ? 1 : 2;
    else
        m_layoutMode = 0;
}

// Runs for the pagination pass and not while drawing, so the records are not added a second time.
// Entries whose level has no record list are ignored.
void CDataComponent::RecordGroupPage(const LayoutParams& params, const ROWDATAINFO& entry, int cursor) {
    CReportForm* form = params.form;
    if (params.draw || !form || !params.mode.IsPaginationPass() || entry.group < 1 ||
        entry.group > static_cast<int>(GetGroupIndexInfo().size()))
        return;
    GroupIndexList& records = GetGroupIndexInfo()[static_cast<size_t>(entry.group - 1)];
    const int page = form->m_currentPage;
    if (entry.kind == RowInfoKind::GroupHeader) {
        // The record opens with its end equal to its start, and the footer moves the end on. A
        // header at cursor 4 on page 2 gives rows 4 to 4, pages 2 to 2; its footer at cursor 9 on
        // page 3 makes that rows 4 to 9, pages 2 to 3.
        records.push_back(GroupIndexInfo{cursor, cursor, page, page});
    } else if (entry.kind == RowInfoKind::GroupFooter && !records.empty()) {
        records.back().lastRow = cursor;
        records.back().lastPage = page;
    }
}

// Levels count from 1. The result is null outside the known levels and may be null for a level
// without a band, and the component keeps ownership.
CDCBand* CDataComponent::GetGroupHeaderBand(int level) const {
    return level >= 1 && level <= m_groupHeaderBands.GetSize() ? m_groupHeaderBands[level - 1] : nullptr;
}

CDCBand* CDataComponent::GetGroupFooterBand(int level) const {
    return level >= 1 && level <= m_groupFooterBands.GetSize() ? m_groupFooterBands[level - 1] : nullptr;
}

// ---------------------------------------------------------------------------
// Row list

void CDataComponent::BuildRowList(CReportForm* form) {
    SetForm(form);
    // Repeated-value state and running sums belong to one run over the rows; kept, they would
    // blank the first values of the next run or continue an old total.
    m_suppressState.clear();
    m_lastValues.clear();
    m_suppressRestart = 0;
    m_runningSums.clear();
}

void CDataComponent::SetAllRows(std::shared_ptr<RowInfoArray> rows) {
    m_allRows = std::move(rows);
}

void CDataComponent::SetVisibleRows(std::shared_ptr<RowInfoArray> rows) {
    m_visibleRows = std::move(rows);
    // The running sums remember positions in the previous list, so they mean nothing for the new
    // one.
    m_runningSums.clear();
}

const RowInfoArray& CDataComponent::GetRows() const {
    return m_visibleRows ? *m_visibleRows : EmptyRows();
}

// A cursor that has just run past the end still stands for the last entry: with 10 entries, 10
// becomes 9, while 11 or a negative cursor gives -1. An empty list always gives -1.
int CDataComponent::CursorRow() const {
    const int n = GetRowCount();
    int r = m_rowCursor == n ? n - 1 : m_rowCursor;
    return r >= 0 && r < n ? r : -1;
}

// The form's row index takes precedence when it is set. One beyond the list yields -1 and does not
// fall back to the cursor.
int CDataComponent::StartRow(const CReportForm* form) const {
    if (form && form->m_rowIndex >= 0)
        return form->m_rowIndex < GetRowCount() ? form->m_rowIndex : -1;
    return CursorRow();
}

void CDataComponent::MakeGroupManagers() {
    m_groupManagers.clear();
    for (const auto& band : GetBands()) {
        if (band->GetId().Left(2) == u"GH")
            m_groupManagers.push_back(std::make_unique<CGroupMgr>(this, band->GetId()));
    }
}

// ---------------------------------------------------------------------------
// Lanes

int CDataComponent::ApplyScale(double factor) {
    for (const auto& band : GetBands())
        band->ScaleItems(factor);
    return 1;
}

void CDataComponent::CollectColumnEdges(const ColumnEdgeParams& params, std::vector<int>& edges) const {
    const int lanes = std::max(1, GetNupLines());
    for (int lane = 0; lane < lanes; ++lane) {
        ColumnEdgeParams shifted = params;
        // The lane width is a whole number, so a remainder is left at the right edge: width 1000
        // in 3 lanes shifts the edges by 0, 333 and 666.
        shifted.xOffset = params.xOffset + lane * (GetRWidth() / lanes);
        CBaseComponent::CollectColumnEdges(shifted, edges);
    }
}

bool CDataComponent::HasNextLane(int x, int xOrigin) const {
    const int lanes = GetNupLines();
    if (lanes <= 1)
        return false;
    // The bound is the left edge of the last lane. With width 900 in 3 lanes it lies 600 right of
    // the component's origin, so x at 300 has a next lane and x at 600 has none.
    return x < (GetRWidth() / lanes) * (lanes - 1) + GetAbsoluteX() + xOrigin;
}

// The return value tells whether there are several lanes, not which one is current. With 3 lanes
// m_laneIndex goes 0, 1, 2 and back to 0, and the result is 1 on the wrap as well.
int CDataComponent::NextLaneIndex() {
    const int lanes = GetNupLines();
    if (lanes < 2)
        return 0;
    m_laneIndex = m_laneIndex + 1 >= lanes ? 0 : m_laneIndex + 1;
    return 1;
}

// ---------------------------------------------------------------------------
// Groups

// The group header bands by level and then the data band are numbered from
// 1; the data band answers to "DA" (it has no group id), so "DA" names the
// level below the innermost group.
int CDataComponent::GetGroupLevelOf(const CString& reference) const {
    CArray<const CDCBand*> bands(m_groupHeaderBands.begin(), m_groupHeaderBands.end());
    bands.push_back(m_dataBand);
    int position = 0;
    for (const CDCBand* band : bands) {
        // Empty slots are counted before they are skipped, so the position stays equal to the
        // level.
        ++position;
        if (!band)
            continue;
        const CString& groupId = band->GetGroupId();
        // The part compared is the single seventh character of the id, so a one-character
        // reference can match here. With two header levels that have group ids, "DA" falls through
        // to the data band at position 3.
        if (groupId.GetLength() == 7 && groupId.Mid(6) == reference)
            return position;
        if (groupId.IsEmpty() && reference == u"DA")
            return position;
    }
    return StringToInt(reference);
}

// A numeric reference is the level itself; other text is looked up among the bands' group ids.
int CDataComponent::GetGroupLevel(const CString& reference) const {
    if (!reference.IsEmpty() && IsNumeric(reference))
        return StringToInt(reference);
    return GetGroupLevelOf(reference);
}

// Counts the headers of the level inside the enclosing group, up to the start or, with the flag,
// in the whole enclosing group. For the entries H1 H2 D F2 H2 D F2 F1 (indexes 0 to 7), level 2
// and start 2 give 1 without the flag and 2 with it.
CString CDataComponent::CountGroups(CReportForm* form, int level, int flag) {
    const RowInfoArray& rows = GetRows();
    const int start = StartRow(form);
    if (start < 0)
        return CString(u"0");
    int count = 0;
    if (flag) {
        // The forward walk begins after the start because the backward walk includes it; a header
        // at the start would otherwise count twice.
        for (int r = start + 1; r < rows.GetSize(); ++r) {
            if (IsFooter(rows[r], level - 1))
                break;
            if (IsHeader(rows[r], level))
                ++count;
        }
    }
    for (int r = start; r >= 0; --r) {
        if (IsHeader(rows[r], level - 1))
            break;
        if (IsHeader(rows[r], level))
            ++count;
    }
    return DoubleToString(count);
}

CString CDataComponent::CountGroupsByRef(CReportForm* form, const CString& group, int flag) {
    return CountGroups(form, GetGroupLevel(group), flag);
}

CString CDataComponent::CountGroupsInRange(CReportForm* form, int level, int flag) {
    const RowInfoArray& rows = GetRows();
    const int n = rows.GetSize();
    const int start = StartRow(form);
    if (start < 0)
        return CString(u"0");
    const ROWDATAINFO& e = rows[start];
    int lo = start;
    int hi = start;
    if (flag) {
        hi = n - 1;
        for (lo = hi; lo > 0 && !IsHeader(rows[lo], 1); --lo) {
        }
    } else if (e.kind == RowInfoKind::GroupHeader) {
        // From a header the range runs to the footer of the same level, so the groups nested in it
        // are counted, and the header itself when its level is the one asked for. Without such a
        // footer it runs to the last entry.
        for (; hi < n - 1 && !IsFooter(rows[hi], e.group); ++hi) {
        }
    } else if (e.kind == RowInfoKind::GroupFooter) {
        for (; lo > 0 && !IsHeader(rows[lo], e.group); --lo) {
        }
    } else {
        // From a data entry the range reaches back to the outermost group's header, or to the
        // first entry when there is none.
        for (; lo > 0 && !IsHeader(rows[lo], 1); --lo) {
        }
    }
    int count = 0;
    for (int r = lo; r <= hi; ++r) {
        if (IsHeader(rows[r], level))
            ++count;
    }
    return DoubleToString(count);
}

CString CDataComponent::CountGroupsInRangeByRef(CReportForm* form, const CString& group, int flag) {
    return CountGroupsInRange(form, GetGroupLevel(group), flag);
}

CString CDataComponent::GetGroupSequence(CReportForm*, int level, int row) {
    const RowInfoArray& rows = GetRows();
    int count = 0;
    // The row is clamped to the last entry, so a position past the end is accepted and an empty
    // list counts 0. The walk stops at the enclosing header, so numbering restarts in each
    // enclosing group.
    for (int r = std::min(row, rows.GetSize() - 1); r >= 0; --r) {
        if (IsHeader(rows[r], level - 1))
            break;
        if (IsHeader(rows[r], level))
            ++count;
    }
    return DoubleToString(count);
}

int CDataComponent::GetGroupPageNumber(CReportForm* form, int level) {
    if (level <= 0 || level > m_groupIndexInfo.GetSize() || !form)
        return 0;
    const int current = CursorRow();
    for (const GroupIndexInfo& info : m_groupIndexInfo[level - 1]) {
        // Until its footer is recorded a group covers its header entry alone, so other rows find
        // it only after pagination has passed the footer. A group that began on page 3 is on its
        // page 3 when the current page is 5.
        if (info.firstRow <= current && current <= info.lastRow)
            return form->m_currentPage - info.firstPage + 1;
    }
    return 0;
}

int CDataComponent::GetGroupPageNumberByRef(CReportForm* form, const CString& group) {
    return GetGroupPageNumber(form, GetGroupLevel(group));
}

int CDataComponent::GetGroupPageCount(CReportForm*, int level) {
    if (level <= 0 || level > m_groupIndexInfo.GetSize())
        return 0;
    const int current = CursorRow();
    for (const GroupIndexInfo& info : m_groupIndexInfo[level - 1]) {
        if (info.firstRow <= current && current <= info.lastRow)
            return info.lastPage - info.firstPage + 1;
    }
    return 0;
}

int CDataComponent::GetGroupPageCountByRef(CReportForm* form, const CString& group) {
    return GetGroupPageCount(form, GetGroupLevel(group));
}

// Searches by the current page where the queries above search by the cursor. When several groups
// share the page the first recorded one wins. The pointer refers into the record list and is valid
// until that list changes.
const GroupIndexInfo* CDataComponent::FindGroupOfPage(const CReportForm* form, int level) const {
    if (level <= 0 || level > m_groupIndexInfo.GetSize() || !form)
        return nullptr;
    const int page = form->m_currentPage;
    for (const GroupIndexInfo& info : m_groupIndexInfo[level - 1]) {
        if (info.firstPage <= page && page <= info.lastPage)
            return &info;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Repeated values

bool CDataComponent::SuppressRepeatedValue(const CString& column, CString& text) {
    // The columns to blank come from the data band. A column outside its list is left alone and
    // not remembered.
    if (!m_dataBand)
        return false;
    const CStringArray& columns = m_dataBand->GetSuppColumns();
    if (std::find(columns.begin(), columns.end(), column) == columns.end())
        return false;
    auto last = m_lastValues.find(column);
    m_suppressState[column] =
        last != m_lastValues.end() && last->second == text ? CString(u"T") : CString(u"F");
    // The full text is remembered before any blanking, so the next row is compared with the real
    // value and not with an empty one.
    m_lastValues[column] = text;
    // A restart marks the leftmost column as changed once, which makes the columns after it show
    // again too. The list cannot be empty here, as the column was found in it.
    if (m_suppressRestart) {
        m_suppressState[columns.front()] = CString(u"F");
        m_suppressRestart = 0;
    }
    // A column is blanked only while every column before it in the list
    // repeats too: a change further left shows the whole rest again.
    for (const CString& name : columns) {
        auto state = m_suppressState.find(name);
        const bool repeats = state != m_suppressState.end() && state->second == u"T";
        if (name == column) {
            if (repeats)
                text.Empty();
            return repeats;
        }
        // Columns to the left are judged by the state their last call left, so a row's columns
        // must be asked in list order. With columns A and B, row (x, 1) after (x, 1) blanks both,
        // and (y, 1) after that shows both, since A changed. A column not yet asked does not stop
        // the walk.
        if (state != m_suppressState.end() && state->second == u"F")
            return false;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Items kept by tables

void CDataComponent::SetNamedObjects(const CString& name, const ItemList* items) {
    // A null list stores an empty one under the name, which is not the same as the name being
    // absent. Given items are cloned, so the caller keeps its own.
    m_namedObjects[name] = items ? band_content::CloneItems(*items) : ItemList();
}

ItemList* CDataComponent::FindNamedObjects(const CString& name) {
    auto found = m_namedObjects.find(name);
    return found == m_namedObjects.end() ? nullptr : &found->second;
}

// Pairs with RestoreNamedObjects: no value means the name was absent, and restoring that erases
// the name instead of leaving an empty list.
std::optional<ItemList> CDataComponent::CopyNamedObjects(const CString& name) {
    const ItemList* items = FindNamedObjects(name);
    if (!items)
        return std::nullopt;
    return band_content::CloneItems(*items);
}

void CDataComponent::RestoreNamedObjects(const CString& name, std::optional<ItemList> items) {
    if (items)
        m_namedObjects[name] = std::move(*items);
    else
        m_namedObjects.erase(name);
}

// ---------------------------------------------------------------------------
// Column reads

int CDataComponent::FindColumnIndex(CReportForm* form, const CString& name) const {
    const CSQLInfo* info = form ? form->FindSqlInfo(GetSqlId()) : nullptr;
    // An unknown column or a form without the query gives -1, which the column reads turn into
    // empty text.
    return info ? info->FindColumnIndex(name) : -1;
}

CString CDataComponent::GetColumnValue(CReportForm* form, int index) const {
    return CString(PeekColumnValue(form, index));
}

std::u16string_view CDataComponent::PeekColumnValue(CReportForm* form, int index) const {
    if (index < 0)
        return {};
    const RowInfoArray& rows = GetRows();
    // A row index set on the form picks the entry directly, with no search for a data row. This is
    // what lets an aggregate read the columns of the row it is evaluating.
    if (form && form->m_rowIndex >= 0) {
        const int r = form->m_rowIndex;
        return r < rows.GetSize() ? CellOf(rows[r].row, index) : std::u16string_view();
    }
    int r = CursorRow();
    if (r < 0)
        return {};
    // A header shows the group's first row, a footer its last. A footer of
    // a group without rows shows the row kept when the group opened, when
    // one is kept.
    const bool footer = rows[r].kind == RowInfoKind::GroupFooter;
    const int level = rows[r].group;
    const int step = footer ? -1 : 1;
    // The search ends at the first data entry, even a filler, which then reads as empty. It goes
    // down from a header and up from a footer.
    while (r >= 0 && r < rows.GetSize() && rows[r].kind != RowInfoKind::DataRow) {
        if (footer && m_groupOpen && IsHeader(rows[r], level))
            return CellOf(m_nextRowData, index);
        r += step;
    }
    if (r < 0 || r >= rows.GetSize())
        return {};
    return CellOf(rows[r].row, index);
}

// ---------------------------------------------------------------------------
// Aggregates

namespace {

// The entry from `start` on (inclusive) that matches, else the last entry.
template <class Match> int ForwardTo(const RowInfoArray& rows, int start, Match match) {
    // Callers ensure the list is not empty. A start beyond the end skips the loop and also gives
    // the last entry.
    for (int r = start; r < rows.GetSize(); ++r) {
        if (match(rows[r]))
            return r;
    }
    return rows.GetSize() - 1;
}

// The rows an aggregate of the entry at `start` covers: a data entry the
// rows back to its group's header, a footer its group's rows, a header (or
// any other entry) the rows of its group that follow it. `withFillers`
// lets filler rows count in the backward range.
CArray<int> GroupRange(const RowInfoArray& rows, int start, bool withFillers) {
    CArray<int> range;
    const ROWDATAINFO& e = rows[start];
    // Header and footer entries inside a range drop out here as long as they carry no row. Fillers
    // have none either, so they count only on request.
    auto take = [&](int r, bool fillers) {
        if (rows[r].row != nullptr || (fillers && rows[r].kind == RowInfoKind::DataRow))
            range.push_back(r);
    };
    if (IsDataEntry(e)) {
        int lo = start;
        // The nearest header of any level ends the range, or the top of the list. In H1 H2 D D F2
        // F1 the data entry at index 3 covers 2 and 3.
        while (lo > 0 && rows[lo - 1].kind != RowInfoKind::GroupHeader)
            --lo;
        for (int r = lo; r <= start; ++r)
            take(r, withFillers);
    } else if (e.kind == RowInfoKind::GroupFooter) {
        // Headers of nested groups do not stop this search, so an outer footer covers all its
        // inner groups: in H1 H2 D D F2 F1 the footer at index 5 finds the header at 0 and takes
        // rows 2 and 3.
        int lo = start - 1;
        while (lo >= 0 && !IsHeader(rows[lo], e.group))
            --lo;
        for (int r = lo + 1; r < start; ++r)
            take(r, false);
    } else {
        for (int r = start + 1; r < rows.GetSize() && !IsFooter(rows[r], e.group); ++r)
            take(r, false);
    }
    return range;
}

} // namespace

CString CDataComponent::GetGroupAggregate(CReportForm* form, const ExprNode* tree, int type, int flag) {
    const RowInfoArray& rows = GetRows();
    if (!form || rows.empty())
        return {};
    // Only a count follows the form's row index; the other kinds start at the cursor.
    int start = form->m_rowIndex >= 0 && type == AggregateKind::Count ? StartRow(form) : CursorRow();
    if (start < 0)
        return {};
    const int rowKind = form->m_rowKind;
    const int rowLevel = form->m_rowLevel;
    // Group bands and totals aggregate the whole group: the start moves on
    // to the footer of the entry's level, or from a data entry to the
    // footer of its innermost group (the last entry without groups).
    if (rowKind == RowInfoKind::GroupHeader || rowKind == RowInfoKind::GroupFooter ||
        type == AggregateKind::LastValue || flag)
        start = ForwardTo(rows, start, [rowLevel](const ROWDATAINFO& e) {
            return rowLevel > 0 ? IsFooter(e, rowLevel) : e.kind == RowInfoKind::GroupFooter;
        });
    const CArray<int> range = GroupRange(rows, start, type == AggregateKind::Count);
    // The temporary object lasts until the result is made, then puts the form's row context back.
    return DataComponentAggregates(*this, form).Over(range, type, tree);
}

CString CDataComponent::GetGroupAggregateText(CReportForm* form, const CString& text, int type, int flag) {
    const RowInfoArray& rows = GetRows();
    int start = CursorRow();
    if (!form || start < 0)
        return {};
    // The start moves to the next footer of any level. If none follows it stays at the cursor,
    // unlike GetGroupAggregate, which goes on to the last entry.
    if (flag && rows[start].kind != RowInfoKind::GroupFooter) {
        for (int r = start + 1; r < rows.GetSize(); ++r) {
            if (rows[r].kind == RowInfoKind::GroupFooter) {
                start = r;
                break;
            }
        }
    }
    const CArray<int> range = GroupRange(rows, start, false);
    return DataComponentAggregates(*this, form).Over(range, type, text);
}

CString CDataComponent::GetRunningSum(CReportForm* form, const ExprNode* tree, int kind, int flag) {
    const RowInfoArray& rows = GetRows();
    int start = CursorRow();
    if (kind != AggregateKind::RunningSum || !form || start < 0)
        return {};
    const int rowKind = form->m_rowKind;
    const int rowLevel = form->m_rowLevel;
    auto atRowEntry = [rowKind, rowLevel](const ROWDATAINFO& e) {
        return e.kind == rowKind && e.group == rowLevel;
    };
    // While a group band is laid out the cursor may stand on another entry, so the next entry with
    // the band's kind and level is taken as the start.
    if ((rowKind == RowInfoKind::GroupHeader || rowKind == RowInfoKind::GroupFooter || flag) &&
        !atRowEntry(rows[start]))
        start = ForwardTo(rows, start + 1, atRowEntry);
    // The rows summed end at the entry (a data entry), before it (a footer)
    // or before the footer that closes the entry's group (a header).
    int end = start;
    const ROWDATAINFO& e = rows[start];
    if (e.kind == RowInfoKind::GroupFooter) {
        end = start - 1;
    } else if (!IsDataEntry(e)) {
        end = rows.GetSize() - 1;
        for (int r = start + 1; r < rows.GetSize(); ++r) {
            if (IsFooter(rows[r], e.group)) {
                end = r - 1;
                break;
            }
        }
    }
    DataComponentAggregates aggregates(*this, form);
    if (!aggregates.CanEvaluate())
        return {};
    // A running total is asked row after row: the sum up to the last end
    // asked for the same argument is taken on instead of summing from the
    // first row every time, which would grow with the square of the rows.
    // The argument's value at the last row summed must still be the one
    // seen then, so a tree freed and another made at its address is not
    // taken for it.
    RunningSumMemo* memo = nullptr;
    for (RunningSumMemo& m : m_runningSums) {
        if (m.tree == tree)
            memo = &m;
    }
    if (!memo) {
        // The number of remembered arguments is bounded. Clearing happens only when no memo was
        // found, so no pointer into the list is held at this moment.
        if (m_runningSums.size() >= kRunningSumMemos)
            m_runningSums.clear();
        memo = &m_runningSums.emplace_back(RunningSumMemo{tree, -1, -1, DecimalNumber(), CString()});
    }
    try {
        DecimalNumber sum;
        int from = 0;
        // A remembered sum is usable only when it ends at or before the new end. With a sum kept
        // up to entry 3, a request up to 5 adds entries 4 and 5, while a request up to 2 starts
        // again from the first entry. A lastRow below 0 means no row was added yet, so there is no
        // value to verify.
        if (memo->end >= 0 && memo->end <= end &&
            (memo->lastRow < 0 || aggregates.AtRow(tree, memo->lastRow) == memo->lastValue)) {
            sum = memo->sum;
            from = memo->end + 1;
        } else {
            memo->lastRow = -1;
        }
        for (int r = from; r <= end; ++r) {
            if (IsFilledRow(rows[r])) {
                memo->lastValue = aggregates.AtRow(tree, r);
                memo->lastRow = r;
                sum += DecimalNumber::FromText(memo->lastValue);
            }
        }
        memo->end = end;
        memo->sum = sum;
        return sum.FixedText();
    } catch (...) {
        // The loop may already have moved lastRow and lastValue past the stored sum; dropping the
        // end makes the next call start afresh.
        memo->end = -1;
        return {};
    }
}

// Sums the filled rows from the start back through all groups of the level within the enclosing
// group. For H1 H2 D F2 H2 D F2 F1, level 2 from index 5 adds the rows at 5 and 2 and stops at H1.
CString CDataComponent::GetGroupRunningSum(CReportForm* form, const CString& group, const ExprNode* tree,
                                           int flag) {
    const RowInfoArray& rows = GetRows();
    int start = CursorRow();
    if (!form || start < 0)
        return {};
    const int level = GetGroupLevel(group);
    const int rowKind = form->m_rowKind;
    const int rowLevel = form->m_rowLevel;
    auto atRowEntry = [rowKind, rowLevel](const ROWDATAINFO& e) {
        return e.kind == rowKind && e.group == rowLevel;
    };
    // An entry that already is the one being laid out (or its group's
    // footer) stays: moving on would sum the next group.
    if ((rowKind == RowInfoKind::GroupHeader || rowKind == RowInfoKind::GroupFooter || flag) &&
        !atRowEntry(rows[start]) && !IsFooter(rows[start], rowLevel))
        start = ForwardTo(rows, start + 1, atRowEntry);
    DataComponentAggregates aggregates(*this, form);
    if (!aggregates.CanEvaluate())
        return {};
    // The walk ends at the first entry that lies in no group of the level
    // within the enclosing group: the enclosing group's header, or an entry
    // between it and the first group of the level. `bound` is the nearest
    // header at or below the entry that is of the level or encloses it.
    int bound = start + 1;
    auto outsideLevel = [&](int r) {
        // The header found is kept while the walk is still above or on it, so the entries are
        // scanned about once more in total and not again for each row.
        if (bound > r) {
            for (bound = r; bound >= 0 && !IsHeader(rows[bound], level) && !IsHeader(rows[bound], level - 1);)
                --bound;
        }
        return bound < 0 || IsHeader(rows[bound], level - 1);
    };
    try {
        DecimalNumber sum;
        for (int r = start; r >= 0; --r) {
            // The entry is added before the test, so a filled row on which the walk ends is part
            // of the sum.
            if (IsFilledRow(rows[r]))
                sum += DecimalNumber::FromText(aggregates.AtRow(tree, r));
            if (outsideLevel(r))
                break;
        }
        return sum.FixedText();
    } catch (...) {
        return {};
    }
}

CString CDataComponent::GetSumToGroupStart(CReportForm* form, const ExprNode* tree) {
    const RowInfoArray& rows = GetRows();
    const int start = CursorRow();
    if (!form || start < 0)
        return {};
    DataComponentAggregates aggregates(*this, form);
    if (!aggregates.CanEvaluate())
        return {};
    try {
        DecimalNumber sum;
        // The walk stops at the nearest header of any level or at the page's first entry. With a
        // header at 2, the page starting at entry 6 and the cursor at 8, entries 6 to 8 are
        // summed, so a group continued from an earlier page restarts its sum.
        for (int r = start; r >= 0 && r >= m_pageFirstEntry; --r) {
            if (rows[r].kind == RowInfoKind::GroupHeader)
                break;
            if (rows[r].row != nullptr)
                sum += DecimalNumber::FromText(aggregates.AtRow(tree, r));
        }
        return sum.FixedText();
    } catch (...) {
        return {};
    }
}

// ---------------------------------------------------------------------------
// The owner of expressions

int CDataComponent::FindColumnIndex(const CString& name) {
    // The overloads from here on serve the expression evaluator and use the form set by
    // BuildRowList.
    return FindColumnIndex(GetForm(), name);
}

CString CDataComponent::GetColumnValue(int index) {
    return GetColumnValue(GetForm(), index);
}

CString CDataComponent::ResolveReference(const CString& name) {
    return ResolveReference(GetForm(), name);
}

CString CDataComponent::ResolveColumnReference(const CString& name, int row) {
    return ResolveColumnReference(GetForm(), name, row);
}

CString CDataComponent::Aggregate(const ExprNode* tree, int kind, int totalFlag) {
    // Running sums need their own path: they begin at the first row of the list and not at a
    // group, and GetRunningSum gives empty text for other kinds.
    if (kind == AggregateKind::RunningSum)
        return GetRunningSum(GetForm(), tree, kind, totalFlag);
    return GetGroupAggregate(GetForm(), tree, kind, totalFlag);
}

CString CDataComponent::GroupRunningSum(const CString& group, const ExprNode* tree) {
    // With the flag at 0 the start moves on only while a group header or footer is being laid out.
    return GetGroupRunningSum(GetForm(), group, tree, 0);
}

CString CDataComponent::SumToGroupStart(const ExprNode* tree) {
    return GetSumToGroupStart(GetForm(), tree);
}

CString CDataComponent::CountGroups(const CString& group, int totalFlag, bool inRange) {
    return inRange ? CountGroupsInRangeByRef(GetForm(), group, totalFlag)
                   : CountGroupsByRef(GetForm(), group, totalFlag);
}

int CDataComponent::GetGroupPageNumber(const CString& group) {
    return GetGroupPageNumberByRef(GetForm(), group);
}

int CDataComponent::GetGroupPageCount(const CString& group) {
    return GetGroupPageCountByRef(GetForm(), group);
}

int CDataComponent::GetPageGroupPageNumber(const CString& group) {
    const GroupIndexInfo* info = FindGroupOfPage(GetForm(), GetGroupLevel(group));
    // A record is returned only when the form is not null, so the form can be used here without
    // another check.
    return info ? GetForm()->m_currentPage - info->firstPage + 1 : 0;
}

int CDataComponent::GetPageGroupPageCount(const CString& group) {
    const GroupIndexInfo* info = FindGroupOfPage(GetForm(), GetGroupLevel(group));
    return info ? info->lastPage - info->firstPage + 1 : 0;
}

CString CDataComponent::GetPageRow() {
    return IntToString(m_outputRowCount);
}

CString CDataComponent::AggregateText(const CString& text, int kind, int totalFlag) {
    return GetGroupAggregateText(GetForm(), text, kind, totalFlag);
}
