#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/CodePage.h"
#include "support/TestProcess.h"
#include "supporter/TextEncoding.h"

namespace {

// Random text of Hangul syllables, KS X 1001 Hanja, symbols and ASCII: all
// of it in CP949.
CString RandomKoreanText(std::mt19937& rng, int units) {
    const std::u16string others = u"一丁七萬丈三上下不與 ,.:;!?-_()[]{}<>@#$%^&*=+/\\'\"~`|가힣ㄱㅎ㉠①※→";
    std::u16string s;
    std::uniform_int_distribution<int> kind(0, 3);
    for (int i = 0; i < units; ++i) {
        switch (kind(rng)) {
        case 0:
        case 1:
            s.push_back(static_cast<char16_t>(0xAC00 + rng() % 11172));
            break;
        case 2:
            s.push_back(others[rng() % others.size()]);
            break;
        default:
            s.push_back(static_cast<char16_t>(0x20 + rng() % 95));
            break;
        }
    }
    return CString(s);
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> v;
    for (int x : values)
        v.push_back(static_cast<uint8_t>(x));
    return v;
}

const uint8_t* Data(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

} // namespace

TEST(TextEncoding, AnsiConversionsMatchTheIconvProgram) {
    ASSERT_EQ(platform::GetAnsiCodePage(), "CP949");
    std::mt19937 rng(949);
    for (int round = 0; round < 8; ++round) {
        const CString text = RandomKoreanText(rng, 50 + round * 300);
        const std::string reference = zeltest::RunCommand("iconv -f UTF-8 -t CP949", text.ToUtf8());
        ASSERT_FALSE(reference.empty());
        int size = 0;
        EXPECT_EQ(WideToAnsi(text, size), reference) << round;
        EXPECT_EQ(size, static_cast<int>(reference.size()) + 1);
        // And back: the iconv program's bytes read as ANSI text.
        EXPECT_EQ(BytesToString(Data(reference), static_cast<int>(reference.size()), 0), text) << round;
        EXPECT_EQ(zeltest::RunCommand("iconv -f CP949 -t UTF-8", reference), text.ToUtf8());
    }
}

TEST(TextEncoding, AnsiLacksSomeCharactersAndEmptyTextHasOnlyTheTerminator) {
    int size = 0;
    EXPECT_EQ(WideToAnsi(CString(u"a\u0E01b"), size), "a?b");
    EXPECT_EQ(size, 4);
    EXPECT_EQ(WideToAnsi(CString(), size), "");
    EXPECT_EQ(size, 1);
}

TEST(TextEncoding, Utf8FormsCountTheirTerminatorDifferently) {
    const CString text(u"가a\U0001F600");
    int size = 0;
    EXPECT_EQ(WideToUtf8(text, size), "\xEA\xB0\x80"
                                      "a"
                                      "\xF0\x9F\x98\x80");
    EXPECT_EQ(size, 9);
    WideToUtf8(CString(), size);
    EXPECT_EQ(size, 1);
    int count = -1;
    EXPECT_EQ(ToUtf8Bytes(text, count), Bytes({0xEA, 0xB0, 0x80, 'a', 0xF0, 0x9F, 0x98, 0x80}));
    EXPECT_EQ(count, 8);
    EXPECT_TRUE(ToUtf8Bytes(CString(), count).empty());
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Utf8ToWide(std::string("\xEA\xB0\x80z\0tail", 9)), CString(u"가z"));
    EXPECT_EQ(Utf8ToWide(static_cast<const char*>(nullptr)), CString());
}

TEST(TextEncoding, BytesToStringStopsAtZeroAndReadsOnlyCodeOneAsUtf8) {
    const std::string utf8 = "\xEA\xB0\x80"
                             "b";
    const std::string ansi = "\xB0\xA1"
                             "b"; // 가 in CP949
    EXPECT_EQ(BytesToString(Data(utf8), 4, 1), CString(u"가b"));
    for (int code : {0, 2, 3})
        EXPECT_EQ(BytesToString(Data(ansi), 3, code), CString(u"가b")) << code;
    EXPECT_EQ(BytesToString(Data(std::string("ab\0cd", 5)), 5, 0), CString(u"ab"));
    EXPECT_EQ(BytesToString(Data(ansi), 2, 0), CString(u"가")); // the count is honoured
    EXPECT_EQ(BytesToString(Data(ansi), -4, 0), CString());
    EXPECT_EQ(BytesToString(nullptr, 4, 0), CString());
}

TEST(TextEncoding, DetectedUtf8KeepsItsByteOrderMark) {
    const std::string withMark = "\xEF\xBB\xBF"
                                 "\xEA\xB0\x80";
    EXPECT_EQ(BytesToStringDetect(Data(withMark), 6), CString(u"\uFEFF가"));
    const std::string ansi = "\xB0\xA1\xB0\xA1";
    EXPECT_EQ(BytesToStringDetect(Data(ansi), 4), CString(u"가가"));
}

TEST(TextEncoding, DetectTextEncodingTable) {
    struct Case {
        std::vector<uint8_t> bytes;
        int code;
    };
    const Case cases[] = {
        {Bytes({0xFF, 0xFE, 0x41, 0x00}), 2},
        {Bytes({0xFE, 0xFF, 0x00, 0x41}), 3},
        {Bytes({0xFF, 0xFE, 0x41}), 0}, // a mark counts only with more than three bytes
        {Bytes({0xEF, 0xBB, 0xBF}), 1}, // through IsUtf8Text
        {Bytes({0xEF, 0xBB, 0xBF, 0x41}), 1},
        {Bytes({0xC3, 0xA9}), 1},
        {Bytes({'a', 'b', 'c', 'd'}), 0},
        {Bytes({0xB0, 0xA1, 0xB0, 0xA1}), 0},
        {Bytes({}), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectTextEncoding(c.bytes.data(), static_cast<int>(c.bytes.size())), c.code)
            << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(DetectTextEncoding(nullptr, 4), 0);
    EXPECT_EQ(static_cast<int>(TextEncodingCode::Utf16BE), 3);
}

TEST(TextEncoding, IsUtf8TextTable) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool utf8;
    };
    const Case cases[] = {
        {Bytes({'p', 'l', 'a', 'i', 'n'}), false},
        {Bytes({0xC3, 0xA9}), true},
        {Bytes({0xC0, 0x80}), false}, // overlong
        {Bytes({0xE0, 0x80, 0x80}), false},
        {Bytes({0xF0, 0x9F, 0x98, 0x80}), true},
        {Bytes({0xF4, 0x8F, 0xBF, 0xBF}), true},
        {Bytes({0xF4, 0x90, 0x80, 0x80}), false}, // past U+10FFFF
        {Bytes({0xED, 0xA0, 0x80}), false},       // an encoded surrogate
        {Bytes({'a', 0xC3}), false},              // cut off
        {Bytes({0xC3, 'a'}), false},
        {Bytes({0x80}), false},
        {Bytes({0xF8, 0x88, 0x80, 0x80, 0x80}), false},
        {Bytes({0xEF, 0xBB, 0xBF}), true},
        {Bytes({0xEF, 0xBB, 0xBF, 0xFF}), true}, // the mark alone decides
        {Bytes({}), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsUtf8Text(c.bytes.data(), static_cast<int>(c.bytes.size())), c.utf8)
            << ::testing::PrintToString(c.bytes);
    EXPECT_FALSE(IsUtf8Text(nullptr, 3));
    EXPECT_FALSE(IsUtf8Text(Bytes({0xC3, 0xA9}).data(), -2));
}
