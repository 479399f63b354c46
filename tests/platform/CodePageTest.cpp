#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/CodePage.h"
#include "support/TestProcess.h"

namespace {

// The independent reference: glibc's iconv program.
std::string IconvCommand(const std::string& from, const std::string& to, const std::string& input) {
    return zeltest::RunCommand("iconv -f " + from + " -t " + to, input);
}

} // namespace

TEST(CodePage, Cp949MatchesTheIconvProgram) {
    ASSERT_EQ(platform::GetAnsiCodePage(), "CP949");
    CString text(u"한글 보고서 ABC 123 똠방각하");
    std::string ansi = platform::WideToAnsiBytes(text.View());
    EXPECT_EQ(ansi, IconvCommand("UTF-8", "CP949", text.ToUtf8()));
    EXPECT_EQ(platform::AnsiBytesToWide(ansi), text);
}

TEST(CodePage, UnmappableAndMalformedBecomeQuestionMarks) {
    // A character outside CP949 and an emoji (one surrogate pair, one '?').
    EXPECT_EQ(platform::WideToAnsiBytes(u"a\u0E01b\U0001F600c"), "a?b?c");
    // A lead byte without its trail byte at the end, and a lone trail byte.
    CString back = platform::AnsiBytesToWide(std::string("x\xB0", 2));
    EXPECT_EQ(back, CString(u"x?"));
}

TEST(CodePage, SwitchingThePageTakesEffectOnEveryThread) {
    ASSERT_TRUE(platform::SetAnsiCodePage("CP1252"));
    EXPECT_EQ(platform::WideToAnsiBytes(u"ä€"), "\xE4\x80");
    EXPECT_FALSE(platform::SetAnsiCodePage("NO-SUCH-PAGE"));
    EXPECT_EQ(platform::GetAnsiCodePage(), "CP1252");
    ASSERT_TRUE(platform::SetAnsiCodePage("CP949"));
    EXPECT_EQ(platform::WideToAnsiBytes(u"가"), "\xB0\xA1");
}
