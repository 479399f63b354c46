// Scaling of an axis: its kind, its range and steps, and the lists of tick
// values and label texts.

#include <algorithm>
#include <cmath>
#include <string>

#include "chart/AxisScaling.h"
#include "chart/CAxis.h"
#include "chart/CChart.h"
#include "chart/CHLineController.h"
#include "chart/CHorizontalLine.h"
#include "chart/ChartRounding.h"
#include "chart/ChartValueFormat.h"
#include "chart/csupporter/CDistributionGraph.h"
#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/CProbPaperGraph.h"
#include "chart/csupporter/ChartStatistics.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/CheckedCast.h"
#include "platform/Exceptions.h"

namespace {

// Reference lines that can widen the value range.
constexpr int kRangeReferenceLines = 3;
// Category and depth steps are counted in whole names up to this many.
constexpr int kLargestCategoryStep = 1000000;

// A definition text (a given end or step, a reference line's value)
// evaluated as an expression of the chart; an empty result reads as 0.
double EvaluateAxisNumber(CChart* chart, const CString& literal, const CString& expression,
                          const CString& kind) {
    // Evaluation errors pass through to the callers, which catch CException and fall back or skip.
    const CString text = EvaluateChartExpression(chart, literal, expression, kind);
    return ParseDouble(text.IsEmpty() ? CString("0") : text);
}

// The label of a value text (numeric axes, kind "NUMBER") or of a name
// (category and depth axes, kind "STRING"): the axis' label expression,
// then its label format.
CString AxisLabelText(const CString& value, const CString& expression, const CString& format,
                      const char* kind) {
    // The callers catch a CException from here and choose the fallback themselves: a blank for
    // numeric labels, the plain name for categories.
    return FormatChartValue(EvaluateChartExpressionWithoutChart(value, expression, CString(kind)), format);
}

bool IsAmong(int value, std::initializer_list<int> set) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

// A missing list counts as empty.
int ListSize(const CStringArray* list) {
    return list ? list->GetSize() : 0;
}

} // namespace

// Sets valuekind, on which ReadDataRange, AxisLabelSetup and MakeCategoryLabels branch, so it has
// to run before them. Kind 1 is an axis of names, 2 a category axis read as numbers, 3 the value
// axis, 4 the secondary axis, 5 the series along the depth and 6 a contour chart's series names
// read as numbers.
void CAxis::UpdateValueKind() {
    const int major = MajorType();
    rotatedlabels = 0;
    // Rotation applies to the category axis of the listed chart types and of types outside 0 to
    // 20; in all other cases the reset to 0 above stands.
    if (type == 0 && (IsAmong(major, {0, 1, 3, 4, 5, 9, 17, 19}) || major < 0 || major > 20))
        rotatedlabels = labelrotation != 0 ? 1 : 0;
    labellines = 1;
    const int width = chart ? chart->GetWidth() : 0;
    const int height = chart ? chart->GetHeight() : 0;
    // Labels and legend may take up to a third of the chart, and the gaps are a fiftieth, in whole
    // pixels: 600 by 400 gives limits of 200 and 133 and gaps of 12 and 8. Without a chart all of
    // these are 0.
    maxlabelwidth = maxlegendwidth = width / 3;
    maxlabelheight = maxlegendheight = height / 3;
    hgap = width / 50;
    vgap = height / 50;
    switch (type) {
    case 0:
        if (IsAmong(major, {7, 10, 11, 12, 13, 14, 15, 18, 20})) {
            valuekind = 2;
        } else if (major == chart_type::kBubble) {
            const CStringArray* names = chart ? chart->GetCategoryNames() : nullptr;
            // One name that isn't numeric turns the whole axis into named categories. A missing or
            // empty list leaves it numeric.
            bool numeric = true;
            if (names)
                for (const CString& name : *names)
                    numeric = numeric && IsNumericText(name);
            valuekind = numeric ? 2 : 1;
        } else {
            valuekind = 1;
        }
        break;
    case 1:
        valuekind = major == chart_type::kContour ? 6 : 3;
        break;
    case 2:
        valuekind = 4;
        break;
    case 3:
        valuekind = 5;
        break;
    default:
        valuekind = 1;
        break;
    }
}

