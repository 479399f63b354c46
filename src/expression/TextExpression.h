#pragma once
// The text-level evaluator: evaluates an expression by rewriting its text,
// innermost parenthesised group first, calling the text-level built-ins for
// a group that follows a function name. Data components and crosstabs use
// it to evaluate aggregate arguments once per row.

#include "expression/ExprNode.h"
#include "repository/ExpressionContext.h"
#include "supporter/ExpressionScan.h"

// Full evaluation; the result has its apostrophes stripped.
CString EvaluateExpressionText(ExpressionContext& context, const CString& text);
// Evaluation of a text without (unprotected) parentheses; the result keeps
// its apostrophes.
CString EvaluateFlatExpression(ExpressionContext& context, const CString& text);
bool EvaluateCondition(ExpressionContext& context, const CString& text);
CString EvaluateBinaryOperation(ExpressionContext& context, const CString& op, const CString& left,
                                const CString& right);
// Puts the argument of every count, sum, avg, max and min call between pipes.
CString ProtectAggregateArguments(const CString& text);
// A text beginning with ':' resolved through the owner (apostrophes of the
// value become U+0008); other texts unchanged.
CString ResolveReferenceText(ExpressionContext& context, const CString& text);

// The text-level built-in library: a name and the text between the call's
// parentheses; an unknown name gives the argument text back.
CString CallBuiltinFunction(ExpressionContext& context, const CString& name, const CString& argument);

// Text primitives (the scanning ones are in supporter/ExpressionScan.h).
CString StripQuotes(const CString& text);
CString StripPipes(const CString& text);
CString QuoteText(const CString& text);
CString NormalizeNumberText(const CString& text);

int FindTopLevelChar(const CString& text, char16_t c);
int FindLastTopLevelChar(const CString& text, char16_t c);
int FindFirstOperator(const CString& text, int from = 0);
int FindMainOperator(const CString& text);
int FindComparisonOperator(const CString& text);
int FindMatchingBracket(const CString& text, char16_t open, char16_t close, int from);
bool IsComparisonAt(const CString& text, int i);
