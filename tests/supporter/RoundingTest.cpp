/*
 * Checks the rounding functions for doubles and ints and a few integer helpers against hand-worked
 * values. The digit count n sets the unit: 2 means hundredths and -2 means hundreds. The double
 * tables run through one shared checker with a small tolerance, while limits and integer results
 * are mostly compared exactly. Several expected values are not plain mathematical rounding, so
 * callers may depend on those offsets.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "supporter/Rounding.h"

namespace {

struct DecimalCase {
    double x;
    int n;
    double expected;
};

// The function pointer lets one table check serve the whole double family. The name is passed
// along only to label a failure.
void ExpectCases(const char* name, double (*fn)(double, int), std::initializer_list<DecimalCase> cases) {
    for (const auto& c : cases)
        EXPECT_NEAR(fn(c.x, c.n), c.expected, 1e-12) << name << "(" << c.x << ", " << c.n << ")";
}

} // namespace

TEST(Rounding, RoundDecimalIsHalfAwayFromZeroWithBiasAndNudge) {
    ExpectCases("RoundDecimal", RoundDecimal,
                {
                    {2.5, 0, 3},
                    {-2.5, 0, -3},
                    {2.499999, 0, 3}, // the bias 0.500001 rounds this up
                    {2.4999989, 0, 2},
                    {1235, -1, 1240},
                    {-1235, -2, -1200},
                    {1.005, 2, 1.014}, // 1.01 plus the nudge of 0.004
                    {1.234, 2, 1.234}, // 1.23 + 0.004
                    {1.3888, 2, 1.394},
                    {35.28, 0, 35},
                    {0.0, 1, 0.04}, // zero moves up
                    {-1.25, 1, -1.34},
                    {1.23456789012345, 11, 1.23456789012}, // no nudge beyond 10 decimals
                });
    // What callers print at n decimals is the rounded value.
    char buf[32];
    // The nudge is under half a unit, so printing at the same number of places removes it: 2.684
    // prints as 2.68 and 0.14 as 0.1.
    std::snprintf(buf, sizeof buf, "%.2f", RoundDecimal(2.675, 2));
    EXPECT_STREQ(buf, "2.68");
    std::snprintf(buf, sizeof buf, "%.1f", RoundDecimal(0.05, 1));
    EXPECT_STREQ(buf, "0.1");
}

TEST(Rounding, TruncateRoundUpAndFloorDecimal) {
    // Truncation forgives a value just short of the next unit: 1.297 is 12.97 tenths and gives
    // 1.3, while 12.9 tenths is cut to 1.2.
    ExpectCases("TruncateDecimal", TruncateDecimal,
                {{1.29, 1, 1.2},
                 {1.297, 1, 1.3},
                 {-1.29, 1, -1.2},
                 {1299, -2, 1200},
                 {-1299, -2, -1200},
                 {7.9, 0, 7}});
    // At one place, 12.05 tenths lies in the dead zone and stays 1.2. At zero places there is
    // none, so 2.01 goes to 3. Negative values move away from zero.
    ExpectCases("RoundUpDecimal", RoundUpDecimal,
                {
                    {1.25, 1, 1.3},
                    {1.205, 1, 1.2}, // inside the dead zone of a tenth of the unit
                    {2.01, 0, 3},
                    {2.0, 0, 2},
                    {3000000000.0, 0, 3000000000.0},
                    {205, -2, 200},
                    {215, -2, 300},
                    {-1.25, 1, -1.3},
                    {21, -1, 30},
                    {20, -1, 20},
                });
    ExpectCases("FloorDecimal", FloorDecimal, {{-1.25, 1, -1.3}, {1.29, 1, 1.2}, {1.297, 1, 1.3}});
    EXPECT_NEAR(RoundDecimalByMode(1.25, 1, RoundingMode::Up), 1.3, 1e-12);
    EXPECT_NEAR(RoundDecimalByMode(1.29, 1, RoundingMode::Floor), 1.2, 1e-12);
    // A mode outside the known ones gives 0, not the unrounded value.
    EXPECT_EQ(RoundDecimalByMode(1.25, 1, 0), 0.0);
    EXPECT_EQ(RoundDecimalByMode(1.25, 1, 5), 0.0);
}

TEST(Rounding, DecimalFamilyStaysFiniteForExtremeDigitCounts) {
    for (int n : {400, 309, 2000000000, INT_MAX}) {
        EXPECT_EQ(RoundDecimal(1.5, n), 1.5) << n;
        EXPECT_EQ(TruncateDecimal(1.5, n), 1.5) << n;
        EXPECT_EQ(RoundUpDecimal(1.5, n), 1.5) << n;
    }
    // A unit this large swallows the value, so the result is 0 even for RoundUpDecimal, which
    // otherwise goes up to the next unit. INT_MIN is included because its negation does not fit an
    // int.
    for (int n : {-400, -309, INT_MIN}) {
        EXPECT_EQ(RoundDecimal(1e300, n), 0.0) << n;
        EXPECT_EQ(TruncateDecimal(-5.0, n), 0.0) << n;
        EXPECT_EQ(RoundUpDecimal(5.5, n), 0.0) << n;
    }
    // The quotient is compared because an absolute tolerance means nothing at this size.
    EXPECT_NEAR(RoundDecimal(1e308, -308) / 1e308, 1.0, 1e-9);
    EXPECT_TRUE(std::isnan(RoundDecimal(NAN, 2)));
    EXPECT_EQ(RoundUpDecimal(INFINITY, 2), INFINITY);
}

TEST(Rounding, IntegerFamily) {
    struct Case {
        int (*fn)(int, int);
        const char* name;
        int v, n, expected;
    };
    // RoundUpInteger and FloorInteger ignore a rest below a tenth of the unit: with hundreds, 105
    // stays 100 but 110 becomes 200. Zero or positive n leaves the value alone.
    const Case cases[] = {
        {RoundInteger, "Round", 125, -1, 130},
        {RoundInteger, "Round", -125, -1, -130},
        {RoundInteger, "Round", 124, -1, 120},
        {RoundUpInteger, "RoundUp", 105, -2, 100},
        {RoundUpInteger, "RoundUp", 110, -2, 200},
        {FloorInteger, "Floor", -105, -2, -100},
        {FloorInteger, "Floor", -110, -2, -200},
        {TruncateInteger, "Truncate", -199, -2, -100},
        {RoundInteger, "Round", 77, 0, 77},
        {RoundUpInteger, "RoundUp", 77, 5, 77},
        // Beyond the int range the result is clamped instead of overflowing.
        {RoundInteger, "Round", INT_MAX, -1, INT_MAX},
        {RoundInteger, "Round", INT_MIN, -1, INT_MIN},
        {TruncateInteger, "Truncate", INT_MIN, -1, -2147483640},
        {RoundUpInteger, "RoundUp", 1500000000, -10, INT_MAX},
        {RoundInteger, "Round", 1500000000, -10, 0},
        {RoundInteger, "Round", 5, INT_MIN, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.fn(c.v, c.n), c.expected) << c.name << "(" << c.v << ", " << c.n << ")";
    EXPECT_EQ(RoundIntegerByMode(125, -1, RoundingMode::HalfUp), 130);
    EXPECT_EQ(RoundIntegerByMode(125, -1, 9), 0);
}

TEST(Rounding, IsMultipleOfAndSmallHelpers) {
    EXPECT_TRUE(IsMultipleOf(6, 3));
    EXPECT_FALSE(IsMultipleOf(7, 3));
    EXPECT_TRUE(IsMultipleOf(0, 3));
    // A negative value is refused although 3 divides it, while a negative divisor, as in the next
    // check, is accepted.
    EXPECT_FALSE(IsMultipleOf(-6, 3));
    EXPECT_TRUE(IsMultipleOf(12, -4));
    EXPECT_TRUE(IsMultipleOf(0.3, 0.1)); // stepping at eight decimals absorbs binary noise
    // Inputs the stepping loop could never finish on answer at once.
    EXPECT_FALSE(IsMultipleOf(5, 0));
    EXPECT_FALSE(IsMultipleOf(1e-3, 1e-9));
    // Single steps of 3 would need 1e15 rounds here. Both this value and the next one are below
    // 2^53, so doubles hold them exactly.
    EXPECT_TRUE(IsMultipleOf(3e15, 3));
    EXPECT_FALSE(IsMultipleOf(3e15 + 1, 3));
    EXPECT_FALSE(IsMultipleOf(NAN, 3));

    EXPECT_EQ(AbsInt(-5), 5);
    // The true result, 2147483648, is one more than an int can hold, so it is clamped.
    EXPECT_EQ(AbsInt(INT_MIN), INT_MAX);
    EXPECT_EQ(RemainderInt(-7, 3), -1);
    EXPECT_EQ(RemainderInt(7, -3), 1);
    // The built-in % is undefined for a zero divisor and for INT_MIN with -1, so both cases have a
    // fixed answer of 0.
    EXPECT_EQ(RemainderInt(7, 0), 0);
    EXPECT_EQ(RemainderInt(INT_MIN, -1), 0);
}
