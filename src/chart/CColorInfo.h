#pragma once
// A chart's conditional colours: pairs of a colour text and a condition
// expression, condition i made of entry i of both lists. The bar, cylinder,
// pie and doughnut graphs test the conditions in order and paint a value in
// the colour of the first one it meets.

#include <memory>

#include "platform/CString.h"
#include "platform/Collections.h"

class CColorInfo : public CObject {
public:
    CColorInfo() = default;
    CColorInfo(const CColorInfo& other);
    CColorInfo& operator=(const CColorInfo&) = delete;
    ~CColorInfo() override = default;

    const char* GetKindName() const override { return "CColorInfo"; }

    void SetConditionColors(std::unique_ptr<CStringArray> colors) { condcolor = std::move(colors); }
    void SetConditionExpressions(std::unique_ptr<CStringArray> expressions) {
        expression = std::move(expressions);
    }
    // Null when the definition has no conditions.
    const CStringArray* GetConditionColors() const { return condcolor.get(); }
    const CStringArray* GetConditionExpressions() const { return expression.get(); }

    // The colour text of condition `index`; the empty text for an index
    // outside the list.
    CString GetConditionColor(int index) const;
    // The expression of condition `index`; empty outside the list.
    CString GetConditionExpression(int index) const;
    // How many leading conditions the graphs test: every condition, less the
    // unset ones (empty expression) among the first fifteen.
    int GetConditionCount() const;

private:
    std::unique_ptr<CStringArray> condcolor;
    std::unique_ptr<CStringArray> expression;
};
