// The drawing of a chart's data labels: the slots the graphs collected
// become boxed texts, placed by the chart's major graph type, on top of the
// graphs. Pie and doughnut labels with leader lines are stacked beside the
// pie so that the boxes of one side do not cover each other; line labels
// that share an x are pushed apart and repeats dropped.
//
// All positions are model units of the chart; the toolkit's drawing
// functions scale them and add the origin. Integer divisions truncate.

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <optional>

#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CChart.h"
#include "chart/CDataLabel.h"
#include "chart/CLegend.h"
#include "chart/ChartLineScopes.h"
#include "chart/ChartValueFormat.h"
#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/ChartStyledLines.h"
#include "chart/csupporter/ChartTextLayout.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/CDC.h"
#include "platform/CheckedCast.h"

void CDataLabel::SwapLabels(std::vector<CLabelInfo*>& list, int i, int j) {
    std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
}

// Each pass carries the smallest remaining entry to the front: 30, 10, 20 becomes 10, 30, 20 and
// then 10, 20, 30. A pair with a null entry is skipped, so labels do not move across a null. A
// count larger than the list is cut to its size.
void CDataLabel::SortLabelsByY(std::vector<CLabelInfo*>& list, int n) {
    n = std::min(n, static_cast<int>(list.size()));
    for (int i = 0; i <= n - 2; ++i)
        for (int j = n - 2; j >= i; --j) {
            const CLabelInfo* a = list[static_cast<size_t>(j)];
            const CLabelInfo* b = list[static_cast<size_t>(j) + 1];
            if (!a || !b)
                continue;
            // The tie rule brings equal texts at one y next to each other, which the repeat test
            // in DrawLineLabels needs because it looks at the previous label only.
            if (a->y > b->y || (a->y == b->y && a->valuetext < b->valuetext))
                SwapLabels(list, j, j + 1);
        }
}

// The position comes from the category, the series and S, the number of series names. With S = 4
// and one pie whose slices have mid angles 45, 135, 225 and 315, series 0 and 1 take positions 0
// and 1, series 2 takes 4 - 1 = 3 and series 3 takes 4 - 2 = 2. Without series names S is 0, so a
// first slice in the left half gets position -1 and throws.
std::vector<CLabelInfo*> CDataLabel::OrderPieLabels(const CLabelInfoList& list) const {
    const CChart* owner = GetChart();
    const CStringArray* names = owner ? owner->GetSeriesNames() : nullptr;
    // Held as long long so that the products with the category below do not overflow an int.
    const long long S = names ? names->GetSize() : 0;
    const int size = static_cast<int>(list.size());
    std::vector<CLabelInfo*> order(list.size(), nullptr);
    // Two slices that claim one position both keep their label: the later
    // one is placed after all others instead of replacing the first.
    std::vector<CLabelInfo*> displaced;
    // Distance from the end of the pie's group for the next left-half slice; 1 means the group's
    // last position.
    long long b = 1;
    for (int i = 0; i < size; ++i) {
        CLabelInfo* slot = list[static_cast<size_t>(i)].get();
        if (!slot || slot->valuetext.IsEmpty())
            continue;
        const CLabelInfo* before = i > 0 ? list[static_cast<size_t>(i) - 1].get() : nullptr;
        if (before && before->category != slot->category)
            b = 1;
        // A mid angle of exactly 180 counts as the left half, here and in DrawPieLeaderLabels.
        const double m = slot->startangle + (slot->endangle - slot->startangle) * 0.5;
        long long position = 0;
        if (m < 180) {
            position = slot->category * S + slot->series;
        } else {
            position = (slot->category + 1LL) * S - b;
            ++b;
        }
        // The position is wider than the exception's int index, so it is clamped before the cast.
        if (position < 0 || position >= size)
            throw CLabelSlotException(
                "value labels", static_cast<int>(std::clamp<long long>(position, INT_MIN, INT_MAX)), size);
        CLabelInfo*& at = order[static_cast<size_t>(position)];
        if (at)
            displaced.push_back(slot);
        else
            at = slot;
    }
    // The result can therefore be longer than the list of slots, and a place in it is not a slot
    // index.
    order.insert(order.end(), displaced.begin(), displaced.end());
    return order;
}

// The indexes have to go back with the lists: one left above 0 would make CollectedLabelSlots
// throw for the missing list at the next drawing.
void CDataLabel::ClearLabels() {
    valuelabels.reset();
    accumlabels.reset();
    nextvaluelabel = 0;
    nextaccumlabel = 0;
}

