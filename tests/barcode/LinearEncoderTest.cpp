// Encodings of the linear symbologies: values, check characters and the
// pattern strings of the cases the symbologies are easy to get wrong.

#include <gtest/gtest.h>

#include "barcode/LinearBarcode.h"

namespace {

LinearBarcode Make(int subtype, const CString& text, int check = -1, const CString& codeSet = "Default") {
    LinearBarcode b(subtype, codeSet, RGB(0, 0, 0), RGB(0, 0, 0), "Arial", 0, 10, 1, 1, 300, 80, text, 1);
    if (check >= 0) {
        b.SetCheckCharacterOption(check);
    }
    b.SetText(text);
    return b;
}

std::vector<int> Values(const CString& text, bool fnc1 = false) {
    auto v = BuildCode128Values(text, fnc1);
    if (!v) {
        return {};
    }
    return std::vector<int>(v->begin(), v->end());
}

// Splits a Code 128 width string into its symbol patterns (six digits each,
// the stop's seven last).
std::vector<std::string> Code128Symbols(const std::string& widths) {
    std::vector<std::string> out;
    for (size_t i = 0; i + 7 < widths.size(); i += 6) {
        out.push_back(widths.substr(i, 6));
    }
    out.push_back(widths.substr(widths.size() - 7));
    return out;
}

int Modules(const std::string& widths) {
    int m = 0;
    for (char w : widths) {
        m += w == 'n' || w == '1' ? 1 : w == 'w' || w == '2' ? 2 : w == '3' ? 3 : w == '4' ? 4 : 0;
    }
    return m;
}

} // namespace

TEST(Code128Values, AutomaticCodeSetChoice) {
    EXPECT_EQ(Values("12AB"), (std::vector<int>{105, 12, 100, 33, 34}));
    EXPECT_EQ(Values("A1234B"), (std::vector<int>{104, 33, 99, 12, 34, 100, 34}));
    EXPECT_EQ(Values("AB123"), (std::vector<int>{104, 33, 34, 17, 18, 19}));
    EXPECT_EQ(Values(u"\tA"), (std::vector<int>{103, 73, 33}));
    EXPECT_EQ(Values(u"a\x01"), (std::vector<int>{104, 65, 101, 65}));
    EXPECT_EQ(Values(u"\x01"
                     "a"),
              (std::vector<int>{103, 65, 100, 65}));
    EXPECT_EQ(Values("123"), (std::vector<int>{105, 12, 100, 19}));
    EXPECT_EQ(Values(""), (std::vector<int>{104}));
    EXPECT_EQ(Values("12", true), (std::vector<int>{105, 102, 12}));
    EXPECT_FALSE(BuildCode128Values(u"caf\u00e9", false).has_value());
}

TEST(Code128Values, CheckValueAndStop) {
    // ABC: (104 + 33 + 2 x 34 + 3 x 35) mod 103 = 1.
    std::vector<std::string> symbols = Code128Symbols(Code128ValuesToWidths({104, 33, 34, 35}));
    ASSERT_EQ(symbols.size(), 6u);
    EXPECT_EQ(symbols[0], "211214");
    EXPECT_EQ(symbols[4], "222122"); // value 1
    EXPECT_EQ(symbols[5], "2331112");
}

TEST(Code128Patterns, EverySymbolHasElevenModulesAndEvenBars) {
    // Start A .. C, and every value through a fixed set C symbol of 00 .. 99
    // plus the other values through set B.
    for (int v = 0; v < 106; ++v) {
        std::string w = Code128ValuesToWidths({static_cast<uint8_t>(v)});
        std::string symbol = w.substr(0, 6);
        int bars = (symbol[0] - '0') + (symbol[2] - '0') + (symbol[4] - '0');
        EXPECT_EQ(Modules(symbol), 11) << v;
        EXPECT_EQ(bars % 2, 0) << v;
    }
}

