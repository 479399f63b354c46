#include <gtest/gtest.h>

#include "expression/PrintCString.h"

#include <map>
#include <memory>

#include "expression/ExprEvaluator.h"
#include "repository/CArgInfo.h"

namespace {

// A data component over a fixed row: columns by name, a few references it
// answers itself, and aggregates that record what they were asked.
class FakeComponent : public IExpressionComponent {
public:
    explicit FakeComponent(const char* type) : m_type(type) {}
    CString GetType() const override { return m_type; }
    int FindColumnIndex(const CString& name) override {
        ++lookups;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].first == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    CString GetColumnValue(int index) override { return columns.at(static_cast<size_t>(index)).second; }
    CString ResolveReference(const CString& name) override {
        auto found = references.find(name);
        return found == references.end() ? CString() : found->second;
    }
    CString ResolveColumnReference(const CString& name, int row) override {
        return name + CString(u"@") + FormatString(CString(u"%d"), row);
    }
    CString Aggregate(const ExprNode* tree, int kind, int totalFlag) override {
        lastKind = kind;
        lastFlag = totalFlag;
        lastTree = tree ? tree->text : CString(u"<none>");
        return aggregateResult;
    }
    CString GroupRunningSum(const CString& group, const ExprNode* tree) override {
        return group + CString(u".") + (tree ? tree->text : CString()) == CString(u"2.amount")
                   ? CString(u"7.500000000000")
                   : CString(u"bad");
    }
    CString SumToGroupStart(const ExprNode*) override { return CString(u"12.000000000000"); }
    CString CountGroups(const CString& group, int totalFlag, bool inRange) override {
        return FormatString(CString(u"%d.000000000000"),
                            StringToIntForTest(group) * 10 + totalFlag * 100 + (inRange ? 1000 : 0));
    }
    int GetGroupPageNumber(const CString&) override { return 3; }
    int GetGroupPageCount(const CString&) override { return 9; }
    CString GetPageRow() override { return CString(u"4.000000000000"); }
    CString GetCellText(int row, int column) override {
        return FormatString(CString(u"cell%d.%d"), row, column);
    }
    bool GetChartValue(const CString& name, CString& value) override {
        value = CString(u"chart:") + name;
        return true;
    }

    static int StringToIntForTest(const CString& text) { return text.IsEmpty() ? 0 : text[0] - u'0'; }

    std::vector<std::pair<CString, CString>> columns;
    std::map<CString, CString> references;
    CString aggregateResult = CString(u"1234.500000000000");
    int lookups = 0;
    int lastKind = 0;
    int lastFlag = -1;
    CString lastTree;

private:
    CString m_type;
};

class TestContext : public ExpressionContext {
public:
    bool GetCommonValue(const CString& name, CString& value) override {
        if (name == CString(u"company")) {
            value = CString(u"ACME");
            return true;
        }
        return false;
    }
    CString GetDatasetFirstRowValue(const CString& sqlId, const CString& column) override {
        return sqlId + CString(u"/") + column;
    }
    CString ReplayRefValue(const CString& key) override { return CString(u"doc:") + key; }
    CString GetMetaInfoValue(const CString& list, int position) override {
        return list + CString(u"[") + FormatString(CString(u"%d"), position) + CString(u"]");
    }
    CString GetMetaInfoValueByKey(const CString& list, const CString& key) override {
        return list + CString(u"{") + key + CString(u"}");
    }
    CString RequestMetaValue(const CString& key, const CString&) override {
        ++requests;
        return key == CString(u"known") ? CString(u"fetched") : CString();
    }
    int requests = 0;
};

CString Eval(ExpressionContext& context, const char* text) {
    std::unique_ptr<ExprNode> tree = ParseExpression(CString(text));
    return EvaluateExpressionTree(context, tree.get());
}

struct Case {
    const char* text;
    const char* expected;
};

void ExpectAll(ExpressionContext& context, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(Eval(context, c.text), CString(c.expected)) << c.text;
    }
}

