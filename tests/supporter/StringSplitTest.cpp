#include <gtest/gtest.h>

#include <vector>

#include "platform/CodePage.h"
#include "supporter/StringSplit.h"

namespace {

std::vector<CString> Tokens(const CString& text, const CString& delimiter, bool characterSet) {
    StringSplit split(text, delimiter, characterSet);
    return std::vector<CString>(split.GetTokens(), split.GetTokens() + split.GetCount());
}

} // namespace

TEST(StringSplit, SplitsAtEveryDelimiterOccurrence) {
    struct Case {
        CString text;
        CString delimiter;
        std::vector<CString> tokens;
    };
    const Case cases[] = {
        {u"a;b;", u";", {u"a", u"b"}},
        {u";a", u";", {u"", u"a"}},
        {u"a;;b", u";", {u"a", u"", u"b"}},
        {u"x", u";", {u"x"}},
        {u"", u";", {}},
        {u"a\r\nb", u"\n", {u"a", u"b"}},
        {u"a\r\n\r\nb\r\n", u"\n", {u"a", u"", u"b"}},
        {u"a::b::c", u"::", {u"a", u"b", u"c"}},
        {u"a;b", u"", {u"a;b"}}, // an empty delimiter cannot split
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tokens(c.text, c.delimiter, false), c.tokens) << c.text.ToUtf8();
    StringSplit split(u"a;b", u";", false);
    EXPECT_EQ(split.GetToken(1), CString(u"b"));
    EXPECT_EQ(split.GetToken(2), CString());
    EXPECT_EQ(split.GetToken(-1), CString());
}

TEST(StringSplit, CharacterSetModeCutsAtRunsOfAnyDelimiterCharacter) {
    struct Case {
        CString text;
        CString delimiter;
        std::vector<CString> tokens;
    };
    const Case cases[] = {
        {u",,a, b,,c", u", ", {u"a", u"b", u"c"}},
        {u" , ", u", ", {}},
        {u"", u",", {}},
        {u"abc", u"", {u"abc"}},
        {u"\uD55C\uAE00 \uD14D\uC2A4\uD2B8", u" ", {u"\uD55C\uAE00", u"\uD14D\uC2A4\uD2B8"}},
        // Characters the legacy code page lacks survive the split.
        {u"\u0E01\u0E02,\U0001F600", u",", {u"\u0E01\u0E02", u"\U0001F600"}},
        // A separator outside the BMP does not cut other characters that
        // share its first surrogate.
        {u"a\U0001F600b\U0001F601c", u"\U0001F600", {u"a", u"b\U0001F601c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tokens(c.text, c.delimiter, true), c.tokens) << c.text.ToUtf8();
}

TEST(StringSplit, CharacterSetModeNeverCutsADoubleByteCharacter) {
    // In CP949 the second byte of U+AC02 is 0x41 ('A'); a byte-wise cut at
    // 'A' would break the syllable apart.
    std::string saved = platform::GetAnsiCodePage();
    ASSERT_TRUE(platform::SetAnsiCodePage("CP949"));
    std::string bytes = platform::WideToAnsiBytes(u"\uAC02");
    platform::SetAnsiCodePage(saved);
    ASSERT_EQ(bytes.size(), 2u);
    ASSERT_EQ(bytes[1], 'A');
    EXPECT_EQ(Tokens(u"x\uAC02yAz", u"A", true), (std::vector<CString>{u"x\uAC02y", u"z"}));
}
