#include <gtest/gtest.h>

#include "output/KoreanNumberFormat.h"

TEST(KoreanNumberFormat, NumberWords) {
    const struct {
        const char* digits;
        const char* expected;
    } cases[] = {
        {"12345", "일만이천삼백사십오"},
        {"100000", "일십만"},
        {"100000000", "일억"},
        {"1010", "일천일십"},
        {"0", ""},
        {"", ""},
        {"100010000", "일억일만"},
        {"10", "일십"},
        {"7", "칠"},
        {"00012", "일십이"},
        {"1000000000000", "일조"},
        {"12000000000000", "일십이조"},
        {"10000000000000000", "일경"},
        {"90000000000000000000", "구천경"},
        {"-1234", "-일천이백삼십사"},
        {"-0", ""},
        {"1a2", "일백이"}, // other characters count as zeros
        // A 21-digit text with a leading zero is still written; one with a
        // non-zero first digit comes back.
        {"012345678901234567890", "일천이백삼십사경오천육백칠십팔조구천일십이억삼천사백오십육만칠천팔백구십"},
        {"123456789012345678901", "123456789012345678901"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KoreanNumberWords(CString(c.digits)).ToUtf8(), c.expected) << c.digits;
}

TEST(KoreanNumberFormat, PhoneNumbers) {
    const struct {
        const char* digits;
        const char* expected;
    } cases[] = {
        {"0212345678", "02-1234-5678"}, {"021234567", "02-123-4567"},     {"01012345678", "010-1234-5678"},
        {"0311234567", "031-123-4567"}, {"0701234567", "070-123-4567"},   {"0801234567", "0801234567"},
        {"12345678", "12345678"},       {"010123456789", "010123456789"}, {"010-1234-5678", "010-1234-5678"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KoreanPhoneFormat(CString(c.digits)).ToUtf8(), c.expected) << c.digits;
}

TEST(KoreanNumberFormat, DashPatterns) {
    EXPECT_EQ(DashPatternFormat(CString("01012345678"), CString("000-0000-0000")).ToUtf8(), "010-1234-5678");
    EXPECT_EQ(DashPatternFormat(CString("1234567"), CString("000-0000-0000")).ToUtf8(), "123-4567-");
    EXPECT_EQ(DashPatternFormat(CString("0101234567899"), CString("000-0000-0000")).ToUtf8(),
              "010-1234-5678");
    EXPECT_EQ(DashPatternFormat(CString("123456"), CString("0000")).ToUtf8(), "1234");
    EXPECT_EQ(DashPatternFormat(CString("123456"), CString("")).ToUtf8(), "");
}
