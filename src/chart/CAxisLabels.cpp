// The title, labels, axis legend and tick marks of an axis. While it walks
// the ticks the axis records where the grid's lines lie; the grid draws
// them later in the same chart drawing.

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CChart.h"
#include "chart/CGrid.h"
#include "chart/ChartLineScopes.h"
#include "chart/ChartValueFormat.h"
#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/CProbPaperGraph.h"
#include "chart/csupporter/ChartStyledLines.h"
#include "chart/csupporter/ChartTextLayout.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/CheckedCast.h"
#include "platform/Exceptions.h"

namespace {

// Halves go up, towards positive infinity: 2.5 gives 3 and -2.5 gives -2. The radar grid's polygon
// corners are rounded this way.
int RoundHalfUp(double v) {
    return platform::SaturatingCast<int>(std::floor(v + 0.5));
}

// Integer division with a zero divisor taken as 1.
int DivideOrSelf(int a, int b) {
    // With b = 0 the dividend comes back unchanged, so a width of 300 over no categories stays 300
    // instead of trapping.
    return b == 0 ? a : a / b;
}

// The same rule for doubles, where a zero divisor would otherwise give an infinity or a NaN that
// then gets cast to a pixel count.
double DivideOrSelfD(double a, double b) {
    return b == 0 ? a : a / b;
}

// A null list and an index outside it both read as an empty text, so callers test IsEmpty() and
// need no bounds check of their own.
CString TextAt(const CStringArray* list, int i) {
    return list && i >= 0 && i < list->GetSize() ? list->GetAt(i) : CString();
}

// Where the tick marks of an axis run and how the mark types offset them.
enum class MarkSide { Horizontal, VerticalLeft, Secondary };

// Gives where a mark starts relative to the axis' base; DrawTickMark then runs it `length` pixels
// right or down from there. With length 6 on a flat axis, type 0 covers base-6 to base (above it,
// as y grows downwards), type 1 covers base to base+6, and type 2 straddles it from base-3.
// VerticalLeft swaps types 0 and 1, so that on both kinds of axis type 0 points towards the inside
// of the plot.
int MarkOffset(MarkSide side, int marktype, int length) {
    switch (marktype) {
    case 0:
        return side == MarkSide::VerticalLeft ? 0 : -length;
    case 1:
        return side == MarkSide::VerticalLeft ? -length : 0;
    case 2:
        // Integer division leaves the odd pixel on the far side: length 5 runs from base-2 to
        // base+3.
        return -length / 2;
    default:
        return 0;
    }
}

} // namespace

// What the steps of drawing an axis' labels and marks share: the plot and
// chart areas, the kind of chart, the font sizes, and what the earlier steps
// worked out (where the title, labels and tick base go, the thinning
// interval).
struct CAxis::LabelPass {
    int px = 0, py = 0, pw = 0, ph = 0; // the plot rectangle
    int cx = 0, cy = 0, cw = 0, ch = 0; // the plot area
    // The chart type from MajorType(), tested throughout to tell horizontal bars, radar and the
    // value-placed kinds apart.
    int mt = 0;
    bool box = false, radar = false, numericX = false, statistical = false;
    // Label and title font sizes, the heights of the label and legend blocks (lines times font
    // size), and the length of a major tick.
    int fs = 0, tfs = 0, h = 0, lh = 0, T = 0;
    // The margins, then the zero positions of axes 0 and 1 as offsets from the plot's left and top
    // edges, then the 3D depth, which is 0 unless the chart's dimension is 3.
    int Lm = 0, Rm = 0, Bm = 0, z0 = 0, z1 = 0, depth = 0;
    // Used as divisors, so a count of zero is stored as 1.
    int catCount = 1, ticks = 1;
    bool axisLegend = false;
    // Where the title box, the labels and the tick base go.
    int tx = 0, ty = 0, tw = 0, th = 0;
    // `base` is the coordinate the tick marks start from: a y on a flat axis, an x on an upright
    // one. `fw` is the width of a value label's box.
    int labelX = 0, labelY = 0, legendY = 0, base = 0, fw = 0;
    MarkSide side = MarkSide::Secondary;
    // The tick labels: their count, and the category box's width and slot.
    int n = 0, boxWidth = 0, slot = 0;
    // Thinning: an interval j that drops label i when i mod j > 0.
    int j = 0, firstEnd = 0, lastIndex = -1, lastX = 0;
};

// The order of the steps matters. StartLabelPass fills the measures that PlaceTitleAndLabels turns
// into positions; the title uses its own font before the label font is selected; the label count
// and slot must be known before ChooseLabelInterval, which asks CategoryLabelBox for boxes; and
// the labels read the interval it leaves in the pass. The ticks come last and use the base, so
// they are drawn even when the labels are hidden.
void CAxis::DrawLabelsAndMarks(CDC* dc, int ox, int oy, double scale) {
    LabelPass p;
    if (!StartLabelPass(dc, p))
        return;
    MakeAxisLegendTexts();
    PlaceTitleAndLabels(dc, p);
    DrawAxisTitle(dc, p, ox, oy, scale);

    // Without tick values n is 0, and then no label and no major tick is drawn.
    p.n = tickvalues ? tickvalues->GetSize() : 0;
    // In a box chart the categories run along the front edge from corner 1 to corner 6 and not
    // across the plot: corners at x 100 and 400 give a width of 300.
    p.boxWidth = p.box ? TickCorner(6, false) - TickCorner(1, false) : p.pw;
    // The width one label has to itself: 300 pixels over 4 categories give 75. The statistical
    // kinds share the width among the ticks instead.
    p.slot = p.statistical ? DivideOrSelf(p.boxWidth, p.ticks) : DivideOrSelf(p.boxWidth, p.catCount);

    // Selected before the interval is chosen, because one-line labels are measured on this device
    // context and their widths decide which labels fit.
    ChartFontScope labelFont(dc, CreateChartFont(labelfontname, labelfontstyle, p.fs));
    ChooseLabelInterval(dc, p);
    // Hides the labels and the legend row only; tick marks and grid lines below do not depend on
    // it.
    if (labelvisible) {
        ChartTextColorScope color(dc, labelcolor);
        DrawAxisLabels(dc, p, ox, oy, scale);
        DrawAxisLegendRow(dc, p, ox, oy, scale);
    }

    // The category axis starts the grid's recording.
    CGrid* grid = chart->GetGrid();
    // Has to come before the tick steps, which add their lines to the same grid.
    if (type == 0 && grid)
        grid->SetPlotArea(p.pw, p.ph, p.px, p.py);
    // A missing grid counts as major only, so the minor step records nothing yet still draws its
    // marks.
    const bool majorOnly = !grid || grid->GetIsMajor();

    ChartColorPenScope pen(dc, color);
    DrawMajorTicks(dc, p, grid, ox, oy, scale);
    DrawMinorTicks(dc, p, grid, majorOnly, ox, oy, scale);
}

