#include <gtest/gtest.h>

#include "supporter/StringSearch.h"

TEST(StringSearch, ReplaceStringNeverRescansTheReplacement) {
    struct Case {
        const char* text;
        const char* search;
        const char* replacement;
        const char* expected;
    };
    const Case cases[] = {
        {"aaa", "aa", "b", "ba"}, {"aaa", "a", "aa", "aaaaaa"}, {"abc", "x", "y", "abc"},
        {"", "a", "b", ""},       {"a.b.c", ".", "", "abc"},    {"TABTAB", "TAB", "\t", "\t\t"},
        {"abc", "", "zz", "abc"}, // an empty search changes nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceString(CString(c.text), CString(c.search), CString(c.replacement)),
                  CString(c.expected))
            << c.text << " / " << c.search;
}

TEST(StringSearch, RemoveSectionsAndTrimBeforeMarker) {
    struct Case {
        const char* text;
        const char* start;
        const char* end;
        const char* expected;
    };
    const Case cases[] = {
        {"x<!--c-->y", "<!--", "-->", "xy"},
        {"A<!--B-->C<!--D", "<!--", "-->", "AC<!--D"},
        {"<!-->z", "<!--", "-->", "z"}, // the end marker may overlap the start marker
        {"a<%x%>b<%y%>c", "<%", "%>", "abc"},
        {"plain", "<!--", "-->", "plain"},
        {"a<b", "<", "", "a<b"}, // an empty end marker would never move on
        {"a<b>", "", ">", "a<b>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemoveSections(CString(c.text), CString(c.start), CString(c.end)), CString(c.expected))
            << c.text;

    EXPECT_EQ(TrimBeforeMarker(CString("a  =b c =d"), CString("=")), CString("a=b c=d"));
    EXPECT_EQ(TrimBeforeMarker(CString("a\t="), CString("=")), CString("a="));
    EXPECT_EQ(TrimBeforeMarker(CString("= x"), CString("=")), CString("= x"));
    EXPECT_EQ(TrimBeforeMarker(CString("a b"), CString("=")), CString("a b"));
    EXPECT_EQ(TrimBeforeMarker(CString(""), CString("")), CString(""));
    EXPECT_EQ(TrimBeforeMarker(CString("a ="), CString("")), CString("a ="));
}

TEST(StringSearch, CountPadAndArrayHelpers) {
    EXPECT_EQ(CountOccurrences(CString("aa"), CString("aaaa")), 2);
    EXPECT_EQ(CountOccurrences(CString("aa"), CString("aaa")), 1);
    EXPECT_EQ(CountOccurrences(CString("x"), CString("")), 0);
    EXPECT_EQ(CountOccurrences(CString(""), CString("abc")), 0);

    EXPECT_EQ(PadLeft(CString("7"), 3, CString("0")), CString("007"));
    EXPECT_EQ(PadLeft(CString(""), 3, CString("0")), CString(""));
    EXPECT_EQ(PadLeft(CString("1234"), 3, CString("0")), CString("1234"));
    EXPECT_EQ(PadLeft(CString("7"), 3, CString("ab")), CString("abab7"));

    CArray<int> ints{3, 5, 5};
    EXPECT_EQ(FindIntIndex(ints, 5), 1);
    EXPECT_EQ(FindIntIndex(ints, 4), -1);
    EXPECT_EQ(FindIntIndex(CArray<int>{}, 5), -1);
    CDWordArray words{7u, 0xFFFFFFFFu};
    EXPECT_EQ(FindIntIndex(words, 0xFFFFFFFFu), 1);

    CObject a, b;
    CObArray objects{&a, &b, &a};
    EXPECT_EQ(FindPointerIndex(objects, &b), 1);
    EXPECT_EQ(FindPointerIndex(objects, nullptr), -1);
    EXPECT_EQ(FindPointerIndex(CObArray{}, &a), -1);

    CStringArray strings{CString("x"), CString("y"), CString("z")};
    SwapStrings(strings, 0, 2);
    EXPECT_EQ(strings, (CStringArray{CString("z"), CString("y"), CString("x")}));
    SwapStrings(strings, 0, 3); // outside: nothing happens
    EXPECT_EQ(strings[0], CString("z"));
}
