#pragma once
// Evaluation of expression trees against an evaluation context, the
// built-in functions of the tree path, and the entry points the components
// use.

#include "expression/ExprNode.h"
#include "repository/ExpressionContext.h"

// The value of the tree as a text; the empty text when the tree is null or
// anything fails while it is evaluated.
CString EvaluateExpressionTree(ExpressionContext& context, const ExprNode* tree);

// Entry points: set the owner (and item), evaluate, and turn the quote
// protection character U+0008 back into apostrophes.
CString EvaluateFormExpression(ExpressionContext& context, IExpressionComponent* component,
                               const ExprNode* tree);
CString EvaluateItemExpression(ExpressionContext& context, IExpressionComponent* component, const void* item,
                               const ExprNode* tree);
// The empty text without a tree.
CString EvaluateChartComponentExpression(ExpressionContext& context, IExpressionComponent* chart,
                                         const ExprNode* tree);

// Page functions shared with the text-level library.
CString GetPageText(const ExpressionContext& context);
CString GetTotalPageText(const ExpressionContext& context);
CString GetPageRowText(ExpressionContext& context);

// Whole-text number reading of the evaluator: leading blanks allowed,
// nothing after the number.
bool ReadExpressionNumber(const CString& text, double& value);
// An integral value as "%d", else the text without trailing zeros (and
// without a point that ends it); a non-numeric text gives "0".
CString TrimNumberText(const CString& text);
// TrimNumberText, with at most n decimals kept.
CString LimitDecimals(const CString& text, int n);
// The double clamped into the int range (NaN gives 0), truncated toward zero.
int ClampToInt(double value);
