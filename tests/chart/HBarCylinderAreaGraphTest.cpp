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
    int labelPosition = 0;
    int width = 500;
    int height = 400;
    int groups = 1;
    // One column per (series, group): series + group x series count.
    std::vector<std::vector<std::string>> columns;
};

std::string Attr(const char* name, int value) {
    return std::string(" ") + name + "=\"" + std::to_string(value) + "\"";
}

std::string Flag(const char* name, int value) {
    return std::string(" ") + name + (value ? "=\"true\"" : "=\"false\"");
}

std::string AxisXml() {
    std::string out;
    for (int type = 0; type < 4; ++type)
        out += "<Axis" + Attr("type", type) +
               " thickness=\"1\" color=\"0.0.0\" style=\"1\" labelvisible=\"true\" labelfontname=\"Arial\""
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
        << Attr("connectLineStyle", 1) << "/>" << AxisXml() << "<ChartTitle x=\"0\" y=\"0\""
        << Attr("width", s.width) << Attr("height", s.height / 10) << " visible=\"false\" halign=\"1\""
        << BoxXml(14) << "><Expression/></ChartTitle>"
        << "<Label type=\"0\" visible=\"true\"" << Attr("labelPosition", s.labelPosition) << BoxXml(8)
        << "><Expression/></Label>"
        << "<Grid verticalvisible=\"false\" horizontalvisible=\"false\" ismajor=\"true\" gridthickness=\"1\""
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

// The grid of points against the recorded bodies (2D), strict edges, scales
// 1 and 2, clustered and stacked.
TEST(CylinderHit, GridAgainstTheRecordedBodies) {
    for (int subtype : {0, 1}) {
        for (double scale : {1.0, 2.0}) {
            SCOPED_TRACE(std::to_string(subtype) + " scale " + std::to_string(scale));
            ChartCase s;
            s.type = chart_type::kCylinder;
            s.subtype = subtype;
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
            const std::vector<FilledPath> fills = RecordedFills(dc);
            ASSERT_EQ(fills.size(), order.size());
            int hits = 0;
            for (int y = 0; y < 400 * scale; y += 3)
                for (int x = 0; x < 500 * scale; x += 2) {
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
// 3D frame, back rows first; a label above a positive box and below a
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
    // Cells in drawing order: each category, back row (series 1) first.
    const std::pair<int, int> order[] = {{1, 0}, {0, 0}, {0, 1}, {1, 2}, {0, 2}};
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

// --- Reference picture ----------------------------------------------------

// Every form on one sheet, each chart drawn whole: horizontal bars flat, in
// 3D, stacked with accumulated values and connect lines, percent stacked in
// 3D; cylinders flat, in 3D, stacked in 3D; areas flat, in 3D and stacked;
// the bar graph's depth rows.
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
    };
    const int cellW = 300, cellH = 240;
    RasterDC sheet(cellW * 4, cellH * 3);
    sheet.FillSolidRect(CRect(0, 0, cellW * 4, cellH * 3), 0xFFFFFF);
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
    zeltest::ExpectReferencePicture(sheet, chart_dump::ChartDataPath("hbar_cylinder_area/sheet.png"),
                                    "ZEL_UPDATE_CHART_IMAGES", 60, 40);
}

} // namespace hbar_cylinder_area_test
