// Value-axis scaling: the documented cases as one table, the probability
// paper's fixed ticks, and a seeded sweep whose every scale an independent
// numpy checker confirms.

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "chart/AxisScaling.h"
#include "support/TestProcess.h"

namespace axis_scaling_test {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Labels are joined in their displayed form, so a comparison sees what the axis would print and
// not the raw doubles. Values that differ only below the seventh decimal come out the same, and an
// empty list gives an empty string.
std::string Join(const std::vector<double>& values) {
    std::string text;
    for (double v : values) {
        if (!text.empty())
            text += ' ';
        text += ChartNumberText(v).ToUtf8();
    }
    return text;
}

TEST(AxisScaling, NumberTextsRoundToSevenDecimals) {
    struct Case {
        double value;
        const char* text;
    };
    // The rows cover the edges of the rounding. 0.1 + 0.2 is slightly more than 0.3 as a double
    // and must lose that tail, while -0.0 and -1e-8 must not print as "-0". 0.00000005 is half a
    // unit of the seventh decimal and goes up, and 1e20 must be written without an exponent.
    const Case cases[] = {{2.5, "2.5"},
                          {3, "3"},
                          {0.1 + 0.2, "0.3"},
                          {-0.0, "0"},
                          {1e-8, "0"},
                          {-1e-8, "0"},
                          {0.00000005, "0.0000001"},
                          {-2.5, "-2.5"},
                          {1234567.125, "1234567.125"},
                          {1e20, "100000000000000000000"}};
    for (const Case& c : cases)
        EXPECT_EQ(ChartNumberText(c.value).ToUtf8(), c.text) << c.value;
}

TEST(AxisScaling, DocumentedCases) {
    // Rows are filled by position. Note that datamin comes before datamax, but automax comes
    // before automin; swapping two neighbours would still compile. A step of 0 leaves the choice
    // of step to the scaling.
    struct Case {
        const char* what;
        double datamin, datamax;
        bool automax, automin, zerostart, isonlyint;
        double step, givenmax;
        double expectedStep, expectedMin, expectedMax;
        const char* labels;
    };
    // An automatic maximum that already lies on a step moves one step further: 0 to 50 with step 5
    // ends at 55, while 0 to 99 with step 10 ends at 100. Without the zero start the lower end
    // gets the same room: 12 goes down to 10, then to 5. A given maximum is kept even off the
    // steps, so step 7 up to 40 ends in a shorter interval from 35 to 40.
    const Case cases[] = {
        {"3.2 to 45.3", 3.2, 45.3, true, true, true, false, 0, 0, 5, 0, 50, "0 5 10 15 20 25 30 35 40 45 50"},
        {"12 to 87", 12, 87, true, true, true, false, 0, 0, 10, 0, 90, "0 10 20 30 40 50 60 70 80 90"},
        {"small values", 0.001, 0.0453, true, true, true, false, 0, 0, 0.005, 0, 0.05,
         "0 0.005 0.01 0.015 0.02 0.025 0.03 0.035 0.04 0.045 0.05"},
        {"maximum on a step", 0, 50, true, true, true, false, 0, 0, 5, 0, 55,
         "0 5 10 15 20 25 30 35 40 45 50 55"},
        {"up to 100", 0, 100, true, true, true, false, 0, 0, 10, 0, 110,
         "0 10 20 30 40 50 60 70 80 90 100 110"},
        {"up to 99", 0, 99, true, true, true, false, 0, 0, 10, 0, 100, "0 10 20 30 40 50 60 70 80 90 100"},
        {"up to 1234", 0, 1234, true, true, true, false, 0, 0, 200, 0, 1400,
         "0 200 400 600 800 1000 1200 1400"},
        {"up to 7.5", 0, 7.5, true, true, true, false, 0, 0, 1, 0, 8, "0 1 2 3 4 5 6 7 8"},
        {"up to 3.7", 0, 3.7, true, true, true, false, 0, 0, 0.5, 0, 4, "0 0.5 1 1.5 2 2.5 3 3.5 4"},
        {"all 5", 5, 5, true, true, true, false, 0, 0, 0.5, 0, 5.5, "0 0.5 1 1.5 2 2.5 3 3.5 4 4.5 5 5.5"},
        {"all 0", 0, 0, true, true, true, false, 0, 0, 1, 0, 1, "0 1"},
        {"no zero start", 3.2, 45.3, true, true, false, false, 0, 0, 5, -5, 50,
         "-5 0 5 10 15 20 25 30 35 40 45 50"},
        {"12 to 40 no zero start", 12, 40, true, true, false, false, 0, 0, 5, 5, 45,
         "5 10 15 20 25 30 35 40 45"},
        {"whole numbers only", 0, 3, true, true, true, true, 0, 0, 1, 0, 4, "0 1 2 3 4"},
        {"nothing given", 0, 0, false, false, true, false, 0, 0, 1, 0, 11, "0 1 2 3 4 5 6 7 8 9 10 11"},
        {"given 0 to 45", 0, 45, false, false, true, false, 0, 45, 5, 0, 45, "0 5 10 15 20 25 30 35 40 45"},
        {"given step 7", 0, 40, true, true, true, false, 7, 0, 7, 0, 42, "0 7 14 21 28 35 42"},
        {"given step and range", 0, 40, false, false, true, false, 7, 40, 7, 0, 40, "0 7 14 21 28 35 40"},
        // Steps that are no steps fall back to the automatic one.
        {"negative step", 3.2, 45.3, true, true, true, false, -5, 0, 5, 0, 50,
         "0 5 10 15 20 25 30 35 40 45 50"},
        {"NaN step", 3.2, 45.3, true, true, true, false, kNaN, 0, 5, 0, 50, "0 5 10 15 20 25 30 35 40 45 50"},
        {"infinite step", 3.2, 45.3, true, true, true, false, kInf, 0, 5, 0, 50,
         "0 5 10 15 20 25 30 35 40 45 50"},
        // A range below the seventh decimal still ends; its labels all read 0.
        {"tiny range", 1e-9, 3e-9, true, true, true, false, 0, 0, 5e-10, 0, 3e-9, "0 0 0 0 0 0 0"},
        {"negative data", -45.3, -3.2, true, true, true, false, 0, 0, 5, -50, 0,
         "-50 -45 -40 -35 -30 -25 -20 -15 -10 -5 0"},
    };
    for (const Case& c : cases) {
        AxisScaleInput in;
        in.scalemin = c.datamin;
        in.scalemax = c.datamax;
        in.automax = c.automax;
        in.automin = c.automin;
        in.zerostart = c.zerostart;
        in.isonlyint = c.isonlyint;
        in.majorstep = c.step;
        in.givenmax = c.givenmax;
        const AxisScaleResult r = ScaleValueAxis(in);
        EXPECT_DOUBLE_EQ(r.majorstep, c.expectedStep) << c.what;
        // The tolerance is absolute, so it has to stay far below the smallest step in the table.
        // That is 5e-10 in the tiny range, 500 times the tolerance.
        EXPECT_NEAR(r.scalemin, c.expectedMin, 1e-12) << c.what;
        EXPECT_NEAR(r.scalemax, c.expectedMax, 1e-12) << c.what;
        EXPECT_EQ(Join(r.labels), c.labels) << c.what;
        // The count is of intervals, with a shortened last one counted whole: 40 / 7 is about 5.71
        // and gives 6. Subtracting 1e-9 keeps a quotient that rounding left just above a whole
        // number from being raised to the next one.
        EXPECT_EQ(r.tickcount, static_cast<int>(std::ceil((r.scalemax - r.scalemin) / r.majorstep - 1e-9)))
            << c.what;
    }
}

TEST(AxisScaling, AGivenStepTooFineForTheRangeMakesAtMost101Labels) {
    AxisScaleInput in;
    in.scalemin = 0;
    in.scalemax = 1000;
    in.givenmax = 1000;
    in.automax = in.automin = false;
    // This step would cut the range into a million intervals. The expected result has 100
    // intervals of 10, hence 101 labels with both ends counted.
    in.majorstep = 0.001;
    in.minorstep = 0.0001;
    const AxisScaleResult r = ScaleValueAxis(in);
    EXPECT_EQ(r.labels.size(), 101u);
    EXPECT_DOUBLE_EQ(r.majorstep, 10);
    EXPECT_EQ(r.tickcount, 100);
    EXPECT_LE(r.minorvalues.size(), 101u);
    EXPECT_DOUBLE_EQ(r.labels.back(), 1000);
}

TEST(AxisScaling, ProbabilityPaperTicks) {
    std::string normal;
    std::string fractions;
    // The same ticks are labelled twice: the second argument 0 gives percent and 1 gives
    // fractions. The trailing space after each label is part of the expected strings.
    for (const ProbabilityPaperTick& t : ProbabilityPaperTicks(0)) {
        normal += ProbabilityPaperLabel(t.percent, 0).ToUtf8() + " ";
        fractions += ProbabilityPaperLabel(t.percent, 1).ToUtf8() + " ";
    }
    EXPECT_EQ(normal, "1 5 10 20 30 40 50 60 70 80 90 95 99 ");
    EXPECT_EQ(fractions, "0.01 0.05 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 0.95 0.99 ");
    EXPECT_DOUBLE_EQ(ProbabilityPaperTicks(0).back().position, 4.658);
    // The Weibull positions are ln(-ln(1 - p)) shifted so that 1 percent is 0.
    for (const ProbabilityPaperTick& t : ProbabilityPaperTicks(1))
        EXPECT_NEAR(t.position, std::log(-std::log(1 - t.percent / 100.0)) + 4.600149226776574, 1e-12)
            << t.percent;
    // The size is checked as well because the loop above would pass without testing anything if
    // the list were empty.
    EXPECT_EQ(ProbabilityPaperTicks(1).size(), 14u);
    EXPECT_TRUE(ProbabilityPaperTicks(2).empty());
}

// One seeded input of the sweep.
AxisScaleInput SweepInput(std::mt19937_64& random) {
    // Every draw advances the shared generator, so adding, removing or reordering one changes all
    // inputs after it. The distribution's algorithm is left to the standard library, so the same
    // seed may give other inputs on another platform.
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    auto chance = [&](double p) { return uniform(0, 1) < p; };
    const double magnitudes[] = {1e-12, 1e-8, 1e-3, 1, 37, 1e4, 1e9, 1e30, 1e150, 1e300};
    const double magnitude = magnitudes[random() % 10] * uniform(0.1, 10);
    double a = uniform(0, 1) * magnitude;
    double b = uniform(0, 1) * magnitude;
    switch (random() % 6) {
    case 0: // positive
        break;
    case 1: // negative
        a = -a;
        b = -b;
        break;
    case 2: // across zero
        a = -a;
        break;
    case 3: // equal ends
        b = a * (chance(0.5) ? 1 : -1);
        a = b;
        break;
    case 4: // one-sided: one end at zero
        b = 0;
        break;
    default: // beyond the double range a scale can hold
        // With -max and a large positive b, the difference between the ends overflows to infinity,
        // so the scaling also meets ranges that a double cannot hold.
        a = chance(0.5) ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
        break;
    }
    AxisScaleInput in;
    in.scalemax = std::max(a, b);
    in.scalemin = std::min(a, b);
    if (chance(0.1))
        std::swap(in.scalemax, in.scalemin); // a given range turned round
    in.automax = chance(0.7);
    in.automin = chance(0.7);
    // This is set after the possible swap, so for a reversed range the given maximum is the lower
    // of the two ends.
    in.givenmax = in.automax ? 0 : in.scalemax;
    in.zerostart = chance(0.5);
    in.isonlyint = chance(0.25);
    in.headroom = chance(0.9);
    if (chance(0.35)) {
        // The small addition keeps the range above zero when both ends are equal. Otherwise the
        // steps derived from it would be 0, which means no given step.
        const double range = std::fabs(in.scalemax - in.scalemin) + magnitude * 1e-3;
        switch (random() % 5) {
        case 0:
            in.majorstep = range / uniform(1, 15);
            break;
        case 1:
            // Such a step asks for roughly ten thousand to a billion intervals, so the limit on
            // labels has to take effect.
            in.majorstep = range * uniform(1e-9, 1e-4); // far too fine
            break;
        case 2:
            in.majorstep = -range;
            break;
        case 3:
            in.majorstep = chance(0.5) ? kNaN : kInf;
            break;
        default:
            in.majorstep = range * uniform(1, 3); // wider than the range
            break;
        }
    }
    // Divisors from 2 to 400 give minor steps on both sides of the limit of 101 values; one in
    // five of these inputs gets a negative step instead.
    if (chance(0.3))
        in.minorstep = chance(0.8) ? std::fabs(in.scalemax - in.scalemin + magnitude) / uniform(2, 400) : -1;
    return in;
}

TEST(AxisScaling, SweepIsConfirmedByAnIndependentChecker) {
    ZEL_REQUIRE_PYTHON_MODULE("numpy");
    std::mt19937_64 random(0x5ca1e);
    std::ostringstream out;
    // Seventeen significant digits are enough to restore any double exactly, so the checker works
    // on the same values as the scaling.
    out << std::setprecision(17);
    constexpr int kInputs = 10000;
    for (int i = 0; i < kInputs; ++i) {
        const AxisScaleInput in = SweepInput(random);
        const AxisScaleResult r = ScaleValueAxis(in);
        // The index in the message identifies the failing input, since the fixed seed repeats the
        // sequence.
        ASSERT_LE(r.labels.size(), 101u) << i;
        ASSERT_LE(r.minorvalues.size(), 101u) << i;
        // Each input becomes one line in three parts split by bars: the input, the scale with its
        // labels, and the minor values. The checker reads the fields by position, so their order
        // must change in both places together. A step may appear as nan or inf.
        out << in.scalemax << ' ' << in.scalemin << ' ' << in.givenmax << ' ' << in.majorstep << ' '
            << in.minorstep << ' ' << in.automax << ' ' << in.automin << ' ' << in.zerostart << ' '
            << in.isonlyint << " | " << r.majorstep << ' ' << r.scalemin << ' ' << r.scalemax << ' '
            << r.tickcount << ' ' << r.labels.size();
        // The number of labels is written ahead of them, so a reader knows where the list of
        // varying length ends.
        for (double v : r.labels)
            out << ' ' << v;
        out << " | " << r.minorvalues.size();
        for (double v : r.minorvalues)
            out << ' ' << v;
        out << '\n';
    }
    const zeltest::ProcessResult result = zeltest::RunProgram(
        {zeltest::PythonProgram(), std::string(ZEL_TEST_DATA_DIR) + "/chart/axis/scale_checker.py"},
        out.str());
    ASSERT_EQ(result.status, 0) << result.errors;
    // Comparing the count as well makes a checker that stops early fail, even if it exits with
    // status 0. The message is cut to 3000 characters to keep a long list of complaints readable.
    EXPECT_EQ(result.output, "checked " + std::to_string(kInputs) + "\n") << result.output.substr(0, 3000);
}

} // namespace axis_scaling_test
