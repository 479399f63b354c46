// Drawing the chart's reference lines at the geometry the axes placed.

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "chart/CChart.h"
#include "chart/CHLineController.h"
#include "chart/CHorizontalLine.h"
#include "chart/CVLineController.h"
#include "chart/CVerticalLine.h"
#include "chart/ChartLineScopes.h"
#include "chart/ChartValueFormat.h"
#include "chart/csupporter/ChartStyledLines.h"
#include "chart/csupporter/ChartTextLayout.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/Exceptions.h"

namespace {

// The next geometry entry of a line controller, zeroed; an entry past the
// last is CInvalidArgException.
template <class Info> Info& NextReferenceLineInfo(std::vector<Info>& infos, int& count) {
    if (count < 0 || count >= static_cast<int>(infos.size()))
        throw CInvalidArgException();
    // The cursor moves on by one per call, and Draw later pairs line i with entry i, so entries
    // have to be added or skipped in the order of the lines. After ResetLineInfos(3) a fourth call
    // throws.
    Info& entry = infos[static_cast<size_t>(count++)];
    entry = Info{};
    return entry;
}

// Calls drawOne(line, entry) for every visible line with its geometry
// entry; a visible line without an entry is CInvalidArgException.
template <class Line, class Info, class DrawOne>
void DrawVisibleReferenceLines(const std::vector<std::unique_ptr<Line>>& lines,
                               const std::vector<Info>& infos, DrawOne drawOne) {
    // Both lists share the index, so a null or hidden line still uses up its entry and the lines
    // after it keep theirs. The size check follows the visibility check, so a hidden line past the
    // last entry does not throw.
    for (size_t i = 0; i < lines.size(); ++i) {
        Line* line = lines[i].get();
        if (!line || !line->IsVisible())
            continue;
        if (i >= infos.size())
            throw CInvalidArgException();
        drawOne(*line, infos[i]);
    }
}

} // namespace

CString CHorizontalLine::EvaluateLabel() const {
    return EvaluateChartExpression(chart, CString(), labelExpression, CString("String"));
}

void CHorizontalLine::Draw(CDC* dc, int ox, int oy, double scale, int x, int width, int y) {
    // The label is evaluated even for a hidden line: its expression may
    // have effects the report relies on.
    const CString label = EvaluateLabel();
    if (!visible || !dc)
        return;
    ChartFontScope font(dc, CreateChartFont(labelfontname, labelfontstyle, labelfontsize));
    const int tw = GetTextWidth(dc, label);
    ChartColorPenScope pen(dc, bordercolor);
    DrawScaledLine(dc, x, y, x + width, y, borderthickness, borderstyle, ox, oy, scale);
    ChartTextColorScope color(dc, labelcolor);
    // The label starts 10 units right of the line's end and half a font size higher: x 50, width
    // 200, y 100 and size 10 put it at 260, 95.
    DrawLabelText(dc, label, x + width + 10, y - labelfontsize / 2, tw, labelfontsize, 0, 1, ox, oy, scale);
}

void CHorizontalLine::DrawPolygon(CDC* dc, int ox, int oy, double scale, const int* xs, const int* ys,
                                  int n) {
    // The polygon shows no label, so the result is dropped; the call stands before the guard so
    // that a hidden line's expression still runs.
    EvaluateLabel();
    if (!visible || !dc || !xs || !ys || n <= 0)
        return;
    ChartColorPenScope pen(dc, bordercolor);
    for (int k = 0; k + 1 < n; ++k)
        DrawScaledLine(dc, xs[k], ys[k], xs[k + 1], ys[k + 1], borderthickness, borderstyle, ox, oy, scale);
    // Closes the ring: four points give three edges in the loop and the fourth here.
    DrawScaledLine(dc, xs[n - 1], ys[n - 1], xs[0], ys[0], borderthickness, borderstyle, ox, oy, scale);
}

void CVerticalLine::Draw(CDC* dc, int ox, int oy, double scale, int y, int length, int x) {
    if (!visible || !dc)
        return;
    ChartColorPenScope pen(dc, bordercolor);
    DrawScaledLine(dc, x, y, x, y + length, borderthickness, borderstyle, ox, oy, scale);
}

void CHLineController::ResetLineInfos(int n) {
    // A negative count is taken as 0, since the cast to size_t would turn it into a huge size.
    lineinfos.assign(static_cast<size_t>(std::max(n, 0)), CHLineInfo{});
    infocount = 0;
}

void CHLineController::AddLineInfo(int x, int width, int y) {
    CHLineInfo& entry = NextReferenceLineInfo(lineinfos, infocount);
    entry.x = x;
    entry.width = width;
    entry.y = y;
}

void CHLineController::AddLinePolygon(std::vector<int> xs, std::vector<int> ys, int n) {
    CHLineInfo& entry = NextReferenceLineInfo(lineinfos, infocount);
    // The count is cut to the shorter list before the moves below take the lists away, so
    // DrawPolygon stays inside both: n 6 with 5 xs and 4 ys gives 4.
    n = std::max(0, std::min({n, static_cast<int>(xs.size()), static_cast<int>(ys.size())}));
    entry.polygonx = std::move(xs);
    entry.polygony = std::move(ys);
    entry.polygoncount = n;
}

void CHLineController::Draw(CDC* dc, int ox, int oy, double scale) {
    if (lines.empty() || !chart)
        return;
    // The chart type at drawing time decides which part of an entry is read, so entries must have
    // been added for that type: AddLinePolygon for radar, AddLineInfo otherwise.
    const bool radar = chart->GetMajorGraphType() == chart_type::kRadar;
    DrawVisibleReferenceLines(lines, lineinfos, [&](CHorizontalLine& line, const CHLineInfo& info) {
        if (radar)
            line.DrawPolygon(dc, ox, oy, scale, info.polygonx.data(), info.polygony.data(),
                             info.polygoncount);
        else
            line.Draw(dc, ox, oy, scale, info.x, info.width, info.y);
    });
}

void CVLineController::ResetLineInfos(int n) {
    lineinfos.assign(static_cast<size_t>(std::max(n, 0)), CVLineInfo{});
    infocount = 0;
}

void CVLineController::AddLineInfo(int y, int length, int x) {
    CVLineInfo& entry = NextReferenceLineInfo(lineinfos, infocount);
    entry.y = y;
    entry.length = length;
    entry.x = x;
    entry.placed = true;
}

void CVLineController::SkipLineInfo() {
    // Uses up an entry but leaves it unplaced, so later lines keep their index.
    NextReferenceLineInfo(lineinfos, infocount);
}

void CVLineController::Draw(CDC* dc, int ox, int oy, double scale) {
    // Leaving here for a radar chart also skips the entry check, so vertical lines without
    // geometry do not throw there.
    if (lines.empty() || !chart || chart->GetMajorGraphType() == chart_type::kRadar)
        return;
    DrawVisibleReferenceLines(lines, lineinfos, [&](CVerticalLine& line, const CVLineInfo& info) {
        // A line whose value named no category was never placed; drawing
        // its zeroed entry would put it at the chart's origin.
        if (info.placed)
            line.Draw(dc, ox, oy, scale, info.y, info.length, info.x);
    });
}
