// Data labels drawn after the graphs: the text each slot shows, where its
// box goes for every chart family, pie labels stacked beside the pie with
// leader lines, line labels at one x pushed apart, and a reference sheet of
// bar, line and pie charts with their labels. Boxes are read back from the
// fills the recording device receives.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ChartToolkitDrawSupport.h"
#include "GraphTestSupport.h"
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
#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/CPieGraph.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/CDC.h"
#include "platform/RecordingDC.h"

namespace data_label_draw_test {

using graph_test_support::AttachAxisParts;
using graph_test_support::Columns;
using graph_test_support::ColumnsTable;
using graph_test_support::LayOutAxes;
using graph_test_support::MakeAutoAxisController;
using graph_test_support::NumberedNames;
using graph_test_support::SetNumberedTable;

constexpr COLORREF kLabelBackground = 0x00E0FFFF;

struct LabelStyle {
    int type = 0;
    int bt = 1;
    int borderstyle = 1;
    int leaders = 0;
    int labelPosition = 0;
    int rotation = 0;
    int transparent = 0;
    CString expression;
};

std::unique_ptr<CDataLabel> MakeLabel(const LabelStyle& st, CChart* chart) {
    ChartBoxStyle box{CString("Arial"), 0, 10, 0x000000, st.bt, 0x00404040, st.borderstyle, kLabelBackground,
                      st.transparent};
    return std::make_unique<CDataLabel>(st.type, 1, box, CString(), st.expression, st.leaders, 1, 0x00808080,
                                        1, st.labelPosition, 1, st.rotation, chart);
}

// A 500 x 400 chart of the type without axes, whose slots the test fills by
// hand; seriesCount series names.
std::unique_ptr<CChart> MakeSlotChart(int type, int subtype, const LabelStyle& st, int seriesCount = 1,
                                      int preserveDigit = 0) {
    auto chart = std::make_unique<CChart>(0, 0, 500, 400, 2, type, chart_type::kNone, -1, 1, 1, 1, 0, 0,
                                          DefaultChartSeriesColors(), 0x00FFFFFF, 0, 0, 10, 1, CString(),
                                          CString(), 0, 0, 0, CString(), 0);
    ChartGraphList graphs;
    graphs.push_back(MakeGraphOfType(type, subtype, 20, 0, 1, 1, 4, 2, 1, 0, 1, chart.get()));
    chart->AttachParts(std::move(graphs), nullptr, nullptr, MakeLabel(st, chart.get()), nullptr, nullptr,
                       nullptr, nullptr, nullptr, std::make_unique<CColorInfo>());
    auto series = std::make_unique<CStringArray>();
    for (int i = 0; i < seriesCount; ++i)
        series->Add(CString(("S" + std::to_string(i)).c_str()));
    chart->SetDataTable(std::make_unique<CStringArray>(CStringArray{"C"}), std::move(series),
                        std::make_unique<ChartValueTable>());
    chart->SetPreserveDigit(preserveDigit);
    return chart;
}

// The filled label boxes in drawing order.
std::vector<CRect> FilledBoxes(const RecordingDC& dc) {
    std::vector<CRect> out;
    for (const std::string& call : dc.CallsStartingWith("FillRect ")) {
        int l, t, r, b;
        if (std::sscanf(call.c_str(), "FillRect %d,%d,%d,%d", &l, &t, &r, &b) == 4)
            out.emplace_back(l, t, r, b);
    }
    return out;
}

// The texts the device wrote, in order.
std::vector<std::string> WrittenTexts(const RecordingDC& dc) {
    std::vector<std::string> out;
    for (const std::string& call : dc.CallsStartingWith("TextOut ")) {
        const size_t open = call.find('"');
        const size_t close = call.find('"', open + 1);
        out.push_back(call.substr(open + 1, close - open - 1));
    }
    return out;
}

bool BoxesOverlap(const CRect& a, const CRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string BoxText(const CRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + ".." + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// --- Helpers of the label model -------------------------------------------

TEST(DataLabelHelpers, SortAndPieOrder) {
    LabelStyle st;
    auto chart = MakeSlotChart(chart_type::kLine, 0, st);
    CLabelInfo a, b, c;
    a.Set(0, 5, 0, 0, CString("A"), 1, CString());
    b.Set(0, 5, 0, 0, CString("B"), 1, CString());
    c.Set(0, 3, 0, 0, CString("C"), 1, CString());
    std::vector<CLabelInfo*> list{&a, &b, &c};
    CDataLabel::SortLabelsByY(list, 3);
    EXPECT_EQ(list, (std::vector<CLabelInfo*>{&c, &b, &a}));

    struct Slice {
        int category, series;
        double start, end;
    };
    struct Case {
        int seriesCount;
        std::vector<Slice> slices;
        std::vector<int> positions; // of each slice
    };
    const Case cases[] = {
        // One pie of three series: the left half is filled in from the end.
        {3, {{0, 0, 0, 120}, {0, 1, 120, 280}, {0, 2, 280, 320}}, {0, 2, 1}},
        // One series: every slice stays at its category, on both halves.
        {1, {{0, 0, 0, 100}, {1, 0, 100, 250}, {2, 0, 250, 300}, {3, 0, 300, 360}}, {0, 1, 2, 3}},
        // Two pies of two series.
        {2, {{0, 0, 0, 90}, {0, 1, 90, 360}, {1, 0, 0, 200}, {1, 1, 200, 360}}, {0, 1, 2, 3}},
    };
    for (const Case& k : cases) {
        auto pie = MakeSlotChart(chart_type::kPie, 0, st, k.seriesCount);
        CDataLabel* label = pie->GetDataLabel();
        label->ResetValueLabels(static_cast<int>(k.slices.size()));
        for (const Slice& s : k.slices)
            label->AddPieLabel(0, 0, 100, 100, s.start, s.end, s.category, s.series, CString("1"),
                               CString("1"), 1);
        const std::vector<CLabelInfo*> order = label->OrderPieLabels(*label->GetValueLabels());
        ASSERT_EQ(order.size(), k.slices.size());
        for (size_t i = 0; i < k.slices.size(); ++i)
            EXPECT_EQ(order[static_cast<size_t>(k.positions[i])], (*label->GetValueLabels())[i].get())
                << k.seriesCount << " slice " << i;
    }
}

// A pie whose slots claim more series than it reserved is refused; the chart
// still finishes its own drawing before the error reaches the caller.
TEST(DataLabelHelpers, APieOrderBeyondTheSlotsIsRefused) {
    LabelStyle st;
    st.leaders = 1;
    auto pie = MakeSlotChart(chart_type::kPie, 0, st, 3);
    CDataLabel* label = pie->GetDataLabel();
    label->ResetValueLabels(2);
    label->AddPieLabel(0, 0, 100, 100, 0, 90, 0, 0, CString("1"), CString("1"), 1);
    label->AddPieLabel(0, 0, 100, 100, 90, 360, 0, 1, CString("3"), CString("3"), 1);
    EXPECT_THROW(label->OrderPieLabels(*label->GetValueLabels()), CLabelSlotException);
    RecordingDC dc;
    EXPECT_THROW(label->Draw(&dc, 0, 0, 1), CLabelSlotException);
}

// --- Pie labels with leader lines -------------------------------------------

struct PieCase {
    const char* name;
    std::vector<std::pair<double, double>> slices; // one series, one category each
    int pieX;
    int borderstyle;
    int bt;
    std::vector<int> tops; // box tops in drawing order; empty: not checked
};

std::vector<CRect> DrawPieSlots(const PieCase& k, RecordingDC& dc, int leaders = 1,
                                int type = chart_type::kPie) {
    LabelStyle st;
    st.leaders = leaders;
    st.borderstyle = k.borderstyle;
    st.bt = k.bt;
    auto pie = MakeSlotChart(type, 0, st);
    CDataLabel* label = pie->GetDataLabel();
    label->ResetValueLabels(static_cast<int>(k.slices.size()));
    int c = 0;
    for (const auto& s : k.slices)
        label->AddPieLabel(k.pieX, 100, 200, 200, s.first, s.second, c++, 0, CString("12"), CString("3"), 1);
    label->Draw(&dc, 0, 0, 1);
    return FilledBoxes(dc);
}

// Tops from the ellipse 7/6 the pie's size: right-half mid angles 85, 87,
// 89 put the leaders' outer ends at rows 190, 194, 198 (text 10 high, tops
// 185, 189, 193); left-half 271, 273, 275 at 198, 194, 190.
TEST(PieLeaderLabels, StackingTable) {
    const PieCase cases[] = {
        {"right, no border", {{84, 86}, {86, 88}, {88, 90}}, 100, 0, 1, {185, 195, 205}},
        {"right, border keeps 2bt", {{84, 86}, {86, 88}, {88, 90}}, 100, 1, 1, {185, 197, 209}},
        {"right, bt 2", {{84, 86}, {86, 88}, {88, 90}}, 100, 1, 2, {185, 199, 213}},
        {"left, no border", {{270, 272}, {272, 274}, {274, 276}}, 100, 0, 1, {193, 183, 173}},
        {"left, border keeps 2bt", {{270, 272}, {272, 274}, {274, 276}}, 100, 1, 1, {193, 181, 169}},
        // Leader ends 10 rows apart: the boxes (12 high with their border)
        // would touch the text of the next one; they are moved to touch
        // box to box.
        {"right, text rows touch", {{82, 84}, {87, 89}}, 100, 1, 1, {181, 193}},
    };
    for (const PieCase& k : cases) {
        SCOPED_TRACE(k.name);
        RecordingDC dc;
        const std::vector<CRect> boxes = DrawPieSlots(k, dc);
        ASSERT_EQ(boxes.size(), k.slices.size());
        for (size_t i = 0; i < k.tops.size(); ++i)
            EXPECT_EQ(boxes[i].top, k.tops[i]) << i;
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].Height(), 10 + 2 * k.bt);
            for (size_t j = 0; j < i; ++j) {
                if (k.borderstyle != 0) {
                    EXPECT_FALSE(BoxesOverlap(boxes[i], boxes[j]))
                        << BoxText(boxes[i]) << " " << BoxText(boxes[j]);
                }
            }
        }
        // A right-side label starts at the outer box's right edge, 2 units
        // after the connector's end.
        const bool rightSide = k.slices.front().first < 180;
        for (const CRect& b : boxes)
            EXPECT_EQ(rightSide ? b.left + k.bt : b.right - k.bt, rightSide ? 316 : 83) << BoxText(b);
    }
}