TEST(ExprEvaluator, OperatorsAndPrecedence) {
    TestContext context;
    ExpectAll(context, {
                           {"1+2", "3"},
                           {"1+2*3", "7"},
                           {"(1+2)*3", "9"},
                           {"9-3-2", "4"},
                           {"8/2/2", "2"},
                           {"1/4", "0.250000000000"},
                           // Whole numbers show as whole numbers past 2^31.
                           {"5000000000+0", "5000000000"},
                           {"3000000000 + 1", "3000000001"},
                           {"-3000000000 - 1", "-3000000001"},
                           {"3000000000 * 2", "6000000000"},
                           {"9000000000 / 2", "4500000000"},
                           {"1.5 + 3000000000", "3000000001.500000000000"},
                           {"7/0", "0"},
                           {"'1'+2", "12"},
                           {"'-' + 3 + 4", "-34"},
                           {"0 - 3 + 4", "1"},
                           {"'a' - 'b'", "ab"},
                           {"'a' * 2", "a2"},
                           {"-3", "-3"},
                           {"2*-3", "-6"},
                           {"--1", "1"},
                           {"+5", "5"},
                           {"'abc' = 'abc'", "true"},
                           {"1 = 1.0", "true"},
                           {"'1' = '1.0'", "false"},
                           {"'abc' < 'abd'", "true"},
                           {"10 < 9", "false"},
                           {"'10' < '9'", "true"},
                           {"1 <> 2", "true"},
                           {"2 <= 2", "true"},
                           {"3 >= 4", "false"},
                           {"3 > 2 && 1 < 2", "true"},
                           {"1 > 2 || 'x' = 'y'", "false"},
                           {"1 > 2 || 1 + 1 = 2", "true"},
                           {"true && false", "false"},
                           {"TRUE || false", "true"},
                           {"1 + 2 = 3 && 2 * 2 = 4", "true"},
                           {"f(1,2)", "2"},
                           {"'x' 'y'", "y"},
                           {"", ""},
                           {")", "Expr Error"},
                           {"1 +", "1"},
                           {"2147483647 + 1", "2147483648"},
                           {"1E308 * 1E308", "inf"},
                       });
}

TEST(ExprEvaluator, ReferencesAskTheOwnerByType) {
    TestContext context;
    FakeComponent mdc("MDC");
    mdc.columns = {{CString(u"price"), CString(u"10")},
                   {CString(u"qty"), CString(u"3")},
                   {CString(u"name"), CString(u"O\bBrien")},
                   {CString(u"empty"), CString()}};
    mdc.references[CString(u"ref")] = CString(u"resolved");
    mdc.references[CString(u"[I]item1")] = CString(u"item value");
    context.component = &mdc;
    auto args = std::make_unique<CArgInfo>();
    args->SetArgNames(std::make_unique<CStringArray>());
    args->SetArgValues(std::make_unique<CStringArray>());
    const_cast<CStringArray*>(args->GetArgNames())->Add(CString(u"id"));
    const_cast<CStringArray*>(args->GetArgValues())->Add(CString(u"42"));
    context.arguments = args.get();
    ExpectAll(context, {
                           {":price * :qty", "30"},
                           {":price*:qty", "30"},
                           {":price + 5", "15"},
                           {":empty + 1", "1"},
                           {":ref", "resolved"},
                           {":missing", ""},
                           {":[I]item1", "item value"},
                           {":[A]id + 1", "43"},
                           {":[A]nope", ""},
                           {":[CT]company", "ACME"},
                           {":[CT]other", ""},
                           {":[M:SQL1]col", "SQL1/col"},
                       });
    // The column position is cached in the tree.
    std::unique_ptr<ExprNode> tree = ParseExpression(CString(":qty"));
    int before = mdc.lookups;
    EXPECT_EQ(EvaluateExpressionTree(context, tree.get()), CString(u"3"));
    EXPECT_EQ(EvaluateExpressionTree(context, tree.get()), CString(u"3"));
    EXPECT_EQ(mdc.lookups, before + 1);
    EXPECT_EQ(tree->columnIndex, 1);
    // The entry points turn the quote protection back into apostrophes.
    tree = ParseExpression(CString(":name"));
    EXPECT_EQ(EvaluateExpressionTree(context, tree.get()), CString(u"O\bBrien"));
    EXPECT_EQ(EvaluateFormExpression(context, &mdc, tree.get()), CString(u"O'Brien"));
    EXPECT_EQ(EvaluateItemExpression(context, &mdc, &mdc, tree.get()), CString(u"O'Brien"));
    EXPECT_EQ(context.item, &mdc);
    EXPECT_EQ(EvaluateChartComponentExpression(context, &mdc, nullptr), CString());

    // Owners of other kinds resolve nothing.
    FakeComponent other("VMDC");
    other.references = mdc.references;
    context.component = &other;
    ExpectAll(context, {{":ref", ""}, {":[I]item1", ""}, {":[A]id", "42"}});
    FakeComponent band("BC");
    band.references = mdc.references;
    context.component = &band;
    ExpectAll(context, {{":ref", "resolved"}, {":[I]item1", "item value"}});
}

