#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/CDC.h"
#include "platform/FontEngine.h"
#include "support/TestProcess.h"

namespace {

std::string ConfFile() {
    return platform::GetFontConfigFile();
}

LOGFONTW Font(const char16_t* face, int height, int weight = 0) {
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i)
        lf.lfFaceName[i] = face[i];
    return lf;
}

} // namespace

TEST(FontEngine, WindowsFacesResolveAsFcMatchWithTheProjectConfigurationSays) {
    ASSERT_FALSE(ConfFile().empty()) << "the project's fontconfig file is not found";
    struct Case {
        const char16_t* face;
        const char* expectedFamily;
    };
    const Case cases[] = {
        {u"굴림", "NanumGothic"},
        {u"돋움", "NanumGothic"},
        {u"맑은 고딕", "NanumGothic"},
        {u"바탕", "NanumMyeongjo"},
        {u"궁서", "NanumMyeongjo"},
        {u"Arial", "Liberation Sans"},
        {u"ARIAL", "Liberation Sans"},
        {u"Times New Roman", "Liberation Serif"},
        {u"Courier New", "Liberation Mono"},
        {u"Tahoma", "DejaVu Sans"},
        {u"HY견고딕", "NanumGothic"}, // not installed: the Korean default face
    };
    for (const auto& c : cases) {
        platform::ResolvedFace rf = platform::ResolveFontFace(c.face, FW_NORMAL, false);
        ASSERT_TRUE(rf.face);
        EXPECT_EQ(rf.face->FamilyName(), c.expectedFamily) << CString(c.face).ToUtf8();
        // fc-match with the same configuration picks the same file.
        std::string file = zeltest::RunCommand("FONTCONFIG_FILE='" + ConfFile() +
                                               "' fc-match -f '%{file}' '" + CString(c.face).ToUtf8() + "'");
        EXPECT_EQ(rf.face->FilePath(), file) << CString(c.face).ToUtf8();
        EXPECT_TRUE(rf.face->HasTrueTypeOutlines()) << CString(c.face).ToUtf8();
    }
}

TEST(FontEngine, BoldFindsTheBoldFileAndItalicWithoutOneIsSynthetic) {
    platform::ResolvedFace bold = platform::ResolveFontFace(u"Arial", FW_BOLD, false);
    EXPECT_NE(bold.face->FilePath().find("LiberationSans-Bold"), std::string::npos);
    EXPECT_FALSE(bold.syntheticBold);
    platform::ResolvedFace italic = platform::ResolveFontFace(u"굴림", FW_NORMAL, true);
    EXPECT_EQ(italic.face->FamilyName(), "NanumGothic");
    EXPECT_TRUE(italic.syntheticItalic);
}

TEST(FontEngine, MetricsFollowGdiFromTheOs2WindowsAscentAndDescent) {
    // An independent reader of the font files gives the design units.
    for (const char16_t* face : {u"Arial", u"굴림", u"바탕", u"Courier New"}) {
        auto fi = platform::CreateFontInstance(Font(face, -72));
        const std::string& file = fi->face->FilePath();
        std::string out = zeltest::RunCommand(
            "/usr/bin/python3 -c \"from fontTools.ttLib import TTFont; f=TTFont('" + file +
            "'); o=f['OS/2']; c=f.getBestCmap(); "
            "print(o.usWinAscent, o.usWinDescent, f['head'].unitsPerEm, "
            "f['hmtx'][c[0x41]][0], f['hmtx'][c[0x20]][0])\"");
        std::istringstream in(out);
        int asc = 0, desc = 0, upem = 0, advA = 0, advSpace = 0;
        in >> asc >> desc >> upem >> advA >> advSpace;
        ASSERT_GT(upem, 0) << out;
        auto px = [&](double units) { return static_cast<int>(std::floor(units * 72.0 / upem + 0.5)); };
        EXPECT_EQ(fi->metrics.tmAscent, px(asc)) << fi->face->FamilyName();
        EXPECT_EQ(fi->metrics.tmDescent, px(desc)) << fi->face->FamilyName();
        EXPECT_EQ(fi->metrics.tmHeight, px(asc) + px(desc));
        EXPECT_EQ(fi->Advance(u'A'), px(advA));
        EXPECT_EQ(fi->Advance(u' '), px(advSpace));
    }
    // The figures GDI gives Arial at a 72-pixel em, which Liberation Sans shares.
    auto arial = platform::CreateFontInstance(Font(u"Arial", -72));
    EXPECT_EQ(arial->metrics.tmAscent, 65);
    EXPECT_EQ(arial->metrics.tmDescent, 15);
    EXPECT_EQ(arial->Advance(u'A'), 48);
    // A positive height is the cell height: ascent + descent.
    auto cell = platform::CreateFontInstance(Font(u"Arial", 80));
    EXPECT_EQ(cell->metrics.tmHeight, 80);
    EXPECT_LT(cell->em, 80.0);
}

