#pragma once
// A chart's data-value labels: the settings of their boxes and texts. The
// graphs collect the labels while they draw; the preview switches them on
// and off with SetVisible.

#include <array>
#include <memory>

#include "chart/CChartTextBox.h"

class CDataLabel : public CChartTextBox {
public:
    CDataLabel(int type_, int visible_, const ChartBoxStyle& style, const CString& format_,
               const CString& Expression_, int leadervisible_, int leaderthickness_, COLORREF leadercolor_,
               int leaderstyle_, int labelPosition_, int halign_, int labelrotation_, CChart* chart_);
    // Copies every setting and the chart.
    CDataLabel(const CDataLabel& other) = default;
    ~CDataLabel() override = default;

    const char* GetKindName() const override { return "CDataLabel"; }

    int GetType() const { return type; }
    void SetType(int value) { type = value; }
    int IsVisible() const { return visible; }
    void SetVisible(int value) { visible = value; }
    int IsTransparent() const { return GetTransparent(); }
    CString GetFormat() const { return format; }
    void SetFormat(const CString& value) { format = value; }
    CString GetExpression() const { return Expression; }
    void SetExpression(const CString& value) { Expression = value; }
    int GetLeaderVisible() const { return leadervisible; }
    void SetLeaderVisible(int value) { leadervisible = value; }
    int GetLeaderThickness() const { return leaderthickness; }
    void SetLeaderThickness(int value) { leaderthickness = value; }
    COLORREF GetLeaderColor() const { return leadercolor; }
    void SetLeaderColor(COLORREF value) { leadercolor = value; }
    int GetLeaderStyle() const { return leaderstyle; }
    void SetLeaderStyle(int value) { leaderstyle = value; }
    int GetLabelPosition() const { return labelPosition; }
    void SetLabelPosition(int value) { labelPosition = value; }
    int GetHAlign() const { return halign; }
    void SetHAlign(int value) { halign = value; }
    int GetLabelRotation() const { return labelrotation; }
    void SetLabelRotation(int value) { labelrotation = value; }
    // {red, green, blue}; {0, 0, 0} for the colour 0.
    std::array<int, 3> GetLeaderColorRGB() const;

private:
    int type = 0;
    int visible = 0;
    CString format;
    CString Expression;
    int leadervisible = 0;
    int leaderthickness = 0;
    COLORREF leadercolor = 0;
    int leaderstyle = 0;
    int labelPosition = 0;
    int halign = 0;
    int labelrotation = 0;
};

// A new copy of the data label's settings (no labels collected).
std::unique_ptr<CDataLabel> CloneDataLabel(const CDataLabel& label);