namespace {

// Which text a slot shows and when it is passed over.
struct LabelTextRule {
    bool byType;    // the percentage text when the label shows percentages
    bool drawEmpty; // an empty text still gets its box
    int zeroTest;   // with a major subtype other than 0: 1 skips value 0, 2 also below 0
    bool normalise; // the number's short text unless the chart keeps its digits
    const char* kind;
};

// For vertical bars, horizontal bars and lines. With a subtype other than 0 a value of 0 gets no
// label, while -5 still does.
constexpr LabelTextRule kLabelNumberRule{true, false, 1, true, "NUMBER"};
// As above, but values below 0 are passed over as well.
constexpr LabelTextRule kLabelPieRule{true, false, 2, true, "NUMBER"};
constexpr LabelTextRule kLabelPointRule{false, false, 0, false, "STRING"};
// Differs from the point rule only in keeping empty texts, so a minor point without text still
// gets a box.
constexpr LabelTextRule kLabelMinorPointRule{false, true, 0, false, "STRING"};
// Has no zero test, so a minor value of 0 is labelled whatever the subtype.
constexpr LabelTextRule kLabelMinorNumberRule{false, false, 0, true, "NUMBER"};

// Placement goes by value and not by text, so the sign and the test for zero follow the data even
// when the expression or the format changes what is shown.
struct ShownLabel {
    CString text;
    double value = 0; // the raw text's number, after normalising
};

// The outer box in model units, with the border's padding included.
struct LabelBox {
    int left;
    int top;
    int width;
    int height;
};

// The filled slots 0 .. next - 1 of a list; a next index beyond the list
// is refused.
std::vector<CLabelInfo*> CollectedLabelSlots(CLabelInfoList* list, int next, const char* name) {
    // A null list has size 0: with an index of 0 the result is empty and the list is not touched.
    const int size = list ? static_cast<int>(list->size()) : 0;
    if (next > size)
        throw CLabelSlotException(name, size, size);
    std::vector<CLabelInfo*> out;
    // The pointers are borrowed from the list, and the layouts write new positions through them.
    for (int i = 0; i < next; ++i)
        out.push_back((*list)[static_cast<size_t>(i)].get());
    return out;
}

// Halves away from zero.
int RoundLabelCoord(double v) {
    // 2.5 becomes 3 and -2.5 becomes -3.
    return static_cast<int>(std::lround(v));
}

// The point at theta degrees (clockwise from 12 o'clock) on the ellipse
// inscribed in the box.
CPoint LabelEllipsePoint(double left, double top, double width, double height, double theta) {
    // For a box at (0, 0) of 100 by 100, 0 degrees gives (50, 0), 90 gives (100, 50) and 180 gives
    // (50, 100). Top is subtracted by the cosine because y grows downwards.
    const double r = theta * M_PI / 180.0;
    return CPoint(RoundLabelCoord(left + width / 2 + (width / 2) * std::sin(r)),
                  RoundLabelCoord(top + height / 2 - (height / 2) * std::cos(r)));
}

// The slice's mid angle rounded to a whole degree, unless that lands on the
// slice's start.
double LabelDrawingAngle(double start, double mid) {
    // A mid angle of 47.6 becomes 48. A thin slice that starts at 10 with its middle at 10.3 keeps
    // 10.3, since 10 would put the label on the slice's edge.
    const double rounded = std::round(mid);
    return rounded == start ? mid : rounded;
}

// Also covers any space between the two, so a gap inside a stack counts as taken.
CRect LabelUnion(const CRect& a, const CRect& b) {
    return CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
}

// True when the label's top or bottom edge lies in the rows of u or when the label spans them all.
// Touching is no overlap: against rows 20 to 40, a label of height 10 is free at top 10 and at top
// 40, but not at top 11.
bool LabelRowsOverlap(const CRect& u, int top, int height) {
    return (u.top <= top && top < u.bottom) || (u.top <= top + height && top + height <= u.bottom) ||
           (top < u.top && top + height > u.bottom);
}

// Lays out and paints the labels for one call of Draw. Each layout asks Shown for the text,
// measures it, finds a place and hands the box to DrawBox. The bar and line layouts write the new
// y back into the slots, so the graphs have to collect afresh before another drawing; otherwise
// the labels would move a second time.
class DataLabelPainter {
public:
    // Keeps plain references to the label, the chart and the device, which must outlive the
    // painter.
    DataLabelPainter(CDataLabel& label, CChart* chart, CDC* dc, int ox, int oy, double scale)
        : label(label), chart(chart), dc(dc), ox(ox), oy(oy), scale(scale), fs(label.GetFontSize()),
          bt(label.GetBorderThickness()) {
        const ChartGraphList& graphs = chart->GetGraphs();
        // The first graph decides the subtype for all labels; without one it counts as 0.
        subtype = !graphs.empty() && graphs.front() ? graphs.front()->GetSubType() : 0;
        majorType = chart->GetMajorGraphType();
        minorType = chart->GetMinorGraphType();
    }