TEST(FontEngine, ExtentsHaveNoKerningAndSurrogatePairsCountOnce) {
    CDC dc;
    CFont font;
    LOGFONTW lf = Font(u"Arial", -72);
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    // "AV" kerns in Arial's kern table; GDI's extent ignores it.
    int a = dc.GetTextExtent(CString("A")).cx;
    int v = dc.GetTextExtent(CString("V")).cx;
    EXPECT_EQ(dc.GetTextExtent(CString("AV")).cx, a + v);
    int adv[3] = {-1, -1, -1};
    const char16_t pair[] = u"\xD840\xDC00x";
    ASSERT_TRUE(dc.GetTextAdvances(pair, 3, adv));
    EXPECT_EQ(adv[1], 0);
    EXPECT_EQ(adv[2], dc.GetTextExtent(CString("x")).cx);
}

TEST(FontEngine, HugeOrZeroHeightsFromDefinitionsStayBounded) {
    auto huge = platform::CreateFontInstance(Font(u"Arial", INT32_MIN));
    EXPECT_LE(huge->em, 100000.0);
    auto zero = platform::CreateFontInstance(Font(u"Arial", 0));
    EXPECT_GT(zero->metrics.tmHeight, 0);
}

TEST(FontEngine, CoverageAgreesWithFcList) {
    // For each face and sample character, the font we draw with covers the
    // character exactly when fc-list says its file does.
    const char16_t* faces[] = {u"굴림",      u"바탕",   u"Arial",       u"Tahoma",
                               u"MS Gothic", u"SimSun", u"MingLiU-ExtB"};
    const char32_t samples[] = {0xAC00 /* Hangul */, 0x4E00 /* Han */, 0x0041 /* Latin */,
                                0x0627 /* Arabic */, 0x0E01 /* Thai */};
    for (const char16_t* face : faces) {
        platform::ResolvedFace rf = platform::ResolveFontFace(face, FW_NORMAL, false);
        for (char32_t cp : samples) {
            char arg[32];
            std::snprintf(arg, sizeof arg, ":charset=%x", static_cast<unsigned>(cp));
            std::string files = zeltest::RunCommand(std::string("fc-list '") + arg + "' file");
            bool listed = files.find(rf.face->FilePath() + ":") != std::string::npos;
            EXPECT_EQ(rf.face->HasGlyph(cp), listed) << CString(face).ToUtf8() << " (" << rf.face->FilePath()
                                                     << ") U+" << std::hex << static_cast<unsigned>(cp);
        }
    }
}

TEST(FontEngine, UnicodeRangesAreWhatGlyphLookupSays) {
    auto face = platform::ResolveFontFace(u"굴림", FW_NORMAL, false).face;
    const auto& ranges = face->UnicodeRanges();
    ASSERT_FALSE(ranges.empty());
    auto covered = [&](char16_t c) {
        for (const auto& r : ranges)
            if (c >= r.wcLow && c < r.wcLow + r.cGlyphs)
                return true;
        return false;
    };
    for (char16_t c : {u'A', u'가', u'힣', u'\x0627', u'\x0E01', u'一'})
        EXPECT_EQ(covered(c), face->HasGlyph(c)) << std::hex << static_cast<int>(c);
}

TEST(FontEngine, FixedMetricsTestFace) {
    platform::FixedMetricsFont f;
    f.name = u"ZelTest Fixed";
    f.advance = 500;
    f.advances = {{U'W', 1000}};
    f.missing = {{0x0600, 0x06FF}};
    platform::RegisterFixedMetricsFont(f);
    auto fi = platform::CreateFontInstance(Font(u"zeltest fixed", -72));
    EXPECT_EQ(fi->face->FamilyName(), "ZelTest Fixed");
    EXPECT_EQ(fi->metrics.tmAscent, 58); // 800 units at 72/1000 = 57.6
    EXPECT_EQ(fi->metrics.tmDescent, 14);
    EXPECT_EQ(fi->Advance(U'a'), 36);
    EXPECT_EQ(fi->Advance(U'W'), 72);
    EXPECT_FALSE(fi->face->HasGlyph(0x0627));
    EXPECT_TRUE(fi->face->HasGlyph(0xAC00));
}

