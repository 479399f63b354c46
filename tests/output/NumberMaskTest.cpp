#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "MaskCases.h"
#include "output/NumberMask.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace {

using zeltest::MaskCase;

void ExpectNumberFormats(std::initializer_list<MaskCase> cases) {
    zeltest::ExpectMaskFormats(FormatNumberMask, cases);
}

} // namespace

TEST(NumberMask, WorkedExamples) {
    ExpectNumberFormats({
        {"1234.5", "#,##0.00", "1,234.50"},
        {"1234567.891", "#,##0", "1,234,568"},
        {"-1234567.891", "#,##0", "-1,234,568"},
        {"0", "#,##0", "0"},
        {"0", "#,###", ""},
        {"0.5", "#.##", ".5"},
        {"0.125", "0.00", "0.13"},
        {"7", "000", "007"},
        {"3.14159", "0.0#", "3.14"},
        {"3.1", "0.0#", "3.1"},
        {"3", "0.0#", "3.0"},
        {"abc", "#,##0.00", "0.00"},
        {"1234.5", "$#,##0.00", "$1,234.50"},
        {"1234567", "#,##0원", "1,234,567원"},
        {"1234.5", "#.##0,00^.^,", "1.234,50"},
        {"1234.5", "# ##0,00^ ^,", "1 234,50"},
        {"1234567.891", "#,##0.00^2,^.", "12,34,567.891"},
        {"1234567", "#,##0.00^2,^.", "12,34,567"},
        {"5", "#0#", ""},
    });
}