    void DrawAll() {
        switch (majorType) {
        case chart_type::kHBar:
            DrawHBarLabels();
            break;
        case chart_type::kDot:
            DrawPointLabels();
            // A dot chart labels its minor graph only when that is a dot graph too; bubble and map
            // charts below ask for a different type.
            if (subtype == 0 && minorType != chart_type::kNone && minorType == majorType)
                DrawMinorPointLabels();
            break;
        case chart_type::kBubble:
        case chart_type::kMap: {
            DrawPointLabels();
            const std::vector<CLabelInfo*> values = ValueSlots();
            // The last collected value slot alone decides here: if its text is empty, the minor
            // labels are left out.
            const bool lastHasText = !values.empty() && !values.back()->valuetext.IsEmpty();
            if (subtype == 0 && minorType != chart_type::kNone && minorType != majorType && lastHasText)
                DrawMinorPointLabels();
            break;
        }
        case chart_type::kPie:
        case chart_type::kDoughnut:
            // With leader lines the labels are kept apart beside the pie; without them each one is
            // put on its slice with no regard to its neighbours.
            if (label.GetLeaderVisible())
                DrawPieLeaderLabels();
            else
                DrawPieRingLabels();
            break;
        case chart_type::kProbPaper:
            DrawPointLabels();
            break;
        case chart_type::kLine:
            DrawLineLabels();
            if (minorType != chart_type::kNone)
                DrawMinorBarLabels();
            break;
        default:
            DrawBarLabels();
            if (minorType != chart_type::kNone)
                DrawMinorBarLabels();
            break;
        }
    }

private:
    std::vector<CLabelInfo*> ValueSlots() const {
        return CollectedLabelSlots(label.GetValueLabels(), label.GetNextValueLabel(), "value labels");
    }
    std::vector<CLabelInfo*> MinorSlots() const {
        return CollectedLabelSlots(label.GetAccumLabels(), label.GetNextAccumLabel(), "minor graph labels");
    }

    // No result means that the slot gets neither text nor box. Otherwise the raw text is chosen,
    // tested for zero, shortened if the chart does not keep its digits, and last put through the
    // expression and the format.
    std::optional<ShownLabel> Shown(const CLabelInfo& slot, const LabelTextRule& rule) const {
        CString raw = rule.byType && label.GetType() != 0 ? slot.percenttext : slot.valuetext;
        if (raw.IsEmpty() && !rule.drawEmpty)
            return std::nullopt;
        // Tested on the raw text, before shortening, so a small value that would be shortened is
        // still judged by its own number. If percentages are shown, the percentage is what is
        // tested.
        if (rule.zeroTest != 0 && subtype != 0) {
            const double v = ParseDouble(raw);
            if (rule.zeroTest == 2 ? v <= 0 : v == 0)
                return std::nullopt;
        }
        if (rule.normalise && chart->GetPreserveDigit() == 0)
            raw = NumberToLabelText(ParseDouble(raw));
        // The evaluation below works on the chart, so the chart has to point at this slot's graph,
        // series and category first. The three settings stay in place after the call.
        chart->SetCurrentPointGraph(slot.major);
        chart->SetCurrentSeriesIndex(slot.series);
        chart->SetCurrentCategoryIndex(slot.category);
        ShownLabel out{raw, ParseDouble(raw)};
        try {
            out.text = FormatChartValue(
                EvaluateChartExpression(chart, raw, label.GetExpression(), CString(rule.kind)),
                label.GetFormat());
        } catch (...) {
            // A label whose expression or mask fails shows its value as it is.
            out.text = raw;
        }
        return out;
    }

    // Measures with the font that Draw selected at its unscaled size, so the widths are in the
    // same model units as the slots.
    int TextWidth(const CString& text) const { return GetTextWidth(dc, text); }
    CSize Measure(const CString& text) const {
        const std::unique_ptr<CRect> r = MeasureTextBlock(dc, text);
        return CSize(r->Width(), r->Height());
    }