TEST(ExprEvaluator, ReplayReadsTheDocument) {
    TestContext context;
    context.replay = true;
    ExpectAll(context, {{":[A]id", ""}, {":[CT]company", ""}, {":[M:SQL1]col", ""}});
    context.hasReplayDocument = true;
    ExpectAll(context, {{":[A]id", "doc:[A]id"},
                        {":[CT]company", "doc:[CT]company"},
                        {":[M:SQL1]col", "doc:[META]SQL1#COL"}});
}

TEST(ExprEvaluator, ValueFunctions) {
    TestContext context;
    ExpectAll(context, {
                           {"if(1 > 0, 'pos', 'neg')", "pos"},
                           {"if(1 < 0, 'pos', 'neg')", "neg"},
                           {"if('TRUE', 'a', 'b')", "b"},
                           {"if(1 > 0, 2, 3) + 1", "3"},
                           {"decode('B', 'A', 'x', 'B', 'y')", "y"},
                           {"decode('C', 'A', 'x', 'B', 'y')", "C"},
                           {"decode('C', 'A', 'x', 'B', 'y', 'z')", "z"},
                           {"decode(1, 1.0, 'num', 'no')", "num"},
                           {"decode('1', '1.0', 'num', 'no')", "no"},
                           {"decode('v')", "v"},
                           {"decode('v', 'w')", "v"},
                           {"decode()", ""},
                           {"contain('abcdef', 'cd')", "true"},
                           {"contain('abcdef', 'CD')", "false"},
                           {"concat('a', 'b')", "ab"},
                           {"concat(1, 2) + 1", "121"},
                           {"str(12)", "12"},
                           {"substr('abcdef', 2)", "cdef"},
                           {"substr('abcdef', 0)", "abcdef"},
                           {"substr('abcdef', 9)", "abcdef"},
                           {"substr('abcdef', 2, 4)", "cd"},
                           {"substr('abcdef', 4, 2)", ""},
                           {"substr('abcdef', 2, 9)", "abcdef"},
                           {"substr('', 1)", ""},
                           {"substr('abc')", ""},
                           {"replace('a-b-c', '-', '+')", "a+b+c"},
                           {"replace('abc', '', 'x')", "abc"},
                           {"length('한글ab')", "4"},
                           {"index('abc', 'c')", "2"},
                           {"index('abc', 'x')", "-1"},
                           {"index('', 'a')", "-1"},
                           {"trim('  a b  ')", "a b"},
                           {"ltrim('  a  ')", "a  "},
                           {"rtrim('  a  ')", "  a"},
                           {"uppercase('abC')", "ABC"},
                           {"lowercase('AbC')", "abc"},
                           {"initcap('hELLO')", "Hello"},
                           {"initcap('h')", "H"},
                           {"initcap('')", ""},
                           {"lpad('7', 3, '0')", "007"},
                           {"lpad('7', 3, 'ab')", "abab7"},
                           {"rpad('7', 3, '0')", "700"},
                           {"lpad('1234', 3, '0')", "1234"},
                           {"urlencode('a b')", "a%20b"},
                           {"utf8encode('a=한')", "a%3D%ED%95%9C"},
                           {"voiceyeImage('x')", "x"},
                           {"drmCopyProtect()", ""},
                           {"drmBarcode()", ""},
                           {"int('12.9')", "12"},
                           {"int('-12.9')", "-12"},
                           {"int('')", ""},
                           {"int('1E20')", "2147483647"},
                           {"int('-1E20')", "-2147483648"},
                           {"double(3)", "3.000000000000"},
                           {"abs(-2.5)", "2.5"},
                           {"abs(-4)", "4"},
                           {"sqrt(16)", "4"},
                           {"sqrt(2)", "1.414213562373"},
                           {"round(2.5, 0)", "3"},
                           {"round(1.005, 2)", "1.01"},
                           {"round(2.25, 1)", "2.3"},
                           // Only zeros kept: a whole number, without a point.
                           {"round(2.0001, 1)", "2"},
                           {"round(-0.0001, 1)", "0"},
                           {"round(1234, -2)", "1200"},
                           {"trunc(2.789, 2)", "2.78"},
                           {"ceil(2.75, 1)", "2.8"},
                           {"ceil(2, 0)", "2"},
                           {"floor(-2.75, 1)", "-2.8"},
                           {"floor(2.79, 1)", "2.7"},
                           {"remainder(7, 3)", "1"},
                           {"remainder(-7, 3)", "-1"},
                           {"remainder(7, 0)", "0"},
                           {"remainder(-2147483648, -1)", "0"},
                           {"format('N', 1234.5, '#,##0.00')", "1,234.50"},
                           {"format('D', '20240105', 'yyyy/MM/dd')", "2024/01/05"},
                           {"format('D', '2024-01-05', 'yyyy.MM.dd')", "2024.01.05"},
                           {"format('S', '01012345678', '@@@-@@@@-@@@@')", "010-1234-5678"},
                           {"format('X', 'v', 'm')", "v"},
                           // Position by position: an "@" keeps the value's
                           // character there, any other mask character
                           // replaces it; a value of another length stays.
                           {"mask('1234567', '@@@-@@@')", "123-567"},
                           {"mask('123456-1234567', '@@@@@@-@******')", "123456-1******"},
                           {"mask('0212345678', '(XXX) XXX-XXXX')", "0212345678"},
                           {"mask('abcd', '@-@@-@')", "abcd"},
                           {"mask('abc', 'X@X')", "XbX"},
                           {"mask('', '')", ""},
                           {"formatnls('D', 'ko')", "yyyy-MM-dd"},
                           {"formatnls('D', 'en')", "MM/dd/yyyy"},
                           {"formatnls('N', 'de')", "#.##0,00^.^,"},
                           {"formatnls('D', 'xx')", "dd/MM/yyyy"},
                           {"formatnls('D', 'vi')", "dd/MM/yyyy"},
                           {"formatnls('Q', 'ko')", ""},
                           {"lastday('2024-02-10')", "29"},
                           {"lastday('2023-02-10')", "28"},
                           {"lastday('2023-12-05')", "31"},
                           {"lastday('2023-04-05')", "30"},
                           {"lastday('abcd')", "abcd"},
                           {"lastday('1899-01-05')", "1899-01-05"},
                           {"lastday('2023-13-05')", "2023-13-05"},
                       });
    // A huge length is bounded rather than sizing a huge buffer.
    int padded = Eval(context, "lpad('x', 2147483647, 'ab')").GetLength();
    EXPECT_LE(padded, 1 << 20);
    EXPECT_GT(padded, 1 << 19);
}

