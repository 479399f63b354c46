/*
 * Draws either one pie, whose slices are the categories of series 0, or for a multi-series chart a
 * grid with one pie per category and one slice per series. Draw resets the records, then
 * DrawOnePie or DrawPieGrid finds the square for a pie. For each pie LayOutSlices must run before
 * DrawSlicesInPainterOrder, because it writes the rectangles and angles that the painting reads.
 * Slices and tooltips share the slot number category * series count + series, and a slice with
 * equal start and end angles counts as absent. Hit testing searches the records left by the last
 * drawing.
 */
#include "chart/csupporter/CPieGraph.h"

#include <algorithm>

#include "chart/CCategoryLabel.h"
#include "chart/CChart.h"
#include "chart/CColorInfo.h"
#include "chart/CDataLabel.h"
#include "chart/ChartLineScopes.h"
#include "chart/ChartNumbers.h"
#include "chart/ChartValueFormat.h"
#include "chart/csupporter/ChartGraphShapes.h"
#include "chart/csupporter/ChartTextLayout.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/CDC.h"
#include "platform/CheckedCast.h"

namespace {

// A value text of a table, empty where the table has no such cell, so that a
// short table gives empty slices instead of failing the whole drawing.
CString PieTableCell(const GraphValueTable* table, int series, int category) {
    if (!table || series < 0 || static_cast<size_t>(series) >= table->size())
        return CString();
    const CStringArray& column = (*table)[static_cast<size_t>(series)];
    if (category < 0 || category >= column.GetSize())
        return CString();
    return column.GetAt(category);
}

// LayOutSlices asks this of both value tables, so that empty, zero and negative values take no
// angle; a negative one would turn the running sum backwards.
bool IsPositiveValueText(const CString& text) {
    return !text.IsEmpty() && ParseDouble(text) > 0;
}

} // namespace

// The settings Draw reads once and hands down to the layout and painting steps. The data label may
// be null, and leaders is then false.
struct CPieGraph::DrawContext {
    CDC* dc = nullptr;
    int ox = 0;
    int oy = 0;
    double scale = 1;
    CChart* chart = nullptr;
    CDataLabel* dataLabel = nullptr;
    CRect plot;
    int dimension = 2;
    int depth = 0;
    int categories = 0;
    // Draw raises this to at least 1, because it is the stride between the slots of two
    // categories.
    int series = 0;
    bool grid = false;
    bool leaders = false;
};

CPieGraph::~CPieGraph() = default;

std::unique_ptr<CGraph> CPieGraph::Clone() const {
    return std::make_unique<CPieGraph>(*this);
}

// Finds the smallest count d along the shorter side whose grid holds n pies, with the longer side
// getting d times the aspect ratio, rounded down. For n = 5 in 400 x 200, d = 1 gives 2 x 1, too
// few, and d = 2 gives 4 columns by 2 rows. On bad input both counts come back as 0.
bool CPieGraph::ComputePieGrid(int n, int W, int H, int& columns, int& rows) {
    columns = 0;
    rows = 0;
    // The search below never ends in a plot without area, and a grid as wide
    // as the pie count always holds them all, so it stops there.
    if (n < 1 || W <= 0 || H <= 0)
        return false;
    for (int d = 1; d <= n; ++d) {
        if (W < H) {
            columns = d;
            rows = static_cast<int>(static_cast<long long>(H) * d / W);
        } else {
            rows = d;
            columns = static_cast<int>(static_cast<long long>(W) * d / H);
        }
        if (static_cast<long long>(columns) * rows >= n)
            break;
    }
    // Spare rows go first, then spare columns. In the 4 x 2 grid for five pies one row would hold
    // only 4, so both rows stay, but 3 columns still hold 6, which leaves 3 x 2.
    while (rows > 1 && static_cast<long long>(rows - 1) * columns >= n)
        --rows;
    while (columns > 1 && static_cast<long long>(columns - 1) * rows >= n)
        --columns;
    return columns >= 1 && rows >= 1;
}

// --- Records -------------------------------------------------------------------

