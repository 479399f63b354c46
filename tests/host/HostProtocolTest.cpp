#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/HostProtocol.h"

namespace {

std::vector<uint8_t> Le32(uint32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<uint8_t> Bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Payloads come from another process: a count or length that claims more
// than the payload holds ends the list there, and nothing is read past it.
TEST(HostProtocolTest, StringListsStopAtForgedCountsAndLengths) {
    struct Case {
        const char* what;
        std::vector<uint8_t> payload;
        std::vector<CString> entries;
    } cases[] = {
        {"empty payload", {}, {}},
        {"count cut short", {2, 0, 0}, {}},
        {"two entries", Cat({Le32(2), Le32(2), Bytes("ab"), Le32(0)}), {CString("ab"), CString("")}},
        {"count beyond the entries", Cat({Le32(0xFFFFFFFF), Le32(1), Bytes("x")}), {CString("x")}},
        {"length beyond the payload",
         Cat({Le32(2), Le32(1), Bytes("x"), Le32(0xFFFFFFF0), Bytes("yz")}),
         {CString("x")}},
        {"length one past the end", Cat({Le32(1), Le32(3), Bytes("ab")}), {}},
        {"length field cut short", Cat({Le32(2), Le32(1), Bytes("x"), {5, 0}}), {CString("x")}},
        {"only four entries are read",
         Cat({Le32(5), Le32(1), Bytes("a"), Le32(1), Bytes("b"), Le32(1), Bytes("c"), Le32(1), Bytes("d"),
              Le32(1), Bytes("e")}),
         {CString("a"), CString("b"), CString("c"), CString("d")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadStringList(c.payload), c.entries) << c.what;
    // What the writer makes, the reader takes back.
    const std::vector<CString> entries = {CString("one"), CString(""), CString("three")};
    EXPECT_EQ(ReadStringList(MakeStringListPayload(entries)), entries);
}

TEST(HostProtocolTest, WideTextEndsAtItsNulOrThePayload) {
    EXPECT_EQ(ReadWideText(MakeWidePayload(CString("abc"), 64)), CString("abc"));
    EXPECT_EQ(ReadWideText({'a', 0, 'b', 0, 'c'}), CString("ab")); // an odd last byte is no unit
    EXPECT_EQ(ReadWideText({}), CString());
    EXPECT_EQ(ReadWideText({'a', 0, 0, 0, 'b', 0}), CString("a"));
}

} // namespace
