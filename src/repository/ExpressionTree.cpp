#include "repository/ExpressionTree.h"

#include <utility>

namespace {

ExpressionEngineHooks& Hooks() {
    static ExpressionEngineHooks hooks;
    return hooks;
}

} // namespace

void SetExpressionEngineHooks(const ExpressionEngineHooks& hooks) {
    Hooks() = hooks;
}

const ExpressionEngineHooks& GetExpressionEngineHooks() {
    return Hooks();
}

ExpressionTree::ExpressionTree(const CString& text) : m_text(text) {
    const ExpressionEngineHooks& hooks = Hooks();
    if (hooks.parse) {
        m_tree = hooks.parse(text);
        m_copy = hooks.copy;
        m_free = hooks.free;
    }
}

ExpressionTree::ExpressionTree(const ExpressionTree& other)
    : m_text(other.m_text), m_copy(other.m_copy), m_free(other.m_free) {
    if (other.m_tree && other.m_copy)
        m_tree = other.m_copy(other.m_tree);
}

ExpressionTree& ExpressionTree::operator=(const ExpressionTree& other) {
    if (this != &other) {
        ExpressionTree copy(other);
        *this = std::move(copy);
    }
    return *this;
}

ExpressionTree::ExpressionTree(ExpressionTree&& other) noexcept
    : m_text(std::move(other.m_text)), m_tree(std::exchange(other.m_tree, nullptr)), m_copy(other.m_copy),
      m_free(other.m_free) {}

ExpressionTree& ExpressionTree::operator=(ExpressionTree&& other) noexcept {
    if (this != &other) {
        Release();
        m_text = std::move(other.m_text);
        m_tree = std::exchange(other.m_tree, nullptr);
        m_copy = other.m_copy;
        m_free = other.m_free;
    }
    return *this;
}

ExpressionTree::~ExpressionTree() {
    Release();
}

void ExpressionTree::Release() {
    if (m_tree && m_free)
        m_free(m_tree);
    m_tree = nullptr;
}