CPieGraph::SliceRecord* CPieGraph::RecordAt(int category, int series) {
    // With 3 series, category 2 and series 1 map to slot 7. The series has to be checked by
    // itself: series 3 would otherwise fall into the first slot of the next category. The result
    // points into m_slices and goes stale when Draw refills it.
    const int s = GetSeriesCount();
    if (category < 0 || series < 0 || series >= std::max(1, s))
        return nullptr;
    const size_t index = static_cast<size_t>(category) * static_cast<size_t>(std::max(1, s)) + series;
    return index < m_slices.size() ? &m_slices[index] : nullptr;
}

// The caller owns a copy, so changing it leaves the record alone; null means that the slot does
// not exist. The const_cast is harmless because RecordAt only looks the slot up.
std::unique_ptr<AngleRange> CPieGraph::GetSliceAngles(int category, int series) const {
    const SliceRecord* record = const_cast<CPieGraph*>(this)->RecordAt(category, series);
    return record ? std::make_unique<AngleRange>(record->angles) : nullptr;
}

// A copy as well, holding the moved square if the slice was exploded.
std::unique_ptr<RectD> CPieGraph::GetSliceRect(int category, int series) const {
    const SliceRecord* record = const_cast<CPieGraph*>(this)->RecordAt(category, series);
    return record ? std::make_unique<RectD>(record->rect) : nullptr;
}

// Like the other setters here, this silently ignores a slot outside the records.
void CPieGraph::SetSliceAngles(int category, int series, double start, double end) {
    if (SliceRecord* record = RecordAt(category, series))
        record->angles = AngleRange(start, end);
}

void CPieGraph::SetSliceRectValues(int category, int series, double x, double y, double w, double h) {
    if (SliceRecord* record = RecordAt(category, series))
        record->rect.Set(x, y, w, h);
}

void CPieGraph::SetSliceRect(int category, int series, const RectD& rect) {
    if (SliceRecord* record = RecordAt(category, series))
        record->rect = rect;
}

// --- Drawing -------------------------------------------------------------------

void CPieGraph::Draw(CDC* dc, int x, int y, double scale) {
    CChart* chart = GetChart();
    const CRect* plot = chart ? chart->GetPlotRect() : nullptr;
    if (!chart || !plot)
        return;
    DrawContext context;
    context.dc = dc;
    context.ox = x;
    context.oy = y;
    context.scale = scale;
    context.chart = chart;
    context.dataLabel = chart->GetDataLabel();
    context.plot = *plot;
    context.dimension = chart->GetDimension();
    context.depth = GetDepth();
    context.categories = GetCategoryCount();
    context.series = std::max(1, GetSeriesCount());
    context.grid = chart->IsMultiSeries() != 0;
    context.leaders = context.dataLabel && context.dataLabel->GetLeaderVisible();

    // FindSlice tests against this copy, so hits follow the plot as it was drawn even if the
    // chart's rectangle changes later.
    m_plotReference.rect = *plot;
    SetPlotRect(plot->left, plot->top, plot->Width(), plot->Height());
    m_columns = 1;
    m_rows = 1;
    // A negative count has to become 0 before the cast, which would otherwise turn it into a huge
    // size.
    const size_t slices = static_cast<size_t>(std::max(0, context.categories)) * context.series;
    const RectD whole(plot->left, plot->top, plot->Width(), plot->Height());
    // Equal angles mark a slot as empty, so when a later step returns early, nothing of the
    // previous drawing can still be hit.
    m_slices.assign(slices, SliceRecord{whole, AngleRange(0, 0)});
    m_tooltips.assign(std::max(slices, static_cast<size_t>(std::max(0, GetItemCount()))), CString());
    // Labels of an earlier grid must not outlive it.
    if (CCategoryLabel* label = chart->GetCategoryLabel())
        label->ResetPositions(0);
    if (context.dataLabel)
        context.dataLabel->ResetValueLabels(static_cast<int>(slices));
    // This check comes after the resets, so that a chart without categories also clears its old
    // records and labels.
    if (context.categories < 1)
        return;
    if (context.grid)
        DrawPieGrid(context);
    else
        DrawOnePie(context);
}