    // Background, text, border, all on the one box.
    template <typename DrawText> void DrawBox(const LabelBox& box, DrawText drawText) {
        dc->SetBkMode(TRANSPARENT);
        CBrush brush;
        CGdiObject* previousBrush = nullptr;
        if (label.GetTransparent()) {
            previousBrush = dc->SelectStockObject(NULL_BRUSH);
        } else {
            brush.CreateSolidBrush(label.GetBackground());
            previousBrush = dc->SelectObject(&brush);
            FillScaledRect(dc, box.left, box.top, box.width, box.height, ox, oy, scale);
        }
        dc->SetTextColor(label.GetFontColor());
        drawText();
        {
            ChartColorPenScope pen(dc, label.GetBorderColor());
            DrawScaledStyledRect(dc, box.left, box.top, box.width, box.height, bt, label.GetBorderStyle(), ox,
                                 oy, scale);
        }
        // The old brush goes back first, because GDI does not delete a brush that is still
        // selected into a device context.
        if (previousBrush)
            dc->SelectObject(previousBrush);
        brush.DeleteObject();
    }

    void DrawLeaderLine(int x1, int y1, int x2, int y2) {
        ChartColorPenScope pen(dc, label.GetLeaderColor());
        DrawScaledLine(dc, x1, y1, x2, y2, label.GetLeaderThickness(), label.GetLeaderStyle(), ox, oy, scale);
    }

    // --- Horizontal bars ------------------------------------------------
    void DrawHBarLabels() {
        const CRect* legendRect = chart->GetLegendRect();
        const CLegend* legend = chart->GetLegend();
        const CRect* plot = chart->GetPlotRect();
        for (CLabelInfo* slot : ValueSlots()) {
            const std::optional<ShownLabel> shown = Shown(*slot, kLabelNumberRule);
            if (!shown)
                continue;
            const int w = TextWidth(shown->text);
            const int x = slot->x, y = slot->y;
            int o = 0;
            // Centred on the bar's end, or 2 units beside it. For a text 30 wide, a value of 0 or
            // more starts at x + 2, and a negative one starts at x - 32 and ends at x - 2.
            if (subtype != 0 || label.GetLabelPosition() == 1)
                o = -(w / 2);
            else
                o = shown->value >= 0 ? 2 : -2 - w;
            const bool clash =
                legendRect && legend && legend->GetPosition() == 3 && x + o + w > legendRect->left;
            if (clash) {
                // Wrapped into the room left up to the legend.
                const int A = legendRect->left - (x + o) + bt;
                // A makes the box end exactly at the legend: with the legend at 300, the text at
                // 250 and a border of 1, A is 51 and the box runs from 249 to 300. Its height
                // grows by one font size for each wrapped line.
                const int n = CountWrappedLines(dc, shown->text, A);
                DrawBox({x + o - bt, y - bt - fs, A, fs * n + 2 * bt}, [&] {
                    DrawLabelText(dc, shown->text, x + o, y - fs, legendRect->left - bt - x - o,
                                  fs * n + 2 * bt, 3, 0, ox, oy, scale);
                });
                continue;
            }
            int L = x + o;
            // Only one correction is made, and the right edge of the chart comes first. A text
            // starting left of the plot is moved to the value axis' zero position plus the
            // thickness of the category axis; a missing axis adds 0.
            if (x + o + w > chart->GetX() + chart->GetWidth()) {
                L = chart->GetX() + chart->GetWidth() - w;
            } else if (plot && x + o < plot->left) {
                const CAxisController* axes = chart->GetAxisController();
                const CAxis* value = axes ? axes->FindAxis(1) : nullptr;
                const CAxis* category = axes ? axes->FindAxis(0) : nullptr;
                L = plot->left + (value ? value->GetZeroPosition() : 0) +
                    (category ? category->GetThickness() : 0);
            }
            // The box is centred on y. The text is given the y of the box's bottom less the
            // padding, not of its top.
            DrawBox({L - bt, y - fs / 2 - bt, w + 2 * bt, fs + 2 * bt},
                    [&] { DrawScaledText(dc, shown->text, L, y + fs / 2, ox, oy, scale); });
        }
    }

    // --- Dot, probability-paper, bubble and map points ------------------
    void DrawPointLabel(const CLabelInfo& slot, const LabelTextRule& rule) {
        const std::optional<ShownLabel> shown = Shown(slot, rule);
        if (!shown)
            return;
        const int w = TextWidth(shown->text);
        const int x = slot.x, y = slot.y;
        // With a font size of 10, a border of 1 and y = 100 the box runs from 83 to 95, so it
        // clears the point by half a font size.
        DrawBox({x - w / 2 - bt, y - 3 * fs / 2 - bt - 1, w + 2 * bt, fs + 2 * bt},
                [&] { DrawScaledText(dc, shown->text, x - w / 2, y - fs / 2 - 1, ox, oy, scale); });
    }

