#pragma once
// A node of a crosstab header tree. The crosstab builds one tree for its row
// headers and one for its column headers from the data rows (one level per
// field), sorts and numbers the nodes, and lays its header cells out from
// them. The root (key "root") keeps the counts and the row table.
//
// Row table: per sequence number one entry [level, ...]: a header node lists
// the sequences of its children in key order, a leaf its leaf index.

#include <map>
#include <memory>
#include <vector>

#include "platform/Collections.h"

class CCrosstabNode : public CObject {
public:
    // A root gets its per-level counters (levelCount of them); other nodes
    // are made with levelCount -1 and carry none.
    CCrosstabNode(const CString& key, int span, int levelCount = -1);
    CCrosstabNode(const CCrosstabNode&) = delete;
    CCrosstabNode& operator=(const CCrosstabNode&) = delete;
    const char* GetKindName() const override { return "CCrosstabNode"; }

    // The child with the key, made when absent.
    CCrosstabNode* AddChild(const CString& key);
    // One line "<level> <key>" per node below this one, depth first, each
    // parent's line before its children's.
    void ListChildKeys(CStringArray& list) const;
    // Sorts the child keys of this node and all below it; directions are
    // indexed by level ("NONE" leaves a level in insertion order).
    void SortChildren(const CStringArray& directions);
    // Makes room for `size` row-table entries at the root.
    void SetRowTable(int size);
    // Post-order numbering of this node and all below it, continuing the
    // caller's sequence counter (one counter per build, started at 0 for
    // each tree).
    void NumberNodes(int& counter);

    const CString& GetKey() const { return m_key; }
    int GetLevel() const { return m_level; }
    int GetSpan() const { return m_span; }
    CCrosstabNode* GetParent() const { return m_parent; }
    int GetLeafIndex() const { return m_leafIndex; }
    void SetLeafIndex(int v) { m_leafIndex = v; }
    int GetSequence() const { return m_sequence; }
    const CStringArray& GetChildKeys() const { return m_childKeys; }
    CCrosstabNode* FindChild(const CString& key) const;
    int GetChildCount() const { return static_cast<int>(m_children.size()); }

    // Root only.
    int GetNodeCount() const { return m_nodeCount; }
    int GetSpanTotal() const { return m_spanTotal; }
    const std::vector<int>& GetLevelCounts() const { return m_levelCounts; }
    const std::vector<std::vector<int>>& GetRowTable() const { return m_rowTable; }
    int GetRowTableSize() const { return static_cast<int>(m_rowTable.size()); }

private:
    CCrosstabNode* Root();
    void AppendToEntry(int sequence, int level, int value);

    CString m_key;
    std::map<CString, std::unique_ptr<CCrosstabNode>> m_children;
    CStringArray m_childKeys;
    bool m_hasChildKeys = false;
    int m_level = 0;
    int m_span;
    CCrosstabNode* m_parent = nullptr;
    int m_leafIndex = -1;
    int m_sequence = -1;
    int m_nodeCount = 0;
    int m_spanTotal = 0;
    std::vector<std::vector<int>> m_rowTable;
    std::vector<int> m_levelCounts;
};