// The plot and chart areas and the chart's kind; false when there is
// nothing to draw on.
bool CAxis::StartLabelPass(CDC* dc, LabelPass& p) {
    // Nothing to draw on ends the pass quietly, but a chart without an axis controller throws,
    // because the margins and zero positions come from it.
    if (!chart || !dc)
        return false;
    CAxisController* controller = chart->GetAxisController();
    if (!controller)
        throw CInvalidArgException();
    const CRect* plot = chart->GetPlotRect();
    // Falls back to the plot rectangle when the chart has no separate area; if that is null as
    // well, the test below ends the pass.
    const CRect* area = chart->GetPlotArea() ? chart->GetPlotArea() : plot;
    if (!plot || !area)
        return false;
    p.px = plot->left, p.py = plot->top, p.pw = plot->right - plot->left, p.ph = plot->bottom - plot->top;
    p.cx = area->left, p.cy = area->top, p.cw = area->right - area->left, p.ch = area->bottom - area->top;
    const int mt = MajorType();
    p.mt = mt;
    const CGraph* majorGraph = chart->GetMajorGraph();
    p.box = majorGraph && majorGraph->GetSubType() == 3;
    p.radar = mt == chart_type::kRadar;
    // On these kinds the category axis carries numbers, so labels and ticks stand at their values
    // and not at even category steps. Type 19 belongs here only while valuekind is 2.
    p.numericX = mt == 7 || mt == 18 || mt == 20 || (mt == 19 && valuekind == 2);
    p.statistical = mt >= 10 && mt <= 15;
    p.fs = labelfontsize, p.tfs = titlefontsize;
    p.h = labellines * p.fs, p.lh = legendlines * p.fs;
    // A major tick is a hundredth of the area's height (category axis) or width (other axes): 350
    // pixels give 3, and the minor ticks, at T / 2, get 1. An area under 100 pixels gives 0.
    p.T = type == 0 ? p.ch / 100 : p.cw / 100;
    p.Lm = controller->GetLeftMargin(), p.Rm = controller->GetRightMargin(),
    p.Bm = controller->GetBottomMargin();
    // Both zero positions are read whichever axis is being drawn, since each axis may sit on the
    // other's zero line.
    p.z0 = controller->GetAxis(0)->GetZeroPosition();
    p.z1 = controller->GetAxis(1)->GetZeroPosition();
    p.depth = chart->GetDimension() == 3 ? chart->GetDepth() : 0;
    // From here on the pass' counts are at least 1. Code that must know of a real zero reads the
    // members categorycount and tickcount.
    p.catCount = categorycount == 0 ? 1 : categorycount;
    p.ticks = tickcount == 0 ? 1 : tickcount;
    p.axisLegend = type == 0 && mt == chart_type::kBar && legendvisible;
    return true;
}

// The corners of a box chart, where an index outside the list reads as 0. As used here, edges 1-0,
// 3-2 and 5-4 are the uprights, each from low to high, and 1-6 is the front edge the categories
// stand along.
int CAxis::TickCorner(int k, bool wantY) const {
    if (k < 0 || k >= static_cast<int>(tickvectors.size()))
        return 0;
    return platform::SaturatingCast<int>(wantY ? tickvectors[static_cast<size_t>(k)]->y
                                               : tickvectors[static_cast<size_t>(k)]->x);
}

CString CAxis::LabelText(int i) const {
    return TextAt(labeltexts.get(), i);
}

double CAxis::TickValue(int i) const {
    return ParseDouble(TextAt(tickvalues.get(), i));
}

// The axis legend's texts: every series name once per category.
void CAxis::MakeAxisLegendTexts() {
    // Built only while there is no list; an existing one is kept as it is. The order is category
    // by category: 2 categories and 3 series give s0 s1 s2 s0 s1 s2, so entry e belongs to
    // category e / seriescount. A series without a name adds an empty text, which holds its place
    // and is skipped when drawn.
    if (!legendtexts) {
        legendtexts = std::make_unique<CStringArray>();
        for (int c = 0; c < categorycount; ++c)
            for (int s = 0; s < seriescount; ++s) {
                const CStringArray* names = chart->GetSeriesNames();
                legendtexts->Add(TextAt(names, s));
            }
    }
}

