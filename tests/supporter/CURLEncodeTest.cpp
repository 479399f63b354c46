#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>

#include "platform/CodePage.h"
#include "support/TestProcess.h"
#include "supporter/CURLEncode.h"
#include "supporter/TextEncoding.h"

namespace {

// urllib always keeps letters, digits and "_.-~"; URLEncode keeps the same
// plus "'()*" and encodes '~', so texts for the comparison leave '~' out.
const char kPythonUrlEncode[] =
    "python3 -c 'import sys, urllib.parse; "
    "sys.stdout.write(urllib.parse.quote(sys.stdin.buffer.read(), safe=chr(39) + \"()*\"))'";
// Every ASCII character except '=' stays as it is.
const char kPythonUtf8Encode[] = "python3 -c 'import sys, urllib.parse; "
                                 "safe = \"\".join(chr(i) for i in range(128) if chr(i) != \"=\"); "
                                 "sys.stdout.write(urllib.parse.quote(sys.stdin.buffer.read(), safe=safe))'";

} // namespace

TEST(CURLEncode, URLEncodeMatchesPythonQuote) {
    ASSERT_EQ(platform::GetAnsiCodePage(), "CP949");
    std::mt19937 rng(3986);
    for (int round = 0; round < 10; ++round) {
        std::u16string s;
        const int n = 20 + round * 60;
        for (int i = 0; i < n; ++i) {
            if (rng() % 3 == 0) {
                s.push_back(static_cast<char16_t>(0xAC00 + rng() % 11172));
            } else {
                char16_t c = static_cast<char16_t>(1 + rng() % 127);
                s.push_back(c == u'~' ? u'-' : c);
            }
        }
        const CString text(s);
        EXPECT_EQ(CURLEncode().URLEncode(text).ToUtf8(),
                  zeltest::RunCommand(kPythonUrlEncode, WideToAnsi(text)))
            << round;
    }
}

TEST(CURLEncode, URLEncodeTable) {
    struct Case {
        const char16_t* text;
        const char16_t* encoded;
    };
    const Case cases[] = {
        {u"~", u"%7E"},
        {u"-_.", u"-_."},
        {u"{|}", u"%7B%7C%7D"},
        {u"\"<>%\\^[]`+$,@:;/!#?=&", u"%22%3C%3E%25%5C%5E%5B%5D%60%2B%24%2C%40%3A%3B%2F%21%23%3F%3D%26"},
        {u"a b", u"a%20b"},
        {u"가", u"%B0%A1"},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CURLEncode().URLEncode(CString(c.text)), CString(c.encoded)) << CString(c.text).ToUtf8();

    // With a single-byte page ä is one byte.
    ASSERT_TRUE(platform::SetAnsiCodePage("CP1252"));
    const CString latin = CURLEncode().URLEncode(CString(u"a b/ä"));
    ASSERT_TRUE(platform::SetAnsiCodePage("CP949"));
    EXPECT_EQ(latin, CString(u"a%20b%2F%E4"));
}

TEST(CURLEncode, Utf8PercentEncodeMatchesPythonQuote) {
    std::mt19937 rng(8);
    for (int round = 0; round < 10; ++round) {
        std::u16string s;
        const int n = 20 + round * 50;
        for (int i = 0; i < n; ++i) {
            switch (rng() % 3) {
            case 0:
                s.push_back(static_cast<char16_t>(1 + rng() % 127));
                break;
            case 1:
                s.push_back(static_cast<char16_t>(0x80 + rng() % (0x800 - 0x80)));
                break;
            default: {
                char16_t c = static_cast<char16_t>(0x800 + rng() % (0x10000 - 0x800));
                s.push_back(c >= 0xD800 && c <= 0xDFFF ? u'\uAC00' : c);
                break;
            }
            }
        }
        const CString text(s);
        EXPECT_EQ(CURLEncode().Utf8PercentEncode(text).ToUtf8(),
                  zeltest::RunCommand(kPythonUtf8Encode, text.ToUtf8()))
            << round;
    }
}

TEST(CURLEncode, Utf8PercentEncodeTable) {
    struct Case {
        CString text;
        const char16_t* encoded;
    };
    const Case cases[] = {
        {CString(u"a=가 b"), u"a%3D%EA%B0%80 b"},
        {CString(u"&%+ é"), u"&%+ %C3%A9"},
        // Each half of a surrogate pair is encoded on its own.
        {CString(u"\U0001F600"), u"%ED%A0%BD%ED%B8%80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CURLEncode().Utf8PercentEncode(c.text), CString(c.encoded)) << c.text.ToUtf8();
}