TEST(NumberMask, DigitPatternsEdgeCases) {
    ExpectNumberFormats({
        {"12 ", "#,##0", "0"}, // a trailing blank is not a number
        {" 12", "#,##0", "12"},
        {"-0.001", "0.00", "-0.00"},
        {"1.5", "0.###", "1.5"},
        {"1.50", "0.###", "1.5"},
        {"1.5", "0.000", "1.500"},
        {"2.675", "0.00", "2.68"},
        {"12345", "###", "12345"},
        {"1234567", "#,##0", "1,234,567"},
        {"123456", "#,#0", "12,34,56"},
        {"1234567", "#,##,##0", "1,234,567"}, // only the last group counts
        {"1234567", "#,##0 USD", "1,234,567 USD"},
        {"1234", "0-0", "1234-"},
        {"0.125", "0.00%", "0.13%"},
        {"007.5", "0.0", "7.5"},
        {"12", "#,##0", "12"},
        {"1e3", "#,##0", "1,000"},
        {"0.105", "0.0#", "0.11"},
        {"1.04", "0.0#", "1.04"},
        {"1.001", "0.0#", "1.0"},
        {"99.999", "#,##0.00", "100.00"},
        {"-5", "0.0", "-5.0"},
        {"0", "0.##", "0"},
        {"5", "0##", ""},
        {"5", "0.#0", ""},
        {"1", "[#] items (#)", "1"}, // three literal runs: the value unchanged
        {"42", "No 0", "No 42"},
        {"", "#,##0", "0"},
        // Written as a number but too large to calculate with: shown as
        // given, never as a 0 that would pass for the figure.
        {"1e309", "#,##0.00", "1e309"},
        {" -1E+400", "#,##0.00", "-1E+400"},
        {"999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "99999999999999999999999",
         "#,##0",
         "999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "99999999999999999999999"},
        {"1e-400", "0.00", "0.00"}, // too small is as good as 0
        {"1e309x", "#,##0.00", "0.00"},
    });
}

TEST(NumberMask, PatternsThatStartAtTheDecimalPoint) {
    ExpectNumberFormats({
        {"0.5", ".00", ".50"},
        {"12.345", ".00", "12.35"},
    });
}

TEST(NumberMask, SeparatorMarkers) {
    ExpectNumberFormats({
        {"-1234567.5", "#,##0.00^2,^.", "-12,34,567.5"},
        {"-123.5", "#,##0.00^2,^.", "-123.5"},
        {"1234567.25", "#,##0.00^2,^,", "12,34,567,25"},
        {"1234.5", "€ #.##0,00^.^,", "€ 1.234,50"},
        // One marker, or three: the pattern before the first, standard separators.
        {"1234.5", "#,##0.00^", "1,234.50"},
        {"1234.5", "#,##0.00^.^,^x", "1,234.50"},
        // A leading "^" is no marker (and is a literal run).
        {"1234.5", "^#,##0.00", "^1,234.50"},
        // An empty decimal separator keeps "."; an empty group separator
        // writes the groups without one.
        {"1234.5", "#.##0^.^", "1.235"},
        {"1234.5", "#,##0.00^^", "1234.50"},
    });
}

TEST(NumberMask, KoreanKeywords) {
    ExpectNumberFormats({
        {"12345.67", "금 krnum 원정", "금 일만이천삼백사십오 원정"},
        {"abc", "krnum", ""},
        {"01012345678", "TEL: krphone", "TEL: 010-1234-5678"},
        {"0212345678", "krphone", "02-1234-5678"},
        {"12345", "krphone", "12345"},
    });
}

TEST(NumberMask, TwoDigitGroups) {
    EXPECT_EQ(FormatTwoDigitGroups(CString("123456789.5"), CString(",")).ToUtf8(), "12,34,56,789,5");
    EXPECT_EQ(FormatTwoDigitGroups(CString("1234"), CString(".")).ToUtf8(), "1,234");
    EXPECT_EQ(FormatTwoDigitGroups(CString("999"), CString(".")).ToUtf8(), "999");
}

// Decimal values of up to five digits more than the mask shows, checked
// against python3's decimal module rounding half up: the bias and the
// nudge of the number masks never change a shown digit of such values.
TEST(NumberMask, RoundingAgreesWithPythonDecimalHalfUp) {
    struct MaskSpec {
        const char* mask;
        int decimals;
        bool grouped;
    };
    const MaskSpec masks[] = {{"0", 0, false},        {"0.0", 1, false},     {"0.00", 2, false},
                              {"#,##0.000", 3, true}, {"#,##0.00", 2, true}, {"#,##0", 0, true}};
    std::mt19937_64 rng(20240305);
    std::vector<std::string> values;
    for (int i = 0; i < 4000; ++i) {
        const int intDigits = static_cast<int>(rng() % 8);
        const int fracDigits = 1 + static_cast<int>(rng() % 7);
        std::string v = (rng() % 4 == 0) ? "-" : "";
        v += std::to_string(intDigits == 0 ? 0 : rng() % static_cast<uint64_t>(std::pow(10, intDigits)));
        v += ".";
        for (int k = 0; k < fracDigits; ++k)
            v += static_cast<char>('0' + rng() % 10);
        // Exact halves are the cases that matter most.
        if (i % 5 == 0)
            v.back() = '5';
        values.push_back(v);
    }
    std::ostringstream input;
    for (const auto& v : values)
        input << v << "\n";
    const zeltest::ScratchFolder scratch;
    const std::string path = scratch.File("number_mask_values");
    zeltest::WriteTextFile(path, input.str());

    for (const MaskSpec& spec : masks) {
        std::ostringstream script;
        script << "python3 -c \""
               << "import sys\n"
               << "from decimal import Decimal, ROUND_HALF_UP\n"
               << "q = Decimal(1).scaleb(-" << spec.decimals << ")\n"
               << "for line in open(sys.argv[1]):\n"
               << "    d = Decimal(line.strip()).quantize(q, rounding=ROUND_HALF_UP)\n"
               << "    print(format(d, '" << (spec.grouped ? "," : "") << "f'))\n"
               << "\" '" << path << "'";
        std::istringstream expected(zeltest::RunCommand(script.str()));
        int checked = 0;
        std::string want;
        for (const auto& v : values) {
            // Only values with at most five digits below the shown ones.
            const size_t dot = v.find('.');
            const bool inRange = static_cast<int>(v.size() - dot - 1) <= spec.decimals + 5;
            ASSERT_TRUE(std::getline(expected, want)) << spec.mask;
            if (!inRange)
                continue;
            ASSERT_EQ(FormatNumberMask(CString(v.c_str()), CString(spec.mask)).ToUtf8(), want)
                << "value " << v << " mask " << spec.mask;
            ++checked;
        }
        EXPECT_GT(checked, 1000) << spec.mask;
    }
    std::remove(path.c_str());
}