TEST(ExprEvaluator, PageAndStateFunctions) {
    TestContext context;
    context.currentPage = 3;
    context.totalPages = 12;
    context.currentValue = CString(u"77");
    ExpectAll(
        context,
        {{"page()", "3"}, {"totalpage()", "12"}, {"page() + 1", "4"}, {"this()", "77"}, {"pagerow()", "0"}});
    context.multiReportPaging = true;
    context.pageOffset = 10;
    context.reportCount = 2;
    ExpectAll(context, {{"page()", "13"}, {"totalpage()", "^totalpage^"}});
    context.multiReportPaging = false;
    context.jrfReport = true;
    ExpectAll(context, {{"page()", "3"}, {"totalpage()", "^totalpage^"}});
    context.hasRepeatPages = true;
    ExpectAll(context, {{"page()", "^page^"}});

    ExpectAll(context, {{"seq('a')", "1"}, {"seq('a')", "2"}, {"seq('b')", "1"}, {"seq('a')", "3"}});
    context.sequences[CString(u"big")] = CString(u"2147483647");
    ExpectAll(context, {{"seq('big')", "-2147483648"}});
    ExpectAll(context, {{"seqr('r')", "1"}, {"seqr('r')", "2"}});
    EXPECT_EQ(context.pageSequences[CString(u"3\b\br")], CString(u"0"));

    ExpectAll(context, {{"getMetaValue('L')", "L[0]"},
                        {"getMetaValue('L', 2)", "L[2]"},
                        {"getMetaValue('L', 'k')", "L{k}"},
                        {"getMetaValuenls('known')", "fetched"},
                        {"getMetaValuenls('known')", "fetched"},
                        {"getMetaValuenls('unknown', 'x')", "unknown"}});
    EXPECT_EQ(context.requests, 2);
    EXPECT_EQ(Eval(context, "today()").GetLength(), 19);
}