// Takes the margins and the 3D depth off the plot and centres a square in the rest. A 400 x 300
// plot without leaders and with depth 20 has margins 40 and 30, leaving 320 x 220. The square gets
// side 220 and starts 90 from the left.
void CPieGraph::DrawOnePie(DrawContext& context) {
    const CRect& plot = context.plot;
    int width = plot.Width();
    int height = plot.Height();
    // Leader lines get a wider margin around the pie.
    m_marginX = context.leaders ? width / 8 : width / 10;
    m_marginY = context.leaders ? height / 8 : height / 10;
    width -= 2 * m_marginX;
    height = height - 2 * m_marginY - context.depth;
    // A pie without width or height has nothing to show or hit.
    if (width <= 0 || height <= 0)
        return;
    int x = plot.left + m_marginX;
    // Half of the height given up goes above the pie, which centres it; in the 400 x 300 case that
    // is 40.
    int y = plot.top + RoundToInt((context.depth + 2 * m_marginY) * 0.5);
    if (width < height) {
        y += (height - width) / 2;
        height = width;
    } else if (height < width) {
        x += (width - height) / 2;
        width = height;
    }
    // In 3D the face is raised by the depth, here from 40 to 20 below the plot's top.
    if (context.dimension == 3)
        y -= context.depth;
    const RectD full(x, y, width, height);
    LayOutSlices(context, -1, full);
    DrawSlicesInPainterOrder(context, -1);
    // The colours are complete only after painting, which stores the colour each drawn slice
    // really got.
    context.chart->SetDrawnSeriesColors(DrawnColors());
}

void CPieGraph::DrawPieGrid(DrawContext& context) {
    const CRect& plot = context.plot;
    const int W = plot.Width();
    const int H = plot.Height();
    const int n = context.categories;
    // ComputePieGrid leaves 0 in both counts when it fails, so they go back to 1 before leaving.
    if (!ComputePieGrid(n, W, H, m_columns, m_rows)) {
        m_columns = 1;
        m_rows = 1;
        return;
    }
    int width = W / m_columns;
    int height = H / m_rows;
    m_marginX = context.leaders ? width / 8 : width / 10;
    m_marginY = context.leaders ? height / 10 : height / 11;
    width -= 2 * m_marginX;
    height = height - 2 * m_marginY - context.depth;

    CCategoryLabel* label = context.chart->GetCategoryLabel();
    const bool labelled = label && label->IsVisible();
    int lines = 1;
    int band = 0;
    // The names and the pie width must be set before the line count is asked for. The band follows
    // the name with the most lines and comes off every pie, which keeps the pies equal in size: 2
    // lines at font size 12 take 24.
    if (labelled) {
        const CStringArray* names = GetCategoryNames();
        label->SetCategoryItems(names ? *names : CStringArray(), width);
        lines = label->GetMaxLineCount(context.dc);
        band = label->GetFontSize() * lines;
        label->SetBoxHeight(band);
        height -= band;
    }
    if (width <= 0 || height <= 0)
        return;
    int offsetX = 0;
    int offsetY = 0;
    if (height > width) {
        offsetY = (height - width) / 2;
        height = width;
    } else if (width > height) {
        offsetX = (width - height) / 2;
        width = height;
    }
    int col = 0;
    int row = 0;
    for (int c = 0; c < n; ++c) {
        // Cell origins are computed from the full plot size, so rounding does not add up: 200 wide
        // with 3 columns starts cells at 0, 66 and 133, where steps of 66 would end at 132.
        const int x =
            static_cast<int>(static_cast<long long>(W) * col / m_columns) + m_marginX + plot.left + offsetX;
        // The band is added on top of the margin, which leaves the space for the name above the
        // pie.
        int y = static_cast<int>(static_cast<long long>(H) * row / m_rows) + m_marginY + plot.top + band +
                offsetY;
        if (context.dimension == 3)
            y -= context.depth;
        const RectD full(x, y, width, height);
        LayOutSlices(context, c, full);
        // A label is placed only while a prepared position is free. A name area of several lines
        // starts higher by the extra lines, so that the text grows down towards the pie.
        if (labelled && static_cast<size_t>(label->GetPositionCount()) < label->GetPositions().size())
            label->PlaceLabel(RoundToInt(full.GetX() + full.GetWidth() * 0.5),
                              RoundToInt(full.GetY() - (lines - 1) * label->GetFontSize()), c,
                              context.chart->GetCategoryName(c), 0);
        DrawSlicesInPainterOrder(context, c);
        // Cells fill from left to right, then downwards; with 3 columns the fifth pie stands in
        // the second row, second column.
        if (++col >= m_columns) {
            col = 0;
            ++row;
        }
    }
}

