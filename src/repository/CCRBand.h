#pragma once
// The band of a crosstab component: it keeps its vertical and horizontal
// repetition, never a fixed position, and holds no band expressions.

#include "repository/CDCBand.h"

class CCRBand : public CDCBand {
public:
    CCRBand(const CString& id, const CString& title, const CString& groupId, int top, int height,
            CStringArray groupColumns, SortColumnList sortColumns, CStringArray suppColumns, int pagebreak,
            int iteration, int expandable, int comppagebreak, int viteration, int hiteration);
    CCRBand(const CCRBand&) = default;
    const char* GetKindName() const override { return "CCRBand"; }
    std::unique_ptr<CDCBand> Clone() const override { return std::make_unique<CCRBand>(*this); }
};
