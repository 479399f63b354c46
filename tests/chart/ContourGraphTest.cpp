// Contour graphs: the levels and their colours, the band polygons of every
// drawn triangle checked by numpy (their areas sum to the triangle's, every
// corner lies in its band), the colours the device receives against the
// legend's, the pixels of whole-band triangles, hit tests, and a reference
// sheet of the sample field.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ChartToolkitDrawSupport.h"
#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CCategoryLabel.h"
#include "chart/CChart.h"
#include "chart/CChartTitle.h"
#include "chart/CColorInfo.h"
#include "chart/CDataLabel.h"
#include "chart/CGrid.h"
#include "chart/CHLineController.h"
#include "chart/CLegend.h"
#include "chart/CVLineController.h"
#include "chart/ChartDefinitionReader.h"
#include "chart/csupporter/CContourGraph.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/CDC.h"
#include "platform/RecordingDC.h"
#include "platform/XmlDom.h"
#include "support/ReferencePicture.h"
#include "support/TestProcess.h"

namespace contour_graph_test {

// zs needs one row for each entry of ys, and each row one text for each entry of xs. The values
// are kept as texts so that a field can hold an empty cell or a number too large for a float.
struct Field {
    std::vector<double> xs;                   // category names
    std::vector<double> ys;                   // series names
    std::vector<std::vector<std::string>> zs; // [series][category], "" for empty
};

// The chart receives its positions and values as text, so they are rounded to six decimals on the
// way in. The buffer is ample for the fields built here, whose numbers stay below 1000 in size.
std::string Six(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", v);
    return text;
}

// Just the axis type and the owning chart vary. All other arguments are fixed, so that differences
// between two test charts come from their field and their level count.
std::unique_ptr<CAxis> MakeContourAxis(int type, CChart* chart) {
    return std::make_unique<CAxis>(type, 1, 0x000000, 1, 1, CString("Arial"), 0, 10, 0x000000, CString(),
                                   CString(), 0, 0, 1, CString("T"), CString("Arial"), 0, 12, 0x000000, 1, 1,
                                   1, CString(), CString(), CString(), CString(), 1, 1, chart, 1, 1, 0, 0, 0,
                                   1, 0, 0, 0, 1);
}

// A 500 x 400 contour chart of the field with its axes laid out.
std::unique_ptr<CChart> MakeContourChart(const Field& f, int levels = 10) {
    auto chart = std::make_unique<CChart>(0, 0, 500, 400, 2, chart_type::kContour, chart_type::kNone, -1, 1,
                                          1, 1, 0, 0, DefaultChartSeriesColors(), 0x00FFFFFF, 0, 0, 10, 0,
                                          CString(), CString(), 0, 0, 0, CString(), 0);
    // The graph is created as kContour, which is what the unchecked casts of the major graph below
    // and in ContourOf rely on.
    ChartGraphList graphs;
    graphs.push_back(MakeGraphOfType(chart_type::kContour, 0, 20, 0, 1, 1, 4, 2, 1, 0, 1, chart.get()));
    auto controller = std::make_unique<CAxisController>(chart.get());
    ChartAxisList axes;
    for (int i = 0; i < 4; ++i)
        axes.push_back(MakeContourAxis(i, chart.get()));
    // The controller gets its four axes, types 0 to 3, before it is handed over to the chart.
    // After AttachParts both it and the graph list have been moved from and must be reached
    // through the chart.
    controller->SetAxes(std::move(axes));
    chart->AttachParts(std::move(graphs), std::move(controller), nullptr, nullptr, nullptr,
                       std::make_unique<CGrid>(1, 1, 0, 1, 0xC0C0C0, 1, 1), nullptr,
                       std::make_unique<CHLineController>(chart.get()),
                       std::make_unique<CVLineController>(chart.get()), nullptr);
    auto names = std::make_unique<CStringArray>();
    for (double x : f.xs)
        names->Add(CString(Six(x).c_str()));
    auto seriesNames = std::make_unique<CStringArray>();
    auto values = std::make_unique<ChartValueTable>();
    // Each y position becomes one series, and its row of the field becomes that series' values
    // over the categories. The names carry the coordinates as text.
    for (size_t j = 0; j < f.ys.size(); ++j) {
        seriesNames->Add(CString(Six(f.ys[j]).c_str()));
        CStringArray column;
        for (const std::string& v : f.zs[j])
            column.Add(CString(v.c_str()));
        values->push_back(column);
    }
    chart->SetMultiSeries(f.ys.size() > 1 ? 1 : 0);
    chart->SetDataTable(std::move(names), std::move(seriesNames), std::move(values));
    chart->SetSeriesGroupNames(std::make_unique<CStringArray>(CStringArray{"G"}));
    auto* contour = static_cast<CContourGraph*>(chart->GetMajorGraph());
    // The level count goes in as it is, even when it is zero, negative or huge, because tests use
    // this function to see how such counts are handled.
    contour->SetContourLevel(levels);
    contour->PrepareData(1);
    // This device serves the axis layout alone and its recording is thrown away, so the calls a
    // test later finds on its own device come from its own drawing.
    RecordingDC measure;
    chart->SetPlotArea(std::make_unique<CRect>(0, 0, 500, 400));
    // The layout starts from the full 500 x 400 area and returns the rectangle left for the plot.
    // That rectangle has to be stored before ComputeGeometry, and the data must be in place before
    // both so that the axes are laid out for it.
    chart->SetPlotRect(chart->GetAxisController()->LayoutAxes(&measure, *chart->GetPlotArea(), 1));
    chart->GetAxisController()->ComputeGeometry();
    return chart;
}

// The cast is not checked, so the chart must have been made with a contour graph. The pointer
// belongs to the chart and is valid only as long as the chart lives.
CContourGraph* ContourOf(CChart& chart) {
    return static_cast<CContourGraph*>(chart.GetMajorGraph());
}

// The chart's own sample surface: two peaks and a pit over a 21 x 21 grid.
Field SampleField() {
    Field f;
    // Both axes get the 21 positions from -3 to 3 in steps of 0.3.
    for (int i = 0; i <= 20; ++i) {
        f.xs.push_back(i * 0.3 - 3);
        f.ys.push_back(i * 0.3 - 3);
    }
    for (double y : f.ys) {
        std::vector<std::string> row;
        for (double x : f.xs) {
            // In the middle, at x = 0 and y = 0, the second term vanishes and the first is 3 *
            // exp(-1), so the cell holds "1.103638".
            const double z = 3 * std::pow(1 - x, 2) * std::exp(-x * x - (y + 1) * (y + 1)) -
                             10 * (0.2 * x - std::pow(x, 3) - std::pow(y, 5)) * std::exp(-x * x - y * y);
            row.push_back(Six(z));
        }
        f.zs.push_back(row);
    }
    return f;
}

// Random positions (sorted or not) and values, some cells empty.
Field RandomField(std::mt19937_64& rng, int columns, int rows, double emptyShare) {
    // The generator is passed by reference and moves on with every draw, so a field depends on
    // what was drawn before it. Adding a field or changing the size of one changes all later
    // fields of the same test.
    std::uniform_real_distribution<double> u(0, 1);
    Field f;
    for (int k = 0; k < columns; ++k)
        f.xs.push_back(std::round(u(rng) * 1000) / 10);
    // Positions are rounded to tenths, x within 0..100 and y within -20..30, so two columns or
    // rows may fall on the same place. Values lie between -50 and 150.5, which gives the graph
    // negative levels too.
    for (int j = 0; j < rows; ++j)
        f.ys.push_back(std::round(u(rng) * 500) / 10 - 20);
    for (int j = 0; j < rows; ++j) {
        std::vector<std::string> row;
        for (int k = 0; k < columns; ++k)
            row.push_back(u(rng) < emptyShare ? std::string()
                                              : Six(u(rng) * 200 - 50 + (u(rng) < 0.5 ? 0.5 : 0)));
        f.zs.push_back(row);
    }
    return f;
}

TEST(ContourGraph, LevelColoursFollowTheColourMap) {
    struct Case {
        float v, lo, hi;
        COLORREF expected;
    };
    // Values outside the range take the colour of the nearer end. A range of no width and a NaN
    // both give the first colour, so neither may lead to a division by zero or an index outside
    // the map. The middle of 0..1 lies between the cyan of entry 23 and the yellow of entry 39.
    const Case cases[] = {
        {0, 0, 1, RGB(0, 0, 143)},    {1, 0, 1, RGB(127, 0, 0)},  {0.5f, 0, 1, RGB(143, 255, 111)},
        {-7, -7, 3, RGB(0, 0, 143)},  {3, -7, 3, RGB(127, 0, 0)}, {100, 0, 1, RGB(127, 0, 0)},
        {-100, 0, 1, RGB(0, 0, 143)}, {5, 5, 5, RGB(0, 0, 143)},  {0, 0, 0, RGB(0, 0, 143)},
        {NAN, 0, 1, RGB(0, 0, 143)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CContourGraph::LevelColor(c.v, c.lo, c.hi), c.expected)
            << c.v << " in " << c.lo << ".." << c.hi;
    // These are the two ends of the map and the entries where a channel reaches its limit, 16
    // entries apart. A channel moves by 16 per entry at the ends: blue goes from 143 to 255 in 7
    // entries, and red from 255 to 127 in the last 8.
    const std::pair<int, COLORREF> entries[] = {{0, RGB(0, 0, 143)},    {7, RGB(0, 0, 255)},
                                                {23, RGB(0, 255, 255)}, {39, RGB(255, 255, 0)},
                                                {55, RGB(255, 0, 0)},   {63, RGB(127, 0, 0)}};
    for (const auto& [k, colour] : entries)
        EXPECT_EQ(CContourGraph::ColorMapEntry(k), colour) << k;
}

TEST(ContourGraph, LevelCountsAndLevels) {
    Field f;
    f.xs = {0, 1, 2};
    f.ys = {0, 1};
    f.zs = {{"2", "4", "6"}, {"8", "10", "12"}};
    struct Case {
        int stored;
        std::vector<float> levels;
    };
    // A level is the upper end of its band, so the values 2..12 with 5 levels give steps of 2 and
    // the levels 4, 6, 8, 10, 12. Counts of 0 and below fall back to ten levels. A count of 1 is a
    // case of its own: its one level is the smallest value, not the largest.
    const Case cases[] = {
        {-1, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {0, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {1, {2}},
        {5, {4, 6, 8, 10, 12}},
    };
    for (const Case& c : cases) {
        auto chart = MakeContourChart(f, c.stored);
        CContourGraph* g = ContourOf(*chart);
        RecordingDC dc;
        g->Draw(&dc, 0, 0, 1);
        // Drawing must not write the count it really used back into the setting: -1 stays -1
        // although ten levels were drawn.
        EXPECT_EQ(g->GetContourLevel(), c.stored);
        EXPECT_EQ(g->GetLevelCount(), static_cast<int>(c.levels.size())) << c.stored;
        EXPECT_EQ(g->GetLevels(), c.levels) << c.stored;
        EXPECT_FALSE(dc.CallsStartingWith("Polygon ").empty()) << c.stored;
    }
    // A huge count must be capped. Otherwise the list of levels alone would need two billion
    // floats.
    auto chart = MakeContourChart(f, 2000000000);
    RecordingDC dc;
    ContourOf(*chart)->Draw(&dc, 0, 0, 1);
    EXPECT_EQ(ContourOf(*chart)->GetLevels().size(), static_cast<size_t>(CContourGraph::kMaxContourLevels));
}

// numpy's verdict on each triangle's band polygons: "ok" or what is wrong.
const char* const kBandCheck = R"PY(
import sys
import numpy as np
lines = sys.stdin.read().split('\n')
i = 0
while i < len(lines) and lines[i]:
    levels = np.array([float(v) for v in lines[i].split()]); i += 1
    problems = []
    checked = 0
    while i < len(lines) and lines[i]:
        head = lines[i].split(); i += 1
        c = np.array([float(v) for v in head[1:10]]).reshape(3, 3)
        npoly = int(head[10])
        tri_area = 0.5 * ((c[1, 0] - c[0, 0]) * (c[2, 1] - c[0, 1]) - (c[2, 0] - c[0, 0]) * (c[1, 1] - c[0, 1]))
        # z as the plane through the corners, where the pixel triangle has area.
        plane = None
        if abs(tri_area) > 0.5:
            A = np.column_stack([c[:, 0], c[:, 1], np.ones(3)])
            plane = np.linalg.solve(A, c[:, 2])
        total = 0.0
        for _ in range(npoly):
            vals = lines[i].split(); i += 1
            band = int(vals[0])
            pts = np.array([float(v) for v in vals[1:]]).reshape(-1, 2)
            x, y = pts[:, 0], pts[:, 1]
            area = 0.5 * (np.dot(x, np.roll(y, -1)) - np.dot(y, np.roll(x, -1)))
            total += area
            if area * tri_area < -1e-6:
                problems.append('triangle %s band %d turns the other way' % (head[0], band))
            if plane is not None:
                z = plane[0] * x + plane[1] * y + plane[2]
                tol = 0.002 * (abs(plane[0]) + abs(plane[1])) + 1e-5 * (levels[-1] - levels[0] + 1)
                lo = levels[band - 1] if band > 0 else -np.inf
                hi = levels[band]
                if np.any(z < lo - tol) or np.any(z > hi + tol):
                    problems.append('triangle %s band %d: z %s outside %s..%s' % (head[0], band, z, lo, hi))
        # The band polygons tile the outline through the edge pieces exactly;
        # the outline keeps to the triangle's edges (the first crossing of an
        # edge is rounded to thousandths of a pixel), so it covers the triangle.
        outline = np.array([float(v) for v in lines[i].split()[1:]]).reshape(-1, 2); i += 1
        ox, oy = outline[:, 0], outline[:, 1]
        outline_area = 0.5 * (np.dot(ox, np.roll(oy, -1)) - np.dot(oy, np.roll(ox, -1)))
        if abs(total - outline_area) > 1e-6:
            problems.append('triangle %s: pieces %r, outline %r' % (head[0], total, outline_area))
        nearest = np.full(len(outline), np.inf)
        for e in range(3):
            p, q = c[e, :2], c[(e + 1) % 3, :2]
            length = np.hypot(*(q - p))
            if length > 0:
                d = np.abs((q[0] - p[0]) * (oy - p[1]) - (q[1] - p[1]) * (ox - p[0])) / length
            else:
                d = np.hypot(ox - p[0], oy - p[1])
            nearest = np.minimum(nearest, d)
        if len(outline) and nearest.max() > 0.001:
            problems.append('triangle %s: outline point %r off the edges' % (head[0], nearest.max()))
        perimeter = sum(np.hypot(*(c[(e + 1) % 3, :2] - c[e, :2])) for e in range(3))
        if abs(outline_area - tri_area) > 1e-6 + 0.0005 * perimeter:
            problems.append('triangle %s: outline %r, triangle %r' % (head[0], outline_area, tri_area))
        if len(outline) < 3 and abs(tri_area) > 0:
            problems.append('triangle %s: no outline' % head[0])
        checked += 1
    i += 1
    print('ok %d' % checked if not problems else '; '.join(problems[:4]))
)PY";

// The band polygons of every drawn triangle, for the check above.
std::string BandInput(const CContourGraph& g) {
    std::ostringstream out;
    // Enough digits to read back the same double, which the check needs because it compares areas
    // to within 1e-6.
    out.precision(17);
    // The text for one chart starts with a line of its levels. For each triangle there follow a
    // head line, one line per polygon and one outline line. The reader in kBandCheck depends on
    // exactly this order.
    for (float level : g.GetLevels())
        out << level << " ";
    out << "\n";
    int index = 0;
    for (const CContourGraph::Triangle& t : g.GetDrawnTriangles()) {
        const auto polygons = g.BandPolygons(t);
        out << index++;
        for (const CContourGraph::Corner& c : t.corner)
            out << " " << c.x << " " << c.y << " " << c.z;
        // The reader takes exactly as many polygon lines as the head announces, so this count must
        // leave out the same empty polygons that the loop below skips.
        int drawn = 0;
        for (const auto& p : polygons)
            drawn += !p.second.empty();
        out << " " << drawn << "\n";
        for (const auto& [band, poly] : polygons) {
            if (poly.empty())
                continue;
            out << band;
            for (const auto& [x, y] : poly)
                out << " " << x << " " << y;
            out << "\n";
        }
        // The triangle's outline through every edge piece, edge by edge.
        out << "E";
        // Pieces are numbered from the lowest band of the triangle, not from 0: with corners in
        // bands 2, 3 and 5 there are four pieces, and piece 1 belongs to band 3.
        const int low = std::min({t.corner[0].band, t.corner[1].band, t.corner[2].band});
        const int high = std::max({t.corner[0].band, t.corner[1].band, t.corner[2].band});
        for (int e = 0; e < 3; ++e) {
            const CContourGraph::Corner& p1 = t.corner[e];
            const CContourGraph::Corner& p2 = t.corner[(e + 1) % 3];
            std::vector<CContourGraph::Piece> pieces(static_cast<size_t>(high - low + 1));
            g.EdgeBands(pieces, low, p1, p2);
            std::vector<std::pair<double, double>> edge;
            // An edge need not reach every band of its triangle. Pieces it has no part in are not
            // present, and their points must not be written.
            for (const CContourGraph::Piece& piece : pieces)
                if (piece.present) {
                    edge.emplace_back(piece.x1, piece.y1);
                    edge.emplace_back(piece.x2, piece.y2);
                }
            // The pieces are ordered from the low band to the high one whichever way the edge
            // runs. On a falling edge the points are reversed so that they lead from p1 to p2.
            // Without that the outline would jump back and forth and its area would be wrong.
            if (p1.band > p2.band)
                std::reverse(edge.begin(), edge.end());
            for (const auto& [x, y] : edge)
                out << " " << x << " " << y;
        }
        out << "\n";
    }
    // The empty line ends the chart's block. The reader stops on it and begins the next chart with
    // a new line of levels.
    out << "\n";
    return out.str();
}

TEST(ContourGraph, BandPiecesTileEveryTriangleWithinTheirLevels) {
    ZEL_REQUIRE_PYTHON_MODULE("numpy");
    std::mt19937_64 rng(42);
    std::vector<std::pair<std::string, Field>> fields;
    // The sample is a regular grid with smooth values. The random fields add uneven and unsorted
    // positions, steep neighbours and, in two of them, empty cells.
    fields.emplace_back("sample", SampleField());
    fields.emplace_back("random 12x9", RandomField(rng, 12, 9, 0.1));
    fields.emplace_back("random 30x25", RandomField(rng, 30, 25, 0.2));
    fields.emplace_back("random 6x40", RandomField(rng, 6, 40, 0));
    std::string input;
    std::vector<std::string> names, expected;
    for (const auto& [name, field] : fields) {
        for (int levels : {10, 3, 37}) {
            auto chart = MakeContourChart(field, levels);
            CContourGraph* g = ContourOf(*chart);
            RecordingDC dc;
            // Drawing is what works out the levels and the triangles, so it has to come before
            // anything is read from the graph, even though the recorded calls are not used here.
            g->Draw(&dc, 0, 0, 1);
            // A graph that drew next to nothing would pass the geometric check without having
            // shown anything.
            ASSERT_GT(g->GetDrawnTriangles().size(), 10u) << name;
            // The largest value is in the last band, whatever the rounding
            // of the levels.
            EXPECT_EQ(g->LevelIndex(g->GetZMax()), levels - 1) << name << ", " << levels << " levels";
            input += BandInput(*g);
            names.push_back(name + ", " + std::to_string(levels) + " levels");
            // The script reports how many triangles it checked, so one that was dropped from the
            // input or skipped by the reader fails the comparison as well.
            expected.push_back("ok " + std::to_string(g->GetDrawnTriangles().size()));
        }
    }
    // All twelve charts, four fields with three level counts each, go through a single Python run.
    // It answers with one line per chart in the order of the input, and the names are matched to
    // the answers by that order alone.
    const zeltest::ProcessResult r = zeltest::RunProgram({zeltest::PythonProgram(), "-c", kBandCheck}, input);
    ASSERT_EQ(r.status, 0) << r.errors;
    std::istringstream reply(r.output);
    std::string line;
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(std::getline(reply, line)) << names[i];
        EXPECT_EQ(line, expected[i]) << names[i];
    }
}

std::string Hex(COLORREF c) {
    return RecordingDC::ColorText(c);
}

// The brush colour of each recorded polygon, in drawing order.
std::vector<std::string> PolygonBrushes(const RecordingDC& dc) {
    std::vector<std::string> out;
    for (const std::string& call : dc.CallsStartingWith("Polygon ")) {
        // The colour is the seven characters after the six of "brush(", so "brush(#00008F" gives
        // "#00008F". That is the same form as the text from Hex, which lets the two be compared
        // directly.
        const size_t at = call.rfind("brush(");
        out.push_back(call.substr(at + 6, 7));
    }
    return out;
}

// Every polygon is filled (and outlined) with the colour the legend gives
// its level, from the legend's own value range.
TEST(ContourGraph, GraphAndLegendColourTheLevelsAlike) {
    std::mt19937_64 rng(5);
    for (const Field& field : {SampleField(), RandomField(rng, 15, 15, 0.1)}) {
        auto chart = MakeContourChart(field, 10);
        CContourGraph* g = ContourOf(*chart);
        RecordingDC dc;
        g->Draw(&dc, 0, 0, 1);
        float lo = 0, hi = 0;
        // The range asked for here is the one the legend uses, and it must equal the range of the
        // drawing. Otherwise the same level would get one colour in the graph and another in the
        // legend.
        ASSERT_TRUE(g->GetValueRange(lo, hi));
        EXPECT_EQ(lo, g->GetZMin());
        EXPECT_EQ(hi, g->GetZMax());
        std::vector<std::string> legend;
        // Level k ends at lo + (k + 1) * (hi - lo) / count, so with ten levels the first box
        // stands a tenth above the minimum and the last one at the maximum. The sum is done in
        // float because the function takes floats.
        for (int k = 0; k < g->GetLevelCount(); ++k)
            legend.push_back(Hex(CContourGraph::GetLevelColor(lo + static_cast<float>(k + 1) * (hi - lo) /
                                                                       static_cast<float>(g->GetLevelCount()),
                                                              lo, hi)));
        // The expected list follows the order of drawing, triangle by triangle and band by band
        // within each. Polygons of fewer than three points enclose nothing and are not drawn, so
        // they are left out here too.
        std::vector<std::string> expected;
        for (const CContourGraph::Triangle& t : g->GetDrawnTriangles())
            for (const auto& [band, poly] : g->BandPolygons(t))
                if (poly.size() > 2)
                    expected.push_back(legend[static_cast<size_t>(band)]);
        EXPECT_EQ(PolygonBrushes(dc), expected);
        // Ten different colours mean that every band occurs in the field and that no two levels
        // share a colour. Without this, mixed-up bands could go unnoticed.
        EXPECT_EQ(std::set<std::string>(expected.begin(), expected.end()).size(), 10u);
    }
}

TEST(ContourGraph, OneTriangleAcrossTenBands) {
    // Corners in bands 0, 4 and 9 of levels 1.9, 2.8, ..., 10; the fourth
    // cell is empty, so it is no point.
    Field f;
    f.xs = {0, 10};
    f.ys = {0, 10};
    // The range 1..10 gives levels 0.9 apart. The value 5 lies above the fourth level, 4.6, and
    // not above the fifth, 5.5, which puts it in band 4.
    f.zs = {{"1", "5"}, {"10", ""}};
    auto chart = MakeContourChart(f, 10);
    CContourGraph* g = ContourOf(*chart);
    RecordingDC dc;
    g->Draw(&dc, 0, 0, 1);
    ASSERT_EQ(g->GetDrawnTriangles().size(), 1u);
    // A multiset, because the order in which the triangulation lists the corners does not matter
    // here.
    std::multiset<int> bands;
    for (const CContourGraph::Corner& c : g->GetDrawnTriangles()[0].corner)
        bands.insert(c.band);
    EXPECT_EQ(bands, (std::multiset<int>{0, 4, 9}));
    const auto polygons = g->BandPolygons(g->GetDrawnTriangles()[0]);
    ASSERT_EQ(polygons.size(), 10u);
    std::vector<std::string> expected;
    // The triangle reaches from band 0 to band 9, so the position in the list and the band number
    // agree. Each band in between must have a real polygon, even though just three of the ten
    // contain a corner.
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(polygons[static_cast<size_t>(k)].first, k);
        EXPECT_GE(polygons[static_cast<size_t>(k)].second.size(), 3u) << k;
        // A band takes the colour of its upper level: band 0 that of 1.9, and band 9 that of 10,
        // the last colour of the map.
        expected.push_back(Hex(CContourGraph::LevelColor(g->GetLevels()[static_cast<size_t>(k)], 1, 10)));
    }
    EXPECT_EQ(PolygonBrushes(dc), expected);
}

TEST(ContourGraph, WhatIsAPointAndWhatIsDrawn) {
    struct Case {
        const char* name;
        Field field;
        size_t triangles;
        float zMin, zMax;
    };
    // Points on one line give no triangle, yet their range is still worked out. A zero cell takes
    // part as a corner, which gives 2 triangles, but the smallest value stays 2. The number 1e300
    // does not fit a float and is dropped like an empty cell, leaving three points. In the last
    // case six cells lie on four places, which gives 2 triangles, while the 9 from the doubled
    // place still counts for the range.
    const Case cases[] = {
        {"one series: all points on one line", {{0, 1, 2, 3}, {5}, {{"1", "2", "3", "4"}}}, 0, 1, 4},
        {"one category", {{2}, {0, 1, 2}, {{"1"}, {"2"}, {"3"}}}, 0, 1, 3},
        {"empty cell is no point", {{0, 1}, {0, 1}, {{"1", ""}, {"3", "4"}}}, 1, 1, 4},
        {"zero is a point but not in the range", {{0, 1}, {0, 1}, {{"2", "0"}, {"3", "4"}}}, 2, 2, 4},
        {"too big for a float: no point", {{0, 1}, {0, 1}, {{"2", "1e300"}, {"3", "4"}}}, 1, 2, 4},
        {"same place twice", {{0, 0, 1}, {0, 1}, {{"1", "9", "2"}, {"3", "4", "5"}}}, 2, 1, 9},
    };
    for (const Case& c : cases) {
        auto chart = MakeContourChart(c.field, 10);
        CContourGraph* g = ContourOf(*chart);
        RecordingDC dc;
        g->Draw(&dc, 0, 0, 1);
        EXPECT_EQ(g->GetDrawnTriangles().size(), c.triangles) << c.name;
        EXPECT_EQ(g->GetZMin(), c.zMin) << c.name;
        EXPECT_EQ(g->GetZMax(), c.zMax) << c.name;
        // The legend's range, where no zero widens the drawing's.
        float lo = 0, hi = 0;
        g->GetValueRange(lo, hi);
        // The case is recognised by its name beginning with "zero", so renaming it would change
        // what is expected here. There the legend's range starts at 0 while the drawing's starts
        // at 2.
        EXPECT_EQ(lo, std::string(c.name).rfind("zero", 0) == 0 ? 0 : c.zMin) << c.name;
        EXPECT_EQ(hi, c.zMax) << c.name;
        if (c.triangles == 0) {
            EXPECT_TRUE(dc.CallsStartingWith("Polygon ").empty()) << c.name;
        }
    }
    // All values equal: every triangle one polygon in the first colour.
    Field flat{{0, 1, 2}, {0, 1}, {{"7", "7", "7"}, {"7", "7", "7"}}};
    auto chart = MakeContourChart(flat, 10);
    RecordingDC dc;
    ContourOf(*chart)->Draw(&dc, 0, 0, 1);
    EXPECT_EQ(PolygonBrushes(dc), std::vector<std::string>(4, Hex(RGB(0, 0, 143))));
}

// A whole-band triangle's inside has its band's colour on the bitmap; the
// graph hits nothing and has no tooltip anywhere, at either scale.
TEST(ContourGraph, PixelsHitsAndTooltips) {
    auto chart = MakeContourChart(SampleField(), 10);
    CContourGraph* g = ContourOf(*chart);
    RasterDC sheet(500, 400);
    g->Draw(&sheet, 0, 0, 1);
    // The corners of a triangle are relative to the plot rectangle, so its left and top have to be
    // added to find a pixel on the sheet.
    const CRect plot = *chart->GetPlotRect();
    int probed = 0;
    for (const CContourGraph::Triangle& t : g->GetDrawnTriangles()) {
        const auto& c = t.corner;
        // Only a triangle with all corners in one band has a single colour throughout. In the
        // others a band boundary could run through the probed point.
        if (c[0].band != c[1].band || c[1].band != c[2].band)
            continue;
        const double area =
            std::fabs((c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[2].x - c[0].x) * (c[1].y - c[0].y)) / 2;
        // In a small triangle the centre of gravity lies close to the edges, where the outline of
        // a neighbour may have been drawn over it.
        if (area < 60)
            continue;
        const int x = plot.left + static_cast<int>(std::lround((c[0].x + c[1].x + c[2].x) / 3));
        const int y = plot.top + static_cast<int>(std::lround((c[0].y + c[1].y + c[2].y) / 3));
        EXPECT_EQ(sheet.GetPixel(x, y),
                  CContourGraph::LevelColor(g->GetLevels()[static_cast<size_t>(c[0].band)], g->GetZMin(),
                                            g->GetZMax()))
            << x << "," << y;
        ++probed;
    }
    // Makes sure that enough triangles passed the two filters for the pixel comparison to mean
    // something.
    EXPECT_GT(probed, 20);
    // Just left of the plot the sheet must still be white, so the graph has not drawn beyond its
    // rectangle.
    EXPECT_EQ(sheet.GetPixel(plot.left - 3, plot.top + 50), RGB(255, 255, 255));
    for (double scale : {1.0, 2.0}) {
        RecordingDC dc;
        g->Draw(&dc, 0, 0, scale);
        // The steps of 7 pixels start 10 before the sheet and end beyond its far side, so points
        // outside the chart are asked for as well.
        for (int y = -10; y < 400 * scale + 10; y += 7)
            for (int x = -10; x < 500 * scale + 10; x += 7) {
                ASSERT_EQ(g->HitTest(POINT{x, y}, scale), (GraphHit{-1, -1})) << x << "," << y;
                // The text starts out filled, so a graph that merely left it alone would fail. It
                // has to be emptied.
                CString tip("x");
                g->GetToolTipText(tip, POINT{x, y}, scale);
                ASSERT_TRUE(tip.IsEmpty()) << x << "," << y;
            }
    }
    // A clone takes over the setting but not the results of a drawing. Its levels stay empty until
    // it has been drawn itself.
    auto copy = g->Clone();
    EXPECT_EQ(static_cast<CContourGraph*>(copy.get())->GetContourLevel(), 10);
    EXPECT_TRUE(static_cast<CContourGraph*>(copy.get())->GetLevels().empty());
}

// A contour chart read from a definition without "contourlevel", with the
// chart's own sample data, drawn whole: the graph draws ten levels, and the
// legend, drawn by the chart after the graph, lists ten boxes in the same
// ten colours.
TEST(ContourGraph, WholeChartLegendListsTheGraphsColours) {
    platform::EnsureGuiApplication();
    std::string axes;
    for (int type = 0; type < 4; ++type)
        axes +=
            "<Axis type=\"" + std::to_string(type) +
            "\" thickness=\"1\" color=\"0.0.0\" style=\"1\" labelvisible=\"true\" labelfontname=\"Arial\""
            " labelfontstyle=\"0\" labelfontsize=\"9\" labelcolor=\"0.0.0\" titlevisible=\"false\""
            " automax=\"true\" automin=\"true\" zerostart=\"false\" majormarktype=\"1\" minormarktype=\"3\""
            " onelinelabel=\"true\" autospace=\"true\"><LabelExpression/><Title/></Axis>";
    // The title, the data label and the legend share these attributes, so they are written once
    // and added to each element.
    const std::string box = " fontname=\"Arial\" fontstyle=\"0\" fontsize=\"9\" fontcolor=\"0.0.0\""
                            " borderthickness=\"1\" bordercolor=\"0.0.0\" borderstyle=\"1\""
                            " background=\"255.255.255\" transparent=\"false\"";
    // The definition leaves out the contour level on purpose. The title, the label and the grid
    // are invisible, which keeps their shapes out of the recorded calls.
    const std::string xml =
        "<Comp type=\"CHART\" id=\"c\" majorgraphtype=\"18\" minorgraphtype=\"-1\" minorgraphmatch=\"-1\""
        " dimension=\"2\" depth=\"10\" background=\"255.255.255\" bordercolor=\"0.0.0\" borderthickness=\"1\""
        " borderstyle=\"1\"><Graph type=\"18\" subtype=\"0\" linethickness=\"1\" linestyle=\"1\" "
        "filltype=\"1\"/>" +
        axes + "<ChartTitle x=\"0\" y=\"0\" width=\"600\" height=\"40\" visible=\"false\" halign=\"1\"" +
        box + "><Expression/></ChartTitle><Label visible=\"false\"" + box +
        "><Expression/></Label><Grid verticalvisible=\"false\" horizontalvisible=\"false\" ismajor=\"true\""
        " gridthickness=\"1\" gridcolor=\"192.192.192\" gridstyle=\"1\" gridoutline=\"true\""
        " background=\"255.255.255\" transparent=\"false\"/><Legend position=\"3\" numberperrow=\"1\"" +
        box + " value=\"0\"><Expression/></Legend></Comp>";
    platform::XmlDocument doc = platform::XmlDocument::Parse(CString::FromUtf8(xml));
    ASSERT_FALSE(doc.IsNull());
    CStringArray warnings;
    std::unique_ptr<CChart> chart = ReadChartDefinition(doc.DocumentElement(), 600, 400, &warnings);
    ASSERT_TRUE(chart);
    // The cast is checked here because the graph was built by the reader from type 18 and not by
    // this test.
    auto* g = dynamic_cast<CContourGraph*>(chart->GetMajorGraph());
    ASSERT_NE(g, nullptr);
    // The reader stores -1 for the absent attribute, and the ten levels asserted below come from
    // the fallback applied when drawing.
    EXPECT_EQ(g->GetContourLevel(), -1);
    // The definition holds no data, so the sample has to be made before the chart is drawn.
    chart->MakeSampleData();
    RecordingDC dc;
    chart->Draw(&dc, 0, 0, 1);
    ASSERT_EQ(g->GetLevels().size(), 10u);
    // A full grid of 21 x 21 points would give 20 * 20 * 2 = 800 triangles. The lower bound shows
    // that a whole surface was drawn without fixing its exact number.
    ASSERT_GT(g->GetDrawnTriangles().size(), 500u);
    std::vector<std::string> levelColours;
    for (float level : g->GetLevels())
        levelColours.push_back(Hex(CContourGraph::LevelColor(level, g->GetZMin(), g->GetZMax())));
    // The recording covers the whole chart, and its lines may be recorded as polygons as well. So
    // the test asks only whether each level's colour occurs, not whether the lists are equal.
    std::set<std::string> polygonColours;
    for (const std::string& c : PolygonBrushes(dc))
        polygonColours.insert(c);
    for (const std::string& c : levelColours)
        EXPECT_TRUE(polygonColours.count(c)) << c << " is not drawn";
    // The legend's boxes: its filled squares after its white frame.
    std::vector<std::string> legend;
    // White fills are the legend's background and are passed over. From the remaining brushes the
    // seven characters after "solid(" are taken, the same "#RRGGBB" form as in levelColours.
    for (const std::string& brush : chart_toolkit_draw::RecordedFillBrushes(dc))
        if (brush.rfind("solid(#", 0) == 0 && brush.find("#FFFFFF") == std::string::npos)
            legend.push_back(brush.substr(6, 7));
    // Comparing the lists and not sets also fixes the number of boxes and their order, from the
    // lowest level to the highest.
    EXPECT_EQ(legend, levelColours);
}

TEST(ContourGraph, SampleFieldSheet) {
    auto chart = MakeContourChart(SampleField(), 10);
    RasterDC sheet(500, 400);
    ContourOf(*chart)->Draw(&sheet, 0, 0, 1);
    // Up to 20 pixels may differ from the picture, the same allowance that the toolkit sheets have
    // by default. A change to the sample field, the level count or the sheet size calls for a
    // newly reviewed picture.
    zeltest::ExpectReferencePicture(sheet, std::string(ZEL_TEST_DATA_DIR) + "/chart/contour/sample-field.png",
                                    20, 40);
}

} // namespace contour_graph_test