// Where the title box, the labels and the tick base go.
void CAxis::PlaceTitleAndLabels(CDC* dc, LabelPass& p) {
    const int px = p.px, py = p.py, pw = p.pw, ph = p.ph, cx = p.cx, cy = p.cy, cw = p.cw, ch = p.ch;
    const int mt = p.mt, fs = p.fs, tfs = p.tfs, h = p.h, lh = p.lh, Lm = p.Lm, Rm = p.Rm, Bm = p.Bm;
    const int z0 = p.z0, z1 = p.z1, depth = p.depth;
    const bool box = p.box, radar = p.radar, axisLegend = p.axisLegend;
    // References into the pass, so that each branch below leaves its results there for the drawing
    // steps.
    int& tx = p.tx;
    int& ty = p.ty;
    int& tw = p.tw;
    int& th = p.th;
    int& labelX = p.labelX;
    int& labelY = p.labelY;
    int& legendY = p.legendY;
    int& base = p.base;
    // At least one letter's size, so a label width of 0 still leaves a box.
    p.fw = std::max(fs, labelwidth);
    // Sets the title box along the bottom and returns the y above which labels are stacked. With
    // cy 0, ch 300, vgap 5 and a 12 pixel title that is 283; with the title hidden it is the
    // area's bottom edge, 300.
    auto bottomRow = [&] {
        tx = cx + Lm - 2;
        ty = titlevisible ? cy + ch - vgap - tfs : cy + ch;
        tw = cw - Rm - Lm + 4;
        th = tfs;
        return ty;
    };
    // Horizontal bars turn the chart, so the category axis stands upright at the left and its
    // ticks start from the value axis' zero line.
    if (type == 0 && mt == chart_type::kHBar) {
        tx = cx + hgap - 4, ty = cy, tw = tfs + 4, th = ch - Bm;
        labelX = titlevisible ? cx + tfs + 2 * hgap : cx + hgap;
        base = px + z1;
        p.side = MarkSide::VerticalLeft;
    } else if (type == 0) {
        const int yb = bottomRow();
        // Only labels that are turned and on one line use the measured rotated widths as the
        // height of their band; the others count lines times font size.
        const bool rotatedOneLine = rotatedlabels && onelinelabel;
        const bool legendBelow = axisLegend && legendpos == 1;
        if (rotatedOneLine) {
            // The lowest row is worked out first. If the legend goes below, that row becomes the
            // legend's and the labels move up over it; otherwise the row stays the labels' and the
            // legend goes above.
            labelY = legendBelow ? yb - rotatedlegendwidth - vgap : yb - vgap - rotatedlabelwidth;
            if (axisLegend) {
                if (legendpos == 1) {
                    legendY = labelY;
                    labelY = legendY - vgap - rotatedlabelwidth;
                } else {
                    legendY = labelY - rotatedlegendwidth - vgap;
                }
            }
        } else {
            // The same stacking by line counts. With yb 283, a font size of 10, one legend line,
            // two label lines and vgap 5, a legend below lands at 283-10-5 = 268 and the labels at
            // 268-20-5 = 243.
            labelY = yb - (legendBelow ? legendlines : labellines) * fs - vgap;
            if (axisLegend) {
                if (legendpos == 1) {
                    legendY = labelY;
                    labelY = legendY - h - vgap;
                } else {
                    legendY = labelY - lh - vgap;
                }
            }
        }
        // Labels that sit on a zero line inside the plot hang below it.
        if (drawonzero && axislabelposition && z1 != ph)
            labelY = py + z1 + vgap;
        // The ticks follow the zero line whenever drawonzero is set, even if the labels stay at
        // the bottom because axislabelposition is off.
        base = drawonzero ? py + z1 : py + ph;
        p.side = MarkSide::Horizontal;
    } else if (type == 1 && mt == chart_type::kHBar) {
        // With horizontal bars the value axis lies flat under the plot, so it takes its place from
        // the bottom row too.
        const int yb = bottomRow();
        labelY = yb - h - vgap;
        base = py + ph;
        p.side = MarkSide::Horizontal;
    } else if (type == 1 && radar) {
        // Radar values stand left of the spoke that runs up from the centre. No title box is set,
        // as DrawAxisTitle skips radar charts.
        labelX = px + pw / 2 - labelwidth - 7;
        base = px + pw / 2 - 2;
        p.side = MarkSide::VerticalLeft;
    } else if (type == 1) {
        // Title and labels both move right by sL, which keeps room at the area's left for
        // secondary axes.
        const int sL = LeftSecondaryBands(dc);
        tx = cx + hgap - 4 + sL, ty = cy, tw = tfs + 4, th = ch - Bm;
        labelX = titlevisible ? cx + tfs + 2 * hgap + sL : cx + hgap + sL;
        if (box && !titlevisible)
            labelX = TickCorner(0, false) - hgap + sL;
        // Replaces the place at the area's edge: labels tied to a zero line inside the plot end
        // hgap to its left.
        if (axislabelposition && z0 != 0)
            labelX = px + z0 - hgap - labelwidth;
        base = px + z0;
        p.side = MarkSide::VerticalLeft;
    } else if (type == 3) {
        tx = titlevisible ? cx + cw - hgap - tfs - 4 : cx + cw - hgap, ty = cy, tw = tfs + 4, th = ch - Bm;
        // Stepped out by the depth, since a 3D chart reaches past the plot's right edge.
        labelX = px + pw + depth + hgap;
        base = px + pw;
    } else {
        // Further secondary axes lie s pixels outside the plot, on the right when
        // minorAxisPosition is 1 and on the left otherwise. With px 50, pw 300 and s 40, the base
        // is 390 on the right or 10 on the left.
        const int s = SecondaryOffset(dc);
        if (minorAxisPosition == 1) {
            const int xr = px + pw + s;
            tx = xr + labelwidth + hgap;
            labelX = xr + hgap + depth / 2;
            base = xr;
        } else {
            const int xl = px - hgap - s - labelwidth;
            tx = xl - labelwidth - tfs - 4;
            labelX = xl;
            base = px - s;
        }
        ty = cy, tw = tfs + 4, th = ch - Bm;
    }
}

void CAxis::DrawAxisTitle(CDC* dc, const LabelPass& p, int ox, int oy, double scale) {
    const int mt = p.mt, fs = p.fs, tfs = p.tfs, tx = p.tx, ty = p.ty, tw = p.tw, th = p.th;
    if (titlevisible && !p.radar) {
        ChartTextColorScope color(dc, titlecolor);
        ChartFontScope font(dc, CreateChartFont(titlefontname, titlefontstyle, tfs));
        // The title is an expression evaluated against the chart, so the text drawn can differ
        // from the stored one.
        const CString text = EvaluateChartExpression(chart, CString(), Title, CString("String"));
        // True when exactly one of the two holds: the category axis of an ordinary chart, or
        // another axis of a horizontal bar chart. The rest have upright titles.
        const bool flat = (type == 0) != (mt == chart_type::kHBar);
        if (flat) {
            DrawLabelText(dc, text, tx, ty, tw, th, titlehalign, 1, ox, oy, scale);
        } else if (type == 0 || titlerotation == 0) {
            // The upright category axis of horizontal bars always comes here; titlerotation is
            // only heeded on the other axes.
            DrawVerticalText(dc, text, tx, ty, tw, th, titlehalign, 1, ox, oy, scale);
        } else {
            const int W = MeasureTextWidth(dc, font.Get(), labelfontname, fs, text);
            DrawRotatedLabelText(dc, text, tx, ty + (th - W) / 2, tw, th, ox, oy, scale, titlerotation, 1);
        }
    }
}

