#include "expression/ExprTreeParser.h"

#include "expression/ExprNode.h"

namespace {

// One tree of ParseExpression, freed with it.
class ParsedExprTree final : public IParsedExpression {
public:
    explicit ParsedExprTree(ExprNode* root) : m_root(root) {}
    ParsedExprTree(const ParsedExprTree&) = delete;
    ParsedExprTree& operator=(const ParsedExprTree&) = delete;
    ~ParsedExprTree() override { DeleteExpressionTree(m_root); }

    std::unique_ptr<IParsedExpression> Clone() const override {
        return std::make_unique<ParsedExprTree>(CopyExpressionTree(m_root));
    }
    ExprNode* GetRoot() const override { return m_root; }

private:
    ExprNode* m_root;
};

} // namespace

std::unique_ptr<IParsedExpression> ExprTreeParser::Parse(const CString& text) const {
    return std::make_unique<ParsedExprTree>(ParseExpression(text));
}
