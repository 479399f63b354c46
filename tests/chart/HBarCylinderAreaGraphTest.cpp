// Horizontal bar, cylinder and area graphs, and the bar graph's depth rows,
// drawn into charts read from their definitions: items on the rows and
// columns the value axis gives, the bar places on a plot of known
// size, hit tests and tooltips against the shapes the device received, and
// one reviewed picture of every form.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ChartDumpSupport.h"
#include "ChartToolkitDrawSupport.h"
#include "GraphTestSupport.h"
#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CChart.h"
#include "chart/CDataLabel.h"
#include "chart/ChartDefinitionReader.h"
#include "chart/csupporter/CBarGraph.h"
#include "chart/csupporter/CCylinderGraph.h"
#include "chart/csupporter/CDomainGraph.h"
#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/CHBarGraph.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/CDC.h"
#include "platform/RecordingDC.h"
#include "platform/XmlDom.h"
#include "support/ReferencePicture.h"

namespace hbar_cylinder_area_test {

struct ChartCase {
    int type = chart_type::kHBar;
    int subtype = 0;
    int dimension = 2;
    int depth = 10;
    int skipnull = 0;
    int bargap = 20;
    int bargroupgap = 0;
    int seriesgap = 1;
    int transparent = 255;
    int showaccum = 0;
    int connect = 0;
    int grid = 0;
    int labelPosition = 0;
    int width = 500;
    int height = 400;
    int groups = 1;
    int valueLabels = 1;
    // One column per (series, group): series + group x series count.
    std::vector<std::vector<std::string>> columns;
};

std::string Attr(const char* name, int value) {
    return std::string(" ") + name + "=\"" + std::to_string(value) + "\"";
}

std::string Flag(const char* name, int value) {
    return std::string(" ") + name + (value ? "=\"true\"" : "=\"false\"");
}

std::string AxisXml(int valueLabels) {
    std::string out;
    for (int type = 0; type < 4; ++type)
        out += "<Axis" + Attr("type", type) + " thickness=\"1\" color=\"0.0.0\" style=\"1\"" +
               Flag("labelvisible", type == 1 ? valueLabels : 1) +
               " labelfontname=\"Arial\""
               " labelfontstyle=\"0\" labelfontsize=\"9\" labelcolor=\"0.0.0\" titlevisible=\"false\""
               " titlefontname=\"Arial\" titlefontstyle=\"0\" titlefontsize=\"10\" titlecolor=\"0.0.0\""
               " automax=\"true\" automin=\"true\" zerostart=\"true\" majormarktype=\"1\" minormarktype=\"3\""
               " onelinelabel=\"true\" autospace=\"true\"><LabelExpression/><Title/></Axis>";
    return out;
}

std::string BoxXml(int fontsize) {
    return " fontname=\"Arial\" fontstyle=\"0\"" + Attr("fontsize", fontsize) +
           " fontcolor=\"0.0.0\" borderthickness=\"1\" bordercolor=\"0.0.0\" borderstyle=\"1\""
           " background=\"255.255.255\" transparent=\"false\"";
}

// The chart of the setup, read from its definition, with its data table.
std::unique_ptr<CChart> MakeChart(const ChartCase& s) {
    std::ostringstream xml;
    xml << "<Comp type=\"CHART\" id=\"c\"" << Attr("majorgraphtype", s.type) << Attr("minorgraphtype", -1)
        << Attr("minorgraphmatch", -1) << Attr("dimension", s.dimension) << Attr("depth", s.depth)
        << Flag("skipnulldata", s.skipnull) << " tooltip=\"true\""
        << " background=\"255.255.255\" bordercolor=\"0.0.0\" borderthickness=\"1\" borderstyle=\"1\">"
        << "<Graph" << Attr("type", s.type) << Attr("subtype", s.subtype) << Attr("bargap", s.bargap)
        << Attr("bargroupgap", s.bargroupgap) << Flag("seriesgap", s.seriesgap) << Attr("linethickness", 1)
        << Attr("linestyle", 1) << Attr("pointsize", 4) << Attr("pointstyle", 2) << Attr("filltype", 1)
        << Attr("dtransparent", s.transparent) << Flag("showaccumvalue", s.showaccum)
        << " accumvalueFormat=\"#,##0\"" << Flag("connectLine", s.connect) << Attr("connectLineThickness", 1)
        << Attr("connectLineStyle", 1) << "/>" << AxisXml(s.valueLabels) << "<ChartTitle x=\"0\" y=\"0\""
        << Attr("width", s.width) << Attr("height", s.height / 10) << " visible=\"false\" halign=\"1\""
        << BoxXml(14) << "><Expression/></ChartTitle>"
        << "<Label type=\"0\" visible=\"true\"" << Attr("labelPosition", s.labelPosition) << BoxXml(8)
        << "><Expression/></Label>"
        << "<Grid verticalvisible=\"false\"" << Flag("horizontalvisible", s.grid)
        << " ismajor=\"true\" gridthickness=\"1\""
           " gridcolor=\"192.192.192\" gridstyle=\"1\" gridoutline=\"true\" background=\"255.255.255\""
           " transparent=\"false\"/>"
        << "<Legend position=\"0\"" << BoxXml(9) << " value=\"0\"><Expression/></Legend></Comp>";
    platform::XmlDocument doc = platform::XmlDocument::Parse(CString::FromUtf8(xml.str()));
    EXPECT_FALSE(doc.IsNull());
    CStringArray warnings;
    std::unique_ptr<CChart> chart = ReadChartDefinition(doc.DocumentElement(), s.width, s.height, &warnings);
    EXPECT_EQ(warnings.GetSize(), 0) << (warnings.GetSize() ? warnings.GetAt(0).ToUtf8() : std::string());
    const size_t categories = s.columns.empty() ? 0 : s.columns[0].size();
    const int series = static_cast<int>(s.columns.size()) / std::max(s.groups, 1);
    auto names = std::make_unique<CStringArray>();
    for (size_t c = 0; c < categories; ++c)
        names->Add(CString(("C" + std::to_string(c)).c_str()));
    auto seriesNames = std::make_unique<CStringArray>();
    for (int k = 0; k < series; ++k)
        seriesNames->Add(CString(("S" + std::to_string(k)).c_str()));
    auto values = std::make_unique<ChartValueTable>();
    for (const auto& column : s.columns) {
        CStringArray texts;
        for (const std::string& v : column)
            texts.Add(CString(v.c_str()));
        values->push_back(texts);
    }
    chart->SetMultiSeries(series > 1 ? 1 : 0);
    chart->SetDataTable(std::move(names), std::move(seriesNames), std::move(values));
    auto groups = std::make_unique<CStringArray>();
    for (int g = 0; g < s.groups; ++g)
        groups->Add(CString(("G" + std::to_string(g)).c_str()));
    chart->SetSeriesGroupNames(std::move(groups));
    chart->GetMajorGraph()->SetSubType(s.subtype);
    return chart;
}

// Lays the chart out by drawing it whole once (the axes place their zero
// line while drawing their labels).
void LayOut(CChart& chart) {
    RecordingDC dc;
    chart.Draw(&dc, 0, 0, 1);
}

// Puts the plot on a rectangle of known size and recomputes the axes for it.
void PlacePlot(CChart& chart, const CRect& plot) {
    chart.SetPlotRect(std::make_unique<CRect>(plot));
    chart.GetAxisController()->ComputeGeometry();
}

// The plot of the geometry cases: 400 x 400 chart units.
const CRect kPlot(50, 30, 450, 430);

// The filled paths the device received, as the boxes they cover, with
// their brushes; curves count with their control points.
struct FilledPath {
    CRect box;
    std::string brush;
};

std::vector<FilledPath> RecordedFills(const RecordingDC& dc) {
    std::vector<FilledPath> out;
    for (const std::string& call : dc.CallsStartingWith("FillPath ")) {
        std::istringstream in(call.substr(9));
        std::string token;
        int minx = INT_MAX, miny = INT_MAX, maxx = INT_MIN, maxy = INT_MIN;
        std::string last;
        while (in >> token) {
            const size_t comma = token.find(',');
            if (comma != std::string::npos && token.find('(') == std::string::npos) {
                const double x = std::stod(token.substr(0, comma)), y = std::stod(token.substr(comma + 1));
                minx = std::min(minx, static_cast<int>(x)), maxx = std::max(maxx, static_cast<int>(x));
                miny = std::min(miny, static_cast<int>(y)), maxy = std::max(maxy, static_cast<int>(y));
            } else if (token != "M" && token != "L" && token != "C" && token != "Z") {
                last = token;
                break;
            }
        }
        out.push_back({CRect(minx, miny, maxx, maxy), last});
    }
    return out;
}

bool StrictlyIn(const CRect& r, int x, int y) {
    return x > r.left && x < r.right && y > r.top && y < r.bottom;
}

CHBarGraph* HBar(CChart& chart) {
    return dynamic_cast<CHBarGraph*>(chart.GetMajorGraph());
}

// --- Horizontal bars ----------------------------------------------------

// The bar places of the clustered subtype on a 400-high plot: bands of 100,
// step = bar width + gap, the group centred in its band.
TEST(HBarPlaces, ClusteredTopsAndWidthOnAKnownPlot) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> columns;
        int bargap;
        int seriesgap;
        int skipnull;
        int width;
        // (series, category, top relative to the plot top)
        std::vector<std::array<int, 3>> tops;
    };
    const std::vector<std::string> four = {"10", "20", "30", "40"};
    const Case cases[] = {
        // N = 12, gap = (400 - 240) / 13 = 12, step 32, margin (100 - 96 + 12) / 2 = 8.
        {"gaps", {four, four, four}, 20, 1, 0, 20, {{0, 1, 108}, {2, 1, 172}, {0, 0, 8}, {2, 3, 372}}},
        // No series gap: the bars touch and the group is centred with gap 0.
        {"touching", {four, four, four}, 20, 0, 0, 20, {{0, 1, 120}, {1, 1, 140}, {2, 1, 160}}},
        // 12 bars of 50 do not fit: width 400 / 12 = 33 and no gaps.
        {"too wide", {four, four, four}, 50, 1, 0, 33, {{0, 0, 0}, {1, 1, 133}, {2, 3, 366}}},
        // Series 1 empty at category 1: the pair closes up, half a step lower.
        {"skip empty",
         {four, {"10", "", "30", "40"}, four},
         20,
         1,
         1,
         20,
         {{0, 1, 124}, {2, 1, 156}, {1, 2, 240}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ChartCase s;
        s.columns = k.columns;
        s.bargap = k.bargap;
        s.seriesgap = k.seriesgap;
        s.skipnull = k.skipnull;
        auto chart = MakeChart(s);
        LayOut(*chart);
        PlacePlot(*chart, kPlot);
        CHBarGraph* graph = HBar(*chart);
        ASSERT_NE(graph, nullptr);
        RecordingDC dc;
        graph->Draw(&dc, 0, 0, 1);
        EXPECT_EQ(graph->GetBarWidth(), k.width);
        for (const auto& [series, category, top] : k.tops) {
            const size_t slot = static_cast<size_t>(series) * 4 + category;
            ASSERT_TRUE(graph->IsBarDrawn(slot)) << series << "," << category;
            EXPECT_EQ(graph->GetBarRecords()[slot].top, kPlot.top + top) << series << "," << category;
        }
        // Category 0 is the top band; series 0 is the topmost bar of a band.
        EXPECT_LT(graph->GetBarRecords()[0].top, graph->GetBarRecords()[1].top);
        EXPECT_LT(graph->GetBarRecords()[1 * 4 + 1].top, graph->GetBarRecords()[2 * 4 + 1].top);
    }
}

// Nothing to place: no categories, or categories whose cells are all empty
// (no bar places at all). Nothing is drawn, nothing divides by zero, and
// nothing is hit.
TEST(HBarPlaces, NoCategoriesOrNoItemsDrawNothing) {
    const std::vector<std::vector<std::vector<std::string>>> tables = {{}, {{"", ""}, {"", ""}}};
    for (const auto& columns : tables) {
        for (int subtype : {0, 1}) {
            ChartCase s;
            s.subtype = subtype;
            s.columns = columns;
            auto chart = MakeChart(s);
            LayOut(*chart);
            PlacePlot(*chart, CRect(10, 10, 12, 12));
            RecordingDC dc;
            chart->GetMajorGraph()->Draw(&dc, 0, 0, 1);
            EXPECT_TRUE(dc.CallsStartingWith("FillPath").empty());
            EXPECT_EQ(chart->GetMajorGraph()->HitTest(POINT{11, 11}, 1), GraphHit(-1, -1));
        }
    }
}

// Each bar reaches from the zero line to the column its value maps to:
// coloured just inside its value end, white just outside, on the row
// through its middle.
TEST(HBarDraw, BarEndsLieOnTheValueAxisColumns) {
    platform::EnsureGuiApplication();
    for (int subtype : {0, 1}) {
        SCOPED_TRACE(subtype);
        ChartCase s;
        s.subtype = subtype;
        s.columns = {{"10", "25", "-5", "40"}, {"30", "5", "15", "-20"}};
        auto chart = MakeChart(s);
        LayOut(*chart);
        CHBarGraph* graph = HBar(*chart);
        RasterDC dc(500, 400);
        dc.FillSolidRect(CRect(0, 0, 500, 400), 0xFFFFFF);
        graph->Draw(&dc, 0, 0, 1);
        CAxis* axis = chart->GetAxisController()->GetAxis(1);
        const CRect plot = *chart->GetPlotRect();
        const int W = graph->GetBarWidth();
        ASSERT_GT(W, 4);
        const int zero = plot.left + axis->GetZeroPosition();
        for (int k = 0; k < 2; ++k)
            for (int c = 0; c < 4; ++c) {
                // The stacked value of the second series adds the first's of
                // the same sign.
                double v = std::stod(s.columns[k][c]);
                if (subtype == 1 && k == 1 && (std::stod(s.columns[0][c]) < 0) == (v < 0))
                    v += std::stod(s.columns[0][c]);
                const HBarRecord& r = graph->GetBarRecords()[static_cast<size_t>(k) * 4 + c];
                const int column = plot.left + axis->ValueToPixel(v);
                EXPECT_EQ(v >= 0 ? r.left + r.length : r.left, column) << k << "," << c;
                EXPECT_EQ(v >= 0 ? r.left : r.left + r.length, zero) << k << "," << c;
                const int y = r.top + W / 2;
                const int inside = v > 0 ? column - 2 : column + 2;
                const int outside = v > 0 ? column + 2 : column - 2;
                EXPECT_NE(dc.GetPixel(inside, y), 0xFFFFFFu) << k << "," << c;
                if (subtype == 0 || k == 1 || (std::stod(s.columns[1][c]) < 0) != (v < 0)) {
                    EXPECT_EQ(dc.GetPixel(outside, y), 0xFFFFFFu) << k << "," << c;
                }
            }
    }
}

// Percent texts and label anchors of the clustered subtype.
TEST(HBarDraw, PercentTextsAndLabelAnchors) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> columns;
        int dimension;
        int position;
        double percent; // of series 0, category 0
    };
    const Case cases[] = {
        {"one series: share of the total, 2 decimals", {{"1", "2"}}, 2, 0, 33.33},
        {"series: share of the category, whole", {{"1", "-4"}, {"2", "5"}}, 2, 0, 33},
        {"middle of the bar", {{"1", "-4"}, {"2", "5"}}, 2, 1, 33},
        {"right-hand face in 3D", {{"1", "-4"}, {"2", "5"}}, 3, 0, 33},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ChartCase s;
        s.columns = k.columns;
        s.dimension = k.dimension;
        s.labelPosition = k.position;
        auto chart = MakeChart(s);
        LayOut(*chart);
        CHBarGraph* graph = HBar(*chart);
        RecordingDC dc;
        graph->Draw(&dc, 0, 0, 1);
        CDataLabel* label = chart->GetDataLabel();
        const int C = 2, S = static_cast<int>(k.columns.size());
        ASSERT_EQ(label->GetNextValueLabel(), C * S);
        CAxis* axis = chart->GetAxisController()->GetAxis(1);
        const CRect plot = *chart->GetPlotRect();
        const int W = graph->GetBarWidth(), d = chart->GetDepth();
        for (int i = 0; i < C * S; ++i) {
            const CLabelInfo& info = *(*label->GetValueLabels())[static_cast<size_t>(i)];
            const std::string value = k.columns[info.series][info.category];
            EXPECT_EQ(info.valuetext.ToUtf8(), value);
            if (info.series == 0 && info.category == 0) {
                EXPECT_EQ(info.percenttext, ChartDoubleToString(k.percent));
            }
            const HBarRecord& r =
                graph->GetBarRecords()[static_cast<size_t>(info.series) * C + info.category];
            const int p = axis->ValueToPixel(std::stod(value));
            int x = plot.left + p, y = r.top + W / 2;
            if (k.position == 1)
                x = std::stod(value) > 0 ? plot.left + p - r.length / 2 : plot.left + p + r.length / 2;
            else if (k.dimension == 3)
                x = plot.left + p + 1 + 2 * d / 3, y = r.top + W / 2 - d / 2;
            EXPECT_EQ(info.x, x) << value;
            EXPECT_EQ(info.y, y) << value;
        }
    }
}