// Fills the range in layers: the given ends first, then the data for the automatic ends, then the
// reference lines. It also sets the counts and steps that label making relies on. The chart must
// not be null, which AxisLabelSetup checks before calling.
void CAxis::ReadDataRange(double& givenmax) {
    // Steps and ends are read in separate blocks, so an unreadable step does not cost the given
    // ends. A failure in either block zeroes both values of that pair.
    try {
        majorincrementvalue = EvaluateAxisNumber(chart, CString("0"), majorincrement, CString("CString"));
        minorincrementvalue = EvaluateAxisNumber(chart, CString("0"), minorincrement, CString("CString"));
    } catch (const CException&) {
        majorincrementvalue = minorincrementvalue = 0;
    }
    try {
        scalemax = EvaluateAxisNumber(chart, CString("0"), rangemax, CString("CString"));
        scalemin = EvaluateAxisNumber(chart, CString("0"), rangemin, CString("CString"));
    } catch (const CException&) {
        scalemax = scalemin = 0;
    }
    // Kept before the data overwrites scalemax, because ScaleValueAxis takes the given maximum as
    // well as the final one.
    givenmax = scalemax;
    zeroposition = 0;
    minorpixelstep = 0;
    labelwidth = 0;

    const ChartGraphList& graphs = chart->GetGraphs();
    const int seriesNames = chart->GetSeriesCount();
    // The series the secondary axis carries.
    int carried = chart->GetMinorGraphMatch();
    // Keeps the index inside the series list: match 5 with three series becomes 2. With no series
    // it becomes -1, which no row below can equal.
    if (carried >= seriesNames)
        carried = seriesNames - 1;
    const CGraph* minorGraph = chart->FindGraph(minorGraphIndex);
    // With more than two graphs, the series index stored in the secondary graph takes precedence
    // over the chart-wide match.
    if (graphs.size() > 2 && minorGraph && minorGraph->GetMinorSeriesIndex() >= 0)
        carried = std::min(minorGraph->GetMinorSeriesIndex(), seriesNames - 1);

    const CGraph* major = chart->GetMajorGraph();
    seriescount = seriesNames;
    if (valuekind == 4 && chart->GetSecondaryAxisUse() && minorGraph)
        seriescount = static_cast<int>(minorGraph->GetSeriesNames().GetSize());
    seriesgroupcount = ListSize(chart->GetSeriesGroupNames());
    // A secondary axis counts the categories of its own graph, other axes those of the main graph.
    const CGraph* counted = type == 2 ? minorGraph : major;
    categorycount = counted ? ListSize(counted->GetCategoryNames()) : 0;
    // Without aggregation the count comes from the distinct names, the same list
    // MakeCategoryLabels takes its names from, so count and names agree.
    if (type == 0 && !chart->IsAggregated() && major) {
        std::unique_ptr<CStringArray> collapsed = major->GetDistinctCategoryNames();
        categorycount = ListSize(collapsed.get());
    }
    majorstep = majorincrementvalue;
    minorstep = minorincrementvalue;

    const int majorType = MajorType();
    // These chart types override the zero-start setting, off for the first group and on for the
    // second; other types keep what was set.
    if (IsAmong(majorType, {10, 11, 12, 13, 18}))
        zerostart = 0;
    else if (IsAmong(majorType, {14, 15}))
        zerostart = 1;

    // Axes of names need only the counts and steps; their ends stay as given.
    if (valuekind == 1 || valuekind == 5)
        return;
    // The range comes from the names themselves: category names for kind 2, series names for kind
    // 6. Names 3, 8 and 5 give 3 to 8, and only an end marked automatic is replaced. With both
    // ends given, the kind test further down returns with them unchanged.
    if ((valuekind == 2 || valuekind == 6) && (automax || automin)) {
        const CStringArray* names = valuekind == 2 ? chart->GetCategoryNames() : chart->GetSeriesNames();
        if (names && !names->empty()) {
            const double firstValue = (*names)[0].IsEmpty() ? 0.0 : ParseDouble((*names)[0]);
            double hi = firstValue;
            double lo = firstValue;
            for (const CString& name : *names) {
                if (name.IsEmpty())
                    continue;
                const double v = ParseDouble(name);
                hi = std::max(hi, v);
                lo = std::min(lo, v);
            }
            if (automax)
                scalemax = hi;
            if (automin)
                scalemin = lo;
        }
        return;
    }
    if (valuekind != 3 && valuekind != 4)
        return;
    // Distribution charts draw a formula, so the range comes from the curve at chosen x values and
    // not from the table, even where an end was given. The comparison relies on these chart types
    // being consecutive in the enumeration. A graph of none of the classes below keeps the given
    // ends.
    if (majorType >= chart_type::kProbDensity && majorType <= chart_type::kExponential) {
        double lo = scalemin;
        double hi = scalemax;
        const CGraph* graph = major;
        if (const auto* density = dynamic_cast<const CProbDensityGraph*>(graph)) {
            const double xmin = density->GetXRangeMin();
            // For distribution 0 the upper end is the density at the mean, where a normal curve
            // peaks; the lower end is taken at the left limit of x.
            if (density->GetDistribution() == 0) {
                lo = DistributionPdf(0, xmin, density->GetMeanValue(), density->GetSdValue());
                hi = DistributionPdf(0, density->GetMeanValue(), density->GetMeanValue(),
                                     density->GetSdValue());
            } else {
                lo = DistributionPdf(1, xmin, density->GetShapeValue(), density->GetScaleValue());
                hi = DistributionPdf(1, density->GetScaleValue(), density->GetShapeValue(),
                                     density->GetScaleValue());
            }
        } else if (const auto* hazard = dynamic_cast<const CHazardGraph*>(graph)) {
            lo = WeibullHazard(1, hazard->GetXRangeMin(), hazard->GetShapeValue(), hazard->GetScaleValue());
            hi = WeibullHazard(1, hazard->GetXRangeMax(), hazard->GetShapeValue(), hazard->GetScaleValue());
        } else if (const auto* survival = dynamic_cast<const CSurvivalGraph*>(graph)) {
            // Survival falls as x grows, so the right limit of x gives the lower end and the left
            // limit the upper one, the reverse of the hazard case above.
            lo = WeibullSurvival(1, survival->GetXRangeMax(), survival->GetShapeValue(),
                                 survival->GetScaleValue());
            hi = WeibullSurvival(1, survival->GetXRangeMin(), survival->GetShapeValue(),
                                 survival->GetScaleValue());
        } else if (const auto* extreme = dynamic_cast<const CExtremeValueDistGraph*>(graph)) {
            // The upper end is the density at the value from GetClifeValue, the lower end the
            // density at the left limit of x.
            lo = GumbelPdf(extreme->GetXRangeMin(), extreme->GetScaleValue(), extreme->GetClifeValue());
            hi = GumbelPdf(extreme->GetClifeValue(), extreme->GetScaleValue(), extreme->GetClifeValue());
        } else if (const auto* exponential = dynamic_cast<const CExponentialDistGraph*>(graph)) {
            // An exponential density falls as well, so its ends are swapped in the same way as for
            // survival.
            lo = ExponentialPdf(exponential->GetXRangeMax(), exponential->GetScaleValue());
            hi = ExponentialPdf(exponential->GetXRangeMin(), exponential->GetScaleValue());
        }
        // A degenerate parameter (a zero scale) gives no finite end: that end
        // keeps its given value rather than making the scale NaN.
        if (std::isfinite(lo))
            scalemin = lo;
        if (std::isfinite(hi))
            scalemax = hi;
        return;
    }
    // With both ends given, neither the data nor the reference lines change the range.
    if (!automax && !automin)
        return;

    // A cell counts when it is filled in both tables, and its number is taken from the first. By
    // default both are the chart's own table, so the second test then changes nothing.
    const ChartValueTable* chartTable = chart->GetValueTable();
    const GraphValueTable* first = chartTable;
    const GraphValueTable* second = chartTable;
    if (valuekind == 4) {
        if (chart->GetSecondaryAxisUse() && minorGraph) {
            // The secondary axis is scaled from its own graph: prepared values for the numbers,
            // raw values to tell which cells are filled.
            first = &minorGraph->GetPreparedValues();
            second = minorGraph->GetRawValues();
        }
    } else if (major && ((majorType == chart_type::kBar && major->GetSubType() == 1) ||
                         chart->GetMinorGraphType() == chart_type::kNone)) {
        first = &major->GetPreparedValues();
        second = major->GetRawValues();
    }
    // When a secondary axis carries one series, that series must not stretch the main value axis.
    const bool skipCarried =
        valuekind == 3 && chart->GetMinorGraphType() != chart_type::kNone && chart->GetSecondaryAxisUse();
    bool any = false;
    double hi = 0;
    double lo = 0;
    if (first && second) {
        // At least 1, so that the remainder below never divides by zero when the chart has no
        // series.
        const int seriesCount = std::max(seriesNames, 1);
        for (size_t row = 0; row < first->size() && row < second->size(); ++row) {
            // Rows cycle through the series, so the remainder is the series index. With three
            // series and carried = 2, rows 2, 5, 8 and so on are left out.
            if (skipCarried && static_cast<int>(row) % seriesCount == carried)
                continue;
            const CStringArray& a = (*first)[row];
            const CStringArray& b = (*second)[row];
            for (size_t col = 0; col < a.size() && col < b.size(); ++col) {
                if (a[col].IsEmpty() || b[col].IsEmpty())
                    continue;
                const double v = ParseDouble(a[col]);
                // The first value seeds both ends, so the starting zeros do not enter the range:
                // -8 and -3 give -8 to -3, not -8 to 0.
                hi = any ? std::max(hi, v) : v;
                lo = any ? std::min(lo, v) : v;
                any = true;
            }
        }
    }
    // A table without a filled cell leaves the given ends in place.
    if (any) {
        if (automax)
            scalemax = hi;
        if (automin)
            scalemin = lo;
    }
    // Visible reference lines among the first three are pulled into the range: with data up to
    // 100, a line at 120 raises the maximum to 120. A line whose value cannot be evaluated is
    // passed over.
    if (const CHLineController* lines = chart->GetHLineController()) {
        for (int i = 0; i < kRangeReferenceLines && i < static_cast<int>(lines->GetLines().size()); ++i) {
            const CHorizontalLine* line = lines->GetLines()[static_cast<size_t>(i)].get();
            if (!line || !line->IsVisible())
                continue;
            double v = 0;
            try {
                v = EvaluateAxisNumber(chart, CString(), line->GetValueExpression(), CString("NUMBER"));
            } catch (const CException&) {
                continue;
            }
            scalemax = std::max(scalemax, v);
            scalemin = std::min(scalemin, v);
        }
    }
}

