#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/ScratchFolder.h"
#include "support/TestProcess.h"
#include "supporter/DecimalNumber.h"
#include "supporter/TypedValues.h"
#include "supporter/ValueConvert.h"

namespace {

DecimalNumber Read(const char* text) {
    return DecimalNumber::FromText(CString(text));
}

// A value text with `decimals` digits after the point (none for 0), of up
// to `intDigits` digits before it, negative now and then.
std::string RandomValue(std::mt19937_64& rng, int intDigits, int decimals) {
    std::string v = rng() % 5 == 0 ? "-" : "";
    uint64_t limit = 1;
    for (int i = 0; i < intDigits; ++i)
        limit *= 10;
    v += std::to_string(rng() % limit);
    if (decimals > 0) {
        v += ".";
        for (int k = 0; k < decimals; ++k)
            v += static_cast<char>('0' + rng() % 10);
    }
    return v;
}

} // namespace

TEST(DecimalNumber, ReadsWhatTheNumberReaderReads) {
    struct Case {
        const char* text;
        const char* fixed;
        const char* shortText;
    } cases[] = {
        {"12.50", "12.500000000000", "12.5"},
        {"  -3", "-3.000000000000", "-3"},
        {"+.5", "0.500000000000", "0.5"},
        {"5.", "5.000000000000", "5"},
        {"1e3", "1000.000000000000", "1000"},
        {"1.5E-2", "0.015000000000", "0.015"},
        {"-0", "0.000000000000", "0"},
        {"0.0000000000004", "0.000000000000", "0"},
        {"0.0000000000015", "0.000000000002", "0.000000000002"},
        {"0.0000000000025", "0.000000000003", "0.000000000003"},
        {"-0.0000000000025", "-0.000000000003", "-0.000000000003"},
        {"123456789012345678901234567890.25", "123456789012345678901234567890.250000000000",
         "123456789012345678901234567890.25"},
        // Not wholly a number: 0, as StringToDouble reads it.
        {"", "0.000000000000", "0"},
        {"abc", "0.000000000000", "0"},
        {"1 ", "0.000000000000", "0"},
        {"1e", "0.000000000000", "0"},
        {"0x10", "0.000000000000", "0"},
        {"1,5", "0.000000000000", "0"},
    };
    for (const Case& c : cases) {
        const DecimalNumber n = Read(c.text);
        EXPECT_EQ(n.FixedText().ToUtf8(), c.fixed) << c.text;
        EXPECT_EQ(n.ShortText().ToUtf8(), c.shortText) << c.text;
        EXPECT_TRUE(n.IsExact()) << c.text;
    }
    // Beyond the decimal range the value is carried as the double it reads as.
    for (const char* text : {"1e300", "1234567890123456789012345678901234567890", "1e-30"}) {
        const DecimalNumber n = Read(text);
        EXPECT_FALSE(n.IsExact()) << text;
        EXPECT_EQ(n.FixedText(), DoubleToString(StringToDouble(CString(text)))) << text;
    }
}

TEST(DecimalNumber, ComparesAndDividesByValue) {
    EXPECT_EQ(Read("0.10").Compare(Read("0.1")), 0);
    EXPECT_LT(Read("-5").Compare(Read("-3")), 0);
    EXPECT_GT(Read("2.001").Compare(Read("2")), 0);
    EXPECT_LT(Read("1e300").Compare(Read("1e301")), 0) << "inexact values compare as doubles";
    EXPECT_TRUE(Read("0.01").IsPositive());
    EXPECT_FALSE(Read("-0").IsPositive());
    // Quotients are rounded half away from zero at the twelfth decimal.
    EXPECT_EQ(Read("7").DividedBy(3).FixedText().ToUtf8(), "2.333333333333");
    EXPECT_EQ(Read("-2").DividedBy(3).FixedText().ToUtf8(), "-0.666666666667");
    EXPECT_EQ(Read("0.000000000005").DividedBy(2).FixedText().ToUtf8(), "0.000000000003");
    EXPECT_EQ(Read("-0.000000000005").DividedBy(2).FixedText().ToUtf8(), "-0.000000000003");
    EXPECT_EQ(Read("0.000000000015").DividedBy(2).FixedText().ToUtf8(), "0.000000000008");
    EXPECT_EQ(Read("1").DividedBy(0).ShortText().ToUtf8(), "0");
    DecimalNumber big = Read("1e300");
    big += Read("0.1");
    EXPECT_FALSE(big.IsExact());
    EXPECT_EQ(big.ToDouble(), 1e300);
}

