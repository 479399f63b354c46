#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repository/component/CrosstabAggregates.h"
#include "supporter/ExpressionScan.h"

namespace {

std::vector<CString> AggregateInputs(std::initializer_list<const char*> texts) {
    std::vector<CString> values;
    for (const char* t : texts)
        values.emplace_back(t);
    return values;
}

TEST(CrosstabAggregates, ParseAggregateNameTestsNamesInFixedOrder) {
    struct Case {
        const char* text;
        int kind;
    };
    const Case cases[] = {
        {"sum(:DATA)", 1}, {"count(:X)", 2},   {"max(a)", 3},        {"min(a)", 4},        {"avg(a)", 5},
        {"COUNT(x)", 0},   {"avg(max(x))", 3}, {"avg(x)+sum(y)", 1}, {"groupcount(x)", 2}, {"sum", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseAggregateName(CString(c.text)), c.kind) << c.text;
}

TEST(CrosstabAggregates, KindOfFormulaReadsTheInnermostCallName) {
    struct Case {
        const char* formula;
        int kind;
    };
    const Case cases[] = {
        {"sum(:DATA)", kCrosstabSum},
        {"count(:DATA)", kCrosstabCount},
        {"1+avg(:DATA)", kCrosstabAvg},
        {"a&&min(x)", kCrosstabMin},
        {"f(1,max(x))", kCrosstabMax},
        // The name is the call right before the first ")".
        {"round(sum(x),2)", kCrosstabSum},
        {"sum(max(x))", kCrosstabMax},
        // Quoted text is skipped while looking for the brackets.
        {"first(')')", kCrosstabJoin},
        {"sum(')')", kCrosstabSum},
        {"first(x)", kCrosstabJoin},
        {"SUM(x)", kCrosstabJoin},
        {"sum", kCrosstabJoin},
        {"(x)", kCrosstabJoin},
        {"sum(x", kCrosstabJoin},
        {" sum(x)", kCrosstabJoin},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AggregateKindOfFormula(CString(c.formula)), c.kind) << c.formula;
}

TEST(CrosstabAggregates, ValueListResults) {
    struct Case {
        std::vector<CString> values;
        const char* formula;
        const char* result;
    };
    const Case cases[] = {
        {AggregateInputs({"1", "2", "4"}), "avg(x)", "2.333333333333"},
        {AggregateInputs({"1", "2", "4"}), "sum(x)", "7"},
        {AggregateInputs({"1", "2", "4"}), "max(x)", "4"},
        {AggregateInputs({"1", "2", "4"}), "min(x)", "1"},
        {AggregateInputs({"-5", "-3"}), "max(x)", "-3"},
        {AggregateInputs({"-5", "-3"}), "min(x)", "-5"},
        // A maximum starts from the first value, not from 0.
        {AggregateInputs({"-5"}), "max(x)", "-5"},
        {AggregateInputs({"a", "b"}), "first(x)", "a b"},
        {AggregateInputs({"a", "b"}), "nothing", "a b"},
        {AggregateInputs({"a", "", "b"}), "first(x)", "a  b"},
        // A cell shows the decimals its values have, without trailing zeros
        // and without the binary remainders of adding doubles.
        {AggregateInputs({"2.5", "x"}), "sum(x)", "2.5"},
        {AggregateInputs({"12.5"}), "sum(x)", "12.5"},
        {AggregateInputs({"0.1", "0.2"}), "sum(x)", "0.3"},
        {AggregateInputs({"0.1", "0.2"}), "avg(x)", "0.15"},
        {AggregateInputs({"1.10", "2.20", "3.30"}), "sum(x)", "6.6"},
        {AggregateInputs({"0.10", "0.1"}), "max(x)", "0.1"},
        {AggregateInputs({"1", "0", "1"}), "count(x)", "2"},
        {AggregateInputs({"abc"}), "sum(x)", "0"},
        // Whole results are written in full as 64-bit integers.
        {AggregateInputs({"3000000000", "2000000000"}), "sum(x)", "5000000000"},
        {AggregateInputs({"-4000000000"}), "min(x)", "-4000000000"},
        {AggregateInputs({"9000000000000000000", "9000000000000000000"}), "sum(x)", "18000000000000000000"},
        // Over no values: 0, except the average, which has no value.
        {{}, "sum(x)", "0"},
        {{}, "count(x)", "0"},
        {{}, "max(x)", "0"},
        {{}, "min(x)", "0"},
        {{}, "avg(x)", ""},
        {{}, "first(x)", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AggregateValueList(c.values, CString(c.formula)), CString(c.result)) << c.formula;
        CStringArray array(c.values.begin(), c.values.end());
        EXPECT_EQ(AggregateValueArray(array, CString(c.formula)), CString(c.result)) << c.formula;
    }
}

TEST(CrosstabAggregates, JoinedValuesSplitAtHashes) {
    EXPECT_EQ(AggregateJoinedValues(CString("3#4"), CString("sum(:DATA)")), CString("7"));
    EXPECT_EQ(AggregateJoinedValues(CString(""), CString("sum(:DATA)")), CString(""));
    EXPECT_EQ(AggregateJoinedValues(CString("3##4"), CString("count(:DATA)")), CString("7"));
    EXPECT_EQ(AggregateJoinedValues(CString("3##4"), CString("avg(:DATA)")), CString("2.333333333333"));
    EXPECT_EQ(AggregateJoinedValues(CString("a#b"), CString("first(:DATA)")), CString("a b"));
}

TEST(CrosstabAggregates, AccumulateAggregateSteps) {
    auto run = [](int kind, std::initializer_list<double> values) {
        double a = 0;
        int taken = 0;
        for (double v : values)
            a = AccumulateAggregate(a, v, kind, taken++);
        return a;
    };
    EXPECT_EQ(run(kCrosstabCount, {1, 0, 1}), 2);
    EXPECT_EQ(run(kCrosstabCount, {5, -2}), -1) << "only positive values count as 1";
    EXPECT_EQ(run(kCrosstabSum, {1.5, 2}), 3.5);
    EXPECT_EQ(run(kCrosstabAvg, {1.5, 2}), 3.5) << "the caller divides";
    EXPECT_EQ(run(kCrosstabMax, {-5, -3, -4}), -3);
    EXPECT_EQ(run(kCrosstabMin, {-5, -3, -7}), -7);
    EXPECT_EQ(run(kCrosstabMax, {-5}), -5);
    EXPECT_EQ(run(kCrosstabJoin, {4, 5}), 0);
}

// The decimal steps agree with the double ones, and a sum of values with
// two decimals keeps exactly two.
TEST(CrosstabAggregates, AccumulateAggregateDecimalSteps) {
    auto run = [](int kind, std::initializer_list<const char*> values) {
        DecimalNumber a;
        int taken = 0;
        for (const char* v : values)
            a = AccumulateAggregate(a, DecimalNumber::FromText(CString(v)), kind, taken++);
        return a.ShortText();
    };
    EXPECT_EQ(run(kCrosstabCount, {"1", "0", "1"}), CString("2"));
    EXPECT_EQ(run(kCrosstabCount, {"5", "-2"}), CString("-1")) << "only positive values count as 1";
    EXPECT_EQ(run(kCrosstabSum, {"1.5", "2"}), CString("3.5"));
    EXPECT_EQ(run(kCrosstabSum, {"1234.56", "1000.97", "1256"}), CString("3491.53"));
    EXPECT_EQ(run(kCrosstabMax, {"-5", "-3", "-4"}), CString("-3"));
    EXPECT_EQ(run(kCrosstabMin, {"-5", "-3", "-7"}), CString("-7"));
    EXPECT_EQ(run(kCrosstabJoin, {"4", "5"}), CString("0"));
}

TEST(CrosstabAggregates, AccumulatorMatchesTheValueList) {
    // Values arriving one by one give exactly what the list gives.
    const std::vector<CString> values = AggregateInputs({"0.1", "0.2", "0.3", "1e16", "-1e16", "x", "7"});
    for (int kind : {kCrosstabSum, kCrosstabCount, kCrosstabMax, kCrosstabMin, kCrosstabAvg}) {
        static const char* const formulas[] = {"", "sum(x)", "count(x)", "max(x)", "min(x)", "avg(x)"};
        CrosstabValueAccumulator accumulator(kind);
        for (const CString& v : values)
            accumulator.Add(v);
        EXPECT_EQ(accumulator.Result(), AggregateValueList(values, CString(formulas[kind]))) << kind;
        EXPECT_EQ(accumulator.GetCount(), 7);
    }
}

TEST(CrosstabAggregates, ResultForms) {
    auto valueList = [](const char* text) {
        return FormatValueListResult(DecimalNumber::FromText(CString(text))).ToUtf8();
    };
    EXPECT_EQ(valueList("2.0"), "2");
    EXPECT_EQ(valueList("-0"), "0");
    EXPECT_EQ(valueList("2.50"), "2.5");
    EXPECT_EQ(valueList("3491.530"), "3491.53");
    EXPECT_EQ(valueList("9223372036854775808"), "9223372036854775808") << "beyond the int64 range";
    EXPECT_EQ(valueList("-9223372036854775808"), "-9223372036854775808");
    EXPECT_EQ(FormatSubtotalResult(2.0), CString("2.000000000000"));
    EXPECT_EQ(FormatSubtotalResult(DecimalNumber::FromText(CString("3491.53"))),
              CString("3491.530000000000"));
}

TEST(ExpressionScan, QuotesAndOperators) {
    EXPECT_EQ(FindCharOutsideQuotes(CString("a')'b)"), u')', 0), 5);
    EXPECT_EQ(FindLastCharOutsideQuotes(CString("f(a,'(',g(b"), u'('), 9);
    EXPECT_EQ(FindLastCharOutsideQuotes(CString("'('"), u'('), -1);
    EXPECT_EQ(FindLastOperator(CString("a+b*'-'c")), 3);
    EXPECT_EQ(FindLastOperatorOrBracket(CString("a+f(b,c")), 5);
    EXPECT_EQ(FindLastOperatorOrBracket(CString("a||b")), 1);
    EXPECT_EQ(FindLastOperatorOrBracket(CString("x")), -1);
}

} // namespace
