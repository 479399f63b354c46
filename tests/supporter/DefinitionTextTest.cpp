// The text of a definition from its file's bytes: packed (one zlib stream)
// or plain, told apart by the bytes alone, with the same reading of the
// text's encoding either way, and a clear reason for packed data that does
// not inflate whole.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "supporter/Compression.h"
#include "supporter/DefinitionText.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

std::vector<uint8_t> Packed(const std::string& s) {
    int length = 0;
    std::vector<uint8_t> out =
        DeflateBuffer(reinterpret_cast<const uint8_t*>(s.data()), static_cast<int>(s.size()), length);
    out.resize(static_cast<size_t>(length));
    return out;
}

TEST(DefinitionTextTest, PackedAndPlainReadAlikeAndDamageIsSaid) {
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ZelReport><T>지역 x</T></ZelReport>";
    std::vector<uint8_t> packed = Packed(xml);
    std::vector<uint8_t> flipped = packed;
    flipped[flipped.size() / 2] ^= 0x5A;
    const std::vector<uint8_t> cut(packed.begin(), packed.end() - 6);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        uint64_t limit;
        const char* text; // null: refused with `why` in the reason
        const char* why;
    } cases[] = {
        {"plain", Bytes(xml), 1 << 20, xml.c_str(), nullptr},
        // Inflated UTF-8 stays UTF-8: the Korean text is not read in the legacy code page.
        {"packed", packed, 1 << 20, xml.c_str(), nullptr},
        // 0x78 0x79 makes no zlib header: read as text.
        {"plain text that starts with x", Bytes("xyz"), 1 << 20, "xyz", nullptr},
        {"cut short", cut, 1 << 20, nullptr, "cut short"},
        {"damaged", flipped, 1 << 20, nullptr, "damaged"},
        {"over the limit", packed, 16, nullptr, "inflates to more than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CString text, reason;
        const bool read = DefinitionTextOfBytes(c.bytes, text, reason, c.limit);
        if (c.text) {
            EXPECT_TRUE(read) << reason.ToUtf8();
            EXPECT_EQ(text.ToUtf8(), c.text);
        } else {
            EXPECT_FALSE(read);
            EXPECT_TRUE(text.IsEmpty());
            EXPECT_NE(reason.ToUtf8().find(c.why), std::string::npos) << reason.ToUtf8();
        }
    }
}

TEST(DefinitionTextTest, AHeadIsKeptWhileTheWholeStreamIsChecked) {
    const std::string xml = "<Doc>" + std::string(100000, 'a') + "</Doc>";
    std::vector<uint8_t> packed = Packed(xml);
    std::string head, why;
    ASSERT_TRUE(DefinitionBytesOf(packed.data(), packed.size(), head, why, 1 << 20, 64)) << why;
    EXPECT_EQ(head, xml.substr(0, 64));
    // Damage past the head is still found.
    packed[packed.size() - 2] ^= 0x01;
    EXPECT_FALSE(DefinitionBytesOf(packed.data(), packed.size(), head, why, 1 << 20, 64));
    EXPECT_EQ(why, "its packed (zlib) data is damaged");
}

} // namespace