// Stacked 5, -2, 3: the third series first (zero to 8), then the second (to
// -2), then the first (to 5); only the third shows its right-hand face in
// 3D; the accumulated 8 stands 4 right of the bar end in 2D.
TEST(HBarDraw, StackedOrderSideFaceAndAccumulatedValue) {
    for (int dimension : {2, 3}) {
        SCOPED_TRACE(dimension);
        ChartCase s;
        s.subtype = 1;
        s.dimension = dimension;
        s.showaccum = 1;
        s.columns = {{"5"}, {"-2"}, {"3"}};
        auto chart = MakeChart(s);
        LayOut(*chart);
        CHBarGraph* graph = HBar(*chart);
        RecordingDC dc;
        graph->Draw(&dc, 0, 0, 1);
        CAxis* axis = chart->GetAxisController()->GetAxis(1);
        const CRect plot = *chart->GetPlotRect();
        const std::vector<FilledPath> fills = RecordedFills(dc);
        // Front faces in drawing order (in 3D each bar adds a top face, and
        // the third a side face, after its front).
        ASSERT_EQ(fills.size(), dimension == 3 ? 7u : 3u);
        const std::vector<CRect> fronts = dimension == 3
                                              ? std::vector<CRect>{fills[0].box, fills[3].box, fills[5].box}
                                              : std::vector<CRect>{fills[0].box, fills[1].box, fills[2].box};
        EXPECT_EQ(fronts[0].right, plot.left + axis->ValueToPixel(8));
        EXPECT_EQ(fronts[1].left, plot.left + axis->ValueToPixel(-2));
        EXPECT_EQ(fronts[2].right, plot.left + axis->ValueToPixel(5));
        const std::vector<std::string> texts = dc.CallsStartingWith("TextOut ");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find("\"8\""), std::string::npos);
        // After the first bar, the only one that is the highest of its row.
        const std::vector<std::string> calls = dc.Calls();
        const auto text = std::find(calls.begin(), calls.end(), texts[0]);
        const auto fillsBefore = std::count_if(
            calls.begin(), text, [](const std::string& call) { return call.rfind("FillPath ", 0) == 0; });
        EXPECT_EQ(fillsBefore, dimension == 3 ? 3 : 1);
        if (dimension == 2) {
            int x = 0, y = 0;
            ASSERT_EQ(std::sscanf(texts[0].c_str(), "TextOut %d,%d", &x, &y), 2);
            EXPECT_GE(x, fronts[0].right + 4);
        }
    }
    // Percent stacked never writes the accumulated value.
    ChartCase s;
    s.subtype = 2;
    s.showaccum = 1;
    s.columns = {{"5"}, {"-2"}, {"3"}};
    auto chart = MakeChart(s);
    LayOut(*chart);
    RecordingDC dc;
    chart->GetMajorGraph()->Draw(&dc, 0, 0, 1);
    EXPECT_TRUE(dc.CallsStartingWith("TextOut ").empty());
}