// Turns values into angles through a running sum, so that rounding does not pile up: values 1, 1
// and 2 with total 4 give 0 to 90, 90 to 180 and 180 to 360. A category of -1 lays out the single
// pie, otherwise the pie of that category. Labels and tooltips are made in the same pass.
void CPieGraph::LayOutSlices(DrawContext& context, int category, const RectD& full) {
    CChart* chart = context.chart;
    // Every pie of a drawing has the same size: the shrink starts from the
    // full square each time.
    const bool grid = category >= 0;
    const RectD drawn = GetExplodingMode() ? ExplodingSquare(full, grid) : full;
    const RectD labelled = LabelSquare(full, drawn, grid);
    const int count = grid ? context.series : context.categories;
    for (int k = 0; k < count; ++k) {
        const int c = grid ? category : k;
        const int s = grid ? k : 0;
        SetSliceRect(c, s, drawn);
        SetSliceAngles(c, s, 0, 0);
    }
    const GraphValueTable* chartValues = GetChartValueTable();
    // In a grid the total belongs to the pie's category; a single pie uses the first entry. A
    // missing entry counts as 0, which is why the divisions go through SafeDivide.
    const std::vector<double>& totals = grid ? GetPositiveSums() : GetTotals();
    const size_t totalIndex = grid ? static_cast<size_t>(category) : 0;
    const double total = totalIndex < totals.size() ? totals[totalIndex] : 0;
    const bool division = GetDivision() != 0;
    // With division on, slices are equally wide whatever their values, in whole degrees: 5 slices
    // get 72 each. Empty values then get a slice too.
    const double step = RoundToInt(SafeDivide(360, count));
    const CString expression = GetExplodingModeExpr();
    double cum = 0;
    double current = 0;
    for (int k = 0; k < count; ++k) {
        const int c = grid ? category : k;
        const int s = grid ? k : 0;
        const size_t textIndex = static_cast<size_t>(c) * context.series + s;
        const CString v = PieTableCell(&GetValueTable(), s, c);
        const CString w = PieTableCell(chartValues, s, c);
        // Both tables must have a positive value. A skipped slice is given equal angles and leaves
        // current alone, so the next slice closes up to the one before.
        if (!division && !(IsPositiveValueText(v) && IsPositiveValueText(w))) {
            SetSliceAngles(c, s, current, current);
            continue;
        }
        double end;
        if (!division) {
            // The pie's own value sets the angle, while the chart's value w supplies the label and
            // percentage.
            cum += ParseDouble(v);
            end = SafeDivide(cum * 360, total);
        } else {
            cum += step;
            end = SafeDivide(cum * 360, 360);
        }
        SetSliceAngles(c, s, current, end);
        const double value = ParseDouble(w);
        const CString percentText = NumberToLabelText(SafeDivide(value * 100, total));
        const CString valueText = NumberToLabelText(value);
        if (GetExplodingMode()) {
            // The evaluation receives the chart but no indexes, so the current series and category
            // must be set first.
            chart->SetCurrentSeriesIndex(s);
            chart->SetCurrentCategoryIndex(c);
            const CString explode =
                EvaluateChartExpression(chart, CString("true"), expression, CString("String"));
            // The move needs the slice's angles, so it has to follow SetSliceAngles. It replaces
            // just this slice's rectangle; the neighbours keep the shared square.
            if (ParseBool(explode) == 1) {
                SliceRecord* record = RecordAt(c, s);
                if (record)
                    record->rect = *ExplodeSliceRect(record->rect, full, record->angles);
            }
        }
        // The label goes around its square, wherever the slice moved.
        if (context.dataLabel)
            context.dataLabel->AddPieLabel(platform::SaturatingCast<int>(labelled.GetX()),
                                           platform::SaturatingCast<int>(labelled.GetY()),
                                           platform::SaturatingCast<int>(labelled.GetWidth()),
                                           platform::SaturatingCast<int>(labelled.GetHeight()), current, end,
                                           c, s, valueText, percentText, GetIsMajor());
        // The tooltip shows the percentage only for a major graph whose data label has a nonzero
        // type, otherwise the value.
        if (chart->GetToolTip() && textIndex < m_tooltips.size()) {
            const bool percent = context.dataLabel && context.dataLabel->GetType() != 0 && GetIsMajor();
            chart->SetCurrentPointGraph(GetIsMajor());
            // Set again here because the exploding step above, which also sets them, may not have
            // run.
            chart->SetCurrentSeriesIndex(s);
            chart->SetCurrentCategoryIndex(c);
            m_tooltips[textIndex] =
                FormatChartValue(EvaluateChartExpression(chart, percent ? percentText : valueText,
                                                         chart->GetToolTipExpression(), CString("NUMBER")),
                                 chart->GetToolTipFormat());
        }
        current = end;
    }
}

