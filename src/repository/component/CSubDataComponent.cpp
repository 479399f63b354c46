/*
 * Turns a data set into one flat list of row entries, cut into a block per link value, and copies
 * the block of a master row into the visible list. BuildRowList has to run before
 * SelectRowsForMaster, which reads the full list and the index of block starts made there;
 * ResolveMetaColumns starts that build. ResetLayout clears the cursors, split state and table
 * marks but does not itself touch the row lists or the index.
 */
#include "repository/component/CSubDataComponent.h"

#include <algorithm>

#include "repository/CReportForm.h"
#include "repository/LayoutServices.h"
#include "repository/component/MasterDataBands.h"
#include "repository/component/MasterRowList.h"

namespace {

ROWDATAINFO DetailEntry(int kind, int level) {
    ROWDATAINFO e;
    e.kind = kind;
    e.group = level;
    return e;
}

// A null row, a column of -1 and a row too short for the column all read as empty text. The view
// does not own its text, so the row has to outlive it.
std::u16string_view DetailCell(const DatasetRowPtr& row, int column) {
    return row && column >= 0 && column < static_cast<int>(row->size())
               ? row->View(static_cast<size_t>(column))
               : std::u16string_view();
}

// Rows with the same text in every link column that the data set has.
bool SameLinkKey(const DatasetRowPtr& a, const DatasetRowPtr& b, const std::vector<int>& columns) {
    return std::all_of(columns.begin(), columns.end(),
                       [&](int c) { return c < 0 || DetailCell(a, c) == DetailCell(b, c); });
}

// The texts of the link columns joined by a separator no text holds.
template <class Text> std::u16string JoinLinkKey(size_t count, Text&& text) {
    // The separator keeps different values apart: "ab" with "c" and "a" with "bc" would both join
    // to "abc" without it.
    std::u16string key;
    for (size_t k = 0; k < count; ++k) {
        if (k > 0)
            key += u'\x1f';
        key += text(k);
    }
    return key;
}

} // namespace

// The block index is not copied. SelectRowsForMaster then scans from the first entry until
// BuildRowList has run on the copy.
CSubDataComponent::CSubDataComponent(const CSubDataComponent& other)
    : CDataComponent(other), m_mdcColumns(other.m_mdcColumns), m_sdcColumns(other.m_sdcColumns),
      m_datasetColumnCount(other.m_datasetColumnCount), m_rowSplit(other.m_rowSplit),
      m_splitRest(other.m_splitRest), m_itemsUnbound(other.m_itemsUnbound),
      m_resumePending(other.m_resumePending) {}

void CSubDataComponent::AddLinkColumnPair(const CString& master, const CString& detail) {
    m_mdcColumns.Add(master);
    m_sdcColumns.Add(detail);
}

// Drops all pairs held so far; AddLinkColumnPair then fills the two lists in step.
void CSubDataComponent::CreateLinkColumnLists() {
    m_mdcColumns = CStringArray();
    m_sdcColumns = CStringArray();
}

int CSubDataComponent::GetParentRy() const {
    return GetParent() ? GetParent()->GetRy() : 0;
}

int CSubDataComponent::GetRowPosition() const {
    // With several lanes the current one may end above an earlier one, so the lower edge counts: a
    // lane bottom of 300 and a cursor at 120 give 300, with a single lane 120.
    return GetNupLines() > 1 && m_laneBottom > m_cursorY ? m_laneBottom : m_cursorY;
}

// ---------------------------------------------------------------------------
// Row list