    void DrawPointLabels() {
        for (CLabelInfo* slot : ValueSlots())
            DrawPointLabel(*slot, kLabelPointRule);
    }

    // The box follows the text, which stands above the point as the value
    // labels' do.
    void DrawMinorPointLabels() {
        for (CLabelInfo* slot : MinorSlots())
            DrawPointLabel(*slot, kLabelMinorPointRule);
    }

    // --- Bars and every other type ----------------------------------------
    void DrawBarLabels() {
        const int rotation = label.GetLabelRotation();
        for (CLabelInfo* slot : ValueSlots()) {
            const std::optional<ShownLabel> shown = Shown(*slot, kLabelNumberRule);
            if (!shown)
                continue;
            const CSize size = Measure(shown->text);
            const int W = size.cx, H = size.cy;
            const int x = slot->x, y = slot->y;
            // The starting case: the bottom of the box rests on y. A value of 0 keeps this place
            // with subtype 0, even when the label position asks for centring.
            int top = y - 2 * bt - H;
            if (subtype != 0) {
                top = y - (2 * bt + H) / 2;
            } else if (shown->value != 0) {
                // Turned text is as tall as it was wide, so W takes the place of H. When it would
                // pass the top of the chart it starts at 1: y = 40, W = 60 and a border of 1 give
                // -22, hence 1.
                if (label.GetLabelPosition() == 1)
                    top = y - (2 * bt + H) / 2;
                else if (rotation != 0)
                    top = y - 2 * bt - W < 0 ? 1 : y - 2 * bt - W;
            }
            slot->y = top;
            if (rotation == 0) {
                DrawBox({x - W / 2 - bt, top, W + 2 * bt, H + 2 * bt}, [&] {
                    DrawLabelText(dc, shown->text, x - W / 2, top + 2 * bt, W, H, label.GetHAlign(), 0, ox,
                                  oy, scale);
                });
            } else {
                // Width and height change places for turned text, and the box is centred on x by
                // H.
                DrawBox({x - H / 2 - bt, top, H + 2 * bt, W + 2 * bt}, [&] {
                    DrawRotatedLabelText(dc, shown->text, x - H / 2, top, H, W, ox, oy, scale, rotation, 1);
                });
            }
        }
    }

    // Minor-graph labels of line and bar-type charts.
    void DrawMinorBarLabels() {
        const int rotation = label.GetLabelRotation();
        // Shifts the text from its place just above y. With a font size of 10, a shift of 5
        // centres a text 10 high on the point, while -2 leaves a gap of 2 units.
        const int d = subtype == 0 && label.GetLabelPosition() == 1 ? fs / 2 : -2;
        // Rotation counts for bar and cylinder charts only; minor labels of the other types stay
        // level.
        const bool turned =
            rotation != 0 && (majorType == chart_type::kBar || majorType == chart_type::kCylinder);
        for (CLabelInfo* slot : MinorSlots()) {
            const std::optional<ShownLabel> shown = Shown(*slot, kLabelMinorNumberRule);
            if (!shown)
                continue;
            const int x = slot->x, y = slot->y;
            if (!turned) {
                // Fill and border share the measured box, so a text of
                // several lines is not filled on one line's height only.
                const CSize size = Measure(shown->text);
                const int W = size.cx, H = size.cy;
                DrawBox({x - W / 2 - bt, y + d - H - bt, W + 2 * bt, H + 2 * bt}, [&] {
                    DrawLabelText(dc, shown->text, x - W / 2, y + d - H, W, H, label.GetHAlign(), 0, ox, oy,
                                  scale);
                });
                continue;
            }
            const int w = TextWidth(shown->text);
            // With y = 50 and d = -2, a text 40 long starts at 8, while one 60 long does not fit
            // above the point and starts at 1.
            const int t = y - w < 0 ? 1 : y - w + d;
            // The turned text runs inside its border.
            DrawBox({x - fs / 2 - bt, t - bt, fs + 2 * bt, w + 2 * bt}, [&] {
                DrawRotatedLabelText(dc, shown->text, x - fs / 2, t, fs, w, ox, oy, scale, rotation, 1);
            });
        }
    }

    // --- Pies and doughnuts ----------------------------------------------
    // A slice's shown label, measured, with the slice's ellipse box and start
    // angle: where both placements of pie labels start from.
    struct ShownPieLabel {
        CString text;
        int W, H;
        // Held as doubles so that fractions such as ws / 12 are not truncated before the ellipse
        // points are rounded.
        double xs, ys, ws, hs, a;
    };