// Hit tests and tooltips on a grid of points against the front faces the
// device received, edges excluded, at scales 1 and 2; in 3D the area is
// raised by half the depth and, clustered, widened by the depth. Stacked
// with two groups, a bar answers with its value column.
TEST(HBarHit, GridAgainstTheRecordedFaces) {
    struct Case {
        int subtype;
        int dimension;
        int groups;
        std::vector<std::vector<std::string>> columns;
    };
    const Case cases[] = {
        {0, 2, 1, {{"10", "", "20", "5"}, {"30", "5", "15", "-8"}}},
        {1,
         2,
         2,
         {{"10", "4", "20", "5"}, {"30", "5", "-15", "8"}, {"7", "", "9", "3"}, {"2", "6", "1", "4"}}},
        {0, 3, 1, {{"10", "", "20", "5"}, {"30", "5", "15", "-8"}}},
    };
    for (const Case& k : cases) {
        for (double scale : {1.0, 2.0}) {
            SCOPED_TRACE(std::to_string(k.subtype) + "/" + std::to_string(k.dimension) + " scale " +
                         std::to_string(scale));
            ChartCase s;
            s.subtype = k.subtype;
            s.dimension = k.dimension;
            s.groups = k.groups;
            s.columns = k.columns;
            auto chart = MakeChart(s);
            LayOut(*chart);
            CHBarGraph* graph = HBar(*chart);
            RecordingDC dc;
            graph->Draw(&dc, 0, 0, scale);
            const int S = 2, G = k.groups, C = 4;
            // The bars in drawing order: categories, groups and series from
            // the last; (value column, category).
            std::vector<std::pair<int, int>> order;
            for (int c = C - 1; c >= 0; --c)
                for (int g = G - 1; g >= 0; --g)
                    for (int sr = S - 1; sr >= 0; --sr) {
                        const std::string& v = k.columns[static_cast<size_t>(g * S + sr)][c];
                        if (!v.empty() && std::stod(v) != 0)
                            order.push_back({g * S + sr, c});
                    }
            const std::vector<FilledPath> fills = RecordedFills(dc);
            const size_t per = k.dimension == 3 ? 3 : 1;
            ASSERT_EQ(fills.size(), order.size() * per);
            const int d = static_cast<int>(chart->GetDepth() * scale);
            const int raise = k.dimension == 3 ? static_cast<int>(chart->GetDepth() / 2 * scale) : 0;
            const int wide = k.dimension == 3 ? d : 0;
            int hits = 0;
            for (int y = 0; y < 400 * scale; y += 3)
                for (int x = 0; x < 500 * scale; x += 2) {
                    GraphHit expected{-1, -1};
                    std::string tip;
                    // Where areas overlap the lower series (drawn later) answers.
                    for (size_t i = 0; i < order.size(); ++i) {
                        CRect area = fills[i * per].box;
                        area.top -= raise;
                        area.right += wide;
                        if (StrictlyIn(area, x, y) && expected.first < 0) {
                            expected = order[i];
                            tip = k.columns[static_cast<size_t>(order[i].first)][order[i].second];
                        }
                    }
                    if (k.subtype == 1) {
                        // Stacked: the last drawn of a row is on top.
                        for (size_t i = 0; i < order.size(); ++i)
                            if (StrictlyIn(fills[i * per].box, x, y)) {
                                expected = order[i];
                                tip = k.columns[static_cast<size_t>(order[i].first)][order[i].second];
                            }
                    }
                    const GraphHit hit = graph->HitTest(POINT{x, y}, scale);
                    CString text;
                    graph->GetToolTipText(text, POINT{x, y}, scale);
                    ASSERT_EQ(hit, expected) << "at " << x << "," << y;
                    ASSERT_EQ(text.ToUtf8(), tip) << "at " << x << "," << y;
                    hits += expected.first >= 0;
                }
            EXPECT_GT(hits, 100);
        }
    }
}

// --- Cylinders ----------------------------------------------------------

CCylinderGraph* Cylinder(CChart& chart) {
    return dynamic_cast<CCylinderGraph*>(chart.GetMajorGraph());
}