// Starts from the category's palette colour and lets the chart's conditions replace it. The loop
// does not stop at a match, so the last true condition wins: if the first and third hold, the
// third gives the colour.
COLORREF CPieGraph::SliceColour(int category) {
    COLORREF colour = GetSeriesColors()[static_cast<size_t>(category % kGraphColorCount)];
    CChart* chart = GetChart();
    const CColorInfo* conditions = chart ? chart->GetColorInfo() : nullptr;
    if (!conditions)
        return colour;
    const int count = conditions->GetConditionCount();
    for (int k = 0; k < count; ++k) {
        const CString expression = conditions->GetConditionExpression(k);
        if (expression.IsEmpty())
            continue;
        // Series 0 is the one that a single pie shows, and only that layout asks for condition
        // colours.
        chart->SetCurrentSeriesIndex(0);
        chart->SetCurrentCategoryIndex(category);
        const CString result = EvaluateChartExpression(chart, CString(), expression, CString("String"));
        const COLORREF conditionColour = RgbToColorRef(ParseInt(conditions->GetConditionColor(k)));
        if (result == CString("true"))
            colour = conditionColour;
    }
    return colour;
}

// With slices ending at 100, 200, 300 and 360 degrees, slice 0 is drawn going forward, slice 1
// ends beyond 180 and turns the walk round, and then 3, 2 and 1 follow.
void CPieGraph::DrawSlicesInPainterOrder(DrawContext& context, int category) {
    const bool grid = category >= 0;
    const int count = grid ? context.series : context.categories;
    // Slices ending on the right half go first from 12 o'clock downwards,
    // then the rest from the last one back, so that the slice crossing
    // 6 o'clock lies in front in 3D.
    int index = 0;
    int step = 1;
    int done = 0;
    while (done < count && index >= 0 && index < count) {
        const int c = grid ? category : index;
        const int s = grid ? index : 0;
        const SliceRecord* record = RecordAt(c, s);
        if (!record)
            break;
        // Empty slices count as done too. Otherwise the backward walk would pass the turning point
        // and paint the first slices again over those in front.
        if (record->angles.GetStart() == record->angles.GetEnd()) {
            ++done;
            index += step;
        } else if (step < 0 || record->angles.GetEnd() <= 180) {
            if (grid) {
                DrawSlice(context, *record, s, GetSeriesColors()[static_cast<size_t>(s % kGraphColorCount)]);
            } else {
                const COLORREF colour = SliceColour(c);
                DrawSlice(context, *record, c, colour);
                DrawnColors()[static_cast<size_t>(c % kGraphColorCount)] = colour;
            }
            ++done;
            index += step;
        } else {
            // Nothing is drawn or counted at the turn; the slice that caused it is reached again
            // as the last one of the backward walk.
            step = -1;
            index = count - 1;
        }
    }
}

