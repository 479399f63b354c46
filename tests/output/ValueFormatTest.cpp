#include <gtest/gtest.h>

#include "output/ValueFormat.h"

namespace {

struct FormatCase {
    const char* value;
    const char* mask;
    const char* typeName;
    const char* expected;
};

} // namespace

TEST(ValueFormat, WorkedExamples) {
    const FormatCase cases[] = {
        {"1234567.891", "#,##0.00", "NUMBER", "1,234,567.89"},
        {"20240305", "YYYY.MM.DD", "DATE", "2024.03.05"},
        {"1234567", "#,##0", "", "1,234,567"},
        {"2024-03-05", "YYYY/MM/DD", "VARCHAR2", "2024/03/05"},
        {"abc", "#,##0", "VARCHAR2", "abc"},
        {"abc", "#,##0", "NUMBER", "0"},
        {"01012345678", "@@@-@@@@-@@@@", "VARCHAR2", "010-1234-5678"},
        {"1234567", "TEL @@@-@@@@", "VARCHAR2", "TEL 123-4567"},
        {"12345", "@@@@@ won", "VARCHAR2", "12345 won"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatValue(CString(c.value), CString(c.mask), CString(c.typeName)).ToUtf8(), c.expected)
            << c.value << " | " << c.mask << " | " << c.typeName;
    }
    EXPECT_EQ(ApplyTextMask(CString("123456-1234567"), CString("@@@@@@-@******")).ToUtf8(), "123456-1******");
}

TEST(ValueFormat, EdgeCases) {
    const FormatCase cases[] = {
        {"", "#,##0", "NUMBER", ""},
        {"", "YYYY", "DATE", ""},
        {"1234", "", "NUMBER", "1234"},
        // Lower-case "number" is of kind 0: still a number by the untyped path.
        {"1234567", "#,##0", "number", "1,234,567"},
        {"12 ", "#,##0", "VARCHAR2", "12 "},
        {"12 ", "#,##0", "NUMBER", "0"},
        // Any upper-case M or D makes an untyped mask a date mask.
        {"1234", "#,##0 USD", "VARCHAR2", "1234"},
        {"12345678", "@@@-@@@@", "VARCHAR2", "12345678"},
        {"0212345678", "(@@)@@@@-@@@@", "VARCHAR2", ""},
        // Charts pass an empty type name.
        {"3.14159", "0.0", "", "3.1"},
        {"n/a", "0.0", "", "n/a"},
        {"20240305140709", "YYYY-MM-DD HH24:MI", "DATETIME", "2024-03-05 14:07"},
        {"1234.5", "#,##0.00", "NUMBER(12,2)", "1,234.50"},
        {"1234.5", "#,##0.00", "INTEGER", "1,234.50"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatValue(CString(c.value), CString(c.mask), CString(c.typeName)).ToUtf8(), c.expected)
            << c.value << " | " << c.mask << " | " << c.typeName;
    }
}

TEST(ValueFormat, TypeKindsAndTheOtherEntries) {
    EXPECT_EQ(GetValueTypeKind(CString("NUMBER")), ValueTypeNumber);
    EXPECT_EQ(GetValueTypeKind(CString("NUMBER(12,2)")), ValueTypeNumber);
    EXPECT_EQ(GetValueTypeKind(CString("DATE")), ValueTypeDate);
    EXPECT_EQ(GetValueTypeKind(CString("DATETIME")), ValueTypeDate);
    EXPECT_EQ(GetValueTypeKind(CString("number")), ValueTypeOther);
    EXPECT_EQ(GetValueTypeKind(CString("VARCHAR2")), ValueTypeOther);
    EXPECT_EQ(GetValueTypeKind(CString("INTEGER")), ValueTypeOther);
    EXPECT_EQ(GetValueTypeKind(CString("")), ValueTypeOther);

    EXPECT_EQ(ApplyTextMask(CString("1234567"), CString("@@@-@@@")).ToUtf8(), "123-567");
    EXPECT_EQ(ApplyTextMask(CString("1234"), CString("@@@-@")).ToUtf8(), "1234");
    EXPECT_EQ(ApplyGroupMask(CString("1234"), CString("@@-@@")).ToUtf8(), "12-34");
    EXPECT_EQ(GetDisplayText(CString("1234.5"), CString("#,##0"), CString("NUMBER")).ToUtf8(), "1234.5");
}

// Formatting into one buffer appends exactly what FormatValue returns, also
// when the masks' worked-out forms are reused from call to call.
TEST(ValueFormat, AppendingIntoOneBufferMatchesFormatValue) {
    const FormatCase cases[] = {
        {"1234567.891", "#,##0.00", "NUMBER", nullptr},
        {"-1234567.891", "#.##0,00^.^,", "NUMBER", nullptr},
        {"1234567.5", "#,##0.0^^", "NUMBER", nullptr},
        {"1234567.891", "#,##0^2,^.", "NUMBER", nullptr},
        {"1234", "krnum원", "NUMBER", nullptr},
        {"20240305", "YYYY-MM-DD (DDDKR)", "DATE", nullptr},
        {"2024-13-05", "YYYY-MM-DD", "DATE", nullptr},
        {"홍길동", "", "VARCHAR2", nullptr},
        {"01012345678", "@@@-@@@@-@@@@", "VARCHAR2", nullptr},
        {"", "#,##0", "NUMBER", nullptr},
    };
    std::u16string all = u"[";
    std::u16string expected = u"[";
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            const CString value = CString::FromUtf8(c.value), mask = CString::FromUtf8(c.mask);
            AppendFormattedValue(all, value, mask, CString(c.typeName));
            all += u'|';
            expected += FormatValue(value, mask, CString(c.typeName)).Str() + u'|';
        }
    }
    EXPECT_EQ(CString(all).ToUtf8(), CString(expected).ToUtf8());
    EXPECT_NE(CString(all).ToUtf8().find("1,234,567.89|-1.234.567,89|1234567.5|12,34,567.891|"),
              std::string::npos)
        << CString(all).ToUtf8();
}
