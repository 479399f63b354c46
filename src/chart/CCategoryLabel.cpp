#include "chart/CCategoryLabel.h"

CCategoryLabel::CCategoryLabel(int visible_, const ChartBoxStyle& style, const CString& format_,
                               const CString& Expression_, CChart* chart_)
    : CChartTextBox(style, chart_), visible(visible_), format(format_), Expression(Expression_) {}

namespace {

// Arial 10 in black, a thin black border, a grey background not filled.
ChartBoxStyle DefaultCategoryLabelStyle() {
    ChartBoxStyle style;
    style.fontname = CString("Arial");
    style.fontsize = 10;
    style.borderthickness = 1;
    style.background = 0x00C8C8C8;
    style.transparent = 1;
    return style;
}

} // namespace

CCategoryLabel::CCategoryLabel(CChart* chart_)
    : CCategoryLabel(1, DefaultCategoryLabelStyle(), CString(), CString(), chart_) {}
