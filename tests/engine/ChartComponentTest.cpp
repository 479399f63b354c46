// Charts inside a master band, through the whole layout: the example
// examples/charts_by_region.xml with its two CSV files, its charts recording
// what they are given to draw. Each chart must receive exactly the sales
// rows of the master's current region, read here straight from the CSV
// file; references of a chart resolve as tabled; copies share the loaded
// rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DatasetTestSupport.h"
#include "chart/CChart.h"
#include "chart/ChartDefinitionReader.h"
#include "db/DatasetLookup.h"
#include "engine/EngineLayoutServices.h"
#include "engine/PageLoop.h"
#include "expression/ExprTreeParser.h"
#include "file/XMLManager.h"
#include "platform/RecordingDC.h"
#include "repository/CReportForm.h"
#include "repository/component/CChartComponent.h"

namespace chart_component_test {

std::string ExampleFile(const std::string& name) {
    std::ifstream in(std::string(ZEL_EXAMPLES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The rows of an example CSV file (rows only, cells without quotes or
// commas; an empty cell stays empty).
std::vector<std::vector<std::string>> CsvRows(const std::string& name) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(ExampleFile(name));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        std::vector<std::string> cells;
        size_t start = 0;
        for (;;) {
            const size_t comma = line.find(',', start);
            cells.push_back(
                line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

using TextRows = std::vector<std::vector<std::string>>;

TextRows ToText(const ChartDataRows& rows) {
    TextRows result;
    for (const CStringArray& row : rows) {
        std::vector<std::string> cells;
        for (const CString& cell : row)
            cells.push_back(cell.ToUtf8());
        result.push_back(std::move(cells));
    }
    return result;
}

// One drawing of a chart: the rows it was filled with and how.
struct DrawnChart {
    bool sorted = false;
    TextRows rows;
    std::vector<std::string> seriesNames;
    std::vector<std::string> categories;
};
using DrawLog = std::vector<DrawnChart>;

// The chart the definition reader built, telling a log what it draws with.
class RecordingChart : public CChart {
public:
    RecordingChart(const CChart& chart, std::shared_ptr<DrawLog> log)
        : CChart(chart), m_log(std::move(log)) {}
    std::unique_ptr<IChartModel> Clone() const override { return std::make_unique<RecordingChart>(*this); }
    void SetData(const ChartDataRows& rows) override {
        m_drawn = DrawnChart{false, ToText(rows), {}, {}};
        CChart::SetData(rows);
    }
    void SortData(const ChartDataRows& rows, const CStringArray& seriesNames) override {
        m_drawn = DrawnChart{true, ToText(rows), {}, {}};
        for (const CString& name : seriesNames)
            m_drawn.seriesNames.push_back(name.ToUtf8());
        CChart::SortData(rows, seriesNames);
    }
    void Draw(CDC* dc, int x0, int y0, double scale) override {
        if (const CStringArray* names = GetCategoryNames()) {
            for (const CString& name : *names)
                m_drawn.categories.push_back(name.ToUtf8());
        }
        m_log->push_back(m_drawn);
        CChart::Draw(dc, x0, y0, scale);
    }

private:
    std::shared_ptr<DrawLog> m_log;
    DrawnChart m_drawn;
};

// Common values of the host page.
class CommonValueContext : public ExpressionContext {
public:
    bool GetCommonValue(const CString& name, CString& value) override {
        if (name != CString("COMPANY"))
            return false;
        value = CString::FromUtf8("한빛 Hanbit");
        return true;
    }
};

class ChartsByRegion : public ::testing::Test {
protected:
    void SetUp() override {
        static const ExprTreeParser parser;
        XMLManager loader(nullptr, &parser);
        std::shared_ptr<DrawLog> drawn = log;
        loader.SetChartDefinitionReader([drawn](const platform::XmlNode& element, int width, int height,
                                                CStringArray& warnings) -> std::unique_ptr<IChartModel> {
            std::unique_ptr<IChartModel> read = ReadChartDefinition(element, width, height, &warnings);
            return std::make_unique<RecordingChart>(dynamic_cast<const CChart&>(*read), drawn);
        });
        const ReportLoadStatus status =
            loader.LoadReportDefinition(form, CString::FromUtf8(ExampleFile("charts_by_region.xml")));
        ASSERT_TRUE(status.Ok()) << status.message.ToUtf8();
        form.GetArgInfo()->SetArgValue(CString("TITLE"), CString("Charts"));
        context.arguments = form.GetArgInfo();
        zeltest::AddDatasetRows(maps, "REGIONS", regions);
        zeltest::AddDatasetRows(maps, "SALES", sales);
        services = std::make_unique<EngineLayoutServices>(form, context, maps, false);
        form.SetLayoutServices(services.get());
        byMonth = dynamic_cast<CChartComponent*>(form.FindComponent(CString("BY_MONTH")));
        amountCost = dynamic_cast<CChartComponent*>(form.FindComponent(CString("AMOUNT_COST")));
        ASSERT_NE(byMonth, nullptr);
        ASSERT_NE(amountCost, nullptr);
    }

    // The sales rows of a region, in the order of the file.
    std::vector<std::vector<std::string>> SalesOf(const std::string& region) const {
        std::vector<std::vector<std::string>> result;
        for (const auto& row : sales) {
            if (row[0] == region)
                result.push_back(row);
        }
        return result;
    }

    CString Resolve(CChartBase& chart, const char* reference) {
        return chart.ResolveReference(&form, CString::FromUtf8(reference));
    }

    const std::vector<std::vector<std::string>> regions = CsvRows("charts_by_region_regions.csv");
    const std::vector<std::vector<std::string>> sales = CsvRows("charts_by_region_sales.csv");
    std::shared_ptr<DrawLog> log = std::make_shared<DrawLog>();
    CReportForm form;
    CommonValueContext context;
    DatasetMaps maps;
    std::unique_ptr<EngineLayoutServices> services;
    RecordingDC dc;
    CChartComponent* byMonth = nullptr;
    CChartComponent* amountCost = nullptr;
};

// Every master row draws both charts once, each with exactly the sales rows
// of that row's region: in the five-text form for the series chart, the
// category and both values for the two-value chart.
TEST_F(ChartsByRegion, EachMasterRowDrawsTheRowsOfItsRegion) {
    ASSERT_EQ(regions.size(), 4u);
    const PageLoopResult result = RunPageLoop(form, dc, PageLoopOptions(), [](int) { return true; });
    ASSERT_TRUE(result.ok) << result.error.ToUtf8();

    ASSERT_EQ(log->size(), 2 * regions.size());
    for (size_t r = 0; r < regions.size(); ++r) {
        const std::string& region = regions[r][0];
        SCOPED_TRACE(region);
        TextRows fiveTexts;
        TextRows valueColumns;
        for (const auto& row : SalesOf(region)) {
            fiveTexts.push_back({row[1], row[2], row[3], "", ""});
            valueColumns.push_back({row[1], row[3], row[4]});
        }
        const DrawnChart& first = (*log)[2 * r];
        const DrawnChart& second = (*log)[2 * r + 1];
        EXPECT_FALSE(first.sorted);
        EXPECT_EQ(first.rows, fiveTexts);
        EXPECT_TRUE(second.sorted);
        EXPECT_EQ(second.rows, valueColumns);
        EXPECT_EQ(second.seriesNames, (std::vector<std::string>{"Amount", "Cost"}));
        // The table the chart drew has one category per month of the region.
        std::vector<std::string> months;
        for (const auto& row : SalesOf(region)) {
            if (std::find(months.begin(), months.end(), row[1]) == months.end())
                months.push_back(row[1]);
        }
        std::vector<std::string> drawnMonths = first.categories;
        std::sort(drawnMonths.begin(), drawnMonths.end());
        std::sort(months.begin(), months.end());
        EXPECT_EQ(drawnMonths, months);
    }
    // The design components keep no rows of a drawing: each drawing worked
    // on a copy.
    EXPECT_EQ(byMonth->GetCollectedRows(), nullptr);
}

// The rows one drawing collects, by the master values it is given.
TEST_F(ChartsByRegion, CollectedRowsByMasterValues) {
    byMonth->ResolveMetaColumns(&form);
    auto dataRows = [](const RowInfoArray& rows) {
        TextRows result;
        for (const ROWDATAINFO& entry : rows) {
            EXPECT_EQ(entry.kind, RowInfoKind::DataRow);
            std::vector<std::string> cells;
            for (const CString& cell : *entry.row)
                cells.push_back(cell.ToUtf8());
            result.push_back(std::move(cells));
        }
        return result;
    };
    auto values = [](std::vector<std::string> texts) {
        CStringArray a;
        for (const std::string& t : texts)
            a.Add(CString::FromUtf8(t));
        return a;
    };
    const std::string east = regions[0][0];
    const std::string south = regions[2][0];
    struct Case {
        const char* what;
        bool none;
        std::vector<std::string> master;
        TextRows expected;
    };
    const std::vector<Case> cases = {
        {"a region with sales", false, {east}, SalesOf(east)},
        {"another region", false, {south}, SalesOf(south)},
        {"a region without sales", false, {regions[3][0]}, {}},
        {"a region of the sales that no master has", false, {"중부 Central"}, SalesOf("중부 Central")},
        {"no such region", false, {"nowhere"}, {}},
        {"case and blanks count", false, {" " + east}, {}},
        {"an empty list", false, {}, {}},
        {"more values than link columns: the extra ones take no part", false, {east, "x"}, SalesOf(east)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CStringArray master = values(c.master);
        EXPECT_EQ(dataRows(byMonth->CollectRows(&form, &master)), c.expected);
    }
    // No master values at all: every row, each run after its start record.
    const RowInfoArray all = byMonth->CollectRows(&form, nullptr);
    size_t data = 0;
    size_t starts = 0;
    for (const ROWDATAINFO& entry : all)
        (entry.kind == RowInfoKind::DataRow ? data : starts) += 1;
    EXPECT_EQ(data, sales.size());
    EXPECT_EQ(starts, 4u) << "one run per region of the sales";
    EXPECT_EQ(all.front().kind, RowInfoKind::LinkRunStart);
}

// The text rows by the columns the chart names.
TEST_F(ChartsByRegion, TextRowsByColumns) {
    byMonth->ResolveMetaColumns(&form);
    const RowInfoArray all = byMonth->CollectRows(&form, nullptr);
    const std::vector<std::string> first = SalesOf(regions[2][0])[0];

    CChartComponent chart(*byMonth);
    auto firstRow = [&]() {
        const ChartDataRows rows = chart.BuildChartRows(&form, all);
        EXPECT_EQ(rows.size(),
                  chart.GetValueColumns().IsEmpty() && chart.GetSeriesColumn().IsEmpty() ? 0u : sales.size());
        return rows.empty() ? std::vector<std::string>() : ToText(rows)[0];
    };
    // The rows come sorted by region: "남부 South" first.
    EXPECT_EQ(firstRow(), (std::vector<std::string>{first[1], first[2], first[3], "", ""}));
    chart.SetGroupColumn(CString("REGION"));
    chart.SetYColumnName(CString("COST"));
    EXPECT_EQ(firstRow(), (std::vector<std::string>{first[1], first[2], first[4], first[0], first[3]}))
        << "the y column third, the value fifth";
    chart.SetYColumnName(CString());
    chart.SetGroupColumn(CString());
    chart.SetSeriesColumn(CString());
    EXPECT_EQ(firstRow(), (std::vector<std::string>{first[1], "", first[3], "", ""}))
        << "one value column and no series column: an empty series";
    chart.SetValueColumns(CStringArray());
    chart.SetValueAliases(CStringArray());
    EXPECT_EQ(firstRow(), std::vector<std::string>()) << "neither values nor series: no rows";
    chart.SetValueColumns(CStringArray{CString("COST"), CString("NO_SUCH"), CString("AMOUNT")});
    EXPECT_EQ(firstRow(), (std::vector<std::string>{first[1], first[4], "", first[3]}))
        << "a column the data set lacks gives empty texts";
}

// The references of a chart after a drawing for the region "East".
TEST_F(ChartsByRegion, References) {
    byMonth->ResolveMetaColumns(&form);
    CChartComponent chart(*byMonth);
    CStringArray east{CString::FromUtf8(regions[0][0])};
    chart.OutputChart(&form, &dc, 0, 1, &east, 1.0, 0);
    ASSERT_NE(chart.GetCollectedRows(), nullptr);
    const std::vector<std::string> first = SalesOf(regions[0][0])[0];

    struct Case {
        const char* reference;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"MONTH", first[1]},
        {"AMOUNT", first[3]},
        {"NO_SUCH_COLUMN", ""},
        {"[I]C_MONTH", first[1]},
        {"[I]C_SUM", "3"},
        // Not a column of the chart's data set, and no expression that
        // gives another value: the item's own text.
        {"[I]C_MANAGER", "MANAGER"},
        {"[I]NO_SUCH_ITEM", ""},
        {"[I]C_LOOP", ""},
        {"[A]TITLE", "Charts"},
        {"[A]NO_SUCH_ARGUMENT", ""},
        {"[CT]COMPANY", "한빛 Hanbit"},
        {"[CT]NO_SUCH_VALUE", ""},
        {"[M:REGIONS]MANAGER", regions[0][1]},
        {"[M:SALES]PRODUCT", sales[0][2]},
        {"[M:REGIONS", ""},
        {"[M:REGIONSMANAGER", ""},
        {"[M:]MONTH", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Resolve(chart, c.reference).ToUtf8(), c.expected) << c.reference;

    // Before any drawing a bare column has no row to come from.
    EXPECT_EQ(Resolve(*byMonth, "MONTH").ToUtf8(), "");
}

// Copies share the loaded rows; the rows outlive every copy but the last.
TEST_F(ChartsByRegion, CopiesShareTheLoadedRows) {
    byMonth->ResolveMetaColumns(&form);
    const RowInfoArray* loaded = byMonth->GetSharedRows().get();
    ASSERT_NE(loaded, nullptr);
    auto copy = std::make_unique<CChartComponent>(*byMonth);
    auto copyOfCopy = std::unique_ptr<CReportComponent>(copy->Clone());
    auto* last = dynamic_cast<CChartComponent*>(copyOfCopy.get());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(copy->GetSharedRows().get(), loaded);
    EXPECT_EQ(last->GetSharedRows().get(), loaded);
    EXPECT_NE(last->GetChart(), byMonth->GetChart()) << "each copy has a chart of its own";

    // A new load gives the component a new buffer; the copies keep theirs.
    byMonth->ResolveMetaColumns(&form);
    EXPECT_NE(byMonth->GetSharedRows().get(), loaded);
    copy.reset();
    EXPECT_EQ(last->GetSharedRows().get(), loaded);
    CStringArray south{CString::FromUtf8(regions[2][0])};
    EXPECT_EQ(last->CollectRows(&form, &south).size(), SalesOf(regions[2][0]).size());
    last->OutputChart(&form, &dc, 0, 1, &south, 1.0, 0);
    EXPECT_EQ(Resolve(*last, "PRODUCT").ToUtf8(), SalesOf(regions[2][0])[0][2]);
}

} // namespace chart_component_test