TEST(ExprEvaluator, AggregatesGoToTheOwner) {
    TestContext context;
    FakeComponent mdc("MDC");
    context.component = &mdc;
    ExpectAll(context, {{"sum(:amount)", "1234.5"}});
    EXPECT_EQ(mdc.lastKind, 1);
    EXPECT_EQ(mdc.lastTree, CString(u"amount"));
    const struct {
        const char* text;
        int kind;
    } kinds[] = {{"count(:a)", 2}, {"max(:a)", 3}, {"min(:a)", 4}, {"avg(:a)", 5}, {"accumsum(:a)", 8}};
    for (const auto& k : kinds) {
        Eval(context, k.text);
        EXPECT_EQ(mdc.lastKind, k.kind) << k.text;
    }
    mdc.aggregateResult = CString(u"first row");
    ExpectAll(context, {{"firstValue(:a)", "first row"}, {"lastValue(:a)", "first row"}, {"sum(:a)", "0"}});
    EXPECT_EQ(mdc.lastKind, 1);
    mdc.aggregateResult = CString(u"5.000000000000");
    ExpectAll(context, {{"totalcount()", "5"}});
    EXPECT_EQ(mdc.lastKind, 2);
    EXPECT_EQ(mdc.lastFlag, 1);
    ExpectAll(context, {
                           {"groupaccumsum(1+1, :amount)", "7.5"},
                           {"pagesum(:a)", "12"},
                           {"groupcount(1)", "10"},
                           {"grouptotalcount(1)", "110"},
                           {"groupcount2(2)", "1020"},
                           {"grouptotalcount2(2)", "1120"},
                           {"grouppage(1)", "3"},
                           {"grouptotalpage(1)", "9"},
                           {"getValue('col', 2)", "col@2"},
                           {"getValue('col', 'x')", ""},
                           {"pagerow()", "4"},
                           {"sum(:a) + 1", "6"},
                       });

    FakeComponent chart("CHART");
    context.component = &chart;
    context.currentValue = CString(u"88");
    ExpectAll(context, {{"sum(:amount)", "88"},
                        {"firstValue(:a)", "88"},
                        {"groupcount(1)", "0"},
                        {"grouppage(1)", "0"},
                        {"getValue('a', 1)", ""},
                        {"thisValue()", "chart:thisValue"},
                        {"linkValue()", "chart:linkValue"}});

    FakeComponent crosstab("CROSSTAB");
    context.component = &crosstab;
    ExpectAll(context, {{"getValue(1, 2)", "cell1.2"}, {"groupcount(1)", "0"}, {"pagesum(:a)", "0"}});

    FakeComponent other("BC");
    context.component = &other;
    ExpectAll(context, {{"sum(:amount)", "0"}, {"totalcount()", "0"}, {"getValue('a', 1)", ""}});
    context.component = nullptr;
    ExpectAll(context, {{"sum(:amount)", "0"}, {":x", ""}, {"thisValue()", ""}});
}