TEST(FontEngine, InstancesAreSharedUntilANameMayResolveElsewhere) {
    const LOGFONTW lf = Font(u"ZelTest Late Face", -40);
    auto first = platform::CreateFontInstance(lf);
    EXPECT_EQ(platform::CreateFontInstance(lf), first) << "the same font is made once";
    LOGFONTW bold = lf;
    bold.lfWeight = FW_BOLD;
    EXPECT_NE(platform::CreateFontInstance(bold), first);
    EXPECT_NE(first->face->FamilyName(), "ZelTest Late Face");

    // A face registered afterwards takes the name: the instance made before
    // it is not given out again.
    platform::FixedMetricsFont f;
    f.name = u"ZelTest Late Face";
    f.advance = 250;
    platform::RegisterFixedMetricsFont(f);
    auto later = platform::CreateFontInstance(lf);
    EXPECT_EQ(later->face->FamilyName(), "ZelTest Late Face");
    EXPECT_EQ(later->Advance(U'a'), 10); // 250 units at 40/1000
    int advances[4] = {};
    later->Advances(u"ab\U0001F600", 4, advances);
    EXPECT_EQ(advances[0], 10);
    EXPECT_EQ(advances[2], 10) << "a surrogate pair's advance goes to its high unit";
    EXPECT_EQ(advances[3], 0);
}

TEST(FontEngine, FontsAskedForInTurnKeepTheirInstances) {
    // More fonts than the last few that are found without the map, asked
    // for in turn: each gets the instance it got the first time.
    std::vector<LOGFONTW> fonts;
    std::vector<std::shared_ptr<const platform::FontInstance>> first;
    for (int size = 11; size <= 19; ++size) {
        fonts.push_back(Font(u"Arial", -size));
        first.push_back(platform::CreateFontInstance(fonts.back()));
    }
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < fonts.size(); ++i)
            EXPECT_EQ(platform::CreateFontInstance(fonts[i]), first[i]) << i;
    // The face name's last unit is always cut off: a record that differs
    // only there is the same font.
    LOGFONTW padded = fonts[0];
    padded.lfFaceName[LF_FACESIZE - 1] = u'x';
    EXPECT_EQ(platform::CreateFontInstance(padded), first[0]);
}

namespace {

// The same instance without its cache: every advance measured in the face.
std::vector<int> UncachedAdvances(const platform::FontInstance& fi, const std::u16string& text) {
    platform::FontInstance plain = fi;
    plain.advanceCache.reset();
    std::vector<int> out(text.size());
    plain.Advances(text.data(), static_cast<int>(text.size()), out.data());
    return out;
}

std::vector<int> CachedAdvances(const platform::FontInstance& fi, const std::u16string& text) {
    std::vector<int> out(text.size());
    fi.Advances(text.data(), static_cast<int>(text.size()), out.data());
    return out;
}

// Latin, Korean, characters the face lacks (measured in a fallback face),
// a supplementary-plane character, control and invisible formatting ones.
const std::u16string kMeasuredTexts[] = {
    u"Hana Trading O0001234 2026-01-28 123,000",
    u"서울 부산 대구 김철수 이영희 힣",
    u"Blue Harbor 박민준 AV Wa fi",
    u"\x0627\x0644\x0639 \x0E01 一二 \u00E9\u00DF",
    u"\U0001F600\U00020000 x",
    u"tab\there\x01 \x200D\xFEFF end",
};

} // namespace