TEST(PieLeaderLabels, EdgesOfTheChartAndTheHalfCircle) {
    {
        // A whole circle: mid angle 180, centred on the outer box's left edge.
        RecordingDC dc;
        const std::vector<CRect> boxes = DrawPieSlots({"whole", {{0, 360}}, 100, 1, 1, {}}, dc);
        ASSERT_EQ(boxes.size(), 1u);
        const int W = boxes[0].Width() - 2;
        EXPECT_EQ(boxes[0].left + 1, 83 - W / 2);
        EXPECT_EQ(boxes[0].top, 317 - 5) << "the outer ellipse's bottom 316.67, less half the text";
    }
    {
        // Left of the chart: starts at bt; right of it: ends at the width.
        RecordingDC left;
        std::vector<CRect> boxes = DrawPieSlots({"left", {{270, 272}}, 0, 1, 1, {}}, left);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].left, 0);
        RecordingDC right;
        boxes = DrawPieSlots({"right", {{88, 90}}, 300, 1, 1, {}}, right);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].right, 500);
    }
}

// Many thin slices on both halves of real pie graphs (one series, and a
// grid of pies): no two boxes of one side of one pie overlap.
TEST(PieLeaderLabels, BoxesOfOneSideNeverOverlap) {
    struct Setup {
        std::vector<std::vector<std::string>> columns; // [series][category]
        bool multi;
    };
    const Setup setups[] = {
        {{{"30", "1", "1", "2", "1", "1", "20", "1", "2", "1", "1", "1"}}, false},
        {{{"1", "9"}, {"1", "1"}, {"1", "1"}, {"12", "1"}, {"1", "1"}, {"1", "1"}}, true},
    };
    for (const Setup& s : setups) {
        for (int borderstyle : {0, 1}) {
            SCOPED_TRACE(std::string(s.multi ? "grid" : "one pie") + " border " +
                         std::to_string(borderstyle));
            auto chart = std::make_unique<CChart>(0, 0, 600, 400, 2, chart_type::kPie, -1, -1, 0, 1, 1, 0, 0,
                                                  DefaultChartSeriesColors(), 0x00FFFFFF, 0, 0, 10, 1,
                                                  CString(), CString(), 0, 0, 0, CString(), 0);
            ChartGraphList graphs;
            graphs.push_back(std::make_unique<CPieGraph>(chart_type::kPie, 0, chart.get()));
            LabelStyle st;
            st.leaders = 1;
            st.borderstyle = borderstyle;
            st.type = 1;
            chart->AttachParts(std::move(graphs), nullptr, nullptr, MakeLabel(st, chart.get()), nullptr,
                               nullptr, nullptr, nullptr, nullptr, std::make_unique<CColorInfo>());
            SetNumberedTable(chart.get(), s.columns, "c", "s");
            chart->SetMultiSeries(s.multi ? 1 : 0);
            chart->SetPlotRect(std::make_unique<CRect>(20, 20, 580, 380));
            chart->GetMajorGraph()->PrepareData(1);
            RecordingDC dc;
            chart->GetMajorGraph()->Draw(&dc, 0, 0, 1);
            dc.Clear();
            CDataLabel* label = chart->GetDataLabel();
            label->Draw(&dc, 0, 0, 1);
            const std::vector<CRect> boxes = FilledBoxes(dc);
            // Every drawn slot has its box; pies are told apart by their
            // bounding box, sides by the mid angle.
            std::vector<const CLabelInfo*> drawn;
            for (CLabelInfo* slot : label->OrderPieLabels(*label->GetValueLabels()))
                if (slot)
                    drawn.push_back(slot);
            ASSERT_EQ(boxes.size(), drawn.size());
            const int bt = 1;
            for (size_t i = 0; i < boxes.size(); ++i)
                for (size_t j = 0; j < i; ++j) {
                    const CLabelInfo& a = *drawn[i];
                    const CLabelInfo& b = *drawn[j];
                    const bool sameSide =
                        (a.startangle + a.endangle < 360) == (b.startangle + b.endangle < 360);
                    if (a.x != b.x || a.y != b.y || !sameSide)
                        continue;
                    // Without a border the boxes share their padding only:
                    // the texts never meet.
                    CRect ta = boxes[i], tb = boxes[j];
                    if (borderstyle == 0)
                        ta.top += 2 * bt, tb.top += 2 * bt;
                    EXPECT_FALSE(BoxesOverlap(ta, tb)) << BoxText(boxes[i]) << " and " << BoxText(boxes[j]);
                }
            EXPECT_FALSE(dc.CallsStartingWith("TextOut ").empty());
        }
    }
}

