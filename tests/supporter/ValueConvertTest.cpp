#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "support/TestProcess.h"
#include "supporter/ValueConvert.h"

namespace {

std::string Shortest(double v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

} // namespace

TEST(ValueConvert, DoubleToStringMatchesPythonsTwelveDecimals) {
    const std::vector<double> values = {
        0.1,
        -2,
        1.5,
        0.0,
        -0.0,
        2.675,
        1e15,
        123456.789,
        5e-13,
        4.9999999999995e-13,
        1e-13,
        -1e-13,
        1e300,
        1.7976931348623157e308,
        4.9e-324,
        0.3333333333333333,
        999999.9999999999995,
        -7.25e7,
        1234567.891,
        0.0000005,
    };
    std::string command =
        "python3 -c \"import sys; print('\\n'.join('%.12f' % float(a) for a in sys.argv[1:]))\"";
    for (double v : values)
        command += " " + Shortest(v);
    std::string out = zeltest::RunCommand(command);
    std::vector<std::string> lines;
    size_t b = 0;
    for (size_t e; (e = out.find('\n', b)) != std::string::npos; b = e + 1)
        lines.push_back(out.substr(b, e - b));
    ASSERT_EQ(lines.size(), values.size()) << "python3 output: " << out;
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(DoubleToString(values[i]).ToUtf8(), lines[i]) << Shortest(values[i]);
        CString target("old");
        FormatDouble(target, values[i]);
        EXPECT_EQ(target.ToUtf8(), lines[i]);
    }
    EXPECT_EQ(DoubleToString(0.1), CString("0.100000000000"));
    EXPECT_EQ(DoubleToString(-2), CString("-2.000000000000"));
    EXPECT_EQ(IntToString(INT_MIN), CString("-2147483648"));
    EXPECT_EQ(BoolToString(true), CString("true"));
    EXPECT_EQ(BoolToString(false), CString("false"));
}

TEST(ValueConvert, IntegerReadingMatchesStrtolInTheCLocale) {
    locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    const char* table[] = {"42abc",
                           "abc",
                           "",
                           "  -17",
                           "+8",
                           "- 8",
                           "\t\n12",
                           "007",
                           "9223372036854775807",
                           "9223372036854775808",
                           "-9223372036854775808",
                           "-99999999999999999999",
                           "12.9",
                           "1e3",
                           "--1",
                           "0x1F"};
    for (const char* s : table) {
        long long expected = strtoll_l(s, nullptr, 10, c);
        EXPECT_EQ(StringToInt64(CString(s)), expected) << s;
    }
    freelocale(c);
    EXPECT_EQ(StringToInt(CString("42abc")), 42);
    EXPECT_EQ(StringToInt(CString("abc")), 0);
    EXPECT_EQ(StringToInt(CString("2147483647")), INT_MAX);
    EXPECT_EQ(StringToInt(CString("2147483648")), INT_MAX);
    EXPECT_EQ(StringToInt(CString("-2147483648")), INT_MIN);
    EXPECT_EQ(StringToInt(CString("-99999999999")), INT_MIN);
    EXPECT_EQ(StringToInt(CString(u"\u3000 5")), 5);
}

TEST(ValueConvert, DoubleBoolAndStrictReading) {
    EXPECT_EQ(StringToDouble(CString("3.25")), 3.25);
    EXPECT_EQ(StringToDouble(CString("3.25 ")), 0.0);
    EXPECT_EQ(StringToDouble(CString("")), 0.0);
    EXPECT_EQ(StringToDouble(CString(" -1e-3")), -0.001);
    EXPECT_EQ(StringToDouble(CString("1e999")), 0.0);
    EXPECT_EQ(StringToDouble(CString("inf")), 0.0);

    for (const char* s : {"true", "True", "TRUE"})
        EXPECT_TRUE(StringToBool(CString(s))) << s;
    for (const char* s : {" true", "yes", "1", "", "true "})
        EXPECT_FALSE(StringToBool(CString(s))) << s;

    EXPECT_EQ(ParseIntStrict(CString("12.7")), 12);
    EXPECT_EQ(ParseIntStrict(CString("1e3")), 1);
    EXPECT_EQ(ParseIntStrict(CString(" -5")), -5);
    for (const char* s : {"", "12 ", "abc", "1,000"}) {
        EXPECT_THROW(ParseIntStrict(CString(s)), CInvalidArgException) << s;
        try {
            ParseIntStrict(CString(s));
        } catch (CException& e) { // the class library's handlers see it
            EXPECT_FALSE(e.GetErrorMessage().IsEmpty());
        }
    }
}

