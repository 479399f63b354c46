#pragma once
// Expressions of bands, items and table line rules as the model holds them:
// the text as written in the definition plus the expression engine's parsed
// tree. The engine itself (parsing, copying, freeing, evaluating) lives with
// the expression subsystem, which installs its three operations here once at
// start-up. Until it does, a holder keeps the text and no tree, so the model
// loads, copies and frees the same way either way.

#include <map>

#include "platform/CString.h"

// The expression engine's tree; only the engine knows its layout.
struct EXPRNODE;

struct ExpressionEngineHooks {
    // A new tree owned by the caller; null when the text does not parse.
    EXPRNODE* (*parse)(const CString& text) = nullptr;
    // A new, independent deep copy.
    EXPRNODE* (*copy)(const EXPRNODE* tree) = nullptr;
    // Frees the whole tree, root included.
    void (*free)(EXPRNODE* tree) = nullptr;
};

// Installs the engine's operations; call before any definition is loaded.
// Passing empty hooks removes them.
void SetExpressionEngineHooks(const ExpressionEngineHooks& hooks);
const ExpressionEngineHooks& GetExpressionEngineHooks();

class ExpressionTree {
public:
    ExpressionTree() = default;
    // ParseExpression of the text.
    explicit ExpressionTree(const CString& text);
    // CopyExpressionTree.
    ExpressionTree(const ExpressionTree& other);
    ExpressionTree& operator=(const ExpressionTree& other);
    ExpressionTree(ExpressionTree&& other) noexcept;
    ExpressionTree& operator=(ExpressionTree&& other) noexcept;
    // FreeExpressionTree.
    ~ExpressionTree();

    const CString& GetText() const { return m_text; }
    // The parsed tree, still owned by the holder; null without an engine or
    // when the text did not parse.
    EXPRNODE* GetTree() const { return m_tree; }

private:
    void Release();

    CString m_text;
    EXPRNODE* m_tree = nullptr;
    // The operations that made the tree free and copy it, so that a tree
    // never meets another engine's operations.
    EXPRNODE* (*m_copy)(const EXPRNODE*) = nullptr;
    void (*m_free)(EXPRNODE*) = nullptr;
};

// Expressions by property or band code ("3" is a band's height expression).
using ExpressionMap = std::map<CString, ExpressionTree>;