// Builds the scale and the label lists: reads the range, then either lists names or has
// ScaleValueAxis round the range and turns its ticks into text. UpdateValueKind must have run,
// because the branches depend on valuekind. Without a chart nothing changes.
void CAxis::AxisLabelSetup() {
    if (!chart)
        return;
    double givenmax = 0;
    ReadDataRange(givenmax);
    const int majorType = MajorType();
    const CGraph* major = chart->GetMajorGraph();

    if (valuekind == 1 || valuekind == 5) {
        // A positive product means both ends have the same sign, so zero lies outside: 5 to 20
        // becomes 0 to 20, and -20 to -5 becomes -20 to 0.
        if (zerostart && scalemax * scalemin > 0) {
            if (scalemax > 0)
                scalemin = 0;
            else
                scalemax = 0;
        }
        MakeCategoryLabels();
        return;
    }

    AxisScaleInput in;
    in.scalemax = scalemax;
    in.scalemin = scalemin;
    in.givenmax = givenmax;
    in.majorstep = majorstep;
    in.minorstep = minorstep;
    in.automax = automax != 0;
    in.automin = automin != 0;
    in.zerostart = zerostart != 0;
    in.isonlyint = isonlyint != 0;
    // Headroom is off for graphs of subtype 2 and for contour charts.
    in.headroom = !(major && major->GetSubType() == 2) && majorType != chart_type::kContour;
    in.doublemax =
        type == 0 && (majorType == chart_type::kExtremeValue || majorType == chart_type::kExponential);
    // The result replaces the range and steps in the members. A repeated run does not build on
    // these values, because ReadDataRange evaluates the definition texts again first.
    const AxisScaleResult r = ScaleValueAxis(in);
    scalemax = r.scalemax;
    scalemin = r.scalemin;
    majorstep = r.majorstep;
    minorstep = r.minorstep;
    tickcount = r.tickcount;

    // On probability paper the other axes take their ticks from a table of percentages, which also
    // replaces the range just computed.
    if (type != 0 && majorType == chart_type::kProbPaper) {
        MakeProbabilityPaperLabels();
    } else {
        tickvalues = std::make_unique<CStringArray>();
        labeltexts = std::make_unique<CStringArray>();
        // Ticks and labels are added in pairs, so one index serves both lists. A label that cannot
        // be evaluated blanks the tick too but keeps its place.
        for (double v : r.labels) {
            const CString value = ChartNumberText(v);
            CString label;
            try {
                label = AxisLabelText(value, LabelExpression, labelformat, "NUMBER");
            } catch (const CException&) {
                tickvalues->Add(CString());
                labeltexts->Add(CString());
                continue;
            }
            tickvalues->Add(value);
            labeltexts->Add(label);
        }
        const auto* paper = dynamic_cast<const CProbPaperGraph*>(major);
        if (type == 0 && majorType == chart_type::kProbPaper && paper && paper->GetDistribution() == 1 &&
            !tickvalues->empty()) {
            // A logarithmic x axis: decades, at their natural logarithms.
            double decade = 10;
            // Counts up to the first power of ten above the last tick: 5000 ends at k = 4, since
            // 10000 exceeds it, while 500 ends at 3.
            int k = 1;
            const double last = r.labels.back();
            // The cap of 300 keeps the power within the range of a double and ends the loop even
            // for an infinite last tick.
            while (last >= decade && k < 300) {
                decade *= 10;
                ++k;
            }
            // Decades replace the scaled ticks once there are more than three of them, so 5000
            // gives 10, 100, 1000 and 10000, while a last tick of 500 keeps the ticks it had.
            if (k > 3) {
                tickvalues->clear();
                labeltexts->clear();
                for (int i = 1; i <= k; ++i) {
                    // Written as a digit string, so large powers are not shortened by number
                    // formatting. The same text is the label, without label expression or format.
                    const CString power(("1" + std::string(static_cast<size_t>(i), '0')).c_str());
                    tickvalues->Add(power);
                    labeltexts->Add(power);
                }
            }
            // Has to come before the logarithms, which need positive values. It also leaves at
            // least one tick, so front and back below are valid.
            DropTicksOffTheLogarithmicAxis();
            // Only the tick positions turn into logarithms; the labels keep the plain value. The
            // tick 1000 moves to about 6.908 and is still labelled 1000.
            for (CString& entry : *tickvalues)
                entry = ChartDoubleToString(SafeLog(ParseDouble(entry)));
            // The graph places the logarithms of its values: the scale runs
            // between the logarithms of the end ticks.
            scalemin = ParseDouble(tickvalues->front());
            scalemax = ParseDouble(tickvalues->back());
        }
        if (type == 0) {
            // Passes on the final range, after any change to logarithms, so that the curve is
            // computed over the same range the axis shows.
            if (auto* distribution = dynamic_cast<CDistributionGraph*>(chart->GetMajorGraph()))
                distribution->SetCurveRange(scalemin, scalemax);
        }
    }
    minortickvalues = std::make_unique<CStringArray>();
    for (double v : r.minorvalues)
        minortickvalues->Add(ChartNumberText(v));
}