    std::optional<ShownPieLabel> ShownPieSlot(const CLabelInfo& slot) const {
        const std::optional<ShownLabel> shown = Shown(slot, kLabelPieRule);
        if (!shown)
            return std::nullopt;
        const CSize size = Measure(shown->text);
        return ShownPieLabel{shown->text,
                             size.cx,
                             size.cy,
                             static_cast<double>(slot.x),
                             static_cast<double>(slot.y),
                             static_cast<double>(slot.width),
                             static_cast<double>(slot.height),
                             slot.startangle};
    }

    // The bordered box of a pie label whose text starts at (left, top + 2bt).
    void DrawPieLabelBox(const CString& text, int left, int top, int W, int H) {
        DrawBox({left - bt, top, W + 2 * bt, H + 2 * bt}, [&] {
            DrawLabelText(dc, text, left, top + 2 * bt, W, H, label.GetHAlign(), 1, ox, oy, scale);
        });
    }

    // --- Pies and doughnuts with leader lines -----------------------------
    struct PlacedPieLabel {
        // The slice's ellipse box serves as the identity of its pie: labels with the same four
        // numbers belong to one pie.
        int pieX, pieY, pieW, pieH;
        bool right;
        // The text's area only; the border's padding is added as the gap in the comparisons.
        CRect rect;
    };

    void DrawPieLeaderLabels() {
        CLabelInfoList* list = label.GetValueLabels();
        if (!list)
            return;
        // The whole reserved list is passed, not just the filled part; OrderPieLabels skips
        // unfilled slots because their text is empty.
        const std::vector<CLabelInfo*> order = label.OrderPieLabels(*list);
        // A box reaches 2bt beyond its text's height, so bordered labels need that much more room;
        // without a border they may touch.
        const int gap = label.GetBorderStyle() != 0 ? 2 * bt : 0;
        const int chartWidth = chart->GetWidth();
        // The area of the current stack. It is empty until the first label is placed.
        std::optional<CRect> U;
        std::vector<PlacedPieLabel> placed;
        for (CLabelInfo* slot : order) {
            if (!slot)
                continue;
            const std::optional<ShownPieLabel> shown = ShownPieSlot(*slot);
            if (!shown)
                continue;
            const int W = shown->W, H = shown->H;
            const double xs = shown->xs, ys = shown->ys, ws = shown->ws, hs = shown->hs, a = shown->a;
            const double m = a + (slot->endangle - a) * 0.5;
            const double theta = LabelDrawingAngle(a, m);
            // Both ellipses share the pie's centre. For a pie 120 wide at x = 100, the line starts
            // on an ellipse from 110 to 210, inside the slice, and ends on one from 90 to 230,
            // outside the pie.
            const CPoint P1 = LabelEllipsePoint(xs + ws / 12, ys + hs / 12, 5 * ws / 6, 5 * hs / 6, theta);
            const CPoint P2 = LabelEllipsePoint(xs - ws / 12, ys - hs / 12, 7 * ws / 6, 7 * hs / 6, theta);
            DrawLeaderLine(P1.x, P1.y, P2.x, P2.y);

            const bool right = m < 180;
            // Lines up the labels of each side in a column: for the same pie, right labels start
            // at 230 and a left label 40 wide runs from 50 to 90. One at exactly 180 degrees is
            // centred on the left edge, 90.
            int ax = right ? platform::SaturatingCast<int>(xs - ws / 12 + 7 * ws / 6)
                           : platform::SaturatingCast<int>(xs - ws / 12);
            if (m == 180)
                ax -= W / 2;
            else if (m > 180 && m <= 360)
                ax -= W;
            int top = P2.y - H / 2;
            int left = ax;
            bool moved = false;
            // A label pulled back into the chart no longer has its column's edge, so moved makes
            // it count as being in the column of the stack.
            if (ax < 0) {
                left = bt;
                moved = true;
            } else if (ax + W > chartWidth) {
                left = chartWidth - bt - W;
                moved = true;
            }

            // A label joins the stack when it shares its column (or overlaps
            // it across) and its rows; it then goes below the stack on the
            // right side and above it on the left.
            const bool sameColumn = U && (left == U->left || (!right && left + W == U->right) || moved ||
                                          (left < U->right && left + W > U->left));
            const bool stacked = sameColumn && LabelRowsOverlap(*U, top, H);
            // With a stack on rows 40 to 60, a gap of 2 and a height of 20, a right label goes to
            // 62 and a left one to 18.
            if (stacked)
                top = right ? U->bottom + gap : U->top - H - gap;
            CRect R(left, top, left + W, top + H);
            // Labels dropped from the stack still hold their place: a label
            // of the same side of the same pie never covers one of them,
            // counting the 2bt that a bordered box adds below its text.
            for (bool clear = false; !clear;) {
                // One move can push the label onto another one, so the whole list is checked again
                // until a pass finds no clash.
                clear = true;
                for (const PlacedPieLabel& p : placed) {
                    if (p.right != right || p.pieX != slot->x || p.pieY != slot->y || p.pieW != slot->width ||
                        p.pieH != slot->height)
                        continue;
                    const CRect& q = p.rect;
                    if (left < q.right && q.left < left + W && top < q.bottom + gap &&
                        q.top < top + H + gap) {
                        // Right labels move down only and left labels up only, each time past the
                        // label they met. That is why the search ends; moving both ways could go
                        // on forever.
                        top = right ? q.bottom + gap : q.top - H - gap;
                        R = CRect(left, top, left + W, top + H);
                        clear = false;
                    }
                }
            }
            // A label that misses the stack starts a new one, and the old stack is remembered in
            // placed alone.
            if (stacked)
                U = LabelUnion(*U, R);
            else
                U = R;
            placed.push_back({slot->x, slot->y, slot->width, slot->height, right, R});

            // Joins the outer end of the leader to the label, 2 units short of its side and at
            // half its text height. It is left out when that end is already as close.
            if (right && P2.x < left - 2)
                DrawLeaderLine(P2.x, P2.y, left - 2, top + H / 2);
            else if (!right && P2.x > left + W + 2)
                DrawLeaderLine(P2.x, P2.y, left + W + 2, top + H / 2);
            DrawPieLabelBox(shown->text, left, top, W, H);
        }
    }

