#pragma once
// Expressions of bands, items and table line rules as the model holds them:
// the text as written in the definition plus the expression engine's parsed
// tree. The engine itself (parsing, copying, freeing, evaluating) lives with
// the expression subsystem, above the model: the loader is handed the
// engine's parser, and each parsed tree carries its own copy and release, so
// the model never calls up into the engine. Without a parser a holder keeps
// the text and no tree, and loads, copies and frees the same way.

#include <map>
#include <memory>

#include "platform/CString.h"

// The expression engine's tree node; only the engine knows its layout.
struct EXPRNODE;

// A tree the engine parsed, owned by the holder that keeps it.
class IParsedExpression {
public:
    virtual ~IParsedExpression() = default;
    // A new, independent deep copy.
    virtual std::unique_ptr<IParsedExpression> Clone() const = 0;
    // The root, owned by this object; never null.
    virtual EXPRNODE* GetRoot() const = 0;
};

// What the loader needs of the expression engine.
class IExpressionParser {
public:
    virtual ~IExpressionParser() = default;
    // The tree of the text; null when the engine gives none.
    virtual std::unique_ptr<IParsedExpression> Parse(const CString& text) const = 0;
};

class ExpressionTree {
public:
    ExpressionTree() = default;
    // The text alone, with no tree.
    explicit ExpressionTree(const CString& text);
    // The text and the parser's tree of it; with no parser, the text alone.
    ExpressionTree(const CString& text, const IExpressionParser* parser);
    // The tree is copied deeply.
    ExpressionTree(const ExpressionTree& other);
    ExpressionTree& operator=(const ExpressionTree& other);
    ExpressionTree(ExpressionTree&& other) noexcept = default;
    ExpressionTree& operator=(ExpressionTree&& other) noexcept = default;
    ~ExpressionTree() = default;

    const CString& GetText() const { return m_text; }
    // The parsed tree, still owned by the holder; null without a parser or
    // when the text gave no tree.
    EXPRNODE* GetTree() const { return m_parsed ? m_parsed->GetRoot() : nullptr; }

private:
    CString m_text;
    std::unique_ptr<IParsedExpression> m_parsed;
};

// Expressions by property or band code ("3" is a band's height expression).
using ExpressionMap = std::map<CString, ExpressionTree>;