// The bar graph's places, drawn as cylinders that stay opaque whatever the
// transparency; no trend line; depth rows draw nothing.
TEST(CylinderDraw, BarPlacesOpaqueShapesAndNoDepthRows) {
    const std::vector<std::string> four = {"10", "20", "30", "40"};
    ChartCase s;
    s.type = chart_type::kCylinder;
    s.columns = {four, four, four};
    s.transparent = 100;
    auto chart = MakeChart(s);
    LayOut(*chart);
    PlacePlot(*chart, kPlot);
    CCylinderGraph* graph = Cylinder(*chart);
    ASSERT_NE(graph, nullptr);
    RecordingDC dc;
    graph->Draw(&dc, 0, 0, 1);
    EXPECT_EQ(graph->GetBarWidth(), 20);
    EXPECT_EQ(graph->GetBarRecords()[1].left, kPlot.left + 108);
    EXPECT_EQ(graph->GetBarRecords()[2 * 4 + 1].left, kPlot.left + 172);
    const std::vector<FilledPath> fills = RecordedFills(dc);
    ASSERT_EQ(fills.size(), 12u);
    for (const FilledPath& f : fills) {
        EXPECT_EQ(f.brush.find(",a100)"), std::string::npos) << f.brush;
        EXPECT_EQ(f.box.Width(), 20);
    }

    ChartCase one;
    one.type = chart_type::kCylinder;
    one.columns = {{"1", "2", "3"}};
    auto single = MakeChart(one);
    LayOut(*single);
    single->GetMajorGraph()->SetTrendLine(1);
    single->GetMajorGraph()->SetTrendLineStyle(1);
    single->GetMajorGraph()->SetTrendLineThickness(1);
    RecordingDC trend;
    single->GetMajorGraph()->Draw(&trend, 0, 0, 1);
    EXPECT_TRUE(trend.CallsStartingWith("StrokePath M").size() == 3u)
        << chart_toolkit_draw::DumpDrawCalls(trend);

    single->GetMajorGraph()->SetCurrentSubType(3);
    RecordingDC rows;
    single->GetMajorGraph()->Draw(&rows, 0, 0, 1);
    EXPECT_TRUE(rows.Calls().empty());
    for (int x = 0; x < 500; x += 7)
        for (int y = 0; y < 400; y += 7)
            ASSERT_EQ(single->GetMajorGraph()->HitTest(POINT{x, y}, 1), GraphHit(-1, -1));
}

// In 3D a positive cylinder's label stands W / 2 right of its left edge and
// the depth above its value; a negative one's at its value. Points up to the
// depth above a clustered cylinder hit it; points right of it do not.
TEST(CylinderDraw, ThreeDLabelsAndHitArea) {
    for (double scale : {1.0, 2.0}) {
        ChartCase s;
        s.type = chart_type::kCylinder;
        s.dimension = 3;
        s.columns = {{"10", "-6"}, {"4", "8"}};
        auto chart = MakeChart(s);
        LayOut(*chart);
        CCylinderGraph* graph = Cylinder(*chart);
        RecordingDC dc;
        graph->Draw(&dc, 0, 0, scale);
        const int W = graph->GetBarWidth(), d = chart->GetDepth();
        CAxis* axis = chart->GetAxisController()->GetAxis(1);
        const CRect plot = *chart->GetPlotRect();
        CDataLabel* label = chart->GetDataLabel();
        ASSERT_EQ(label->GetNextValueLabel(), 4);
        for (int i = 0; i < 4; ++i) {
            const CLabelInfo& info = *(*label->GetValueLabels())[static_cast<size_t>(i)];
            const double v = std::stod(s.columns[info.series][info.category]);
            const BarRecord& r = graph->GetBarRecords()[static_cast<size_t>(info.series) * 2 + info.category];
            EXPECT_EQ(info.x, r.left + W / 2);
            EXPECT_EQ(info.y, plot.top + axis->ValueToPixel(v) - (v > 0 ? d : 0));
            // Hit area: the rectangle raised by the depth, not widened.
            auto at = [&](double x, double y) {
                return graph->HitTest(POINT{static_cast<int>(x * scale), static_cast<int>(y * scale)}, scale);
            };
            const GraphHit self{info.series, info.category};
            EXPECT_EQ(at(r.left + W / 2, r.top - d + 1), self);
            EXPECT_NE(at(r.left + W / 2, r.top - d - 1), self);
            EXPECT_NE(at(r.left + W + 1, r.top + r.height / 2), self);
            EXPECT_EQ(at(r.left + 1, r.top + r.height - 1), self);
        }
    }
}

// Stacked 5, -2, 3 in 3D: the third series first, from zero up to 8, the
// only one with its top ellipse; the accumulated text centred over the
// column, depth + 2 above its top.
TEST(CylinderDraw, StackedColumnShowsOneTopAndItsAccumulatedValue) {
    ChartCase s;
    s.type = chart_type::kCylinder;
    s.subtype = 1;
    s.dimension = 3;
    s.showaccum = 1;
    s.columns = {{"5"}, {"-2"}, {"3"}};
    auto chart = MakeChart(s);
    LayOut(*chart);
    CCylinderGraph* graph = Cylinder(*chart);
    RecordingDC dc;
    graph->Draw(&dc, 0, 0, 1);
    CAxis* axis = chart->GetAxisController()->GetAxis(1);
    const CRect plot = *chart->GetPlotRect();
    const std::vector<FilledPath> fills = RecordedFills(dc);
    // Body and top ellipse of the third, then the bodies of the second and first.
    ASSERT_EQ(fills.size(), 4u);
    const int d = chart->GetDepth();
    EXPECT_EQ(fills[0].brush.rfind("texture(", 0), 0u);
    EXPECT_EQ(fills[1].brush.rfind("solid(", 0), 0u);
    EXPECT_EQ(fills[2].brush.rfind("texture(", 0), 0u);
    EXPECT_EQ(fills[3].brush.rfind("texture(", 0), 0u);
    // Bodies are drawn with their ends as half ellipses of the depth; the
    // top ellipse rises the whole depth above the value.
    const int zero = plot.top + axis->GetZeroPosition();
    EXPECT_EQ(fills[0].box.top, plot.top + axis->ValueToPixel(8) - d / 2);
    EXPECT_EQ(fills[0].box.bottom, zero);
    EXPECT_EQ(fills[1].box.top, plot.top + axis->ValueToPixel(8) - d);
    EXPECT_EQ(fills[2].box.top, zero - d / 2);
    EXPECT_EQ(fills[2].box.bottom, plot.top + axis->ValueToPixel(-2));
    EXPECT_EQ(fills[3].box.top, plot.top + axis->ValueToPixel(5) - d / 2);
    const BarRecord& top = graph->GetBarRecords()[2];
    const std::vector<std::string> texts = dc.CallsStartingWith("TextOut ");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("\"8\""), std::string::npos);
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(texts[0].c_str(), "TextOut %d,%d", &x, &y), 2);
    EXPECT_LT(y, top.top - d - 2);
    // "8" is narrower than the cylinder: it starts inside the column.
    EXPECT_GT(x, top.left);
    EXPECT_LT(x, top.left + graph->GetBarWidth() / 2);
}