// An owner that evaluates an expression of its own while it answers, as a
// data component does when it aggregates an argument row by row.
class NestingOwner : public IExpressionComponent {
public:
    NestingOwner(ExpressionContext& context, const char* inner)
        : m_context(context), m_inner(ParseExpression(CString(inner))) {}
    CString GetType() const override { return CString(u"MDC"); }
    CString ResolveColumnReference(const CString& name, int row) override {
        CString before = name;
        CString inner = EvaluateFormExpression(m_context, this, m_inner.get());
        // The name it was handed must not change while it evaluates.
        return (name == before ? name : CString(u"changed")) + CString(u"@") + inner +
               FormatString(CString(u"%d"), row);
    }

private:
    ExpressionContext& m_context;
    std::unique_ptr<ExprNode> m_inner;
};

TEST(ExprEvaluator, OwnerEvaluatesWhileTheCallWaits) {
    TestContext context;
    NestingOwner owner(context, "concat(lpad('a', 30, 'b'), lpad('c', 30, 'd')) + ' ' + uppercase('e')");
    std::unique_ptr<ExprNode> tree = ParseExpression(CString(
        "lpad('', 2, 'q') + concat('x', getValue(concat('col', 'umn'), 1 + 1)) + (1.5 * 2) + ' end'"));
    CString inner = CString(std::u16string(29, u'b') + u"a" + std::u16string(29, u'd') + u"c E");
    CString expected = CString(u"qqxcolumn@") + inner + CString(u"23 end");
    EXPECT_EQ(EvaluateFormExpression(context, &owner, tree.get()), expected);
    EXPECT_EQ(EvaluateFormExpression(context, &owner, tree.get()), expected);
    // A failed evaluation leaves nothing behind for the next one.
    EXPECT_EQ(Eval(context, "concat('a')"), CString());
    EXPECT_EQ(EvaluateFormExpression(context, &owner, tree.get()), expected);
}

TEST(ExprEvaluator, NumberTexts) {
    EXPECT_EQ(TrimNumberText(CString(u"3.000000000000")), CString(u"3"));
    EXPECT_EQ(TrimNumberText(CString(u"3.250000000000")), CString(u"3.25"));
    EXPECT_EQ(TrimNumberText(CString(u"abc")), CString(u"0"));
    EXPECT_EQ(TrimNumberText(CString(u"5000000000.500000000000")), CString(u"5000000000.5"));
    EXPECT_EQ(TrimNumberText(CString(u"5000000000.000000000000")), CString(u"5000000000"));
    // Digits a double does not hold stay as they were given.
    EXPECT_EQ(TrimNumberText(CString(u"123456789012345678")), CString(u"123456789012345678"));
    EXPECT_EQ(LimitDecimals(CString(u"123456789012345678.000000000000"), 2), CString(u"123456789012345678"));
    EXPECT_EQ(LimitDecimals(CString(u"2.345600000000"), 2), CString(u"2.34"));
    EXPECT_EQ(LimitDecimals(CString(u"2.004000000000"), 2), CString(u"2"));
    EXPECT_EQ(LimitDecimals(CString(u"-0.004000000000"), 2), CString(u"0"));
    EXPECT_EQ(ClampToInt(1e300), 2147483647);
    EXPECT_EQ(ClampToInt(-1e300), -2147483647 - 1);
    EXPECT_EQ(ClampToInt(0.0 / 0.0), 0);
}

TEST(ExprEvaluator, TreesEvaluateAgainAndCopiesAlike) {
    TestContext context;
    std::unique_ptr<ExprNode> tree = ParseExpression(CString("if(2 > 1, concat('a', str(3*4)), 'no')"));
    std::unique_ptr<ExprNode> copy = CopyExpressionTree(tree.get());
    EXPECT_EQ(EvaluateExpressionTree(context, tree.get()), CString(u"a12"));
    EXPECT_EQ(EvaluateExpressionTree(context, tree.get()), CString(u"a12"));
    tree.reset();
    EXPECT_EQ(EvaluateExpressionTree(context, copy.get()), CString(u"a12"));
    EXPECT_EQ(EvaluateExpressionTree(context, nullptr), CString());
}

} // namespace