// The box of category label i: its x and width before alignment.
void CAxis::CategoryLabelBox(CDC* dc, const LabelPass& p, int i, int& x, int& w, int& y) {
    const int px = p.px, py = p.py, pw = p.pw, ph = p.ph, mt = p.mt, fs = p.fs, catCount = p.catCount;
    const int ticks = p.ticks, labelX = p.labelX, labelY = p.labelY, boxWidth = p.boxWidth, slot = p.slot;
    const bool box = p.box, numericX = p.numericX, statistical = p.statistical;
    // Starts from the slot but never goes below one letter, so crowded categories get boxes that
    // overlap. The thinning steps rely on seeing that.
    w = std::max(fs, slot);
    if (tickcount < categorycount && (numericX || statistical))
        w = DivideOrSelf(pw, ticks);
    y = labelY;
    // Multiplied out before the division so that rounding does not add up from label to label:
    // label 2 with majorstep 3, 400 pixels and 12 categories starts at 200.
    const int step = platform::SaturatingCast<int>(i * majorstep * pw / catCount);
    // Turned labels keep the band under the plot; in a box chart each
    // stands under its category's slot of the box's front edge.
    if (rotatedlabels && box) {
        // Turned labels return before the alignment shift and the clamp to the chart's width, so
        // their x is the plain start of the slot.
        x = platform::SaturatingCast<int>(i * majorstep * boxWidth / catCount) + TickCorner(1, false);
        return;
    }
    if (rotatedlabels) {
        x = step + px;
        return;
    }
    if (onelinelabel) {
        // A one-line label's box is as wide as its text, which may be wider than the slot and
        // reach into its neighbours'.
        w = std::max(GetTextWidth(dc, LabelText(i)), fs);
    }
    w = std::max(w, fs);
    if (box) {
        // One-line boxes are centred in the slot: a 40 pixel text in a slot of 60 moves 10 right,
        // and in a slot of 30 it moves 5 left.
        x = platform::SaturatingCast<int>(i * majorstep * boxWidth / catCount) + TickCorner(1, false) +
            (onelinelabel ? slot / 2 - w / 2 : 0);
        // The front edge may slope, so the label's height is read off the line from corner 1 to
        // corner 6 at its own x.
        y = YAtX(TickCorner(1, false), TickCorner(1, true), TickCorner(6, false), TickCorner(6, true), x) +
            vgap;
    } else if (mt == chart_type::kHBar) {
        x = labelX;
        w = labelwidth;
        // Label i names category i * majorstep, whose slot it stands in.
        const int category = platform::SaturatingCast<int>(i * majorstep);
        // The middle of the category's slot less half the text block. Category 2 of 6 in 300
        // pixels starts at 100, and its middle is 25 further down.
        y = category * ph / catCount + ph / (2 * catCount) + py - fs * labellines / 2;
    } else if (numericX || statistical) {
        x = px + ValueToPixel(TickValue(i)) - w / 2;
    } else {
        x = step + px + (onelinelabel ? slot / 2 - w / 2 : 0);
    }
    // Alignment 0 puts the box's right end where its middle was, 2 puts its left end there, and
    // other values leave it centred.
    if (labelalignment == 0)
        x -= w / 2;
    else if (labelalignment == 2)
        x += w / 2;
    // An end label centred on the plot's edge would run past the
    // chart's edge and be cut off there: it moves inwards until its box
    // ends at the chart's edge. The thinning below sees the moved box.
    if (mt != chart_type::kHBar)
        x = std::max(0, std::min(x, chart->GetWidth() - w));
}

// The top of the box of value label i, centred on its tick.
int CAxis::ValueLabelTop(const LabelPass& p, int i) {
    // ValueToPixel counts from the plot's own edge, so callers add py or, on a flat axis, px.
    return p.py + ValueToPixel(TickValue(i)) - p.h / 2;
}

// Where tick i stands on an upright box edge from `low` (the scale's
// minimum) to `high`: at its value's share of the scale, as the boxes
// reach their values, so that a given end off the step grid and the
// grid values next to it stand at their own heights. A tick on the grid
// keeps its whole-pixel step, the last one (after tickcount steps) on
// the edge's top corner.
int CAxis::TickOnBoxEdge(int low, int high, int i) const {
    const double span = scalemax - scalemin;
    // An empty scale puts the tick at `low`. On a scale from 0 to 95, the value 40 has a share of
    // 0.42; on an edge from y 300 up to 100 that is 84 pixels up, at 216.
    const double share = span > 0 ? (TickValue(i) - scalemin) / span : 0.0;
    const double steps = share * tickcount;
    // The tolerance absorbs rounding in the share, so a value on the grid is not taken for one
    // just beside it. On a scale of 0 to 100 with 5 ticks, 40 is exactly step 2 of 5.
    if (tickcount > 0 && std::fabs(steps - std::round(steps)) < 1e-9)
        return Interpolate(low, high, platform::SaturatingCast<int>(std::round(steps)), tickcount);
    return low + platform::SaturatingCast<int>((high - low) * share);
}

// The thinning interval, and where the first and last labels end.
void CAxis::ChooseLabelInterval(CDC* dc, LabelPass& p) {
    const int px = p.px, py = p.py, pw = p.pw, ph = p.ph, fs = p.fs, h = p.h, catCount = p.catCount;
    const int n = p.n, slot = p.slot;
    int& j = p.j;
    int& firstEnd = p.firstEnd;
    int& lastIndex = p.lastIndex;
    int& lastX = p.lastX;
    // Searched from the end, as trailing labels may be blank. With no text at all lastIndex stays
    // -1 and no interval is chosen.
    for (int i = n - 1; i >= 0; --i)
        if (!LabelText(i).IsEmpty()) {
            lastIndex = i;
            break;
        }
    // When autospace is off, j stays 0 and DropsLabel keeps every label.
    if (autospace && labelvisible && lastIndex >= 0) {
        if (type == 0) {
            int lx = 0, lw = 0, ly = 0;
            CategoryLabelBox(dc, p, lastIndex, lx, lw, ly);
            if (lastvalueend && chart->GetWidth() < lx + lw)
                lx = px + pw - lw / 2;
            lastX = lx;
            // The end of the room the first label needs, counted from the plot's left edge. Turned
            // labels need only a letter or a slot, and wrapped ones share their width among the
            // lines: 120 pixels on 3 lines need 40.
            int e0 = px + categorylabelwidth;
            if (rotatedlabels)
                e0 = px + std::max(fs, slot);
            else if (!onelinelabel)
                e0 = px + DivideOrSelf(categorylabelwidth, labellines);
            // The first label whose box starts at or past that end gives the interval. If the
            // boxes start at 0, 30, 60 and 90 and e0 is 70, j becomes 3 and labels 0, 3, 6 stay.
            // If none starts that far, j stays 0.
            for (int i = 0; i < n; ++i) {
                if (LabelText(i).IsEmpty())
                    continue;
                int x = 0, w = 0, y = 0;
                CategoryLabelBox(dc, p, i, x, w, y);
                if (x >= e0) {
                    j = i;
                    break;
                }
            }
            int a = px;
            // Follows the alignment shift of CategoryLabelBox, so that firstEnd matches where the
            // first label is drawn.
            if (labelalignment == 0)
                a -= categorylabelwidth / 2;
            else if (labelalignment == 2)
                a += categorylabelwidth / 2;
            firstEnd = a + categorylabelwidth;
            if (lastvalueend) {
                const double wc = categorylabelwidth;
                const double gap = lastX - firstEnd;
                // How many labels, each with half its width as a gap, fit between the first and
                // the last. With wc 40 and a gap of 140, k is 2 and 20 pixels are left over.
                const int k = wc > 0 ? platform::SaturatingCast<int>(gap / (1.5 * wc)) : 0;
                const int rest = platform::SaturatingCast<int>(gap - k * 1.5 * wc);
                // A remainder of at least half a label is spread over the k intervals. For 20
                // pixels at 5 per category that is 4 categories over 2 intervals, so j grows by 2.
                if (k > 0 && rest >= wc / 2) {
                    const double perSlot = static_cast<double>(pw) / catCount;
                    int grow = platform::SaturatingCast<int>(DivideOrSelfD(rest, perSlot) / k);
                    if (perSlot < 1)
                        grow /= 2;
                    j += grow;
                }
                // With no room for another label between the ends, the interval is given up; the
                // checks against firstEnd and lastX while drawing decide instead.
                if (k == 0)
                    j = 0;
            }
        } else {
            // The first label that stands at least a letter's height above one at the plot's
            // bottom gives the interval. With py 0, ph 300 and h and fs both 10, the limit is 285;
            // ticks 5 pixels apart have tops at 295, 290 and 285, so j is 2.
            const int limit = py + ph - h / 2 - fs;
            for (int i = 0; i < n; ++i)
                if (!LabelText(i).IsEmpty() && ValueLabelTop(p, i) <= limit) {
                    j = i;
                    break;
                }
        }
    }
}

