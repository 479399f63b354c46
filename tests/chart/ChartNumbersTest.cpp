// The chart's value-text arithmetic, roundings, number tests and the trend
// line's least-squares fit; the fit is checked against numpy.polyfit.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "chart/ChartNumbers.h"
#include "chart/ChartRounding.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace chart_numbers_test {

// Checks the chart's number helpers against tables of inputs and expected results, looping over
// each table and streaming the inputs into the failure message so that a failing row can be found.
// Exact comparison is used where the doubles are exact, and a tolerance where rounding in the last
// bits is expected. Matrices and the line fit report impossible input through null pointers or
// false, and the tests check those outcomes next to the good ones. The last test works across
// processes: it fits random points here, writes the same points to a scratch file, lets a Python
// script fit them, and compares the answers in the order of the sets.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ChartNumbers, SafeDivideGivesZeroForAZeroOperand) {
    struct Case {
        double a, b, expected;
    };
    // A zero divisor gives 0 instead of infinity, as in 5 / 0. The last row expects 0 for -0.0 /
    // 7; the comparison treats -0.0 and 0 as equal, so the sign of the zero is not pinned.
    const Case cases[] = {{0, 5, 0}, {5, 0, 0}, {-6, 3, -2}, {0, 0, 0}, {1, 4, 0.25}, {-0.0, 7, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(SafeDivide(c.a, c.b), c.expected) << c.a << " / " << c.b;
    // A NaN operand is not zero: it goes through the division.
    EXPECT_TRUE(std::isnan(SafeDivide(kNaN, 2)));
    EXPECT_EQ(AddValues(1.5, 2), 3.5);
    EXPECT_EQ(SubtractValues(1.5, 2), -0.5);
    EXPECT_EQ(MultiplyValues(1.5, -2), -3);
}

TEST(ChartNumbers, ValueTextsCountAsZeroUnlessWhollyAFiniteNumber) {
    struct Case {
        const char* s;
        const char* t;
        double sum, quotient, max, min;
    };
    // A text that is no number takes part as 0. With "1.5x" and "2" the sum is 0 + 2 = 2, the
    // quotient 0 / 2 = 0, the maximum 2 and the minimum 0. Exponents are read in either case:
    // "1e3" and "-1E-1" give 1000 - 0.1 = 999.9 and 1000 / -0.1 = -10000.
    const Case cases[] = {
        {"1.5", "2", 3.5, 0.75, 2, 1.5},
        {"1.5x", "2", 2, 0, 2, 0},  // trailing characters: not a number
        {"", "2", 2, 0, 2, 0},      // the empty text
        {"3", "abc", 3, 0, 3, 0},   // max 3, min 0
        {"7", "0", 7, 0, 7, 0},     // no division by zero
        {" 8", "-2", 6, -4, 8, -2}, // leading white space is allowed
        {"8 ", "2", 2, 0, 2, 0},    // trailing white space is not
        {"1,234", "1", 1, 0, 1, 0}, // no thousands separators
        {"1e3", "-1E-1", 999.9, -10000, 1000, -0.1},
        {"inf", "2", 2, 0, 2, 0}, // never infinity or NaN
        {"nan", "2", 2, 0, 2, 0},
        {"1e999", "2", 2, 0, 2, 0},
        {"-infinity", "1", 1, 0, 1, 0},
        {"0x10", "1", 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        const CString s(c.s), t(c.t);
        // The comparison allows a few units in the last place, because results such as 999.9 have
        // no exact binary form.
        EXPECT_DOUBLE_EQ(AddValueTexts(s, t), c.sum) << c.s << " + " << c.t;
        EXPECT_DOUBLE_EQ(DivideValueTexts(s, t), c.quotient) << c.s << " / " << c.t;
        EXPECT_DOUBLE_EQ(MaxOfValueTexts(s, t), c.max) << "max " << c.s << ", " << c.t;
        EXPECT_DOUBLE_EQ(MinOfValueTexts(s, t), c.min) << "min " << c.s << ", " << c.t;
    }
}

TEST(ChartNumbers, NumberTextsDoNotDependOnTheProcessLocale) {
    // A locale with a decimal comma, where the machine has one.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The text setlocale returns may be overwritten by the next setlocale call, so it is copied
    // before the locale changes.
    const std::string saved = previous != nullptr ? previous : "C";
    // The second locale is tried only if the first is refused. A refused call leaves the locale as
    // it was, so the checks below still run, though they then prove less.
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr ||
                       std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
    EXPECT_DOUBLE_EQ(AddValueTexts(CString("1.25"), CString("1")), 2.25);
    EXPECT_EQ(IsNumericText(CString("1.25")), 1);
    // The comma must be refused even while it is the process's own decimal sign.
    EXPECT_EQ(IsNumericText(CString("1,25")), 0);
    // The locale belongs to the whole process, so later tests would inherit it. The checks above
    // are EXPECTs, which carry on after a failure, so this line is still reached.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!comma)
        GTEST_LOG_(INFO) << "no decimal-comma locale here: checked in the C locale only";
}

TEST(ChartRounding, RoundingsFollowTheirRulesForHalves) {
    struct Case {
        double x;
        int n;
        double toDecimals, halfUp;
    };
    // toDecimals sends a half down towards minus infinity (2.5 to 2, -2.5 to -3), while halfUp
    // sends it up (2.5 to 3, -2.5 to -2). A negative n rounds before the decimal point: 1250 at -2
    // is 12.5 hundreds, giving 1200 or 1300. RoundHalfUp also takes 2.4999995 to 3, so a value
    // just short of a half already counts as one.
    const Case cases[] = {
        {2.5, 0, 2, 3},
        {2.51, 0, 3, 3},
        {-2.5, 0, -3, -2},
        {0.125, 2, 0.12, 0.13},
        {0.135, 2, 0.13, 0.14},
        {-0.125, 2, -0.13, -0.12},
        {7, -1, 10, 10},
        {5, -1, 0, 10},
        {1234, -2, 1200, 1200},
        {1250, -2, 1200, 1300},
        {1251, -2, 1300, 1300},
        {2.4999995, 0, 2, 3},
        {123.456, 1, 123.5, 123.5},
        {-7.25, 1, -7.3, -7.2},
        {0, 3, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(RoundToDecimals(c.x, c.n), c.toDecimals) << c.x << " at " << c.n;
        EXPECT_DOUBLE_EQ(RoundHalfUp(c.x, c.n), c.halfUp) << c.x << " at " << c.n;
    }
    // Scales beyond the double range never make NaN of a finite value.
    EXPECT_DOUBLE_EQ(RoundToDecimals(1.5, 400), 1.5);
    EXPECT_DOUBLE_EQ(RoundHalfUp(1.5, 400), 1.5);
    // Any finite double is far below half of 10^400, so the nearest multiple is 0.
    EXPECT_EQ(RoundToDecimals(1e300, -400), 0.0);
    EXPECT_EQ(RoundHalfUp(-1e300, -400), 0.0);
    // Scaling 1e300 by 10^20 would pass the largest double, about 1.8e308, so the value has to
    // come back without that product spoiling it.
    EXPECT_DOUBLE_EQ(RoundToDecimals(1e300, 20), 1e300);
}

TEST(ChartRounding, RoundIntToPowerRoundsHalvesAwayFromZeroWithinTheIntRange) {
    struct Case {
        int a, n, expected;
    };
    // Halves move away from zero on both sides: 1235 becomes 1240 and -1235 becomes -1240. At the
    // edge of int, 2147483647 at -1 would round to 2147483650, which does not fit, so the lower
    // multiple 2147483640 is expected. The smallest int as n matters because its negation does not
    // fit an int either.
    const Case cases[] = {
        {1234, 0, 1234},
        {1234, 3, 1234},
        {1234, -1, 1230},
        {1235, -1, 1240},
        {-1235, -1, -1240},
        {149, -2, 100},
        {150, -2, 200},
        {-150, -2, -200},
        {0, -3, 0},
        {1499999999, -9, 1000000000},
        {1500000000, -9, 2000000000},
        // 10^10 and beyond are no int: the value is left as it is.
        {1234, -10, 1234},
        {-5, -40, -5},
        {1234, std::numeric_limits<int>::min(), 1234},
        // The rounded magnitude would leave the int range: the multiple below.
        {std::numeric_limits<int>::max(), -1, 2147483640},
        {std::numeric_limits<int>::min(), -1, -2147483640},
        {std::numeric_limits<int>::min(), -9, -2000000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundIntToPower(c.a, c.n), c.expected) << c.a << " at " << c.n;
}

TEST(ChartRounding, IsMultipleOfAndIsNumericText) {
    struct Multiple {
        double a, b;
        int expected;
    };
    // The test is made on the doubles as stored, without a tolerance: 0.3 and 0.1 are both
    // inexact, so 0.3 is not taken as a multiple of 0.1, while 0.5 and 0.25 are exact and pass.
    // Signs do not matter.
    const Multiple multiples[] = {{6, 2, 1},
                                  {5, 2, 0},
                                  {0, 5, 1},
                                  {-6, 2, 1},
                                  {7, 2, 0},
                                  {0.3, 0.1, 0},
                                  {0.5, 0.25, 1},
                                  {6, -2, 1},
                                  {5, -2, 0},
                                  // No multiples of 0, and nothing non-finite is one.
                                  {0, 0, 0},
                                  {5, 0, 0},
                                  {kNaN, 1, 0},
                                  {kInf, 1, 0},
                                  {1, kNaN, 0}};
    for (const Multiple& m : multiples)
        EXPECT_EQ(chart::IsMultipleOf(m.a, m.b), m.expected) << m.a << " of " << m.b;

    struct Text {
        const char* text;
        int expected;
    };
    // Overflow and underflow differ: "1e400" is refused because it would be infinite, but "1e-400"
    // is accepted although it is too small for a double. Digits on one side of the point are
    // enough ("+.5", "5."), a lone point or sign is not.
    const Text texts[] = {{"12.5", 1},        {"-3", 1},     {"1e3", 1},  {" 7", 1},    {"+.5", 1},
                          {"5.", 1},          {"1e-400", 1}, {"", 0},     {"7 ", 0},    {"1,234", 0},
                          {"abc", 0},         {"inf", 0},    {"NaN", 0},  {"1e400", 0}, {"-", 0},
                          {".", 0},           {"1e", 0},     {"0x1A", 0}, {"  ", 0},    {"1.2.3", 0},
                          {"\xEF\xBC\x91", 0}}; // a full-width digit one
    for (const Text& t : texts)
        EXPECT_EQ(IsNumericText(CString(t.text)), t.expected) << "'" << t.text << "'";
}

TEST(ChartRounding, CopyChartStringArrayCopiesTextsInOrder) {
    CStringArray source;
    source.Add(CString("b"));
    source.Add(CString(""));
    source.Add(CString("a"));
    std::unique_ptr<CStringArray> copy = CopyChartStringArray(source);
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, source);
    // Changing the source afterwards shows that the copy holds its own texts.
    source.SetAt(0, CString("changed"));
    EXPECT_EQ(copy->GetAt(0), CString("b"));
    // An empty source must still give an array object, not null, since the result is dereferenced
    // at once.
    EXPECT_TRUE(CopyChartStringArray(CStringArray())->IsEmpty());
}

TEST(ChartMatrixTest, ShapesAndCofactorInverse) {
    // Values are given row by row, so the matrix is 4 7 over 2 6. Its determinant is 4 * 6 - 7 * 2
    // = 10 and its inverse is 6 -7 over -2 4, divided by 10.
    const double a[] = {4, 7, 2, 6};
    const ChartMatrix m(2, a);
    EXPECT_DOUBLE_EQ(m.Determinant(), 10);
    std::unique_ptr<ChartMatrix> inverse = m.Inverse();
    ASSERT_TRUE(inverse);
    EXPECT_DOUBLE_EQ(inverse->At(0, 0), 0.6);
    EXPECT_DOUBLE_EQ(inverse->At(0, 1), -0.7);
    EXPECT_DOUBLE_EQ(inverse->At(1, 0), -0.2);
    EXPECT_DOUBLE_EQ(inverse->At(1, 1), 0.4);
    std::unique_ptr<ChartMatrix> identity = m.Multiply(*inverse);
    ASSERT_TRUE(identity);
    EXPECT_NEAR(identity->At(0, 0), 1, 1e-15);
    EXPECT_NEAR(identity->At(0, 1), 0, 1e-15);

    const double b[] = {1, 2, 3, 4, 5, 6};
    const ChartMatrix wide(2, 3, b);
    std::unique_ptr<ChartMatrix> tall = wide.Transpose();
    ASSERT_EQ(tall->GetRows(), 3);
    ASSERT_EQ(tall->GetCols(), 2);
    // Row 2, column 1 of the transpose is row 1, column 2 of the original, which holds 6.
    EXPECT_EQ(tall->At(2, 1), 6);
    EXPECT_EQ(tall->At(0, 1), 4);
    EXPECT_FALSE(wide.Multiply(wide)); // 2x3 times 2x3
    std::unique_ptr<ChartMatrix> product = wide.Multiply(*tall);
    ASSERT_TRUE(product);
    // Each diagonal element is a row multiplied by itself: 1 + 4 + 9 = 14 and 16 + 25 + 36 = 77.
    EXPECT_EQ(product->At(0, 0), 14);
    EXPECT_EQ(product->At(1, 1), 77);
    // A matrix that is not square answers 0 for the determinant and null for the inverse and
    // minor, so callers must test the pointers before use.
    EXPECT_EQ(wide.Determinant(), 0);
    EXPECT_FALSE(wide.Inverse());
    EXPECT_FALSE(wide.Minor(0, 0));
    std::unique_ptr<ChartMatrix> minor = m.Minor(1, 0); // without row 0 and column 1
    ASSERT_TRUE(minor);
    // The column comes first in the arguments of Minor: dropping column 1 and row 0 from 4 7 over
    // 2 6 leaves the 2. Read the other way round, the call would leave the 7.
    EXPECT_EQ(minor->Determinant(), 2);
    EXPECT_FALSE(m.Minor(2, 0));
    // Reading outside the matrix yields 0 instead of failing.
    EXPECT_EQ(m.At(5, 5), 0);

    // The second row is twice the first, so the determinant is 1 * 4 - 2 * 2 = 0 and there is
    // nothing to divide by.
    const double singular[] = {1, 2, 2, 4};
    EXPECT_FALSE(ChartMatrix(2, singular).Inverse());
}

TEST(ChartLinearFit, KnownLinesAndUndeterminedOnes) {
    struct Case {
        std::vector<double> x, y;
        double intercept, slope;
    };
    // In the second case the means are 2 and 5/3, the products of the deviations add up to 1 and
    // the squares of the x deviations to 2, so the slope is 0.5 and the intercept 5/3 - 0.5 * 2 =
    // 2/3. The last case repeats x values: the line runs through the mean 2 at x = 2 and the mean
    // 6 at x = 4.
    const Case cases[] = {{{1, 2, 3}, {2, 4, 6}, 0, 2},
                          {{1, 2, 3}, {1, 2, 2}, 2.0 / 3.0, 0.5},
                          {{0, 10}, {5, -5}, 5, -1},
                          {{2, 2, 4, 4}, {1, 3, 5, 7}, -2, 2}};
    for (const Case& c : cases) {
        // Starting from NaN proves that Solve writes both results, as NaN would fail the
        // comparisons below.
        double intercept = kNaN, slope = kNaN;
        const CLinearFit fit(static_cast<int>(c.x.size()), c.x.data(), c.y.data());
        ASSERT_TRUE(fit.Solve(intercept, slope));
        EXPECT_NEAR(intercept, c.intercept, 1e-12);
        EXPECT_NEAR(slope, c.slope, 1e-12);
    }

    // A single point, one x value, an empty set or a non-finite point fix no
    // line: the fit says so and hands out zeros, never infinities or NaN.
    struct Bad {
        std::vector<double> x, y;
    };
    // The last set has finite points, but the square of 1e200 is beyond the double range, so the
    // sums of the fit overflow and it must give up as well.
    const Bad bad[] = {{{3}, {4}},          {{2, 2, 2}, {1, 5, 9}}, {{}, {}},
                       {{1, kNaN}, {1, 2}}, {{1, 2}, {kInf, 2}},    {{1e200, -1e200}, {1, 2}}};
    for (const Bad& b : bad) {
        double intercept = kNaN, slope = kNaN;
        const CLinearFit fit(static_cast<int>(b.x.size()), b.x.data(), b.y.data());
        EXPECT_FALSE(fit.Solve(intercept, slope)) << b.x.size() << " points";
        EXPECT_EQ(intercept, 0);
        EXPECT_EQ(slope, 0);
    }
    double intercept = 1, slope = 1;
    // Null data with a count of 2 must give false and not be read.
    EXPECT_FALSE(CLinearFit(2, nullptr, nullptr).Solve(intercept, slope));
}

TEST(ChartLinearFit, AgreesWithNumpyPolyfitOnRandomPoints) {
    ZEL_REQUIRE_PYTHON_MODULE("numpy");
    // The fixed seed repeats the same generator sequence on each run. The distributions may turn
    // it into other numbers with another standard library, which does no harm because the
    // reference reads the very points used here.
    std::mt19937 rng(20261218);
    std::uniform_real_distribution<double> coefficient(-50, 50);
    std::uniform_real_distribution<double> noise(-3, 3);
    std::uniform_real_distribution<double> position(-100, 100);
    // The lower bound of 2 is needed because xs[0] and xs[1] are overwritten below.
    std::uniform_int_distribution<int> count(2, 60);

    std::ostringstream input;
    std::vector<std::pair<double, double>> fits;
    const int sets = 200;
    for (int k = 0; k < sets; ++k) {
        const int n = count(rng);
        const double a = coefficient(rng), b = coefficient(rng) / 10;
        std::vector<double> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            // Some sets on a few repeated x values, some on whole numbers.
            double x = position(rng);
            // Snapping to multiples of 40 leaves only a few x values, for example 70 / 40 = 1.75
            // rounds to 2 and gives 80.
            if (k % 3 == 0)
                x = std::round(x / 40) * 40;
            else if (k % 3 == 1)
                x = std::round(x);
            xs[static_cast<size_t>(i)] = x;
            ys[static_cast<size_t>(i)] = a + b * x + noise(rng);
        }
        // The y values are already computed from the old x values, so these two points may lie far
        // off the line. Both fits see the same points, so the comparison still holds.
        xs[0] = -10; // at least two distinct x values in every set
        xs[1] = 10;
        double intercept = 0, slope = 0;
        ASSERT_TRUE(CLinearFit(n, xs.data(), ys.data()).Solve(intercept, slope)) << "set " << k;
        fits.emplace_back(intercept, slope);
        for (int i = 0; i < n; ++i) {
            // Seventeen significant digits bring a double back exactly when read. Such a number
            // takes at most 24 characters, so two of them with their spaces and the closing null
            // need 51 of the 64.
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.17g %.17g ", xs[static_cast<size_t>(i)],
                          ys[static_cast<size_t>(i)]);
            input << buffer;
        }
        // One line holds one set as alternating x and y, and the order of the lines is the only
        // link between a set and its answer.
        input << "\n";
    }
    zeltest::ScratchFolder scratch;
    zeltest::WriteTextFile(scratch / "points.txt", input.str());
    const zeltest::ProcessResult result = zeltest::RunProgram(
        {zeltest::PythonProgram(), std::string(ZEL_TEST_DATA_DIR) + "/chart/numbers/polyfit_oracle.py",
         scratch / "points.txt"});
    ASSERT_EQ(result.status, 0) << result.errors;
    std::istringstream lines(result.output);
    int checked = 0;
    double intercept = 0, slope = 0;
    // Reading stops at the end or at the first text that is no number, so a short or garbled
    // answer shows up only in the count checked after the loop.
    while (lines >> intercept >> slope) {
        // Stops before the index below runs past the fits if the script answers too many lines.
        ASSERT_LT(checked, sets);
        const auto& [ourIntercept, ourSlope] = fits[static_cast<size_t>(checked)];
        // The tolerance is relative for large values and absolute below 1: an intercept of 40 may
        // differ by 4e-8, one of 0.01 by 1e-9.
        EXPECT_NEAR(ourIntercept, intercept, 1e-9 * std::max(1.0, std::fabs(intercept))) << "set " << checked;
        EXPECT_NEAR(ourSlope, slope, 1e-9 * std::max(1.0, std::fabs(slope))) << "set " << checked;
        ++checked;
    }
    EXPECT_EQ(checked, sets) << "the reference answered for every set";
}

} // namespace chart_numbers_test