// Without leader lines each label hangs below a point of a ring inside its
// slice: 3/5 of the box for a pie (left offset ws/5, top offset hs/8), 3/4
// for a doughnut. Pie box (0, 100, 200, 200).
TEST(PieRingLabels, RingPointTable) {
    struct Case {
        int type;
        double start, end;
        int px, py;
    };
    const Case cases[] = {
        {chart_type::kPie, 60, 120, 160, 185},      {chart_type::kPie, 90, 270, 100, 245},
        {chart_type::kDoughnut, 60, 120, 175, 200}, {chart_type::kDoughnut, 90, 270, 100, 275},
        {chart_type::kPie, 0, 0.6, 100, 125},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.type) + " " + std::to_string(k.start));
        RecordingDC dc;
        const std::vector<CRect> boxes =
            DrawPieSlots({"ring", {{k.start, k.end}}, 0, 1, 1, {}}, dc, 0, k.type);
        ASSERT_EQ(boxes.size(), 1u);
        const int W = boxes[0].Width() - 2;
        EXPECT_EQ(boxes[0].top, k.py);
        EXPECT_EQ(boxes[0].left + 1 + W / 2, k.px);
        EXPECT_TRUE(dc.CallsStartingWith("Polygon ").size() >= 4u) << "the border";
    }
}

