/*
 * Checks three numeric guards at the values where a plain cast or sum would overflow, wrap or drop
 * a fraction. SaturatingCast always yields a value, pulled to the nearest end of the target type
 * when needed. TryCheckedCast reports failure instead, through a bool with an output argument or
 * through a result tested with has_value(). IsRangeInside decides whether an offset and a length
 * fit within a total.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/CheckedCast.h"

using platform::IsRangeInside;
using platform::SaturatingCast;
using platform::TryCheckedCast;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The outcome every saturating conversion of the code base shares. Hand
// copies it replaced differed at the edges: three sent NaN to INT_MIN and one
// sent the infinities to 0; NaN gives 0 and an infinity its end everywhere now.
TEST(CheckedCastTest, SaturatingCastFromFloatingHoldsTheEnds) {
    // Fractions are cut toward zero, so -2.9 gives -2. A double holds both int limits exactly,
    // which lets the rows step just inside and just outside them.
    struct Case {
        double in;
        int out;
    } cases[] = {
        {0.0, 0},
        {-0.9, 0},
        {2.9, 2},
        {-2.9, -2},
        {2147483646.5, 2147483646},
        {2147483647.0, INT32_MAX},
        {2147483648.0, INT32_MAX},
        {1e300, INT32_MAX},
        {kInf, INT32_MAX},
        {-2147483648.0, INT32_MIN},
        {-2147483649.0, INT32_MIN},
        {-kInf, INT32_MIN},
        {kNaN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaturatingCast<int>(c.in), c.out) << c.in;
    // 2^63 is the first double beyond int64_t: it must not reach the cast.
    EXPECT_EQ(SaturatingCast<int64_t>(9223372036854775808.0), INT64_MAX);
    // Unlike its positive twin, -2^63 is itself a valid int64_t, so this is an in-range value.
    EXPECT_EQ(SaturatingCast<int64_t>(-9223372036854775808.0), INT64_MIN);
    EXPECT_EQ(SaturatingCast<uint8_t>(-1.5f), 0);
    // Clamped, not reduced modulo 256, which would give 44.
    EXPECT_EQ(SaturatingCast<uint8_t>(300.0f), 255);
}

TEST(CheckedCastTest, SaturatingCastBetweenIntegersComparesValuesNotBits) {
    EXPECT_EQ(SaturatingCast<int>(int64_t{3000000000}), INT32_MAX);
    EXPECT_EQ(SaturatingCast<int>(int64_t{-3000000000}), INT32_MIN);
    EXPECT_EQ(SaturatingCast<int>(int64_t{-5}), -5);
    EXPECT_EQ(SaturatingCast<int>(size_t{SIZE_MAX}), INT32_MAX);
    // In a mixed comparison -1 would turn into 4294967295 and pass for the top of the range;
    // compared by value it is below 0.
    EXPECT_EQ(SaturatingCast<uint32_t>(-1), 0u);
    EXPECT_EQ(SaturatingCast<size_t>(int64_t{-1}), 0u);
    EXPECT_EQ(SaturatingCast<int64_t>(UINT64_MAX), INT64_MAX);
    EXPECT_EQ(SaturatingCast<uint64_t>(INT64_MAX), uint64_t{INT64_MAX});
}

TEST(CheckedCastTest, TryCheckedCastTakesOnlyExactValues) {
    int out = 7;
    EXPECT_FALSE(TryCheckedCast(int64_t{2147483648}, out));
    EXPECT_FALSE(TryCheckedCast(int64_t{-2147483649}, out));
    // These bits are the same as those of INT32_MIN, but the value is 2147483648, one above the
    // int range.
    EXPECT_FALSE(TryCheckedCast(uint32_t{0x80000000u}, out));
    EXPECT_FALSE(TryCheckedCast(2.5, out));
    EXPECT_FALSE(TryCheckedCast(2147483648.0, out));
    EXPECT_FALSE(TryCheckedCast(-2147483649.0, out));
    EXPECT_FALSE(TryCheckedCast(kNaN, out));
    EXPECT_FALSE(TryCheckedCast(kInf, out));
    EXPECT_EQ(out, 7) << "a failed cast leaves the target alone";

    EXPECT_TRUE(TryCheckedCast(int64_t{INT32_MIN}, out));
    EXPECT_EQ(out, INT32_MIN);
    EXPECT_TRUE(TryCheckedCast(2147483647.0, out));
    EXPECT_EQ(out, INT32_MAX);
    EXPECT_TRUE(TryCheckedCast(-2147483648.0, out));
    EXPECT_EQ(out, INT32_MIN);

    uint64_t big = 0;
    // 2^64 is the first double beyond uint64_t. UINT64_MAX rounds up to this same double, so a
    // "not greater than the maximum" test would let it through.
    EXPECT_FALSE(TryCheckedCast(18446744073709551616.0, big));
    EXPECT_FALSE(TryCheckedCast(-1, big));
    // The low 32 bits are all zero, so a truncating cast would pass this off as a valid 0.
    EXPECT_FALSE(TryCheckedCast<uint32_t>(int64_t{1} << 32).has_value());
    EXPECT_EQ(TryCheckedCast<uint32_t>(int64_t{0xFFFFFFFF}), 0xFFFFFFFFu);
    EXPECT_FALSE(TryCheckedCast<int64_t>(9223372036854775808.0).has_value());
    EXPECT_EQ(TryCheckedCast<int64_t>(-9223372036854775808.0), INT64_MIN);
}

TEST(CheckedCastTest, IsRangeInsideNeverWraps) {
    EXPECT_TRUE(IsRangeInside(0, 0, 0));
    // An empty range exactly at the end still counts as inside.
    EXPECT_TRUE(IsRangeInside(10, 0, 10));
    EXPECT_TRUE(IsRangeInside(4, 6, 10));
    EXPECT_FALSE(IsRangeInside(4, 7, 10));
    EXPECT_FALSE(IsRangeInside(11, 0, 10));
    EXPECT_FALSE(IsRangeInside(-1, 1, 10));
    EXPECT_FALSE(IsRangeInside(1, -1, 10));
    // 1 + UINT64_MAX wraps to 0, so testing offset + length against the total would wrongly accept
    // this. In the signed case below, the same sum would be undefined behaviour.
    EXPECT_FALSE(IsRangeInside(uint64_t{1}, UINT64_MAX, uint64_t{10}));
    EXPECT_FALSE(IsRangeInside(INT64_MAX, INT64_MAX, INT64_MAX));
    EXPECT_TRUE(IsRangeInside(INT64_MAX, 0, INT64_MAX));
}

} // namespace
