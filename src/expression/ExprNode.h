#pragma once
// Expression trees of the report's own expression language: the node
// record, the two small containers parsing and evaluation run on, and
// parsing, deep copy and release of a tree.

#include <cstdint>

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

using ExprNode = EXPRNODE;

// A singly linked list of node pointers behind a sentinel head. It never
// owns the nodes it points to.
class SimpleList {
public:
    enum Exception { BadIterator = 0, Empty = 1 };

    struct Cell {
        ExprNode* node = nullptr;
        Cell* next = nullptr;
    };

    class Iterator {
    public:
        explicit Iterator(Cell* cell) : m_cell(cell) {}
        bool IsValid() const { return m_cell != nullptr; }
        ExprNode* Get() const;
        void Next();

    private:
        Cell* m_cell;
    };

    SimpleList() = default;
    SimpleList(const SimpleList&) = delete;
    SimpleList& operator=(const SimpleList&) = delete;
    ~SimpleList() { Clear(); }

    void InsertFront(ExprNode* node);
    ExprNode* RemoveFront();
    ExprNode* Front() const;
    int GetSize() const { return m_count; }
    Iterator Begin() const { return Iterator(m_head.next); }
    // Releases the cells, not the nodes.
    void Clear();

private:
    Cell m_head;
    int m_count = 0;
};

// A stack on a SimpleList: push inserts at the front.
class ListStack {
public:
    enum Exception { PopEmpty = 1, TopEmpty = 2 };

    void Push(ExprNode* node) { m_list.InsertFront(node); }
    ExprNode* Pop();
    ExprNode* Top() const;
    int GetCount() const { return m_list.GetSize(); }
    bool IsEmpty() const { return m_list.GetSize() == 0; }
    void Clear() { m_list.Clear(); }

private:
    SimpleList m_list;
};

struct EXPRNODE {
    explicit EXPRNODE(int nodeKind = ExprKind::Text) : kind(nodeKind) {}
    EXPRNODE(int nodeKind, const CString& nodeText) : text(nodeText), kind(nodeKind) {}
    EXPRNODE(const EXPRNODE&) = delete;
    EXPRNODE& operator=(const EXPRNODE&) = delete;

    CString text;
    int argCount = 0;
    int precedence = 0;
    uint8_t done = 0;
    uint8_t closed = 0;
    // Operands or arguments in source order; the node owns them.
    SimpleList children;
    int kind;
    int columnIndex = -1;
};

// The deepest tree the parser hands out. Evaluation, copying and the
// callers' walks recurse over the tree, so a pathological text must not be
// able to build one deep enough to exhaust the stack.
constexpr int kMaxExpressionDepth = 256;

// The root of a new tree, never null: an empty text gives an empty text
// node, a text that cannot be parsed (or nests deeper than
// kMaxExpressionDepth) the text node "Expr Error".
ExprNode* ParseExpression(const CString& text);
// A deep copy with the children in the same order.
ExprNode* CopyExpressionTree(const ExprNode* node);
// Releases the node's children and their subtrees; the caller deletes the
// node itself afterwards.
void FreeExpressionTree(ExprNode* node);
// FreeExpressionTree followed by deleting the node; nothing for null.
void DeleteExpressionTree(ExprNode* node);

// The depth of a tree (a lone node is 1).
int GetExpressionDepth(const ExprNode* node);
