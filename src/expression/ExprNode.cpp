#include "expression/ExprNode.h"

#include <utility>
#include <vector>

ExprNode* SimpleList::Iterator::Get() const {
    if (m_cell == nullptr) {
        throw BadIterator;
    }
    return m_cell->node;
}

void SimpleList::Iterator::Next() {
    if (m_cell == nullptr) {
        throw BadIterator;
    }
    m_cell = m_cell->next;
}

void SimpleList::InsertFront(ExprNode* node) {
    Cell* cell = new Cell;
    cell->node = node;
    cell->next = m_head.next;
    m_head.next = cell;
    ++m_count;
}

ExprNode* SimpleList::RemoveFront() {
    Cell* cell = m_head.next;
    if (cell == nullptr) {
        throw Empty;
    }
    m_head.next = cell->next;
    --m_count;
    ExprNode* node = cell->node;
    delete cell;
    return node;
}

ExprNode* SimpleList::Front() const {
    if (m_head.next == nullptr) {
        throw Empty;
    }
    return m_head.next->node;
}

void SimpleList::Clear() {
    Cell* cell = m_head.next;
    while (cell != nullptr) {
        Cell* next = cell->next;
        delete cell;
        cell = next;
    }
    m_head.next = nullptr;
    m_count = 0;
}

ExprNode* ListStack::Pop() {
    try {
        return m_list.RemoveFront();
    } catch (SimpleList::Exception) {
        throw PopEmpty;
    }
}

ExprNode* ListStack::Top() const {
    try {
        return m_list.Front();
    } catch (SimpleList::Exception) {
        throw TopEmpty;
    }
}

ExprNode* CopyExpressionTree(const ExprNode* node) {
    if (node == nullptr) {
        return nullptr;
    }
    ExprNode* copy = new ExprNode(node->kind, node->text);
    copy->argCount = node->argCount;
    copy->precedence = node->precedence;
    copy->done = node->done;
    copy->closed = node->closed;
    copy->columnIndex = node->columnIndex;
    // Children are read front to back and inserted at the front, so they
    // go through a stack to keep their order.
    ListStack reversed;
    for (auto it = node->children.Begin(); it.IsValid(); it.Next()) {
        reversed.Push(CopyExpressionTree(it.Get()));
    }
    while (!reversed.IsEmpty()) {
        copy->children.InsertFront(reversed.Pop());
    }
    return copy;
}

void FreeExpressionTree(ExprNode* node) {
    if (node == nullptr) {
        return;
    }
    // Iterative, so that releasing never depends on the depth of a tree.
    std::vector<ExprNode*> pending;
    while (node->children.GetSize() > 0) {
        pending.push_back(node->children.RemoveFront());
    }
    while (!pending.empty()) {
        ExprNode* child = pending.back();
        pending.pop_back();
        while (child->children.GetSize() > 0) {
            pending.push_back(child->children.RemoveFront());
        }
        delete child;
    }
    node->text.Empty();
}

void DeleteExpressionTree(ExprNode* node) {
    if (node == nullptr) {
        return;
    }
    FreeExpressionTree(node);
    delete node;
}

int GetExpressionDepth(const ExprNode* node) {
    if (node == nullptr) {
        return 0;
    }
    int deepest = 0;
    std::vector<std::pair<const ExprNode*, int>> pending{{node, 1}};
    while (!pending.empty()) {
        auto [current, depth] = pending.back();
        pending.pop_back();
        if (depth > deepest) {
            deepest = depth;
        }
        for (auto it = current->children.Begin(); it.IsValid(); it.Next()) {
            pending.emplace_back(it.Get(), depth + 1);
        }
    }
    return deepest;
}
