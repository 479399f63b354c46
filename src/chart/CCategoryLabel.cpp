#include "chart/CCategoryLabel.h"

#include <algorithm>

#include "chart/CChart.h"
#include "chart/ChartLineScopes.h"
#include "chart/ChartValueFormat.h"
#include "chart/csupporter/ChartGraphShapes.h"
#include "chart/csupporter/ChartTextLayout.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/CDC.h"
#include "platform/Exceptions.h"

CCategoryLabel::CCategoryLabel(int visible_, const ChartBoxStyle& style, const CString& format_,
                               const CString& Expression_, CChart* chart_)
    : CChartTextBox(style, chart_), visible(visible_), format(format_), Expression(Expression_) {}

CCategoryLabel::CCategoryLabel(const CCategoryLabel& other)
    : CChartTextBox(other), visible(other.visible), format(other.format), Expression(other.Expression),
      boxwidth(other.boxwidth), boxheight(other.boxheight) {}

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

void CCategoryLabel::SetCategories(const CStringArray& names, int boxWidth) {
    boxwidth = boxWidth;
    positions.clear();
    for (int i = 0; i < names.GetSize(); ++i)
        positions.emplace_back(i, names.GetAt(i));
    positioncount = 0;
}

void CCategoryLabel::ResetPositions(int n) {
    positions.assign(static_cast<size_t>(std::max(0, n)), CCategoriesInfo());
    positioncount = 0;
}

void CCategoryLabel::AddPosition(int x, int y, int categoryIndex, const CString& name, int width) {
    if (positioncount < 0 || static_cast<size_t>(positioncount) >= positions.size())
        throw CInvalidArgException();
    positions[static_cast<size_t>(positioncount)].Set(x, y, categoryIndex, name, width);
    ++positioncount;
}

CString CCategoryLabel::GetLabelText(const CCategoriesInfo& slot) const {
    CChart* owner = GetChart();
    try {
        if (owner) {
            owner->SetCurrentCategoryIndex(slot.categoryindex);
            owner->SetCurrentSeriesIndex(-1);
        }
        return FormatChartValue(EvaluateChartExpression(owner, slot.name, Expression, CString("STRING")),
                                format);
    } catch (...) {
        return slot.name;
    }
}

int CCategoryLabel::MeasureMaxLines(CDC* dc) {
    const int fs = GetFontSize();
    ChartFontScope font(dc, CreateChartFontByHeight(GetFontName(), GetFontStyle(), fs));
    int most = 1;
    for (const CCategoriesInfo& slot : positions)
        most =
            std::max(most, FitTextToWidth(dc, GetLabelText(slot), font.Get(), GetFontName(), fs, boxwidth));
    return most;
}

void CCategoryLabel::Draw(CDC* dc, int ox, int oy, double scale) {
    if (!dc || !visible)
        return;
    CChart* owner = GetChart();
    const bool radar = owner && owner->GetMajorGraphType() == chart_type::kRadar;
    const int fs = GetFontSize();
    const int t = GetBorderThickness();
    ChartFontScope font(dc, CreateChartFontByHeight(GetFontName(), GetFontStyle(), fs));
    ChartTextColorScope colour(dc, GetFontColor());
    const int previousMode = dc->SetBkMode(TRANSPARENT);
    const bool fixedBox = boxwidth >= 1 && boxheight >= 1;
    const int count = std::min(positioncount, static_cast<int>(positions.size()));
    for (int i = 0; i < count; ++i) {
        const CCategoriesInfo& slot = positions[static_cast<size_t>(i)];
        const CString text = GetLabelText(slot);
        const int w = GetTextWidth(dc, text);
        const int bw = fixedBox ? boxwidth : w;
        const int bh = fixedBox ? boxheight : fs;
        const int left = slot.x - bw / 2 - t;
        const int top = slot.y - fs / 2 - fs - t;
        if (!GetTransparent())
            DrawRectShape(dc, left, top, bw + 2 * t, bh + 2 * t, 1, 0, GetBackground(), 1, GetBackground(),
                          ox, oy, scale);
        dc->SetTextColor(GetFontColor());
        if (radar) {
            const int lines = FitTextToWidth(dc, text, font.Get(), GetFontName(), fs, slot.width);
            DrawLabelText(dc, text, slot.x, slot.y - fs / 2, slot.width, lines * fs, 0, 0, ox, oy, scale);
        } else if (fixedBox) {
            DrawLabelText(dc, text, slot.x - bw / 2, slot.y - fs / 2 - fs, bw, bh, 1, 1, ox, oy, scale);
        } else {
            DrawScaledText(dc, text, slot.x - w / 2, slot.y - fs / 2, ox, oy, scale);
        }
        // Border styles count from solid (0); the shape layer counts from none.
        if (t >= 1)
            DrawRectShape(dc, left, top, bw + 2 * t, bh + 2 * t, t, GetBorderStyle() + 1, GetBorderColor(), 0,
                          GetBackground(), ox, oy, scale);
    }
    dc->SetBkMode(previousMode);
}
