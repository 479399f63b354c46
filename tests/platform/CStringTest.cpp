/*
 * Pins the results of CString and FormatString by comparing them with literal UTF-16 strings. The
 * tests share no state, so each one builds its own strings and can run alone or in any order.
 * Formatting and UTF-8 comparison are driven by tables; a FormatCase row already holds both
 * finished strings, so its loop only compares them and prints the row's name on a mismatch.
 * Positions and lengths are counted in UTF-16 units, while narrow text is read as UTF-8.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/CString.h"

TEST(CString, IndexAndLengthCountUtf16Units) {
    CString s(u"a가\U0001F600b");
    EXPECT_EQ(s.GetLength(), 5); // the emoji is a surrogate pair
    EXPECT_EQ(s[1], u'가');
    // Index 99 is far past the five units, and GetAt must answer 0 there instead of reading beyond
    // the text.
    EXPECT_EQ(s.GetAt(99), 0);
    EXPECT_EQ(s.Right(1), CString(u"b"));
    EXPECT_EQ(CString("가나").GetLength(), 2); // narrow literals are UTF-8
}

TEST(CString, SubstringsClampLikeTheClassLibrary) {
    CString s(u"abcdef");
    EXPECT_EQ(s.Mid(2), CString(u"cdef"));
    EXPECT_EQ(s.Mid(2, 2), CString(u"cd"));
    // The negative start is raised to 0 and the count stays 2. Taking the three missing positions
    // off the count would give an empty string instead of "ab".
    EXPECT_EQ(s.Mid(-3, 2), CString(u"ab"));
    EXPECT_EQ(s.Mid(10), CString());
    EXPECT_EQ(s.Mid(4, 100), CString(u"ef"));
    EXPECT_EQ(s.Left(-1), CString());
    EXPECT_EQ(s.Left(100), s);
    EXPECT_EQ(s.Right(0), CString());
    EXPECT_EQ(s.Right(100), s);
}

TEST(CString, SearchAndReplace) {
    CString s(u"a.b.c");
    EXPECT_EQ(s.Find(u'.'), 1);
    // The search starts at unit 2, but the answer is still counted from the start of the string:
    // 3, not 1.
    EXPECT_EQ(s.Find(u'.', 2), 3);
    EXPECT_EQ(s.Find(u'.', 99), -1);
    EXPECT_EQ(s.Find(CString(u"b.c")), 2);
    EXPECT_EQ(s.Find(CString(u"")), 0);
    EXPECT_EQ(s.ReverseFind(u'.'), 3);
    EXPECT_EQ(s.ReverseFind(u'x'), -1);
    // The lowest position in the text wins, not the order of the set: 'b' at 2 comes before 'c' at
    // 4 although 'c' is listed first.
    EXPECT_EQ(s.FindOneOf(CString(u"cb")), 2);

    CString r(u"aaa");
    // Matches are taken left to right without overlap: the first two units become "b", the single
    // 'a' left over no longer matches, so the count is 1.
    EXPECT_EQ(r.Replace(CString(u"aa"), CString(u"b")), 1);
    EXPECT_EQ(r, CString(u"ba"));
    CString g(u"aXbX");
    // Inserted text is not searched again. The replacement contains the pattern, so rescanning it
    // would never finish.
    EXPECT_EQ(g.Replace(CString(u"X"), CString(u"XX")), 2);
    EXPECT_EQ(g, CString(u"aXXbXX"));
    EXPECT_EQ(g.Replace(CString(u""), CString(u"z")), 0);
    EXPECT_EQ(g.Replace(u'X', u'-'), 4);
    EXPECT_EQ(g.Remove(u'-'), 4);
    EXPECT_EQ(g, CString(u"ab"));
}

TEST(CString, TrimAndCase) {
    // U+3000, the ideographic space, counts as white space at the ends, while the space between x
    // and y must survive.
    CString s(u" \t\r\n x y \u3000");
    s.Trim();
    EXPECT_EQ(s, CString(u"x y"));
    CString t(u"xxAyy");
    // The value of the chain is dropped and t is checked afterwards, so both trims must change t
    // itself.
    t.TrimLeft(u'x').TrimRight(CString(u"y"));
    EXPECT_EQ(t, CString(u"A"));

    CString c(u"abcÀàéÿ가ωж");
    c.MakeUpper();
    // The capital of ÿ (U+00FF) is Ÿ (U+0178), outside Latin-1, so a fixed offset between the
    // cases would not be enough. Hangul has no case and passes through.
    EXPECT_EQ(c, CString(u"ABCÀÀÉŸ가ΩЖ"));
    c.MakeLower();
    EXPECT_EQ(c, CString(u"abcààéÿ가ωж"));
    EXPECT_EQ(c.GetLength(), 10); // one unit to one unit
    EXPECT_EQ(CString(u"Jrf").CompareNoCase(CString(u"JRF")), 0);
    EXPECT_LT(CString(u"a").Compare(CString(u"b")), 0);
}

TEST(CString, TokenizeSkipsRunsOfDelimiters) {
    CString s(u",a,,b,");
    // pos carries the scan from call to call and also signals the end. The first call skips the
    // leading comma and yields "a", the second skips the pair and yields "b", and the third finds
    // only a delimiter, returns empty text and sets pos to -1.
    int pos = 0;
    EXPECT_EQ(s.Tokenize(CString(u","), pos), CString(u"a"));
    EXPECT_EQ(s.Tokenize(CString(u","), pos), CString(u"b"));
    EXPECT_EQ(s.Tokenize(CString(u","), pos), CString());
    EXPECT_EQ(pos, -1);
}

struct FormatCase {
    const char* name;
    CString expected;
    CString actual;
};

TEST(CString, FormatMatchesPrintfWithoutLocale) {
    // The argument's own width decides the hex digits: int32_t(0x8007000E) prints 8007000e, not a
    // sign-extended 64-bit value. A conversion without an argument prints nothing, and an unknown
    // one such as %y is copied as it stands.
    const FormatCase cases[] = {
        {"int", CString(u"-12"), FormatString(CString(u"%d"), -12)},
        {"width", CString(u"  7|7  |007"), FormatString(CString(u"%3d|%-3d|%03d"), 7, 7, 7)},
        {"double12", CString(u"1.500000000000"), FormatString(CString(u"%.12f"), 1.5)},
        {"double neg", CString(u"-2.000000000000"), FormatString(CString(u"%.12f"), -2.0)},
        {"default f", CString(u"0.100000"), FormatString(CString(u"%f"), 0.1)},
        {"exp", CString(u"1.250000e+02"), FormatString(CString(u"%e"), 125.0)},
        {"general", CString(u"0.0001"), FormatString(CString(u"%g"), 0.0001)},
        {"hex", CString(u"8007000e"), FormatString(CString(u"%x"), 0x8007000E)},
        {"hex of negative int", CString(u"8007000e"), FormatString(CString(u"%x"), int32_t(0x8007000E))},
        {"HEX", CString(u"0X1F"), FormatString(CString(u"%#X"), 31)},
        {"string", CString(u"[가나]"), FormatString(CString(u"[%s]"), CString(u"가나"))},
        {"utf8 arg", CString(u"x=가"), FormatString(CString(u"x=%s"), "가")},
        {"padded string", CString(u"  ab"), FormatString(CString(u"%4s"), CString(u"ab"))},
        {"precision string", CString(u"ab"), FormatString(CString(u"%.2s"), CString(u"abc"))},
        {"char", CString(u"a가"), FormatString(CString(u"%c%c"), u'a', u'가')},
        {"percent", CString(u"100%"), FormatString(CString(u"%d%%"), 100)},
        {"long modifiers", CString(u"5 6 7"), FormatString(CString(u"%ld %lld %I64d"), 5L, 6LL, int64_t(7))},
        {"missing argument", CString(u"a=, b="), FormatString(CString(u"a=%d, b=%s"))},
        {"date", CString(u"[2023-12-08] [05:54:33:007] "),
         FormatString(CString(u"[%04d-%02d-%02d] [%02d:%02d:%02d:%03ld] "), 2023, 12, 8, 5, 54, 33, 7L)},
        {"unknown conversion kept", CString(u"%y"), FormatString(CString(u"%y"), 1)},
        {"trailing percent", CString(u"5%"), FormatString(CString(u"5%"))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name << ": " << c.actual.ToUtf8();
}

TEST(CString, FormatOfADoubleAsAnIntegerHoldsAtTheEdges) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A double under an integer conversion is cut toward zero, then held to the 64-bit range:
    // -42.7 gives -42 and 1e300 gives INT64_MAX. The limits matter because C++ leaves an
    // out-of-range floating-to-integer cast undefined.
    const FormatCase cases[] = {
        {"in range", CString(u"-42 ff"), FormatString(CString(u"%d %x"), -42.7, 255.9)},
        {"huge", CString(u"9223372036854775807"), FormatString(CString(u"%d"), 1e300)},
        {"huge negative", CString(u"-9223372036854775808"), FormatString(CString(u"%d"), -1e300)},
        {"infinite", CString(u"9223372036854775807"), FormatString(CString(u"%d"), inf)},
        {"not a number", CString(u"0 0"), FormatString(CString(u"%d %u"), nan, nan)},
        {"huge unsigned", CString(u"18446744073709551615"), FormatString(CString(u"%u"), 1e30)},
        {"negative unsigned", CString(u"0"), FormatString(CString(u"%u"), -3.0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name << ": " << c.actual.ToUtf8();
}

TEST(CString, Utf8RoundTripAndMalformedInput) {
    CString s(u"A가\U0001F600");
    EXPECT_EQ(CString::FromUtf8(s.ToUtf8()), s);
    // Two bad bytes give two U+FFFD here, since neither can begin a character. The cut-short case
    // below gives one, as its two bytes are the start of a single valid sequence.
    EXPECT_EQ(CString::FromUtf8("\xC0\x80x"), CString(u"\uFFFD\uFFFDx")); // overlong form refused
    EXPECT_EQ(CString::FromUtf8("\xE2\x82"), CString(u"\uFFFD"));         // cut short
    EXPECT_EQ(CString(std::u16string(1, char16_t(0xD800))).ToUtf8(), "\xEF\xBF\xBD");
}

TEST(CString, EqualsUtf8TextAsIfConverted) {
    struct Case {
        const char16_t* text;
        const char* utf8;
        bool equal;
    };
    const Case cases[] = {
        {u"COLUMN", "COLUMN", true},
        {u"COLUMN", "COLUMNS", false}, // a longer ASCII text
        {u"COLUMNS", "COLUMN", false}, // a shorter one
        {u"column", "COLUMN", false},  // letter case counts
        {u"", "", true},
        {u"가나", "가나", true}, // decoded when it has other bytes
        {u"A가", "A가x", false},
        {u"Ax", "A가", false},       // differs before the first other byte
        {u"\uFFFDx", "\xFFx", true}, // malformed bytes read as U+FFFD
        {u"\U0001F600", "\xF0\x9F\x98\x80", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CString(c.text) == c.utf8, c.equal) << c.utf8;
        // Ties the direct comparison to the converting one, so a shortcut in the first cannot
        // drift from the second.
        EXPECT_EQ(CString(c.text) == c.utf8, CString(c.text) == CString(c.utf8)) << c.utf8;
    }
    // A null narrow pointer compares like empty text. The typed variable makes const char* the
    // operand type.
    const char* none = nullptr;
    EXPECT_TRUE(CString() == none);
    EXPECT_FALSE(CString(u"x") == none);
}