// --- Line labels -------------------------------------------------------------

struct LineCase {
    const char* name;
    std::vector<std::pair<int, std::string>> points; // y and value text, all at x 100
    int borderstyle;
    std::vector<int> tops; // drawn box tops, top to bottom
};

// fs 10, bt 1: a label sits 2bt + H = 12 above its point.
TEST(LineLabels, PlacementTable) {
    const LineCase cases[] = {
        {"apart", {{100, "5"}, {200, "7"}}, 1, {88, 188}},
        {"close, bordered boxes touch", {{100, "5"}, {105, "7"}}, 1, {81, 93}},
        {"close, no border: texts touch", {{100, "5"}, {105, "7"}}, 0, {83, 93}},
        {"a repeat is drawn once", {{100, "5"}, {100, "5"}}, 1, {88}},
        {"equal values, other texts", {{100, "5"}, {100, "6"}}, 1, {76, 88}},
        {"against the top", {{5, "1"}, {8, "2"}, {30, "3"}}, 1, {0, 12, 24}},
        // The second label is two lines high: the one below it makes room
        // for both lines.
        {"taller label pushed", {{3, "1"}, {10, "2\n3"}, {25, "4"}}, 1, {0, 12, 34}},
    };
    for (const LineCase& k : cases) {
        SCOPED_TRACE(k.name);
        LabelStyle st;
        st.borderstyle = k.borderstyle;
        auto chart = MakeSlotChart(chart_type::kLine, 0, st);
        CDataLabel* label = chart->GetDataLabel();
        label->ResetValueLabels(static_cast<int>(k.points.size()));
        int s = 0;
        for (const auto& p : k.points)
            label->AddValueLabel(100, p.first, 0, s++, CString::FromUtf8(p.second), CString(), 1);
        // The chart keeps its digits, so that "2\n3" is shown as it is.
        chart->SetPreserveDigit(1);
        RecordingDC dc;
        label->Draw(&dc, 0, 0, 1);
        std::vector<CRect> boxes = FilledBoxes(dc);
        std::sort(boxes.begin(), boxes.end(), [](const CRect& a, const CRect& b) { return a.top < b.top; });
        ASSERT_EQ(boxes.size(), k.tops.size());
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].top, k.tops[i]) << i;
            if (i > 0 && k.borderstyle != 0) {
                EXPECT_GE(boxes[i].top, boxes[i - 1].bottom);
            }
        }
    }
}

