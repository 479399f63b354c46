// The legend's layout: which texts it lists, how many entries share a row,
// how wide an entry text may be, and where its box stands in the chart.

#include <algorithm>
#include <cstdio>

#include "chart/CChart.h"
#include "chart/CChartTitle.h"
#include "chart/CLegend.h"
#include "chart/ChartLineScopes.h"
#include "chart/ChartValueFormat.h"
#include "chart/csupporter/CContourGraph.h"
#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/ChartTextLayout.h"
#include "chart/csupporter/ChartToolkit.h"

namespace {

// With a single series these types list the series name, while most others can fall through to the
// category names in EntrySources.
bool LegendListsOneSeries(int type) {
    return type == chart_type::kLine || type == chart_type::kCurvedLine || type == chart_type::kArea ||
           type == chart_type::kDot;
}

// The range test relies on the numeric order of the chart types: a type added between kProbPaper
// and kExponential would lose its legend too.
bool HasNoLegend(int type) {
    return type == chart_type::kStock || (type >= chart_type::kProbPaper && type <= chart_type::kExponential);
}

std::vector<CString> LegendListOf(const CStringArray* list) {
    std::vector<CString> out;
    if (list)
        for (int i = 0; i < list->GetSize(); ++i)
            out.push_back(list->GetAt(i));
    return out;
}

// The texts of one legend line, cut at its line feeds.
std::vector<CString> LegendTextPieces(const CString& text) {
    // There is always at least one piece. A text without a line feed comes back whole, and one
    // that ends in a line feed gets a last empty piece.
    std::vector<CString> pieces;
    int start = 0;
    for (;;) {
        const int nl = text.Find(u'\n', start);
        if (nl < 0) {
            pieces.push_back(text.Mid(start));
            return pieces;
        }
        pieces.push_back(text.Mid(start, nl - start));
        start = nl + 1;
    }
}

// The chart title's lower edge when it is shown, else 0.
int LegendTitleOffset(const CChart& chart) {
    const CChartTitle* title = chart.GetChartTitle();
    return title && title->IsVisible() ? title->GetY() + title->GetHeight() : 0;
}

} // namespace

// Finds the value range straight from the chart's table, then writes one label per level. The
// result is empty when the major graph is not a contour graph or has no levels.
std::vector<CString> CLegend::LevelLabels() const {
    std::vector<CString> labels;
    const CChart* chart = GetChart();
    const auto* contour = dynamic_cast<const CContourGraph*>(chart->GetMajorGraph());
    const int levels = contour ? contour->GetLevelCount() : 0;
    if (levels <= 0)
        return labels;
    float lowest = 0, highest = 0;
    if (const ChartValueTable* table = chart->GetValueTable()) {
        bool first = true;
        for (const CStringArray& column : *table)
            for (int c = 0; c < column.GetSize(); ++c) {
                const CString& cell = column.GetAt(c);
                // Empty cells must not take part, or they could stretch the range.
                if (cell.IsEmpty())
                    continue;
                const float v = static_cast<float>(ParseDouble(cell));
                // The first value seeds both ends; starting from 0 would pull 0 into a range such
                // as 10 to 50. Without any value both ends stay 0.
                if (first) {
                    lowest = highest = v;
                    first = false;
                }
                lowest = std::min(lowest, v);
                highest = std::max(highest, v);
            }
    }
    auto write = [](float v) {
        char text[64];
        std::snprintf(text, sizeof text, "%f", static_cast<double>(v));
        return CString(text);
    };
    if (levels == 1) {
        labels.push_back(write(lowest));
        return labels;
    }
    // Starts at 1 so that each label is the upper end of its band: 10 to 50 in 4 levels gives 20,
    // 30, 40 and 50.
    for (int i = 1; i <= levels; ++i)
        labels.push_back(
            write(lowest + static_cast<float>(i) * (highest - lowest) / static_cast<float>(levels)));
    return labels;
}

