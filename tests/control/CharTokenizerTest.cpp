#include <gtest/gtest.h>

#include <vector>

#include "control/CharTokenizer.h"

namespace {

std::vector<CString> Fields(const CString& text, const CString& delimiter) {
    CharTokenizer tok(text, delimiter);
    std::vector<CString> out;
    CString token("stale");
    while (tok.NextToken(token)) {
        out.push_back(token);
        if (out.size() > 100)
            break; // a tokenizer that stops advancing must not hang the test
    }
    EXPECT_TRUE(token.IsEmpty());
    return out;
}

} // namespace

TEST(CharTokenizer, CutsAtWholeDelimiters) {
    struct Case {
        CString text;
        CString delimiter;
        std::vector<CString> fields;
    };
    const Case cases[] = {
        {u"a,,b", u",", {u"a", u"", u"b"}},
        {u",a", u",", {u"", u"a"}},
        {u"a||b||", u"||", {u"a", u"b"}},
        {u"a|b||c|", u"||", {u"a|b", u"c|"}}, // a delimiter cut off by the end is text
        {u"", u",", {}},
        {u"abc", u",", {u"abc"}},
        {u"a,b", u"", {u"a,b"}}, // an empty delimiter still ends
        {u"\t\t", u"\t", {u"", u""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fields(c.text, c.delimiter), c.fields) << c.text.ToUtf8();
}
