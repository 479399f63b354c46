#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/RandomData.h"
#include "support/TestProcess.h"
#include "supporter/Base64Codec.h"

namespace {

using zeltest::RandomBytes;

std::string Encode(const std::string& data) {
    std::vector<uint8_t> buffer;
    Base64Codec().Encode(reinterpret_cast<const uint8_t*>(data.data()), static_cast<uint32_t>(data.size()),
                         buffer);
    return std::string(buffer.begin(), buffer.end());
}

std::string Decode(const std::string& text) {
    std::vector<uint8_t> buffer;
    const uint32_t n = Base64Codec().Decode(text.c_str(), buffer);
    EXPECT_LE(n, buffer.size());
    return std::string(buffer.begin(), buffer.begin() + n);
}

// The text without its terminator and zero padding.
std::string Text(const std::string& buffer) {
    return buffer.substr(0, buffer.find('\0'));
}

} // namespace

// coreutils breaks lines with LF every 76 characters and ends the output with
// a line break; this codec uses CR LF and breaks only after full lines.
TEST(Base64Codec, MatchesCoreutilsWrappedAt76) {
    std::mt19937 rng(76);
    const size_t sizes[] = {0, 1, 2, 3, 4, 55, 56, 57, 58, 59, 113, 114, 115, 171, 1000, 4096, 65537};
    for (size_t n : sizes) {
        const std::string data = RandomBytes(rng, n);
        const std::string buffer = Encode(data);
        ASSERT_EQ(buffer.size(), Base64Codec().EncodedSize(static_cast<uint32_t>(n))) << n;
        std::string ours = Text(buffer);
        std::string normalised;
        for (char c : ours) {
            if (c != '\r')
                normalised.push_back(c);
        }
        if (!normalised.empty() && normalised.back() != '\n')
            normalised.push_back('\n');
        EXPECT_EQ(normalised, zeltest::RunCommand("base64 -w 76", data)) << n;
        // Every LF comes with a CR.
        for (size_t i = 0; i < ours.size(); ++i) {
            if (ours[i] == '\n') {
                ASSERT_EQ(ours[i - 1], '\r') << n;
            }
        }
        // Decoding coreutils' text (LF only) and our own gives the bytes back.
        EXPECT_EQ(Decode(zeltest::RunCommand("base64 -w 76", data)), data) << n;
        EXPECT_EQ(Decode(ours), data) << n;
    }
}

TEST(Base64Codec, LineBreakAfterEveryFullLineAndNoneAfterAShortGroup) {
    const std::string b57 = Encode(std::string(57, 'x'));
    ASSERT_EQ(b57.size(), 79u);
    EXPECT_EQ(b57.substr(76), std::string("\r\n\0", 3));
    const std::string b58 = Encode(std::string(58, 'x'));
    ASSERT_EQ(b58.size(), 83u);
    EXPECT_EQ(b58.substr(76), std::string("\r\neA==\0", 7));
    EXPECT_EQ(Encode(std::string()), std::string(1, '\0'));
}

TEST(Base64Codec, SizesTable) {
    struct EncodeCase {
        uint32_t n;
        uint64_t size;
    };
    for (const EncodeCase& c : {EncodeCase{0, 1}, EncodeCase{1, 5}, EncodeCase{57, 79}, EncodeCase{58, 83},
                                EncodeCase{UINT32_MAX, 5877323667ull}})
        EXPECT_EQ(Base64Codec().EncodedSize(c.n), c.size) << c.n;
    struct DecodeCase {
        const char* text;
        uint32_t size;
    };
    for (const DecodeCase& c : {DecodeCase{"", 0}, DecodeCase{"QUJD", 3}, DecodeCase{"QUI=", 2},
                                DecodeCase{"QQ==", 1}, DecodeCase{"==", 0}, DecodeCase{"=", 0},
                                DecodeCase{"QUJD\r\nRA==", 4}, DecodeCase{"QUJD\r\nRA==\r\n", 9}})
        EXPECT_EQ(Base64Codec().DecodedSize(c.text), c.size) << c.text;
    EXPECT_EQ(Base64Codec().DecodedSize(nullptr), 0u);
    std::vector<uint8_t> buffer{1, 2, 3};
    EXPECT_EQ(Base64Codec().AllocDecodeBuffer("QUJDRA==", buffer), 4u);
    EXPECT_EQ(buffer, std::vector<uint8_t>(4, 0));
}

TEST(Base64Codec, DecodeSkipsForeignCharactersAndNeverOverruns) {
    struct Case {
        const char* text;
        std::string bytes;
    };
    const Case cases[] = {
        {"QUJD\r\nRA==", "ABCD"},
        {"QUJD\r\nRA==\r\n", "ABCD"},
        {" Q U\tJ D\xC3\xA9RA==", "ABCD"},
        // Cut short: a tail of two or three characters gives its whole bytes
        // where the size computed from the text's length leaves room.
        {"QUJDRA\r\n", "ABCD"},
        {"QUJDREU\n", "ABCDE"},
        {"QUJDRA", "ABC"},
        {"QUJDR", "ABC"},
        {"QUJD==", "A"}, // padding promises one byte: no more is written
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decode(c.text), c.bytes) << c.text;
}
