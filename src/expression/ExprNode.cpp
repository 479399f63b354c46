#include "expression/ExprNode.h"

#include <utility>
#include <vector>

#include "supporter/TypedValues.h"

namespace {

ExprOperation FindOperation(const CString& text) {
    static const struct {
        const char16_t* text;
        ExprOperation operation;
    } operations[] = {
        {u"||", ExprOperation::Or},      {u"&&", ExprOperation::And},
        {u"=", ExprOperation::Equal},    {u"<>", ExprOperation::NotEqual},
        {u"<", ExprOperation::Less},     {u"<=", ExprOperation::LessOrEqual},
        {u">", ExprOperation::Greater},  {u">=", ExprOperation::GreaterOrEqual},
        {u"+", ExprOperation::Add},      {u"-", ExprOperation::Subtract},
        {u"*", ExprOperation::Multiply}, {u"/", ExprOperation::Divide},
    };
    for (const auto& entry : operations) {
        if (text == entry.text) {
            return entry.operation;
        }
    }
    return ExprOperation::None;
}

} // namespace

EXPRNODE::EXPRNODE(int nodeKind, const CString& nodeText) : text(nodeText), kind(nodeKind) {
    if (kind == ExprKind::Operator) {
        operation = FindOperation(text);
    } else if (kind == ExprKind::Function) {
        function = FindBuiltin(text);
    } else if (kind == ExprKind::Text || kind == ExprKind::Number || kind == ExprKind::Boolean) {
        literalIsNumber = !text.IsEmpty() && TryReadDecimalNumber(text.View(), literalNumber);
        if (!literalIsNumber) {
            literalNumber = 0;
        }
    }
}

EXPRNODE::~EXPRNODE() {
    std::vector<std::unique_ptr<EXPRNODE>> pending = std::move(children);
    while (!pending.empty()) {
        std::unique_ptr<EXPRNODE> node = std::move(pending.back());
        pending.pop_back();
        for (std::unique_ptr<EXPRNODE>& child : node->children)
            pending.push_back(std::move(child));
        node->children.clear();
    }
}

std::unique_ptr<ExprNode> ListStack::Pop() {
    if (m_nodes.empty()) {
        throw PopEmpty;
    }
    std::unique_ptr<ExprNode> node = std::move(m_nodes.back());
    m_nodes.pop_back();
    return node;
}

ExprNode* ListStack::Top() const {
    if (m_nodes.empty()) {
        throw TopEmpty;
    }
    return m_nodes.back().get();
}

std::unique_ptr<ExprNode> CopyExpressionTree(const ExprNode* node) {
    if (node == nullptr) {
        return nullptr;
    }
    auto copy = std::make_unique<ExprNode>(node->kind, node->text);
    copy->argCount = node->argCount;
    copy->precedence = node->precedence;
    copy->done = node->done;
    copy->closed = node->closed;
    copy->columnIndex = node->columnIndex;
    copy->children.reserve(node->children.size());
    for (const std::unique_ptr<ExprNode>& child : node->children) {
        copy->children.push_back(CopyExpressionTree(child.get()));
    }
    return copy;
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
        for (const std::unique_ptr<ExprNode>& child : current->children) {
            pending.emplace_back(child.get(), depth + 1);
        }
    }
    return deepest;
}
