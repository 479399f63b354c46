#include "expression/ExprTreeParser.h"

#include "expression/ExprNode.h"

namespace {

// One tree of ParseExpression, owned for as long as the model holds it.
class ParsedExprTree final : public IParsedExpression {
public:
    explicit ParsedExprTree(std::unique_ptr<ExprNode> root) : m_root(std::move(root)) {}

    std::unique_ptr<IParsedExpression> Clone() const override {
        return std::make_unique<ParsedExprTree>(CopyExpressionTree(m_root.get()));
    }
    ExprNode* GetRoot() const override { return m_root.get(); }

private:
    std::unique_ptr<ExprNode> m_root;
};

} // namespace

std::unique_ptr<IParsedExpression> ExprTreeParser::Parse(const CString& text) const {
    return std::make_unique<ParsedExprTree>(ParseExpression(text));
}
