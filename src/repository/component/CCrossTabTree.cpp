// The filtered-data build: the keys of each axis are the value
// combinations that occur in the data rows, held in a key tree whose nodes
// are the groups. Leaf cells aggregate the raw values of their key; total
// cells evaluate their template's formula over the cells below them, so
// totals are hierarchical (a total aggregates its direct child cells).

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "repository/CCrosstabNode.h"
#include "repository/CReportForm.h"
#include "repository/LayoutServices.h"
#include "repository/component/CCrossTabComponent.h"
#include "repository/component/CrosstabAggregates.h"
#include "repository/item/CReportItem.h"

namespace {

// The leaf cell of one data field: (row leaf index, column leaf index,
// data-field index).
struct TreeCellKey {
    int row = 0;
    int column = 0;
    int field = 0;
    bool operator==(const TreeCellKey& other) const {
        return row == other.row && column == other.column && field == other.field;
    }
};

struct TreeCellKeyHash {
    // Takes in the same three numbers that equality compares, which a hash map needs. Multiplying
    // between the additions makes the order count, so swapping row and column changes the sum. The
    // casts keep a negative number from spreading its sign over the upper half, and the last shift
    // mixes high bits into the low ones.
    size_t operator()(const TreeCellKey& k) const noexcept {
        uint64_t h = static_cast<uint32_t>(k.row);
        h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(k.column);
        h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(k.field);
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

// The values of one leaf cell as they arrive: numeric aggregates are
// accumulated at once, the join kind keeps the raw texts.
struct TreeLeafValues {
    // The kind is fixed when the cell is first met. Just one of the two members is filled
    // afterwards, so a reader must choose by the same kind.
    explicit TreeLeafValues(int kind) : numbers(kind) {}
    CrosstabValueAccumulator numbers;
    std::vector<CString> raw;
};

// The value lists of one axis's levels in order of first appearance; a
// value is looked up only when it makes a new tree node.
class TreeLevelLists {
public:
    explicit TreeLevelLists(int levels)
        : m_lists(static_cast<size_t>(levels)), m_seen(static_cast<size_t>(levels)) {}
    // The set decides whether the value is new and the list keeps the order. A year that occurs
    // under two regions makes two tree nodes but one entry in its level's list.
    void Add(int level, const CString& value) {
        if (m_seen[static_cast<size_t>(level)].insert(value).second)
            m_lists[static_cast<size_t>(level)].push_back(value);
    }
    CrosstabTextMatrix& Lists() { return m_lists; }

private:
    CrosstabTextMatrix m_lists;
    std::vector<std::unordered_set<CString>> m_seen;
};

// Returns a reference into the row, valid as long as the row is. A position outside the row stops
// the build instead of passing for an empty value.
const CString& FieldValueOf(const std::vector<CString>& row, int position) {
    if (position < 0 || position >= static_cast<int>(row.size()))
        throw CrosstabError("crosstab data row holds fewer values than its fields");
    return row[static_cast<size_t>(position)];
}

// Descends from the root along the row's values of the axis's fields,
// making the nodes that are missing; new values go into the level lists.
CCrosstabNode* DescendKeyTree(CCrosstabNode& root, const std::vector<CString>& row,
                              const std::vector<int>& positions, int levels, TreeLevelLists& lists) {
    // The node count is compared before and after each step to learn whether AddChild made a node.
    // For the rows (East, 2020) and (East, 2021) the first makes two nodes and the second one, so
    // "East" isn't offered to the lists again. With 0 levels the root itself is returned.
    CCrosstabNode* node = &root;
    for (int k = 0; k < levels; ++k) {
        const CString& value = FieldValueOf(row, positions[static_cast<size_t>(k)]);
        const int before = root.GetNodeCount();
        node = node->AddChild(value);
        if (root.GetNodeCount() != before)
            lists.Add(k, value);
    }
    return node;
}

// Entry [level, leaf index] or [level, child positions...] of a position.
const std::vector<int>& PositionEntry(const std::vector<std::vector<int>>& table, int position) {
    // An empty entry is refused along with a bad position, because callers read the level in
    // element 0 without a further check.
    if (position < 0 || position >= static_cast<int>(table.size()) ||
        table[static_cast<size_t>(position)].empty())
        throw CrosstabError("crosstab key tree position list does not match its positions");
    return table[static_cast<size_t>(position)];
}

// Moves every total of a level that asks for it to the front of its group
// (inner levels first), then keeps the positions that are not dropped.
std::vector<int> OrderAxisPositions(const CCrossTabComponent::TreeLabels& labels, int levels,
                                    const CrossTabFieldList& fields) {
    std::vector<int> order(labels.dropped.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    // A copy, because the flags must travel with their positions through the same rotations.
    // Otherwise a flag would end up dropping a neighbour.
    std::vector<char> dropped = labels.dropped;
    if (levels > 0) {
        const std::vector<std::vector<int>> firsts =
            CCrossTabComponent::GroupFirstPositions(labels.groupTables, levels);
        // Inner levels go first, so that when an outer total moves to the front, the groups it
        // passes are already in their final order and shift as a block. A rotation stays inside
        // its own group, so the outer total is still at its original place when its turn comes.
        for (int k = levels - 1; k >= 0; --k) {
            if (!fields[static_cast<size_t>(k)]->GetSubtotalFirst())
                continue;
            const std::vector<int>& totals = labels.groupTables[static_cast<size_t>(k)];
            const std::vector<int>& groupFirsts = firsts[static_cast<size_t>(k)];
            if (groupFirsts.size() != totals.size())
                throw CrosstabError("crosstab group tables do not match");
            for (size_t j = totals.size(); j-- > 0;) {
                const int t = totals[j];
                const int f = groupFirsts[j];
                if (f < 0 || f > t || t >= static_cast<int>(order.size()))
                    throw CrosstabError("crosstab group tables do not match its positions");
                // Brings place t to f and pushes the places between one step back: with f = 0 and
                // t = 2, the order 0, 1, 2 becomes 2, 0, 1. Where f equals t nothing moves.
                std::rotate(order.begin() + f, order.begin() + t, order.begin() + t + 1);
                std::rotate(dropped.begin() + f, dropped.begin() + t, dropped.begin() + t + 1);
            }
        }
    }
    std::vector<int> kept;
    kept.reserve(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        if (!dropped[i])
            kept.push_back(order[i]);
    }
    return kept;
}

// Applies one list of positions to every level, so the labels stay aligned with the cells. Labels
// H, A, B result from A, B, H with positions 2, 0, 1. A position beyond a level's labels throws.
CrosstabTextMatrix LabelsOfPositions(const CrosstabTextMatrix& labels, const std::vector<int>& positions) {
    CrosstabTextMatrix result(labels.size());
    for (size_t level = 0; level < labels.size(); ++level) {
        result[level].reserve(positions.size());
        for (int p : positions)
            result[level].push_back(labels[level].at(static_cast<size_t>(p)));
    }
    return result;
}

} // namespace

// Runs in a fixed order: collect raw values under tree leaves, sort, number the positions, compute
// cells for all positions, then reorder, drop and write out. With filtering off, the full grid is
// built instead. Each path that ends normally finishes with StoreAndMeasure.
void CCrossTabComponent::BuildCrosstabTree(CReportForm* form) {
    if (m_filteredData == 0) {
        BuildFullGrid(form);
        StoreAndMeasure(form);
        return;
    }

    // The old result goes first, so a build that throws on a bad definition or data row does not
    // leave the previous grid behind.
    m_cellText.clear();
    m_rowLabels.clear();
    m_columnLabels.clear();
    m_rowDataIndex.clear();
    m_columnDataIndex.clear();
    m_rowCount = 0;
    m_columnCount = 0;
    if (m_dataMatrix.empty()) {
        StoreAndMeasure(form);
        return;
    }

    // A negative count is treated as 0, since these numbers become container sizes further down
    // and would turn into huge unsigned values.
    const int rowLevels = std::max(m_rowLevelCount, 0);
    const int columnLevels = std::max(m_columnLevelCount, 0);
    const int dataFields = std::max(m_dataFieldCount, 0);
    const CCrossTabInfo* info = m_crossTabInfo.get();
    if (!info)
        throw CrosstabError("crosstab has data rows but no definition");
    const CrossTabFieldList& rowFields = info->GetRowFields();
    const CrossTabFieldList& columnFields = info->GetColumnFields();
    const CrossTabFieldList& dataFieldList = info->GetDataFields();
    // Later loops index these lists by level or field number without checking, so each must be at
    // least as long as its count. Longer lists are accepted.
    if (static_cast<int>(rowFields.size()) < rowLevels ||
        static_cast<int>(columnFields.size()) < columnLevels ||
        static_cast<int>(dataFieldList.size()) < dataFields ||
        static_cast<int>(m_fieldPositions.rows.size()) < rowLevels ||
        static_cast<int>(m_fieldPositions.columns.size()) < columnLevels ||
        static_cast<int>(m_fieldPositions.data.size()) < dataFields)
        throw CrosstabError("crosstab field lists do not match its level counts");
    for (const CrossTabFieldList* list : {&rowFields, &columnFields, &dataFieldList}) {
        for (const auto& field : *list) {
            if (!field)
                throw CrosstabError("crosstab definition holds an empty field");
        }
    }

    // Data fields repeat down the rows or across the columns; a crosstab
    // without data field templates still has one line per position.
    const bool dataDown = info->IsDataVertical() != 0;
    // Down the rows wins if both directions are set, in agreement with DataAxisOf, so lines are
    // laid out on the same axis they are later read back from.
    const bool dataAcross = !dataDown && info->IsDataHorizontal() != 0;
    const int fieldLines = std::max(dataFields, 1);
    const int rowWidth = dataDown ? fieldLines : 1;
    const int columnWidth = dataAcross ? fieldLines : 1;

    std::vector<CString> formulas;
    std::vector<int> kinds;
    for (int l = 0; l < dataFields; ++l) {
        formulas.push_back(dataFieldList[static_cast<size_t>(l)]->GetName());
        kinds.push_back(AggregateKindOfFormula(formulas.back()));
    }

    // --- Key trees and raw values -------------------------------------
    auto rowRoot = std::make_unique<CCrosstabNode>(CString(u"root"), rowWidth, rowLevels);
    auto columnRoot = std::make_unique<CCrosstabNode>(CString(u"root"), columnWidth, columnLevels);
    TreeLevelLists rowLists(rowLevels);
    TreeLevelLists columnLists(columnLevels);
    std::unordered_map<TreeCellKey, TreeLeafValues, TreeCellKeyHash> leafValues;
    // Starting at -1 with an increment before use gives the first leaf index 0, while a negative
    // index on a node means that it has none yet.
    int rowLeafCounter = -1;
    int columnLeafCounter = -1;
    // Values need a leaf on both axes. With fields on one axis alone the trees are still grown, so
    // labels and positions exist, but no cell is filled.
    const bool collects = rowLevels >= 1 && columnLevels >= 1;
    for (const std::vector<CString>& row : m_dataMatrix) {
        CCrosstabNode* rowLeaf = DescendKeyTree(*rowRoot, row, m_fieldPositions.rows, rowLevels, rowLists);
        CCrosstabNode* columnLeaf =
            DescendKeyTree(*columnRoot, row, m_fieldPositions.columns, columnLevels, columnLists);
        if (!collects)
            continue;
        // Leaf indexes follow first appearance in the data, not the sorted order. They are stored
        // in the nodes and in the value keys, so the sorting below can reorder nodes without
        // losing their values.
        if (rowLeaf->GetLeafIndex() < 0)
            rowLeaf->SetLeafIndex(++rowLeafCounter);
        if (columnLeaf->GetLeafIndex() < 0)
            columnLeaf->SetLeafIndex(++columnLeafCounter);
        for (int l = 0; l < dataFields; ++l) {
            const CString& value = FieldValueOf(row, m_fieldPositions.data[static_cast<size_t>(l)]);
            const TreeCellKey key{rowLeaf->GetLeafIndex(), columnLeaf->GetLeafIndex(), l};
            auto it = leafValues.find(key);
            if (it == leafValues.end())
                it = leafValues.emplace(key, TreeLeafValues(kinds[static_cast<size_t>(l)])).first;
            if (kinds[static_cast<size_t>(l)] == kCrosstabJoin)
                it->second.raw.push_back(value);
            else
                it->second.numbers.Add(value);
        }
    }

    // --- Sort, aggregate the leaves, number the positions ---------------
    SortLevelValues(rowLists.Lists(), m_rowFieldSorts);
    // The lists and the trees are sorted by the same settings, since labels come from the lists
    // and positions from the trees. This has to happen before NumberNodes gives out the positions.
    SortLevelValues(columnLists.Lists(), m_columnFieldSorts);
    rowRoot->SortChildren(m_rowFieldSorts);
    columnRoot->SortChildren(m_columnFieldSorts);

    std::unordered_map<TreeCellKey, CString, TreeCellKeyHash> leafResults;
    leafResults.reserve(leafValues.size());
    for (auto& [key, values] : leafValues) {
        const size_t l = static_cast<size_t>(key.field);
        leafResults.emplace(key, kinds[l] == kCrosstabJoin ? AggregateValueList(values.raw, formulas[l])
                                                           : values.numbers.Result());
    }
    // The raw values are no longer needed and are let go before the grids for all positions are
    // allocated.
    leafValues.clear();

    // An axis has one position more than its node count, so 5 nodes give 6. The label builder, the
    // position table and the cell grid are all sized by this number, and the check below makes
    // sure the table agrees.
    const int rowPositions = rowRoot->GetNodeCount() + 1;
    const int columnPositions = columnRoot->GetNodeCount() + 1;
    rowRoot->SetRowTable(rowPositions);
    columnRoot->SetRowTable(columnPositions);
    int sequence = 0;
    rowRoot->NumberNodes(sequence);
    // Each axis counts its positions from 0, so the counter starts over.
    sequence = 0;
    columnRoot->NumberNodes(sequence);

    // --- Labels ---------------------------------------------------------
    CStringArray listing;
    columnRoot->ListChildKeys(listing);
    const TreeLabels columnLabels =
        BuildTreeLabels(CString(u"C"), columnLists.Lists(), listing, columnLevels, columnPositions,
                        columnRoot->GetLevelCounts(), columnFields);
    listing.clear();
    rowRoot->ListChildKeys(listing);
    const TreeLabels rowLabels = BuildTreeLabels(CString(u"R"), rowLists.Lists(), listing, rowLevels,
                                                 rowPositions, rowRoot->GetLevelCounts(), rowFields);
    // Copies, because the trees are released a few lines below and the tables are needed until all
    // cells are computed.
    const std::vector<std::vector<int>> rowTable = rowRoot->GetRowTable();
    const std::vector<std::vector<int>> columnTable = columnRoot->GetRowTable();
    if (static_cast<int>(rowTable.size()) != rowPositions ||
        static_cast<int>(columnTable.size()) != columnPositions)
        throw CrosstabError("crosstab key tree position list does not match its positions");
    rowRoot.reset();
    columnRoot.reset();

    // --- Cells per data field, in position order -------------------------
    ILayoutServices* services = form ? form->GetLayoutServices() : nullptr;
    // Keeps each distinct formula text parsed once per build, since the same few formulas serve a
    // large number of total cells.
    std::unordered_map<CString, std::unique_ptr<IParsedExpression>> parsedFormulas;
    const CString defaultFormula(u"sum(:DATA)");
    // While a total is evaluated the aggregate built-ins read the collected
    // child cells, and the current cell is none, so references to it read
    // empty; both are put back however the evaluation ends.
    struct SubtotalScope {
        CCrossTabComponent& owner;
        int row;
        int column;
        explicit SubtotalScope(CCrossTabComponent& c)
            : owner(c), row(c.m_currentRowIndex), column(c.m_currentColumnIndex) {
            owner.m_evaluatingSubtotal = true;
            owner.SetCurrentCell(-1, -1);
        }
        // The flag is set to false rather than to an earlier value, so these scopes must not be
        // nested: an inner one would end the outer one's evaluation mode early.
        ~SubtotalScope() {
            owner.m_evaluatingSubtotal = false;
            owner.SetCurrentCell(row, column);
        }
    };
    // The innermost label of each position selects the cell template whose column name is the
    // formula, with the default sum if there is none. Reading level count minus 1 requires at
    // least one level on both axes, which holds because it is called under collects alone.
    auto evaluateTotal = [&](int r, int c, int l, const std::vector<const CString*>& children) -> CString {
        const CReportItem* cellTemplate = FindCellTemplate(
            rowLabels.labels[static_cast<size_t>(rowLevels - 1)][static_cast<size_t>(r)],
            columnLabels.labels[static_cast<size_t>(columnLevels - 1)][static_cast<size_t>(c)], l);
        const CString& formula = cellTemplate ? cellTemplate->GetColumnName() : defaultFormula;
        // Blank children are left out instead of counting as zeros: "5", "" and "7" give the
        // formula two values. The list is refilled for each total, so nothing carries over from
        // the one before.
        m_subtotalValues.clear();
        for (const CString* child : children) {
            if (!child->IsEmpty())
                m_subtotalValues.push_back(*child);
        }
        if (!services)
            return CString();
        auto parsed = parsedFormulas.find(formula);
        if (parsed == parsedFormulas.end())
            parsed = parsedFormulas.emplace(formula, services->ParseExpression(formula)).first;
        // Created after parsing, so that the special state covers the evaluation alone.
        SubtotalScope scope(*this);
        return services->EvaluateFormExpression(this, parsed->second ? parsed->second->GetRoot() : nullptr);
    };

    // One grid per data field, then row position, then column position. Positions that are dropped
    // later are computed as well, because an outer total may need the cells of a dropped inner
    // one.
    std::vector<CrosstabTextMatrix> cells(
        static_cast<size_t>(fieldLines),
        CrosstabTextMatrix(static_cast<size_t>(rowPositions),
                           std::vector<CString>(static_cast<size_t>(columnPositions))));
    // Without row fields or without column fields no values are collected
    // and every cell stays empty.
    if (collects) {
        std::vector<const CString*> children;
        // Element 0 is the level, so children start at 1. A child must have a lower position than
        // its total: cells are filled in rising order, so a later one would still be blank when
        // read.
        auto childPositions = [](const std::vector<int>& entry, int position, int limit) {
            for (size_t i = 1; i < entry.size(); ++i) {
                if (entry[i] < 0 || entry[i] >= position || entry[i] >= limit)
                    throw CrosstabError("crosstab key tree position list does not match its positions");
            }
        };
        for (int l = 0; l < fieldLines; ++l) {
            CrosstabTextMatrix& p = cells[static_cast<size_t>(l)];
            for (int r = 0; r < rowPositions; ++r) {
                const std::vector<int>& rowEntry = PositionEntry(rowTable, r);
                const bool rowLeaf = rowEntry[0] == rowLevels;
                // A row total is built from its child rows in every column, including the total
                // columns. The crossing of two totals therefore adds up rows, not columns, which
                // matters for formulas where the two directions differ.
                if (!rowLeaf) {
                    childPositions(rowEntry, r, rowPositions);
                    for (int c = 0; c < columnPositions; ++c) {
                        children.clear();
                        for (size_t i = 1; i < rowEntry.size(); ++i)
                            children.push_back(&p[static_cast<size_t>(rowEntry[i])][static_cast<size_t>(c)]);
                        p[static_cast<size_t>(r)][static_cast<size_t>(c)] = evaluateTotal(r, c, l, children);
                    }
                    continue;
                }
                if (rowEntry.size() < 2)
                    throw CrosstabError("crosstab key tree leaf without a leaf index");
                const int a = rowEntry[1];
                for (int c = 0; c < columnPositions; ++c) {
                    const std::vector<int>& columnEntry = PositionEntry(columnTable, c);
                    CString& cell = p[static_cast<size_t>(r)][static_cast<size_t>(c)];
                    // In a leaf row, a total column works on cells to its left in the same row.
                    // The pointers stay valid because the grid is not resized while it is filled.
                    if (columnEntry[0] != columnLevels) {
                        childPositions(columnEntry, c, columnPositions);
                        children.clear();
                        for (size_t i = 1; i < columnEntry.size(); ++i)
                            children.push_back(
                                &p[static_cast<size_t>(r)][static_cast<size_t>(columnEntry[i])]);
                        cell = evaluateTotal(r, c, l, children);
                        continue;
                    }
                    if (columnEntry.size() < 2)
                        throw CrosstabError("crosstab key tree leaf without a leaf index");
                    // A pair of row and column keys that does not occur in the data has no result,
                    // and its cell stays blank rather than 0.
                    auto found = leafResults.find(TreeCellKey{a, columnEntry[1], l});
                    if (found != leafResults.end())
                        cell = found->second;
                }
            }
        }
    }
    m_subtotalValues.clear();

    // --- Totals first, drops, relabelling, output ----------------------
    const std::vector<int> keptRows = OrderAxisPositions(rowLabels, rowLevels, rowFields);
    const std::vector<int> keptColumns = OrderAxisPositions(columnLabels, columnLevels, columnFields);
    m_rowLabels = LabelsOfPositions(rowLabels.labels, keptRows);
    m_columnLabels = LabelsOfPositions(columnLabels.labels, keptColumns);

    m_rowCount = static_cast<int>(keptRows.size()) * rowWidth;
    m_columnCount = static_cast<int>(keptColumns.size()) * columnWidth;
    m_cellText.assign(static_cast<size_t>(m_rowCount),
                      std::vector<CString>(static_cast<size_t>(m_columnCount)));
    // Without a data axis all fields would land on the same lines, so the first field alone is
    // written.
    const int outputFields = (dataDown || dataAcross) ? fieldLines : 1;
    for (int l = 0; l < outputFields; ++l) {
        const CrosstabTextMatrix& p = cells[static_cast<size_t>(l)];
        for (size_t i = 0; i < keptRows.size(); ++i) {
            const std::vector<CString>& source = p[static_cast<size_t>(keptRows[i])];
            const size_t line = dataDown ? i * static_cast<size_t>(fieldLines) + static_cast<size_t>(l) : i;
            std::vector<CString>& target = m_cellText[line];
            for (size_t j = 0; j < keptColumns.size(); ++j) {
                const size_t column =
                    dataAcross ? j * static_cast<size_t>(fieldLines) + static_cast<size_t>(l) : j;
                target[column] = source[static_cast<size_t>(keptColumns[j])];
            }
        }
    }

    // Must follow the new line counts, since they set the length of the index lists, and comes
    // before the result is stored and measured.
    BuildDataIndexes();
    StoreAndMeasure(form);
}

// Lists the data field of each line for CellDataIndex. With three fields the data axis reads 0, 1,
// 2, 0, 1, 2 and so on, while the other axis stays at 0. With fewer than two fields both lists are
// all 0.
void CCrossTabComponent::BuildDataIndexes() {
    m_rowDataIndex.assign(static_cast<size_t>(std::max(m_rowCount, 0)), 0);
    m_columnDataIndex.assign(static_cast<size_t>(std::max(m_columnCount, 0)), 0);
    if (m_dataFieldCount < 2 || !m_crossTabInfo)
        return;
    if (m_crossTabInfo->IsDataVertical()) {
        for (size_t i = 0; i < m_rowDataIndex.size(); ++i)
            m_rowDataIndex[i] = static_cast<int>(i % static_cast<size_t>(m_dataFieldCount));
    } else if (m_crossTabInfo->IsDataHorizontal()) {
        for (size_t j = 0; j < m_columnDataIndex.size(); ++j)
            m_columnDataIndex[j] = static_cast<int>(j % static_cast<size_t>(m_dataFieldCount));
    }
}
