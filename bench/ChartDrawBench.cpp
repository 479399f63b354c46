// How many whole charts are drawn per second? A chart read from its
// definition, filled with data rows as a chart component fills it, then
// drawn again and again onto a bitmap: layout, background, title, axes with
// their labels and titles, grid, graphs, legend, category and data labels.
//
//   build/release/bench/ChartDrawBench --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "chart/CChart.h"
#include "chart/ChartDefinitionReader.h"
#include "platform/CDC.h"
#include "platform/XmlDom.h"

namespace {

std::string Attr(const char* name, int value) {
    return std::string(" ") + name + "=\"" + std::to_string(value) + "\"";
}

std::string BoxAttributes(int fontsize) {
    return " fontname=\"Arial\" fontstyle=\"0\"" + Attr("fontsize", fontsize) +
           " fontcolor=\"0.0.0\" borderthickness=\"1\" bordercolor=\"0.0.0\" borderstyle=\"1\""
           " background=\"255.255.255\" transparent=\"false\"";
}

// The four axes: solid black lines, labels of size 9, automatic scales,
// outside major ticks; the category axis titled "Month", the value axis
// "Amount".
std::string AxisElements() {
    std::string out;
    const char* titles[] = {"Month", "Amount", "", ""};
    for (int type = 0; type < 4; ++type)
        out += "<Axis" + Attr("type", type) +
               " thickness=\"1\" color=\"0.0.0\" style=\"1\" labelvisible=\"true\" labelfontname=\"Arial\""
               " labelfontstyle=\"0\" labelfontsize=\"9\" labelcolor=\"0.0.0\" titlevisible=\"" +
               std::string(type < 2 ? "true" : "false") +
               "\" titlefontname=\"Arial\" titlefontstyle=\"0\" titlefontsize=\"10\" titlecolor=\"0.0.0\""
               " automax=\"true\" automin=\"true\" zerostart=\"true\" majormarktype=\"1\" minormarktype=\"3\""
               " onelinelabel=\"true\" autospace=\"true\"><LabelExpression/><Title>" +
               titles[type] + "</Title></Axis>";
    return out;
}

// A chart of `width` x `height` with a title, a legend at the right, a
// horizontal grid and data labels when asked for. `autoSum` 0 lets a line
// chart draw one point per row instead of summing rows per category.
std::unique_ptr<CChart> ReadChart(int major, int width, int height, bool dataLabels, int autoSum) {
    std::ostringstream xml;
    xml << "<Comp type=\"CHART\" id=\"c\"" << Attr("majorgraphtype", major) << Attr("minorgraphtype", -1)
        << Attr("minorgraphmatch", -1) << Attr("dimension", 2) << Attr("depth", 10)
        << " background=\"255.255.255\" bordercolor=\"0.0.0\" borderthickness=\"1\" borderstyle=\"1\">"
        << "<Graph" << Attr("type", major) << Attr("subtype", 0) << Attr("bargap", 20)
        << Attr("linethickness", 1) << Attr("linestyle", 1) << Attr("pointsize", 4) << Attr("pointstyle", 2)
        << Attr("filltype", 1) << " autoSum=\"" << (autoSum ? "true" : "false") << "\"/>" << AxisElements()
        << "<ChartTitle x=\"0\" y=\"0\"" << Attr("width", width) << Attr("height", height / 10)
        << " visible=\"true\"" << Attr("halign", 1) << BoxAttributes(14)
        << "><Expression>Sales by month</Expression></ChartTitle>"
        << "<Label" << Attr("type", 0) << " visible=\"" << (dataLabels ? "true" : "false") << "\""
        << BoxAttributes(8) << "><Expression/></Label>"
        << "<Grid verticalvisible=\"false\" horizontalvisible=\"true\" ismajor=\"true\" gridthickness=\"1\""
           " gridcolor=\"192.192.192\" gridstyle=\"1\" gridoutline=\"true\" background=\"250.250.240\""
           " transparent=\"false\"/>"
        << "<Legend" << Attr("position", 3) << BoxAttributes(9) << Attr("numberperrow", 1)
        << " value=\"0\"><Expression/></Legend></Comp>";
    platform::XmlDocument doc = platform::XmlDocument::Parse(CString::FromUtf8(xml.str()));
    CStringArray warnings;
    std::unique_ptr<CChart> chart = ReadChartDefinition(doc.DocumentElement(), width, height, &warnings);
    if (warnings.GetSize() > 0)
        std::fprintf(stderr, "chart definition: %s\n", warnings.GetAt(0).ToUtf8().c_str());
    return chart;
}

// Data rows as a chart component passes them: category, series, value,
// series group. Values vary smoothly with some noise, so that the value
// axis gets a few hundred units of range and the line goes up and down.
ChartDataRows MakeRows(int categories, int series) {
    ChartDataRows rows;
    rows.reserve(static_cast<size_t>(categories) * static_cast<size_t>(series));
    unsigned noise = 12345;
    char text[32];
    for (int c = 0; c < categories; ++c) {
        std::snprintf(text, sizeof text, "C%05d", c + 1);
        const CString category(text);
        for (int s = 0; s < series; ++s) {
            noise = noise * 1103515245u + 12345u;
            const double value =
                200 + 120 * ((c * 37 + s * 11) % 97) / 97.0 + static_cast<double>((noise >> 16) % 50);
            std::snprintf(text, sizeof text, "%.2f", value);
            CStringArray row;
            row.Add(category);
            row.Add(CString(("Series " + std::to_string(s + 1)).c_str()));
            row.Add(CString(text));
            row.Add(CString("G"));
            rows.push_back(row);
        }
    }
    return rows;
}

void DrawCharts(benchmark::State& state, CChart& chart, int width, int height) {
    RasterDC dc(width, height);
    const CRect all(0, 0, width, height);
    for (auto _ : state) {
        dc.FillSolidRect(all, RGB(255, 255, 255));
        chart.Draw(&dc, 0, 0, 1);
    }
    state.counters["charts/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

// 50 categories of 5 series as clustered bars; data labels on with the
// argument 1 (250 value labels).
void BM_BarChart50x5(benchmark::State& state) {
    platform::EnsureGuiApplication();
    const bool labels = state.range(0) != 0;
    std::unique_ptr<CChart> chart = ReadChart(chart_type::kBar, 1000, 500, labels, 1);
    chart->SetData(MakeRows(50, 5));
    chart->SetMultiSeries(1);
    state.counters["categories"] = chart->GetCategoryNames() ? chart->GetCategoryNames()->GetSize() : 0;
    state.counters["series"] = chart->GetSeriesCount();
    DrawCharts(state, *chart, 1000, 500);
}

// One series of 10,000 categories as a line with point markers. With
// autosum 1 the rows are summed per category (each category has one row
// here, so the points are the same); with autosum 0 every row is a point of
// its own, placed by how many distinct categories come before it.
void BM_LineChart10000(benchmark::State& state) {
    platform::EnsureGuiApplication();
    const bool labels = state.range(0) != 0;
    const int autoSum = static_cast<int>(state.range(1));
    std::unique_ptr<CChart> chart = ReadChart(chart_type::kLine, 1000, 500, labels, autoSum);
    if (chart->IsAggregated() != autoSum) {
        state.SkipWithError("the definition did not set autoSum");
        return;
    }
    chart->SetData(MakeRows(10000, 1));
    state.counters["categories"] = chart->GetCategoryNames() ? chart->GetCategoryNames()->GetSize() : 0;
    state.counters["series"] = chart->GetSeriesCount();
    DrawCharts(state, *chart, 1000, 500);
}

// Filling the chart from the rows alone, for scale: what a data refresh
// costs before the first drawing.
void BM_SetDataLine10000(benchmark::State& state) {
    std::unique_ptr<CChart> chart = ReadChart(chart_type::kLine, 1000, 500, false, 0);
    const ChartDataRows rows = MakeRows(10000, 1);
    for (auto _ : state)
        chart->SetData(rows);
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(rows.size()), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

// At least 2 s per bar case: several hundred charts.
BENCHMARK(BM_BarChart50x5)
    ->ArgName("datalabels")
    ->Arg(0)
    ->Arg(1)
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineChart10000)
    ->ArgNames({"datalabels", "autosum"})
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetDataLine10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
