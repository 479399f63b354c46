/*
 * Checks the text helpers for Base64, backslash escapes and hexadecimal numbers. Base64 is
 * compared with the base64 command, and the escape functions are tested with tables and by turning
 * their output back into the input. The byte decoders return a vector with an extra zero at the
 * end, but they differ in whether the reported count includes it. Malformed input is covered too:
 * some of it ends the decoding early, some throws COleException.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/Exceptions.h"
#include "support/TestProcess.h"
#include "supporter/StrUtil.h"

namespace {

std::vector<uint8_t> StrBytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

} // namespace

TEST(StrUtil, Base64MatchesCoreutils) {
    std::mt19937 rng(64);
    // The small sizes cover each remainder by 3, and so each form of padding. 57 bytes encode to
    // 76 characters, the width at which the command wraps by default, and 58 goes past it.
    std::vector<size_t> sizes = {0, 1, 2, 3, 4, 5, 6, 57, 58, 1000, 100000};
    for (int i = 0; i < 20; ++i)
        sizes.push_back(rng() % 600);
    for (size_t n : sizes) {
        std::string data(n, '\0');
        for (char& c : data)
            c = static_cast<char>(rng() & 0xFF);
        const std::vector<uint8_t> bytes = StrBytes(data);
        // -w 0 turns line wrapping off, as the encoder under test writes a single line.
        const std::string reference = zeltest::RunCommand("base64 -w 0", data);
        const CString encoded = Base64EncodeBytes(bytes.data(), static_cast<int>(n));
        EXPECT_EQ(encoded.ToUtf8(), reference) << n;
        // Starting at -1 shows whether the call really set the count.
        int count = -1;
        std::vector<uint8_t> decoded = Base64DecodeBytes(CString(reference.c_str()), count);
        EXPECT_EQ(count, static_cast<int>(n));
        // The closing zero is in the vector but not in count, so it is removed before the
        // comparison with the input.
        ASSERT_EQ(decoded.size(), n + 1);
        EXPECT_EQ(decoded.back(), 0);
        decoded.pop_back();
        EXPECT_EQ(decoded, bytes) << n;
    }
}

TEST(StrUtil, Base64EdgeCases) {
    EXPECT_EQ(Base64Decode(CString(u"QUJD\r\nRA==")), CString(u"ABC")); // a line break ends it
    EXPECT_EQ(Base64EncodeUtf8(CString(u"가")), CString(u"6rCA"));
    EXPECT_EQ(Base64EncodeUtf8(CString()), CString());
    EXPECT_EQ(Base64Decode(CString(u"6rCA")), CString(u"가"));
    // The bytes are 41 00 42, and the text form stops at the 00.
    EXPECT_EQ(Base64Decode(CString(u"QQBC")), CString(u"A")); // decoded text ends at a zero byte
    struct Case {
        const char16_t* text;
        std::string bytes;
    };
    // Decoding stops at the first character outside the alphabet and keeps the whole bytes
    // gathered so far. One character carries 6 bits and yields nothing, while three carry 18 and
    // yield two bytes.
    const Case cases[] = {
        {u"QQ", "A"},           {u"", ""}, {u"Q", ""}, {u"QUI", "AB"}, {u"QUJD=RA==", "ABC"}, {u"QU JD", "A"},
        {u"QUJ\u00C4RA", "AB"},
    };
    for (const Case& c : cases) {
        int count = -1;
        const std::vector<uint8_t> decoded = Base64DecodeBytes(CString(c.text), count);
        EXPECT_EQ(count, static_cast<int>(c.bytes.size())) << CString(c.text).ToUtf8();
        std::vector<uint8_t> expected = StrBytes(c.bytes);
        expected.push_back(0);
        EXPECT_EQ(decoded, expected) << CString(c.text).ToUtf8();
    }
    EXPECT_EQ(Base64EncodeBytes(nullptr, 3), CString());
    const uint8_t x = 'x';
    EXPECT_EQ(Base64EncodeBytes(&x, -1), CString());
}

TEST(StrUtil, EscapeTextTable) {
    struct Case {
        const char16_t* text;
        bool escapeSpace;
        const char16_t* escaped;
    };
    const Case cases[] = {
        {u" a=b", false, u"\\ a\\=b"},
        {u"x y", true, u"x\\ y"},
        {u"x y", false, u"x y"},
        {u"C:\\tmp", false, u"C\\:\\\\tmp"},
        {u"\t\n\f\r", false, u"\\t\\n\\f\\r"},
        {u"#!:=", false, u"\\#\\!\\:\\="},
        {u"\uAC00\u0001\u007F~", false, u"\\uAC00\\u0001\\u007F~"},
        {u"", true, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeText(CString(c.text), c.escapeSpace), CString(c.escaped)) << CString(c.text).ToUtf8();
        EXPECT_EQ(UnescapeText(CString(c.escaped)), CString(c.text)) << CString(c.escaped).ToUtf8();
    }
    // NUL is a \u escape in the text form.
    EXPECT_EQ(EscapeText(CString(u"a\0b", 3), false), CString(u"a\\u0000b"));
}

TEST(StrUtil, UnescapeTextTable) {
    struct Case {
        const char16_t* escaped;
        CString text;
    };
    // A backslash before a letter without a meaning yields the letter itself, and a lone backslash
    // at the end is dropped.
    const Case cases[] = {
        {u"a\\u0041\\x", CString(u"aAx")},
        {u"\\u00G1", CString(u"\u0001")}, // the G is passed over
        {u"abc\\", CString(u"abc")},
        {u"\\uac00z", CString(u"\uAC00z")},
        {u"\\u123", CString(u"\u0123")}, // three digits at the very end are enough
        {u"\\ \\=\\:\\#\\!\\\\", CString(u" =:#!\\")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnescapeText(CString(c.escaped)), c.text) << CString(c.escaped).ToUtf8();
    for (const char16_t* bad : {u"ab\\u12", u"\\u", u"\\u1"}) {
        // A plain try block is used because the status inside the exception is checked as well.
        try {
            UnescapeText(CString(bad));
            ADD_FAILURE() << "no exception for " << CString(bad).ToUtf8();
        } catch (const COleException& e) {
            EXPECT_EQ(e.GetStatus(), E_INVALIDARG);
        }
    }
}

TEST(StrUtil, EscapedTextRoundTrips) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        std::u16string s;
        const int n = static_cast<int>(rng() % 40);
        for (int i = 0; i < n; ++i) {
            // A quarter of the characters are arbitrary UTF-16 units, lone surrogates included, a
            // quarter are control characters, and the rest printable ASCII from 32 to 126.
            const unsigned pick = rng() % 4;
            s.push_back(static_cast<char16_t>(pick == 0   ? rng() % 0x10000
                                              : pick == 1 ? rng() % 32
                                                          : 32 + rng() % 95));
        }
        const CString text(s);
        for (bool flag : {false, true})
            ASSERT_EQ(UnescapeText(EscapeText(text, flag)), text);
    }
}

TEST(StrUtil, BinaryEscapes) {
    const uint8_t sample[] = {0x00, 0x20, 0x7F};
    const CString escaped = EscapeBinaryText(sample, 3);
    // In the binary form a zero byte is written as \e, and a space is escaped wherever it stands.
    EXPECT_EQ(escaped, CString(u"\\e\\ \\u007F"));
    int count = -1;
    EXPECT_EQ(UnescapeBinaryText(escaped, count), (std::vector<uint8_t>{0x00, 0x20, 0x7F, 0}));
    // Here the count includes the closing zero, unlike that of Base64DecodeBytes: three bytes
    // report 4.
    EXPECT_EQ(count, 4);

    // Every byte value survives, and the text is printable ASCII only.
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<uint8_t>(i);
    const CString text = EscapeBinaryText(all.data(), 256);
    for (char16_t c : text.View())
        ASSERT_TRUE(c >= 32 && c <= 126) << static_cast<int>(c);
    std::vector<uint8_t> back = UnescapeBinaryText(text, count);
    EXPECT_EQ(count, 257);
    back.pop_back();
    EXPECT_EQ(back, all);

    struct Case {
        const char16_t* escaped;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {u"ab\\", {'a', 'b', 0, 0}}, // a final backslash pairs with the end of the text
        {u"\\u01FF\\q\u00E9\uAC41", {0xFF, 'q', 0xE9, 0x41, 0}},
        {u"\\f\\n\\r\\t\\e", {12, 10, 13, 9, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnescapeBinaryText(CString(c.escaped), count), c.bytes) << CString(c.escaped).ToUtf8();
        EXPECT_EQ(count, static_cast<int>(c.bytes.size()));
    }
    // Empty input returns before count is written, so a caller must set it beforehand.
    count = 77;
    EXPECT_TRUE(UnescapeBinaryText(CString(), count).empty());
    EXPECT_EQ(count, 77);
    EXPECT_THROW(UnescapeBinaryText(CString(u"x\\u0"), count), COleException);
    EXPECT_EQ(EscapeBinaryText(nullptr, 0), CString());
    EXPECT_EQ(EscapeBinaryText(sample, -2), CString());
}

TEST(StrUtil, HexTable) {
    struct Case {
        const char16_t* text;
        int value;
    };
    // Blanks, a sign and 0x may come first, then digits are read up to the first other character,
    // so 12G4 gives 18. Values outside the int range are clamped: 80000000 is one above INT_MAX,
    // while its negative is exactly INT_MIN.
    const Case cases[] = {
        {u"ff", 255},
        {u"  -0x1A", -26},
        {u"+7fffffff", INT_MAX},
        {u"80000000", INT_MAX},
        {u"-80000000", INT_MIN},
        {u"-FFFFFFFFFF", INT_MIN},
        {u"0x", 0},
        {u"zz", 0},
        {u"12G4", 0x12},
        {u"\t\n0XaB", 0xAB},
        {u"", 0},
        {u"\uAC001", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HexToInt(CString(c.text)), c.value) << CString(c.text).ToUtf8();
    // Characters are taken in pairs and a single one left over is dropped. G2 has no leading digit
    // and gives 0.
    EXPECT_EQ(HexToBytes(CString(u"41G2x")), (std::vector<uint8_t>{0x41, 0x00}));
    // The pair -1 is read as a signed number, whose low byte is FF.
    EXPECT_EQ(HexToBytes(CString(u"00fF-1")), (std::vector<uint8_t>{0x00, 0xFF, 0xFF}));
    EXPECT_TRUE(HexToBytes(CString(u"7")).empty());
}
