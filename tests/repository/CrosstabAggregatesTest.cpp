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
        {AggregateInputs({"2.5", "x"}), "sum(x)", "2.500000000000"},
        {AggregateInputs({"1", "0", "1"}), "count(x)", "2"},
        {AggregateInputs({"abc"}), "sum(x)", "0"},
        // Whole results are written in full as 64-bit integers.
        {AggregateInputs({"3000000000", "2000000000"}), "sum(x)", "5000000000"},
        {AggregateInputs({"-4000000000"}), "min(x)", "-4000000000"},
        {AggregateInputs({"9000000000000000000", "9000000000000000000"}), "sum(x)",
         "18000000000000000000.000000000000"},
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

TEST(CrosstabAggregates, AccumulatorMatchesTheValueList) {
    // Values arriving one by one give exactly what the list gives, float
    // summation order included.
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
    EXPECT_EQ(FormatValueListResult(2.0), CString("2"));
    EXPECT_EQ(FormatValueListResult(-0.0), CString("0"));
    EXPECT_EQ(FormatValueListResult(2.5), CString("2.500000000000"));
    EXPECT_EQ(FormatValueListResult(9223372036854775807.0), CString("9223372036854775808.000000000000"))
        << "2^63 is beyond the int64 range";
    EXPECT_EQ(FormatValueListResult(-9223372036854775808.0), CString("-9223372036854775808"));
    EXPECT_EQ(FormatSubtotalResult(2.0), CString("2.000000000000"));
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
