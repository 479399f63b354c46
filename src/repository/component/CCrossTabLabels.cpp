// Tree-mode header labels: the labels of every header position of one axis
// made from the listing of its key tree, the group tables that tell where
// each level's totals lie, and the flags of the totals that are dropped.

#include <algorithm>
#include <unordered_map>

#include "output/DistinctSorter.h"
#include "repository/component/CCrossTabComponent.h"
#include "supporter/ValueConvert.h"

namespace {

// One node of a key-tree listing: "<level> <key>".
struct LabelListingEntry {
    int level = 0;
    CString key;
};

LabelListingEntry ParseLabelListingEntry(const CString& line) {
    const int space = line.Find(u' ');
    if (space <= 0)
        throw CrosstabError("crosstab header listing entry without a level: \"" + line.ToUtf8() + "\"");
    LabelListingEntry entry;
    entry.level = StringToInt(line.Left(space));
    entry.key = line.Mid(space + 1);
    return entry;
}

bool LevelHasTotalHeader(const CrossTabFieldList& fields, int level) {
    if (level < 0 || level >= static_cast<int>(fields.size()) || !fields[static_cast<size_t>(level)])
        return true;
    return fields[static_cast<size_t>(level)]->GetHasSubtotal() != 0;
}

// Writes the labels of one header position, keeping every index inside the
// arrays the caller made.
class LabelWriter {
public:
    LabelWriter(CrosstabTextMatrix& labels, std::vector<char>& dropped, int positions)
        : m_labels(labels), m_dropped(dropped), m_positions(positions) {}

    int Next() {
        if (m_next >= m_positions)
            throw CrosstabError("crosstab key tree has more header positions than its position count");
        return m_next++;
    }
    int Count() const { return m_next; }
    void Set(int level, int position, const CString& text) {
        m_labels[static_cast<size_t>(level)][static_cast<size_t>(position)] = text;
    }
    void Drop(int position, int& droppedCount) {
        m_dropped[static_cast<size_t>(position)] = 1;
        droppedCount += 1;
    }

private:
    CrosstabTextMatrix& m_labels;
    std::vector<char>& m_dropped;
    int m_positions;
    int m_next = 0;
};

} // namespace

void CCrossTabComponent::AddToLevelList(CrosstabTextMatrix& lists, int level, const CString& text) {
    if (level >= 0 && level < static_cast<int>(lists.size())) {
        std::vector<CString>& list = lists[static_cast<size_t>(level)];
        if (std::find(list.begin(), list.end(), text) == list.end())
            list.push_back(text);
        return;
    }
    lists.push_back(std::vector<CString>{text});
}

void CCrossTabComponent::SortLevelValues(CrosstabTextMatrix& lists, const CStringArray& sorts) {
    for (size_t i = 0; i < lists.size(); ++i) {
        const CString sort = i < sorts.size() ? sorts[i] : CString();
        if (sort == CString(u"NONE"))
            continue;
        CStringArray values(lists[i].begin(), lists[i].end());
        SortDistinctStrings(values, sort);
        lists[i].assign(values.begin(), values.end());
    }
}

