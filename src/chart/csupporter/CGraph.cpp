/*
 * Holds the settings and prepared data that the graph classes share, and creates a graph object
 * from a type number. PrepareData copies the chart's texts into the graph's own columns, either
 * for the whole table or for the one series of a minor graph, and then lets PrepareSums add them
 * up and, for stacked subtypes, rewrite the columns as running values. The subtype setters run
 * that preparation again. The total texts read its results, so they need it to have succeeded
 * first. The base drawing and hit-test methods do nothing, leaving the work to derived classes.
 */
#include "chart/csupporter/CGraph.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "chart/CChart.h"
#include "chart/ChartNumbers.h"
#include "chart/csupporter/CBarGraph.h"
#include "chart/csupporter/CBubbleGraph.h"
#include "chart/csupporter/CContourGraph.h"
#include "chart/csupporter/CCylinderGraph.h"
#include "chart/csupporter/CDistributionGraph.h"
#include "chart/csupporter/CDomainGraph.h"
#include "chart/csupporter/CDotGraph.h"
#include "chart/csupporter/CDoughnutGraph.h"
#include "chart/csupporter/CHBarGraph.h"
#include "chart/csupporter/CLineGraph.h"
#include "chart/csupporter/CPieGraph.h"
#include "chart/csupporter/CProbPaperGraph.h"
#include "chart/csupporter/CPsrMapGraph.h"
#include "chart/csupporter/CRadarGraph.h"
#include "chart/csupporter/CStockGraph.h"
#include "chart/csupporter/CTriDotLineGraph.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/Exceptions.h"

namespace {

// The graph types whose data preparation sums, stacks and totals values.
bool GraphTypeSumsValues(int type) {
    // For the types not listed, PrepareData leaves the sums and totals empty, so
    // GetCategoryTotalText and GetSeriesTotalText throw for them.
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 8:
    case 9:
    case 16:
    case 17:
    case 21:
        return true;
    default:
        return false;
    }
}

int GraphListCount(const CStringArray* list) {
    return list ? list->GetSize() : 0;
}

// A value that leaves the 64-bit range (or is not finite) is held at its
// edge, so that whole-number texts never come from an undefined conversion.
long long GraphTruncateToInteger(double v) {
    // Just below 2^63, about 9.22e18, and exact as a double, so the casts of the limit itself stay
    // in range.
    constexpr double kLimit = 9.0e18;
    // Only NaN differs from itself; it becomes 0.
    if (!(v == v))
        return 0;
    if (v >= kLimit)
        return static_cast<long long>(kLimit);
    if (v <= -kLimit)
        return -static_cast<long long>(kLimit);
    return static_cast<long long>(v);
}

CString GraphIntegerText(long long v) {
    // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out
    // of room. No terminator is written; the length comes from result.ptr.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), v);
    return CString::FromUtf8(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

// The text of a whole value as an integer, else with twelve decimals.
CString GraphWholeOrDecimalText(double v) {
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.0e18)
        return GraphIntegerText(static_cast<long long>(v));
    return ChartDoubleToString(v);
}

// The percentage rounding: the largest integer not above x + 0.500001.
long long GraphRoundPercent(double x) {
    // A value that lands a hair under a half still goes up: 12.4999995 gives 13, while 33.33 gives
    // 33. Halves below zero go up as well, so -49.5 gives -49.
    return GraphTruncateToInteger(std::floor(x + 0.500001));
}

// Throws unless the table holds `count` columns of at least `categories` texts.
void RequireGraphColumns(const GraphValueTable* table, int count, int categories) {
    // With no columns wanted even a null table passes, so a chart without series or groups
    // prepares as empty instead of throwing.
    if (count <= 0)
        return;
    if (!table || table->size() < static_cast<size_t>(count))
        throw CInvalidArgException();
    for (int k = 0; k < count; ++k) {
        if ((*table)[static_cast<size_t>(k)].GetSize() < categories)
            throw CInvalidArgException();
    }
}

// Column k of the table cut to the graph's categories.
CStringArray CopyGraphColumn(const GraphValueTable& table, int k, int categories) {
    // The column must have been checked by RequireGraphColumns or an equal test, since a shorter
    // one would be read past its end.
    const CStringArray& source = table[static_cast<size_t>(k)];
    return CStringArray(source.begin(), source.begin() + categories);
}

} // namespace

