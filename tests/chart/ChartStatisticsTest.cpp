// The statistics functions behind the probability-paper and distribution
// graphs: exact values, the quantile search and its hint, the probability
// points of a sample, and agreement with scipy over seeded arguments.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "chart/csupporter/ChartStatistics.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/Exceptions.h"
#include "support/TestProcess.h"

namespace chart_statistics_test {

std::string Joined(const CStringArray& texts) {
    std::string text;
    for (const CString& t : texts)
        text += (text.empty() ? "" : " ") + t.ToUtf8();
    return text;
}

TEST(ChartStatistics, ExactValues) {
    EXPECT_DOUBLE_EQ(SafeLog(0), -13.815510557964274);
    EXPECT_EQ(SafeLog(1), 0.0);
    EXPECT_TRUE(std::isnan(SafeLog(-1)));

    EXPECT_EQ(MeanRankPosition(3, 1) * 100, 25);
    EXPECT_EQ(MeanRankPosition(3, 3) * 100, 75);
    EXPECT_DOUBLE_EQ(MedianRankPosition(3, 1) * 100, 20.588235294117645);
    EXPECT_DOUBLE_EQ(MedianRankPosition(3, 3) * 100, 79.41176470588236);
    EXPECT_DOUBLE_EQ(HazenPosition(3, 1) * 100, 100.0 / 6.0);
    EXPECT_DOUBLE_EQ(HazenPosition(3, 3) * 100, 250.0 / 3.0);

    EXPECT_DOUBLE_EQ(WeibullPaperY(1), 0.0);
    EXPECT_DOUBLE_EQ(WeibullPaperY(50), 4.233636306194909);
    EXPECT_DOUBLE_EQ(WeibullPaperY(99), 6.1273288525844745);
    EXPECT_NEAR(WeibullPaperY(100 * (1 - std::exp(-1.0))), 4.600149226776574, 1e-12);

    for (double shape : {0.5, 1.0, 2.5})
        EXPECT_DOUBLE_EQ(WeibullSurvival(1, 40, shape, 40), 36.787944117144235) << shape;
    EXPECT_EQ(WeibullSurvival(0, 4, 2, 3), 0.0);
    EXPECT_EQ(WeibullHazard(0, 4, 2, 3), 0.0);
    EXPECT_EQ(DistributionPdf(2, 4, 2, 3), 0.0);
    EXPECT_DOUBLE_EQ(DistributionPdf(0, 874.194, 874.194, 171.501), 0.0023261804910804287);
    EXPECT_DOUBLE_EQ(ExponentialPdf(0, 7076.34), 1 / 7076.34);

    EXPECT_NEAR(NormalCdf(0), 0.49999999914, 1e-11);
    EXPECT_DOUBLE_EQ(GaussKernel(2), std::exp(-2.0));
    // One Simpson panel of a constant-free kernel: (K(0) + 4 K(0.5) + K(1)) / 6.
    EXPECT_DOUBLE_EQ(SimpsonIntegral(0, 1, 1), (1 + 4 * std::exp(-0.125) + std::exp(-0.5)) / 6);
}

TEST(ChartStatistics, NormalPaperQuantileTableEnds) {
    struct Case {
        double percent, expected;
    };
    const Case cases[] = {{-5, 0},
                          {0.5, 0},
                          {1, 0},
                          {5, 0.684},
                          {50, 2.329},
                          {99, 4.658},
                          {99.5, 4.658},
                          {1000, 4.658},
                          {10, 1.048},
                          {90, 3.61},
                          {20, 1.4881},
                          {80, 2.329 + 0.8409},
                          {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        ResetNormalPaperHint();
        EXPECT_NEAR(NormalPaperQuantile(c.percent), c.expected, 1e-12) << c.percent;
    }
}

TEST(ChartStatistics, NormalPaperQuantileRestartsWhenTheHintIsPastThePercent) {
    ResetNormalPaperHint();
    const double fresh = NormalPaperQuantile(20.5);
    // A later, larger percentage leaves its bracket as the hint.
    NormalPaperQuantile(80.5);
    EXPECT_GE(GetNormalPaperHint(), 79);
    // Going back down finds the right bracket, not the one the hint names.
    EXPECT_DOUBLE_EQ(NormalPaperQuantile(20.5), fresh);
    EXPECT_EQ(GetNormalPaperHint(), 19);
    // An exact grid percentage below the hint too.
    NormalPaperQuantile(95.5);
    EXPECT_NEAR(NormalPaperQuantile(10), 1.048, 1e-12);
}

TEST(ChartStatistics, NormalPaperQuantileEndsNearTableEntriesOffTheCdf) {
    // Next to these grid percentages the table entry lies a little off the
    // integrated distribution, so the refinement may never reach its
    // tolerance: it must still end, with an estimate inside the bracket.
    for (double grid : {5.0, 40.0, 60.0, 90.0, 95.0}) {
        for (double offset : {-0.002, -0.0009, -0.0002, 0.0002, 0.0009, 0.002}) {
            ResetNormalPaperHint();
            const double p = grid + offset;
            const double y = NormalPaperQuantile(p);
            ASSERT_TRUE(std::isfinite(y)) << p;
            const double exact = NormalPaperQuantile(grid);
            EXPECT_NEAR(y, exact, 0.01) << p;
            if (offset > 0)
                EXPECT_GE(y, exact - 0.005) << p;
            else
                EXPECT_LE(y, exact + 0.005) << p;
        }
    }
}

TEST(ChartStatistics, FillProbabilityPointsSortsValuesAndWritesPositions) {
    const std::vector<CStringArray> rows = {{"30", "x"}, {"10"}, {"20"}};
    CStringArray values;
    values.SetSize(3);
    std::vector<CStringArray> columns(1);
    columns[0].SetSize(3);
    FillProbabilityPoints(rows, probability_method::kMedianRank, 0, values, columns);
    EXPECT_EQ(Joined(values), "10 20 30");
    // The quantile table holds ten decimals, so the refined positions agree
    // with the exact ones to about 1e-10.
    ASSERT_EQ(columns[0].GetSize(), 3);
    EXPECT_NEAR(ParseDouble(columns[0][0]), 1.508945885992, 1e-10);
    EXPECT_EQ(columns[0][1], CString("2.329000000000"));
    EXPECT_NEAR(ParseDouble(columns[0][2]), 3.149054114008, 1e-10);
    EXPECT_EQ(GetNormalPaperHint(), 0);

    FillProbabilityPoints(rows, probability_method::kMedianRank, 1, values, columns);
    EXPECT_EQ(Joined(columns[0]), "3.132747445362 4.233636306195 5.057859081020");

    // Numbers sort as numbers: "9" before "10".
    const std::vector<CStringArray> mixed = {{"10"}, {"9"}, {"100"}};
    FillProbabilityPoints(mixed, probability_method::kMeanRank, 1, values, columns);
    EXPECT_EQ(Joined(values), "9 10 100");

    // An unknown method copies the values but leaves the positions.
    columns[0] = CStringArray{"a", "b", "c"};
    FillProbabilityPoints(rows, 7, 0, values, columns);
    EXPECT_EQ(Joined(columns[0]), "a b c");
    EXPECT_EQ(Joined(values), "10 20 30");

    // No rows: nothing written, the hint stays 0.
    CStringArray none;
    std::vector<CStringArray> noColumn(1);
    FillProbabilityPoints({}, probability_method::kMedianRank, 0, none, noColumn);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(noColumn[0].empty());
    EXPECT_EQ(GetNormalPaperHint(), 0);
}

TEST(ChartStatistics, FillProbabilityPointsRejectsShortInputs) {
    const std::vector<CStringArray> rows = {{"3"}, {"1"}};
    CStringArray values;
    values.SetSize(2);
    std::vector<CStringArray> columns(1);
    columns[0].SetSize(2);
    std::vector<CStringArray> noColumns;
    EXPECT_THROW(FillProbabilityPoints(rows, 1, 0, values, noColumns), CInvalidArgException);
    EXPECT_THROW(FillProbabilityPoints({{"3"}, {}}, 1, 0, values, columns), CInvalidArgException);
    // The first row was written before the second failed.
    EXPECT_EQ(values[0], "3");
    CStringArray shortValues;
    shortValues.SetSize(1);
    EXPECT_THROW(FillProbabilityPoints(rows, 1, 0, shortValues, columns), CInvalidArgException);
    std::vector<CStringArray> shortColumn(1);
    shortColumn[0].SetSize(1);
    EXPECT_THROW(FillProbabilityPoints(rows, 1, 0, values, shortColumn), CInvalidArgException);
}

// One case for the reference: the line scipy answers and ours with the
// tolerance (absolute plus relative) it must meet.
struct ReferenceCase {
    std::string line;
    double ours;
    double absolute;
    double relative;
};

TEST(ChartStatistics, AgreesWithScipy) {
    ZEL_REQUIRE_PYTHON_MODULE("scipy");
    std::mt19937 random(20240611);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    std::vector<ReferenceCase> cases;
    auto add = [&](const std::string& name, std::vector<double> args, double ours, double absolute,
                   double relative) {
        std::ostringstream line;
        line << name << std::setprecision(17);
        for (double a : args)
            line << ' ' << a;
        cases.push_back({line.str(), ours, absolute, relative});
    };
    for (int k = 0; k < 200; ++k) {
        const double mean = uniform(-100, 1000);
        const double sd = uniform(0.1, 300);
        const double x = mean + uniform(-4, 4) * sd;
        // The density divides by the square root of 2 pi written to ten decimals.
        add("norm_pdf", {x, mean, sd}, DistributionPdf(0, x, mean, sd), 1e-300, 1e-10);

        const double shape = uniform(0.3, 6);
        const double scale = uniform(0.5, 5000);
        const double wx = uniform(0.001, 3) * scale;
        add("weibull_pdf", {wx, shape, scale}, DistributionPdf(1, wx, shape, scale), 1e-300, 1e-11);
        add("weibull_hazard", {wx, shape, scale}, WeibullHazard(1, wx, shape, scale), 1e-300, 1e-11);
        add("weibull_survival", {wx, shape, scale}, WeibullSurvival(1, wx, shape, scale), 1e-300, 1e-11);

        const double b = uniform(0.1, 500);
        const double c = uniform(-100, 5000);
        const double gx = c + uniform(-3, 8) * b;
        add("gumbel_pdf", {gx, b, c}, GumbelPdf(gx, b, c), 1e-300, 1e-11);

        const double mb = uniform(0.01, 10000);
        const double ex = uniform(0, 6) * mb;
        add("expon_pdf", {ex, mb}, ExponentialPdf(ex, mb), 1e-300, 1e-12);

        const double z = uniform(-6, 6);
        add("norm_cdf", {z}, NormalCdf(z), 3e-4, 0);

        const int n = 1 + static_cast<int>(random() % 60);
        const int i = 1 + static_cast<int>(random() % static_cast<unsigned>(n));
        add("position", {double(n), double(i), 0.0}, MeanRankPosition(n, i), 1e-15, 1e-13);
        add("position", {double(n), double(i), 0.3}, MedianRankPosition(n, i), 1e-15, 1e-13);
        add("position", {double(n), double(i), 0.5}, HazenPosition(n, i), 1e-15, 1e-13);

        const double wp = uniform(0.01, 99.99);
        add("weibull_paper", {wp}, WeibullPaperY(wp), 1e-12, 0);
    }
    // Normal paper between grid points, in ascending order as a sample is
    // converted, and then in random order (the hint must not matter).
    std::vector<double> percents;
    for (int k = 0; k < 300; ++k) {
        double p = uniform(1, 99);
        if (p == std::floor(p))
            p += 0.5;
        percents.push_back(p);
    }
    std::vector<double> ascending = percents;
    std::sort(ascending.begin(), ascending.end());
    ResetNormalPaperHint();
    for (double p : ascending)
        add("paper_quantile", {p}, NormalPaperQuantile(p), 0.005, 0);
    for (double p : percents)
        add("paper_quantile", {p}, NormalPaperQuantile(p), 0.005, 0);

    std::string input;
    for (const ReferenceCase& c : cases)
        input += c.line + "\n";
    const zeltest::ProcessResult result = zeltest::RunProgram(
        {zeltest::PythonProgram(), std::string(ZEL_TEST_DATA_DIR) + "/chart/statistics/scipy_reference.py"},
        input);
    ASSERT_EQ(result.status, 0) << result.errors;
    std::istringstream answers(result.output);
    size_t checked = 0;
    double expected = 0;
    while (answers >> expected) {
        ASSERT_LT(checked, cases.size());
        const ReferenceCase& c = cases[checked];
        EXPECT_NEAR(c.ours, expected, c.absolute + c.relative * std::fabs(expected)) << c.line;
        ++checked;
    }
    EXPECT_EQ(checked, cases.size()) << "scipy answered every case";
}

} // namespace chart_statistics_test
