#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "supporter/ByteBuffer.h"

namespace {

std::string Content(const ByteBuffer& b) {
    return std::string(reinterpret_cast<const char*>(b.GetData()), static_cast<size_t>(b.GetLength()));
}

} // namespace

TEST(ByteBuffer, KeepsTheCapacityItIsGiven) {
    EXPECT_EQ(ByteBuffer(16).GetCapacity(), 16);
    EXPECT_EQ(ByteBuffer(0).GetCapacity(), 0);
    EXPECT_EQ(ByteBuffer(-5).GetCapacity(), 0);
    ByteBuffer none(0);
    none.AppendByte('x');
    EXPECT_EQ(none.GetCapacity(), 2);
    EXPECT_EQ(Content(none), "x");
}

TEST(ByteBuffer, GrowsToTwiceThePreviousCapacityPlusTwoOrToTheNeed) {
    struct Case {
        int appended;
        int capacity;
    };
    for (const Case& c : {Case{6, 16}, Case{20, 34}, Case{24, 34}, Case{100, 110}}) {
        ByteBuffer b(16);
        b.AppendBytes(reinterpret_cast<const uint8_t*>("0123456789"), 10);
        const std::vector<uint8_t> more(static_cast<size_t>(c.appended), 'z');
        b.AppendBytes(more.data(), c.appended);
        EXPECT_EQ(b.GetCapacity(), c.capacity) << c.appended;
        EXPECT_EQ(Content(b), "0123456789" + std::string(static_cast<size_t>(c.appended), 'z'));
    }
}

TEST(ByteBuffer, AppendsChainAndNumbersAreDecimalText) {
    ByteBuffer b(4);
    b.AppendString(CString(u"n=")).AppendInt(-12).AppendByte(' ').AppendInt(0).AppendByte(' ');
    b.AppendInt(INT_MIN).AppendByte(' ').AppendInt(INT_MAX);
    EXPECT_EQ(Content(b), "n=-12 0 -2147483648 2147483647");
    EXPECT_EQ(b.GetLength(), 30);
}

TEST(ByteBuffer, TextGoesThroughTheAnsiCodePage) {
    const CString text(u"보고서 A");
    ByteBuffer b(text);
    EXPECT_EQ(b.GetCapacity(), text.GetLength() + 16);
    EXPECT_EQ(Content(b), platform::WideToAnsiBytes(text.View()));
    EXPECT_EQ(b.GetLength(), 8); // three two-byte syllables, a space and 'A'
    EXPECT_EQ(b.ToString(), text);
}

TEST(ByteBuffer, CopyBytesAddsAZeroAndToStringStopsAtTheFirstZero) {
    ByteBuffer b(2);
    b.AppendBytes(reinterpret_cast<const uint8_t*>("AB\0C"), 4);
    EXPECT_EQ(b.CopyBytes(), (std::vector<uint8_t>{'A', 'B', 0, 'C', 0}));
    EXPECT_EQ(b.ToString(), CString(u"AB"));
    EXPECT_EQ(ByteBuffer(0).CopyBytes(), std::vector<uint8_t>{0});
    EXPECT_EQ(ByteBuffer(0).ToString(), CString());
}