void CSubDataComponent::BuildRowList(CReportForm* form) {
    CDataComponent::BuildRowList(form);
    GetGroupManagers().clear();
    GetGroupIndexInfo().clear();
    auto rows = std::make_shared<RowInfoArray>();
    // The list is handed over empty and filled through the same shared pointer below, so a
    // component without a data-set id still has a list, with no entries.
    SetAllRows(rows);
    // A null visible list makes the next SelectRowsForMaster select afresh even when it gets an
    // empty value array.
    SetVisibleRows(nullptr);
    SetDataset(nullptr);
    m_datasetColumnCount = 0;
    m_blockIndex.clear();
    if (GetSqlId().IsEmpty())
        return;

    MakeGroupManagers();
    const int levels = GetGroupLevelCount();
    GetGroupIndexInfo().resize(static_cast<size_t>(levels));

    // Sorted by the link columns first, so that each master value is one run
    // of rows, then by the data band's own sort columns.
    std::vector<int> linkColumns;
    std::vector<MasterSortKey> keys;
    for (const CString& name : m_sdcColumns) {
        const int column = FindColumnIndex(form, name);
        linkColumns.push_back(column);
        keys.push_back({column, CString(u"ASC")});
    }
    if (const CDCBand* data = FindBand(CString(u"DA"))) {
        for (const auto& key : data->GetSortColumns())
            keys.push_back({FindColumnIndex(form, key->GetColumn()), key->GetDir()});
    }
    std::vector<std::vector<int>> groupColumns(static_cast<size_t>(levels));
    for (int level = 0; level < levels; ++level) {
        for (const auto& key : GetGroupManagers()[static_cast<size_t>(level)]->GetKeys())
            groupColumns[static_cast<size_t>(level)].push_back(FindColumnIndex(form, key->GetColumn()));
    }
    const SortKeyList sort = MakeMasterSortKeys(keys);
    ILayoutServices* services = form ? form->GetLayoutServices() : nullptr;
    std::shared_ptr<DATASET_DATAINFO> data =
        services ? services->FindDataset(GetId(), GetSqlId(), sort.empty() ? nullptr : &sort) : nullptr;
    const bool linked = !m_sdcColumns.empty();
    // The smaller count keeps the row loop inside the rows really held: a stated 10 with 8 rows
    // gives 8, and no data set gives 0.
    const int rowCount = data ? std::min(data->rowCount, static_cast<int>(data->rows.size())) : 0;
    if (data && rowCount > 0)
        m_datasetColumnCount = data->columnCount;

    // Each block is laid out like a master's rows: group frame, group breaks,
    // the row limit and the filler rows all count within the block.
    DATASET_DATAINFO block;
    auto flush = [&] {
        if (linked) {
            if (!block.rows.empty()) {
                const DatasetRowPtr& first = block.rows.front();
                // The position is taken before the marker is added, so it is the index of the
                // marker itself. When a key occurs twice, emplace keeps the first block.
                m_blockIndex.emplace(JoinLinkKey(linkColumns.size(),
                                                 [&](size_t k) { return DetailCell(first, linkColumns[k]); }),
                                     rows->size());
            }
            // The marker parts the blocks for SelectRowsForMaster and is written even for an empty
            // block. A list without link columns has none.
            rows->push_back(DetailEntry(RowInfoKind::LinkRunStart, 0));
        }
        block.rowCount = static_cast<int>(block.rows.size());
        AppendMasterRows(*rows, &block, groupColumns, GetRepetition());
        block.rows.clear();
    };
    // An empty data set still gets one flush, so AppendMasterRows can add its entries for a block
    // without rows; nothing enters the index.
    if (rowCount <= 0) {
        flush();
    } else {
        for (int r = 0; r < rowCount; ++r) {
            const DatasetRowPtr& row = data->rows[static_cast<size_t>(r)];
            // Only neighbouring rows are compared, which relies on the sort by link columns. Keys
            // 1, 1, 2, 2, 2 flush once at the third row and once after the loop, giving blocks of
            // 2 and 3 rows.
            if (linked && !block.rows.empty() && !SameLinkKey(row, block.rows.back(), linkColumns))
                flush();
            block.rows.push_back(row);
        }
        flush();
    }
    SetDataset(std::move(data));
}