// The constructor stores settings and takes colours from the chart if there is one, but prepares
// no data: the value columns stay empty until PrepareData runs.
CGraph::CGraph(int type, int subtype, int bargap, int bargroupgap, int linethickness, int linestyle,
               int pointsize, int pointstyle, int filltype, int division, int seriesgap, CChart* chart)
    : m_chart(chart), m_type(type), m_subtype(subtype), m_definedSubtype(subtype), m_bargap(bargap),
      m_bargroupgap(bargroupgap), m_linethickness(linethickness), m_linestyle(linestyle),
      m_pointsize(pointsize), m_pointstyle(pointstyle), m_filltype(filltype), m_division(division),
      m_seriesgap(seriesgap) {
    if (chart)
        m_drawnColors = chart->GetSeriesColors();
}

// The defaults are, in order, bar gap 20, group gap 0, line thickness 1, line style 0, point size
// 4, point style 2, fill type 1, division 0 and series gap 1.
CGraph::CGraph(int type, int subtype, CChart* chart)
    : CGraph(type, subtype, 20, 0, 1, 0, 4, 2, 1, 0, 1, chart) {}

CGraph::CGraph(int type, CChart* chart) : CGraph(type, 0, chart) {}

std::unique_ptr<CGraph> CGraph::Clone() const {
    return std::make_unique<CGraph>(*this);
}

void CGraph::Draw(CDC*, int, int, double) {}

GraphHit CGraph::HitTest(POINT, double) {
    // A pair of -1 stands for no hit.
    return {-1, -1};
}

void CGraph::GetToolTipText(CString& text, POINT, double) {
    text.Empty();
}

// No graph writes its accumulated values through here; the bar-type graphs
// place them themselves when they draw.
void CGraph::DrawAccumValue(CDC*, POINT, const CString&, int, int, double) {}

void CGraph::SetAutoSumFunc(CString v) {
    autoSumFunc = v.IsEmpty() ? CString("None") : std::move(v);
}

void CGraph::SetPlotRect(int left, int top, int width, int height) {
    m_plotLeft = left;
    m_plotTop = top;
    m_plotWidth = width;
    m_plotHeight = height;
}

const CStringArray* CGraph::GetCategoryNames() const {
    return m_chart ? m_chart->GetCategoryNames() : nullptr;
}

const GraphValueTable* CGraph::GetChartValueTable() const {
    return m_chart ? m_chart->GetValueTable() : nullptr;
}

// A single series has nothing to stack on, so the listed types fall back to subtype 0 while
// m_definedSubtype keeps the request: subtype 2 on a one-series type 5 leaves 0 and 2. The data is
// then prepared as for a major graph, so a minor graph needs PrepareData(0) afterwards.
void CGraph::SetSubType(int subtype) {
    m_definedSubtype = subtype;
    bool oneSeries = m_chart && m_chart->GetSeriesCount() == 1;
    bool plainWithOneSeries = m_type == 1 || m_type == 3 || m_type == 4 || m_type == 5 || m_type == 18;
    m_subtype = (oneSeries && plainWithOneSeries) ? 0 : subtype;
    PrepareData(1);
}

// Unlike SetSubType, this only notes the request for the types tested here and neither changes
// m_subtype nor prepares anything. For the remaining types, 21 among them, a single series forces
// subtype 0.
void CGraph::ChangeSubType(int subtype) {
    m_definedSubtype = subtype;
    if (m_type == 2 || (m_type >= 6 && m_type <= 17) || m_type == 19 || m_type == 20)
        return;
    m_subtype = (m_chart && m_chart->GetSeriesCount() == 1) ? 0 : subtype;
    PrepareData(1);
}

