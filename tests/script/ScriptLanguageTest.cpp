// The query-script language end to end: literals, operators, conversions,
// control flow, and how malformed texts end.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ScriptTestSupport.h"
#include "repository/CReportForm.h"

using scripttest::Outcome;
using scripttest::RunScript;
using scripttest::ValueOf;

namespace {

struct ValueCase {
    const char* script;
    const char* expected;
};

TEST(ScriptValues, LiteralsConversionsAndOperators) {
    const ValueCase cases[] = {
        // literals
        {"x = 1.5;", "1.500000000000"},
        {"x = .5;", "0.500000000000"},
        {"x = 1e3;", "1000.000000000000"},
        {"x = 007;", "7"},
        {"x = 1.5f;", "0.000000000000"},
        {"x = 1e;", "0.000000000000"},
        {"x = 99999999999;", "2147483647"},
        {R"(x = "a\"b";)", "a\"b"},
        {R"(x = "a\nb";)", "a\nb"},
        {R"(x = "a\tb";)", "a\\tb"},
        {"x = \"two\nlines\";", "two\nlines"},
        {"x = true;", "true"},
        // integer arithmetic wraps to 32 bits and truncates toward zero
        {"x = 7 / 2;", "3"},
        {"x = -7 / 2;", "-3"},
        {"x = -7 % 2;", "-1"},
        {"x = 2147483647 + 1;", "-2147483648"},
        {"x = (-2147483647 - 1) / -1;", "-2147483648"},
        {"x = (-2147483647 - 1) % -1;", "0"},
        {"x = -(-2147483647 - 1);", "-2147483648"},
        {"x = 65536 * 65536;", "0"},
        {"x = 2 + 3 * 4 - 6 / 2;", "11"},
        // doubles
        {"x = 7.5 % 2.0;", "1.000000000000"},
        {"x = 1.5 * 2.0;", "3.000000000000"},
        {"x = 1e300 % 2.0;", "0.000000000000"},
        // kinds never mix; strings join with anything
        {"x = 1 + 2.0;", "NULL"},
        {"x = 1 - 2.0;", "NULL"},
        {"x = true * 2;", "NULL"},
        {"x = 1 + null;", "NULL"},
        {"x = \"a\" + null;", "aNULL"},
        {"x = 1 + \"a\";", "1a"},
        {"x = \"n=\" + 1.5;", "n=1.500000000000"},
        {"x = -\"a\";", "NULL"},
        {"x = +2;", "2"},
        // comparisons
        {"x = 1 < 2 < 3;", "false"},
        {"x = 1 == 1 != false;", "true"},
        {"x = null == null;", "true"},
        {"x = nothing == null;", "false"},
        {"x = nothing == \"NULL\";", "true"},
        {"x = 1 == 1.0;", "false"},
        {"x = \"abc\" < \"abd\";", "true"},
        {"x = \"ab\" < \"abc\";", "true"},
        {"x = \"B\" < \"a\";", "true"},
        {"x = null < 1;", "true"},
        {"x = null >= 1;", "false"},
        {"x = null >= null;", "true"},
        {"x = 1 > null;", "true"},
        {"x = true < false;", "false"},
        {"x = 2.5 >= 2.5;", "true"},
        // casts go through the value's text
        {"x = (int)2.7;", "2"},
        {"x = (int)\"12abc\";", "12"},
        {"x = (double)\"1.5x\";", "0.000000000000"},
        {"x = (double)\"1.5\";", "1.500000000000"},
        {"x = (boolean)\"True\";", "false"},
        {"x = (boolean)\"true\";", "true"},
        {"x = (String)1.5;", "1.500000000000"},
        {"x = (int[])-3;", "-3"},
        // logic and the conditional
        {"x = 1 > 2 ? \"y\" : \"n\";", "n"},
        {"x = true ? false ? 1 : 2 : 3;", "2"},
        {"x = false && 1 / 0 == 0;", "false"},
        {"x = true || 1 / 0 == 0;", "true"},
        {"x = !true;", "false"},
        {"x = 1 && true;", "true"},
        // declarations: defaults, and the initialiser's kind wins
        {"int x;", "0"},
        {"boolean x;", "true"},
        {"String x;", ""},
        {"double x;", "0.000000000000"},
        {"float x;", "0.000000000000"},
        {"int x = 2.5;", "2.500000000000"},
        {"int x[];", "0"},
        {"x = 1; SQLInfo x;", "NULL"},
        {"x = 1; Whatever x;", "NULL"},
        {"int a = 1, x = a + 1;", "2"},
        {"int x = 1; { int x = 5; }", "5"},
        // assignment operators
        {"x = 5; x++; y = x++; x = y;", "6"},
        {"x = 5; x++; y = x++;", "7"},
        {"x = 5; (x)++;", "6"},
        {"x = 5; y = --x;", "4"},
        {"x = 1.5; x++;", "2.500000000000"},
        {"++x;", "NULL"},
        {"String x = \"A\"; x += 1;", "A1"},
        {"int x = 1; x += \"2\";", "3"},
        {"int x = 1; x += 2.9;", "3"},
        {"int x = 7; x %= 4;", "3"},
        {"int x = 7; x -= 10;", "-3"},
        {"int x = 7; x *= 3;", "21"},
        {"int x = 7; x /= 2;", "3"},
        {"double x = 7.5; x %= 2;", "1.000000000000"},
        {"double x = 1.0; x -= 0.25;", "0.750000000000"},
        {"String x = \"A\"; x -= 1;", "NULL"},
        {"boolean x; x += 1;", "NULL"},
        {"x += 4;", "4"},
        {"x = y = 3;", "3"},
        // control flow
        {"x = 0; for (int i = 0; i < 5; i++) x += i;", "10"},
        {"x = 0; for (i = 0, j = 10; i < j; i++, j--) x++;", "5"},
        {"x = 0; i = 0; for (; i < 3;) x++; ", "<code 1>"},
        {"x = 0; i = 0; for (; i < 3; i++) x++;", "3"},
        {"x = 0; i = 0; for (; ; i++) { if (i > 4) x = i; if (i > 4) i = 1 / 0; }", "<ScriptError>"},
        {"x = 1; while (x < 100) x *= 2;", "128"},
        {"x = 0; a = false; b = true; if (a) if (b) x = 1; else x = 2;", "0"},
        {"x = 0; a = true; b = false; if (a) if (b) x = 1; else x = 2;", "2"},
        {"x = 0; if (x == 0) { x = 1; } else { x = 2; }", "1"},
        {"x = 1; ; {} ;", "1"},
        {"x = 1; trace(1 / 0, y = 2);", "1"},
        {"y = 2; x = y; return x;", "NULL"},
        // jumps, do-while and switch, as in the languages this one follows
        {"x = 0; do x++; while (x < 5);", "5"},
        {"x = 0; do x = 9; while (false);", "9"},
        {"x = 0; while (true) { x++; if (x == 3) break; }", "3"},
        {"x = 0; for (i = 0; i < 10; i++) { if (i % 2 == 0) continue; x += i; }", "25"},
        {"x = 0; for (i = 0; i < 3; i++) for (j = 0; j < 3; j++) { if (j == 1) break; x++; }", "3"},
        {"x = 0; do { x++; if (x < 3) continue; break; } while (true);", "3"},
        {"x = 0; switch (2) { case 1: x = 1; case 2: x += 2; case 3: x += 3; break; default: x = 9; }", "5"},
        {"x = 0; switch (\"b\") { case \"a\": x = 1; break; default: x = 7; }", "7"},
        {"x = 0; switch (5) { case 1: x = 1; }", "0"},
        {"x = 0; for (i = 0; i < 4; i++) { switch (i) { case 1: continue; case 2: break; } x++; }", "3"},
        {"x = 0; switch (1) { default: x = 4; break; case 1: x = 1; }", "1"},
        // identifiers that only look like keywords
        {"Form = 1; True = 2; NULL = 3; x = Form + True + NULL;", "6"},
        {"iff = 4; x = iff;", "4"},
        // the text is read in the legacy code page: Hangul names and texts
        // survive, characters it lacks become '?'
        {"String 이름 = \"홍길동\"; x = 이름 + StrUtil.length(이름);", "홍길동3"},
        {"x = \"a😀b\";", "a?b"},
        // comments and blanks
        {"x = 1 /* a * b */;", "1"},
        {"x = 1 /**/;", "1"},
        {"x = 1; // x = 2;\n", "1"},
        {"x = 1; // x = 2;\r x = 3;\n", "1"},
        {"int x [ /* none */ ];", "0"},
        {"x\t=\f1\b;", "1"},
        // names travel through primaries and member accesses
        {"x = 1; y = (x).length;", "1"},
    };
    for (const ValueCase& c : cases)
        EXPECT_EQ(ValueOf(c.script), c.expected) << c.script;
}