TEST(LinearBarcodeCode128, SampleTextUntilTheTextIsSet) {
    LinearBarcode b(5, "Auto", 0, 0, "Arial", 0, 10, 1, 1, 300, 80, "ABC", 1);
    // The constructor encodes the sample text of subtype 5.
    EXPECT_EQ(b.GetWidthString(), Code128ValuesToWidths(*BuildCode128Values("12345678901", false)));
    EXPECT_EQ(b.GetText(), CString("ABC"));
    b.SetText("ABC");
    EXPECT_EQ(b.GetWidthString(), Code128ValuesToWidths({104, 33, 34, 35}));
    EXPECT_EQ(b.GetColorString().size(), b.GetWidthString().size());
    EXPECT_EQ(b.GetColorString().substr(0, 4), "bwbw");
}

TEST(LinearBarcodeCode128, CodeSetNames) {
    EXPECT_EQ(Make(3, "ABC").GetCodeSetName(), CString("Default"));
    EXPECT_EQ(Make(5, "ABC", -1, "Auto").GetCodeSetName(), CString("Auto"));
    EXPECT_EQ(Make(5, "ABC", -1, "B").GetCodeSetName(), CString("B"));
    EXPECT_EQ(Make(5, "ABC", -1, "Code set C").GetCodeSetName(), CString("C"));
}

TEST(LinearBarcodeCode128, Gs1OnSubtype5DropsParentheses) {
    LinearBarcode b = Make(5, "(01)12345678901234", -1, "Auto");
    b.SetGs1Option(1);
    b.SetText("(01)12345678901234");
    EXPECT_EQ(b.GetText(), CString("(01)12345678901234"));
    EXPECT_EQ(b.GetWidthString(), Code128ValuesToWidths({105, 102, 1, 12, 34, 56, 78, 90, 12, 34}));
    // Subtype 12 takes the text as it is: parentheses are data there.
    LinearBarcode g = Make(12, "0112345678901234");
    EXPECT_EQ(g.GetWidthString(), b.GetWidthString());
}

TEST(LinearBarcodeCode128, FixedCodeSets) {
    // Set C: an odd count of digits gets a leading zero.
    EXPECT_EQ(Make(5, "12345", -1, "C").GetWidthString(), Code128ValuesToWidths({105, 1, 23, 45}));
    // Set B: control characters through set A, two at a time.
    EXPECT_EQ(Make(5, u"a\x01\x02\x03", -1, "B").GetWidthString(),
              Code128ValuesToWidths({104, 65, 101, 65, 66, 100, 101, 67, 100}));
    // Set A: US (31) is the set-A value 95, lower case has no set-A form.
    EXPECT_EQ(Make(5, u"A\x1f", -1, "A").GetWidthString(), Code128ValuesToWidths({103, 33, 95}));
    // Set C with control characters between even runs of digits.
    EXPECT_EQ(Make(5,
                   u"12\x1d"
                   "3456",
                   -1, "C")
                  .GetWidthString(),
              Code128ValuesToWidths({105, 12, 101, 93, 99, 34, 56}));
    // DEL has the set-B value 95.
    EXPECT_EQ(Make(5, u"A\x7f", -1, "B").GetWidthString(), Code128ValuesToWidths({104, 33, 95}));
}

TEST(LinearBarcodeCode128, CheckCharacterIsAlwaysDrawn) {
    // Readers take the character before the stop as the check, so it stays
    // with the check-character option off.
    EXPECT_EQ(Make(5, "ABC", 0, "B").GetWidthString(), Make(5, "ABC", 1, "B").GetWidthString());
    EXPECT_EQ(Make(5, "ABC", 0, "B").GetWidthString(), Code128ValuesToWidths({104, 33, 34, 35}));
}

TEST(LinearBarcodeCode128, AnUnknownCodeSetLetterChoosesAutomatically) {
    EXPECT_EQ(Make(5, "AB12345", -1, "X").GetWidthString(), Make(5, "AB12345", -1, "Auto").GetWidthString());
}

TEST(LinearBarcodeUpc, UpcAAddsItsCheckDigit) {
    LinearBarcode b = Make(13, "12345678901", 0);
    EXPECT_EQ(b.GetText(), CString("123456789012"));
    EXPECT_EQ(Modules(b.GetWidthString()), 95);
    EXPECT_EQ(b.GetTextGroupPosition(1), 3);
    EXPECT_EQ(b.GetTextGroupPosition(2), 45);
    EXPECT_EQ(b.GetTextGroupPosition(3), 50);
    EXPECT_EQ(b.GetTextGroupPosition(4), 92);
    EXPECT_EQ(b.GetTextGroupPosition(5), 95);
    // Room for the digits printed outside: twice the text height.
    EXPECT_EQ(b.GetTotalWidth(), 95 + 2 * 10);
}