void CAxis::DropTicksOffTheLogarithmicAxis() {
    // Zero and negative values have no place on a logarithmic axis: their
    // ticks go. An automatic axis whose first remaining tick lies above the
    // smallest positive observation starts at the power of ten at or below
    // it, so that every observation the paper can show stays on the axis.
    auto values = std::make_unique<CStringArray>();
    auto labels = std::make_unique<CStringArray>();
    for (int i = 0; i < tickvalues->GetSize(); ++i) {
        // Written as a negation so that a value that is not a number is dropped along with zero
        // and the negatives.
        if (!(ParseDouble(tickvalues->GetAt(i)) > 0))
            continue;
        values->Add(tickvalues->GetAt(i));
        // A missing label becomes a blank, which keeps both lists equally long.
        labels->Add(i < labeltexts->GetSize() ? labeltexts->GetAt(i) : CString());
    }
    double smallest = 0;
    if (const CStringArray* names = chart->GetCategoryNames())
        for (const CString& name : *names) {
            const double v = name.IsEmpty() ? 0 : ParseDouble(name);
            // Zero stands for none found yet, which works because only positive values are stored.
            if (v > 0 && (smallest == 0 || v < smallest))
                smallest = v;
        }
    const double first = values->empty() ? 0 : ParseDouble(values->GetAt(0));
    // An empty list gets a new start even on a fixed axis; otherwise the axis must be automatic at
    // its lower end.
    if (values->empty() || (automin && smallest > 0 && smallest < first)) {
        // A smallest value of 0.03 has the logarithm -1.52, rounded down to -2, so the axis starts
        // at 0.01. Without a positive observation it starts at 1.
        const double start = smallest > 0 ? std::pow(10.0, std::floor(std::log10(smallest))) : 1.0;
        // A label that fails becomes blank here, but its tick stays, since the axis needs it as an
        // end.
        auto labelOf = [this](const CString& value) {
            try {
                return AxisLabelText(value, LabelExpression, labelformat, "NUMBER");
            } catch (const CException&) {
                return CString();
            }
        };
        const CString text = ChartNumberText(start);
        values->InsertAt(0, text);
        labels->InsertAt(0, labelOf(text));
        // A lone tick would give a scale of no length, so the next decade is added: 0.01 is
        // followed by 0.1.
        if (values->GetSize() == 1) {
            const CString next = ChartNumberText(start * 10);
            values->Add(next);
            labels->Add(labelOf(next));
        }
    }
    // The members are replaced last, because the loop above still reads the old lists.
    tickvalues = std::move(values);
    labeltexts = std::move(labels);
}