// An interval of 0 drops nothing, and label 0 is always kept. The category axis' last label is
// exempt under lastvalueend even when it is no multiple of j.
bool CAxis::DropsLabel(const LabelPass& p, int i) const {
    const int j = p.j;
    if (j <= 0 || i % j == 0)
        return false;
    if (type == 0 && lastvalueend && i == p.lastIndex)
        return false;
    return true;
}

// The tick labels, in the label colour. Labels placed at their values can
// stand closer than the texts are large: on a dense numeric x axis, on a
// logarithmic one, at the close ticks of probability paper. Where the ticks
// are evenly spaced, only every k-th label is drawn, k the smallest interval
// at which the kept labels stand apart (flat labels: by half a letter); an
// off-grid end label is not counted in that search. Then any label that would
// still reach the one drawn before it is left out, so an off-grid end label
// gives way to the last grid one. The last label that is always drawn
// (`lastvalueend`) keeps its place and the labels before it give way.
void CAxis::DrawAxisLabels(CDC* dc, const LabelPass& p, int ox, int oy, double scale) {
    const int px = p.px, pw = p.pw, mt = p.mt, fs = p.fs, h = p.h, labelX = p.labelX, labelY = p.labelY;
    const int fw = p.fw, n = p.n, slot = p.slot, firstEnd = p.firstEnd, lastIndex = p.lastIndex,
              lastX = p.lastX;
    const bool box = p.box, radar = p.radar, numericX = p.numericX, statistical = p.statistical;
    // Labels side by side at their values, where neighbours can collide in width. Category labels
    // at even steps, box charts, radar and secondary axes are neither this nor uprightByValue and
    // skip the collision tests.
    const bool flatByValue = !box && !rotatedlabels &&
                             ((type == 0 && (numericX || statistical) && mt != chart_type::kHBar) ||
                              (type == 1 && mt == chart_type::kHBar));
    const bool uprightByValue = type == 1 && !box && !radar && mt != chart_type::kHBar;
    const auto* paper = dynamic_cast<const CProbPaperGraph*>(chart->GetMajorGraph());
    // On probability paper the ticks of the other axes are unevenly spaced, and those of the
    // category axis too under distribution 1. No single stride suits them, so only the test
    // against the label drawn before applies.
    const bool evenTicks =
        !(mt == chart_type::kProbPaper && (type != 0 || (paper && paper->GetDistribution() == 1)));
    // Half a letter between flat labels, at least 1 pixel; labels above one another may touch.
    const int spacing = flatByValue ? std::max(1, fs / 2) : 0;
    // The text's extent along the axis, centred in the box from `at` of
    // length `room`.
    auto extentAlong = [&](int at, int room, const CString& text) {
        // The text is measured and not its box, as boxes are often wider: a 40 pixel text in a box
        // of 60 at 100 covers 110 to 150.
        const int extent = flatByValue ? GetTextWidth(dc, text) : dc->GetTextExtent(text).cy;
        const int from = at + (room - extent) / 2;
        return std::pair<int, int>(from, from + extent);
    };
    auto apart = [&](std::pair<int, int> a, std::pair<int, int> b) {
        // With a spacing of 4, a label ending at 110 is clear of one starting at 114 but not of
        // one starting at 113.
        return !(a.first < b.second + spacing && b.first < a.second + spacing);
    };
    // Tells whether a tick lies a whole number of steps from the first one: from 0 in steps of 20,
    // a last tick at 95 is 4.75 steps away and off the grid.
    auto offGrid = [&](int i) {
        if (majorstep <= 0 || n < 2)
            return false;
        const double steps = (TickValue(i) - TickValue(0)) / majorstep;
        return std::abs(steps - std::round(steps)) > 1e-6;
    };
    int labelStride = 1;
    // Maps each label to its position among those counted for the stride. Blank, dropped and
    // off-grid end labels keep -1 and so escape the stride test, though not the overlap test.
    std::vector<int> strideSlot(static_cast<size_t>(std::max(n, 0)), -1);
    if ((flatByValue || uprightByValue) && evenTicks && labelvisible) {
        std::vector<std::pair<int, int>> placed;
        std::vector<int> placedIndex;
        for (int i = 0; i < n; ++i) {
            const CString text = LabelText(i);
            if (text.IsEmpty() || DropsLabel(p, i) || (i == n - 1 && i > 0 && offGrid(i)))
                continue;
            int x = 0, w = 0, y = 0;
            if (type == 0) {
                CategoryLabelBox(dc, p, i, x, w, y);
                placed.push_back(extentAlong(x, w, text));
            } else if (flatByValue) {
                w = std::max(fs, GetTextWidth(dc, text));
                placed.push_back(extentAlong(px + ValueToPixel(TickValue(i)) - w / 2, w, text));
            } else {
                y = ValueLabelTop(p, i);
                // The same shift as in the drawing loop below. The two must agree, or the stride
                // is worked out for places where the labels are not drawn.
                if (labelalignment == 0)
                    y -= h / 2;
                else if (labelalignment == 2)
                    y += h / 2;
                placed.push_back(extentAlong(y, h + 4, text));
            }
            strideSlot[static_cast<size_t>(i)] = static_cast<int>(placedIndex.size());
            placedIndex.push_back(i);
        }
        // Tries 1, 2, 3 and so on until all neighbours at that distance are apart. Extents 0-10,
        // 6-16 and 12-22 without spacing fail at 1 and pass at 2. If nothing fits, the stride ends
        // at the number of labels and only the first one passes.
        for (labelStride = 1; labelStride < static_cast<int>(placed.size()); ++labelStride) {
            bool fits = true;
            for (size_t a = 0; fits && a + labelStride < placed.size(); a += static_cast<size_t>(labelStride))
                fits = apart(placed[a], placed[a + static_cast<size_t>(labelStride)]);
            if (fits)
                break;
        }
    }
    // INT_MIN means no label has been drawn yet, and INT_MAX below that no place is reserved for
    // the last one.
    std::pair<int, int> drawn(INT_MIN, INT_MIN);
    int keptStart = INT_MAX;
    // Finds the last label's start before the loop, since the labels drawn ahead of it have to
    // leave that place free.
    if (flatByValue && type == 0 && lastvalueend && lastIndex >= 0) {
        int lx = 0, lw = 0, ly = 0;
        CategoryLabelBox(dc, p, lastIndex, lx, lw, ly);
        // Repeats the move the drawing loop makes for the last label, so the reserved place is the
        // one it is drawn at.
        if (labelalignment == 2 && chart->GetWidth() < lx + lw)
            lx = px + pw - lw / 2;
        keptStart = extentAlong(lx, lw, LabelText(lastIndex)).first;
    }
    // False when label i, in the box from `at` of length `room`, is left out.
    auto clearOfPrevious = [&](int i, int at, int room, const CString& text, bool kept) {
        if (!flatByValue && !uprightByValue)
            return true;
        // A kept label passes all three tests: stride, overlap with the label drawn before, and
        // the place reserved for the last one.
        const int slotOf = strideSlot[static_cast<size_t>(i)];
        if (!kept && slotOf >= 0 && slotOf % labelStride != 0)
            return false;
        const std::pair<int, int> e = extentAlong(at, room, text);
        if (!kept && drawn.first != INT_MIN && !apart(e, drawn))
            return false;
        if (!kept && keptStart != INT_MAX && e.second + spacing > keptStart)
            return false;
        // Passing also records the extent as the latest one drawn, so this may be asked only about
        // a label that is then drawn.
        drawn = e;
        return true;
    };
    // The ticks are walked in order, as clearOfPrevious compares only with the one label before.
    for (int i = 0; i < n; ++i) {
        const CString text = LabelText(i);
        if (text.IsEmpty() || DropsLabel(p, i))
            continue;
        if (type == 0) {
            int x = 0, w = 0, y = 0;
            CategoryLabelBox(dc, p, i, x, w, y);
            if (rotatedlabels) {
                // Turned labels are thinned by the interval alone and leave the loop here, before
                // the tests for flat ones.
                DrawRotatedLabelText(dc, text, x, y, std::max(slot, fs + 1), h + 4, ox, oy, scale,
                                     labelrotation, onelinelabel ? 1 : labellines);
                continue;
            }
            const bool last = i == lastIndex;
            // The turned box may start left of the plot; its first
            // category is centred on the box's own first slot.
            const int firstLeft = box ? std::min(px, TickCorner(1, false)) : px;
            if (autospace && onelinelabel &&
                ((!firstvaluestart && x < firstLeft) || (lastvalueend && !last && x + w > lastX)))
                continue;
            // Horizontal bars set their category labels against the box's right side, next to the
            // axis; elsewhere they are centred under their place.
            const int hcode = mt == chart_type::kHBar ? 2 : 1;
            if (lastvalueend && last) {
                if (labelalignment == 2 && chart->GetWidth() < x + w)
                    x = px + pw - w / 2;
                if (clearOfPrevious(i, x, w, text, true))
                    DrawLabelText(dc, text, x, y, w, h + 4, hcode, 0, ox, oy, scale);
                continue;
            }
            // With firstvaluestart a label has to end inside the plot.
            const bool fits = !firstvaluestart || x + w <= px + pw;
            // Leaves out labels that start within the first label's width. With firstEnd 120 and a
            // width of 40, a box starting at 90 is dropped, while 80 and 120 pass.
            const bool clear = i == 0 || x >= firstEnd || x <= firstEnd - categorylabelwidth;
            // clearOfPrevious stands last on purpose: a label already refused by the other two
            // tests must not be recorded as drawn, or it would push out the next one.
            if (fits && clear && clearOfPrevious(i, x, w, text, false))
                DrawLabelText(dc, text, x, y, w, h + 4, hcode, 0, ox, oy, scale);
        } else if (type == 1) {
            int x = labelX, y = 0, w = fw;
            if (box) {
                // Right-aligned against the box's front upright edge at the
                // tick's own height, outside the box: inside it the boxes
                // drawn later would cover them.
                const int yi = TickOnBoxEdge(TickCorner(1, true), TickCorner(0, true), i);
                x = TickOnBoxEdge(TickCorner(1, false), TickCorner(0, false), i) - hgap - fw;
                y = yi - h / 2;
            } else if (mt == chart_type::kHBar) {
                w = std::max(fs, GetTextWidth(dc, text));
                x = px + ValueToPixel(TickValue(i)) - w / 2;
                y = labelY;
            } else {
                y = ValueLabelTop(p, i);
            }
            // The alignment moves upright labels half a block up or down. Horizontal bars leave it
            // out here as they do in the stride count.
            if (mt != chart_type::kHBar) {
                if (labelalignment == 0)
                    y -= h / 2;
                else if (labelalignment == 2)
                    y += h / 2;
            }
            if (mt == chart_type::kHBar) {
                if (clearOfPrevious(i, x, w, text, false))
                    DrawLabelText(dc, text, x, y, w, h + 4, 1, 0, ox, oy, scale);
            } else if (clearOfPrevious(i, y, h + 4, text, false)) {
                DrawLabelText(dc, text, x, y, w, h + 4, 2, 1, ox, oy, scale);
            }
        } else {
            int x = labelX, y = ValueLabelTop(p, i);
            if (box) {
                x = Interpolate(TickCorner(6, false), TickCorner(5, false), i + 1, tickcount + 1) + hgap;
                y = Interpolate(TickCorner(6, true), TickCorner(5, true), i + 1, tickcount + 1) - h / 2;
            }
            if (labelalignment == 0)
                y -= h / 2;
            else if (labelalignment == 2)
                y += h / 2;
            // The text sits on the side facing its axis: at the box's left for an axis on the
            // right, at its right for one on the left.
            DrawLabelText(dc, text, x, y, fw, h + 4, minorAxisPosition == 1 ? 0 : 2, 0, ox, oy, scale);
        }
    }
}

