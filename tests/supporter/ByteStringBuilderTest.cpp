#include <gtest/gtest.h>

#include <vector>

#include "supporter/ByteStringBuilder.h"

namespace {

std::vector<uint8_t> Content(const ByteStringBuilder& b) {
    return std::vector<uint8_t>(b.GetData(), b.GetData() + b.GetLength());
}

} // namespace

TEST(ByteStringBuilder, CapacityArgumentsBelowOneMeanTheDefault) {
    struct Case {
        int argument;
        int capacity;
    };
    for (const Case& c : {Case{0, 1000}, Case{-5, 1000}, Case{1, 1}, Case{50, 50}}) {
        ByteStringBuilder b(c.argument);
        EXPECT_EQ(b.GetCapacity(), c.capacity) << c.argument;
        EXPECT_EQ(b.GetLength(), 0);
    }
    EXPECT_EQ(ByteStringBuilder().GetCapacity(), 1000);
}

TEST(ByteStringBuilder, GrowsGeometricallyAndKeepsTheContent) {
    ByteStringBuilder b;
    const uint8_t* first = b.GetData();
    for (int i = 0; i < 1000; ++i)
        b.AppendByte(static_cast<uint8_t>(i));
    EXPECT_EQ(b.GetCapacity(), 1000);
    EXPECT_EQ(b.GetData(), first) << "filling the array exactly must not reallocate";
    b.AppendByte(0xAB);
    EXPECT_EQ(b.GetCapacity(), 2000);
    b.AppendBytes(std::vector<uint8_t>(99, 7).data(), 99);
    EXPECT_EQ(b.GetCapacity(), 2000) << "room left by the last growth is used";
    b.AppendBytes(std::vector<uint8_t>(5000, 9).data(), 5000);
    EXPECT_EQ(b.GetCapacity(), 6100) << "a large piece grows to what it needs";
    const std::vector<uint8_t> content = Content(b);
    ASSERT_EQ(content.size(), 6100u);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(content[i], static_cast<uint8_t>(i)) << i;
    EXPECT_EQ(content[1000], 0xAB);
    EXPECT_EQ(content[1099], 7);
}

TEST(ByteStringBuilder, DetachCopiesWithATerminatorAndKeepsTheContent) {
    ByteStringBuilder empty;
    int length = -1;
    EXPECT_EQ(empty.Detach(length), std::vector<uint8_t>{0});
    EXPECT_EQ(length, 1);

    ByteStringBuilder b(2);
    const uint8_t bytes[] = {'a', 0, 'b'};
    b.AppendBytes(bytes, 3);
    EXPECT_EQ(b.Detach(length), (std::vector<uint8_t>{'a', 0, 'b', 0}));
    EXPECT_EQ(length, 4);
    b.AppendByte('c');
    EXPECT_EQ(b.Detach(length), (std::vector<uint8_t>{'a', 0, 'b', 'c', 0}));
    EXPECT_EQ(length, 5);
}

TEST(ByteStringBuilder, AppendLowBytesKeepsTheLowByteOfEachUnit) {
    ByteStringBuilder b;
    b.AppendLowBytes(CString(u"A\uAC00\u00E9"));
    EXPECT_EQ(Content(b), (std::vector<uint8_t>{0x41, 0x00, 0xE9}));
}

TEST(ByteStringBuilder, CountsThatDescribeNoBytesAppendNothing) {
    ByteStringBuilder b(4);
    const uint8_t x = 1;
    b.AppendBytes(&x, -3);
    b.AppendBytes(nullptr, 5);
    b.AppendBytes(&x, 0);
    EXPECT_EQ(b.GetLength(), 0);
    EXPECT_EQ(b.GetCapacity(), 4);
}