TEST(ScriptValues, DivisionByZeroEndsTheRunWithScriptError) {
    for (const char* script :
         {"x = 1 / 0;", "x = 1.0 / 0.0;", "x = 1.0 / -0.0;", "x = 5 % 0;", "x = 5.5 % 0.5;",
          "int x = 1; x /= 0;", "int x = 1; x %= 0;", "double x = 1.0; x %= 0.5;"}) {
        Outcome o = RunScript(script);
        EXPECT_EQ(o.raised, "ScriptError") << script;
        EXPECT_EQ(o.scriptErrorCode, 1) << script;
    }
    // A double divided in place gives an infinity, no error.
    EXPECT_EQ(ValueOf("double x = 1.0; x /= 0.0;").find("inf"), 0u);
}

TEST(ScriptValues, WriteShowsEachValue) {
    Outcome o =
        RunScript("int a; boolean b; String s; double d; write a; write b; write s; write d; write none;");
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.out, "Value of a : 0\nValue of b : true\nValue of s : \nValue of d : 0.000000000000\n"
                     "Value of none : NULL\n");
}

struct SyntaxCase {
    const char* script;
    int code;
    const char* out; // what the statements that ran wrote
};

TEST(ScriptSyntax, ErrorsStopTheReadingAsTheGrammarSays) {
    const SyntaxCase cases[] = {
        {"", 1, ""},
        {"  /* only a comment */ // and another\n", 1, ""},
        {"}", 1, ""},
        // an error inside a statement: nothing runs
        {"int a = 1; write a; a = ;", 1, ""},
        {"x = 1; write x; int i = 0 int j = 1;", 1, ""},
        {"write x; for (;;) x;", 1, ""},
        {"write x; x++ ++;", 1, ""},
        {"write x; !x = 1;", 1, ""},
        {"write x; -x = 1;", 1, ""},
        {"write x; a + b = 1;", 1, ""},
        {"write x; a[0];", 1, ""},
        {"write x; x = \"a\" \"b\";", 1, ""},
        {"write x; x = -(int)y;", 1, ""},
        {"write x; x = 1 & 2;", 1, ""},
        {"write x; x &= 2;", 1, ""},
        {"write x; x = ~1;", 1, ""},
        {"write x; int arginfo;", 1, ""},
        {"write x; x = 1 /* never closed **/;", 1, ""},
        {"write x; x = form.sqlinfos(\"A\");", 1, ""},
        {"write x; x = form.getDataset();", 1, ""},
        {"write x; x = 10L;", 1, ""},
        {"write x; x = 0x1F;", 1, ""},
        {"write x; x = 'c';", 1, ""},
        {"write x; x = null();", 1, ""},
        {"write x; int y = {1};", 1, ""},
        {"write x; break;", 1, ""},
        {"write x; while (true) break out;", 1, ""},
        {"write x; switch (x) { case 1: continue; }", 1, ""},
        {"write x; case 1: x = 2;", 1, ""},
        {"write x; switch (x) { default: default: }", 1, ""},
        {"write x; switch (x) { { case 1: } }", 1, ""},
        {"write x; do x = 1 while (false);", 1, ""},
        {"write x; label: x = 1;", 1, ""},
        // a complete program, then a token that begins no statement: it runs
        {"write x; }", 1, "Value of x : NULL\n"},
        {"x = 2; write x; else", 1, "Value of x : 2\n"},
        {"x = 3; write x; ) x = 4;", 1, "Value of x : 3\n"},
        {"write x; set = 1;", 1, "Value of x : NULL\n"},
        // accepted forms
        {"x = (int)-2; write x;", 0, "Value of x : -2\n"},
        {"x = 1; # write x;", 0, "#Value of x : 1\n"},
        // the byte after the last statement is read before the program runs
        {"x = 1; write x; @", 0, "@Value of x : 1\n"},
    };
    for (const SyntaxCase& c : cases) {
        Outcome o = RunScript(c.script);
        EXPECT_EQ(o.code, c.code) << c.script;
        EXPECT_EQ(o.out, c.out) << c.script;
        EXPECT_EQ(o.raised, "") << c.script;
        EXPECT_EQ(o.err, c.code == 1 ? "Syntax error: parse error\n" : "") << c.script;
    }
}

