// The rows a chart without data is laid out with, for each kind of chart;
// the contour surface is checked against numpy in single precision.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>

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
#include "support/TestProcess.h"

namespace chart_sample_data_test {

// Builds a chart that holds one default graph of the given kind, with null for its other parts,
// and fills it with sample rows. The multi-series flag has to be set before MakeSampleData runs,
// because the rows depend on it: type 4 gets one category with flag 0 and five with flag 1. The
// caller owns the chart and must keep it alive while it reads the lists and the value table
// through it.
std::unique_ptr<CChart> MakeEmptyChart(int majorType, int multiSeries) {
    auto chart = std::make_unique<CChart>(0, 0, 400, 300, 2, majorType, -1, -1, 0, 0, 1, 0, 0,
                                          DefaultChartSeriesColors(), 0x00FFFFFF, 0, 0, 10, 0, CString(),
                                          CString(), 0, 0, 0, CString(), 0);
    ChartGraphList graphs;
    graphs.push_back(chart->CreateDefaultGraph(majorType));
    chart->AttachParts(std::move(graphs), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr);
    chart->SetMultiSeries(multiSeries);
    chart->MakeSampleData();
    return chart;
}

// Null becomes -1 and an empty list 0, so a list that was not made fails the count comparison with
// a readable number instead of being dereferenced.
int Count(const CStringArray* list) {
    return list != nullptr ? list->GetSize() : -1;
}

TEST(ChartSampleData, EachChartKindGetsRowsOfItsShape) {
    struct Case {
        int type;
        int multiSeries;
        int categories, series, groups;
        const char* firstCategory;
        const char* lastCategory;
    };
    // Type 4 stands here twice, once for each value of the flag. The last label follows from the
    // step: type 18 runs from -3 in steps of 0.3, so its entry 20 is -3 + 20 * 0.3 = 3.
    const Case cases[] = {
        {4, 0, 1, 1, 1, "A", "A"},        {1, 0, 1, 1, 1, "A", "A"},
        {4, 1, 5, 4, 1, "1999", "2003"},  {6, 1, 5, 4, 1, "1999", "2003"},
        {7, 0, 8, 2, 1, "0.1", "1.5"},    {8, 0, 30, 27, 18, "20021110", "20021209"},
        {17, 1, 6, 6, 5, "2001", "2006"}, {18, 0, 21, 21, 1, "-3.000000", "3.000000"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CChart> chart = MakeEmptyChart(c.type, c.multiSeries);
        const std::string what = "type " + std::to_string(c.type);
        // Has to be an ASSERT, since the label lookups below read from this list.
        ASSERT_NE(chart->GetCategoryNames(), nullptr) << what;
        EXPECT_EQ(Count(chart->GetCategoryNames()), c.categories) << what;
        EXPECT_EQ(Count(chart->GetSeriesNames()), c.series) << what;
        EXPECT_EQ(Count(chart->GetSeriesGroupNames()), c.groups) << what;
        EXPECT_EQ(chart->GetCategoryName(0), CString(c.firstCategory)) << what;
        EXPECT_EQ(chart->GetCategoryName(c.categories - 1), CString(c.lastCategory)) << what;
    }

    std::unique_ptr<CChart> single = MakeEmptyChart(4, 0);
    EXPECT_EQ(single->GetSeriesNames()->GetAt(0), CString("S"));
    // The outer index of the value table is the series and the inner one the category; cells are
    // held as text.
    EXPECT_EQ(single->GetValueTable()->at(0).GetAt(0), CString("12"));

    std::unique_ptr<CChart> multi = MakeEmptyChart(1, 1);
    EXPECT_EQ(multi->GetSeriesNames()->GetAt(3), CString("D"));
    EXPECT_EQ(multi->GetValueTable()->at(0).GetAt(2), CString("120")); // A in 2001
    EXPECT_EQ(multi->GetValueTable()->at(3).GetAt(4), CString("48"));  // D in 2003

    // The stock sample's 21st day is written as it is, between 29 November
    // and 1 December.
    std::unique_ptr<CChart> stock = MakeEmptyChart(8, 0);
    EXPECT_EQ(stock->GetCategoryName(20), CString("20021200"));

    // The probability paper sets up one slot per row.
    std::unique_ptr<CChart> paper = MakeEmptyChart(10, 0);
    EXPECT_EQ(Count(paper->GetCategoryNames()), 10);
    EXPECT_EQ(Count(paper->GetSeriesNames()), 1);
    ASSERT_NE(paper->GetValueTable(), nullptr);
    ASSERT_EQ(paper->GetValueTable()->size(), 1u);
    EXPECT_EQ(paper->GetValueTable()->front().GetSize(), 10);
}

// Compares the surface with numpy cell by cell. Cells are paired by their printed x and y labels,
// not by position, so the order in which the script prints does not matter.
TEST(ChartSampleData, ContourSurfaceMatchesNumpyInSinglePrecision) {
    ZEL_REQUIRE_PYTHON_MODULE("numpy");
    std::unique_ptr<CChart> chart = MakeEmptyChart(18, 0);
    const CStringArray& xs = *chart->GetCategoryNames();
    const CStringArray& ys = *chart->GetSeriesNames();
    const ChartValueTable& table = *chart->GetValueTable();
    // The loops below index these lists and the table up to 20 without further checks.
    ASSERT_EQ(xs.GetSize(), 21);
    ASSERT_EQ(ys.GetSize(), 21);
    ASSERT_EQ(table.size(), 21u);

    // The centre of the grid: x and y 0, z = 3/e.
    EXPECT_EQ(xs.GetAt(10), CString("0.000000"));
    EXPECT_EQ(ys.GetAt(10), CString("0.000000"));
    // With x = 0 and y = 0 the second term is multiplied by zero, which leaves 3 * exp(-1) =
    // 1.103638.
    EXPECT_EQ(table[10].GetAt(10), CString("1.103638"));

    // The mix of precisions is part of the check: powers and exponentials are taken in float32,
    // the products and sums around them in double, and the result is narrowed once at the end. The
    // inner float() calls keep it so. The outer one makes %r print a plain number that the C++
    // stream can read.
    const std::string script = R"(
import numpy as np
f = np.float32
for i in range(21):
    for j in range(21):
        x = f(i * 0.3 - 3)
        y = f(j * 0.3 - 3)
        peak = np.exp(-(x ** f(2)) - (y + f(1)) ** f(2))
        ripple = np.exp(-(x ** f(2)) - y ** f(2))
        z = 3.0 * float((f(1) - x) ** f(2)) * float(peak) - 10.0 * (
            0.2 * float(x) - float(x ** f(3)) - float(y ** f(5))) * float(ripple)
        print("%f %f %r" % (x, y, float(f(z))))
)";
    const std::string python = zeltest::PythonProgram();
    const zeltest::ProcessResult result = zeltest::RunProgram({python, "-c", script});
    ASSERT_EQ(result.status, 0) << result.errors;
    // Categories carry x and pick the cell within a row; series carry y and pick the row.
    std::map<std::string, int> column, row;
    for (int k = 0; k < 21; ++k) {
        column[xs.GetAt(k).ToUtf8()] = k;
        row[ys.GetAt(k).ToUtf8()] = k;
    }
    std::istringstream lines(result.output);
    std::string x, y;
    double z = 0;
    int checked = 0;
    while (lines >> x >> y >> z) {
        // Without this check, operator[] would insert index 0 for an unknown label and the wrong
        // cell would be compared.
        ASSERT_EQ(column.count(x), 1u) << x;
        ASSERT_EQ(row.count(y), 1u) << y;
        const CString& cell = table[static_cast<size_t>(row[y])].GetAt(column[x]);
        // The cell text has six decimals, so its rounding alone can cost 5e-7; the rest of the
        // tolerance is left for the arithmetic.
        EXPECT_NEAR(std::stod(cell.ToUtf8()), z, 1.5e-6) << "x " << x << " y " << y;
        ++checked;
    }
    // The loop ends quietly at the first line it cannot parse, or at once on empty output. The
    // count of 21 * 21 shows that it got through the whole grid.
    EXPECT_EQ(checked, 441);
}

} // namespace chart_sample_data_test