    // --- Pies and doughnuts without leader lines: on a ring in the slice ---
    void DrawPieRingLabels() {
        const bool doughnut = majorType == chart_type::kDoughnut;
        const int chartWidth = chart->GetWidth();
        for (CLabelInfo* slot : ValueSlots()) {
            const std::optional<ShownPieLabel> shown = ShownPieSlot(*slot);
            if (!shown)
                continue;
            const int W = shown->W, H = shown->H;
            const double xs = shown->xs, ys = shown->ys, ws = shown->ws, hs = shown->hs, a = shown->a;
            const double theta = LabelDrawingAngle(a, a + (slot->endangle - a) * 0.5);
            // For a slice box of 120 by 120 at (0, 0), the doughnut's ring spans 15 to 105 both
            // ways. The pie's spans 24 to 96 across and 15 to 87 down, so it lies higher than the
            // pie's centre.
            const CPoint P = doughnut
                                 ? LabelEllipsePoint(xs + ws / 8, ys + hs / 8, 3 * ws / 4, 3 * hs / 4, theta)
                                 : LabelEllipsePoint(xs + ws / 5, ys + hs / 8, 3 * ws / 5, 3 * hs / 5, theta);
            int left = P.x - W / 2;
            if (left < 0)
                left = bt;
            // Checked last, so the right edge wins: a text wider than the chart sticks out on the
            // left.
            if (left + W > chartWidth)
                left = chartWidth - bt - W;
            // The point on the ring is the middle of the box's top edge, so the label hangs below
            // it.
            DrawPieLabelBox(shown->text, left, P.y, W, H);
        }
    }