// A real line graph with five series close together at every category: the
// boxes at one x never overlap.
TEST(LineLabels, BoxesAtOneXNeverOverlap) {
    auto chart = std::make_unique<CChart>(0, 0, 500, 400, 2, chart_type::kLine, chart_type::kNone, -1, 1, 1,
                                          1, 0, 0, DefaultChartSeriesColors(), 0x00FFFFFF, 0, 0, 10, 1,
                                          CString(), CString(), 0, 0, 0, CString(), 0);
    ChartGraphList graphs;
    graphs.push_back(MakeGraphOfType(chart_type::kLine, 0, 20, 0, 1, 1, 4, 2, 1, 0, 1, chart.get()));
    AttachAxisParts(chart.get(), std::move(graphs), MakeAutoAxisController(chart.get()),
                    MakeLabel(LabelStyle{}, chart.get()));
    const Columns series = {
        {"100", "50", "3"}, {"101", "52", "3"}, {"99", "51", "2"}, {"100", "50", "1"}, {"98", "49", "0"}};
    chart->SetMultiSeries(1);
    chart->SetDataTable(std::make_unique<CStringArray>(CStringArray{"A", "B", "C"}),
                        NumberedNames("S", series.size()), ColumnsTable(series));
    chart->SetSeriesGroupNames(std::make_unique<CStringArray>(CStringArray{"G"}));
    chart->GetMajorGraph()->PrepareData(1);
    LayOutAxes(chart.get(), CRect(0, 0, 500, 400));
    RecordingDC dc;
    chart->GetMajorGraph()->Draw(&dc, 0, 0, 1);
    dc.Clear();
    chart->GetDataLabel()->Draw(&dc, 0, 0, 1);
    const std::vector<CRect> boxes = FilledBoxes(dc);
    // Category A: 100 twice (one drawn), C: 3 twice (one drawn).
    EXPECT_EQ(boxes.size(), 12u);
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(BoxesOverlap(boxes[i], boxes[j]))
                << BoxText(boxes[i]) << " and " << BoxText(boxes[j]);
}

// --- The shown text and the other families ------------------------------------

