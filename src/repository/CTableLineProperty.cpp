#include "repository/CTableLineProperty.h"

#include "supporter/StringSplit.h"

CTableLineProperty::CTableLineProperty(const CString& type, const CString& expressionText,
                                       const CString& itemIds, const IExpressionParser* parser)
    : m_type(type), m_expressionText(expressionText), m_expression(expressionText, parser),
      m_itemIds(itemIds) {}

CStringArray CTableLineProperty::GetItemIds() const {
    StringSplit split(m_itemIds, CString(","), false);
    CStringArray ids;
    for (int i = 0; i < split.GetCount(); ++i)
        ids.Add(split.GetToken(i));
    return ids;
}

bool CTableLineProperty::IsEqual(const CTableLineProperty& other) const {
    return m_type == other.m_type && m_expressionText == other.m_expressionText &&
           m_itemIds == other.m_itemIds;
}