// Places ticks at the table's positions and labels them with the percentages as converted for the
// graph's y scale. If the main graph is not a probability paper, distribution 1 and y scale 0 are
// assumed.
void CAxis::MakeProbabilityPaperLabels() {
    const auto* paper = dynamic_cast<const CProbPaperGraph*>(chart->GetMajorGraph());
    const int distribution = paper ? paper->GetDistribution() : 1;
    const int yscale = paper ? paper->GetYScale() : 0;
    const std::vector<ProbabilityPaperTick> ticks = ProbabilityPaperTicks(distribution);
    // Without ticks, the scale and the lists stay as they were.
    if (ticks.empty())
        return;
    scalemin = 0;
    // The last tick becomes the top of the axis, so the table has to be in ascending order.
    scalemax = ticks.back().position;
    tickvalues = std::make_unique<CStringArray>();
    labeltexts = std::make_unique<CStringArray>();
    for (const ProbabilityPaperTick& tick : ticks) {
        tickvalues->Add(ChartDoubleToString(tick.position));
        CString label;
        try {
            // A failed label stays blank while its tick is kept, so the lists remain paired.
            label = AxisLabelText(ProbabilityPaperLabel(tick.percent, yscale), LabelExpression, labelformat,
                                  "NUMBER");
        } catch (const CException&) {
        }
        labeltexts->Add(label);
    }
}