// The tests run from special to general and their order matters: the single-series case comes
// first, then charts that are not multi-series, then several series. Only a multi-series chart
// holding one series looks at the value setting, where 1 chooses the categories.
std::vector<CString> CLegend::EntrySources() const {
    const CChart* chart = GetChart();
    const int type = chart->GetMajorGraphType();
    const int series = chart->GetSeriesCount();
    const bool multi = chart->IsMultiSeries() != 0;
    const bool pieLike = type == chart_type::kPie || type == chart_type::kDoughnut;
    if ((LegendListsOneSeries(type) || (multi && pieLike)) && series == 1)
        return LegendListOf(chart->GetSeriesNames());
    if (!multi) {
        if (type == chart_type::kTriDotLine || type == chart_type::kBubble || type == chart_type::kMap)
            return LegendListOf(chart->GetSeriesNames());
        if (type == chart_type::kContour)
            return LevelLabels();
        return LegendListOf(chart->GetCategoryNames());
    }
    if (series > 1)
        return type == chart_type::kContour ? LevelLabels() : LegendListOf(chart->GetSeriesNames());
    if (series == 1 && value == 1)
        return LegendListOf(chart->GetCategoryNames());
    return LegendListOf(chart->GetSeriesNames());
}

// Both loops run over the full range on purpose: after pass i the first i + 1 texts are ascending.
// Starting j at i + 1 with the same comparison would sort descending. Only entryorder and the
// local copy of the texts change, so the order values remain valid indexes into entrytexts.
void CLegend::SortEntries(int sortMode) {
    std::vector<CString> texts;
    for (int k : entryorder)
        texts.push_back(k >= 0 && k < static_cast<int>(entrytexts.size()) ? entrytexts[k] : CString());
    const size_t n = texts.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            if (texts[j] > texts[i]) {
                std::swap(texts[i], texts[j]);
                std::swap(entryorder[i], entryorder[j]);
            }
    if (sortMode == 2)
        ReverseOrder();
}

void CLegend::ReverseOrder() {
    std::reverse(entryorder.begin(), entryorder.end());
}

