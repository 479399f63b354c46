#pragma once
// The look of the free-standing category labels of pie, doughnut and radar
// charts: font, colours, border, background, format and expression.

#include <array>
#include <memory>

#include "chart/CChartTextBox.h"

class CCategoryLabel : public CChartTextBox {
public:
    CCategoryLabel(int visible_, const ChartBoxStyle& style, const CString& format_,
                   const CString& Expression_, CChart* chart_);
    // Copies every setting and the chart.
    CCategoryLabel(const CCategoryLabel& other) = default;
    ~CCategoryLabel() override = default;

    const char* GetKindName() const override { return "CCategoryLabel"; }

    int IsVisible() const { return visible; }
    void SetVisible(int value) { visible = value; }
    CString GetFormat() const { return format; }
    void SetFormat(const CString& value) { format = value; }
    CString GetExpression() const { return Expression; }
    void SetExpression(const CString& value) { Expression = value; }
    // The labels' own look, for a definition that gives none: visible, Arial
    // 10 in black, a thin black border, grey background not filled.
    explicit CCategoryLabel(CChart* chart_);
    std::unique_ptr<CCategoryLabel> Clone() const { return std::make_unique<CCategoryLabel>(*this); }

    int GetBoxWidth() const { return boxwidth; }
    int GetBoxHeight() const { return boxheight; }
    void SetBoxHeight(int value) { boxheight = value; }

private:
    int visible = 0;
    CString format;
    CString Expression;
    int boxwidth = 0;
    int boxheight = 0;
};