// The axis legend: the series names under each category.
void CAxis::DrawAxisLegendRow(CDC* dc, const LabelPass& p, int ox, int oy, double scale) {
    const int px = p.px, pw = p.pw, fs = p.fs, lh = p.lh, legendY = p.legendY;
    if (p.axisLegend && legendtexts) {
        const int entries = legendtexts->GetSize();
        // One slot per series and category, taken as 1 when either count is zero. With 360 pixels,
        // 3 series and 4 categories each slot is 30 wide, and entry 5 (category 1, series 2)
        // starts at 150 for a majorstep of 1.
        const int slots = seriescount * categorycount == 0 ? 1 : seriescount * categorycount;
        const int lw = pw / slots;
        for (int e = 0; e < entries; ++e) {
            CString text = legendtexts->GetAt(e);
            if (text.IsEmpty())
                continue;
            int bw = entries < seriescount * categorycount ? DivideOrSelf(pw, entries) : std::max(fs, lw);
            int x = platform::SaturatingCast<int>(e * majorstep * pw / slots) + px;
            if (rotatedlabels) {
                DrawRotatedLabelText(dc, text, x, legendY, std::max(lw, fs + 1), lh + 4, ox, oy, scale,
                                     labelrotation, 1);
            } else if (legendtextdir == 1) {
                CString stacked;
                // Writes the name downwards by ending each character with a line break, so "AB"
                // becomes two lines.
                for (int c = 0; c < text.GetLength(); ++c) {
                    stacked += text.Mid(c, 1);
                    stacked += CString("\n");
                }
                DrawLabelText(dc, stacked, x, legendY, std::max(lw, fs + 1), lh + 4, 1, 0, ox, oy, scale);
            } else {
                if (onelinelabel) {
                    // The box takes the text's width and is then centred on the slot, so a long
                    // name spreads evenly to both sides.
                    bw = std::max(GetTextWidth(dc, text), fs);
                    x += lw / 2 - bw / 2;
                }
                DrawLabelText(dc, text, x, legendY, bw, lh + 4, 1, 0, ox, oy, scale);
            }
        }
    }
}