TEST(DataLabelText, ShownTextTable) {
    struct Case {
        const char* name;
        int type;
        int subtype;
        int labelType;
        int preserve;
        const char* value;
        const char* percent;
        const char* expression;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"bar normalised", chart_type::kBar, 0, 0, 0, "12.50000", "", "", {"12.5"}},
        {"bar keeps its digits", chart_type::kBar, 0, 0, 1, "12.50000", "", "", {"12.50000"}},
        {"dot as given", chart_type::kDot, 0, 0, 0, "12.50000", "", "", {"12.50000"}},
        {"bar percent", chart_type::kBar, 0, 1, 0, "7", "25.000000000000", "", {"25"}},
        {"dot ignores the type", chart_type::kDot, 0, 1, 0, "7", "25", "", {"7"}},
        {"stacked zero skipped", chart_type::kBar, 1, 0, 0, "0", "", "", {}},
        {"clustered zero drawn", chart_type::kBar, 0, 0, 0, "0", "", "", {"0"}},
        {"empty value skipped", chart_type::kBar, 0, 0, 0, "", "", "", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        LabelStyle st;
        st.type = k.labelType;
        st.expression = CString(k.expression);
        auto chart = MakeSlotChart(k.type, k.subtype, st, 1, k.preserve);
        CDataLabel* label = chart->GetDataLabel();
        label->ResetValueLabels(1);
        label->AddValueLabel(100, 100, 0, 0, CString(k.value), CString(k.percent), 1);
        RecordingDC dc;
        label->Draw(&dc, 0, 0, 1);
        EXPECT_EQ(WrittenTexts(dc), k.texts);
    }
}

TEST(DataLabelPlacement, FamiliesTable) {
    struct Case {
        const char* name;
        int type;
        int subtype;
        int labelPosition;
        int rotation;
        int x, y;
        // The box relative to the measured text: top, and left as x minus
        // half the box's width (W + 2bt) plus this.
        int top;
        bool centredOnX;
    };
    // fs 10, bt 1, text "40".
    const Case cases[] = {
        {"bar above its point", chart_type::kBar, 0, 0, 0, 100, 150, 150 - 12, true},
        {"bar centred on its point", chart_type::kBar, 0, 1, 0, 100, 150, 150 - 6, true},
        {"stacked bar centred", chart_type::kBar, 1, 0, 0, 100, 150, 150 - 6, true},
        {"dot above its point", chart_type::kDot, 0, 0, 0, 100, 150, 150 - 15 - 1 - 1, true},
        {"probability paper like dot", chart_type::kProbPaper, 0, 0, 0, 100, 150, 150 - 17, true},
        {"turned bar label clamps to 1", chart_type::kBar, 0, 0, 90, 100, 10, 1, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        LabelStyle st;
        st.labelPosition = k.labelPosition;
        st.rotation = k.rotation;
        auto chart = MakeSlotChart(k.type, k.subtype, st);
        CDataLabel* label = chart->GetDataLabel();
        label->ResetValueLabels(1);
        label->AddValueLabel(k.x, k.y, 0, 0, CString("40"), CString(), 1);
        RecordingDC dc;
        label->Draw(&dc, 0, 0, 1);
        const std::vector<CRect> boxes = FilledBoxes(dc);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].top, k.top);
        EXPECT_LE(std::abs((boxes[0].left + boxes[0].right) / 2 - k.x), 1) << BoxText(boxes[0]);
    }
}

TEST(DataLabelPlacement, HorizontalBars) {
    LabelStyle st;
    auto chart = MakeSlotChart(chart_type::kHBar, 0, st);
    chart->SetPlotRect(std::make_unique<CRect>(50, 20, 450, 380));
    CDataLabel* label = chart->GetDataLabel();
    label->ResetValueLabels(3);
    label->AddValueLabel(200, 100, 0, 0, CString("40"), CString(), 1); // right of the end
    label->AddValueLabel(60, 150, 1, 0, CString("-40"), CString(), 1); // would start left of the plot
    label->AddValueLabel(498, 200, 2, 0, CString("40"), CString(), 1); // would leave the chart
    RecordingDC dc;
    label->Draw(&dc, 0, 0, 1);
    const std::vector<CRect> boxes = FilledBoxes(dc);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].left, 200 + 2 - 1);
    EXPECT_EQ(boxes[0].top, 100 - 5 - 1);
    EXPECT_EQ(boxes[1].left, 50 - 1) << "the plot's left edge, no axes: zero and thickness 0";
    EXPECT_EQ(boxes[2].right, 500 + 1);
}

