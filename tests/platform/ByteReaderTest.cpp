/*
 * Checks the values a bounds-checked byte reader returns and where each read leaves its position.
 * Reads on one reader continue from where the last successful one stopped, so their order matters
 * until a Seek. Offsets and counts are signed 64-bit, so negative and near-overflow values can be
 * tried too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/ByteReader.h"

using platform::ByteReader;

namespace {

TEST(ByteReaderTest, ReadsBothByteOrders) {
    const std::vector<uint8_t> bytes = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC,
                                        0xDE, 0xF0, 0xFF, 0xFF, 0xFF, 0xFE};
    ByteReader in(bytes);
    uint32_t u32 = 0;
    uint16_t u16 = 0;
    uint8_t u8 = 0;
    int32_t i32 = 0;
    ASSERT_TRUE(in.TryReadU32Be(u32));
    EXPECT_EQ(u32, 0x12345678u);
    ASSERT_TRUE(in.TryReadU16Le(u16));
    EXPECT_EQ(u16, 0xBC9Au);
    ASSERT_TRUE(in.TryReadU8(u8));
    EXPECT_EQ(u8, 0xDE);
    // Steps over 0xF0 at offset 7, so the signed read takes the last four bytes, FF FF FF FE,
    // which is -2.
    ASSERT_TRUE(in.TryReadU8(u8));
    ASSERT_TRUE(in.TryReadI32Be(i32));
    EXPECT_EQ(i32, -2);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_FALSE(in.TryReadU8(u8));

    in.Seek(0);
    ASSERT_TRUE(in.TryReadU32Le(u32));
    EXPECT_EQ(u32, 0x78563412u);
    ASSERT_TRUE(in.TryReadU16Be(u16));
    EXPECT_EQ(u16, 0x9ABCu);
}

// Every read that does not fit fails and leaves the position where it was,
// so a caller that reports the failure can name the right byte.
TEST(ByteReaderTest, ShortAndForgedReadsFailWithoutMoving) {
    const std::vector<uint8_t> bytes = {1, 2, 3};
    struct Case {
        int64_t seek;
        int64_t count;
        bool fits;
    } cases[] = {
        {0, 3, true},          {3, 0, true},          {1, 2, true},          {1, 3, false},
        {3, 1, false},         {4, 0, false},         {-1, 1, false},        {0, -1, false},
        {2, INT64_MAX, false}, {INT64_MAX, 1, false}, {INT64_MIN, 0, false},
    };
    // An empty range fits at the end (3+0) but not beyond it (4+0). For 2+INT64_MAX the sum itself
    // would overflow.
    for (const Case& c : cases) {
        ByteReader in(bytes);
        in.Seek(c.seek);
        std::span<const uint8_t> out;
        EXPECT_EQ(in.Has(c.count), c.fits) << c.seek << "+" << c.count;
        EXPECT_EQ(in.TryReadBytes(c.count, out), c.fits) << c.seek << "+" << c.count;
        if (c.fits) {
            EXPECT_EQ(in.Position(), c.seek + c.count);
            EXPECT_EQ(out.size(), static_cast<size_t>(c.count));
        } else {
            // Seek keeps even an out-of-range offset as given; the reads are what refuse it.
            EXPECT_EQ(in.Position(), c.seek);
        }
    }
    ByteReader in(bytes);
    in.Seek(1);
    // A marker value: with two bytes left, the four-byte read must leave the output untouched as
    // well.
    uint32_t u32 = 0xAAAAAAAA;
    EXPECT_FALSE(in.TryReadU32Be(u32));
    EXPECT_EQ(u32, 0xAAAAAAAAu);
    EXPECT_EQ(in.Position(), 1);
    EXPECT_EQ(in.Remaining(), 2);
}

TEST(ByteReaderTest, SkipThatWouldWrapLeavesThePositionOutside) {
    const std::vector<uint8_t> bytes = {1, 2, 3};
    ByteReader in(bytes);
    in.Seek(2);
    // 2 + INT64_MAX does not fit in int64_t; afterwards even an empty range is refused, and
    // Remaining gives 0, not a negative count.
    in.Skip(INT64_MAX);
    EXPECT_FALSE(in.Has(0));
    EXPECT_EQ(in.Remaining(), 0);
    in.Seek(2);
    // Skipping backwards is allowed: 2 - 1 lands on offset 1, which holds the value 2.
    in.Skip(-1);
    uint8_t u8 = 0;
    ASSERT_TRUE(in.TryReadU8(u8));
    EXPECT_EQ(u8, 2);
}

TEST(ByteReaderTest, EmptyInputReadsNothingButEmptyRanges) {
    ByteReader in(nullptr, 100); // no bytes: the size given is not believed
    EXPECT_EQ(in.Size(), 0);
    std::span<const uint8_t> out;
    EXPECT_TRUE(in.TryReadBytes(0, out));
    EXPECT_FALSE(in.TryReadBytes(1, out));
    char buffer[1];
    EXPECT_TRUE(in.TryCopy(buffer, 0));
    EXPECT_FALSE(in.TryCopy(buffer, 1));
}

} // namespace
