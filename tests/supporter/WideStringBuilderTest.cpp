#include <gtest/gtest.h>

#include "supporter/WideStringBuilder.h"

TEST(WideStringBuilder, CapacityArgumentsBelowOneMeanTheDefault) {
    for (int argument : {0, -5})
        EXPECT_EQ(WideStringBuilder(argument).GetCapacity(), 1000) << argument;
    EXPECT_EQ(WideStringBuilder().GetCapacity(), 1000);
    EXPECT_EQ(WideStringBuilder(3).GetCapacity(), 3);
}

TEST(WideStringBuilder, GrowsGeometrically) {
    WideStringBuilder b;
    for (int i = 0; i < 1000; ++i)
        b.AppendChar(u'x');
    EXPECT_EQ(b.GetCapacity(), 1000);
    b.AppendChar(u'y');
    EXPECT_EQ(b.GetCapacity(), 2000);
    EXPECT_EQ(b.GetLength(), 1001);
    EXPECT_EQ(b.ToString(), CString(u'x', 1000) + CString(u"y"));
}

TEST(WideStringBuilder, ToStringOfAFullBufferHasExactlyItsLength) {
    WideStringBuilder b(4);
    b.Append(CString(u"\uAC00b"));
    b.AppendChars(u"cd", 2);
    ASSERT_EQ(b.GetLength(), b.GetCapacity());
    EXPECT_EQ(b.ToString(), CString(u"\uAC00bcd"));
    EXPECT_EQ(b.ToString().GetLength(), 4);
    // Still usable after reading.
    b.AppendChar(u'e');
    EXPECT_EQ(b.ToString(), CString(u"\uAC00bcde"));
}

TEST(WideStringBuilder, AppendTakesEmbeddedZerosAndIgnoresEmptyCounts) {
    WideStringBuilder b;
    b.Append(CString(u"a\0b", 3));
    b.AppendChars(u"zz", -1);
    b.AppendChars(nullptr, 4);
    EXPECT_EQ(b.GetLength(), 3);
    EXPECT_EQ(b.ToString(), CString(u"a\0b", 3));
}