TEST(ValueConvert, IsNumericFollowsTheExportRules) {
    // A fraction below one is a number, signed or not; a zero before
    // another digit makes a code, signed or not.
    for (const char* s : {"",   "1E05",  "2E-07", "12",  "-3.5", ".5",   "1.", "-.",  "-0.5", "0",
                          "-0", "10.25", "0.5",   "0.1", "0.25", "0.50", "0.", "-0.", "10",   "100.05"})
        EXPECT_TRUE(IsNumeric(CString(s))) << s;
    for (const char* s : {"007", "-007", "0123", "00.5", "0E10", "-0E10", "0,5", "0.5.1", "1e05", "1E+05",
                          "1-2", ".",    "-",    "1..2", "1E5",  "1E123", " 1",  "1 ",    "+1",   "0-"})
        EXPECT_FALSE(IsNumeric(CString(s))) << s;
}

TEST(ValueConvert, Colours) {
    struct Case {
        const char* text;
        COLORREF expected;
    };
    const Case cases[] = {{"255.0.0", 0x0000FF}, {"1.2.3.4", 0x030201}, {"256.1.1", 0x010100},
                          {"7", 0x070000},       {"10.20", 0x14000A},   {"", 0},
                          {"a.b.c", 0},          {"-1.0.0", 0x0000FF}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseRgbColor(CString(c.text)), c.expected) << c.text;

    COLORREF color = 0xDEAD;
    EXPECT_TRUE(TryParseRgbColor(CString("10,20,30"), CString(","), color));
    EXPECT_EQ(color, 0x1E140Au);
    EXPECT_TRUE(TryParseRgbColor(CString("10, 20, 30"), CString(", "), color));
    EXPECT_EQ(color, 0x1E140Au);
    color = 0xDEAD;
    EXPECT_FALSE(TryParseRgbColor(CString("10,20"), CString(","), color));
    EXPECT_FALSE(TryParseRgbColor(CString(""), CString(","), color));
    EXPECT_FALSE(TryParseRgbColor(CString("1,2,3"), CString(""), color));
    EXPECT_EQ(color, 0xDEADu);
}

TEST(ValueConvert, Lengths) {
    EXPECT_EQ(PixelsToCssPx(72), 96);
    EXPECT_EQ(CssPxToPixels(97), 72);
    EXPECT_EQ(CssPxToPixels(-97), -72);
    EXPECT_EQ(PixelsToCssPx(INT_MAX), INT_MAX);
    EXPECT_EQ(DeviceToPixels(600, 4800), 576.0);
    EXPECT_EQ(DeviceToPixels(0, 4800), 0.0);
    EXPECT_EQ(PixelsToDevice(600, 576), 4800);
    EXPECT_EQ(PixelsToDevice(600, INT_MAX), INT_MAX);
    EXPECT_EQ(PixelsToMmRounded(100), 35);
    EXPECT_NEAR(PixelsToInches(100), 1.394, 1e-12);
    EXPECT_EQ(MmToPixels(10), 10 * 2.834645669291339);
    EXPECT_EQ(PixelsToMm(72), 72 * 0.35277777777777775);
}

// Qt hosts switch the C library to the user's locale; numbers crossing files
// and settings must not pick up a decimal comma from it.
TEST(ValueConvert, NumbersIgnoreADecimalCommaLocale) {
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ZEL_REQUIRE_CHECKER(
        std::setlocale(LC_ALL, "de_DE.UTF-8") ? "" : "de_DE.UTF-8 is not generated (scripts/setup makes it)");
    EXPECT_EQ(DoubleToString(1.5), CString(u"1.500000000000"));
    EXPECT_DOUBLE_EQ(StringToDouble(CString(u"3.25")), 3.25);
    EXPECT_EQ(StringToDouble(CString(u"3,25")), 0.0);
    EXPECT_EQ(FormatString(CString(u"%.2f|%g"), 2.5, 0.25), CString(u"2.50|0.25"));
    std::setlocale(LC_ALL, saved.c_str());
}
