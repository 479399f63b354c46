#include "repository/ExpressionTree.h"

#include <utility>

ExpressionTree::ExpressionTree(const CString& text) : m_text(text) {}

ExpressionTree::ExpressionTree(const CString& text, const IExpressionParser* parser)
    : m_text(text), m_parsed(parser ? parser->Parse(text) : nullptr) {}

ExpressionTree::ExpressionTree(const ExpressionTree& other)
    : m_text(other.m_text), m_parsed(other.m_parsed ? other.m_parsed->Clone() : nullptr) {}

ExpressionTree& ExpressionTree::operator=(const ExpressionTree& other) {
    if (this != &other) {
        ExpressionTree copy(other);
        *this = std::move(copy);
    }
    return *this;
}
