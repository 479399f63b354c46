#include <gtest/gtest.h>

#include "output/ColorNames.h"
#include "output/StringOperations.h"

TEST(ColorNames, TableAndLookup) {
    BuildColorNameTable();
    EXPECT_EQ(GetColorNameCount(), 40);
    CString r, g, b;
    ASSERT_TRUE(LookupColorName(CString("Red"), r, g, b));
    EXPECT_EQ(r + "," + g + "," + b, CString("255,0,0"));
    EXPECT_FALSE(LookupColorName(CString("grey"), r, g, b));
    ASSERT_TRUE(LookupColorName(CString("gray"), r, g, b));
    EXPECT_EQ(r + "," + g + "," + b, CString("80,80,80"));
    ASSERT_TRUE(LookupColorName(CString("lightslategray"), r, g, b));
    EXPECT_EQ(r + "," + g + "," + b, CString("77,88,99"));
    ASSERT_TRUE(LookupColorName(CString("TOMATO"), r, g, b));
    EXPECT_EQ(b, CString("71"));
}

TEST(ColorNames, ColourTexts) {
    CString r, g, b;
    ASSERT_TRUE(ColorFromName(CString("#FF8000"), r, g, b));
    EXPECT_EQ(r + "," + g + "," + b, CString("255,128,0"));
    ASSERT_TRUE(ColorFromName(CString(" 1, 2 ,3 "), r, g, b));
    EXPECT_EQ(r + "|" + g + "|" + b, CString("1|2|3"));
    EXPECT_FALSE(ColorFromName(CString("#12"), r, g, b));
    EXPECT_FALSE(ColorFromName(CString("#GG0000"), r, g, b));
    EXPECT_FALSE(ColorFromName(CString("nocolour"), r, g, b));
    EXPECT_FALSE(ColorFromName(CString("1,2"), r, g, b));
}

TEST(StringOperations, Cases) {
    EXPECT_EQ(StrIndexOf(CString("abcabc"), CString("c"), 3), 5);
    EXPECT_EQ(StrIndexOf(CString("abcabc"), CString(""), 6), 6);
    EXPECT_EQ(StrIndexOf(CString("abcabc"), CString("c"), 7), -1);
    EXPECT_EQ(StrIndexOf(CString("abcabc"), CString("c"), -1), -1);
    EXPECT_EQ(StrPadLeft(CString("7"), 3, CString("0")), CString("007"));
    EXPECT_EQ(StrPadRight(CString("abc"), 2, CString("x")), CString("abc"));
    EXPECT_EQ(StrPadLeft(CString("7"), 3, CString("ab")), CString("abab7"));
    EXPECT_EQ(StrPadLeft(CString("7"), INT32_MAX, CString("ab")), CString("7")); // bounded, not a crash
    EXPECT_EQ(StrNvl(CString(""), CString("n/a")), CString("n/a"));
    EXPECT_EQ(StrNvl(CString(" "), CString("n/a")), CString(" "));
    EXPECT_EQ(Substring(CString("report"), 2, 4), CString("po"));
    EXPECT_EQ(Substring(CString("report"), 4, 2), CString(""));
    EXPECT_EQ(Substring(CString("report"), 3, 99), CString("ort"));
    EXPECT_EQ(Substring(CString("report"), -2, 3), CString("repor"));
    EXPECT_EQ(Substring(CString("report"), 10, 12), CString(""));
    EXPECT_EQ(StrCountOccurrences(CString("a\nb\nc"), CString("\n")), 2);
    EXPECT_EQ(StrCountOccurrences(CString("aaaa"), CString("aa")), 3);
    EXPECT_EQ(StrCountOccurrences(CString("aaaa"), CString("")), 0);
    EXPECT_TRUE(StrContains(CString("abc"), CString("")));
    EXPECT_FALSE(StrContains(CString("abc"), CString("d")));
    EXPECT_EQ(StrReplace(CString("aaa"), CString("aa"), CString("b")), CString("ba"));
    EXPECT_EQ(StrReplace(CString("aaa"), CString(""), CString("b")), CString("aaa"));
    EXPECT_EQ(CopyTrimmed(CString(" \t x \n")), CString("x"));
    EXPECT_EQ(StrTrimLeft(CString("  x ")), CString("x "));
    EXPECT_EQ(StrTrimRight(CString("  x ")), CString("  x"));
    EXPECT_EQ(StrLength(CString(u"가나")), 2);
    EXPECT_EQ(StrConcat(CString("a"), CString("b")), CString("ab"));
    auto parts = StrSplit(CString("a,,b,"), CString(","));
    EXPECT_EQ(*parts, (std::vector<CString>{CString("a"), CString(""), CString("b")}));
}
