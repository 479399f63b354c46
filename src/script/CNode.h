#pragma once
// The syntax tree of a query script. A node owns its children and the plain
// value in its value slot; the tree lives from the end of parsing until it
// has been executed once.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/Collections.h"
#include "script/ScriptValue.h"

namespace ScriptNodeKind {
constexpr int32_t Declaration = 1;
constexpr int32_t DeclaratorList = 2;
constexpr int32_t Declarator = 3;
constexpr int32_t Assignment = 4;
constexpr int32_t Conditional = 5;
constexpr int32_t LogicalOr = 6;
constexpr int32_t LogicalAnd = 7;
constexpr int32_t Equality = 8;
constexpr int32_t Relation = 9;
constexpr int32_t Additive = 10;
constexpr int32_t Multiplicative = 11;
constexpr int32_t Cast = 12;
constexpr int32_t Prefix = 13;
constexpr int32_t Not = 14;
constexpr int32_t Postfix = 15;
constexpr int32_t Name = 16; // also a primary node, told apart by its operator
constexpr int32_t If = 17;
constexpr int32_t Write = 18;
constexpr int32_t StatementList = 19;
constexpr int32_t Constant = 20; // also an argument reference (operator ':')
constexpr int32_t Loop = 22;
constexpr int32_t ExpressionList = 23;
constexpr int32_t Null = 24;
constexpr int32_t EmptyBlock = 25;
constexpr int32_t ArgumentList = 26;
constexpr int32_t FormAccess = 27;
constexpr int32_t Call = 28;
// A trace call: evaluates nothing.
constexpr int32_t Trace = 29;
// Statements the language accepts without giving them a node of their own;
// they have their customary meaning here.
constexpr int32_t Break = 30;
constexpr int32_t Continue = 31;
constexpr int32_t Switch = 32;
constexpr int32_t CaseLabel = 33;
constexpr int32_t DefaultLabel = 34;
} // namespace ScriptNodeKind

// Operators that are not tokens.
namespace ScriptNodeOp {
constexpr int32_t None = -1;
constexpr int32_t PrimaryMarker = 1000;
} // namespace ScriptNodeOp

class CNode : public CObject {
public:
    CNode(int32_t kind, int32_t op = ScriptNodeOp::None) : m_kind(kind), m_operator(op) {}
    const char* GetKindName() const override { return "CNode"; }

    int32_t GetKind() const { return m_kind; }
    int32_t GetOperator() const { return m_operator; }
    const CString& GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    ScriptValue& Value() { return m_value; }
    const ScriptValue& Value() const { return m_value; }

    void AddChild(std::unique_ptr<CNode> child);
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    CNode* GetChild(int i) const { return m_children[static_cast<size_t>(i)].get(); }
    // Nodes on the longest path down from this one, this one included.
    int GetDepth() const { return m_depth; }

    bool IsPrimary() const {
        return m_kind == ScriptNodeKind::Name && m_operator == ScriptNodeOp::PrimaryMarker;
    }

    // Frees the tree below and including the root.
    static void FreeTree(std::unique_ptr<CNode> root) { root.reset(); }

private:
    int32_t m_kind;
    int32_t m_operator;
    CString m_name;
    ScriptValue m_value;
    std::vector<std::unique_ptr<CNode>> m_children;
    int m_depth = 1;
};
