#include <gtest/gtest.h>

#include <fstream>

#include "FontTestSupport.h"
#include "PdfTestSupport.h"
#include "export/PDF/PdfFontRegistry.h"
#include "export/PDF/TrueTypeFontUnicode.h"
#include "platform/FontEngine.h"
#include "platform/Notifier.h"

using namespace pdftest;
using namespace fonttest;

namespace {

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> NamedFont(const std::string& postScript,
                               std::vector<std::pair<std::string, int>> fullNames) {
    FontRecipe recipe;
    recipe.glyphs = {SimpleGlyph(), SimpleGlyph()};
    recipe.cmap['A'] = 1;
    recipe.advances = {500, 600};
    recipe.postScriptName = postScript;
    recipe.fullNames = std::move(fullNames);
    return BuildFont(recipe);
}

FontFileNames Names(const char* postScript, std::vector<std::pair<const char*, int>> full) {
    FontFileNames names;
    names.postScriptName = postScript;
    for (const auto& [name, language] : full)
        names.fullNames.push_back(_FontNameSubInfo{3, 1, language, CString(name)});
    return names;
}

} // namespace

TEST(PdfFontRegistryTest, ScanFolderRegistersFullAndPostScriptNames) {
    BaseFont::InitPdfStandardFontNames();
    ScratchFolder folder;
    WriteFile(folder.File("ARIAL.TTF"), NamedFont("ArialMT", {{"Arial", 1033}}));
    WriteFile(folder.File("gulim.ttf"), NamedFont("Gulim", {{"굴림", 1042}, {"Gulim", 1033}}));
    std::vector<std::vector<uint8_t>> members;
    for (int i = 0; i < 4; ++i)
        members.push_back(NamedFont("Member" + std::to_string(i), {{"Member " + std::to_string(i), 1033}}));
    WriteFile(folder.File("four.ttc"), BuildCollection(members));
    WriteFile(folder.File("metrics.afm"), {'S', 't', 'a', 'r', 't'});
    WriteFile(folder.File("notes.txt"), {'x'});
    RunCommand("mkdir " + Quote(folder.File("folder.ttf")));

    RecordingMessageSink sink;
    platform::ScopedMessageSink scope(&sink);
    PdfFontRegistry registry;
    registry.SetPlatformLookup(false);
    // Two fonts, one collection, and the folder named like a font, whose
    // open failure the reader reports.
    EXPECT_EQ(registry.ScanFolder(folder.Path().c_str()), 4);
    ASSERT_EQ(registry.GetScanErrors().size(), 1u);
    EXPECT_NE(registry.GetScanErrors()[0].Find(CString("folder.ttf")), -1);
    EXPECT_TRUE(sink.Entries().empty());

    const CString arial = CString(folder.File("ARIAL.TTF").c_str());
    const CString gulim = CString(folder.File("gulim.ttf").c_str());
    struct Case {
        CString face;
        CString file;
    };
    const Case cases[] = {
        {"Arial", arial},
        {"ArialMT", arial},
        {"arial", CString()},       // names are compared exactly
        {"Test Family", CString()}, // family names are not registered
        {CString(u"굴림"), gulim},
        {"Gulim", gulim},
        {"Member 2", CString(folder.File("four.ttc").c_str()) + CString(",2")},
        {"Member0", CString(folder.File("four.ttc").c_str()) + CString(",0")},
        {"metrics", CString()},
    };
    for (const Case& c : cases) {
        const _BaseFontParameters record = registry.GetParameters(c.face);
        EXPECT_EQ(record.fontFile, c.file) << c.face.ToUtf8();
        if (!record.IsEmpty()) {
            EXPECT_EQ(record.encoding, CString("Cp1252"));
            EXPECT_TRUE(record.embedded && record.cached);
        }
    }

    // The font of a face is an Identity-H font shared by every face of its file.
    std::shared_ptr<BaseFont> font = registry.CreateFontForFace(u"굴림");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetEncoding(), CString("Identity-H"));
    EXPECT_EQ(font, registry.CreateFontForFace("Gulim"));
    // An unknown face takes the default face, if that is known.
    EXPECT_EQ(registry.CreateFontForFace("arial"), nullptr);
    registry.SetDefaultFace("Arial");
    std::shared_ptr<BaseFont> fallback = registry.CreateFontForFace("arial");
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->PostScriptName(), CString("ArialMT"));
    registry.SetDefaultFace(CString());
    EXPECT_EQ(registry.CreateFontForFace("arial"), nullptr);
    // A face is found once for all the pages, but names added later are
    // taken: the face's font then comes from the new file.
    EXPECT_EQ(registry.CreateFontForFace("Gulim"), font);
    registry.AddFontNames(Names("Renamed", {{"Gulim", 1033}}), arial);
    std::shared_ptr<BaseFont> renamed = registry.CreateFontForFace("Gulim");
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->PostScriptName(), CString("ArialMT"));

    PdfFontRegistry empty;
    empty.SetPlatformLookup(false);
    ScratchFolder nothing;
    EXPECT_EQ(empty.ScanFolder(nothing.Path().c_str()), 0);
    EXPECT_EQ(empty.ScanFolder(nothing.File("missing").c_str()), 0);
    EXPECT_EQ(empty.CreateFontForFace("Arial"), nullptr);
}