TEST(LinearBarcodeUpc, UpcEBodyAndLength) {
    // 0 12 100 00045 c: manufacturer 12100, product 00045 -> body 12 045 1.
    LinearBarcode b = Make(14, "01210000045");
    EXPECT_EQ(b.GetText().GetLength(), 12);
    EXPECT_EQ(Modules(b.GetWidthString()), 51);
    EXPECT_TRUE(b.GetEncodeError().IsEmpty());
    // With the check-character option off an 11-digit text is not enough.
    LinearBarcode off = Make(14, "01210000045", 0);
    EXPECT_TRUE(off.GetWidthString().empty());
    EXPECT_FALSE(off.GetEncodeError().IsEmpty());
}

TEST(LinearBarcodeUpc, NumbersWithoutAUpcEFormDrawNothing) {
    // Zero suppression may only drop zeros; otherwise the symbol would stand
    // for another number.
    for (const char* text : {"012100100455", "012345600058", "012345000012", "212345000058"}) {
        LinearBarcode b = Make(14, text);
        EXPECT_TRUE(b.GetWidthString().empty()) << text;
        EXPECT_FALSE(b.GetEncodeError().IsEmpty()) << text;
    }
}

TEST(LinearBarcodeCode39, Patterns) {
    LinearBarcode b = Make(0, "AB");
    EXPECT_EQ(b.GetWidthString(), "nnwnnwnwnn"
                                  "nwnnnnwnnw"
                                  "nnnwnnwnnw"
                                  "nnwnnwnwnn");
    EXPECT_EQ(b.GetColorString(), std::string("wbwbwbwbwb") + "wbwbwbwbwb" + "wbwbwbwbwb" + "wbwbwbwbwb");
    EXPECT_EQ(Make(0, "AB", 1).GetWidthString(), Make(0, "AB", 0).GetWidthString());
}

TEST(LinearBarcodeCode39, FullAsciiExpandsAndKeepsTheText) {
    LinearBarcode fa = Make(1, "a");
    LinearBarcode plain = Make(0, "+A");
    EXPECT_EQ(fa.GetWidthString(), plain.GetWidthString());
    EXPECT_EQ(fa.GetText(), CString("a"));
}

TEST(LinearBarcodeCode93, ChecksOfTest93) {
    LinearBarcode b = Make(3, "TEST93", 1);
    const std::string& w = b.GetWidthString();
    // C = 41 ("+", 113121), K = 6 (121311), then stop and termination bar.
    EXPECT_EQ(w.substr(w.size() - 19), "113121"
                                       "121311"
                                       "1111411");
    EXPECT_EQ(b.GetText(), CString("TEST93"));
    EXPECT_EQ(w.size(), b.GetColorString().size());
    // The check symbols belong to every Code 93 symbol.
    EXPECT_EQ(Make(3, "TEST93", 0).GetWidthString(), w);
}

TEST(LinearBarcodeCode93, FullAsciiChecksCountTheShifts) {
    // a = (+) A: C = (46 x 2 + 10) mod 47 = 8, K = (8 + 10 x 2 + 46 x 3) mod 47 = 25 (P).
    const std::string w = Make(4, "a", 1).GetWidthString();
    EXPECT_EQ(w, std::string("111141") + "122211" + "211113" + "131211" + "131121" + "1111411");
}