void CSubDataComponent::SelectRowsForMaster(CReportForm* form, const CStringArray* linkValues) {
    SetRowCursor(0);
    SetLaneIndex(0);
    const std::shared_ptr<RowInfoArray>& all = GetAllRows();
    if (!linkValues) {
        SetVisibleRows(std::make_shared<RowInfoArray>(all ? *all : RowInfoArray()));
        return;
    }
    // An empty array keeps the current selection and its split state; only the row cursor and lane
    // have gone back to 0.
    if (linkValues->empty() && GetVisibleRows())
        return;
    m_rowSplit = 0;
    auto selected = std::make_shared<RowInfoArray>();
    std::vector<int> columns;
    for (const CString& name : m_sdcColumns)
        columns.push_back(FindColumnIndex(form, name));
    // The shorter list decides: two columns with one value compare the first column only, by
    // scanning. With no value at all the first block that has rows matches.
    const size_t compared = std::min(columns.size(), static_cast<size_t>(linkValues->size()));

    bool matched = false;
    const size_t count = all ? all->size() : 0;
    size_t from = 0;
    if (compared == columns.size() && !m_blockIndex.empty()) {
        // Every link column has its value: the block is looked up, not
        // searched for (the first block with the key, as a scan finds it).
        auto it = m_blockIndex.find(JoinLinkKey(compared, [&](size_t k) { return (*linkValues)[k].View(); }));
        // An unknown key starts the scan at the end, so nothing is selected and the filler case
        // below applies.
        from = it == m_blockIndex.end() ? count : it->second;
    }
    for (size_t i = from; i < count; ++i) {
        const ROWDATAINFO& entry = (*all)[i];
        // Even after a lookup the scan begins at the marker and checks the key again. The next
        // marker ends a matched block, and markers are not copied into the selection.
        if (entry.kind == RowInfoKind::LinkRunStart) {
            if (matched)
                break;
            // The block's key is that of its first row; a block without rows
            // (an empty data set) matches nothing.
            auto first = std::find_if(all->begin() + static_cast<long>(i), all->end(),
                                      [](const ROWDATAINFO& e) { return e.row != nullptr; });
            if (first == all->end())
                break;
            matched = true;
            for (size_t k = 0; k < compared; ++k) {
                // A link column that the data set lacks reads as empty text, so it matches only an
                // empty master value.
                if (DetailCell(first->row, columns[k]) != (*linkValues)[k].View())
                    matched = false;
            }
            continue;
        }
        if (matched)
            selected->push_back(entry);
    }
    // With 2 group levels and a dummy count of 3 this gives headers 1 and 2, three blank rows,
    // then footers 2 and 1: seven entries, nested like a real block.
    if (!matched && GetDummy() > 0) {
        const int levels = GetGroupLevelCount();
        for (int level = 1; level <= levels; ++level)
            selected->push_back(DetailEntry(RowInfoKind::GroupHeader, level));
        for (int k = 0; k < GetDummy(); ++k)
            selected->push_back(GetBlankRow());
        for (int level = levels; level >= 1; --level)
            selected->push_back(DetailEntry(RowInfoKind::GroupFooter, level));
    }
    SetVisibleRows(std::move(selected));
}

// ---------------------------------------------------------------------------
// Preparation and reset

int CSubDataComponent::ResolveMetaColumns(CReportForm* form) {
    BuildRowList(form);
    // The call names CBaseComponent, so a step added to CDataComponent's version would not run
    // here. The row list is built before it.
    CBaseComponent::ResolveMetaColumns(form);
    return GetBandCount();
}

void CSubDataComponent::ResetLayout(CReportForm* form) {
    SetPageCursor(0);
    SetRowCursor(0);
    SetLaneIndex(0);
    m_rowSplit = 0;
    m_splitRest.clear();
    m_itemsUnbound = 1;
    m_resumePending = 0;
    m_fastWalkEntries = 0;
    // Tables start afresh, those of the band pages too unless the form asks
    // the reset to stop at the first band page.
    const bool stopAtBandPages = form && form->m_resetStopsAtBandPages;
    auto freshTables = [](const ComponentList& children) {
        for (const auto& child : children) {
            // A table cut at the end of an earlier pass would otherwise still count as continued
            // when the next pass begins.
            if (child->GetType() == u"TABLE") {
                child->SetContinued(0);
                child->SetFirstPart(1);
            }
        }
    };
    for (const auto& band : GetBands()) {
        freshTables(band->GetComponents());
        // This leaves the whole band loop: the band's own tables are already fresh, but its pages
        // and all later bands keep their table state.
        if (stopAtBandPages && band->GetBandPageCount() > 0)
            break;
        for (const auto& page : band->GetBandPages())
            freshTables(page->GetComponents());
    }
    // The group page numbers are learnt while paginating and read while
    // drawing: the form says when they stay.
    if (!form || (!stopAtBandPages && !form->m_resetKeepsGroupPages))
        GetGroupIndexInfo().assign(static_cast<size_t>(GetGroupLevelCount()), GroupIndexList());
    ResetBandChildren(form);
    // This loop has no early stop, so bands beyond the one that ended the table reset lose their
    // skip state too.
    for (const auto& band : GetBands())
        band->SetSkipState(0);
}
