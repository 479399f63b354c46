#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>

#include "output/ScriptFontTable.h"
#include "platform/FontEngine.h"
#include "support/TestProcess.h"

namespace {

// The face fontconfig itself (with the project's configuration) picks for a
// name, and whether that file has the character: the independent answer.
bool FcCovers(const CString& face, char16_t ch) {
    std::string conf = platform::GetFontConfigFile();
    std::string file =
        zeltest::RunCommand("FONTCONFIG_FILE='" + conf + "' fc-match -f '%{file}' '" + face.ToUtf8() + "'");
    char arg[32];
    std::snprintf(arg, sizeof arg, ":charset=%x", static_cast<unsigned>(ch));
    std::string files = zeltest::RunCommand(std::string("fc-list '") + arg + "' file");
    return !file.empty() && files.find(file + ":") != std::string::npos;
}

CString ExpectedFallback(const ScriptFontTable& table, char16_t ch) {
    for (const CString& code : table.GetOrder()) {
        const ScriptFontEntry* e = table.FindScript(code);
        for (const UNICODE_RANGE& r : e->ranges)
            if (ch >= r.first && ch <= r.last && FcCovers(e->face, ch))
                return e->face;
    }
    return CString();
}

} // namespace

TEST(ScriptFontTable, BuiltInScriptsInOrder) {
    ScriptFontTable t;
    BuildScriptFontTable(t);
    ASSERT_EQ(t.GetOrder().size(), 4u);
    EXPECT_EQ(t.GetOrder()[0], CString("KR"));
    EXPECT_EQ(t.GetOrder()[3], CString("CNEXT"));
    EXPECT_EQ(t.FindScript(CString("JP"))->face, CString("MS Gothic"));
    EXPECT_EQ(t.FindScript(CString("JP"))->ranges.size(), 6u);
    EXPECT_EQ(t.FindScript(CString("CNEXT"))->ranges[0].first, 0xD800);
}

TEST(ScriptFontTable, SettingsChangeFacesAndAddScripts) {
    ScriptFontTable t;
    BuildScriptFontTable(t);
    EXPECT_EQ(t.SetScriptFace(CString("KR"), CString("Batang")), 1);
    EXPECT_EQ(t.FindScript(CString("KR"))->face, CString("Batang"));
    EXPECT_EQ(t.FindScript(CString("KR"))->ranges.size(), 2u);
    EXPECT_EQ(t.SetScriptFace(CString("TH"), CString("Tahoma")), 0);
    EXPECT_EQ(t.FindScript(CString("TH")), nullptr);
    EXPECT_EQ(t.AddScriptRange(CString("TH"), 0x0E00, 0x0E7F), 0);
    t.AddScriptFace(CString("TH"), CString("Tahoma"));
    EXPECT_EQ(t.GetOrder().back(), CString("TH"));
    EXPECT_EQ(t.AddScriptRange(CString("TH"), 0x0E00, 0x0E7F), 1);
    t.AddScriptFace(CString("TH"), CString("Tahoma")); // again: no second entry
    EXPECT_EQ(t.GetOrder().size(), 5u);
}

TEST(ScriptFontTable, FallbackAgreesWithFcList) {
    ScriptFontTable t;
    BuildScriptFontTable(t);
    // Scripts a report may add for Arabic and Thai text.
    t.AddScriptFace(CString("AR"), CString("Tahoma"));
    t.AddScriptRange(CString("AR"), 0x0600, 0x06FF);
    t.AddScriptFace(CString("TH"), CString("Tahoma"));
    t.AddScriptRange(CString("TH"), 0x0E00, 0x0E7F);
    CDC dc;
    for (char16_t ch : {u'\xAC00', u'\x4E00', u'\x0041', u'\x0627', u'\x0E01', u'\x3042', u'\x9FA5'}) {
        EXPECT_EQ(FindFallbackFace(t, &dc, ch), ExpectedFallback(t, ch))
            << "U+" << std::hex << static_cast<unsigned>(ch);
    }
    EXPECT_EQ(FindFallbackFace(t, &dc, u'\xAC00'), CString("Gulim"));
    EXPECT_EQ(FindFallbackFace(t, &dc, u'A'), CString());
}

TEST(ScriptFontTable, ARangeBackwardsNeverMatchesAndHasGlyphNeedsADevice) {
    ScriptFontTable t;
    t.AddScriptFace(CString("X"), CString("Arial"));
    t.AddScriptRange(CString("X"), 0x0050, 0x0040);
    CDC dc;
    EXPECT_EQ(FindFallbackFace(t, &dc, u'\x0045'), CString());
    EXPECT_EQ(HasGlyph(nullptr, u'A'), 0);
    CFont arial;
    LOGFONTW lf;
    lf.lfHeight = 10;
    const char16_t face[] = u"Arial";
    std::copy(face, face + 6, lf.lfFaceName);
    arial.CreateFontIndirect(&lf);
    dc.SelectObject(&arial);
    EXPECT_EQ(HasGlyph(&dc, u'A'), 1);
    EXPECT_EQ(HasGlyph(&dc, u'\xAC00'), 0);
}
