#include "chart/CDataLabel.h"

CDataLabel::CDataLabel(int type_, int visible_, const ChartBoxStyle& style, const CString& format_,
                       const CString& Expression_, int leadervisible_, int leaderthickness_,
                       COLORREF leadercolor_, int leaderstyle_, int labelPosition_, int halign_,
                       int labelrotation_, CChart* chart_)
    : CChartTextBox(style, chart_), type(type_), visible(visible_), format(format_), Expression(Expression_),
      leadervisible(leadervisible_), leaderthickness(leaderthickness_), leadercolor(leadercolor_),
      leaderstyle(leaderstyle_), labelPosition(labelPosition_), halign(halign_),
      labelrotation(labelrotation_) {}

std::array<int, 3> CDataLabel::GetLeaderColorRGB() const {
    return ChartColorTriple(leadercolor, {0, 0, 0});
}

std::unique_ptr<CDataLabel> CloneDataLabel(const CDataLabel& label) {
    return std::make_unique<CDataLabel>(label);
}