TEST(ScriptSyntax, ArgumentAssignmentRunsBeforeATrailingSyntaxError) {
    CReportForm form;
    auto args = std::make_unique<CArgInfo>();
    args->SetArgNames(std::make_unique<CStringArray>(CStringArray{CString("A")}));
    args->SetArgValues(std::make_unique<CStringArray>(CStringArray{CString("0")}));
    form.SetArgInfo(std::move(args));
    Outcome o = RunScript(":A = 1; }", &form);
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(form.GetArgInfo()->GetArgValue(CString("A")).ToUtf8(), "1");
    o = RunScript(":A = 2; :A = ;", &form);
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(form.GetArgInfo()->GetArgValue(CString("A")).ToUtf8(), "1");
}

std::string Repeat(const std::string& part, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += part;
    return out;
}

TEST(ScriptSyntax, DeepOrEndlessTextsEndWithAClearError) {
    const int n = 100000;
    const std::string deepParens = "x = " + std::string(n, '(') + "1" + std::string(n, ')') + ";";
    std::string longSum = "x = 1";
    for (int i = 0; i < n; ++i)
        longSum += " + 1";
    longSum += ";";
    std::string elseChain;
    for (int i = 0; i < n; ++i)
        elseChain += "if (false) x = 1; else ";
    elseChain += "x = 2;";
    std::string assignments;
    for (int i = 0; i < n; ++i)
        assignments += "x = ";
    assignments += "1;";
    for (const std::string& script :
         {deepParens, "x = " + Repeat("- ", n) + "1;", std::string(n, '{') + std::string(n, '}'), longSum,
          elseChain, assignments, "x = " + std::string(n, '!') + "true;"}) {
        Outcome o = RunScript(script);
        EXPECT_EQ(o.code, 2) << script.substr(0, 40);
        EXPECT_EQ(o.err, "Syntax error: parser stack overflow\n");
        EXPECT_EQ(o.out, "");
    }
    // Nesting real scripts use is read and run.
    EXPECT_EQ(ValueOf("x = " + std::string(60, '(') + "1" + std::string(60, ')') + ";"), "1");
    std::string sum = "x = 0";
    for (int i = 0; i < 500; ++i)
        sum += " + 1";
    EXPECT_EQ(ValueOf(sum + ";"), "500");

    // A loop that never ends is stopped by the step budget.
    ScriptEnvironment env;
    env.maxSteps = 100000;
    Outcome o = RunScript("x = 0; while (true) x++;", nullptr, env);
    EXPECT_EQ(o.raised, "ScriptError");
    EXPECT_EQ(o.scriptErrorCode, 2);
    // Texts cannot grow without bound.
    o = RunScript("s = \"xxxxxxxxxxxxxxxx\"; while (true) s += s;");
    EXPECT_EQ(o.raised, "CMemoryException");
}

