// Packed request values (locations and arguments handed to the host and the
// control), made by python3's zlib and base64 rather than by our own writer.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "support/TestProcess.h"
#include "supporter/Compression.h"
#include "supporter/StrUtil.h"

namespace {

std::string HexOf(const std::string& text) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : text) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// zlib stream of the text's CP949 bytes, from python3.
std::vector<uint8_t> Compressed(const std::string& utf8) {
    std::string hex =
        zeltest::RunCommand("python3 -c \"import sys,zlib; sys.stdout.write(zlib.compress(bytes.fromhex('" +
                            HexOf(utf8) + "').decode('utf-8').encode('cp949')).hex())\"");
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string Base64Of(const std::vector<uint8_t>& bytes) {
    std::string hex;
    for (auto b : bytes)
        hex += HexOf(std::string(1, static_cast<char>(b)));
    return zeltest::RunCommand(
        "python3 -c \"import sys,base64; sys.stdout.write(base64.b64encode(bytes.fromhex('" + hex +
        "')).decode())\"");
}

// One character per byte; the escapes are chosen by the caller.
CString Escaped(const std::vector<uint8_t>& bytes, bool escapeNewline, bool escapeAll) {
    std::u16string s;
    for (auto b : bytes) {
        if (b == '\\') {
            s += u"\\\\";
        } else if (b == 10 && escapeNewline) {
            s += u"\\n";
        } else if (b == 0) {
            s += u"\\e";
        } else if (escapeAll) {
            // "\u" with a high byte that only the low 8 bits survive.
            static const char16_t* digits = u"0123456789ABCDEF";
            s += u"\\u01";
            s += digits[b >> 4];
            s += digits[b & 15];
        } else {
            s += static_cast<char16_t>(b);
        }
    }
    return CString(s);
}

} // namespace

TEST(TransferTextTest, RoundTripsThroughBothForms) {
    const std::string texts[] = {"http://server/report?x=1&y=2", "보고서/월간 매출.jrf",
                                 "line\nbreak\\slash\"quote", std::string(3000, 'a')};
    for (const std::string& s : texts) {
        const char* text = s.c_str();
        std::vector<uint8_t> z = Compressed(text);
        ASSERT_FALSE(z.empty());
        const CString expected = CString::FromUtf8(text);
        EXPECT_EQ(InflateEscapedText(Escaped(z, true, false)), expected) << text;
        EXPECT_EQ(InflateEscapedText(Escaped(z, false, false)), expected) << text;
        EXPECT_EQ(InflateEscapedText(Escaped(z, false, true)), expected) << text;
        const std::string b64 = Base64Of(z);
        EXPECT_EQ(DecodeTransferText(CString::FromUtf8(HexOf(b64))), expected) << text;
        // An odd last character is ignored.
        EXPECT_EQ(DecodeTransferText(CString::FromUtf8(HexOf(b64) + "7")), expected) << text;
    }
}

