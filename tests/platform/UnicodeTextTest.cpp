// The one UTF-8 decoder and UTF-16 encoder. Each caller takes its outcome
// from the same reading: strings and data-set cells get U+FFFD for each
// ill-formed piece, the XML loader refuses the document at the piece's
// first byte, and encoding detection says "not UTF-8" (so the bytes are read
// in the code page instead).

#include <gtest/gtest.h>

#include <string>

#include "platform/CString.h"
#include "platform/UnicodeText.h"

namespace {

constexpr size_t kNone = std::string_view::npos;

} // namespace

TEST(UnicodeTextTest, Utf8DecodeTable) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string text; // what strings and cells read
        size_t firstBad;     // where the XML loader stops; kNone when well formed
    } cases[] = {
        {"ASCII", "abc", u"abc", kNone},
        {"two, three and four bytes", "\xC3\xA9\xEA\xB0\x80\xF0\x9F\x98\x80", u"é가\U0001F600", kNone},
        {"largest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", kNone},
        {"overlong two bytes", "\xC0\x80x", u"\uFFFD\uFFFDx", 0},
        {"overlong two bytes, C1", "a\xC1\xBF", u"a\uFFFD\uFFFD", 1},
        {"overlong three bytes", "\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD", 0},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD", 0},
        {"encoded high surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", 0},
        {"encoded low surrogate after text", "ab\xED\xBF\xBF", u"ab\uFFFD\uFFFD\uFFFD", 2},
        {"encoded pair (CESU-8)", "\xED\xA0\xBD\xED\xB8\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", 0},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", 0},
        {"lead byte F5", "\xF5\x80", u"\uFFFD\uFFFD", 0},
        {"truncated at the end", "a\xE2\x82", u"a\uFFFD", 1},
        {"truncated four bytes", "\xF0\x9F\x98", u"\uFFFD", 0},
        {"truncated before ASCII", "\xE2\x82x", u"\uFFFDx", 0},
        {"truncated before a lead", "\xC3\xC3\xA9", u"\uFFFDé", 0},
        {"stray continuation", "\x80\xBF", u"\uFFFD\uFFFD", 0},
        {"byte FF", "\xFFx", u"\uFFFDx", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::Utf8ToUtf16(c.bytes), c.text) << c.what;
        EXPECT_EQ(CString::FromUtf8(c.bytes).Str(), c.text) << c.what;
        EXPECT_EQ(platform::FindInvalidUtf8(c.bytes), c.firstBad) << c.what;
    }
}

TEST(UnicodeTextTest, Utf16Table) {
    struct Case {
        const char* what;
        std::u16string text;
        std::string utf8;   // lone surrogates have no UTF-8 form
        std::u16string xml; // what goes into an XML part
        size_t lone;
    } cases[] = {
        {"plain", u"a가", "a\xEA\xB0\x80", u"a가", kNone},
        {"a pair", u"\U0001F600", "\xF0\x9F\x98\x80", u"\U0001F600", kNone},
        {"lone high at the end", std::u16string(u"a") + char16_t(0xD83D), "a\xEF\xBF\xBD", u"a\uFFFD", 1},
        {"lone low", std::u16string(1, char16_t(0xDE00)) + u"b",
         "\xEF\xBF\xBD"
         "b",
         u"\uFFFDb", 0},
        {"pair in the wrong order", std::u16string{char16_t(0xDE00), char16_t(0xD83D)},
         "\xEF\xBF\xBD\xEF\xBF\xBD", u"\uFFFD\uFFFD", 0},
        {"high then a pair", std::u16string{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)},
         "\xEF\xBF\xBD\xF0\x9F\x98\x80", u"\uFFFD\U0001F600", 0},
    };
    for (const Case& c : cases) {
        std::string utf8;
        platform::AppendUtf8(utf8, c.text);
        EXPECT_EQ(utf8, c.utf8) << c.what;
        EXPECT_EQ(CString(c.text).ToUtf8(), c.utf8) << c.what;
        EXPECT_EQ(platform::FindLoneSurrogate(c.text), c.lone) << c.what;
        std::u16string mended = c.text;
        platform::ReplaceLoneSurrogates(mended);
        EXPECT_EQ(mended, c.xml) << c.what;
        EXPECT_FALSE(platform::HasLoneSurrogate(mended)) << c.what;
        // What comes back from the UTF-8 is what went into the part.
        EXPECT_EQ(platform::Utf8ToUtf16(utf8), c.xml) << c.what;
    }
}