TEST(ScriptRuns, ARunAfterAFailedRunReadsItsOwnTextFromTheStart) {
    EXPECT_EQ(RunScript("int z = 0; y = 5 / z;").raised, "ScriptError");
    EXPECT_EQ(RunScript("write x; }").code, 1);
    Outcome o = RunScript("x = 1; write x;");
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.out, "Value of x : 1\n");
    // Variables never outlive their run.
    EXPECT_EQ(RunScript("write x;").out, "Value of x : NULL\n");
}

TEST(ScriptRuns, RunsOnSeveralThreadsTakeTurns) {
    // Each thread's runs must see only their own variables; without the
    // engine's lock they would share one table.
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            for (int r = 0; r < 20; ++r) {
                const std::string script =
                    "x = " + std::to_string(t) + "; for (i = 0; i < 200; i++) { y = x; x = y; }";
                if (ValueOf(script) != std::to_string(t))
                    ++failures[static_cast<size_t>(t)];
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(ScriptRuns, ParsesAnyBytesWithoutHarm) {
    // Every byte value, unbalanced quotes and comment starts.
    std::string all;
    for (int i = 1; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    for (const std::string& script :
         {all, std::string("\"unterminated"), std::string("/* open"), std::string("x = \"\\"),
          std::string("[ /* ]"), std::string("'"), std::string(1000, '['), std::string("form.")}) {
        Outcome o = RunScript(script);
        EXPECT_TRUE(o.code == 0 || o.code == 1 || o.code == 2 || !o.raised.empty());
    }
}

} // namespace