TEST(LinearBarcodeCode93, WeightsWrapAroundInsideAShiftPair) {
    // 19 letters then 'a': the shift of 'a' takes weight 2 and its letter
    // weight 1 for C; the sums are checked against a plain recount.
    CString text("ABCDEFGHIJKLMNOPQRSa");
    std::vector<int> values;
    for (int i = 0; i < 19; ++i) {
        values.push_back(10 + i);
    }
    values.push_back(46);
    values.push_back(10);
    int c = 0;
    int k = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        int fromRight = static_cast<int>(values.size() - 1 - i);
        c += values[i] * (fromRight % 20 + 1);
        k += values[i] * ((fromRight + 1) % 15 + 1);
    }
    c %= 47;
    k = (k + c) % 47;
    LinearBarcode b = Make(4, text);
    const std::string& w = b.GetWidthString();
    const std::string tail = w.substr(w.size() - 19, 12);
    static const char* const kPatterns[] = {
        "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211", "141111",
        "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212", "112311", "122112",
        "132111", "111123", "111222", "111321", "121122", "131121", "212112", "212211", "211122", "211221",
        "221121", "222111", "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
        "112131", "113121", "211131", "121221", "312111", "311121", "122211"};
    EXPECT_EQ(tail, std::string(kPatterns[c]) + kPatterns[k]);
}

TEST(LinearBarcodeTwoOfFive, InterleavedPairsAndCheckDigit) {
    // 1234 with the check digit: 01234 + 8, drawn as 01 23 48.
    LinearBarcode on = Make(8, "1234", 1);
    LinearBarcode pairs = Make(8, "012348", 0);
    EXPECT_EQ(on.GetWidthString(), pairs.GetWidthString());
    EXPECT_EQ(on.GetText(), CString("1234"));
    EXPECT_EQ(Make(8, "123", 0).GetWidthString(), Make(8, "0123", 0).GetWidthString());
    // A new object has the check digit off for this subtype.
    LinearBarcode fresh(8, "Default", 0, 0, "Arial", 0, 10, 1, 1, 300, 80, "123", 1);
    fresh.SetText("123");
    EXPECT_EQ(fresh.GetWidthString(), Make(8, "0123", 0).GetWidthString());
}

TEST(LinearBarcodeTwoOfFive, IndustrialAndMatrix) {
    // 123 with the check digit draws 1236.
    EXPECT_EQ(Make(7, "123", 1).GetWidthString(), Make(7, "1236", 0).GetWidthString());
    EXPECT_EQ(Make(7, "5", 1).GetWidthString().size(), 6u + 20 + 5);
    EXPECT_EQ(Make(7, "5", 0).GetWidthString().size(), 6u + 10 + 5);
    EXPECT_EQ(Make(9, "123", 1).GetWidthString(), Make(9, "123", 0).GetWidthString());
}

TEST(LinearBarcodeCodabar, CheckCharacter) {
    // A 1234 B: 16 + 17 + 1 + 2 + 3 + 4 = 43, 43 mod 16 = 11, check 5.
    LinearBarcode b(6, "Default", 0, 0, "Arial", 0, 10, 1, 1, 300, 80, "1234", 1, 'A', 'B', 1);
    b.SetText("1234");
    LinearBarcode plain(6, "Default", 0, 0, "Arial", 0, 10, 1, 1, 300, 80, "12345", 1, 'A', 'B', 0);
    plain.SetText("12345");
    EXPECT_EQ(b.GetWidthString(), plain.GetWidthString());
    // Only the value 1 switches the check on.
    b.SetCodabarCheck(2);
    b.SetText("1234");
    LinearBarcode noCheck(6, "Default", 0, 0, "Arial", 0, 10, 1, 1, 300, 80, "1234", 1, 'A', 'B', 0);
    noCheck.SetText("1234");
    EXPECT_EQ(b.GetWidthString(), noCheck.GetWidthString());
    EXPECT_EQ(b.GetColorString().back(), 'b');
}

TEST(LinearBarcodeCode11, CheckCharacters) {
    auto count = [](const LinearBarcode& b) { return b.GetWidthString().size() / 6; };
    // 123-45: C = 5, no K for six characters; start, data, C, stop.
    EXPECT_EQ(count(Make(2, "123-45", 1)), 1u + 6 + 1 + 1);
    EXPECT_EQ(Make(2, "123-45", 1).GetWidthString(), Make(2, "123-455", 0).GetWidthString());
    EXPECT_EQ(count(Make(2, "1234567890", 1)), 1u + 10 + 1 + 1);
    EXPECT_EQ(count(Make(2, "12345678901", 1)), 1u + 11 + 2 + 1);
    EXPECT_EQ(count(Make(2, "12345678901", 0)), 1u + 11 + 1);
}

