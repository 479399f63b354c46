/*
 * Evaluates the title's expression, measures the result and paints the background, the border and
 * then the text near the top of the chart. Draw takes the vertical offset and box height from the
 * chart's scaled size and the box width from the measured text, so the font has to be in place
 * before any horizontal position is worked out. The scope objects hold the font, pen and text
 * colour for as long as they are needed.
 */
#include "chart/CChartTitle.h"

#include "chart/CChart.h"
#include "chart/ChartLineScopes.h"
#include "chart/ChartValueFormat.h"
#include "chart/csupporter/ChartStyledLines.h"
#include "chart/csupporter/ChartTextLayout.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/CheckedCast.h"

CChartTitle::CChartTitle(int x_, int y_, int width_, int height_, int visible_, const ChartBoxStyle& style,
                         const CString& Expression_, int halign_, CChart* chart_)
    : CChartTextBox(style, chart_), x(x_), y(y_), width(width_), height(height_), visible(visible_),
      Expression(Expression_), halign(halign_) {}

void CChartTitle::Draw(CDC* dc, int x0, int y0, double scale) {
    CChart* chart = GetChart();
    if (!visible || !dc || !chart)
        return;
    int ox = platform::SaturatingCast<int>(chart->GetX() * scale);
    // A chart 500 high at scale 1 gives an offset of 10 and a box height of 50.
    const int oy = platform::SaturatingCast<int>(chart->GetHeight() / 50.0 * scale);
    const int cw = platform::SaturatingCast<int>(chart->GetWidth() * scale);
    const int th = platform::SaturatingCast<int>(chart->GetHeight() * scale) / 10;
    const int fs = platform::SaturatingCast<int>(GetFontSize() * scale);

    const CString text = Expression.IsEmpty()
                             ? CString()
                             : EvaluateChartExpression(chart, CString(), Expression, CString("String"));
    // Selected before the measurement below, because both the alignment and the box width rest on
    // tw.
    ChartFontScope font(dc, CreateChartFont(GetFontName(), GetFontStyle(), fs));
    const int tw = GetTextWidth(dc, text);
    switch (halign) {
    case 0:
        ox += 10;
        break;
    // With cw = 400 and tw = 100 the text starts at 150 and its box runs from 140 to 260.
    case 1:
        ox = (cw - tw) / 2;
        break;
    case 2:
        ox = cw - tw - 10;
        break;
    default:
        break;
    }
    if (!GetTransparent()) {
        CBrush brush;
        brush.CreateSolidBrush(GetBackground());
        FillRectWithBrush(dc, x0 + ox - 10, y0 + oy, tw + 20, th, &brush);
        brush.DeleteObject();
    }
    {
        ChartColorPenScope pen(dc, GetBorderColor());
        DrawStyledRect(dc, x0 + ox - 10, y0 + oy, tw + 20, th, GetBorderThickness(), GetBorderStyle());
    }
    ChartTextColorScope color(dc, GetFontColor());
    // One unit wider than the text, so that a one-character title still fits.
    DrawTextInBox(dc, text, x0 + ox, y0 + oy, tw + 1, th, 0, 0);
}