CString CGraph::GetCategoryTotalText(int category) const {
    // Both sums are tested because they are empty before a preparation and after a failed one;
    // every category is then out of range.
    if (category < 0 || static_cast<size_t>(category) >= m_positiveSums.size() ||
        static_cast<size_t>(category) >= m_negativeSums.size())
        throw CInvalidArgException();
    double p = m_positiveSums[static_cast<size_t>(category)];
    long long n = GraphTruncateToInteger(m_negativeSums[static_cast<size_t>(category)]);
    if (p == std::trunc(p))
        return GraphIntegerText(GraphTruncateToInteger(p) + n);
    return ChartDoubleToString(p + static_cast<double>(n));
}

CString CGraph::GetSeriesTotalText(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_totals.size())
        throw CInvalidArgException();
    return GraphWholeOrDecimalText(m_totals[static_cast<size_t>(index)]);
}

std::unique_ptr<CStringArray> CGraph::GetDistinctCategoryNames() const {
    auto runs = std::make_unique<CStringArray>();
    const CStringArray* names = GetCategoryNames();
    if (!names)
        return runs;
    CString last;
    for (const CString& name : *names) {
        // Only neighbours are compared, so A, A, B, A gives A, B, A. Because last starts empty,
        // empty names at the very start are left out.
        if (name != last) {
            runs->Add(name);
            last = name;
        }
    }
    return runs;
}

// --- Data preparation ----------------------------------------------------------

void CGraph::ClearPreparedData() {
    // Counts of categories, series and groups are not touched here; PrepareData has to keep them
    // in step with the emptied columns itself.
    m_seriesNames.RemoveAll();
    m_valueColumns.clear();
    m_extraValueColumns.clear();
    m_positiveSums.clear();
    m_negativeSums.clear();
    m_totals.clear();
    m_emptyCounts.value.clear();
    m_itemCount = 0;
}