// The grid of points against the recorded bodies, strict edges, scales 1
// and 2, clustered and stacked, flat and in 3D: a clustered 3D cylinder is
// also hit over its top ellipse, a stacked one only on its rectangle.
TEST(CylinderHit, GridAgainstTheRecordedBodies) {
    for (auto [subtype, dimension] : {std::pair{0, 2}, std::pair{1, 2}, std::pair{0, 3}, std::pair{1, 3}}) {
        for (double scale : {1.0, 2.0}) {
            SCOPED_TRACE(std::to_string(subtype) + "/" + std::to_string(dimension) + " scale " +
                         std::to_string(scale));
            ChartCase s;
            s.type = chart_type::kCylinder;
            s.subtype = subtype;
            s.dimension = dimension;
            s.columns = {{"10", "", "20", "5"}, {"30", "5", "15", "-8"}};
            auto chart = MakeChart(s);
            LayOut(*chart);
            CCylinderGraph* graph = Cylinder(*chart);
            RecordingDC dc;
            graph->Draw(&dc, 0, 0, scale);
            std::vector<std::pair<int, int>> order;
            for (int c = 0; c < 4; ++c)
                for (int k = 0; k < 2; ++k) {
                    const int sr = subtype == 0 ? k : 1 - k;
                    if (!s.columns[sr][c].empty())
                        order.push_back({sr, c});
                }
            // The bodies (shaded), without the 3D top ellipses (solid). A 3D
            // body's path reaches half an ellipse above its record's
            // rectangle; the clustered hit area is raised by the depth.
            std::vector<FilledPath> fills;
            const int rim = dimension == 3 ? static_cast<int>(chart->GetDepth() * scale) : 0;
            for (FilledPath f : RecordedFills(dc))
                if (f.brush.rfind("solid(", 0) != 0) {
                    f.box.top += rim / 2 - (subtype == 0 ? rim : 0);
                    fills.push_back(f);
                }
            ASSERT_EQ(fills.size(), order.size());
            std::vector<double> xEdges, yEdges;
            for (const FilledPath& f : fills) {
                xEdges.insert(xEdges.end(), {double(f.box.left), double(f.box.right)});
                yEdges.insert(yEdges.end(), {double(f.box.top), double(f.box.bottom)});
            }
            const std::vector<int> xs =
                graph_test_support::GridLine(0, static_cast<int>(500 * scale), 5, xEdges);
            const std::vector<int> ys =
                graph_test_support::GridLine(0, static_cast<int>(400 * scale), 5, yEdges);
            int hits = 0;
            for (int y : ys)
                for (int x : xs) {
                    GraphHit expected{-1, -1};
                    std::string tip;
                    for (size_t i = 0; i < order.size(); ++i)
                        if (StrictlyIn(fills[i].box, x, y)) {
                            expected = order[i];
                            tip = s.columns[order[i].first][order[i].second];
                        }
                    CString text;
                    graph->GetToolTipText(text, POINT{x, y}, scale);
                    ASSERT_EQ(graph->HitTest(POINT{x, y}, scale), expected) << x << "," << y;
                    ASSERT_EQ(text.ToUtf8(), tip) << x << "," << y;
                    hits += expected.first >= 0;
                }
            EXPECT_GT(hits, 100);
        }
    }
}

// --- Areas --------------------------------------------------------------

CDomainGraph* Area(CChart& chart) {
    return dynamic_cast<CDomainGraph*>(chart.GetMajorGraph());
}

// The polygon of each series in device points "x,y ...", from the
// recorded area fill (the one with as many points as categories + 2).
std::vector<std::vector<CPoint>> AreaPolygons(const RecordingDC& dc, size_t points) {
    std::vector<std::vector<CPoint>> out;
    for (const std::string& call : dc.CallsStartingWith("FillPath M ")) {
        std::istringstream in(call.substr(9));
        std::string token;
        std::vector<CPoint> polygon;
        while (in >> token) {
            if (token == "M" || token == "L")
                continue;
            const size_t comma = token.find(',');
            if (comma == std::string::npos || token.find('(') != std::string::npos)
                break;
            polygon.emplace_back(std::stoi(token.substr(0, comma)), std::stoi(token.substr(comma + 1)));
        }
        if (polygon.size() == points)
            out.push_back(polygon);
    }
    return out;
}

// Values 3, empty, 5: the outline drops to the zero line at the middle
// category; one category: a vertical edge on the zero line's x.
TEST(AreaDraw, PolygonVerticesFollowTheValuesAndTheZeroLine) {
    struct Case {
        std::vector<std::string> values;
    };
    const Case cases[] = {{{"3", "", "5"}}, {{"4"}}, {{"-2", "6", "1", "3"}}};
    for (const Case& k : cases) {
        ChartCase s;
        s.type = chart_type::kArea;
        s.columns = {k.values};
        auto chart = MakeChart(s);
        LayOut(*chart);
        RecordingDC dc;
        Area(*chart)->Draw(&dc, 0, 0, 1);
        const size_t C = k.values.size();
        const std::vector<std::vector<CPoint>> polygons = AreaPolygons(dc, C + 2);
        ASSERT_EQ(polygons.size(), 1u);
        const std::vector<CPoint>& p = polygons[0];
        const CRect plot = *chart->GetPlotRect();
        CAxis* axis = chart->GetAxisController()->GetAxis(1);
        const int zero = plot.top + axis->GetZeroPosition();
        const int colW = plot.Width() / static_cast<int>(C);
        EXPECT_EQ(p.front(), CPoint(plot.left + colW / 2, zero));
        EXPECT_EQ(p.back(),
                  CPoint(plot.left + static_cast<int>(C - 1) * plot.Width() / static_cast<int>(C) + colW / 2,
                         zero));
        for (size_t w = 0; w < C; ++w) {
            const int x = static_cast<int>(w) * plot.Width() / static_cast<int>(C) + plot.left + colW / 2;
            const int y = k.values[w].empty() ? zero : plot.top + axis->ValueToPixel(std::stod(k.values[w]));
            EXPECT_EQ(p[w + 1], CPoint(x, y)) << w;
        }
    }
}

