// The texts the worksheet parts are made of: column letters, escaping and
// the characters XML cannot hold, and which value texts are numbers.

#include <gtest/gtest.h>

#include <cmath>

#include "export/OOXML/XlsxWorksheet.h"

namespace xlsx_text_test {

TEST(XlsxText, ColumnNamesAreBijectiveBase26) {
    // Columns count from zero and the letters have no zero digit, so AA follows Z. One and two
    // letters give 26 + 676 = 702 names, which makes 701 ZZ and 702 AAA.
    const std::pair<int, const char*> cases[] = {{0, "A"},    {25, "Z"},    {26, "AA"},
                                                 {27, "AB"},  {675, "YZ"},  {676, "ZA"},
                                                 {701, "ZZ"}, {702, "AAA"}, {16383, "XFD"}};
    for (const auto& [column, name] : cases)
        EXPECT_EQ(ColumnName(column).ToUtf8(), name) << column;
    EXPECT_EQ(CellReference(0, 0).ToUtf8(), "A1");
    EXPECT_EQ(CellReference(2, 1).ToUtf8(), "C2");
    // The last cell a worksheet can have: the row also counts from zero but is written one higher.
    EXPECT_EQ(CellReference(16383, 1048575).ToUtf8(), "XFD1048576");
}

TEST(XlsxText, EscapingReplacesMarkupAndWhatXmlForbids) {
    // The length 8 keeps the text from ending at its embedded NUL. The lone surrogates stand in
    // split literals because a hex escape would take the following b or c as another digit.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"a<b&\"c\"", u"a&lt;b&amp;&quot;c&quot;"},
        {u"x > y 'z'", u"x &gt; y 'z'"},
        // Tab, line feed and carriage return stay; other control characters go.
        {u"a\tb\nc\rd", u"a\tb\nc\rd"},
        {std::u16string(u"a\u0000b\u0001c\u001Fd\u000B", 8), u"abcd"},
        {u"\uFFFE\uFFFFok\uFFFD", u"ok\uFFFD"},
        // A pair of surrogates is one character; a lone one is a
        // replacement character.
        {u"\U0001F600", u"\U0001F600"},
        {u"a\xD800"
         u"b\xDC00"
         u"c",
         u"a\uFFFDb\uFFFDc"},
        {u"한글 ＭＳ", u"한글 ＭＳ"},
        {u"", u""},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(EscapeXml(CString(text)).Str(), escaped) << CString(text).ToUtf8();

    XlsxXmlText xml;
    // The surrogate pair has to be joined before encoding, giving one four-byte UTF-8 sequence.
    xml.Text(CString(u"<\u00E9\U0001F600\u0002>"));
    EXPECT_EQ(xml.Str(), "&lt;\xC3\xA9\xF0\x9F\x98\x80&gt;");
}

TEST(XlsxText, ValueCellsHoldOnlyFiniteCLocaleNumbers) {
    const std::pair<const char*, double> numbers[] = {
        {"0", 0},    {"42", 42},       {"-7", -7},      {"1234.5", 1234.5},
        {".5", 0.5}, {"5.", 5},        {"1e3", 1000},   {"1.5E-02", 0.015},
        {"007", 7},  {"-0.25", -0.25}, {"1E+10", 1e10}, {"123456789012345678", 123456789012345678.0},
    };
    for (const auto& [text, expected] : numbers) {
        // No case expects -1, so a parser that succeeds without setting the value fails here.
        double value = -1;
        EXPECT_TRUE(TryParseCellNumber(CString(text), value)) << text;
        EXPECT_EQ(value, expected) << text;
    }
    // The whole text must be a number: strtod alone would take " 1", "+1", "inf" and "0x10".
    for (const char* text : {"",  " 1",    "1 ",  "1,234", "1,5", "+1",    "--1",  "1e",  "e5",   ".",
                             "-", "1.2.3", "inf", "nan",   "NaN", "1e999", "0x10", "12%", "₩100", "١٢"}) {
        double value = 0;
        EXPECT_FALSE(TryParseCellNumber(CString(text), value)) << text;
    }

    XlsxXmlText xml;
    // As a double 0.005 lies slightly above its decimal value, so two places round up to 0.01.
    xml.Number(0.1).Raw(" ").Number(1e21).Raw(" ").Number(-3).Raw(" ").Fixed2(10.3606).Raw(" ").Fixed2(0.005);
    EXPECT_EQ(xml.Str(), "0.1 1e+21 -3 10.36 0.01");
}

} // namespace xlsx_text_test