    // --- Line charts: labels at one x pushed apart ------------------------
    void DrawLineLabels() {
        // Labels can only push each other apart within one x; each group is laid out by itself.
        std::map<int, std::vector<CLabelInfo*>> groups;
        for (CLabelInfo* slot : ValueSlots()) {
            // Kept before any shift, since the repeat test has to compare where the points were
            // and not where their labels went.
            slot->originaly = slot->y;
            groups[slot->x].push_back(slot);
        }
        // Stacked boxes touch: a box is its text's height plus 2bt, the
        // padding that a drawn border needs.
        const int gap = label.GetBorderStyle() != 0 ? 2 * bt : 0;
        for (auto& entry : groups) {
            std::vector<CLabelInfo*>& group = entry.second;
            const int n = static_cast<int>(group.size());
            CDataLabel::SortLabelsByY(group, n);
            std::vector<char> placed(group.size(), 0);
            CLabelInfo* prev = nullptr;
            // Runs from the lowest label to the highest, so a lower one keeps its place and those
            // above give way. Sorting first is what makes prev the next label below.
            for (int i = n - 1; i >= 0; --i) {
                CLabelInfo* slot = group[static_cast<size_t>(i)];
                const std::optional<ShownLabel> shown = Shown(*slot, kLabelNumberRule);
                if (!shown)
                    continue;
                const CSize size = Measure(shown->text);
                const int W = size.cx, H = size.cy;
                // Turns the point's y into the top of the box, either centred on the point or
                // resting on it. A value of 0 with subtype 0 rests on the point whatever the label
                // position.
                if (subtype != 0 || (shown->value != 0 && label.GetLabelPosition() == 1))
                    slot->y -= (2 * bt + H) / 2;
                else
                    slot->y -= 2 * bt + H;
                slot->width = W;
                slot->height = H;
                // From here on the slot holds the shown text, so repeats are judged by what the
                // reader would see, and the drawing pass below needs no second evaluation.
                slot->valuetext = shown->text;
                placed[static_cast<size_t>(i)] = 1;
                // prev stays at the label that is shown, so a run of several equal labels is
                // reduced to one.
                if (prev && prev->valuetext == slot->valuetext && prev->originaly == slot->originaly) {
                    slot->hidden = 1;
                    continue;
                }
                // With prev at 80, a height of 10 and a gap of 2, a label at 75 would end at 87
                // and is moved up to 68.
                if (prev && slot->y + H + gap > prev->y)
                    slot->y = prev->y - H - gap;
                if (slot->y < 0) {
                    // Against the top: the labels below make room, each
                    // below the one above it at its own height.
                    slot->y = 0;
                    const CLabelInfo* r = slot;
                    for (int j = i + 1; j < n; ++j) {
                        CLabelInfo* o = group[static_cast<size_t>(j)];
                        if (!placed[static_cast<size_t>(j)] || o->hidden)
                            continue;
                        // Heights can differ, so the step is taken from the label above: with that
                        // one at 0, 10 high and a gap of 2, the next must start at 12 or lower.
                        // One at 5 moves to 12, and one at 20 stays.
                        const int step = r->height + gap;
                        if (r->y + step - o->y > 0)
                            o->y = r->y + step;
                        r = o;
                    }
                }
                prev = slot;
            }
            // A separate pass, because a label that reaches the top can still move those placed
            // before it; drawing in the first loop would leave boxes at outdated places.
            for (int i = n - 1; i >= 0; --i) {
                const CLabelInfo* slot = group[static_cast<size_t>(i)];
                if (!placed[static_cast<size_t>(i)] || slot->hidden)
                    continue;
                DrawBox(
                    {slot->x - slot->width / 2 - bt, slot->y, slot->width + 2 * bt, slot->height + 2 * bt},
                    [&] {
                        DrawLabelText(dc, slot->valuetext, slot->x - slot->width / 2, slot->y + 2 * bt,
                                      slot->width, slot->height, label.GetHAlign(), 0, ox, oy, scale);
                    });
            }
        }
    }

    CDataLabel& label;
    CChart* chart;
    CDC* dc;
    int ox;
    int oy;
    double scale;
    // Font size and border thickness, unscaled like the positions; scale is handed to the drawing
    // functions separately.
    int fs;
    int bt;
    int subtype = 0;
    int majorType = 0;
    int minorType = chart_type::kNone;
};

// The device's background mode, put back when the labels are done.
class LabelBkModeScope {
public:
    // DrawBox switches the mode to transparent for every label. Restoring it in the destructor
    // also covers a drawing that ends in a CLabelSlotException. Copying is ruled out so that the
    // mode is put back once.
    explicit LabelBkModeScope(CDC* dc) : dc(dc), previous(dc->GetBkMode()) {}
    ~LabelBkModeScope() { dc->SetBkMode(previous); }
    LabelBkModeScope(const LabelBkModeScope&) = delete;
    LabelBkModeScope& operator=(const LabelBkModeScope&) = delete;

private:
    CDC* dc;
    int previous;
};

} // namespace

// Does nothing without a device or an owner chart.
void CDataLabel::Draw(CDC* dc, int ox, int oy, double scale) {
    CChart* owner = GetChart();
    if (!visible || !dc || !owner)
        return;
    LabelBkModeScope mode(dc);
    ChartTextColorScope colour(dc, GetFontColor());
    // In place before the painter runs, since all its measuring uses the font selected in dc. The
    // scopes end in reverse order, also when DrawAll throws.
    ChartFontScope font(dc, CreateChartFont(GetFontName(), GetFontStyle(), GetFontSize()));
    DataLabelPainter(*this, owner, dc, ox, oy, scale).DrawAll();
}