// Label anchors: subtype 0 two below each vertex; stacked, the middle of the
// band a series adds (a negative value over a positive first series: between
// its top and the zero line).
TEST(AreaDraw, LabelAnchorsOnVerticesAndInBands) {
    struct Case {
        int subtype;
        std::vector<std::vector<std::string>> columns;
        // (series, category, plotted value above, plotted value below or NaN for the zero line)
        std::vector<std::array<double, 4>> anchors;
    };
    const double kZero = 1e300;
    const Case cases[] = {
        {0, {{"2", "-3"}, {"3", "4"}}, {{0, 0, 2, 2}, {0, 1, -3, -3}, {1, 0, 3, 3}}},
        {1, {{"2", "4"}, {"3", "-1"}}, {{1, 0, 5, 2}, {0, 0, 2, kZero}, {1, 1, -1, kZero}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.subtype);
        ChartCase s;
        s.type = chart_type::kArea;
        s.subtype = k.subtype;
        s.columns = k.columns;
        auto chart = MakeChart(s);
        LayOut(*chart);
        RecordingDC dc;
        Area(*chart)->Draw(&dc, 0, 0, 1);
        CDataLabel* label = chart->GetDataLabel();
        CAxis* axis = chart->GetAxisController()->GetAxis(1);
        const int top = chart->GetPlotRect()->top;
        for (const auto& [series, category, above, below] : k.anchors) {
            const CLabelInfo* found = nullptr;
            for (int i = 0; i < label->GetNextValueLabel(); ++i) {
                const CLabelInfo& info = *(*label->GetValueLabels())[static_cast<size_t>(i)];
                if (info.series == series && info.category == category)
                    found = &info;
            }
            ASSERT_NE(found, nullptr) << series << "," << category;
            const int y = k.subtype == 0
                              ? top + axis->ValueToPixel(above) + 2
                              : (axis->ValueToPixel(above) +
                                 (below == kZero ? axis->GetZeroPosition() : axis->ValueToPixel(below))) /
                                        2 +
                                    top;
            EXPECT_EQ(found->y, y) << series << "," << category;
        }
    }
}

// Percent texts: the share of the category's positive sum for a chart bound
// to several series; otherwise each series' own value (not the first
// series' value) as a share of the first total.
TEST(AreaDraw, PercentTextsOfEachSeries) {
    for (int multi : {1, 0}) {
        ChartCase s;
        s.type = chart_type::kArea;
        s.columns = {{"1", "3"}, {"3", "1"}};
        auto chart = MakeChart(s);
        chart->SetMultiSeries(multi);
        LayOut(*chart);
        RecordingDC dc;
        Area(*chart)->Draw(&dc, 0, 0, 1);
        CDataLabel* label = chart->GetDataLabel();
        ASSERT_EQ(label->GetNextValueLabel(), 4);
        for (int i = 0; i < 4; ++i) {
            const CLabelInfo& info = *(*label->GetValueLabels())[static_cast<size_t>(i)];
            const double v = std::stod(s.columns[info.series][info.category]);
            EXPECT_EQ(info.percenttext.ToUtf8(), ChartDoubleToString(v * 100 / 4).ToUtf8())
                << multi << " " << info.series << "," << info.category;
        }
    }
}

// The point boxes answer at scales 1 and 2 (10 device pixels, widened by
// the depth in 3D), strictly inside; missing cells answer nothing.
TEST(AreaHit, PointBoxesAnswer) {
    for (int dimension : {2, 3}) {
        for (double scale : {1.0, 2.0}) {
            ChartCase s;
            s.type = chart_type::kArea;
            s.dimension = dimension;
            s.columns = {{"5", "", "7"}, {"20", "10", "1"}};
            auto chart = MakeChart(s);
            LayOut(*chart);
            CDomainGraph* graph = Area(*chart);
            RecordingDC dc;
            graph->Draw(&dc, 0, 0, scale);
            CAxis* axis = chart->GetAxisController()->GetAxis(1);
            const CRect plot = *chart->GetPlotRect();
            const int e = dimension == 3 ? chart->GetDepth() : 0;
            for (int sr = 0; sr < 2; ++sr)
                for (int k = 0; k < 3; ++k) {
                    const std::string v = s.columns[sr][k];
                    const int x = k * plot.Width() / 3 + plot.left + plot.Width() / 3 / 2;
                    if (v.empty()) {
                        EXPECT_EQ(graph->GetPointBoxes()[static_cast<size_t>(sr) * 3 + k],
                                  std::make_pair(0, 0));
                        continue;
                    }
                    const int y = axis->ValueToPixel(std::stod(v)) + plot.top;
                    const int bx = static_cast<int>((x - 5) * scale), by = static_cast<int>((y + 5) * scale);
                    for (int dx = -1; dx <= 11 + e; ++dx)
                        for (int dy = -11 - e; dy <= 1; ++dy) {
                            const bool inside = dx > 0 && dx < 10 + e && dy < 0 && dy > -10 - e;
                            const GraphHit hit = graph->HitTest(POINT{bx + dx, by + dy}, scale);
                            CString text;
                            graph->GetToolTipText(text, POINT{bx + dx, by + dy}, scale);
                            if (inside) {
                                EXPECT_EQ(hit, GraphHit(sr, k)) << scale << " " << dx << "," << dy;
                                EXPECT_EQ(text.ToUtf8(), v);
                            } else {
                                EXPECT_NE(hit, GraphHit(sr, k)) << scale << " " << dx << "," << dy;
                            }
                        }
                }
            EXPECT_EQ(graph->HitTest(POINT{3, -3}, scale), GraphHit(-1, -1));
        }
    }
}

// On a grid over the plot, flat and in 3D, at scales 1 and 2: the answer is
// the first point, in series and then category order, whose box (10 device
// pixels, widened by the depth in 3D, right of and above the corner 5 chart
// units left of and below the vertex of its series' recorded area) holds
// the point strictly. The series of a recorded area is the one its colour
// names; an empty cell's vertex on the zero line answers nothing.
TEST(AreaHit, GridOverThePlotAnswersTheRecordedVertices) {
    for (int dimension : {2, 3}) {
        for (double scale : {1.0, 2.0}) {
            SCOPED_TRACE("dimension " + std::to_string(dimension) + " scale " + std::to_string(scale));
            ChartCase s;
            s.type = chart_type::kArea;
            s.dimension = dimension;
            s.columns = {{"5", "", "7", "7.3"}, {"20", "10", "1", "7"}};
            auto chart = MakeChart(s);
            LayOut(*chart);
            CDomainGraph* graph = Area(*chart);
            RecordingDC dc;
            graph->Draw(&dc, 0, 0, scale);
            const CRect plot = *chart->GetPlotRect();
            const std::vector<std::vector<CPoint>> polygons = AreaPolygons(dc, 6);
            std::vector<int> seriesOf;
            for (const std::string& call : dc.CallsStartingWith("FillPath M ")) {
                const graph_test_support::PathBox box = graph_test_support::RecordedPathBox(call);
                size_t lines = 0;
                for (size_t at = call.find(" L "); at != std::string::npos; at = call.find(" L ", at + 1))
                    ++lines;
                if (lines != 5)
                    continue; // not an area's outline of six points
                for (int sr = 0; sr < 2; ++sr)
                    if (RecordingDC::ColorText(DefaultChartSeriesColors()[static_cast<size_t>(sr)]) ==
                        box.colour)
                        seriesOf.push_back(sr);
            }
            ASSERT_EQ(polygons.size(), 2u);
            ASSERT_EQ(seriesOf.size(), 2u);
            struct Box {
                GraphHit cell;
                double x, y; // the corner in device pixels
            };
            std::vector<Box> boxes;
            for (size_t p = 0; p < polygons.size(); ++p)
                for (int c = 0; c < 4; ++c)
                    if (!s.columns[static_cast<size_t>(seriesOf[p])][static_cast<size_t>(c)].empty())
                        boxes.push_back({{seriesOf[p], c},
                                         polygons[p][static_cast<size_t>(c) + 1].x - 5 * scale,
                                         polygons[p][static_cast<size_t>(c) + 1].y + 5 * scale});
            const int e = dimension == 3 ? chart->GetDepth() : 0;
            std::vector<double> xEdges, yEdges;
            for (const Box& b : boxes) {
                xEdges.insert(xEdges.end(), {b.x, b.x + 10 + e});
                yEdges.insert(yEdges.end(), {b.y, b.y - 10 - e});
            }
            const std::vector<int> xs =
                graph_test_support::GridLine(static_cast<int>((plot.left - 5) * scale),
                                             static_cast<int>((plot.right + 20) * scale), 3, xEdges);
            const std::vector<int> ys =
                graph_test_support::GridLine(static_cast<int>((plot.top - 20) * scale),
                                             static_cast<int>((plot.bottom + 5) * scale), 3, yEdges);
            int hits = 0;
            for (int y : ys)
                for (int x : xs) {
                    GraphHit expected{-1, -1};
                    for (const Box& b : boxes)
                        if (x > b.x && x < b.x + 10 + e && y > b.y - 10 - e && y < b.y &&
                            (expected.first < 0 || b.cell < expected))
                            expected = b.cell;
                    ASSERT_EQ(graph->HitTest(POINT{x, y}, scale), expected) << "at " << x << "," << y;
                    CString text;
                    graph->GetToolTipText(text, POINT{x, y}, scale);
                    ASSERT_EQ(text.ToUtf8(),
                              expected.first < 0 ? "" : s.columns[expected.first][expected.second])
                        << "at " << x << "," << y;
                    hits += expected.first >= 0;
                }
            EXPECT_GT(hits, 100);
        }
    }
}

// --- Depth rows of the bar graph -----------------------------------------

// The 3D box's line helpers: one product over one divisor, truncated toward
// zero; a line without extent answers its first point.
TEST(AxisBoxLines, LineHelpersTable) {
    struct Case {
        int x1, y1, x2, y2, at;
        int lineX, mirroredX, lineY;
    };
    const Case cases[] = {
        {0, 0, 10, 20, 5, 2, -2, 10},      // 2.5 truncates to 2; the mirror to -2
        {100, 50, 40, 10, 30, 70, 130, 3}, // y: 50 - 46.67 = 3.33
        {7, 3, 7, 3, 9, 7, 7, 3},          // no extent either way
        {1, 1, 4, 4, -2, -2, 4, -2},
        {3, -7, -5, 2, 11, -13, 19, -16}, // negative results truncate toward zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1));
        EXPECT_EQ(CAxis::LineXAtY(c.x1, c.y1, c.x2, c.y2, c.at), c.lineX);
        EXPECT_EQ(CAxis::MirroredLineXAtY(c.x1, c.y1, c.x2, c.y2, c.at), c.mirroredX);
        EXPECT_EQ(CAxis::LineYAtX(c.x1, c.y1, c.x2, c.y2, c.at), c.lineY);
    }
}

// Depth rows: every drawn cell is one box of six faces inside the chart's
// 3D frame, whole back rows first; a label above a positive box and below a
// negative one; no records, so nothing is hit.
TEST(BarDepthRows, BoxesInTheFrameAndNoHits) {
    ChartCase s;
    s.type = chart_type::kBar;
    s.subtype = 3;
    s.dimension = 3;
    s.columns = {{"10", "-4", "6"}, {"3", "", "8"}};
    auto chart = MakeChart(s);
    LayOut(*chart);
    CGraph* graph = chart->GetMajorGraph();
    RecordingDC dc;
    graph->Draw(&dc, 0, 0, 1);
    const std::vector<std::string> faces = dc.CallsStartingWith("Polygon ");
    // Each box: six faces, each filled and outlined by four edge bands.
    ASSERT_EQ(faces.size(), 5u * 30u);
    CDataLabel* label = chart->GetDataLabel();
    ASSERT_EQ(label->GetNextValueLabel(), 5);
    // Cells in drawing order: the whole back row (series 1) first.
    const std::pair<int, int> order[] = {{1, 0}, {1, 2}, {0, 0}, {0, 1}, {0, 2}};
    for (int b = 0; b < 5; ++b) {
        CRect bounds(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        for (int f = 0; f < 30; ++f) {
            std::istringstream points(faces[static_cast<size_t>(b * 30 + f)].substr(8));
            std::string token;
            while (points >> token && token.find('(') == std::string::npos) {
                const size_t comma = token.find(',');
                const int x = std::stoi(token.substr(0, comma)), y = std::stoi(token.substr(comma + 1));
                bounds.left = std::min<int>(bounds.left, x), bounds.right = std::max<int>(bounds.right, x);
                bounds.top = std::min<int>(bounds.top, y), bounds.bottom = std::max<int>(bounds.bottom, y);
            }
        }
        const CLabelInfo& info = *(*label->GetValueLabels())[static_cast<size_t>(b)];
        EXPECT_EQ(std::make_pair(info.series, info.category), order[b]) << b;
        const double v = std::stod(s.columns[info.series][info.category]);
        // Above the top face of a positive box, below a negative one.
        EXPECT_EQ(info.y, v > 0 ? bounds.top - 8 : bounds.bottom + 8) << b;
        EXPECT_GT(info.x, bounds.left) << b;
        EXPECT_LT(info.x, bounds.right) << b;
    }
    for (int x = 0; x < 500; x += 5)
        for (int y = 0; y < 400; y += 5)
            ASSERT_EQ(graph->HitTest(POINT{x, y}, 1), GraphHit(-1, -1));
}

// The eight corners of a drawn box, in the order the graph passes them: the
// base face (0-3) and the top face (4-7), read back from the recorded fills.
struct RecordedBox {
    POINT p[8];
};

std::vector<RecordedBox> RecordedBoxes(const RecordingDC& dc, const std::vector<double>& values) {
    const std::vector<std::string> faces = dc.CallsStartingWith("Polygon ");
    std::vector<RecordedBox> out;
    auto corners = [&](size_t face, POINT* at) {
        std::istringstream points(faces[face].substr(8));
        std::string token;
        for (int k = 0; k < 4 && points >> token; ++k) {
            const size_t comma = token.find(',');
            at[k] = POINT{std::stoi(token.substr(0, comma)), std::stoi(token.substr(comma + 1))};
        }
    };
    // Six faces of five polygons each (a fill and four edge bands); the base
    // is the third face drawn and the top the fourth, the other way round
    // for a negative value.
    for (size_t b = 0; b < values.size() && (b + 1) * 30 <= faces.size(); ++b) {
        RecordedBox box{};
        const bool negative = values[b] < 0;
        corners(b * 30 + (negative ? 25 : 10), box.p);
        corners(b * 30 + (negative ? 5 : 15), box.p + 4);
        out.push_back(box);
    }
    return out;
}

// A whole depth-rows chart, flat or with depth, wide or narrow: its box frame
// and its walls are drawn; every series is one row of boxes, back rows
// first, each box with a visible depth, inside the frame and clear of its
// neighbours in the row; a box's front edge rises to its value's row on the
// frame's upright edge; the value labels stand left of the box and the
// first category keeps its label.
TEST(BarDepthRows, RowsOfBoxesStandInTheFrameOnTheValueRows) {
    struct Case {
        const char* name;
        int dimension, width, height, bargap;
        std::vector<std::vector<std::string>> columns;
    };
    const Case cases[] = {
        {"flat, three rows",
         2,
         500,
         400,
         20,
         {{"120", "140", "150"}, {"100", "110", "105"}, {"70", "75", "90"}}},
        {"depth, three rows",
         3,
         500,
         400,
         20,
         {{"120", "140", "150"}, {"100", "110", "105"}, {"70", "75", "90"}}},
        {"narrow, wide bars",
         2,
         280,
         250,
         30,
         {{"12", "14", "15", "14", "13", "14"},
          {"10", "11", "10", "9", "11", "12"},
          {"7", "7", "9", "6", "8", "9"}}},
        {"negative values", 3, 400, 300, 20, {{"12", "-8", "16"}, {"-5", "10", "4"}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ChartCase s;
        s.type = chart_type::kBar;
        s.subtype = 3;
        s.dimension = k.dimension;
        s.width = k.width;
        s.height = k.height;
        s.bargap = k.bargap;
        s.grid = 1;
        s.columns = k.columns;
        auto chart = MakeChart(s);
        RasterDC raster(k.width, k.height);
        raster.FillSolidRect(CRect(0, 0, k.width, k.height), 0xFFFFFF);
        chart->Draw(&raster, 0, 0, 1);
        CAxis* axis = chart->GetAxisController()->GetAxis(1);
        ASSERT_EQ(axis->GetTickVectorCount(), 8);
        int X[8], Y[8];
        for (int c = 0; c < 8; ++c) {
            X[c] = static_cast<int>(axis->GetTickVector(c).x);
            Y[c] = static_cast<int>(axis->GetTickVector(c).y);
        }
        // A line passes within a pixel of the point.
        auto near = [&](int x, int y, COLORREF colour) {
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (raster.GetPixel(x + dx, y + dy) == colour)
                        return true;
            return false;
        };
        auto between = [](int a, int b) { return (a + b) / 2; };
        // The frame's back top edge (an axis line, black) and the wall lines
        // of the grid across the back wall, somewhere clear of the boxes
        // standing in front of it.
        EXPECT_TRUE(near(between(X[2], X[4]), between(Y[2], Y[4]), RGB(0, 0, 0)));
        // The tick count is the number of steps from the lowest tick to the
        // highest.
        const int steps = axis->GetTickCount();
        ASSERT_GE(steps, 3);
        bool wall = false;
        for (int i = 1; i < steps && !wall; ++i) {
            const int bx = CAxis::Interpolate(X[3], X[2], i, steps),
                      by = CAxis::Interpolate(Y[3], Y[2], i, steps);
            const int ex = CAxis::Interpolate(X[5], X[4], i, steps),
                      ey = CAxis::Interpolate(Y[5], Y[4], i, steps);
            for (int f = 1; f < 20 && !wall; ++f)
                wall = near(bx + (ex - bx) * f / 20, by + (ey - by) * f / 20, RGB(192, 192, 192));
        }
        EXPECT_TRUE(wall);

        const int S = static_cast<int>(k.columns.size()), C = static_cast<int>(k.columns[0].size());
        std::vector<double> values;
        std::vector<std::pair<int, int>> cells;
        for (int r = S - 1; r >= 0; --r)
            for (int c = 0; c < C; ++c) {
                values.push_back(std::stod(k.columns[static_cast<size_t>(r)][static_cast<size_t>(c)]));
                cells.emplace_back(r, c);
            }
        RecordingDC dc;
        chart->GetMajorGraph()->Draw(&dc, 0, 0, 1);
        const std::vector<RecordedBox> boxes = RecordedBoxes(dc, values);
        ASSERT_EQ(boxes.size(), values.size());
        const int minX = *std::min_element(X, X + 8), maxX = *std::max_element(X, X + 8);
        const int minY = *std::min_element(Y, Y + 8), maxY = *std::max_element(Y, Y + 8);
        const double span = axis->GetScaleMax() - axis->GetScaleMin();
        ASSERT_GT(span, 0);
        for (size_t b = 0; b < boxes.size(); ++b) {
            const RecordedBox& box = boxes[b];
            SCOPED_TRACE("series " + std::to_string(cells[b].first) + " category " +
                         std::to_string(cells[b].second));
            for (const POINT& p : box.p) {
                EXPECT_GE(p.x, minX - 1);
                EXPECT_LE(p.x, maxX + 1);
                EXPECT_GE(p.y, minY - 1);
                EXPECT_LE(p.y, maxY + 1);
            }
            // Depth: the back base corner lies above the front one.
            EXPECT_GE(box.p[1].y - box.p[0].y, 2);
            // The front edge rises as far as the value's row on the frame's
            // front upright edge lies above the zero row.
            const int rise = static_cast<int>((Y[1] - Y[0]) * values[b] / span);
            EXPECT_NEAR(box.p[1].y - box.p[5].y, rise, 2);
            if (b + 1 < boxes.size() && cells[b + 1].first == cells[b].first) {
                EXPECT_LT(box.p[2].x, boxes[b + 1].p[1].x);
            }
        }
        // The value labels start left of the box's front upright edge (the
        // boxes would cover them inside it), and the first category, centred
        // on the box's first slot, keeps its label.
        RecordingDC whole;
        chart->Draw(&whole, 0, 0, 1);
        const CStringArray* tickTexts = axis->GetLabelTexts();
        ASSERT_NE(tickTexts, nullptr);
        int valueLabels = 0;
        bool firstCategory = false;
        for (const std::string& call : whole.CallsStartingWith("TextOut ")) {
            int x = 0, y = 0;
            char text[64] = {};
            if (std::sscanf(call.c_str(), "TextOut %d,%d \"%63[^\"]\"", &x, &y, text) != 3)
                continue;
            firstCategory = firstCategory || std::string(text) == "C0";
            // Texts that are values too may be the boxes' own labels.
            bool isValue = false;
            for (const auto& column : k.columns)
                isValue = isValue || std::find(column.begin(), column.end(), text) != column.end();
            for (const CString& tick : *tickTexts)
                if (!isValue && !tick.IsEmpty() && tick.ToUtf8() == text) {
                    ++valueLabels;
                    EXPECT_LT(x, std::min(X[0], X[1])) << text;
                }
        }
        EXPECT_GE(valueLabels, 3);
        EXPECT_TRUE(firstCategory);
    }
}

// The zero row belongs to the box and the scale: with the value axis's
// labels hidden the boxes stand where they stand with the labels drawn,
// measured from the frame's front lower corner, and their bases lie on the
// row where 0 cuts the frame's front upright edge, moved back by the row's
// place in the depth.
TEST(BarDepthRows, BoxesStandOnTheZeroRowWithTheValueLabelsHidden) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> columns;
    };
    const Case cases[] = {
        {"positive values", {{"120", "140", "150"}, {"100", "110", "105"}}},
        {"negative values", {{"12", "-8", "16"}, {"-5", "10", "4"}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<double> values;
        for (size_t r = k.columns.size(); r-- > 0;)
            for (const std::string& v : k.columns[r])
                values.push_back(std::stod(v));
        struct Drawn {
            POINT corner;
            int zero;
            std::vector<RecordedBox> boxes;
        };
        auto draw = [&](int valueLabels) {
            ChartCase s;
            s.type = chart_type::kBar;
            s.subtype = 3;
            s.dimension = 3;
            s.width = 400;
            s.height = 300;
            s.valueLabels = valueLabels;
            s.columns = k.columns;
            auto chart = MakeChart(s);
            RecordingDC whole;
            chart->Draw(&whole, 0, 0, 1);
            CAxis* axis = chart->GetAxisController()->GetAxis(1);
            Drawn out{};
            EXPECT_EQ(axis->GetTickVectorCount(), 8);
            if (axis->GetTickVectorCount() < 8)
                return out;
            const CCVector top = axis->GetTickVector(0), bottom = axis->GetTickVector(1);
            out.corner = POINT{static_cast<int>(bottom.x), static_cast<int>(bottom.y)};
            const double share = -axis->GetScaleMin() / (axis->GetScaleMax() - axis->GetScaleMin());
            out.zero = static_cast<int>(bottom.y + (top.y - bottom.y) * share);
            RecordingDC dc;
            chart->GetMajorGraph()->Draw(&dc, 0, 0, 1);
            out.boxes = RecordedBoxes(dc, values);
            return out;
        };
        const Drawn shown = draw(1), hidden = draw(0);
        ASSERT_EQ(shown.boxes.size(), values.size());
        ASSERT_EQ(hidden.boxes.size(), values.size());
        for (size_t b = 0; b < values.size(); ++b) {
            SCOPED_TRACE("box " + std::to_string(b));
            // The label band's width moves the frame sideways, which may
            // round the turned corners a few pixels the other way; a box on the
            // wrong row is off by tens of pixels.
            for (int c = 0; c < 8; ++c)
                EXPECT_NEAR(hidden.boxes[b].p[c].y - hidden.corner.y, shown.boxes[b].p[c].y - shown.corner.y,
                            3)
                    << c;
        }
        // Every box's base lies on the zero plane: the front row's first
        // box stands a row's depth offset above the zero row on the frame.
        const size_t front = values.size() - k.columns[0].size();
        for (const Drawn* d : {&shown, &hidden}) {
            EXPECT_LE(d->boxes[front].p[1].y, d->zero);
            EXPECT_GE(d->boxes[front].p[1].y, d->zero - 12);
        }
    }
}

// --- Reference picture ----------------------------------------------------

// Every form on one sheet, each chart drawn whole: horizontal bars flat, in
// 3D, stacked with accumulated values and connect lines, percent stacked in
// 3D; cylinders flat, in 3D, stacked in 3D; areas flat, in 3D and stacked;
// the bar graph's depth rows; then horizontal bars percent stacked flat and
// stacked in 3D, cylinders stacked and percent stacked flat and percent
// stacked in 3D, areas stacked and percent stacked in 3D and percent
// stacked flat.
TEST(HBarCylinderAreaSheet, EveryFormOnOneSheet) {
    platform::EnsureGuiApplication();
    struct Cell {
        int type;
        int subtype;
        int dimension;
        int accum;
    };
    const Cell cells[] = {
        {chart_type::kHBar, 0, 2, 0},     {chart_type::kHBar, 0, 3, 0},     {chart_type::kHBar, 1, 2, 1},
        {chart_type::kHBar, 2, 3, 0},     {chart_type::kCylinder, 0, 2, 0}, {chart_type::kCylinder, 0, 3, 0},
        {chart_type::kCylinder, 1, 3, 1}, {chart_type::kArea, 0, 2, 0},     {chart_type::kArea, 0, 3, 0},
        {chart_type::kArea, 1, 2, 0},     {chart_type::kBar, 3, 3, 0},      {chart_type::kBar, 3, 3, 0},
        {chart_type::kHBar, 2, 2, 0},     {chart_type::kHBar, 1, 3, 1},     {chart_type::kCylinder, 1, 2, 1},
        {chart_type::kCylinder, 2, 2, 0}, {chart_type::kCylinder, 2, 3, 0}, {chart_type::kArea, 1, 3, 0},
        {chart_type::kArea, 2, 3, 0},     {chart_type::kArea, 2, 2, 0},
    };
    const int cellW = 300, cellH = 240;
    RasterDC sheet(cellW * 4, cellH * 5);
    sheet.FillSolidRect(CRect(0, 0, cellW * 4, cellH * 5), 0xFFFFFF);
    for (size_t k = 0; k < std::size(cells); ++k) {
        ChartCase s;
        s.type = cells[k].type;
        s.subtype = cells[k].subtype;
        s.dimension = cells[k].dimension;
        s.showaccum = cells[k].accum;
        s.connect = cells[k].type == chart_type::kHBar && cells[k].subtype == 1;
        s.width = cellW - 10;
        s.height = cellH - 10;
        s.columns = {{"12", "25", "-6", "18"}, {"20", "8", "14", "10"}, {"6", "", "9", "22"}};
        if (k == 11)
            s.columns = {{"12", "-8", "16"}, {"-5", "10", "4"}};
        auto chart = MakeChart(s);
        chart->Draw(&sheet, static_cast<int>(k % 4) * cellW + 5, static_cast<int>(k / 4) * cellH + 5, 1);
    }
    zeltest::ExpectReferencePicture(sheet, chart_dump::ChartDataPath("hbar_cylinder_area/sheet.png"), 60, 40);
}

} // namespace hbar_cylinder_area_test