// Rebuilds the graph's data from the chart: a nonzero isMajor takes the columns of every group and
// series, zero takes the single column of the minor series. The columns are copies, so a change in
// the chart's table shows only after another call.
void CGraph::PrepareData(int isMajor) {
    // These types are prepared without stacking, whatever subtype was asked for.
    if (m_type >= 6 && m_type <= 20)
        m_subtype = 0;
    m_isMajor = isMajor;
    CChart* chart = m_chart;
    const CStringArray* categories = chart ? chart->GetCategoryNames() : nullptr;
    const CStringArray* series = chart ? chart->GetSeriesNames() : nullptr;
    const CStringArray* groups = chart ? chart->GetSeriesGroupNames() : nullptr;
    const GraphValueTable* table = chart ? chart->GetValueTable() : nullptr;
    const GraphValueTable* extra = chart ? chart->GetExtraValueTable() : nullptr;
    const int c = GraphListCount(categories);
    const int s0 = GraphListCount(series);
    const int g = GraphListCount(groups);
    const bool withExtra = m_type == 19 || m_type == 20;

    m_depth = chart ? chart->GetDepth() : 0;
    m_categoryCount = c;
    m_seriesCount = s0;
    m_seriesGroupCount = g;
    m_majorType = chart ? chart->GetMajorGraphType() : 0;
    m_minorType = chart ? chart->GetMinorGraphType() : -1;

    int m = -1;
    if (chart) {
        // A match below the series count is taken as it is, even a negative one; from the count
        // upwards the chart decides instead.
        int match = chart->GetMinorGraphMatch();
        m = match < s0 ? match : chart->GetEffectiveMinorGraphMatch();
    }
    // The graph's own index overrides the chart's choice and is held to the last series: index 5
    // with 3 series gives 2, and without series the result is -1.
    if (m_minorSeriesIndex >= 0)
        m = m_minorSeriesIndex < s0 ? m_minorSeriesIndex : s0 - 1;
    m_minorSeries = m;
    m_compatible = (m_majorType == m_minorType || (m_majorType == 1 && m_minorType == 3) ||
                    (m_majorType == 3 && m_minorType == 1))
                       ? 1
                       : 0;

    // A failed preparation leaves an empty graph rather than half a table.
    ClearPreparedData();
    try {
        if (isMajor) {
            // Columns lie group by group, with series n of group g at n + g * s0: for 2 groups of
            // 3 series, columns 0 to 2 are group 0 and 3 to 5 are group 1.
            // PrepareSeveralSeriesSums relies on this order.
            const int columns = g * s0;
            RequireGraphColumns(table, columns, c);
            if (series)
                m_seriesNames.assign(series->begin(), series->end());
            m_valueColumns.reserve(static_cast<size_t>(std::max(columns, 0)));
            for (int k = 0; k < columns; ++k)
                m_valueColumns.push_back(CopyGraphColumn(*table, k, c));
            if (withExtra) {
                if (extra) {
                    RequireGraphColumns(extra, columns, c);
                    for (int k = 0; k < columns; ++k)
                        m_extraValueColumns.push_back(CopyGraphColumn(*extra, k, c));
                } else {
                    // Without sizes every extra cell is empty.
                    m_extraValueColumns.assign(static_cast<size_t>(std::max(columns, 0)), CStringArray(c));
                }
            }
            m_seriesColors = chart ? chart->GetSeriesColors() : GraphColorTable{};
            m_itemCount = columns * c;
        } else {
            m_seriesCount = 1;
            if (m < 0 || s0 <= 0) {
                // No series to draw: the graph draws nothing rather than
                // columns of an earlier table whose counts no longer match.
                m_minorSeries = -1;
                m_categoryCount = 0;
                m_seriesCount = 0;
                m_seriesGroupCount = 0;
                return;
            }
            if (m >= s0)
                m = s0 - 1;
            m_minorSeries = m;
            // Asking for zero categories checks only that column m exists. The length is then
            // tested for that column alone, so short columns of other series do not matter here.
            RequireGraphColumns(table, m + 1, 0);
            if ((*table)[static_cast<size_t>(m)].GetSize() < c)
                throw CInvalidArgException();
            // s0 is above zero here, which already proves that chart and series are not null.
            m_seriesNames.Add(series->GetAt(m));
            m_valueColumns.push_back(CopyGraphColumn(*table, m, c));
            if (withExtra) {
                if (extra && extra->size() > static_cast<size_t>(m) &&
                    (*extra)[static_cast<size_t>(m)].GetSize() >= c)
                    m_extraValueColumns.push_back(CopyGraphColumn(*extra, m, c));
                else if (extra)
                    throw CInvalidArgException();
                else
                    m_extraValueColumns.emplace_back(c);
            }
            // Every slot gets the colour of series m, because the drawing loops look colours up by
            // their own counter and not by m.
            m_seriesColors.fill(chart->GetSeriesColors()[static_cast<size_t>(m % kGraphColorCount)]);
            // With 3 series and 4 categories a compatible type 1 or 3 counts 12 items, any other
            // minor graph 4.
            m_itemCount = (m_compatible == 1 && (m_type == 1 || m_type == 3)) ? s0 * c : c;
        }
        if (GraphTypeSumsValues(m_type))
            PrepareSums();
    } catch (...) {
        // Columns copied before the failure are dropped and the counts zeroed with them, so loops
        // over the counts find nothing to index. The caller still gets the exception.
        ClearPreparedData();
        m_categoryCount = 0;
        m_seriesCount = 0;
        m_seriesGroupCount = 0;
        throw;
    }
}

void CGraph::PrepareSums() {
    const size_t c = static_cast<size_t>(std::max(m_categoryCount, 0));
    m_positiveSums.assign(c, 0.0);
    m_negativeSums.assign(c, 0.0);
    m_emptyCounts.value.assign(c, 0);
    // A minor graph always comes through the single-series branch, so its column is never stacked.
    // With no series the sums stay zero and m_totals stays empty.
    if (m_seriesCount == 1)
        PrepareSingleSeriesSums();
    else if (m_seriesCount > 1)
        PrepareSeveralSeriesSums();
}

