// round, trunc, ceil and floor on values beyond the 32-bit range, negative
// ones, whole ones and those of 10^15 and more, written by both evaluators
// and checked against python3's decimal module working on the same double.
// The digit after the kept ones is kept clear of every edge (the half of
// rounding, the tenth of ceil's dead zone), where the engine's bias and
// nudge decide on purpose.

#include <gtest/gtest.h>

#include "expression/PrintCString.h"

#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "expression/ExprEvaluator.h"
#include "expression/TextExpression.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace {

struct NumberCase {
    std::string function;
    std::string value;
    int decimals = 0;
    std::string Expression() const { return function + "(" + value + ", " + std::to_string(decimals) + ")"; }
};

// Values of `digits` integer digits, with the digit right after the kept
// ones one of 2, 3, 6 and 7 (or, for `whole`, no fraction at all).
std::vector<NumberCase> MakeCases() {
    std::mt19937_64 rng(20261228);
    const auto digit = [&] { return static_cast<char>('0' + rng() % 10); };
    std::vector<NumberCase> cases;
    const char* const functions[] = {"round", "trunc", "ceil", "floor"};
    for (int i = 0; i < 2400; ++i) {
        NumberCase c;
        c.function = functions[i % 4];
        const int digits = 1 + static_cast<int>(rng() % 16);
        // Decimals a double still holds at that size; from 10^15 up only
        // thousands and ten thousands are sure.
        if (digits >= 16) {
            c.decimals = -3 - static_cast<int>(rng() % 2);
        } else {
            const int most = std::clamp(14 - digits, 0, 3);
            c.decimals =
                static_cast<int>(rng() % static_cast<uint64_t>(most + 1)) - static_cast<int>(rng() % 3);
        }
        c.decimals = std::max(c.decimals, 1 - digits);
        // Sixteen digits stay below 2^53, where a double still holds every whole number.
        std::string text(1, static_cast<char>('1' + rng() % (digits == 16 ? 8 : 9)));
        for (int k = 1; k < digits; ++k)
            text += digit();
        const bool whole = i % 7 == 0 && c.decimals >= 0;
        if (!whole) {
            const int fraction = std::max(c.decimals, 0) + 2;
            text += ".";
            for (int k = 0; k < fraction; ++k)
                text += digit();
            // The first digit that is not kept.
            const size_t at = static_cast<size_t>(digits + c.decimals) + (c.decimals >= 0 ? 1 : 0);
            text[at] = "2367"[rng() % 4];
        }
        c.value = (rng() % 3 == 0 ? "-" : "") + text;
        cases.push_back(c);
    }
    // The values of the report that showed a point with nothing after it.
    cases.push_back({"round", "3000000000.2", 0});
    cases.push_back({"trunc", "5000000000.7", 0});
    cases.push_back({"ceil", "3000000000.0", 0});
    cases.push_back({"floor", "-3000000000.2", 0});
    cases.push_back({"round", "-2147483649.4", 0});
    cases.push_back({"round", "1234567890123456", 2});
    return cases;
}

// What python3's decimal module makes of each case: the double the value
// text reads as, rounded to the decimals by the function's rule, written
// without trailing zeros after the point, without a point nothing follows,
// and without the sign of a zero.
std::vector<std::string> PythonResults(const std::vector<NumberCase>& cases) {
    std::ostringstream input;
    for (const NumberCase& c : cases)
        input << c.function << " " << c.value << " " << c.decimals << "\n";
    const zeltest::ScratchFolder scratch;
    const std::string path = scratch.File("large_number_cases");
    zeltest::WriteTextFile(path, input.str());
    const char* script = R"(
import sys
from decimal import Decimal, ROUND_HALF_UP, ROUND_DOWN, ROUND_UP, ROUND_FLOOR, getcontext
getcontext().prec = 80
modes = {"round": ROUND_HALF_UP, "trunc": ROUND_DOWN, "ceil": ROUND_UP, "floor": ROUND_FLOOR}
for line in open(sys.argv[1]):
    function, value, decimals = line.split()
    d = Decimal(float(value)).quantize(Decimal(1).scaleb(-int(decimals)), rounding=modes[function])
    text = format(d, "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    if text == "-0":
        text = "0"
    print(text)
)";
    std::istringstream out(zeltest::RunProgram({zeltest::PythonProgram(), "-c", script, path}).output);
    std::vector<std::string> results;
    for (std::string line; std::getline(out, line);)
        results.push_back(line);
    return results;
}

TEST(LargeNumberText, RoundingFunctionsAgreeWithPythonDecimal) {
    const std::vector<NumberCase> cases = MakeCases();
    const std::vector<std::string> expected = PythonResults(cases);
    ASSERT_EQ(expected.size(), cases.size()) << "python3 printed nothing for some cases";
    ExpressionContext context;
    size_t beyond = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        const NumberCase& c = cases[i];
        const std::string expression = c.Expression();
        std::unique_ptr<ExprNode> tree = ParseExpression(CString::FromUtf8(expression));
        EXPECT_EQ(EvaluateExpressionTree(context, tree.get()).ToUtf8(), expected[i]) << expression;
        EXPECT_EQ(EvaluateExpressionText(context, CString::FromUtf8(expression)).ToUtf8(), expected[i])
            << expression << " (text evaluator)";
        beyond += c.value.size() > 11 ? 1 : 0;
    }
    EXPECT_GT(beyond, 1000u);
}

} // namespace