// A tick mark across the axis at `at`, `length` long, placed by its type.
void CAxis::DrawTickMark(CDC* dc, const LabelPass& p, int at, int marktype, int length, int ox, int oy,
                         double scale) {
    // Box charts get no marks on any axis, nor does the value axis of a radar chart. A mark type
    // outside 0 to 2 means none. Callers can therefore ask for a mark without testing these cases.
    const bool noMarks = p.box && type != 1;
    if (marktype < 0 || marktype > 2 || noMarks || (type == 1 && (p.radar || p.box)))
        return;
    // With a base of 300 on a flat axis, type 0 and length 3 give a line from 297 to 300.
    const int from = p.base + MarkOffset(p.side, marktype, length);
    if (p.side == MarkSide::Horizontal)
        DrawScaledThinLine(dc, at, from, at, from + length, ox, oy, scale);
    else
        DrawScaledThinLine(dc, from, at, from + length, at, ox, oy, scale);
}

// The major ticks, and the grid lines they record.
void CAxis::DrawMajorTicks(CDC* dc, const LabelPass& p, CGrid* grid, int ox, int oy, double scale) {
    const int px = p.px, py = p.py, pw = p.pw, ph = p.ph, mt = p.mt, h = p.h, T = p.T, n = p.n;
    const bool box = p.box, radar = p.radar, numericX = p.numericX, statistical = p.statistical;
    // Room for one line per tick and for the closing line at the plot's right edge.
    const int resetCount = std::max(tickcount, n) + 1;
    auto mark = [&](int at, int marktype, int length) {
        DrawTickMark(dc, p, at, marktype, length, ox, oy, scale);
    };
    // A step of 0 means no major ticks, and the grid's lines are then not reset either.
    if (majorstep != 0) {
        // Horizontal bars swap the directions: their category axis records lines across the plot,
        // and their value axis records upright ones.
        if (grid && type == 0)
            mt == chart_type::kHBar ? grid->ResetMajorLines(resetCount)
                                    : grid->ResetVerticalLines(resetCount);
        if (grid && type == 1)
            mt == chart_type::kHBar ? grid->ResetVerticalLines(resetCount)
                                    : grid->ResetMajorLines(resetCount);
        const int cxr = px + pw / 2, cyr = py + ph / 2;
        const std::vector<double> angles = radar ? RadarAngles() : std::vector<double>();
        for (int i = 0; i < n; ++i) {
            // Only ticks with a label text get a mark and a line. Labels left out by thinning
            // still count, as DropsLabel is not asked here.
            if (LabelText(i).IsEmpty())
                continue;
            if (type == 0) {
                if (mt == chart_type::kHBar) {
                    // Here majorstep counts categories and pixelstep is the pixels of one: tick 2
                    // with steps of 3 and 10 stands 60 pixels in.
                    const int y = platform::SaturatingCast<int>(i * majorstep * pixelstep) + py;
                    mark(y, majormarktype, T);
                    if (grid)
                        grid->AddMajorLine(px, y);
                } else {
                    const int x = numericX || statistical
                                      ? px + ValueToPixel(TickValue(i))
                                      : platform::SaturatingCast<int>(i * majorstep * pixelstep) + px;
                    mark(x, majormarktype, T);
                    if (grid)
                        grid->AddVerticalLine(x, py);
                }
            } else if (type == 1) {
                if (mt == chart_type::kHBar) {
                    const int x = px + ValueToPixel(TickValue(i));
                    mark(x, majormarktype, T);
                    if (grid)
                        grid->AddVerticalLine(x, py);
                } else if (radar) {
                    // Tick 0 is the centre, where a polygon would shrink to a point. Without a
                    // grid there is nothing to do, since a radar's value axis has no marks.
                    if (i == 0 || !grid)
                        continue;
                    // The ring's radius is the distance from the centre up to the tick, taken from
                    // the top of its label plus 7. The minor rings use the same formula, so the
                    // two must change together.
                    const int r = cyr - (py + ValueToPixel(TickValue(i)) - h / 2 + 7);
                    std::vector<int> xs, ys;
                    for (double a : angles) {
                        xs.push_back(RoundHalfUp(cxr + std::cos(a) * r));
                        // The sine is subtracted because y grows downwards, so angles turn
                        // counterclockwise on the screen.
                        ys.push_back(RoundHalfUp(cyr - std::sin(a) * r));
                    }
                    grid->AddMajorPolygon(xs.data(), ys.data(), static_cast<int>(xs.size()));
                } else if (box) {
                    if (!grid)
                        continue;
                    int xe[3], ye[3];
                    // One point on each upright edge (corners 1-0, 3-2 and 5-4) at the tick's
                    // height. The middle one is shared, so the grid line bends round the corner
                    // between the walls without a gap.
                    for (int k = 0; k < 3; ++k) {
                        xe[k] = TickOnBoxEdge(TickCorner(2 * k + 1, false), TickCorner(2 * k, false), i);
                        ye[k] = TickOnBoxEdge(TickCorner(2 * k + 1, true), TickCorner(2 * k, true), i);
                    }
                    grid->AddFirstWallSegment(xe[0], ye[0], xe[1], ye[1]);
                    grid->AddSecondWallSegment(xe[1], ye[1], xe[2], ye[2]);
                } else {
                    const int y = py + ValueToPixel(TickValue(i));
                    mark(y, majormarktype, T);
                    if (grid)
                        grid->AddMajorLine(px, y);
                }
            } else {
                // Secondary axes draw marks but record no grid lines.
                mark(py + ValueToPixel(TickValue(i)), majormarktype, T);
            }
        }
        // Category ticks stand where their slots begin, so the plot's right edge needs a line of
        // its own. On value-placed axes the ticks' own values decide where the lines lie.
        if (grid && type == 0 && mt != chart_type::kHBar && !numericX && !statistical)
            grid->AddVerticalLine(px + pw, py);
    }
}

