// Shaped right-to-left text: the bidi order of runs, joined forms and
// ligatures, and the characters each glyph stands for, in a real face.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FontEngine.h"
#include "platform/TextShaping.h"
#include "support/TestProcess.h"

namespace {

std::vector<int> Clusters(const std::vector<platform::ShapedGlyph>& glyphs) {
    std::vector<int> out;
    for (const platform::ShapedGlyph& g : glyphs)
        out.push_back(g.cluster);
    return out;
}

TEST(TextShaping, GlyphsComeInBidiOrderWithTheirCharacters) {
    const auto face = platform::ResolveFontFace(u"DejaVu Sans", FW_NORMAL, false).face;
    ZEL_REQUIRE_CHECKER(face && face->HasGlyph(0x0644) ? ""
                                                       : "no DejaVu Sans with Arabic (fonts-dejavu-core)");
    struct Case {
        const char* what;
        std::u16string text;
        bool rtl;
        std::vector<int> clusters; // left to right
    } cases[] = {
        // thaa lam alef thaa teh marbuta: lam and alef are one glyph.
        {"Arabic, with the lam-alef ligature", u"ثلاثة", true, {4, 3, 1, 0}},
        // The number reads left to right inside the right-to-left line.
        {"Arabic with digits", u"سعر 250", true, {4, 5, 6, 3, 2, 1, 0}},
        {"Hebrew after Latin in a left-to-right line", u"ab שלום", false, {0, 1, 2, 6, 5, 4, 3}},
        {"Latin in a right-to-left line", u"PDF שלום", true, {7, 6, 5, 4, 3, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        std::vector<platform::ShapedGlyph> glyphs;
        ASSERT_TRUE(platform::ShapeText(face->FilePath(), face->FaceIndex(), c.text.data(),
                                        static_cast<int>(c.text.size()), c.rtl, glyphs))
            << c.what;
        EXPECT_EQ(Clusters(glyphs), c.clusters) << c.what;
        // Every character is given back once, by the glyph that shows it.
        std::u16string given;
        for (const platform::ShapedGlyph& g : glyphs) {
            EXPECT_GT(g.advance, 0) << c.what;
            std::u16string part =
                c.text.substr(static_cast<size_t>(g.cluster), static_cast<size_t>(g.clusterLength));
            given += part;
        }
        EXPECT_EQ(given.size(), c.text.size()) << c.what;
    }

    // Joined, not the isolated forms the character map gives.
    std::vector<platform::ShapedGlyph> glyphs;
    const std::u16string word = u"ثلاثة";
    ASSERT_TRUE(platform::ShapeText(face->FilePath(), face->FaceIndex(), word.data(), 5, true, glyphs));
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_NE(glyphs[3].glyph, face->GlyphIndex(word[0])); // initial thaa
    EXPECT_NE(glyphs[1].glyph, face->GlyphIndex(word[3])); // medial thaa
    EXPECT_EQ(glyphs[2].clusterLength, 2);                 // lam-alef
    EXPECT_TRUE(glyphs[2].rightToLeft);
}

TEST(TextShaping, NothingToShapeGivesNoGlyphs) {
    std::vector<platform::ShapedGlyph> glyphs(3);
    const std::u16string text = u"שלום";
    EXPECT_FALSE(platform::ShapeText("/nonexistent/face.ttf", 0, text.data(), 4, true, glyphs));
    EXPECT_TRUE(glyphs.empty());
    const auto face = platform::ResolveFontFace(u"DejaVu Sans", FW_NORMAL, false).face;
    ZEL_REQUIRE_CHECKER(face ? "" : "no DejaVu Sans (fonts-dejavu-core)");
    EXPECT_FALSE(platform::ShapeText(face->FilePath(), face->FaceIndex(), text.data(), 0, true, glyphs));
    EXPECT_FALSE(platform::ShapeText(face->FilePath(), face->FaceIndex(), nullptr, 4, true, glyphs));
}

TEST(TextShaping, RightToLeftLettersAreHebrewAndArabic) {
    struct Case {
        std::u16string text;
        bool rtl;
    } cases[] = {{u"abc 123", false}, {u"שלום", true},  {u"واحد", true},
                 {u"ﻻ", true},        {u"한글", false}, {u"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(platform::HasRightToLeft(c.text.data(), static_cast<int>(c.text.size())), c.rtl);
}

} // namespace

// A line no one face shows is shaped run by run, each run in a face that has
// its characters: no glyph is the missing-glyph box, every character is
// given back once, and the pieces stand in the bidi order of the line.
TEST(TextShaping, AMixedLineIsShapedInTheFacesOfItsScripts) {
    const auto own = platform::ResolveFontFace(u"Liberation Sans", FW_NORMAL, false).face;
    ZEL_REQUIRE_CHECKER(
        own && own->HasGlyph(u'A') && !own->HasGlyph(0xD569) ? "" : "no Liberation Sans (fonts-liberation2)");
    const std::u16string text = u"합계 total مرحبا 日本";
    EXPECT_EQ(platform::SingleShapingFace(own, false, true, text.data(), static_cast<int>(text.size())),
              nullptr);
    std::vector<platform::ShapedRun> runs;
    ASSERT_TRUE(
        platform::ShapeTextInFaces(own, false, true, text.data(), static_cast<int>(text.size()), true, runs));
    std::u16string given;
    std::vector<int> firstClusters;
    for (const platform::ShapedRun& run : runs) {
        ASSERT_TRUE(run.face);
        ASSERT_FALSE(run.glyphs.empty());
        firstClusters.push_back(run.glyphs.front().cluster);
        for (const platform::ShapedGlyph& g : run.glyphs) {
            EXPECT_NE(g.glyph, 0u) << "a missing glyph in " << run.face->FamilyName();
            given += text.substr(static_cast<size_t>(g.cluster), static_cast<size_t>(g.clusterLength));
        }
    }
    EXPECT_EQ(given.size(), text.size());
    // 日本 at the left, then the Arabic word, then "합계 total" at the right.
    ASSERT_GE(firstClusters.size(), 3u);
    EXPECT_EQ(firstClusters.front(), 15);
    EXPECT_LT(firstClusters.back(), 15);
    EXPECT_GT(firstClusters.back(), 2);

    // A line one face shows keeps that one face.
    const std::u16string hebrew = u"Total שלום";
    EXPECT_EQ(platform::SingleShapingFace(own, false, true, hebrew.data(), static_cast<int>(hebrew.size())),
              own);
}
