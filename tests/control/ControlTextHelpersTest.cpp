#include <gtest/gtest.h>

#include "control/ControlTextHelpers.h"

TEST(ControlTextHelpers, ExpandDelimiterWords) {
    struct Case {
        CString in;
        CString out;
    };
    const Case cases[] = {
        {u"ENTERTAB", u"\n\t"},
        {u"entertab", u"entertab"},
        {u"BACKSPACE|CARRIAGE-RETURN|FORM-FEED", u"\b|\r|\f"},
        {u"TABTAB,", u"\t\t,"},
        {u"SPACE COMMA", u"SPACE COMMA"},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandDelimiterWords(c.in), c.out) << c.in.ToUtf8();
}

TEST(ControlTextHelpers, LookupsFallBackToTheDefault) {
    EXPECT_TRUE(LookupBoolSetting(nullptr, CString("x"), true));
    EXPECT_EQ(LookupIntSetting(nullptr, CString("x"), 7), 7);
    EXPECT_EQ(LookupStringSetting(nullptr, CString("x"), CString("d")), CString("d"));

    CMapStringToString map;
    map.SetAt(CString("flag"), CString("TRUE"));
    map.SetAt(CString("off"), CString("1"));
    map.SetAt(CString("n"), CString("42px"));
    map.SetAt(CString("s"), CString(""));
    EXPECT_TRUE(LookupBoolSetting(&map, CString("flag"), false));
    EXPECT_FALSE(LookupBoolSetting(&map, CString("off"), true));
    EXPECT_TRUE(LookupBoolSetting(&map, CString("missing"), true));
    EXPECT_EQ(LookupIntSetting(&map, CString("n"), 0), 42);
    EXPECT_EQ(LookupIntSetting(&map, CString("missing"), -3), -3);
    EXPECT_EQ(LookupStringSetting(&map, CString("s"), CString("d")), CString(""));
    EXPECT_EQ(LookupStringSetting(&map, CString("N"), CString("d")), CString("d"));
}