CCrossTabComponent::TreeLabels
CCrossTabComponent::BuildTreeLabels(const CString& letter, const CrosstabTextMatrix& levelLists,
                                    const CStringArray& listing, int levelCount, int positionCount,
                                    const std::vector<int>& nodeCounts, const CrossTabFieldList& fields) {
    TreeLabels result;
    m_droppedPositionCount = 0;
    const int n = std::max(levelCount, 0);
    const int positions = std::max(positionCount, 0);
    result.dropped.assign(static_cast<size_t>(positions), 0);
    if (n == 0) {
        // An axis without fields has its grand total alone and no labels.
        if (!listing.empty())
            throw CrosstabError("crosstab key tree has nodes on an axis without fields");
        return result;
    }
    if (static_cast<int>(levelLists.size()) < n)
        throw CrosstabError("crosstab key tree has more levels than value lists");
    if (static_cast<int>(nodeCounts.size()) < n - 1)
        throw CrosstabError("crosstab key tree has fewer node counts than levels");

    result.labels.assign(static_cast<size_t>(n), std::vector<CString>(static_cast<size_t>(positions)));
    result.groupTables.assign(static_cast<size_t>(n), std::vector<int>());
    for (int level = 1; level < n; ++level)
        result.groupTables[static_cast<size_t>(level)].reserve(
            static_cast<size_t>(std::max(nodeCounts[static_cast<size_t>(level - 1)], 0)));

    // The place of each value in its level list.
    std::vector<std::unordered_map<CString, int>> indexes(static_cast<size_t>(n));
    for (int level = 0; level < n; ++level) {
        const std::vector<CString>& list = levelLists[static_cast<size_t>(level)];
        for (size_t i = 0; i < list.size(); ++i)
            indexes[static_cast<size_t>(level)].emplace(list[i], static_cast<int>(i));
    }

    LabelWriter writer(result.labels, result.dropped, positions);
    std::vector<int> run(static_cast<size_t>(n), 0);
    std::vector<int> ordinal(static_cast<size_t>(n), 0);
    const CString valueFormat(u"%d%s%d");

    // The total of `level` within the current group of the level above.
    auto closeLevel = [&](int level) {
        const int p = writer.Next();
        for (int l = 0; l < level; ++l)
            writer.Set(l, p, FormatString(valueFormat, ordinal[static_cast<size_t>(l)], letter, l));
        const CString total = FormatString(CString(u"H%d"), level);
        for (int l = level; l < n; ++l)
            writer.Set(l, p, total);
        std::vector<int>& table = result.groupTables[static_cast<size_t>(level)];
        if (level > 0 && static_cast<int>(table.size()) >= nodeCounts[static_cast<size_t>(level - 1)])
            throw CrosstabError("crosstab key tree has more groups than nodes on a level");
        table.push_back(p);
        if (!LevelHasTotalHeader(fields, level))
            writer.Drop(p, m_droppedPositionCount);
    };

    int previous = 0;
    for (const CString& line : listing) {
        const LabelListingEntry entry = ParseLabelListingEntry(line);
        const int d = entry.level;
        if (d < 0 || d >= n)
            throw CrosstabError("crosstab key tree node outside the levels of its axis");
        auto found = indexes[static_cast<size_t>(d)].find(entry.key);
        if (found == indexes[static_cast<size_t>(d)].end())
            throw CrosstabError("crosstab key \"" + entry.key.ToUtf8() + "\" is missing from its level list");
        const int index = found->second;
        if (d != previous)
            run[static_cast<size_t>(d)] += 1;
        if (n == 1) {
            const int p = writer.Next();
            writer.Set(0, p, FormatString(CString(u"%d%s0"), index, letter));
        } else {
            for (int level = previous; level > d; --level)
                closeLevel(level);
            ordinal[static_cast<size_t>(d)] =
                static_cast<int>(levelLists[static_cast<size_t>(d)].size()) * run[static_cast<size_t>(d)] +
                index;
            if (d == n - 1) {
                const int p = writer.Next();
                for (int l = 0; l < n; ++l)
                    writer.Set(l, p, FormatString(valueFormat, ordinal[static_cast<size_t>(l)], letter, l));
            }
        }
        previous = d;
    }
    if (n == 1) {
        const int p = writer.Next();
        writer.Set(0, p, CString(u"H0"));
        result.groupTables[0].push_back(p);
        if (!LevelHasTotalHeader(fields, 0))
            writer.Drop(p, m_droppedPositionCount);
    } else {
        for (int level = previous; level >= 0; --level)
            closeLevel(level);
    }
    if (writer.Count() != positions)
        throw CrosstabError("crosstab key tree has fewer header positions than its position count");
    for (int level = 1; level < n; ++level) {
        if (static_cast<int>(result.groupTables[static_cast<size_t>(level)].size()) !=
            nodeCounts[static_cast<size_t>(level - 1)])
            throw CrosstabError("crosstab key tree has fewer groups than nodes on a level");
    }
    return result;
}

std::vector<std::vector<int>>
CCrossTabComponent::GroupFirstPositions(const std::vector<std::vector<int>>& groupTables, int levelCount) {
    std::vector<std::vector<int>> firsts;
    if (levelCount <= 0)
        return firsts;
    if (static_cast<int>(groupTables.size()) < levelCount)
        throw CrosstabError("crosstab group tables fewer than its levels");
    firsts.resize(static_cast<size_t>(levelCount));
    firsts[0].push_back(0);
    // The total positions of the levels taken so far (level 0 .. L), sorted.
    std::vector<int> outer(groupTables[0].begin(), groupTables[0].end());
    for (int level = 1; level < levelCount; ++level) {
        const std::vector<int>& table = groupTables[static_cast<size_t>(level)];
        outer.insert(outer.end(), table.begin(), table.end());
        std::sort(outer.begin(), outer.end());
        std::vector<int>& first = firsts[static_cast<size_t>(level)];
        first.reserve(table.size());
        for (int t : table) {
            auto below = std::lower_bound(outer.begin(), outer.end(), t);
            first.push_back(below == outer.begin() ? 0 : *(below - 1) + 1);
        }
    }
    return firsts;
}
