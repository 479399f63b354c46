#pragma once
// A conditional line rule of a table component: a type, a condition and the
// ids of the items it applies to ("," separated).

#include <memory>

#include "platform/Collections.h"
#include "repository/ExpressionTree.h"

class CTableLineProperty : public CObject {
public:
    // Parses the condition text with the parser, when there is one.
    CTableLineProperty(const CString& type, const CString& expressionText, const CString& itemIds,
                       const IExpressionParser* parser = nullptr);
    CTableLineProperty(const CTableLineProperty&) = default;
    const char* GetKindName() const override { return "CTableLineProperty"; }

    const CString& GetType() const { return m_type; }
    const CString& GetExpressionText() const { return m_expressionText; }
    // Still owned by the rule.
    const ExpressionTree& GetExpression() const { return m_expression; }
    const CString& GetItemIdText() const { return m_itemIds; }
    void SetType(const CString& v) { m_type = v; }
    void SetItemIds(const CString& v) { m_itemIds = v; }
    // Replaces (and frees) the condition.
    void SetExpression(ExpressionTree tree) { m_expression = std::move(tree); }

    // The id text split at every ","; empty pieces between two commas stay,
    // a trailing comma adds none. No trimming.
    CStringArray GetItemIds() const;
    bool MatchesType(const CString& type) const { return m_type == type; }
    bool IsEqual(const CTableLineProperty& other) const;

private:
    CString m_type;
    CString m_expressionText;
    ExpressionTree m_expression;
    CString m_itemIds;
};
