#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <random>
#include <string>

#include "supporter/TypedValues.h"

namespace {

// glibc's strtod in the "C" locale, whatever the process locale is: a text
// is a number when strtod reads all of it without overflowing.
struct CReference {
    locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    ~CReference() { freelocale(c); }
    bool Read(const std::string& s, double& v) const {
        if (s.empty())
            return false;
        char* end = nullptr;
        errno = 0;
        v = strtod_l(s.c_str(), &end, c);
        if (end == s.c_str() || *end != '\0')
            return false;
        return !(errno == ERANGE && std::isinf(v));
    }
};

} // namespace

TEST(TypedValues, IsNumericStringAgreesWithTheRuntimeReader) {
    CReference ref;
    const char* table[] = {
        "12",
        " 12",
        "12 ",
        "\t-4.5",
        "+3",
        "1e3",
        "1E+3",
        "1e-3",
        "1e",
        "1e+",
        ".",
        "-.",
        ".5",
        "5.",
        "-",
        "+",
        "1,000",
        "1.2.3",
        "--1",
        "+-1",
        "",
        "1e-5x",
        "00012.500",
        "123456789012345678901234567890",
        "2.2250738585072011e-308",
        "0.1",
        "1e-400",
        "4.9e-324",
        "1.7976931348623157e308",
        " \n 7",
        "1 2",
    };
    for (const char* s : table) {
        double expected = 0, got = 0;
        bool refNumeric = ref.Read(s, expected);
        EXPECT_EQ(IsNumericString(CString(s)), refNumeric) << '"' << s << '"';
        if (refNumeric) {
            ASSERT_TRUE(TryReadDecimalNumber(CString(s).View(), got)) << s;
            EXPECT_EQ(got, expected) << s;
        }
    }
    // Texts made of the characters of numbers, in every odd order.
    std::mt19937 rng(20240611);
    const char alphabet[] = "0123456789..eE+- ";
    for (int i = 0; i < 3000; ++i) {
        std::string s;
        int len = 1 + static_cast<int>(rng() % 7);
        for (int k = 0; k < len; ++k)
            s.push_back(alphabet[rng() % (sizeof alphabet - 1)]);
        double expected = 0, got = 0;
        bool refNumeric = ref.Read(s, expected);
        CString text(s.c_str());
        ASSERT_EQ(TryReadDecimalNumber(text.View(), got), refNumeric) << '"' << s << '"';
        if (refNumeric) {
            ASSERT_EQ(got, expected) << '"' << s << '"';
        }
    }
}

TEST(TypedValues, DecimalNumbersReadAsTheRuntimeReaderReadsThem) {
    // Plain decimals of every length around the fifteen significant digits
    // a double holds exactly, with and without exponents, leading zeros and
    // signs; the value must be the runtime reader's to the last bit.
    CReference ref;
    std::mt19937 rng(20261217);
    for (int i = 0; i < 200000; ++i) {
        std::string s;
        if (rng() % 4 == 0)
            s.push_back(rng() % 2 ? '-' : '+');
        int digits = 1 + static_cast<int>(rng() % 20);
        int point = static_cast<int>(rng() % (digits + 2)) - 1;
        for (int k = 0; k < digits; ++k) {
            if (k == point)
                s.push_back('.');
            int zeroRun = rng() % 5 == 0;
            s.push_back(static_cast<char>('0' + (zeroRun ? 0 : rng() % 10)));
        }
        if (rng() % 5 == 0)
            s += "e" + std::to_string(static_cast<int>(rng() % 61) - 30);
        double expected = 0, got = 0;
        ASSERT_TRUE(ref.Read(s, expected)) << s;
        ASSERT_TRUE(TryReadDecimalNumber(CString(s.c_str()).View(), got)) << s;
        ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << s << ": " << got << " " << expected;
    }
}

TEST(TypedValues, IsNumericStringRefusesWhatIsNotADecimalNumber) {
    // The runtime reader would take these; a cell text like "inf" or "0x10"
    // is not a decimal number, and one too large for a double cannot be
    // compared as one.
    for (const char* s : {"inf", "-infinity", "nan", "0x10", "0x1p3", "1e400", "-1e99999999999999999999"})
        EXPECT_FALSE(IsNumericString(CString(s))) << s;
    double v = -1;
    EXPECT_TRUE(TryReadDecimalNumber(u"-1e-99999999999999999999", v));
    EXPECT_EQ(v, 0.0);
    // Digits and the decimal point are only the ASCII ones.
    EXPECT_FALSE(IsNumericString(CString(u"\uFF11\uFF12")));
    EXPECT_TRUE(IsNumericString(CString(u"\u3000 12")));
}

TEST(TypedValues, ValueKindOfTypeName) {
    struct Case {
        const char* type;
        const char* kind;
    };
    const Case cases[] = {
        {"VARCHAR", "String"},  {"VARCHAR2", "String"},  {"NCHAR", "String"},   {"NUMBER", "Number"},
        {"INTEGER", "Number"},  {"BIGINT", "Number"},    {"NUMERIC", "Number"}, {"DECIMAL", "Number"},
        {"DOUBLE", "Number"},   {"LONG", "Number"},      {"DATE", "Date"},      {"DATETIME", "Date"},
        {"INTERVAL", "Number"}, {"TIMESTAMP", "String"}, {"number", "String"},  {"CHARDATE", "String"},
        {"", "String"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValueKindName(CString(c.type)), CString(c.kind)) << c.type;
    EXPECT_EQ(ValueKindOfTypeName(CString("NUMBER")), ValueKindNumber);
    EXPECT_EQ(ValueKindOfTypeName(CString("DATE")), ValueKindDate);
}

TEST(TypedValues, TrimTrailingZeros) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case& c : {Case{"1.500", "1.5"}, Case{"2.000", "2"}, Case{"100", "100"}, Case{"0.0", "0"},
                          Case{"1..00", "1."}, Case{"", ""}, Case{".", ""}})
        EXPECT_EQ(TrimTrailingZeros(CString(c.in)), CString(c.out)) << c.in;
}
