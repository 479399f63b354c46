// A whole chart's layout and drawing: the plot area each legend position
// leaves, the legend's rows, the order in which the parts reach the device,
// and pictures of whole charts with titles and legends.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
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
#include "chart/CChartTitle.h"
#include "chart/CLegend.h"
#include "chart/ChartDefinitionReader.h"
#include "chart/csupporter/CBarGraph.h"
#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/CPieGraph.h"
#include "platform/CDC.h"
#include "platform/RecordingDC.h"
#include "platform/XmlDom.h"
#include "support/ReferencePicture.h"

namespace chart_layout_test {

// The settings a test varies before MakeChart turns them into a chart; a test changes just the
// fields it is about. The expected sizes in the tests build on these defaults, for example 1000 x
// 500 in the plot area tests and legendFont 10 in the legend row heights, so a changed default
// shifts those expectations too.
struct LayoutSetup {
    int major = chart_type::kBar;
    int width = 1000;
    int height = 500;
    int legendPosition = 3;
    int legendFont = 10;
    int numberPerRow = 1;
    // When set, MakeChart leaves the numberperrow attribute out altogether and numberPerRow is
    // ignored; this is not the same case as a count of 0.
    bool omitNumberPerRow = false;
    bool title = false;
    int titleAlign = 1;
    int dataLabelFont = 10;
    int dimension = 2;
    int lineThickness = 1;
    int series = 2;
    int categories = 4;
    std::string titleText = "Sales by region";
    // May be shorter than series: a series without an entry here is named "Series 1", "Series 2"
    // and so on by its position.
    std::vector<std::string> seriesNames;
};

// The leading space lets calls be chained straight after a tag name or another attribute:
// Attr("type", 2) gives type="2" with a blank before it. Only integers go through here, so nothing
// needs escaping.
std::string Attr(const char* name, int value) {
    return std::string(" ") + name + "=\"" + std::to_string(value) + "\"";
}

// Axes 0-3: black solid lines, labels of size 9, automatic scales, outside
// major ticks; the category axis titled "Region", the value axis "Amount".
std::string AxisElements() {
    // The index into titles is the axis type, so the array needs an entry for each of the four
    // types. Types 2 and 3 get an empty title that is also switched off.
    std::string out;
    const char* titles[] = {"Region", "Amount", "", ""};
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

// Shared by the chart title, the data label and the legend, so all three have a border of
// thickness 1. The legend height expected in EntriesPerRowAndRows counts that border twice.
std::string BoxAttributes(int fontsize) {
    return " fontname=\"Arial\" fontstyle=\"0\"" + Attr("fontsize", fontsize) +
           " fontcolor=\"0.0.0\" borderthickness=\"1\" bordercolor=\"0.0.0\" borderstyle=\"1\""
           " background=\"255.255.255\" transparent=\"false\"";
}

// A chart read from its definition, with a data table of the setup's
// series and categories filled in.
std::unique_ptr<CChart> MakeChart(const LayoutSetup& s) {
    // The definition is put together as plain text, so titleText goes in unescaped and must not
    // hold XML markup characters. The depth is 10 even for a flat chart; dimension decides whether
    // it counts. The title box is a tenth of the chart's height, 50 for a height of 500, which
    // TitleDepthAndNoLegendTypes relies on.
    std::ostringstream xml;
    xml << "<Comp type=\"CHART\" id=\"c\"" << Attr("majorgraphtype", s.major) << Attr("minorgraphtype", -1)
        << Attr("minorgraphmatch", -1) << Attr("dimension", s.dimension) << Attr("depth", 10)
        << " background=\"255.255.255\" bordercolor=\"0.0.0\" borderthickness=\"1\" borderstyle=\"1\">"
        << "<Graph" << Attr("type", s.major) << Attr("subtype", 0) << Attr("bargap", 20)
        << Attr("linethickness", s.lineThickness) << Attr("linestyle", 1) << Attr("pointsize", 4)
        << Attr("pointstyle", 2) << Attr("filltype", 1) << "/>" << AxisElements()
        << "<ChartTitle x=\"0\" y=\"0\"" << Attr("width", s.width) << Attr("height", s.height / 10)
        << " visible=\"" << (s.title ? "true" : "false") << "\"" << Attr("halign", s.titleAlign)
        << BoxAttributes(14) << "><Expression>" << s.titleText << "</Expression></ChartTitle>"
        << "<Label visible=\"false\"" << BoxAttributes(s.dataLabelFont) << "><Expression/></Label>"
        << "<Grid verticalvisible=\"false\" horizontalvisible=\"true\" ismajor=\"true\" gridthickness=\"1\""
           " gridcolor=\"192.192.192\" gridstyle=\"1\" gridoutline=\"true\" background=\"250.250.240\""
           " transparent=\"false\"/>"
        << "<Legend" << Attr("position", s.legendPosition) << BoxAttributes(s.legendFont);
    // With the attribute absent the legend reports -1 as its count, which EntriesPerRowAndRows
    // checks before the layout.
    if (!s.omitNumberPerRow)
        xml << Attr("numberperrow", s.numberPerRow);
    xml << " value=\"0\"><Expression/></Legend></Comp>";
    platform::XmlDocument doc = platform::XmlDocument::Parse(CString::FromUtf8(xml.str()));
    // EXPECT rather than ASSERT throughout this function: the ASSERT macros return without a
    // value, which a function returning a chart cannot do.
    EXPECT_FALSE(doc.IsNull());
    CStringArray warnings;
    std::unique_ptr<CChart> chart = ReadChartDefinition(doc.DocumentElement(), s.width, s.height, &warnings);
    // Any warning from the reader fails the test and shows the first one's text. The size is
    // tested again in the message because GetAt(0) has no element to return when the list is
    // empty.
    EXPECT_EQ(warnings.GetSize(), 0) << (warnings.GetSize() ? warnings.GetAt(0).ToUtf8() : std::string());
    EXPECT_EQ(chart->GetAxisController()->GetAxisCount(), 4);
    EXPECT_NE(chart->GetMajorGraph(), nullptr);

    auto categories = std::make_unique<CStringArray>();
    const char* names[] = {"North", "East", "South", "West", "Centre", "Coast", "Hills", "Plain"};
    // The names repeat after eight categories, so a ninth would be "North" again.
    for (int c = 0; c < s.categories; ++c)
        categories->Add(CString(names[c % 8]));
    auto series = std::make_unique<CStringArray>();
    auto values = std::make_unique<ChartValueTable>();
    for (int k = 0; k < s.series; ++k) {
        series->Add(k < static_cast<int>(s.seriesNames.size())
                        ? CString::FromUtf8(s.seriesNames[k])
                        : CString(("Series " + std::to_string(k + 1)).c_str()));
        CStringArray column;
        // Series k holds 10 + 7c + 5k for category c: series 1 has 15, 22, 29, 36. The values rise
        // by the same step in each series, so the lines of a line chart run apart and do not
        // cross.
        for (int c = 0; c < s.categories; ++c)
            column.Add(CString(std::to_string(10 + 7 * c + 5 * k).c_str()));
        // The table has one column for each series and one text for each category, so a value is
        // found by series first and category second. SwatchesShowTheColoursTheGraphsDrew reads it
        // back in that order.
        values->push_back(column);
    }
    // Ownership of all three passes to the chart; the local pointers are null after this call.
    chart->SetDataTable(std::move(categories), std::move(series), std::move(values));
    // The chart starts out with several series; the pie case in
    // SwatchesShowTheColoursTheGraphsDrew sets this back to 0 before drawing.
    chart->SetMultiSeries(1);
    return chart;
}

// Rectangles are compared as text so that a failure prints left, top, right and bottom of both
// sides.
std::string RectText(const CRect& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) +
           ", " + std::to_string(r.bottom) + ")";
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: one ending at
// x 890 and one starting at 890 give false.
bool Overlaps(const CRect& a, const CRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// --- The plot area each legend position leaves ---------------------------

TEST(ChartLayoutPlotArea, OneCasePerLegendPosition) {
    // 1000 x 500, no title, data labels of size 10, flat, depth 10: the top
    // is 500 / 50 + 10 = 20, the side pads 1000 / 50 = 20. LW and LH are the
    // legend box's size; L the category axis label size.
    enum Side { kEast, kWest, kNorth, kSouth, kNone };
    struct Case {
        int position;
        Side side;
    };
    // Several positions share a side and must leave the same plot area formula. Positions 0 and 13
    // both take no room from the plot, but only position 0 is also expected to have an empty
    // legend box.
    const Case cases[] = {{0, kNone},  {1, kNorth}, {2, kWest},  {3, kEast},  {4, kSouth},
                          {5, kNorth}, {6, kNorth}, {7, kSouth}, {8, kSouth}, {9, kEast},
                          {10, kEast}, {11, kWest}, {12, kWest}, {13, kNone}};
    for (const Case& c : cases) {
        SCOPED_TRACE("position " + std::to_string(c.position));
        LayoutSetup s;
        s.legendPosition = c.position;
        std::unique_ptr<CChart> chart = MakeChart(s);
        RecordingDC dc;
        chart->Layout(&dc, 1);
        // The three rectangles are read after Layout has set them, and the ASSERTs stop the test
        // before a null pointer is dereferenced below.
        ASSERT_NE(chart->GetLegendRect(), nullptr);
        ASSERT_NE(chart->GetPlotArea(), nullptr);
        ASSERT_NE(chart->GetPlotRect(), nullptr);
        const CRect legend = *chart->GetLegendRect();
        const CRect plot = *chart->GetPlotArea();
        const int LW = legend.Width(), LH = legend.Height();
        // Read back from the axis instead of repeating the 9 of AxisElements, so the expectation
        // for a legend at the bottom follows the size the layout worked with.
        const int L = chart->GetAxisController()->GetAxis(0)->GetLabelFontSize();
        CRect expected;
        switch (c.side) {
        case kEast:
            // Only the right edge gives way: a box 80 wide leaves 1000 - 10 - 80 - 20 = 890.
            expected = CRect(0, 20, 1000 - 10 - LW - 20, 500);
            break;
        case kWest:
            // Only the left edge moves. The side pad is taken off and added back on the right,
            // which ends at 990 just as without a legend; a box 80 wide puts the left edge at 100.
            expected = CRect(LW + 20, 20, 1000 - 10 - 20 + 20, 500);
            break;
        case kNorth:
            // The legend's height comes on top of the usual 20, with 10 more between: a box 31
            // high puts the top at 61.
            expected = CRect(0, LH + 20 + 10, 1000 - 10, 500);
            break;
        case kSouth:
            // The label size is halved as an integer: with L 9 and a box 31 high the bottom is 500
            // - 4 - 31 - 10 = 455.
            expected = CRect(0, 20, 1000 - 10, 500 - L / 2 - LH - 10);
            break;
        case kNone:
            expected = CRect(0, 20, 1000 - 10, 500);
            break;
        }
        EXPECT_EQ(RectText(plot), RectText(expected));
        if (c.side == kNone && c.position == 0) {
            EXPECT_EQ(RectText(legend), RectText(CRect(0, 0, 0, 0)));
        } else if (c.side != kNone) {
            EXPECT_GT(LW, 0);
            EXPECT_GT(LH, 0);
            // The box lies inside the chart and off the plot area.
            EXPECT_GE(legend.left, 0);
            EXPECT_GE(legend.top, 0);
            EXPECT_LE(legend.right, 1000);
            EXPECT_LE(legend.bottom, 500);
            EXPECT_FALSE(Overlaps(legend, plot)) << RectText(legend) << " " << RectText(plot);
        }
        // The axes lay the plot out inside the plot area.
        const CRect inner = *chart->GetPlotRect();
        // Equal edges are allowed, since an axis that needs no room on a side leaves the plot
        // flush with the plot area there.
        EXPECT_GE(inner.left, plot.left);
        EXPECT_LE(inner.right, plot.right);
        EXPECT_GE(inner.top, plot.top);
        EXPECT_LE(inner.bottom, plot.bottom);
    }
}

// Each chart replaces the one before it, and the recording device is reused because only the
// rectangles are looked at, not the calls. The tops compare with the plain 20 of the test above:
// 70 with a title, and 20 + 10 = 30 with depth.
TEST(ChartLayoutPlotArea, TitleDepthAndNoLegendTypes) {
    // A visible title moves the top below it: y 0 + height 50 + 10 + 10.
    LayoutSetup titled;
    titled.title = true;
    titled.legendPosition = 0;
    std::unique_ptr<CChart> chart = MakeChart(titled);
    RecordingDC dc;
    chart->Layout(&dc, 1);
    EXPECT_EQ(chart->GetPlotArea()->top, 70);
    // With depth the top moves by the depth too.
    LayoutSetup deep;
    deep.dimension = 3;
    deep.legendPosition = 0;
    chart = MakeChart(deep);
    chart->Layout(&dc, 1);
    EXPECT_EQ(chart->GetPlotArea()->top, 30);
    // A stock chart has no legend whatever its position.
    LayoutSetup stock;
    stock.major = chart_type::kStock;
    stock.legendPosition = 3;
    chart = MakeChart(stock);
    chart->Layout(&dc, 1);
    EXPECT_EQ(RectText(*chart->GetLegendRect()), RectText(CRect(0, 0, 0, 0)));
    // The legend has no width, yet the side pad of 20 is still taken off: the edge is 970, not the
    // 990 that position 0 leaves.
    EXPECT_EQ(chart->GetPlotArea()->right, 1000 - 10 - 0 - 20);
}

// --- The legend's rows -------------------------------------------------

TEST(ChartLegendRows, EntriesPerRowAndRows) {
    // One legend layout: the wanted entries per row, the room the chart gives, and the count and
    // rows the layout settles on. The count is raised until the rows are high enough or everything
    // stands in one row.
    struct Case {
        const char* name;
        int entries;
        int numberPerRow; // INT_MIN: attribute missing
        int position;
        int height;
        int expectedPerRow;
        int expectedRows;
    };
    // Twelve entries at the side of a 100-high chart: one per row gives 97 / 12 - 3 = 5, too low;
    // two per row gives 97 / 6 - 3 = 13, which fits. At height 30 the room is 27: five per row
    // needs three rows, 27 / 3 - 3 = 6, while six per row needs two, 27 / 2 - 3 = 10, just enough.
    // At height 10 even a single row gets 7 - 3 = 4, so the search ends at all twelve.
    const Case cases[] = {
        {"more wanted than entries", 3, 5, 1, 500, 3, 1},
        {"one column at the side", 3, 1, 3, 500, 1, 3},
        // Side legend of a 100-high chart: rows of 97 / rows - 3 >= 10.
        {"grows until rows are high enough", 12, 1, 3, 100, 2, 6},
        // Top legend of a 300-high chart: the same room, 300 / 3 - 3.
        {"top legend uses a third of the height", 12, 1, 1, 300, 2, 6},
        {"grows further in a low chart", 12, 1, 3, 30, 6, 2},
        {"everything in one row when nothing fits", 12, 1, 3, 10, 12, 1},
        {"missing count starts at one", 4, INT_MIN, 3, 500, 1, 4},
        {"zero count starts at one", 4, 0, 3, 500, 1, 4},
        {"negative count starts at one", 4, -7, 9, 500, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutSetup s;
        s.series = c.entries;
        s.height = c.height;
        s.legendPosition = c.position;
        s.numberPerRow = c.numberPerRow;
        s.omitNumberPerRow = c.numberPerRow == INT_MIN;
        std::unique_ptr<CChart> chart = MakeChart(s);
        if (s.omitNumberPerRow) {
            EXPECT_EQ(chart->GetLegend()->GetNumberPerRow(), -1);
        }
        RecordingDC dc;
        chart->Layout(&dc, 1);
        const CLegend* legend = chart->GetLegend();
        EXPECT_EQ(legend->GetEntriesPerRow(), c.expectedPerRow);
        EXPECT_EQ(legend->GetRowCount(), c.expectedRows);
        // The box holds the rows: 2b + 3 + (lines x fs + 3) x rows.
        EXPECT_EQ(chart->GetLegendRect()->Height(),
                  2 + 3 + (legend->GetEntryLines() * 10 + 3) * c.expectedRows);
    }
}

// A legend with nothing to list must give an empty box and no rows, while the entries per row stay
// at 1 rather than 0. Drawing it afterwards must not reach the device at all.
TEST(ChartLegendRows, NoEntriesGiveAnEmptyBox) {
    LayoutSetup s;
    s.series = 0;
    s.categories = 0;
    s.legendPosition = 3;
    std::unique_ptr<CChart> chart = MakeChart(s);
    // Without entries the chart has no data either; lay the legend alone out.
    RecordingDC dc;
    std::unique_ptr<CRect> box = chart->GetLegend()->Layout(&dc, 1);
    EXPECT_EQ(RectText(*box), RectText(CRect(0, 0, 0, 0)));
    EXPECT_EQ(chart->GetLegend()->GetRowCount(), 0);
    EXPECT_EQ(chart->GetLegend()->GetEntriesPerRow(), 1);
    chart->GetLegend()->Draw(&dc, 0, 0, 1);
    EXPECT_TRUE(dc.Calls().empty());
}

TEST(ChartLegendRows, SortAndReverseOrder) {
    // Sort 0 keeps the series order, and subtype 1 then reverses it. Sort 1 is ascending, "B",
    // "a", "b", hence series 1, 2, 0; sort 2 is the same backwards. The last case shows that 5
    // sorts like 1 and that subtype 1 does not reverse an order that was sorted.
    struct Case {
        int sort;
        int subtype;
        // Series indexes in the order the legend lists them, not the position of each series.
        std::vector<int> order;
    };
    // Texts "b", "B", "a": in code-unit order "B" < "a" < "b".
    const Case cases[] = {
        {0, 0, {0, 1, 2}}, {0, 1, {2, 1, 0}}, {1, 0, {1, 2, 0}}, {2, 0, {0, 2, 1}}, {5, 1, {1, 2, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("sort " + std::to_string(c.sort) + " subtype " + std::to_string(c.subtype));
        LayoutSetup s;
        s.series = 3;
        s.seriesNames = {"b", "B", "a"};
        std::unique_ptr<CChart> chart = MakeChart(s);
        // The subtype is set on the graph the legend asks, so it has to be in place before the
        // layout below works out the order.
        chart->GetMajorGraph()->SetCurrentSubType(c.subtype);
        // The sort mode is a definition value; rebuild the legend with it.
        const CLegend& old = *chart->GetLegend();
        CLegend sorted(old.GetPosition(), old.GetBoxStyle(), old.GetBorderVisible(), old.GetFormat(),
                       old.GetExpression(), old.GetNumberPerRow(), old.GetValue(), c.sort, chart.get());
        RecordingDC dc;
        sorted.Layout(&dc, 1);
        EXPECT_EQ(sorted.GetEntryOrder(), c.order);
    }
}

// --- Drawing order -----------------------------------------------------

TEST(ChartDrawOrder, WholeChartMatchesTheReviewedDump) {
    platform::EnsureGuiApplication();
    struct Case {
        const char* name;
        int major;
        int position;
        bool title;
    };
    // Dot and area graphs: the legend draws line symbols for the one and
    // swatches for the other.
    const Case cases[] = {{"dot-title-east", chart_type::kDot, 3, true},
                          {"area-south", chart_type::kArea, 4, false}};
    // The case name is also the name of the dump file under layout, so renaming a case means
    // renaming its file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutSetup s;
        s.width = 400;
        s.height = 300;
        s.legendPosition = c.position;
        s.title = c.title;
        s.major = c.major;
        s.series = 3;
        std::unique_ptr<CChart> chart = MakeChart(s);
        RecordingDC dc;
        // Draw is called without Layout, so it has to lay the chart out itself. The origin 5, 7 is
        // neither zero nor equal in x and y, so a part that ignores or swaps the offsets changes
        // the dump.
        chart->Draw(&dc, 5, 7, 1);
        chart_dump::ExpectChartDump(chart_toolkit_draw::DumpDrawCalls(dc),
                                    std::string("layout/") + c.name + ".txt");
    }
}

TEST(ChartDrawOrder, ChartWithoutDataDrawsAFrameAndStaysWithoutData) {
    platform::EnsureGuiApplication();
    LayoutSetup s;
    s.width = 400;
    s.height = 300;
    s.title = true;
    std::unique_ptr<CChart> chart = MakeChart(s);
    // The filled table from MakeChart is replaced by empty lists, not null ones; the series names
    // must still be an empty list after drawing.
    chart->SetDataTable(std::make_unique<CStringArray>(), std::make_unique<CStringArray>(),
                        std::make_unique<ChartValueTable>());
    CAxis* values = chart->GetAxisController()->GetAxis(1);
    // Set before drawing so the check at the end means something: the labels must not appear in
    // the picture, yet the axis must still say they are visible afterwards.
    values->SetLabelVisible(1);
    RecordingDC dc;
    chart->Draw(&dc, 0, 0, 1);
    EXPECT_FALSE(dc.Calls().empty());
    // The axis titles only: no chart title, no labels of the sample values,
    // no legend, and no background fill.
    for (const std::string& call : dc.CallsStartingWith("TextOut")) {
        EXPECT_EQ(call.find("Sales"), std::string::npos) << call;
        EXPECT_EQ(call.find("Series"), std::string::npos) << call;
        EXPECT_EQ(call.find("North"), std::string::npos) << call;
        // The quotes are part of the search, so only a text that is exactly 0 counts, not a 0
        // within a longer text or a coordinate.
        EXPECT_EQ(call.find("\"0\""), std::string::npos) << call;
    }
    EXPECT_TRUE(dc.CallsStartingWith("FillRect").empty());
    EXPECT_EQ(values->GetLabelVisible(), 1);
    // Drawing without data must not leave sample values behind in the chart, or the next call
    // would treat it as a chart with data.
    EXPECT_FALSE(chart->HasData());
    ASSERT_NE(chart->GetSeriesNames(), nullptr);
    EXPECT_EQ(chart->GetSeriesNames()->GetSize(), 0);
}

TEST(ChartDrawOrder, ChartWithoutAxesDrawsTitleLegendAndBorder) {
    platform::EnsureGuiApplication();
    // A definition without Axis elements: no axes, no graphs placed on
    // them, but no failure either.
    LayoutSetup s;
    s.width = 400;
    s.height = 300;
    s.title = true;
    std::unique_ptr<CChart> chart = MakeChart(s);
    // MakeChart always defines four axes, so they are taken away afterwards by handing over an
    // empty list.
    chart->GetAxisController()->SetAxes(ChartAxisList());
    RecordingDC dc;
    EXPECT_NO_THROW(chart->Draw(&dc, 0, 0, 1));
    // With no axis to claim room for labels, the plot fills the whole plot area.
    EXPECT_EQ(RectText(*chart->GetPlotRect()), RectText(*chart->GetPlotArea()));
    bool title = false, legend = false;
    for (const std::string& call : dc.CallsStartingWith("TextOut")) {
        title = title || call.find("Sales by region") != std::string::npos;
        legend = legend || call.find("Series 2") != std::string::npos;
    }
    EXPECT_TRUE(title);
    EXPECT_TRUE(legend);
    EXPECT_TRUE(dc.CallsStartingWith("FillPath M 50").empty());
}

TEST(ChartHitTest, CategoryBandHasStrictEdges) {
    LayoutSetup s;
    s.width = 400;
    s.height = 300;
    std::unique_ptr<CChart> chart = MakeChart(s);
    RecordingDC dc;
    chart->Layout(&dc, 1);
    const CAxisController* axes = chart->GetAxisController();
    const int lm = axes->GetLeftMargin(), rm = axes->GetRightMargin(), bm = axes->GetBottomMargin();
    // The band is open at both ends, from 300 - bm to 300 - bm / 2, and y lies one pixel inside
    // the upper end. With bm 3 the ends are 297 and 299 and y is 298; with bm 2 they are 298 and
    // 299 and no whole pixel lies between.
    ASSERT_GT(bm, 2);
    // The width between the margins split over the four default categories. With margins 40 and 20
    // a column is 340 / 4 = 85 wide; the middles are at x 82 and 167 and the first boundary at
    // 125.
    const int colw = (400 - lm - rm) / 4;
    const int y = 300 - bm + 1;
    EXPECT_EQ(chart->HitTestCategory(CPoint(lm + colw / 2, y), 1), std::make_pair(0, 0));
    EXPECT_EQ(chart->HitTestCategory(CPoint(lm + colw + colw / 2, y), 1), std::make_pair(1, 1));
    // On a column boundary and on the band's edges nothing is hit.
    EXPECT_EQ(chart->HitTestCategory(CPoint(lm + colw, y), 1), std::make_pair(-1, -1));
    EXPECT_EQ(chart->HitTestCategory(CPoint(lm + colw / 2, 300 - bm), 1), std::make_pair(-1, -1));
    EXPECT_EQ(chart->HitTestCategory(CPoint(lm + colw / 2, 300 - bm / 2), 1), std::make_pair(-1, -1));
    // At scale 2 the band doubles.
    EXPECT_EQ(chart->HitTestCategory(CPoint(2 * (lm + colw / 2), 2 * y), 2), std::make_pair(0, 0));
}

TEST(ChartLegendColours, StatisticsLegendStaysInsideTheColourTable) {
    platform::EnsureGuiApplication();
    // Thirty series: the legend lists them all, and the shift by one colour
    // of a chart with several series wraps inside the 30 colours.
    LayoutSetup s;
    s.major = chart_type::kTriDotLine;
    s.series = 30;
    s.width = 600;
    s.height = 500;
    s.numberPerRow = 1;
    std::unique_ptr<CChart> chart = MakeChart(s);
    ChartColors drawn{};
    // Each entry gets its own colour, so a wrong index shows. The last, 29, gives 232 and 23,
    // still within a byte, and the fixed blue of 100 keeps every colour apart from the white that
    // is filtered out below.
    for (int i = 0; i < kChartSeriesColorCount; ++i)
        drawn[static_cast<size_t>(i)] = RGB(i * 8, 255 - i * 8, 100);
    // Stands in for the colours a drawn graph would have left, since this test lays the chart out
    // but never draws it.
    chart->SetDrawnSeriesColors(drawn);
    RecordingDC dc;
    chart->Layout(&dc, 1);
    chart->GetLegend()->DrawStatisticsLegend(&dc, 0, 0, 1);
    // Markers only for mean, max and min, in colours 1, 2 and 3.
    std::vector<std::string> fills = chart_toolkit_draw::RecordedFillBrushes(dc);
    std::vector<std::string> markers;
    for (const std::string& f : fills)
        if (f.find("#FFFFFF") == std::string::npos)
            markers.push_back(f);
    ASSERT_EQ(markers.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        // The markers start at colour 1, not 0. For k = 0 the colour is RGB(8, 247, 100), so the
        // recorded brush must contain #08F764.
        const COLORREF c = drawn[static_cast<size_t>(k + 1)];
        char hex[16];
        std::snprintf(hex, sizeof hex, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
        EXPECT_NE(markers[static_cast<size_t>(k)].find(hex), std::string::npos)
            << markers[static_cast<size_t>(k)];
    }
    const std::vector<std::string> texts = dc.CallsStartingWith("TextOut");
    // Guards the three indexed reads below; more texts than these are allowed.
    ASSERT_GE(texts.size(), 3u) << texts.size();
    EXPECT_NE(texts[0].find("\"Mean\""), std::string::npos);
    EXPECT_NE(texts[1].find("\"Max\""), std::string::npos);
    EXPECT_NE(texts[2].find("\"Min\""), std::string::npos);
}

// The legend's swatch of every entry shows the colour its graph drew: read
// back from the raster, inside a bar, on a line's point and inside a pie
// slice, and from the middle of each swatch (the line chart's swatch is a
// short line through its box).
TEST(ChartLegendColours, SwatchesShowTheColoursTheGraphsDrew) {
    platform::EnsureGuiApplication();
    for (int major : {chart_type::kBar, chart_type::kLine, chart_type::kPie}) {
        SCOPED_TRACE("graph type " + std::to_string(major));
        LayoutSetup s;
        s.major = major;
        s.width = 600;
        s.height = 400;
        s.series = major == chart_type::kPie ? 1 : 3;
        // Thick enough that the point probed half way along a line lies in its solid middle rather
        // than on a smoothed edge.
        s.lineThickness = 4;
        std::unique_ptr<CChart> chart = MakeChart(s);
        // One pie, bound to no series column: the legend names its slices.
        if (major == chart_type::kPie)
            chart->SetMultiSeries(0);
        RasterDC dc(s.width, s.height);
        // Pixels that nothing paints read as white, which is how the check on want below notices a
        // probe that missed the graph.
        dc.FillSolidRect(CRect(0, 0, s.width, s.height), 0xFFFFFF);
        chart->Draw(&dc, 0, 0, 1);
        CGraph* graph = chart->GetMajorGraph();
        const CRect plot = *chart->GetPlotRect();
        const int C = s.categories;
        // The colour the graph drew for legend entry e (a series, or a
        // category of the one pie).
        auto drawn = [&](int e) -> COLORREF {
            if (auto* bars = dynamic_cast<CBarGraph*>(graph)) {
                // The records run through all categories of one series before the next, so e * C
                // is the series' first bar: with four categories, entry 2 reads record 8. The
                // pixel is taken from the middle of that bar, away from its outline.
                const BarRecord& r = bars->GetBarRecords()[static_cast<size_t>(e) * C];
                return dc.GetPixel(r.left + bars->GetBarWidth() / 2, r.top + r.height / 2);
            }
            if (auto* pie = dynamic_cast<CPieGraph*>(graph)) {
                const CPieGraph::SliceRecord& r = pie->GetSliceRecords()[static_cast<size_t>(e)];
                // Slice angles run clockwise from the top, hence sine for x and minus cosine for
                // y: a middle angle of 90 degrees lands straight to the right of the centre. At
                // 0.6 of the radius the probe is clear of the centre, where all slices meet, and
                // of the rim. Width serves as the diameter both ways, which fits the flat, round
                // pie used here.
                const double mid = (r.angles.GetStart() + r.angles.GetEnd()) / 2 * M_PI / 180;
                const double cx = r.rect.GetX() + r.rect.GetWidth() / 2,
                             cy = r.rect.GetY() + r.rect.GetHeight() / 2;
                const double radius = r.rect.GetWidth() / 2;
                return dc.GetPixel(static_cast<int>(std::lround(cx + 0.6 * radius * std::sin(mid))),
                                   static_cast<int>(std::lround(cy - 0.6 * radius * std::cos(mid))));
            }
            // Half way between the first two points, on the thick line that
            // joins them (the markers are darker).
            CAxis* axis = chart->GetAxisController()->GetAxis(1);
            const int w = plot.Width();
            // The middle of category c's column, at the height the value axis gives. In a plot 500
            // wide with four categories, c = 1 lies at left + 125 + 62. ValueToPixel counts from
            // the top of the plot, so the top is added.
            auto pointAt = [&](int c) {
                const double v =
                    std::stod(chart->GetValueTable()->at(static_cast<size_t>(e)).GetAt(c).ToUtf8());
                return CPoint(c * w / C + plot.left + (w / C) / 2, plot.top + axis->ValueToPixel(v));
            };
            const CPoint a = pointAt(0), b = pointAt(1);
            return dc.GetPixel((a.x + b.x) / 2, (a.y + b.y) / 2);
        };
        CLegend* legend = chart->GetLegend();
        const CRect& area = legend->GetLegendArea();
        const int S = legend->GetSymbolSize();
        const int perRow = std::max(1, legend->GetEntriesPerRow());
        const std::vector<int>& order = legend->GetEntryOrder();
        // Stops the test before order is used as an index. A pie lists its four categories, the
        // other graphs their three series.
        ASSERT_EQ(order.size(), static_cast<size_t>(major == chart_type::kPie ? C : s.series))
            << order.size();
        std::vector<COLORREF> seen;
        for (size_t k = 0; k < order.size(); ++k) {
            // Entries fill a row before the next one starts: with two per row, k = 3 is column 1
            // of row 1.
            const int col = static_cast<int>(k) % perRow, row = static_cast<int>(k) / perRow;
            // This repeats the legend's own spacing and must change with it. With border 1, symbol
            // size 10 and text width 50, columns are 66 apart and column 1 starts at left + 4 +
            // 66.
            const int x =
                area.left + legend->GetBorderThickness() + 3 + col * (legend->GetEntryTextWidth() + 6 + S);
            // Rows are the text lines plus 3 apart, the same pitch as in the box height checked in
            // EntriesPerRowAndRows: with one line of size 10, row 1 starts at top + 4 + 13.
            const int y =
                area.top + legend->GetBorderThickness() + 3 + row * (legend->GetEntryLines() * S + 3);
            // A box's middle; the middle of a line symbol's marker.
            const CPoint probe = major == chart_type::kLine ? CPoint((S + 2 * x) / 2, (S + 2 * y) / 2)
                                                            : CPoint(x + S / 2, y + S / 2);
            // k is the place in the legend and order[k] the series or category shown there, so the
            // graph is asked for the latter.
            const COLORREF want = drawn(order[k]);
            EXPECT_NE(want, RGB(255, 255, 255)) << "entry " << k;
            // Lines are smoothed: their middle may differ by a few levels.
            const int tolerance = major == chart_type::kLine ? 8 : 0;
            // Each channel must be within the tolerance by itself: 200 against 207 passes for a
            // line and fails for a bar or a slice.
            auto matches = [&](COLORREF got) {
                return std::abs(static_cast<int>(GetRValue(got)) - static_cast<int>(GetRValue(want))) <=
                           tolerance &&
                       std::abs(static_cast<int>(GetGValue(got)) - static_cast<int>(GetGValue(want))) <=
                           tolerance &&
                       std::abs(static_cast<int>(GetBValue(got)) - static_cast<int>(GetBValue(want))) <=
                           tolerance;
            };
            // One match among the pixel above, the middle and the pixel below is enough, which
            // allows for a line symbol sitting one pixel off vertically. There is no such
            // allowance sideways.
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                found = matches(dc.GetPixel(probe.x, probe.y + dy));
            // The switch to hex comes after the coordinates, so those print in decimal and both
            // colours in hex. A COLORREF has red in its lowest byte, so RGB(40, 90, 200) prints as
            // c85a28.
            EXPECT_TRUE(found) << "entry " << k << " at " << probe.x << "," << probe.y << ": swatch "
                               << std::hex << dc.GetPixel(probe.x, probe.y) << ", graph " << want;
            seen.push_back(want);
        }
        // Every entry has a colour of its own.
        std::sort(seen.begin(), seen.end());
        // unique only drops equal neighbours, hence the sort before it; it returns the end exactly
        // when no colour occurs twice.
        EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    }
}

// --- Pictures of whole charts ------------------------------------------

TEST(ChartLayoutPictures, TitlesAndLegendsInSeveralPositions) {
    platform::EnsureGuiApplication();
    // One chart of the sheet: legend position, title alignment and graph type. The sheet has room
    // for three columns and two rows, so a seventh cell would start at y 485, below its 480
    // pixels.
    struct Cell {
        int position;
        int align;
        int major;
    };
    const Cell cells[] = {{1, 1, chart_type::kArea}, {3, 2, chart_type::kArea}, {4, 0, chart_type::kDot},
                          {2, 1, chart_type::kArea}, {7, 1, chart_type::kArea}, {12, 1, chart_type::kDot}};
    const int cellW = 320, cellH = 240;
    RasterDC sheet(cellW * 3, cellH * 2);
    sheet.FillSolidRect(CRect(0, 0, cellW * 3, cellH * 2), 0xFFFFFF);
    for (size_t k = 0; k < std::size(cells); ++k) {
        LayoutSetup s;
        // Ten pixels less than the cell each way, and drawn 5 in from its corner, so a white gap
        // separates the charts and borders do not touch. Cell 4 is in column 1 of row 1 and is
        // drawn at 325, 245.
        s.width = cellW - 10;
        s.height = cellH - 10;
        s.legendPosition = cells[k].position;
        s.title = true;
        s.titleAlign = cells[k].align;
        s.major = cells[k].major;
        s.series = 3;
        s.legendFont = 9;
        std::unique_ptr<CChart> chart = MakeChart(s);
        chart->Draw(&sheet, static_cast<int>(k % 3) * cellW + 5, static_cast<int>(k / 3) * cellH + 5, 1);
    }
    zeltest::ExpectReferencePicture(sheet, chart_dump::ChartDataPath("layout/legends.png"), 60, 40);
}

} // namespace chart_layout_test