// Sums, running sums and averages of values with 0, 1 and 2 decimals (and
// of lists that mix them) read as python3's decimal module computes them:
// sums exactly, averages rounded half up (away from zero) at twelve
// decimals, as the number masks round, both
// written without trailing zeros.
TEST(DecimalNumber, TotalsAgreeWithPythonDecimal) {
    ZEL_REQUIRE_PYTHON_MODULE("decimal");
    std::mt19937_64 rng(20261219);
    std::vector<std::vector<std::string>> lists;
    for (int i = 0; i < 600; ++i) {
        const int decimals = i % 4; // 3: every value its own number of decimals
        const int length = 1 + static_cast<int>(rng() % 60);
        const int intDigits = 1 + static_cast<int>(rng() % 9);
        std::vector<std::string> list;
        for (int k = 0; k < length; ++k)
            list.push_back(
                RandomValue(rng, intDigits, decimals == 3 ? static_cast<int>(rng() % 3) : decimals));
        lists.push_back(std::move(list));
    }
    // A report of 100,000 rows of amounts with two decimals.
    std::vector<std::string> longList;
    for (int k = 0; k < 100000; ++k)
        longList.push_back(RandomValue(rng, 6, 2));
    lists.push_back(std::move(longList));

    std::ostringstream input;
    for (const auto& list : lists) {
        for (size_t k = 0; k < list.size(); ++k)
            input << (k ? " " : "") << list[k];
        input << "\n";
    }
    const zeltest::ScratchFolder scratch;
    const std::string path = scratch.File("decimal_totals");
    zeltest::WriteTextFile(path, input.str());

    // Per list: the sum, the average, then every running sum.
    const std::string script = "import sys\n"
                               "from decimal import Decimal, ROUND_HALF_UP, getcontext\n"
                               "getcontext().prec = 80\n"
                               "def short(d):\n"
                               "    s = format(d.quantize(Decimal('1e-12'), rounding=ROUND_HALF_UP), 'f')\n"
                               "    s = s.rstrip('0').rstrip('.')\n"
                               "    return '0' if s in ('-0', '') else s\n"
                               "for line in open(sys.argv[1]):\n"
                               "    values = [Decimal(v) for v in line.split()]\n"
                               "    running, total = [], Decimal(0)\n"
                               "    for v in values:\n"
                               "        total += v\n"
                               "        running.append(short(total))\n"
                               "    print(short(total), short(total / len(values)), ' '.join(running))\n";
    const zeltest::ProcessResult python = zeltest::RunProgram({zeltest::PythonProgram(), "-c", script, path});
    ASSERT_EQ(python.status, 0) << python.errors;
    std::istringstream expected(python.output);

    int checked = 0;
    int doublesDiffer = 0;
    for (const auto& list : lists) {
        std::string line;
        ASSERT_TRUE(std::getline(expected, line)) << "python printed fewer lines than lists";
        std::istringstream want(line);
        std::string wantSum, wantAverage, wantRunning;
        want >> wantSum >> wantAverage;
        DecimalNumber sum;
        double doubleSum = 0;
        for (const std::string& v : list) {
            sum += DecimalNumber::FromText(CString(v.c_str()));
            doubleSum += StringToDouble(CString(v.c_str()));
            ASSERT_TRUE(want >> wantRunning);
            ASSERT_EQ(sum.ShortText().ToUtf8(), wantRunning) << "running sum after " << v;
        }
        ASSERT_TRUE(sum.IsExact());
        EXPECT_EQ(sum.ShortText().ToUtf8(), wantSum);
        EXPECT_EQ(sum.FixedText(), DecimalNumber::FromText(CString(wantSum.c_str())).FixedText());
        EXPECT_EQ(sum.DividedBy(static_cast<int64_t>(list.size())).ShortText().ToUtf8(), wantAverage);
        if (TrimTrailingZeros(DoubleToString(doubleSum)).ToUtf8() != wantSum)
            ++doublesDiffer;
        ++checked;
    }
    EXPECT_EQ(checked, static_cast<int>(lists.size()));
    // The lists hold sums that adding doubles gets wrong in the shown digits.
    EXPECT_GT(doublesDiffer, 0);
    std::remove(path.c_str());
}