TEST(FontEngine, CachedAdvancesAreTheFacesOwnForEveryFaceSizeAndWeight) {
    struct Case {
        const char16_t* face;
        int height;
        int weight;
        int width;
    };
    const Case cases[] = {
        {u"굴림", -13, FW_NORMAL, 0},       {u"굴림", -13, FW_BOLD, 0},  {u"바탕", 17, FW_NORMAL, 0},
        {u"Arial", -11, FW_NORMAL, 0},      {u"Arial", -29, FW_BOLD, 0}, {u"Courier New", -10, FW_NORMAL, 7},
        {u"Tahoma", -1000, FW_SEMIBOLD, 0},
    };
    for (const Case& c : cases) {
        LOGFONTW lf = Font(c.face, c.height, c.weight);
        lf.lfWidth = c.width;
        auto fi = platform::CreateFontInstance(lf);
        ASSERT_TRUE(fi->advanceCache) << "a made instance measures through its cache";
        for (const std::u16string& text : kMeasuredTexts) {
            const std::vector<int> expected = UncachedAdvances(*fi, text);
            // The first pass fills the cache, the second reads it back.
            EXPECT_EQ(CachedAdvances(*fi, text), expected) << CString(c.face).ToUtf8() << " " << c.height;
            EXPECT_EQ(CachedAdvances(*fi, text), expected) << CString(c.face).ToUtf8() << " " << c.height;
            int64_t sum = 0;
            for (int a : expected)
                sum += a;
            EXPECT_EQ(fi->TextWidth(text.data(), static_cast<int>(text.size())), sum);
        }
        // A single character measures as in a string.
        EXPECT_EQ(fi->Advance(U'한'), CachedAdvances(*fi, u"한")[0]);
    }

    // Fonts that differ only in underline share the measured advances.
    LOGFONTW plain = Font(u"Arial", -23);
    LOGFONTW underlined = plain;
    underlined.lfUnderline = 1;
    EXPECT_EQ(platform::CreateFontInstance(plain)->advanceCache,
              platform::CreateFontInstance(underlined)->advanceCache);

    // A copy given another face (as the shaping does) measures in that face,
    // not from the cache it was copied with.
    auto arial = platform::CreateFontInstance(Font(u"Arial", -40));
    CachedAdvances(*arial, u"Wi한");
    platform::FontInstance other = *arial;
    other.face = platform::ResolveFontFace(u"Courier New", FW_NORMAL, false).face;
    EXPECT_EQ(CachedAdvances(other, u"Wi한"), UncachedAdvances(other, u"Wi한"));
    EXPECT_NE(CachedAdvances(other, u"Wi"), CachedAdvances(*arial, u"Wi"));
}

TEST(FontEngine, ThreadsMeasuringOneFontAtOnceAgree) {
    // A size no other test asks for: both threads fill an empty cache.
    auto fi = platform::CreateFontInstance(Font(u"굴림", -37, FW_BOLD));
    std::vector<std::vector<int>> expected;
    for (const std::u16string& text : kMeasuredTexts)
        expected.push_back(UncachedAdvances(*fi, text));
    std::vector<std::vector<int>> got[2];
    auto measure = [&](int which, bool reversed) {
        for (int round = 0; round < 50; ++round)
            for (size_t k = 0; k < std::size(kMeasuredTexts); ++k) {
                const size_t i = reversed ? std::size(kMeasuredTexts) - 1 - k : k;
                std::vector<int> advances = CachedAdvances(*fi, kMeasuredTexts[i]);
                if (advances != expected[i])
                    got[which].push_back(std::move(advances));
            }
    };
    std::thread first(measure, 0, false);
    std::thread second(measure, 1, true);
    first.join();
    second.join();
    EXPECT_TRUE(got[0].empty()) << got[0].size() << " strings measured otherwise";
    EXPECT_TRUE(got[1].empty()) << got[1].size() << " strings measured otherwise";
}

TEST(FontEngine, AThreadsPreferredFacesMeasureTheCharactersTheFaceLacks) {
    // Arial has no Hangul: fallback measures it, in the face the thread
    // prefers for Hangul where it has one.
    auto fi = platform::CreateFontInstance(Font(u"Arial", -100));
    ASSERT_FALSE(fi->face->HasGlyph(U'한'));
    const std::vector<int> plain = CachedAdvances(*fi, u"한A");
    EXPECT_EQ(plain, UncachedAdvances(*fi, u"한A"));
    std::vector<int> preferred, preferredExpected;
    std::thread other([&] {
        platform::ScopedPreferredFaces faces({{u"UnDotum", {{0xAC00, 0xD7A3}}}});
        preferred = CachedAdvances(*fi, u"한A");
        preferredExpected = UncachedAdvances(*fi, u"한A");
    });
    other.join();
    EXPECT_EQ(preferred, preferredExpected);
    EXPECT_NE(preferred[0], plain[0]) << "the preferred face has Hangul of another width";
    EXPECT_EQ(preferred[1], plain[1]);
    EXPECT_EQ(CachedAdvances(*fi, u"한A"), plain);
}
