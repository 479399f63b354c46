#pragma once
// Expression trees of the report's own expression language: the node
// record (each node owns its children), the stack parsing and evaluation
// run on, and parsing and deep copy of a tree.

#include <cstdint>
#include <memory>
#include <vector>

#include "expression/BuiltinFunctions.h"
#include "platform/CString.h"
#include "repository/ExpressionTree.h"

// Node kinds.
namespace ExprKind {
constexpr int Function = 1;
constexpr int Text = 2;
constexpr int Number = 3;
constexpr int Column = 4;
constexpr int FirstRow = 5;
constexpr int Argument = 6;
constexpr int CommonValue = 7;
constexpr int ItemRef = 8;
constexpr int Marker = 9;
constexpr int Operator = 11;
constexpr int Boolean = 13;
constexpr int Value = 15;
} // namespace ExprKind

// What an operator node does, read from its text when the node is made.
enum class ExprOperation : uint8_t {
    None, // an operator text the language does not have: compares as "false"
    Or,
    And,
    Equal,
    NotEqual,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    Add,
    Subtract,
    Multiply,
    Divide,
};

using ExprNode = EXPRNODE;

struct EXPRNODE {
    explicit EXPRNODE(int nodeKind = ExprKind::Text) : kind(nodeKind) {}
    EXPRNODE(int nodeKind, const CString& nodeText);
    EXPRNODE(const EXPRNODE&) = delete;
    EXPRNODE& operator=(const EXPRNODE&) = delete;
    // Releases the subtrees without recursing, so that a tree the parser
    // refuses for its depth is freed whatever that depth is.
    ~EXPRNODE();

    // The text and the kind never change once the node is made: what the
    // evaluator needs to know of them is worked out then, below.
    const CString text;
    int argCount = 0;
    int precedence = 0;
    uint8_t done = 0;
    uint8_t closed = 0;
    // Operands or arguments in source order.
    std::vector<std::unique_ptr<EXPRNODE>> children;
    const int kind;
    int columnIndex = -1;

    // A call: the built-in function its name selects.
    Builtin function = Builtin::None;
    // An operator: what it does.
    ExprOperation operation = ExprOperation::None;
    // A literal: whether its text reads as a number, and the number.
    bool literalIsNumber = false;
    double literalNumber = 0;
};

// A stack of nodes it owns, for parsing and evaluation. Taking from an empty
// stack throws, which the parser and the evaluator treat as a text that does
// not parse or evaluate.
class ListStack {
public:
    enum Exception { PopEmpty = 1, TopEmpty = 2 };

    void Push(std::unique_ptr<ExprNode> node) { m_nodes.push_back(std::move(node)); }
    std::unique_ptr<ExprNode> Pop();
    ExprNode* Top() const;
    int GetCount() const { return static_cast<int>(m_nodes.size()); }
    bool IsEmpty() const { return m_nodes.empty(); }
    void Clear() { m_nodes.clear(); }

private:
    std::vector<std::unique_ptr<ExprNode>> m_nodes;
};

// The deepest tree the parser hands out. Evaluation, copying and the
// callers' walks recurse over the tree, so a pathological text must not be
// able to build one deep enough to exhaust the stack.
constexpr int kMaxExpressionDepth = 256;

// The root of a new tree, never null: an empty text gives an empty text
// node, a text that cannot be parsed (or nests deeper than
// kMaxExpressionDepth) the text node "Expr Error".
std::unique_ptr<ExprNode> ParseExpression(const CString& text);
// A deep copy with the children in the same order; null for null.
std::unique_ptr<ExprNode> CopyExpressionTree(const ExprNode* node);

// The depth of a tree (a lone node is 1).
int GetExpressionDepth(const ExprNode* node);