TEST(PdfFontRegistryTest, AddFontNamesChoosesTheEnglishMainName) {
    PdfFontRegistry registry;
    registry.SetPlatformLookup(false);
    registry.AddFontNames(Names("NoFull", {}), "none.ttf");
    EXPECT_TRUE(registry.GetParameters("NoFull").IsEmpty());

    registry.AddFontNames(Names("BatangPS", {{"Korean", 1042}, {"Batang", 1033}}), "first.ttf");
    EXPECT_EQ(registry.GetParameters("Korean").fontFile, CString("first.ttf"));
    // Without an English entry the first full name is the main name.
    registry.AddFontNames(Names("OnlyPS", {{"Eins", 1031}, {"Zwei", 1031}}), "german.ttf");
    EXPECT_EQ(registry.GetParameters("Zwei").fontFile, CString("german.ttf"));

    // A later file with the same main name wins, also for the earlier
    // file's other names.
    registry.AddFontNames(Names("BatangNew", {{"Batang", 1033}}), "second.ttf");
    EXPECT_EQ(registry.GetParameters("Batang").fontFile, CString("second.ttf"));
    EXPECT_EQ(registry.GetParameters("Korean").fontFile, CString("second.ttf"));
    EXPECT_EQ(registry.GetParameters("BatangPS").fontFile, CString("second.ttf"));
}

// The PDF embeds the file the preview measures: the platform's lookup of
// Windows face names through the project's fontconfig file.
TEST(PdfFontRegistryTest, PlatformLookupGivesThePreviewsFile) {
    BaseFont::InitPdfStandardFontNames();
    PdfFontRegistry registry;
    int checked = 0;
    for (const char16_t* face : {u"굴림", u"돋움", u"바탕", u"Arial", u"Times New Roman"}) {
        const platform::ResolvedFace resolved = platform::ResolveFontFace(face, 400, false);
        ASSERT_TRUE(resolved.face);
        if (resolved.face->FilePath().empty() || !resolved.face->HasTrueTypeOutlines())
            continue;
        std::shared_ptr<BaseFont> font = registry.CreateFontForFace(face);
        ASSERT_NE(font, nullptr) << CString(face).ToUtf8();
        auto* trueType = dynamic_cast<TrueTypeFontUnicode*>(font.get());
        ASSERT_NE(trueType, nullptr);
        EXPECT_EQ(trueType->GetFileName().ToUtf8(), resolved.face->FilePath()) << CString(face).ToUtf8();
        EXPECT_TRUE(trueType->LookupGlyph('A').has_value());
        ++checked;
    }
    EXPECT_GE(checked, 4);
    // Faces of one file share one font.
    if (PdfFontRegistry::PlatformParameters(u"굴림").fontFile ==
        PdfFontRegistry::PlatformParameters(u"돋움").fontFile) {
        EXPECT_EQ(registry.CreateFontForFace(u"굴림"), registry.CreateFontForFace(u"돋움"));
    }
}
