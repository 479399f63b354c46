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

TEST(StringTokenizer, ReportsAskingPastTheEndAndANullDelimiter) {
    RecordingMessageSink sink;
    platform::ScopedMessageSink scope(&sink);
    StringTokenizer tok(u"a,b", u",");
    ASSERT_TRUE(tok.hasMoreTokens());
    EXPECT_EQ(tok.nextToken(), CString(u"a"));
    ASSERT_TRUE(tok.hasMoreTokens());
    EXPECT_EQ(tok.nextToken(), CString(u"b"));
    EXPECT_FALSE(tok.hasMoreTokens());
    EXPECT_EQ(tok.nextToken(), CString());
    ASSERT_EQ(sink.Entries().size(), 1u);
    EXPECT_EQ(sink.Entries()[0].text, CString("[nextToken]NoSuchElementException"));
    EXPECT_EQ(sink.Entries()[0].type, static_cast<unsigned>(MB_OK));
    EXPECT_EQ(tok.nextToken(), CString()); // still at the end

    sink.Clear();
    EXPECT_EQ(Fields(u"a,b", nullptr), std::vector<CString>{CString(u"a,b")});
    ASSERT_FALSE(sink.Texts().empty());
    EXPECT_EQ(sink.Texts()[0], CString("[skipDelimiters]NullPointerException"));
    EXPECT_EQ(Fields(nullptr, u","), std::vector<CString>{});
}
