#include <gtest/gtest.h>

#include "expression/PrintCString.h"

#include <map>

#include "expression/TextExpression.h"

namespace {

class Owner : public IExpressionComponent {
public:
    explicit Owner(const char* type) : m_type(type) {}
    CString GetType() const override { return m_type; }
    CString ResolveReference(const CString& name) override {
        auto found = values.find(name);
        return found == values.end() ? CString() : found->second;
    }
    CString AggregateText(const CString& text, int kind, int totalFlag) override {
        lastText = text;
        lastKind = kind;
        lastFlag = totalFlag;
        return result;
    }
    CString CountGroups(const CString& group, int totalFlag, bool) override {
        return group + CString(totalFlag ? u"1" : u"0");
    }
    CString GetPageRow() override { return CString(u"6.000000000000"); }
    int GetGroupPageNumber(const CString&) override { return 2; }
    int GetGroupPageCount(const CString&) override { return 5; }

    std::map<CString, CString> values;
    CString result = CString(u"10.500000000000");
    CString lastText;
    int lastKind = 0;
    int lastFlag = -1;

private:
    CString m_type;
};

struct TextCase {
    const char* text;
    const char* expected;
};

void ExpectTexts(ExpressionContext& context, std::initializer_list<TextCase> cases) {
    for (const TextCase& c : cases) {
        EXPECT_EQ(EvaluateExpressionText(context, CString(c.text)), CString(c.expected)) << c.text;
    }
}

TEST(TextExpression, RewritesArithmeticAndConditions) {
    ExpressionContext context;
    ExpectTexts(context, {
                             {"1+2*3", "7"},
                             {"(1+2)*3", "9"},
                             {"2*-3", "-6"},
                             {"2--3", "5"},
                             {"-5", "-5"},
                             {"-5+2", "-3"},
                             {"1/4", "0.250000000000"},
                             {"1/0", "0"},
                             {"3*2", "6"},
                             // Whole numbers past 2^31 show as whole numbers.
                             {"3000000000+1", "3000000001"},
                             {"2147483647+1", "2147483648"},
                             {"1.5+3000000000", "3000000001.500000000000"},
                             {"'a'+'b'", "ab"},
                             {"'a'-'b'", "ab"},
                             {"1+'x'", "1x"},
                             {"1=1", "true"},
                             {"'b'>'a'", "true"},
                             {"2<10", "true"},
                             {"'2'<'10'", "true"},
                             {"true&&false", "false"},
                             {"true||false", "true"},
                             {"1&&1", "false"},
                             {"abs(1-3)", "2"},
                             {"round(1+1, 0)", "0"},
                             {"2)", "SYNTAX ERROR"},
                             {"1,2+3", "1,2+3"},
                             {"1,-2", "1,-2"},
                             {"Sum(x)", "x"},
                             {"((2+3))*(4-1)", "15"},
                         });
}

TEST(TextExpression, ValueFunctions) {
    ExpressionContext context;
    ExpectTexts(context, {
                             {"round(2.5)", "0"},
                             {"round(2.567, 2)", "2.57"},
                             {"round(-2.5, 0)", "-3"},
                             {"round(1234, -2)", "1200"},
                             {"ceil(1.05, 1)", "1.1"},
                             {"ceil(-1.05, 1)", "-1.1"},
                             {"ceil(1.001, 1)", "1"},
                             {"ceil(1.05, 0)", "2"},
                             {"floor(-1.05, 1)", "-1.1"},
                             {"floor(1.05, 1)", "1"},
                             {"trunc(-1.05, 1)", "-1"},
                             {"substr('abcdef', 1, 3)", "bc"},
                             {"substr('abc', 0, 3)", "abc"},
                             {"substr('abc', 0, 4)", ""},
                             {"substr('abcdef', 3)", "abc"},
                             {"lpad('7', 3, '0')", "007"},
                             {"lpad('7', 3, 'ab')", "abab7"},
                             {"rpad('abcd', 2, '0')", "abcd"},
                             {"lpad('7', 3)", "7"},
                             {"index('abc', 'c')", "2"},
                             {"index('abc', '')", "-1"},
                             {"contain('abc', '')", "true"},
                             {"decode('B', 'A', 'x', 'B', 'y', 'z')", "y"},
                             {"decode('C', 'A', 'x', 'B', 'y', 'z')", "z"},
                             {"decode('C', 'A', 'x')", ""},
                             {"decode('5', '5.0', 'x')", "x"},
                             {"decode('', '', 'empty', 'z')", "empty"},
                             {"decode('a')", ""},
                             {"trim(' a ')", "a"},
                             {"ltrim(' a ')", "a "},
                             {"rtrim(' a ')", " a"},
                             {"int('-2.7')", "-2"},
                             {"int('1E30')", "2147483647"},
                             {"double('3')", "3.000000000000"},
                             {"abs('-3')", "3"},
                             {"str(12)", "12"},
                             {"length('abcd')", "4"},
                             {"uppercase('abC')", "ABC"},
                             {"lowercase('AbC')", "abc"},
                             {"initcap('hELLO')", "HELLO"},
                             {"replace('a-b', '-', '+')", "a+b"},
                             {"remainder(7, 3)", "1"},
                             {"remainder(-7, 3)", "-1"},
                             {"remainder(7, 0)", "0"},
                             {"remainder(-2147483648, -1)", "0"},
                             {"lastday('2024-02-10')", "2024-02-29"},
                             {"lastday('2023-12-05')", "2023-12-31"},
                             {"lastday('2023-00-05')", "2022-12-31"},
                             {"lastday('20231305')", "20231305"},
                             {"lastday('1800-01-05')", "1800-01-05"},
                             {"format('D', '20240105', 'yyyy/MM/dd')", "2024/01/05"},
                             {"format('N', '1234.5', '#,##0.00')", "1,234.50"},
                             {"format('Q', 'v', 'm')", "v"},
                             {"if(1=1,'a','b')", "a"},
                             {"if(1,'a','b')", "b"},
                             {"if(1=1, 'a', 'b')", "a"},
                             {"drmBarcode(x)", ""},
                             {"seq('a')", "1"},
                             {"seq('a')", "2"},
                             {"seq( 'a')", "1"},
                             {"seq('b')", "1"},
                             {"x<abs(1)", "1"},
                         });
    EXPECT_EQ(CallBuiltinFunction(context, CString(u"if"), CString(u"1=1, 'a', 'b'")), CString(u" 'a'"));
    EXPECT_EQ(CallBuiltinFunction(context, CString(u"decode"), CString(u"'B', 'A', 'x', 'B', 'y', 'z'")),
              CString(u"'y'"));
    EXPECT_EQ(EvaluateExpressionText(context, CString(u"today()")).GetLength(), 19);
}

TEST(TextExpression, AggregatesAndReferencesGoToTheOwner) {
    ExpressionContext context;
    Owner mdc("MDC");
    mdc.values[CString(u"AMT")] = CString(u"4");
    mdc.values[CString(u"NAME")] = CString(u"O'Brien");
    context.component = &mdc;
    ExpectTexts(context, {{"sum(:AMT*2)", "10.5"}});
    EXPECT_EQ(mdc.lastText, CString(u":AMT*2"));
    EXPECT_EQ(mdc.lastKind, 1);
    ExpectTexts(context, {{"totalcount(x)", "10.5"}});
    EXPECT_EQ(mdc.lastKind, 2);
    EXPECT_EQ(mdc.lastFlag, 1);
    ExpectTexts(context, {{"avg(:AMT)", "10.5"}, {"firstValue(:AMT)", "10.500000000000"}});
    EXPECT_EQ(mdc.lastKind, 6);
    ExpectTexts(context, {
                             {":AMT*2", "8"},
                             {":AMT+1", "5"},
                             {"groupcount(1)", "10"},
                             {"grouptotalcount(1)", "11"},
                             {"pagerow()", "6"},
                             {"grouppage(1)", "0"},
                             {"sum(x", "sum(x"},
                         });
    // Apostrophes in data are protected until an entry point restores them.
    EXPECT_EQ(EvaluateExpressionText(context, CString(u":NAME")), CString(u"O\bBrien"));
    EXPECT_EQ(ProtectAggregateArguments(CString(u"sum(:a)+groupcount(1)")),
              CString(u"sum(|:a|)+groupcount(|1|)"));

    Owner crosstab("CROSSTAB");
    context.component = &crosstab;
    ExpectTexts(context, {{"pagerow()", "0"}, {"groupcount(3)", "3"}, {":AMT", ""}});
    Owner chart("CHART");
    context.component = &chart;
    context.currentValue = CString(u"12");
    ExpectTexts(context, {{"sum(:x)", "12"}});
    context.currentValueType = CString(u"NUMBER");
    EXPECT_EQ(CallBuiltinFunction(context, CString(u"this"), CString()), CString(u"12"));
    context.currentValueType = CString(u"STRING");
    EXPECT_EQ(CallBuiltinFunction(context, CString(u"this"), CString()), CString(u"'12'"));
    Owner other("VMDC");
    context.component = &other;
    ExpectTexts(context, {{":AMT", "AMT"}, {"sum(7)", "7"}});
}

TEST(TextExpression, Primitives) {
    EXPECT_EQ(StripQuotes(CString(u"'abc'")), CString(u"abc"));
    EXPECT_EQ(StripQuotes(CString(u"ab'cd")), CString(u"cd"));
    EXPECT_EQ(StripQuotes(CString(u"abc'")), CString(u"abc"));
    EXPECT_EQ(StripQuotes(CString(u"abc")), CString(u"abc"));
    EXPECT_EQ(StripPipes(CString(u"|a+b|")), CString(u"a+b"));
    EXPECT_EQ(StripPipes(CString(u"a||b")), CString(u"a||b"));
    EXPECT_EQ(NormalizeNumberText(CString(u"2.500000000000")), CString(u"2.5"));
    EXPECT_EQ(NormalizeNumberText(CString(u"x")), CString(u"0"));
    // Beyond the 32-bit range a whole number keeps its digits, and no point.
    EXPECT_EQ(NormalizeNumberText(CString(u"3000000000.000000000000")), CString(u"3000000000"));
    EXPECT_EQ(NormalizeNumberText(CString(u"5000000000")), CString(u"5000000000"));
    EXPECT_EQ(NormalizeNumberText(CString(u"-5000000000.250000000000")), CString(u"-5000000000.25"));
    EXPECT_EQ(NormalizeNumberText(CString(u"5E9")), CString(u"5000000000"));
    EXPECT_EQ(NormalizeNumberText(CString(u"123456789012345678")), CString(u"123456789012345678"));
    EXPECT_EQ(FindTopLevelChar(CString(u"'a,b',c"), u','), 5);
    EXPECT_EQ(FindTopLevelChar(CString(u"|a,b|,c"), u','), 5);
    EXPECT_EQ(FindTopLevelChar(CString(u":[M:x,y],z"), u','), 8);
    EXPECT_EQ(FindMainOperator(CString(u"1+2*3")), 3);
    EXPECT_EQ(FindMainOperator(CString(u"a||b")), 1);
    EXPECT_EQ(FindComparisonOperator(CString(u"a<")), -1);
    EXPECT_EQ(FindMatchingBracket(CString(u"f(a,(b),')')x)"), u'(', u')', 0), 11);
}

TEST(TextExpression, SelfReferencingDataEndsInsteadOfLooping) {
    ExpressionContext context;
    Owner mdc("MDC");
    mdc.values[CString(u"c")] = CString(u"(:c)");
    context.component = &mdc;
    CString result = EvaluateExpressionText(context, CString(u"(:c)"));
    EXPECT_FALSE(result.IsEmpty());
    std::string chain = "1";
    for (int i = 0; i < 5000; ++i) {
        chain += "=1";
    }
    EvaluateExpressionText(context, CString(chain.c_str()));
}

} // namespace
