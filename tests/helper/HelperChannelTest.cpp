/*
 * Checks the records that travel between the two ends of a channel, first as bytes in memory and
 * then over a socket pair. Encoding and decoding answer with a bool, while writing and reading a
 * stream return 0 or an errno value.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/HelperChannel.h"

namespace {

using platform::DecodeHelperRecord;
using platform::EncodeHelperRecord;

TEST(HelperChannel, ValuesComeBackAsTheyWent) {
    // An empty Variant and an empty text are both in the list because they must stay distinct:
    // back[1] has no value, back[4] is still a VT_BSTR.
    const std::vector<Variant> values = {Variant(int32_t{-7}), Variant(), Variant("FileMove"),
                                         Variant(CString(u"\uBCF4\uACE0\uC11C /tmp/a b\nc")),
                                         Variant(CString())};
    std::string bytes;
    ASSERT_TRUE(EncodeHelperRecord(values, bytes));
    std::vector<Variant> back;
    ASSERT_TRUE(DecodeHelperRecord(bytes, back));
    ASSERT_EQ(back.size(), values.size());
    EXPECT_EQ(back[0].I4(), -7);
    EXPECT_TRUE(back[1].IsEmpty());
    EXPECT_EQ(back[3].Text(), values[3].Text());
    EXPECT_EQ(back[4].Type(), VT_BSTR);
}

TEST(HelperChannel, MalformedRecordsAreRefused) {
    const struct {
        const char* what;
        // The sizes are given because some literals hold zero bytes, where a string made from the
        // bare literal would end. "abc" is a literal of its own since a, b and c are hex digits
        // and would be read into the escape before them.
        std::string bytes;
    } cases[] = {
        {"an integer cut short", std::string("\x01\x02\x00", 3)},
        {"a text longer than the record", std::string("\x02\x05\x00\x00\x00"
                                                      "abc",
                                                      8)},
        {"a text length past any buffer", std::string("\x02\xFF\xFF\xFF\xFF", 5)},
        {"an unknown type", std::string("\x07", 1)},
        {"a text that is not UTF-8", std::string("\x02\x02\x00\x00\x00\xC3\x28", 7)},
    };
    for (const auto& c : cases) {
        std::vector<Variant> values;
        EXPECT_FALSE(DecodeHelperRecord(c.bytes, values)) << c.what;
    }
    // Only the types that travel are encoded.
    std::string bytes;
    EXPECT_FALSE(EncodeHelperRecord({Variant(1.5)}, bytes));
}

TEST(HelperChannel, ARecordOverTheCapIsRefusedAndAClosedStreamIsTheEnd) {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    ASSERT_EQ(platform::WriteHelperRecord(ends[0], {Variant(std::string(300, 'x').c_str())}), 0);
    std::vector<Variant> values;
    EXPECT_EQ(platform::ReadHelperRecord(ends[1], values, 1000, 100), EMSGSIZE);

    // This record goes the other way, which has carried nothing yet, so bytes of the refused one
    // cannot mix with it.
    ASSERT_EQ(platform::WriteHelperRecord(ends[1], {Variant(int32_t{3}), Variant("ok")}), 0);
    ASSERT_EQ(platform::ReadHelperRecord(ends[0], values, 1000), 0);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[1].Text(), CString("ok"));

    close(ends[1]);
    EXPECT_EQ(platform::ReadHelperRecord(ends[0], values, 1000), ENODATA);
    close(ends[0]);
}

} // namespace