TEST(TransferTextTest, FailuresGiveAnEmptyText) {
    std::vector<uint8_t> z = Compressed("abcdefghij");
    const std::string b64 = Base64Of(z);
    std::vector<uint8_t> truncated(z.begin(), z.end() - 3);
    struct {
        const char* what;
        CString value;
    } cases[] = {
        {"empty escaped", InflateEscapedText(CString())},
        {"empty hex", DecodeTransferText(CString())},
        {"not compressed", InflateEscapedText(CString("plain text"))},
        {"not compressed hex", DecodeTransferText(CString::FromUtf8(HexOf("cGxhaW4=")))},
        {"truncated", InflateEscapedText(Escaped(truncated, true, false))},
        // A line break inside the Base64 text ends it there.
        {"line break", DecodeTransferText(CString::FromUtf8(HexOf(b64.substr(0, 8) + "\n" + b64.substr(8))))},
        {"lone backslash", InflateEscapedText(CString("\\"))},
        {"short \\u", InflateEscapedText(CString("\\u4"))},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(c.value.IsEmpty()) << c.what;
}

TEST(TransferTextTest, PaddingAndEscapesGiveTheSameBytes) {
    // A stream whose Base64 form ends in "=": the bytes before it decode.
    for (const char* text : {"a", "ab", "abc", "abcd"}) {
        std::vector<uint8_t> z = Compressed(text);
        const std::string b64 = Base64Of(z);
        EXPECT_EQ(DecodeTransferText(CString::FromUtf8(HexOf(b64))), CString(text)) << b64;
        // Without its padding it decodes the same.
        std::string bare = b64.substr(0, b64.find('='));
        EXPECT_EQ(DecodeTransferText(CString::FromUtf8(HexOf(bare))), CString(text)) << bare;
    }
    // "\u0041" and "\u0141" both stand for 0x41: compare through a stream
    // holding the byte 'A' written both ways.
    std::vector<uint8_t> z = Compressed("AAAA");
    std::u16string plain, viaU;
    for (auto b : z) {
        if (b == 'A') {
            plain += u"\\u0041";
            viaU += u"\\u0141";
        } else {
            std::u16string one = Escaped({b}, true, false).Str();
            plain += one;
            viaU += one;
        }
    }
    EXPECT_EQ(InflateEscapedText(CString(plain)), CString("AAAA"));
    EXPECT_EQ(InflateEscapedText(CString(viaU)), CString("AAAA"));
}

// The escapes of the byte form, each with the one outcome the whole program
// takes from it. A "\\u" with fewer than three characters left is damaged:
// the writer always gives four digits, so the text was cut and the byte it
// stood for is not known; decoding it from the digits there are would
// inflate a stream with a made-up byte. With three left, the missing fourth
// counts as a character passed over.
TEST(TransferTextTest, EscapeTable) {
    struct Case {
        const char16_t* text;
        std::vector<uint8_t> bytes; // without the terminator
        bool damaged;
    } cases[] = {
        {u"a", {'a'}, false},
        {u"\\e\\t\\r\\n\\f", {0, 9, 13, 10, 12}, false},
        {u"\\u0041", {0x41}, false},
        {u"\\u0141", {0x41}, false},              // only the low 8 bits
        {u"\u0141", {0x41}, false},               // a character above 0xFF, likewise
        {u"\\u00G1", {0x01}, false},              // a character that is not hex is passed over
        {u"\\x\\\\\\ ", {'x', '\\', ' '}, false}, // any other character stands for itself
        {u"ab\\", {'a', 'b', 0}, false},          // a last backslash pairs with the end
        {u"\\u414", {0x14}, false},               // three digits left
        {u"\\u41", {}, true},                     // cut short
        {u"x\\u4", {}, true},
        {u"\\u", {}, true},
    };
    for (const Case& c : cases) {
        int count = -1;
        std::vector<uint8_t> bytes;
        bool threw = false;
        try {
            bytes = UnescapeBinaryText(CString(c.text), count);
        } catch (const COleException&) {
            threw = true;
        }
        EXPECT_EQ(threw, c.damaged) << CString(c.text).ToUtf8();
        if (threw)
            continue;
        ASSERT_EQ(count, static_cast<int>(c.bytes.size()) + 1) << CString(c.text).ToUtf8();
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + count - 1), c.bytes)
            << CString(c.text).ToUtf8();
    }
    // A whole stream followed by an escape cut short is damaged too, though
    // the stream alone would inflate.
    const CString whole = Escaped(Compressed("abc"), true, false);
    CString text;
    EXPECT_TRUE(TryInflateEscapedText(whole, text));
    EXPECT_EQ(text, CString("abc"));
    EXPECT_FALSE(TryInflateEscapedText(CString(whole.Str() + u"\\u41"), text));
    EXPECT_EQ(text, CString());
    EXPECT_TRUE(TryInflateEscapedText(CString(), text));
    // Not zlib's stream, and a transfer text whose stream is cut short.
    EXPECT_FALSE(TryInflateEscapedText(CString("plain"), text));
    EXPECT_FALSE(
        TryDecodeTransferText(CString::FromUtf8(HexOf(Base64Of(Compressed("abcdef")).substr(0, 8))), text));
    EXPECT_TRUE(TryDecodeTransferText(CString::FromUtf8(HexOf(Base64Of(Compressed("abcdef")))), text));
    EXPECT_EQ(text, CString("abcdef"));
}
