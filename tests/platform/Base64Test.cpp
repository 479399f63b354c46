// The shared Base64 coder: whole texts only, the callers' reading rules left
// to them. Compared against Python's base64 module on the cases its callers
// meet: padding, texts joined end to end, texts cut short, and damage.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Base64.h"
#include "support/TestProcess.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

} // namespace

TEST(Base64Test, EncodesAsPythonDoes) {
    std::vector<uint8_t> data(200);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 37 + 11);
    for (size_t n : {0, 1, 2, 3, 4, 57, 58, 200}) {
        std::string hex;
        for (size_t i = 0; i < n; ++i) {
            static const char* digits = "0123456789abcdef";
            hex += digits[data[i] >> 4];
            hex += digits[data[i] & 15];
        }
        const std::string expected = zeltest::RunCommand(
            "python3 -c \"import sys,base64; sys.stdout.write(base64.b64encode(bytes.fromhex('" + hex +
            "')).decode())\"");
        std::string text = "prefix:";
        platform::AppendBase64(text, data.data(), n);
        EXPECT_EQ(text, "prefix:" + expected) << n;
        std::vector<uint8_t> back = Bytes("x");
        ASSERT_TRUE(platform::AppendBase64Decoded(back, expected)) << n;
        back.erase(back.begin());
        EXPECT_EQ(back, std::vector<uint8_t>(data.begin(), data.begin() + static_cast<long>(n))) << n;
    }
}

TEST(Base64Test, DecodeTable) {
    struct Case {
        const char* text;
        bool ok;
        std::string bytes;
    } cases[] = {
        {"", true, ""},
        {"QUJD", true, "ABC"},
        {"QQ==", true, "A"},
        {"QUI=", true, "AB"},
        {"QQ==QUJD", true, "AABC"},  // texts joined end to end keep their padding apart
        {"QUJDQQ", true, "ABCA"},    // cut short: two characters give one byte
        {"QUJDQUI", true, "ABCAB"},  // three give two
        {"QUJDQ", true, "ABC"},      // a single leftover character gives nothing
        {"QUJD\r\nQUJD", false, ""}, // line breaks are the caller's to skip
        {" QUJD", false, ""},        // so are blanks, which the block coder would trim
        {"Q=JD", false, ""},
        {"=QJD", false, ""},
        {"QU=D", false, ""},
        {"QUJ=", true, "AB"},
        {"QUJD=", false, ""},
        {"QU\xC3\xA4", false, ""},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out = Bytes("k");
        EXPECT_EQ(platform::AppendBase64Decoded(out, c.text), c.ok) << c.text;
        EXPECT_EQ(out, Bytes("k" + c.bytes)) << c.text;
    }
}