TEST(LinearBarcodeMsi, CheckDigit) {
    EXPECT_EQ(Make(15, "1234567", 1).GetWidthString(), Make(15, "12345674", 0).GetWidthString());
    EXPECT_EQ(Make(15, "7", 1).GetWidthString(), Make(15, "75", 0).GetWidthString());
    // 25 digits: the doubled number is exact however long.
    const char* longText = "1234567890123456789012345";
    std::string digits(longText);
    int sum = 0;
    std::string odd;
    for (size_t i = 0; i < digits.size(); ++i) {
        if ((digits.size() - i) % 2 == 1) {
            odd += digits[i];
        } else {
            sum += digits[i] - '0';
        }
    }
    // Doubling 1357913579135 by hand: 2715827158270.
    EXPECT_EQ(odd, "1357913579135");
    for (char c : std::string("2715827158270")) {
        sum += c - '0';
    }
    const int check = (10 - sum % 10) % 10;
    EXPECT_EQ(Make(15, longText, 1).GetWidthString(),
              Make(15, CString(longText) + CString(static_cast<char16_t>(u'0' + check)), 0).GetWidthString());
}

TEST(LinearBarcodeEan, Ean13) {
    LinearBarcode b = Make(11, "880123456789", 1);
    EXPECT_EQ(b.GetText(), CString("8801234567893"));
    EXPECT_EQ(Modules(b.GetWidthString()), 95);
    EXPECT_EQ(b.GetTextGroupPosition(1), 3);
    EXPECT_EQ(b.GetTextGroupPosition(2), 45);
    EXPECT_EQ(b.GetTextGroupPosition(3), 50);
    EXPECT_EQ(b.GetTextGroupPosition(4), 92);
    EXPECT_EQ(b.GetTextGroupPosition(5), 95);
    EXPECT_EQ(b.GetTotalWidth(), 95 + 10);
    // A second encoding finds 13 digits and adds nothing.
    b.SetText(b.GetText());
    EXPECT_EQ(b.GetText(), CString("8801234567893"));
    // 13 digits with a wrong check digit are drawn as given.
    EXPECT_FALSE(Make(11, "8801234567890").GetWidthString().empty());
}

TEST(LinearBarcodeEan, Ean8) {
    LinearBarcode b = Make(10, "1234567", 1);
    EXPECT_EQ(b.GetText(), CString("12345670"));
    EXPECT_EQ(Modules(b.GetWidthString()), 67);
    EXPECT_EQ(b.GetTextGroupPosition(2), 31);
    EXPECT_EQ(b.GetTextGroupPosition(3), 36);
    EXPECT_EQ(b.GetTextGroupPosition(4), 64);
    EXPECT_TRUE(Make(10, "1234567", 0).GetWidthString().empty());
}

TEST(LinearBarcodePostal, PostnetAndPlanet) {
    LinearBarcode p = Make(16, "12345", 1);
    EXPECT_EQ(p.GetWidthString(), "1" +
                                      std::string("00011"
                                                  "00101"
                                                  "00110"
                                                  "01001"
                                                  "01010"
                                                  "01010") +
                                      "1");
    EXPECT_EQ(p.GetTotalWidth(), 94);
    EXPECT_TRUE(p.GetColorString().empty());
    EXPECT_EQ(p.GetSymbolHeight(), static_cast<int>(38 * 0.3 + 1.2 * 10 + 1));
    LinearBarcode q = Make(17, "12345", 1);
    ASSERT_EQ(q.GetWidthString().size(), p.GetWidthString().size());
    for (size_t i = 1; i + 1 < p.GetWidthString().size(); ++i) {
        EXPECT_NE(p.GetWidthString()[i], q.GetWidthString()[i]) << i;
    }
    EXPECT_EQ(Make(16, "1234", 0).GetWidthString().size(), 2u + 5 * 4);
    // 55 sums to a multiple of 10: check digit 0.
    EXPECT_EQ(Make(16, "55", 1).GetWidthString(), Make(16, "550", 0).GetWidthString());
}