void CGraph::PrepareSingleSeriesSums() {
    m_totals.assign(1, 0.0);
    if (m_valueColumns.empty())
        return;
    const CStringArray& column = m_valueColumns[0];
    // Types 6 and 16 leave negative values out of the total, though they still reach
    // m_negativeSums. The texts 5, -2 and an empty one total 3 for type 5 but 5 for type 6. Empty
    // texts are counted and, unlike with several series, left empty.
    const bool onlyPositiveTotal = m_type == 6 || m_type == 16;
    for (int i = 0; i < m_categoryCount; ++i) {
        const CString& t = column.GetAt(i);
        size_t at = static_cast<size_t>(i);
        if (t.IsEmpty()) {
            m_emptyCounts.value[at] = 1;
            continue;
        }
        m_emptyCounts.value[at] = 0;
        double v = ParseDouble(t);
        if (!onlyPositiveTotal || v >= 0)
            m_totals[0] += v;
        if (v < 0)
            m_negativeSums[at] += v;
        else
            m_positiveSums[at] += v;
    }
}

// Works in two passes per category: the first sums the values by sign and, for subtype 1, stacks
// them; the second turns them into percentages for subtype 2, which needs the finished positive
// sum. The texts are rewritten in place, in the graph's copies only, so the given values remain in
// the chart's table.
void CGraph::PrepareSeveralSeriesSums() {
    const int s = m_seriesCount;
    const int m = m_minorSeries;
    const bool hasMinor = m_minorType >= 0;
    auto isMinorSeries = [&](int n) { return hasMinor && n == m; };
    for (int g = 0; g < m_seriesGroupCount; ++g) {
        // Each group recounts; the last group's sums and counts remain.
        std::fill(m_positiveSums.begin(), m_positiveSums.end(), 0.0);
        std::fill(m_negativeSums.begin(), m_negativeSums.end(), 0.0);
        std::fill(m_emptyCounts.value.begin(), m_emptyCounts.value.end(), 0);
        for (int l = 0; l < m_categoryCount; ++l) {
            const size_t at = static_cast<size_t>(l);
            int e = 0;
            // Once an empty text has become "0" it looks like a given zero; these flags let the
            // percentage pass still tell them apart.
            std::vector<char> blank(static_cast<size_t>(s), 0);
            for (int n = 0; n < s; ++n) {
                CStringArray& k = m_valueColumns[static_cast<size_t>(n + g * s)];
                double v = 0;
                // The test for emptiness comes before the one for the minor series, so an empty
                // cell there is filled and counted too, while its numbers stay out of the sums.
                if (k.GetAt(l).IsEmpty()) {
                    k.SetAt(l, CString("0"));
                    blank[static_cast<size_t>(n)] = 1;
                    ++e;
                } else if (!isMinorSeries(n)) {
                    v = ParseDouble(k.GetAt(l));
                    if (v < 0)
                        m_negativeSums[at] += v;
                    else
                        m_positiveSums[at] += v;
                } else {
                    continue; // the minor graph draws this series
                }
                // Positive and negative values stack apart from each other: 10, -4, 20 becomes 10,
                // -4, 30. A zero or empty cell takes the negative sum reached so far.
                if (m_subtype == 1)
                    k.SetAt(l, ChartDoubleToString(v > 0 ? m_positiveSums[at] : m_negativeSums[at]));
            }
            m_emptyCounts.value[at] = e;
            if (m_subtype == 2) {
                // Each value becomes its percentage of the positive sum, and
                // the percentages run up per sign, as the stacked values do:
                // a negative value neither shrinks the positive stack nor is
                // drawn up to the top. The highest positive series closes its
                // stack at exactly 100, taking up the rounding.
                long long up = 0, down = 0;
                int lastPositive = -1;
                for (int n = 0; n < s; ++n) {
                    CStringArray& k = m_valueColumns[static_cast<size_t>(n + g * s)];
                    if (blank[static_cast<size_t>(n)] || isMinorSeries(n))
                        continue; // an empty cell stays "0"; the minor graph draws its series
                    const double v = ParseDouble(k.GetAt(l));
                    // Values 1, 1, 1 give shares of 33 each and run up as 33, 66, 99, the last of
                    // which is then set to 100. Values 30, -10, 70 divide by 100, not 90, and
                    // become 30, -10, 100.
                    const long long share = GraphRoundPercent(SafeDivide(v * 100.0, m_positiveSums[at]));
                    if (v > 0) {
                        up += share;
                        lastPositive = n;
                        k.SetAt(l, GraphIntegerText(up));
                    } else {
                        down += share;
                        k.SetAt(l, GraphIntegerText(down));
                    }
                }
                // Without a positive value in the category lastPositive is still -1, and no cell
                // is raised to 100.
                if (lastPositive >= 0)
                    m_valueColumns[static_cast<size_t>(lastPositive + g * s)].SetAt(l, CString("100"));
            }
        }
    }
    m_totals.assign(static_cast<size_t>(s), 0.0);
    for (int n = 0; n < s; ++n) {
        if (isMinorSeries(n))
            continue;
        // Totals run over all groups and are read from the columns after the rewriting above, so
        // for subtypes 1 and 2 they add the running values. A series left to the minor graph keeps
        // the total 0.
        for (int g = 0; g < m_seriesGroupCount; ++g) {
            CStringArray& k = m_valueColumns[static_cast<size_t>(n + g * s)];
            for (int l = 0; l < m_categoryCount; ++l) {
                if (k.GetAt(l).IsEmpty())
                    k.SetAt(l, CString("0"));
                m_totals[static_cast<size_t>(n)] += ParseDouble(k.GetAt(l));
            }
        }
    }
}