TEST(DataLabelDraw, InvisibleOrTransparent) {
    LabelStyle st;
    auto chart = MakeSlotChart(chart_type::kBar, 0, st);
    CDataLabel* label = chart->GetDataLabel();
    label->ResetValueLabels(1);
    label->AddValueLabel(100, 100, 0, 0, CString("5"), CString(), 1);
    label->SetVisible(0);
    RecordingDC dc;
    CFont* before = dc.GetCurrentFont();
    label->Draw(&dc, 0, 0, 1);
    EXPECT_TRUE(dc.Calls().empty());
    EXPECT_EQ(dc.GetCurrentFont(), before);
    label->SetVisible(1);
    label->SetTransparent(1);
    label->Draw(&dc, 0, 0, 1);
    EXPECT_TRUE(FilledBoxes(dc).empty());
    EXPECT_FALSE(dc.CallsStartingWith("Polygon ").empty()) << "the border is drawn";
    EXPECT_EQ(WrittenTexts(dc), std::vector<std::string>{"5"});
    EXPECT_EQ(dc.GetCurrentFont(), before);
}

// --- Whole charts --------------------------------------------------------------

struct SheetChart {
    int type;
    int labelType;
    int leaders;
    std::vector<std::vector<std::string>> series;
};

std::unique_ptr<CChart> MakeSheetChart(const SheetChart& s, int w, int h) {
    auto chart = std::make_unique<CChart>(0, 0, w, h, 2, s.type, chart_type::kNone, -1, 1, 1, 1, 0, 0,
                                          DefaultChartSeriesColors(), 0x00FFFFFF, 0, 0, 10, 1, CString(),
                                          CString(), 0, 0, 0, CString(), 0);
    ChartGraphList graphs;
    graphs.push_back(MakeGraphOfType(s.type, 0, 20, 0, 1, 1, 4, 2, 1, 0, 1, chart.get()));
    std::unique_ptr<CAxisController> controller;
    if (s.type != chart_type::kPie)
        controller = MakeAutoAxisController(chart.get(), 9);
    LabelStyle st;
    st.type = s.labelType;
    st.leaders = s.leaders;
    AttachAxisParts(chart.get(), std::move(graphs), std::move(controller), MakeLabel(st, chart.get()),
                    nullptr, std::make_unique<CColorInfo>());
    chart->SetMultiSeries(s.series.size() > 1 ? 1 : 0);
    SetNumberedTable(chart.get(), s.series, "C", "S");
    chart->SetSeriesGroupNames(std::make_unique<CStringArray>(CStringArray{"G"}));
    return chart;
}

// The whole chart draws the labels its graph collected.
TEST(DataLabelChart, WholeChartDrawsItsLabels) {
    platform::EnsureGuiApplication();
    auto chart = MakeSheetChart({chart_type::kBar, 0, 0, {{"10", "25", "40"}}}, 400, 300);
    RecordingDC dc;
    chart->Draw(&dc, 0, 0, 1);
    const std::vector<std::string> texts = WrittenTexts(dc);
    for (const char* v : {"10", "25", "40"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), v), texts.end()) << v;
    EXPECT_EQ(FilledBoxes(dc).size() >= 3u, true);
}

TEST(DataLabelChart, ReferenceSheet) {
    platform::EnsureGuiApplication();
    const SheetChart charts[] = {
        {chart_type::kBar, 0, 0, {{"12.5", "30", "-8", "22"}, {"18", "9", "14", "26"}}},
        {chart_type::kLine,
         0,
         0,
         {{"20", "22", "35", "30"}, {"21", "22", "12", "31"}, {"19", "40", "13", "5"}}},
        {chart_type::kPie, 1, 1, {{"30", "2", "3", "2", "25", "1", "1", "40"}}},
        {chart_type::kPie, 0, 0, {{"30", "20", "25", "40"}}},
    };
    const int cellW = 320, cellH = 240;
    RasterDC sheet(cellW * 2, cellH * 2);
    int k = 0;
    for (const SheetChart& s : charts) {
        auto chart = MakeSheetChart(s, cellW - 10, cellH - 10);
        chart->Draw(&sheet, (k % 2) * cellW + 5, (k / 2) * cellH + 5, 1);
        ++k;
    }
    zeltest::ExpectReferencePicture(sheet, std::string(ZEL_TEST_DATA_DIR) + "/chart/labels/data-labels.png",
                                    60, 40);
}

} // namespace data_label_draw_test
