#pragma once
// The expression engine as the loader sees it: parses a definition's
// expression texts into trees the model's holders own, copy and free.

#include "repository/ExpressionTree.h"

class ExprTreeParser final : public IExpressionParser {
public:
    // Never null: a text that does not parse gives the "Expr Error" tree,
    // as ParseExpression does.
    std::unique_ptr<IParsedExpression> Parse(const CString& text) const override;
};