// Must run before the drawing methods. It collects the texts, fixes their order, chooses the rows,
// fits each text to its cell and finally places the box. The steps build on each other: the cell
// width needs the entries per row, and the box size needs the fitted texts.
std::unique_ptr<CRect> CLegend::Layout(CDC* dc, double /*scale*/) {
    CChart* chart = GetChart();
    const int type = chart->GetMajorGraphType();
    if (HasNoLegend(type) || position == 0) {
        legendarea = CRect(0, 0, 0, 0);
        entrytexts.clear();
        entryorder.clear();
        laidout = true;
        return std::make_unique<CRect>(legendarea);
    }
    if ((type == chart_type::kBubble || type == chart_type::kMap) && chart->GetSeriesCount() < 2)
        return std::make_unique<CRect>(0, 0, 0, 0);

    const int W = chart->GetWidth();
    const int H = chart->GetHeight();
    const int fs = GetFontSize();
    const int b = GetBorderThickness();
    const int c = LegendTitleOffset(*chart);
    const bool side = IsSidePosition(position);

    entrytexts.clear();
    for (const CString& source : EntrySources())
        entrytexts.push_back(FormatChartValue(
            EvaluateChartExpressionWithoutChart(source, Expression, CString("STRING")), format));
    const int n = static_cast<int>(entrytexts.size());
    entryorder.resize(entrytexts.size());
    // Starting again from 0, 1, 2 and so on drops any sorting or regrouping left by the previous
    // drawing.
    for (int i = 0; i < n; ++i)
        entryorder[i] = i;
    laidout = true;

    // Nothing to list: an empty box, and the plot keeps the whole chart.
    if (n == 0) {
        legendarea = CRect(0, 0, 0, 0);
        entriesperrow = 1;
        rowcount = 0;
        return std::make_unique<CRect>(legendarea);
    }

    const CGraph* major = chart->GetMajorGraph();
    // An explicit sort wins; the reversal for a non-zero subtype applies only when no sort is set.
    if (sort != 0)
        SortEntries(sort);
    else if (major && major->GetSubType() != 0 &&
             (type == chart_type::kBar || type == chart_type::kCylinder || type == chart_type::kArea))
        ReverseOrder();

    // Rows: as many entries per row as wanted, and more while the rows would
    // be lower than the font. A missing count (-1) or 0 starts at one entry.
    const bool titleAbove = c > 0 && position != 4 && position != 7 && position != 8;
    const int R = titleAbove ? H - 3 - c : H;
    // A side box may use the full remaining height, others a third of it. With height 300 and a
    // title ending at 30, R is 267, so A is 264 beside the plot and 86 otherwise.
    const int A = side ? R - 3 : R / 3 - 3;
    entriesperrow = std::max(1, numberperrow);
    int h = fs;
    const int tries = std::max(n, fs);
    // With 10 entries, font size 12 and A = 86, one per row gives 10 rows of height 5, which is
    // too low; two per row gives 5 rows of height 14, and the search stops. It also stops once all
    // entries share one row.
    for (int t = 0; t < tries; ++t) {
        entriesperrow = std::min(entriesperrow, n);
        rowcount = n / entriesperrow + (n % entriesperrow ? 1 : 0);
        h = A / rowcount - 3;
        if (h >= fs || entriesperrow == n)
            break;
        ++entriesperrow;
    }
    entriesperrow = std::min(entriesperrow, n);
    rowcount = n / entriesperrow + (n % entriesperrow ? 1 : 0);

    symbolsize = fs;
    const int S = symbolsize;
    // The widest a text may be after symbol and gaps. A side legend in a chart 400 wide, with one
    // entry per row and font size 12, leaves 133 - 3 - 12 - 6 = 112.
    const int m = (side ? W / 3 - 3 : W - 2 * b - 3) / entriesperrow - S - 6;
    // Allows at least one line of text and at most three, however high the rows are.
    const int hmax = std::min(std::max(h, fs), 3 * fs);
    entrylines = 1;
    entrytextwidth = 0;
    bool overflow = false;

    const CString face = GetFontName();
    ChartFontScope font(dc, CreateChartFont(face, GetFontStyle(), fs));
    for (CString& text : entrytexts) {
        const int k = FitTextToWidth(dc, text, font.Get(), face, fs, m);
        if (k * fs > hmax) {
            overflow = true;
            // Cuts one character at a time from the end, so the longest prefix that fits is kept.
            // If none fits, the text stays whole.
            for (int len = text.GetLength() - 1; len >= 1; --len) {
                const CString prefix = text.Left(len);
                const int kk = FitTextToWidth(dc, prefix, font.Get(), face, fs, m);
                if (kk * fs <= hmax) {
                    text = prefix;
                    entrylines = kk;
                    break;
                }
            }
            continue;
        }
        entrylines = std::max(entrylines, k);
        // After an overflow the measured widths no longer matter, since entrytextwidth is set to m
        // below.
        if (overflow)
            continue;
        int widest = 0;
        for (const CString& piece : LegendTextPieces(text))
            widest = std::max(widest, dc ? MeasureTextWidth(dc, font.Get(), face, fs, piece) : 0);
        // A piece exactly as wide as the limit already counts as overflow.
        if (widest < m)
            entrytextwidth = std::max(entrytextwidth, widest);
        else
            overflow = true;
    }

    int inner;
    // On overflow the box takes its full allowed width; otherwise it shrinks to the widest text.
    // Symbol 12, text 40 and two per row give 58 * 2 + 3 = 119.
    if (overflow) {
        entrytextwidth = m;
        inner = side ? W / 3 : W - 2 * b;
    } else {
        inner = (S + 6 + entrytextwidth) * entriesperrow + 3;
    }
    entrylines = std::max(entrylines, 1);
    const int u = inner + 2 * b;
    // Uses the same row step as DrawEntryGrid: border 1, one line of font size 12 and 5 rows give
    // 2 + 3 + 15 * 5 = 80.
    const int v = 2 * b + 3 + (entrylines * fs + 3) * rowcount;

    const int mx = W / 50, my = H / 50;
    // These values stay only for a position that no case below handles.
    int left = chart->GetX(), top = chart->GetY();
    switch (position) {
    case 1:
        left = (W - u) / 2, top = c + my;
        break;
    case 2:
        // Centres the box between the title's lower edge and the chart's bottom: with H 300, c 30
        // and v 80, top is 30 + 95 = 125.
        left = mx, top = c + (H - v - c) / 2;
        break;
    case 3:
        left = W - mx - u, top = c + (H - v - c) / 2;
        break;
    case 4:
        left = (W - u) / 2, top = H - my - v;
        break;
    // Corner positions come in pairs with the same placement; the side member of each pair differs
    // in its size limits above.
    case 5:
    case 9:
        left = W - mx - u, top = c + my;
        break;
    case 6:
    case 11:
        left = mx, top = c + my;
        break;
    case 7:
    case 10:
        left = W - mx - u, top = H - my - v;
        break;
    case 8:
    case 12:
        left = mx, top = H - my - v;
        break;
    default:
        break;
    }
    legendarea = CRect(left, top, left + u, top + v);
    return std::make_unique<CRect>(legendarea);
}
