// Master data reports laid out by the root's page loop: dumps compared with
// reviewed texts, and the sums in them checked by python3 against the same
// CSV data.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "LayoutTestSupport.h"
#include "repository/component/CDataComponent.h"
#include "support/RandomData.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace {

using zeltest::LayoutDataPath;
using zeltest::LayoutRun;

TEST(GroupedLayout, GroupsOverSeveralPagesMatchTheReviewedDumpAndTheData) {
    LayoutRun run = LayoutRun::FromFile("grouped_sales.xml");
    ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
    run.SetArgument("YEAR", "2024");
    run.AddCsvDataset("SALES", "grouped_sales.csv");
    auto* master = dynamic_cast<CDataComponent*>(run.form.FindComponent(CString("SALES_MDC")));
    ASSERT_NE(master, nullptr);

    // Both passes must break the pages at the same entries.
    std::vector<int> paginated;
    std::vector<int> drawn;
    PageLoopOptions options;
    options.onPaginated = [&](int) { paginated.push_back(master->GetRowCursor()); };
    const PageLoopResult result = RunPageLoop(run.form, run.dc, options, [&](int) {
        drawn.push_back(master->GetRowCursor());
        return true;
    });
    ASSERT_TRUE(result.ok) << result.error.ToUtf8();
    EXPECT_EQ(drawn, paginated);
    EXPECT_EQ(result.pages, run.form.m_totalPages);

    const std::string dump = run.dump.Text();
    // The band that ends exactly at the area's bottom (40 + 300) stays on
    // its page, the footer after it does not.
    EXPECT_NE(dump.find("2 SALES_MDC.DA COLUMN D_MONTH 0 320 100 20 \"2024-01\"\n"), std::string::npos);
    EXPECT_NE(dump.find("3 SALES_MDC.GF1 TEXT F_LABEL 0 60 100 20 \"Total\"\n"), std::string::npos);
    zeltest::ExpectDump(dump, "grouped_sales.dump");
    const zeltest::ProcessResult check =
        zeltest::RunProgram({"python3", LayoutDataPath("check_group_sums.py"),
                             LayoutDataPath("grouped_sales.csv"), "REGION", "AMOUNT"},
                            dump);
    EXPECT_EQ(check.status, 0) << check.output << check.errors;
    EXPECT_EQ(check.output, "checked 41 values\n");
}

// Amounts with no decimals, with one, with two, and a group whose amounts
// mix them: the running total on every row and each group's sum and
// average show exactly the decimal numbers python3's decimal module
// computes from the same data, where adding doubles leaves remainders such
// as 3491.530000000001.
TEST(GroupedLayout, TotalsShowTheDecimalNumbersOfTheirAmounts) {
    ZEL_REQUIRE_PYTHON_MODULE("decimal");
    std::string definition = zeltest::ReadLayoutFile("grouped_sales.xml");
    const std::string sumItem = "<Item id=\"F_SUM\"";
    const size_t sumEnd = definition.find("</Item>", definition.find(sumItem)) + 7;
    definition.insert(sumEnd, "<Item id=\"F_AVG\" type=\"TEXT\" x1=\"200\" y1=\"0\" x2=\"300\" y2=\"20\" "
                              "font=\"0\" border=\"0\"><ItemExpr prop=\"0\">avg(:AMOUNT)</ItemExpr>"
                              "<ItemValue/></Item>");

    struct Group {
        const char* region;
        int decimals; // -1: each amount its own number, 0 to 2
    };
    const Group groups[] = {{"A whole", 0}, {"B tenths", 1}, {"C cents", 2}, {"D mixed", -1}};
    std::mt19937_64 rng(191219);
    std::string csv = "REGION,MONTH,AMOUNT\n";
    int rows = 0;
    for (const Group& g : groups) {
        for (int i = 0; i < 40; ++i, ++rows) {
            const int decimals = g.decimals >= 0 ? g.decimals : static_cast<int>(rng() % 3);
            const std::string amount = zeltest::RandomAmount(rng, decimals);
            csv += std::string(g.region) + ",2024-" + std::to_string(1 + i % 12) + "," + amount + "\n";
        }
    }
    const zeltest::ScratchFolder scratch;
    const std::string data = scratch.File("amounts.csv");
    zeltest::WriteTextFile(data, csv);

    LayoutRun run(definition);
    ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
    run.SetArgument("YEAR", "2024");
    run.AddCsvText("SALES", csv);
    const PageLoopResult result = run.Run();
    ASSERT_TRUE(result.ok) << result.error.ToUtf8();
    const zeltest::ProcessResult check = zeltest::RunProgram(
        {zeltest::PythonProgram(), LayoutDataPath("check_group_sums.py"), data, "REGION", "AMOUNT"},
        run.dump.Text());
    EXPECT_EQ(check.status, 0) << check.output << check.errors;
    // Every row's amount and running total, each group's sum and average.
    EXPECT_EQ(check.output, "checked " + std::to_string(2 * rows + 2 * 4) + " values\n");
}

} // namespace

namespace {

TEST(GroupedLayout, ABandTallerThanTheAreaIsPlacedAtTheTopAndCut) {
    LayoutRun run = LayoutRun::FromFile("tall_band.xml");
    ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
    run.AddCsvDataset("ROWS", "small_rows.csv");
    PageLoopOptions options;
    options.pageCap = 50;
    const PageLoopResult result = run.Run(options);
    ASSERT_TRUE(result.ok) << result.error.ToUtf8();
    EXPECT_EQ(result.pages, 3) << "one page per row, and the run ends";
    zeltest::ExpectDump(run.dump.Text(), "tall_band.dump");
}

TEST(GroupedLayout, LanesAcrossFillLeftThenRight) {
    LayoutRun run = LayoutRun::FromFile("nup_lanes.xml");
    ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
    run.AddCsvDataset("SALES", "grouped_sales.csv");
    const PageLoopResult result = run.Run();
    ASSERT_TRUE(result.ok) << result.error.ToUtf8();
    EXPECT_EQ(result.pages, 2);
    zeltest::ExpectDump(run.dump.Text(), "nup_lanes.dump");
}

} // namespace