// A character the symbology has no bars for: no symbol and a reason, rather
// than bars of a stand-in character that would read as other data.
TEST(LinearBarcodeUnencodable, NothingIsDrawnAndTheReasonIsKept) {
    struct Case {
        int subtype;
        const char16_t* text;
        const char* codeSet;
    };
    const Case cases[] = {
        {0, u"abc", "Default"},
        {0, u"A*B", "Default"},
        {1, u"caf\u00e9", "Default"},
        {1, u"\u0141", "Default"},
        {2, u"12A", "Default"},
        {3, u"ab", "Default"},
        {4, u"\u00e9", "Default"},
        {5, u"\u00e9", "Auto"},
        {5, u"abc", "A"},
        {5, u"1A", "C"},
        {5,
         u"1\x1d"
         "2",
         "C"},
        {5, u"\u0100", "B"},
        {6, u"12A", "Default"},
        {7, u"12a", "Default"},
        {8, u"\u0131\u0132", "Default"},
        {9, u"1 2", "Default"},
        {10, u"1234567a", "Default"},
        {10, u"123456789", "Default"},
        {11, u"12345678901", "Default"},
        {11, u"12345678901234", "Default"},
        {12, u"\u00e9", "Default"},
        {13, u"1234567890", "Default"},
        {14, u"0123456", "Default"},
        {15, u"12-3", "Default"},
        {16, u"1234A", "Default"},
        {17, u"x", "Default"},
        {99, u"1", "Default"},
    };
    for (const Case& c : cases) {
        LinearBarcode b = Make(c.subtype, CString(c.text), 1, c.codeSet);
        b.SetSubtype(c.subtype);
        b.SetText(CString(c.text));
        EXPECT_TRUE(b.GetWidthString().empty()) << c.subtype << " " << CString(c.text).ToUtf8();
        EXPECT_TRUE(b.GetColorString().empty()) << c.subtype;
        EXPECT_EQ(b.GetTotalWidth(), 0.0) << c.subtype;
        EXPECT_FALSE(b.GetEncodeError().IsEmpty()) << c.subtype << " " << CString(c.text).ToUtf8();
    }
    // The Codabar start and stop characters are A to D.
    LinearBarcode codabar(6, "Default", 0, 0, "Arial", 0, 10, 1, 1, 300, 80, "12", 1, 'E', 'B', 1);
    codabar.SetText("12");
    EXPECT_TRUE(codabar.GetWidthString().empty());
    EXPECT_FALSE(codabar.GetEncodeError().IsEmpty());
    // A good text afterwards clears the reason.
    codabar.SetCodabarStart('a');
    codabar.SetText("12");
    EXPECT_FALSE(codabar.GetWidthString().empty());
    EXPECT_TRUE(codabar.GetEncodeError().IsEmpty());
}

TEST(LinearBarcodeEncode, EmptyTextKeepsThePattern) {
    LinearBarcode b = Make(0, "AB");
    const std::string before = b.GetWidthString();
    b.SetText("");
    EXPECT_EQ(b.GetWidthString(), before);
}

TEST(LinearBarcodeHelpers, TableLookupsAndCheckDigits) {
    const char* const table[] = {"0", "x0", "1", "x1", "AB", "xAB"};
    EXPECT_EQ(FindPairByChar(table, u'1', 6), 1);
    EXPECT_EQ(FindPairByChar(table, u'\u0131', 6), 1); // low byte
    EXPECT_EQ(FindPairByChar(table, u'9', 6), 0);
    EXPECT_EQ(FindPairByString(table, "AB", 6), 2);
    EXPECT_EQ(FindPairByString(table, "A", 6), 0);
    EXPECT_EQ(FindString(table, "x1", 6), 3);
    EXPECT_EQ(UpcCheckDigit("12345678901"), CString("2"));
    EXPECT_EQ(UpcCheckDigit("1A"), CString("9")); // A counts 0: 3 x 0 + 1 x 1
    EXPECT_TRUE(IsDigitRun("a12", 1, 2));
    EXPECT_FALSE(IsDigitRun("a12", 1, 3));
    EXPECT_EQ(PackDigitPairs("x1234", 1, 4), (std::vector<uint8_t>{12, 34}));
    EXPECT_EQ(FloorMod(-1, 47), 46);
}
