#include <gtest/gtest.h>

#include <vector>

#include "platform/Notifier.h"
#include "supporter/StringTokenizer.h"

namespace {

std::vector<CString> Fields(const char16_t* text, const char16_t* delimiter) {
    StringTokenizer tok(text, delimiter);
    std::vector<CString> out;
    while (tok.hasMoreTokens()) {
        out.push_back(tok.nextToken());
        if (out.size() > 100)
            break; // a tokenizer that stops advancing must not hang the test
    }
    return out;
}

} // namespace

TEST(StringTokenizer, SplitsAtSingleDelimiterOccurrences) {
    struct Case {
        const char16_t* text;
        const char16_t* delimiter;
        std::vector<CString> fields;
    };
    const Case cases[] = {
        {u"a,,b", u",", {u"a", u"", u"b"}},
        {u",a", u",", {u"", u"a"}},
        {u"a,", u",", {u"a"}},
        {u"", u",", {}},
        {u"a", u",", {u"a"}},
        {u",", u",", {u""}},
        {u"a<>b<>c", u"<>", {u"a", u"b", u"c"}},
        {u"a<b", u"<>", {u"a<b"}},
        {u"<<>x<>>", u"<>", {u"<", u"x", u">"}},
        {u"\uAC00|\uAC01", u"|", {u"\uAC00", u"\uAC01"}}, // units above the delimiter's are passed over
        {u"a,b", u"", {u"a,b"}},                          // no delimiter: one field
    };
    RecordingMessageSink sink;
    platform::ScopedMessageSink scope(&sink);
    for (const auto& c : cases)
        EXPECT_EQ(Fields(c.text, c.delimiter), c.fields) << CString(c.text).ToUtf8();
    EXPECT_TRUE(sink.Texts().empty());
}

TEST(StringTokenizer, ReturnsAskingPastTheEndAndANullDelimiterWithoutABox) {
    RecordingMessageSink sink;
    platform::ScopedMessageSink scope(&sink);
    StringTokenizer tok(u"a,b", u",");
    ASSERT_TRUE(tok.hasMoreTokens());
    EXPECT_EQ(tok.nextToken(), CString(u"a"));
    ASSERT_TRUE(tok.hasMoreTokens());
    EXPECT_EQ(tok.nextToken(), CString(u"b"));
    EXPECT_TRUE(tok.GetError().IsEmpty());
    EXPECT_FALSE(tok.hasMoreTokens());
    EXPECT_EQ(tok.nextToken(), CString());
    EXPECT_EQ(tok.GetError(), CString("[nextToken]NoSuchElementException"));
    EXPECT_EQ(tok.nextToken(), CString()); // still at the end

    StringTokenizer nullDelimiter(u"a,b", nullptr);
    ASSERT_TRUE(nullDelimiter.hasMoreTokens());
    EXPECT_EQ(nullDelimiter.nextToken(), CString(u"a,b"));
    EXPECT_EQ(nullDelimiter.GetError(), CString("[skipDelimiters]NullPointerException"));
    EXPECT_EQ(Fields(nullptr, u","), std::vector<CString>{});
    // Below the windows nothing is shown: the reasons are the caller's.
    EXPECT_TRUE(sink.Entries().empty());
}
