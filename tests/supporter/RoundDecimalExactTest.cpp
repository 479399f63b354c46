/*
 * Checks RoundDecimalExact, which rounds the decimal value a double prints as, with halves going
 * away from zero. A fixed table covers known halves and limits, then 5000 generated cases go
 * through a scratch file to python3, and its answers are read back in the same order. Both tests
 * compare for equality, without a tolerance.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/ScratchFolder.h"
#include "support/TestProcess.h"
#include "supporter/Rounding.h"

TEST(RoundDecimalExact, HalvesOfTheDecimalValueGoAwayFromZero) {
    const struct {
        double x;
        int n;
        double expected;
    } cases[] = {
        {1.005, 2, 1.01},
        {2.675, 2, 2.68},
        {-2.675, 2, -2.68},
        {2.5, 0, 3},
        {-2.5, 0, -3},
        {2.4999989, 0, 2},
        {2.499999, 0, 2},
        {1.234, 2, 1.23},
        {1235, -1, 1240},
        {-1250, -2, -1300},
        {0.0049, 2, 0},
        {0.005, 2, 0.01},
        {9.995, 2, 10},
        {99999.5, 0, 1e5},
        {1e-320, 2, 0},
        {123.456, 20, 123.456},
        {5e15, -16, 10000000000000000.0},
        {4e15, -16, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundDecimalExact(c.x, c.n), c.expected) << c.x << " to " << c.n;
    // The nudge of RoundDecimal never reaches these results.
    EXPECT_EQ(RoundDecimalExact(1.234, 2), 1.23);
    EXPECT_NE(RoundDecimal(1.234, 2), 1.23);
    EXPECT_TRUE(std::isnan(RoundDecimalExact(std::nan(""), 2)));
    // Rounding to a unit of 1e308 would give 2e308, beyond the double range, so the input is
    // expected back unchanged.
    EXPECT_EQ(RoundDecimalExact(1.7976931348623157e308, -308), 1.7976931348623157e308);
}

// Random doubles of every size, rounded to -3..12 places, against python3's
// decimal ROUND_HALF_UP of the same shortest text.
TEST(RoundDecimalExact, AgreesWithPythonDecimalHalfUp) {
    // The fixed seed makes each run produce the same cases, so a failure can be repeated.
    std::mt19937_64 rng(7);
    std::vector<std::pair<double, int>> cases;
    for (int i = 0; i < 5000; ++i) {
        double x;
        if (i % 2 == 0) {
            // Short decimals, where exact halves are common.
            const long long units = static_cast<long long>(rng() % 20000001) - 10000000;
            // Units of 2675 with a power of 3, for example, give 2.675, a half at two places.
            x = static_cast<double>(units) / std::pow(10.0, static_cast<double>(rng() % 7));
        } else {
            std::uniform_real_distribution<double> mantissa(-10, 10);
            x = mantissa(rng) * std::pow(10.0, static_cast<double>(static_cast<int>(rng() % 20) - 8));
        }
        cases.push_back({x, static_cast<int>(rng() % 16) - 3});
    }
    std::ostringstream input;
    char buf[64];
    for (const auto& [x, n] : cases) {
        // Without a format, to_chars writes the shortest text that reads back as the same double.
        // Python thus sees 2.675 and not the binary value slightly beside it.
        auto res = std::to_chars(buf, buf + sizeof buf, x);
        input << std::string(buf, res.ptr) << " " << n << "\n";
    }
    const zeltest::ScratchFolder scratch;
    const std::string path = scratch.File("round_exact");
    zeltest::WriteTextFile(path, input.str());
    // quantize takes its places from the exponent of its argument: n = 2 gives 0.01 and n = -1
    // gives 1E+1.
    const std::string out = zeltest::RunCommand(
        "python3 -c \"import sys, decimal\n"
        "from decimal import Decimal, ROUND_HALF_UP\n"
        "decimal.getcontext().prec = 400\n"
        "for line in open(sys.argv[1]):\n"
        "    t, n = line.split()\n"
        "    print(repr(float(Decimal(t).quantize(Decimal(1).scaleb(-int(n)), rounding=ROUND_HALF_UP))))\n"
        "\" '" +
        path + "'");
    std::remove(path.c_str());
    std::istringstream lines(out);
    std::string want;
    for (const auto& [x, n] : cases) {
        ASSERT_TRUE(std::getline(lines, want)) << "python3 gave too few answers";
        // repr prints enough digits for strtod to restore the same double.
        const double expected = std::strtod(want.c_str(), nullptr);
        ASSERT_EQ(RoundDecimalExact(x, n), expected) << x << " to " << n << " (python " << want << ")";
    }
}
