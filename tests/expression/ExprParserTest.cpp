#include <gtest/gtest.h>

#include "expression/PrintCString.h"

#include <string>

#include "expression/ExprNode.h"
#include "expression/ExprTreeParser.h"

namespace {

// A compact picture of a tree: kind:text, children in brackets.
std::string Describe(const ExprNode* node) {
    std::string out = std::to_string(node->kind) + ":" + node->text.ToUtf8();
    if (!node->children.empty()) {
        out += "[";
        bool first = true;
        for (const std::unique_ptr<ExprNode>& child : node->children) {
            if (!first) {
                out += ",";
            }
            first = false;
            out += Describe(child.get());
        }
        out += "]";
    }
    return out;
}

std::string ParseDescribe(const char* text) {
    return Describe(ParseExpression(CString(text)).get());
}

TEST(ExprParser, BuildsTheTreesOfTheLanguage) {
    const struct {
        const char* text;
        const char* tree;
    } cases[] = {
        {"", "2:"},
        {"1+2*3", "11:+[3:1,11:*[3:2,3:3]]"},
        {"9-3-2", "11:-[11:-[3:9,3:3],3:2]"},
        {"f(x, g(y), 'z')", "1:f[2:x,1:g[2:y],2:z]"},
        {"-3", "11:*[3:-1,3:3]"},
        {"2*-3", "11:*[11:*[3:2,3:-1],3:3]"},
        {"(1+2)*3", "11:*[11:+[3:1,3:2],3:3]"},
        {"=1+2", "11:+[3:1,3:2]"},
        {"1==2", "11:=[3:1,3:2]"},
        {":x | :y", "11:||[4:x,4:y]"},
        {"1 | 2", "11:||[3:1,3:2]"},
        {"1|2", "11:||[2:,3:1]"},
        {":x|y", "4:x|y"},
        {"'it''s'", "2:s"},
        {"'abc", "2:abc"},
        {":price * :qty", "11:*[4:price,4:qty]"},
        {":price*:qty", "11:*[4:price,4:qty]"},
        {":a<>:b", "4:b"},
        {":a<5", "4:a<5"},
        {"sum (:amount)", "1:sum[4:amount]"},
        {"sum + (1)", "1:sum +[3:1]"},
        {"a-b", "2:a-b"},
        {"TRUE", "13:true"},
        {"True", "13:true"},
        {"trueValue", "2:Value"},
        {"t", "2:t"},
        {"1.5E3", "3:1.5E3"},
        {"1E-5", "11:-[3:1E,3:5]"},
        {"f()", "1:f"},
        {"f(,x)", "1:f[2:,2:x]"},
        {":[A]name", "6:name"},
        {":[CT]name", "7:name"},
        {":[I]item1", "8:item1"},
        {":[M:SQL1]col", "5:SQL1#col"},
        {":[Mq]col", "5:#col"},
        {"to_date(yyyy/MM/dd)", "1:to_date[2:yyyy/MM/dd]"},
        {":a(1,2)+1", "11:+[4:a(1,2),3:1]"},
        {":[Zx]+1", "11:+[2:,3:1]"},
        {":[", "2:"},
        {":[M", "5:#"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseDescribe(c.text), c.tree) << c.text;
    }
}

TEST(ExprParser, CallsCountTheirArguments) {
    std::unique_ptr<ExprNode> tree = ParseExpression(CString("f(1, 2, 3)"));
    EXPECT_EQ(tree->argCount, 3);
    EXPECT_EQ(tree->closed, 1);
    tree = ParseExpression(CString("f()"));
    EXPECT_EQ(tree->argCount, 0);
}

TEST(ExprParser, MalformedTextsGiveExprError) {
    for (const char* text : {")", "1,2", "   ", "1)", ",", "f(1))"}) {
        EXPECT_EQ(ParseDescribe(text), "2:Expr Error") << text;
    }
}

TEST(ExprParser, DeepNestingIsRefusedNotRecursedInto) {
    std::string open(100000, '(');
    EXPECT_EQ(ParseDescribe((open + "1").c_str()), "2:Expr Error");
    std::string chain = "1";
    for (int i = 0; i < 100000; ++i) {
        chain += "+1";
    }
    EXPECT_EQ(ParseDescribe(chain.c_str()), "2:Expr Error");
    std::string calls;
    for (int i = 0; i < 50000; ++i) {
        calls += "f(";
    }
    EXPECT_EQ(ParseDescribe(calls.c_str()), "2:Expr Error");
    // A moderately deep expression still parses.
    std::string moderate(100, '(');
    moderate += "1" + std::string(100, ')');
    EXPECT_EQ(ParseDescribe(moderate.c_str()), "3:1");
}

TEST(ExprParser, CopyKeepsShapeAndCacheAndIsIndependent) {
    std::unique_ptr<ExprNode> tree = ParseExpression(CString("f(:a, 1+2, 'x')"));
    tree->children.front()->columnIndex = 4;
    std::unique_ptr<ExprNode> copy = CopyExpressionTree(tree.get());
    EXPECT_EQ(Describe(copy.get()), Describe(tree.get()));
    EXPECT_EQ(copy->argCount, 3);
    EXPECT_EQ(copy->children.front()->columnIndex, 4);
    EXPECT_NE(copy->children.front(), tree->children.front());
    tree.reset();
    EXPECT_EQ(Describe(copy.get()), "1:f[4:a,11:+[3:1,3:2],2:x]");
    EXPECT_EQ(CopyExpressionTree(nullptr), nullptr);
}

TEST(ExprParser, StackRaisesItsOwnExceptions) {
    ListStack stack;
    try {
        stack.Pop();
        FAIL();
    } catch (ListStack::Exception e) {
        EXPECT_EQ(e, ListStack::PopEmpty);
    }
    try {
        stack.Top();
        FAIL();
    } catch (ListStack::Exception e) {
        EXPECT_EQ(e, ListStack::TopEmpty);
    }
}

TEST(ExprParser, TheLoadersParserGivesHoldersTheirOwnTrees) {
    const ExprTreeParser parser;
    ExpressionTree holder(CString("1+2"), &parser);
    ASSERT_NE(holder.GetTree(), nullptr);
    EXPECT_EQ(Describe(holder.GetTree()), "11:+[3:1,3:2]");
    ExpressionTree copy(holder);
    ASSERT_NE(copy.GetTree(), nullptr);
    EXPECT_NE(copy.GetTree(), holder.GetTree());
    EXPECT_EQ(Describe(copy.GetTree()), "11:+[3:1,3:2]");
    ExpressionTree broken(CString("1)"), &parser);
    ASSERT_NE(broken.GetTree(), nullptr);
    EXPECT_EQ(Describe(broken.GetTree()), "2:Expr Error");
}

} // namespace