// The minor ticks, and the grid lines they record unless the grid shows
// major lines only.
void CAxis::DrawMinorTicks(CDC* dc, const LabelPass& p, CGrid* grid, bool majorOnly, int ox, int oy,
                           double scale) {
    const int px = p.px, py = p.py, pw = p.pw, ph = p.ph, mt = p.mt, h = p.h, T = p.T;
    const bool box = p.box, radar = p.radar, numericX = p.numericX, statistical = p.statistical;
    auto mark = [&](int at, int marktype, int length) {
        DrawTickMark(dc, p, at, marktype, length, ox, oy, scale);
    };
    const int m = minortickvalues ? minortickvalues->GetSize() : 0;
    // Axes of type 3 and the value axis of a box chart have no minor ticks.
    if (minorstep != 0 && type != 3 && !(type == 1 && box)) {
        auto minorValue = [this](int i) { return ParseDouble(TextAt(minortickvalues.get(), i)); };
        const bool record = grid && !majorOnly;
        if (record && (type == 0 || type == 1)) {
            // The same exchange of directions as for the major lines: exactly one of the two
            // conditions makes the lines upright. Radar rings are stored with the minor lines.
            const bool vertical = (type == 0) != (mt == chart_type::kHBar);
            if (vertical && !radar)
                grid->ResetVerticalLines(m + 2);
            else
                grid->ResetMinorLines(radar ? m : m + 2);
        }
        const int cxr = px + pw / 2, cyr = py + ph / 2;
        for (int i = 0; i < m; ++i) {
            if (type == 0) {
                if (mt == chart_type::kHBar) {
                    // minorpixelstep already is the distance between two minor ticks, so no step
                    // in categories is multiplied in.
                    const int y = platform::SaturatingCast<int>(i * minorpixelstep) + py;
                    mark(y, minormarktype, T / 2);
                    if (record)
                        grid->AddMinorLine(px, y);
                } else {
                    const int x = numericX || statistical
                                      ? px + ValueToPixel(minorValue(i))
                                      : platform::SaturatingCast<int>(i * minorpixelstep) + px;
                    mark(x, minormarktype, T / 2);
                    if (record)
                        grid->AddVerticalLine(x, py);
                }
            } else if (type == 1) {
                if (mt == chart_type::kHBar) {
                    const int x = px + ValueToPixel(minorValue(i));
                    mark(x, minormarktype, T / 2);
                    if (record)
                        grid->AddVerticalLine(x, py);
                } else if (radar) {
                    // Skips the centre as for the major rings, and blank values too, which have no
                    // radius.
                    if (i == 0 || !record || TextAt(minortickvalues.get(), i).IsEmpty())
                        continue;
                    const int r = cyr - (py + ValueToPixel(minorValue(i)) - h / 2 + 7);
                    std::vector<int> xs, ys;
                    for (double a : RadarAngles()) {
                        xs.push_back(RoundHalfUp(cxr + std::cos(a) * r));
                        ys.push_back(RoundHalfUp(cyr - std::sin(a) * r));
                    }
                    grid->AddMinorPolygon(xs.data(), ys.data(), static_cast<int>(xs.size()));
                } else {
                    const int y = py + ValueToPixel(minorValue(i));
                    mark(y, minormarktype, T / 2);
                    if (record)
                        grid->AddMinorLine(px, y);
                }
            } else {
                // As with the major ticks, secondary axes add only marks.
                mark(py + ValueToPixel(minorValue(i)), minormarktype, T / 2);
            }
        }
        // Closes the grid at the far edge, the bottom for lines across the plot and the right for
        // upright ones. Unlike the major step, this includes value-placed axes. The two spare
        // places in the reset above leave room for it.
        if (record && !radar && type <= 1) {
            if (type == 0 && mt == chart_type::kHBar)
                grid->AddMinorLine(px, py + ph);
            else if (type == 1 && mt != chart_type::kHBar)
                grid->AddMinorLine(px, py + ph);
            else
                grid->AddVerticalLine(px + pw, py);
        }
    }
}