void CPieGraph::DrawSlice(DrawContext& context, const SliceRecord& record, int sliceIndex, COLORREF colour) {
    // LayOutSlices fills the records without a device context, so a null one skips just the
    // painting.
    if (!context.dc)
        return;
    // The slice drawing takes its colour from the selected pen.
    ChartColorPenScope pen(context.dc, colour);
    DrawSliceShape(context.dc, record, sliceIndex, context.dimension, context.depth, context.ox, context.oy,
                   context.scale);
}

void CPieGraph::DrawSliceShape(CDC* dc, const SliceRecord& record, int sliceIndex, int dimension, int depth,
                               int ox, int oy, double scale) {
    DrawPieSliceShape(dc, record.rect, record.angles, dimension, depth, GetFillType(), sliceIndex,
                      GetLineThickness(), GetLineStyle(), ox, oy, scale);
}

RectD CPieGraph::ShrinkSquare(const RectD& full, double f) {
    const double dx = full.GetWidth() * f;
    const double dy = full.GetHeight() * f;
    return RectD(full.GetX() + RoundToInt(dx * 0.5), full.GetY() + RoundToInt(dy * 0.5),
                 RoundToInt(full.GetWidth() - dx), RoundToInt(full.GetHeight() - dy));
}

// An exploding pie gives up s / (s + 100) of its diameter, so that a slice
// moved out by s percent of the drawn radius still touches the full circle.
RectD CPieGraph::ExplodingSquare(const RectD& full, bool) const {
    // A separation of 25 gives s = 0.25 and a shrink of 0.2, so a diameter of 200 becomes 160.
    // Moving out by 25 percent of the radius 80 is 20, which reaches the full radius of 100.
    const double s = GetSliceSeparation() / 100.0;
    return ShrinkSquare(full, SafeDivide(s, s + 1));
}

// The labels go around the full square, wherever the slices moved.
RectD CPieGraph::LabelSquare(const RectD& full, const RectD&, bool) const {
    return full;
}

// --- Hit testing -----------------------------------------------------------------

GraphHit CPieGraph::FindSlice(POINT point, double scale) {
    // Before a first drawing there is no stored plot, so the chart's current one is taken and
    // kept. Without either there is no hit.
    if (!m_plotReference.rect) {
        CChart* chart = GetChart();
        if (!chart || !chart->GetPlotRect())
            return {-1, -1};
        m_plotReference.rect = *chart->GetPlotRect();
    }
    const CRect& plot = *m_plotReference.rect;
    const double px = point.x;
    const double py = point.y;
    // Points outside the plot are turned away before the slices are tried. The paths are built at
    // the given scale, so the point is compared as it comes.
    if (!MakeScaledRectPath(plot.left, plot.top, plot.Width(), plot.Height(), scale)->IsVisible(px, py))
        return {-1, -1};
    const int series = std::max(1, GetSeriesCount());
    for (size_t index = 0; index < m_slices.size(); ++index) {
        const SliceRecord& record = m_slices[index];
        // Slots without a slice still carry a rectangle, so they must be passed over by their
        // angles.
        if (record.angles.GetStart() == record.angles.GetEnd())
            continue;
        auto path =
            MakeEllipseSlicePath(record.rect, record.angles.GetStart(), record.angles.GetEnd(), 1, scale);
        // The first slice in slot order wins. Its slot is split back into series and category:
        // slot 7 with 3 series gives series 1, category 2.
        if (path->IsVisible(px, py))
            return {static_cast<int>(index % series), static_cast<int>(index / series)};
    }
    return {-1, -1};
}

GraphHit CPieGraph::HitTest(POINT point, double scale) {
    return FindSlice(point, scale);
}

// The text is cleared first, so a miss leaves it empty, as does a slice drawn while the chart's
// tooltips were off. The hit is turned back into the slot number that Draw used to store the text.
void CPieGraph::GetToolTipText(CString& text, POINT point, double scale) {
    text = CString();
    const GraphHit hit = FindSlice(point, scale);
    if (hit.first < 0)
        return;
    const size_t index = static_cast<size_t>(hit.second) * std::max(1, GetSeriesCount()) + hit.first;
    if (index < m_tooltips.size())
        text = m_tooltips[index];
}
