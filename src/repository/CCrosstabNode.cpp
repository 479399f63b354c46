#include "repository/CCrosstabNode.h"

#include "output/DistinctSorter.h"
#include "repository/ModelTypes.h"

CCrosstabNode::CCrosstabNode(const CString& key, int span, int levelCount) : m_key(key), m_span(span) {
    if (levelCount > 0)
        m_levelCounts.assign(static_cast<size_t>(levelCount), 0);
}

CCrosstabNode* CCrosstabNode::Root() {
    CCrosstabNode* node = this;
    while (node->m_parent)
        node = node->m_parent;
    return node;
}

CCrosstabNode* CCrosstabNode::FindChild(const CString& key) const {
    auto it = m_children.find(key);
    return it == m_children.end() ? nullptr : it->second.get();
}

CCrosstabNode* CCrosstabNode::AddChild(const CString& key) {
    m_hasChildKeys = true;
    if (CCrosstabNode* existing = FindChild(key))
        return existing;
    auto child = std::make_unique<CCrosstabNode>(key, m_span);
    child->m_parent = this;
    child->m_level = m_level + 1;
    CCrosstabNode* raw = child.get();
    m_children.emplace(key, std::move(child));
    m_childKeys.Add(key);

    CCrosstabNode* root = Root();
    root->m_nodeCount += 1;
    root->m_spanTotal = TruncateToInt(static_cast<double>(root->m_spanTotal) + root->m_span);
    if (m_level >= 0 && m_level < static_cast<int>(root->m_levelCounts.size()))
        root->m_levelCounts[static_cast<size_t>(m_level)] += 1;
    return raw;
}

void CCrosstabNode::ListChildKeys(CStringArray& list) const {
    for (const CString& key : m_childKeys) {
        list.Add(FormatString(CString("%d %s"), m_level, key));
        if (const CCrosstabNode* child = FindChild(key))
            child->ListChildKeys(list);
    }
}

void CCrosstabNode::SortChildren(const CStringArray& directions) {
    if (!m_hasChildKeys)
        return;
    const CString direction =
        m_level >= 0 && m_level < directions.GetSize() ? directions.GetAt(m_level) : CString();
    if (direction != CString("NONE"))
        SortDistinctStrings(m_childKeys, direction);
    for (const CString& key : m_childKeys) {
        if (CCrosstabNode* child = FindChild(key))
            child->SortChildren(directions);
    }
}

void CCrosstabNode::SetRowTable(int size) {
    m_rowTable.assign(size > 0 ? static_cast<size_t>(size) : 0, std::vector<int>());
}

void CCrosstabNode::AppendToEntry(int sequence, int level, int value) {
    if (sequence < 0)
        return;
    CCrosstabNode* root = Root();
    // Entries past the size the caller reserved are made as needed rather
    // than written past the end.
    if (static_cast<size_t>(sequence) >= root->m_rowTable.size())
        root->m_rowTable.resize(static_cast<size_t>(sequence) + 1);
    std::vector<int>& entry = root->m_rowTable[static_cast<size_t>(sequence)];
    if (entry.empty())
        entry.push_back(level);
    entry.push_back(value);
}

void CCrosstabNode::NumberNodes(int& counter) {
    if (m_hasChildKeys) {
        for (const CString& key : m_childKeys) {
            if (CCrosstabNode* child = FindChild(key))
                child->NumberNodes(counter);
        }
        m_sequence = counter;
        for (const CString& key : m_childKeys) {
            if (const CCrosstabNode* child = FindChild(key))
                AppendToEntry(m_sequence, m_level, child->m_sequence);
        }
    } else {
        m_sequence = counter;
        AppendToEntry(m_sequence, m_level, m_leafIndex);
    }
    counter += 1;
}