// Lists every step-th name as tick and label, for the categories or for the series along the
// depth. It uses the counts and steps that ReadDataRange has just set.
void CAxis::MakeCategoryLabels() {
    // Whole categories per tick; a step beyond any list labels the first name only.
    auto categorySteps = [](double given) {
        // Catches zero, negatives and values that are not numbers; each of them means one name per
        // tick.
        if (!(given > 0))
            return 1;
        // The limit keeps count + step - 1 from overflowing, and the lower bound of 1 keeps a
        // fraction such as 0.4 from becoming a step of 0, by which the tick count would be
        // divided.
        return given >= kLargestCategoryStep ? kLargestCategoryStep
                                             : std::max(1, platform::SaturatingCast<int>(given));
    };
    const int step = categorySteps(majorincrementvalue);
    const int minor = categorySteps(minorincrementvalue);
    majorstep = step;
    minorstep = minor;
    // Owns the list that names may point to, so it has to live as long as nameAt is used.
    std::unique_ptr<CStringArray> collapsed;
    const CStringArray* names = nullptr;
    if (valuekind == 5) {
        names = chart->GetSeriesNames();
    } else if (!chart->IsAggregated() && chart->GetMajorGraph()) {
        collapsed = chart->GetMajorGraph()->GetDistinctCategoryNames();
        names = collapsed.get();
    } else {
        names = chart->GetCategoryNames();
    }
    const int count = valuekind == 5 ? seriescount : categorycount;
    // An index past the end, or a missing list, gives a blank, so the counts may exceed the names
    // available.
    auto nameAt = [&](int index) {
        return names && index < names->GetSize() ? names->GetAt(index) : CString();
    };
    // Rounds up so that the last partial step gets a tick: 10 names with step 3 give 4 ticks, at
    // 0, 3, 6 and 9. No names give none.
    tickcount = (count + step - 1) / step;
    tickvalues = std::make_unique<CStringArray>();
    labeltexts = std::make_unique<CStringArray>();
    for (int k = 0; k < tickcount; ++k) {
        const CString name = nameAt(k * step);
        tickvalues->Add(name);
        CString label = name;
        try {
            label = AxisLabelText(name, LabelExpression, labelformat, "STRING");
        } catch (const CException&) {
            label = name;
        }
        labeltexts->Add(label);
    }
    // The depth axis ends here; its legend texts and minor ticks are not touched.
    if (valuekind == 5)
        return;
    legendtexts = std::make_unique<CStringArray>();
    const CStringArray* series = chart->GetSeriesNames();
    // The series names repeat for each category, so series m of category l is at l * seriescount +
    // m. Two categories with series X and Y give X, Y, X, Y.
    for (int l = 0; l < categorycount; ++l)
        for (int m = 0; m < seriescount; ++m)
            legendtexts->Add(series && m < series->GetSize() ? series->GetAt(m) : CString());
    // From here tickcount holds the number of minor ticks and keeps that value on return. 10
    // categories with a minor step of 2 give 5, whatever the major step was.
    tickcount = (categorycount + minor - 1) / minor;
    minortickvalues = std::make_unique<CStringArray>();
    for (int k = 0; k < tickcount; ++k)
        minortickvalues->Add(nameAt(k * minor));
}