// --- Factory ---------------------------------------------------------------------

std::unique_ptr<CGraph> MakeGraphOfType(int type, int subtype, int bargap, int bargroupgap, int linethickness,
                                        int linestyle, int pointsize, int pointstyle, int filltype,
                                        int division, int seriesgap, CChart* chart) {
    // The tag carries only a class, so one lambda can build any of the graphs. It passes the same
    // twelve arguments to each, which means a new graph class must offer CGraph's full
    // constructor.
    auto make = [&](auto tag) -> std::unique_ptr<CGraph> {
        using Graph = typename decltype(tag)::type;
        return std::make_unique<Graph>(type, subtype, bargap, bargroupgap, linethickness, linestyle,
                                       pointsize, pointstyle, filltype, division, seriesgap, chart);
    };
    switch (type) {
    case 1:
        return make(std::type_identity<CBarGraph>());
    case 2:
        return make(std::type_identity<CHBarGraph>());
    case 3:
        return make(std::type_identity<CCylinderGraph>());
    // Both numbers share a class, but the type is passed on, so the object still knows which of
    // the two it is.
    case 4:
    case 21:
        return make(std::type_identity<CLineGraph>());
    case 5:
        return make(std::type_identity<CDomainGraph>());
    case 6:
        return make(std::type_identity<CPieGraph>());
    case 7:
        return make(std::type_identity<CDotGraph>());
    case 8:
        return make(std::type_identity<CStockGraph>());
    case 9:
        return make(std::type_identity<CRadarGraph>());
    case 10:
        return make(std::type_identity<CProbPaperGraph>());
    case 11:
        return make(std::type_identity<CProbDensityGraph>());
    case 12:
        return make(std::type_identity<CHazardGraph>());
    case 13:
        return make(std::type_identity<CSurvivalGraph>());
    case 14:
        return make(std::type_identity<CExtremeValueDistGraph>());
    case 15:
        return make(std::type_identity<CExponentialDistGraph>());
    case 16:
        return make(std::type_identity<CDoughnutGraph>());
    case 17:
        return make(std::type_identity<CTriDotLineGraph>());
    case 18:
        return make(std::type_identity<CContourGraph>());
    case 19:
        return make(std::type_identity<CBubbleGraph>());
    case 20:
        return make(std::type_identity<CPsrMapGraph>());
    default:
        // An unknown type gives null and no exception, so callers have to test the result.
        return nullptr;
    }
}
