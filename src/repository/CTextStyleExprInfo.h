#pragma once
// Conditional styles of an item text: texts to look for (expressions), the
// font to give them (an expression) and a colour (0: none). The item turns
// them into runs when it prepares its value.

#include <memory>
#include <vector>

#include "platform/Collections.h"
#include "platform/WinTypes.h"

struct TextStyleExpr {
    TextStyleExpr() = default;
    TextStyleExpr(const CString& s, const CString& f, COLORREF color) : str(s), font(f), fontcolor(color) {}

    CString str;
    CString font;
    COLORREF fontcolor = 0;
};

class CTextStyleExprInfo : public CObject {
public:
    CTextStyleExprInfo() = default;
    CTextStyleExprInfo(const CTextStyleExprInfo&) = default;
    const char* GetKindName() const override { return "CTextStyleExprInfo"; }

    void AddExpr(const TextStyleExpr& entry) { m_entries.push_back(entry); }
    int GetExprCount() const { return static_cast<int>(m_entries.size()); }
    const std::vector<TextStyleExpr>& GetExprs() const { return m_entries; }

private:
    std::vector<TextStyleExpr> m_entries;
};

inline std::unique_ptr<CTextStyleExprInfo> CopyTextStyleExprInfo(const CTextStyleExprInfo& source) {
    return std::make_unique<CTextStyleExprInfo>(source);
}
