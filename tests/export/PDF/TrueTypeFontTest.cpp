/*
 * Builds small fonts from recipes, or takes installed ones, runs them through the font reader, the
 * glyph subsetter and the PDF writer, and compares the results with worked values or with outside
 * tools such as fontTools, qpdf and poppler. The usual path is a recipe turned into bytes, a file
 * in a scratch folder, a font object opened on it, and then either direct queries or a one-page
 * PDF. That PDF shows text through a font usage object, which turns characters into glyph numbers
 * and records them for the subset. The font cache and the glyph name cache are shared between
 * tests, so tests that depend on them set them up first. Damaged fonts go down the same path,
 * where a read error, a PdfException or a sound PDF is accepted, depending on the damage.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string_view>

#include "FontTestSupport.h"
#include "PdfTestSupport.h"
#include "export/PDF/BaseFont.h"
#include "export/PDF/Document.h"
#include "export/PDF/EnumerateTTC.h"
#include "export/PDF/GlyphNames.h"
#include "export/PDF/PdfDocument.h"
#include "export/PDF/PdfException.h"
#include "export/PDF/PdfFileStream.h"
#include "export/PDF/PdfFontUsage.h"
#include "export/PDF/PdfNumber.h"
#include "export/PDF/PdfPageCanvas.h"
#include "export/PDF/PdfPageResourceTable.h"
#include "export/PDF/PdfWriter.h"
#include "export/PDF/TrueTypeFontUnicode.h"
#include "export/PDF/TrueTypeSubsetter.h"
#include "platform/Notifier.h"

using namespace pdftest;
using namespace fonttest;

namespace {

// Neither font has to be installed for the comparison with fontTools, which passes over a path
// that does not exist. The embedding test names the Nanum font as a requirement instead.
const char* const kNanumGothic = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
const char* const kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
// The system's python has fontTools (python3-fonttools); another python on
// the PATH may not.
const char* const kPython = "/usr/bin/python3";

// Binary mode keeps the bytes as they are, and an existing file is replaced, so loops can reuse
// one path. The stream closes on return, so a reader opened on the next line sees the complete
// file.
void WriteFontFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Six letters of the subset alphabet and a plus: "KNPSUX+".
bool IsSubsetTag(std::string_view tag) {
    // The length is tested first: tag[6] and the range that stops before the plus are valid only
    // once seven characters are known to be there.
    return tag.size() == 7 && tag[6] == '+' && std::all_of(tag.begin(), tag.end() - 1, [](char c) {
               return std::string_view("ACFHKNPSUX").find(c) != std::string_view::npos;
           });
}

// Font files store numbers with the high byte first. The casts come before the shifts because a
// byte is promoted to int, and 0x80 or more shifted by 24 would run into its sign bit. The caller
// makes sure that four bytes exist at the position.
uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}
// The result is unsigned in meaning, 0 to 65535: the bytes FF 38 give 65336, not -200.
int Be16(const std::vector<uint8_t>& b, size_t at) {
    return (b[at] << 8) | b[at + 1];
}

// A font of ten glyphs: 1-6 and 9 simple, 7 a composite of 8, 8 a
// composite of 1 and 2; characters A-J map to glyphs 0-9.
FontRecipe TenGlyphs() {
    FontRecipe recipe;
    recipe.glyphs.resize(10);
    // Slots 7 and 8 are left out here because the composites fill them below.
    for (int g : {0, 1, 2, 3, 4, 5, 6, 9})
        recipe.glyphs[static_cast<size_t>(g)] = SimpleGlyph();
    // Glyph 7 reaches glyphs 1 and 2 only by way of glyph 8, so a subset that followed components
    // just one level deep would lose them.
    recipe.glyphs[7] = CompositeGlyph({8});
    recipe.glyphs[8] = CompositeGlyph({1, 2});
    for (int c = 0; c < 10; ++c)
        recipe.cmap['A' + c] = c;
    // Nine advances for ten glyphs: glyph 9 has none of its own. The em is 1000 units, so these
    // numbers are also the widths the tests expect, such as 600 for 'B', which is glyph 1.
    recipe.advances = {500, 600, 700, 1000, 550, 650, 750, 1000, 500};
    return recipe;
}

// Writes one page showing `text` in the font and closes the document.
void WritePdf(const std::string& path, const std::shared_ptr<BaseFont>& font, const CString& text) {
    // Nothing is caught here, so a PdfException raised while the font is converted or written goes
    // straight to the caller.
    Document document;
    PdfWriter* writer = PdfWriter::Create(document, std::make_unique<PdfFileStream>(CString(path.c_str())));
    document.Open();
    PdfFontUsage* usage = PdfFontUsage::ForFont(*writer, font);
    // ASSERT macros return from this helper alone. A caller that must not go on after a failure
    // has to ask HasFatalFailure() itself.
    ASSERT_NE(usage, nullptr);
    // The content below selects the font by its resource name, so the page's resources have to
    // list the same name with the reference to the font object.
    writer->GetPdfDocument()->GetPageResources()->AddFont(usage->GetResourceName(),
                                                          usage->GetReference().Clone());
    // Besides giving the bytes, the conversion records which glyphs were shown. It therefore has
    // to run before the document is closed, or the embedded font would lack the glyphs of the
    // text.
    const std::optional<std::vector<uint8_t>> bytes = usage->ConvertToBytes(text);
    ASSERT_TRUE(bytes.has_value());
    PdfOutputBuffer& out = writer->GetDirectContent()->GetBuffer();
    // The text goes out as a hex string, two bytes for each glyph number, so a byte that happens
    // to equal a parenthesis or a backslash needs no escaping.
    out.AppendAscii("BT\n/").AppendText(usage->GetResourceName()).AppendAscii(" 14 Tf\n72 720 Td\n<");
    for (uint8_t b : *bytes)
        out.AppendHex(b);
    out.AppendAscii("> Tj\nET\n");
    document.Close();
}

} // namespace

TEST(BaseFontTest, NameHelpers) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A suffix is cut only in its exact spelling and only when a name stands before it:
    // "Arial,bold" and ",Bold" come back whole.
    for (const Case& c :
         {Case{"Arial,Bold", "Arial"}, Case{",Bold", ",Bold"}, Case{"Arial,bold", "Arial,bold"},
          Case{"Arial,BoldItalic", "Arial"}, Case{"Arial,Italic", "Arial"}})
        EXPECT_EQ(BaseFont::StripStyleSuffix(c.in), CString(c.out)) << c.in;
    // The comparison is exact for "WinAnsi", which passes through unchanged, while the lower-case
    // spelling and the empty name both end as Cp1252.
    EXPECT_EQ(BaseFont::NormalizeEncodingName("WinAnsi"), CString("WinAnsi"));
    EXPECT_EQ(BaseFont::NormalizeEncodingName(""), CString("Cp1252"));
    EXPECT_EQ(BaseFont::NormalizeEncodingName("winansi"), CString("Cp1252"));
    EXPECT_EQ(BaseFont::NormalizeEncodingName("macroman"), CString("MacRoman"));
    // At least one character must stand before the type, the type may be in either case, and a
    // collection's member number after the comma does not get in the way.
    EXPECT_FALSE(BaseFont::IsTrueTypeFileName(".ttc,0"));
    EXPECT_TRUE(BaseFont::IsTrueTypeFileName("x.ttc,0"));
    EXPECT_TRUE(BaseFont::IsTrueTypeFileName("a.TTF"));
    EXPECT_FALSE(BaseFont::IsTrueTypeFileName(".ttf"));
    const std::string tag = BaseFont::MakeSubsetTag().ToUtf8();
    EXPECT_TRUE(IsSubsetTag(tag)) << tag;
    // Tags made one after the other differ, also within one second.
    std::set<std::string> tags;
    // Ten letters in six places give a million tags. The limit of more than 15 different ones out
    // of 20 leaves room for a few chance repeats, while a generator that repeats itself still
    // fails.
    for (int i = 0; i < 20; ++i)
        tags.insert(BaseFont::MakeSubsetTag().ToUtf8());
    EXPECT_GT(tags.size(), 15u);
    // The index is the bit number in the code page ranges of the 'OS/2' table, so an entry must
    // not move. A bit without a name holds an empty string and not a null pointer, which
    // EXPECT_STREQ tells apart.
    const auto& pages = BaseFont::CodePageNames();
    EXPECT_STREQ(pages[0], "1252 Latin 1");
    EXPECT_STREQ(pages[21], "1361 Korean Johab");
    EXPECT_STREQ(pages[31], "Symbol Character Set");
    EXPECT_STREQ(pages[63], "437 US");
    EXPECT_STREQ(pages[40], "");
}

// The first entry of the list of lengths becomes Length1, the size of the font program before
// compression. A PDF reader needs that number because the stream's own length is the compressed
// one.
TEST(BaseFontTest, StreamFontLengths) {
    const std::vector<uint8_t> program(1000, 7);
    StreamFont stream(program, std::vector<int>{1000});
    // The cast gives null both for an absent key and for a value that is not a number, so the one
    // assertion below covers both.
    auto* length1 = dynamic_cast<PdfNumber*>(stream.Get("Length1"));
    ASSERT_NE(length1, nullptr);
    EXPECT_EQ(length1->IntValue(), 1000);
    EXPECT_TRUE(stream.IsCompressed());
    EXPECT_NE(stream.Get("Filter"), nullptr);
}

// The cache key is the font's name, the encoding and the embedding flag, joined by line feeds.
// Identity-H turns embedding on whatever the caller asks, so the first call, made with false, is
// stored under "true" and the later call with true finds the same object.
TEST(BaseFontTest, OpenFontSharesThroughTheCache) {
    // This call also empties the font cache, as the last check of this test shows, so the test
    // starts from a known state.
    BaseFont::InitPdfStandardFontNames();
    ScratchFolder folder;
    WriteFontFile(folder.File("c.ttc"), BuildCollection({BuildFont(TenGlyphs()), BuildFont(TenGlyphs())}));
    const CString member = CString(folder.File("c.ttc").c_str()) + CString(",1");
    std::shared_ptr<BaseFont> font = BaseFont::OpenFont(member, "Identity-H", false, true);
    ASSERT_NE(font, nullptr);
    EXPECT_NE(dynamic_cast<TrueTypeFontUnicode*>(font.get()), nullptr);
    EXPECT_TRUE(font->IsEmbedded());
    EXPECT_TRUE(BaseFont::IsCached(member + CString("\nIdentity-H\ntrue")));
    EXPECT_EQ(BaseFont::OpenFont(member, "Identity-H", true, true), font);
    // The last argument switches the cache off for this call, which gives a separate font object
    // although an entry exists under the key.
    EXPECT_NE(BaseFont::OpenFont(member, "Identity-H", true, false), font);
    EXPECT_EQ(font->PostScriptName(), CString("TestFont"));

    // Built-in fonts and metric files are not opened by this function: the result is null rather
    // than an exception, so callers have to test it.
    EXPECT_EQ(BaseFont::OpenFont("Helvetica", "Cp1252", true, true), nullptr);
    EXPECT_FALSE(BaseFont::IsCached("Helvetica\nCp1252\nfalse"));
    EXPECT_EQ(BaseFont::OpenFont("metrics.afm", "Cp1252", true, true), nullptr);
    // Another encoding gives the single-byte font, which reads nothing.
    std::shared_ptr<BaseFont> single = BaseFont::OpenFont(member, "Cp1252", true, false);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->PostScriptName(), CString());
    // Emptying the cache drops the cache's own share of the fonts. The one held by `font` stays
    // alive through its shared pointer.
    BaseFont::InitPdfStandardFontNames();
    EXPECT_FALSE(BaseFont::IsCached(member + CString("\nIdentity-H\ntrue")));
}

// The reader's glyphs and advances against fontTools on the same files.
TEST(TrueTypeFontTest, GlyphsAndWidthsMatchFontTools) {
    ZEL_REQUIRE_PYTHON_MODULE("fontTools");
    // The Latin letters, digits and punctuation come to nine characters. A font without Hangul
    // still gives those nine matches, and its Korean characters then exercise the path for a
    // missing glyph.
    const std::u16string text = u"AaZz09 .,가나다한글안녕하세요힣";
    for (const char* path : {kNanumGothic, kLiberationSans}) {
        if (!FileExists(path))
            continue;
        TrueTypeFontUnicode font(path, "Identity-H", true);
        // The characters are passed as decimal numbers, which keeps non-ASCII text out of the
        // command line. Python accepts the comma left after the last one.
        std::ostringstream codes;
        for (char16_t c : text)
            codes << int(c) << ",";
        // The script prints the PostScript name, then one line for each character with its code,
        // glyph and width, where glyph -1 means not mapped. The width is scaled to a thousandth of
        // the em and rounded down: 1366 units in an em of 2048 give 666, not 667, and the reader
        // must round the same way.
        const std::string script =
            "from fontTools.ttLib import TTFont\n"
            "f = TTFont(\"" +
            std::string(path) +
            "\")\n"
            "cmap = f.getBestCmap(); hm = f[\"hmtx\"]; em = f[\"head\"].unitsPerEm\n"
            "print(f[\"name\"].getDebugName(6))\n"
            "for c in [" +
            codes.str() +
            "]:\n"
            "    g = cmap.get(c)\n"
            "    print(c, -1 if g is None else f.getGlyphID(g), 0 if g is None else hm[g][0] * 1000 // em)\n";
        const CommandResult result = RunCommand(std::string(kPython) + " -c " + Quote(script));
        ASSERT_EQ(result.status, 0) << result.output;
        std::istringstream lines(result.output);
        std::string postScript;
        // The name is read as a whole line before the numbers, since the loop below reads by
        // blanks and would stop at once on a word.
        std::getline(lines, postScript);
        EXPECT_EQ(font.PostScriptName().ToUtf8(), postScript);
        int code, glyph, width;
        int checked = 0;
        while (lines >> code >> glyph >> width) {
            const std::optional<TrueTypeGlyphEntry> entry = font.LookupGlyph(code);
            // A character the font does not map must give no entry at all, not an entry for glyph
            // 0.
            if (glyph < 0) {
                EXPECT_FALSE(entry.has_value()) << path << " " << code;
                continue;
            }
            ASSERT_TRUE(entry.has_value()) << path << " " << code;
            EXPECT_EQ(entry->glyph, glyph) << path << " " << code;
            EXPECT_EQ(entry->width, width) << path << " " << code;
            ++checked;
        }
        // The loop ends quietly when the output is short or not numeric. This count keeps a run
        // that compared nothing from passing.
        EXPECT_GE(checked, 8) << path;
    }
}

TEST(TrueTypeFontTest, ReadsMetricsNamesAndSpecification) {
    ScratchFolder folder;
    WriteFontFile(folder.File("t.ttf"), BuildFont(TenGlyphs()));
    // The style after the comma is not part of the file name. The constructor splits it off, keeps
    // it for the font name in the descriptor and opens the file without it.
    const CString boldName = CString(folder.File("t.ttf").c_str()) + CString(",Bold");
    TrueTypeFontUnicode font(boldName, "Identity-H", true);
    EXPECT_EQ(font.GetStyle(), CString(",Bold"));
    EXPECT_EQ(font.GetFileName(), CString(folder.File("t.ttf").c_str()));
    // A metric is the font's value times the size divided by the em, here 800 * 10 / 1000. The
    // comments on the next lines give the value each kind starts from.
    EXPECT_FLOAT_EQ(font.MetricValue(1, 10), 8.0f);    // sTypoAscender 800
    EXPECT_FLOAT_EQ(font.MetricValue(3, 10), -2.0f);   // stored positive 200
    EXPECT_FLOAT_EQ(font.MetricValue(2, 10), 7.0f);    // version 0: 70% of the em
    EXPECT_FLOAT_EQ(font.MetricValue(13, 10), -1.25f); // -100 - 50 / 2
    // An unknown kind of metric gives zero and does not throw.
    EXPECT_FLOAT_EQ(font.MetricValue(99, 10), 0.0f);
    // Version 0 of the 'OS/2' table has no code page fields, so the list is empty rather than
    // guessed.
    EXPECT_TRUE(font.CodePagesSupported().empty());
    FontNameList full;
    font.FullNameRecords(full);
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(full[0].name, CString("Test Font Regular"));
    EXPECT_EQ(full[0].languageId, 0x409);
    // Glyph 9 is past the advances: it takes the last one.
    ASSERT_TRUE(font.LookupGlyph('J').has_value());
    EXPECT_EQ(font.LookupGlyph('J')->width, 500);
    // 'K' is the first character after the ten mapped ones.
    EXPECT_FALSE(font.LookupGlyph('K').has_value());
    // The font name is put together from the subset tag, the PostScript name and the style.
    // Without a reference to a font file the FontFile2 entry is left out altogether, not written
    // as null.
    const std::unique_ptr<PdfDictionary> descriptor = font.BuildDescriptor(nullptr, "ABCDEF+");
    EXPECT_EQ(descriptor->Get("FontName")->ToText(), CString("/ABCDEF+TestFont,Bold"));
    EXPECT_EQ(descriptor->Get("Descent")->ToText(), CString("-200"));
    EXPECT_EQ(descriptor->Get("FontFile2"), nullptr);

    // Without a PostScript name record the file's name stands in, blanks
    // made hyphens; an upper-case type is read too.
    FontRecipe unnamed = TenGlyphs();
    unnamed.postScriptName.clear();
    WriteFontFile(folder.File("My Font.TTF"), BuildFont(unnamed));
    TrueTypeFontUnicode named(folder.File("My Font.TTF").c_str(), "Identity-H", true);
    // The folder is dropped from the path, while the file type stays part of the name.
    EXPECT_EQ(named.PostScriptName(), CString("My-Font.TTF"));
    // A 'post' italic angle of 0xFFF38000 is -12.5 degrees.
    FontRecipe italic = TenGlyphs();
    Bytes post;
    // The angle is a signed 16.16 number: 0xFFF38000 is -819200, and divided by 65536 that is
    // -12.5.
    post.U32(0x00030000).U32(0xFFF38000).U16(0).U16(0).U32(0);
    italic.overrides["post"] = post.data;
    WriteFontFile(folder.File("i.ttf"), BuildFont(italic));
    // The angle is not scaled by the font size: the call passes 10 and still gets the plain
    // degrees.
    EXPECT_FLOAT_EQ(TrueTypeFontUnicode(folder.File("i.ttf").c_str(), "Identity-H", true).MetricValue(4, 10),
                    -12.5f);

    // A name too short to be a font file reads nothing.
    TrueTypeFontUnicode none(".ttf", "Identity-H", true);
    EXPECT_FALSE(none.LookupGlyph('A').has_value());
    // Nor does embedding off or another encoding.
    TrueTypeFontUnicode notEmbedded(boldName, "Identity-H", false);
    EXPECT_FALSE(notEmbedded.LookupGlyph('A').has_value());
}

TEST(TrueTypeFontTest, FontUsageTurnsTextIntoGlyphs) {
    ScratchFolder folder;
    FontRecipe recipe = TenGlyphs();
    // The space and the no-break space now share glyph 1 with 'B', which sets up the check below
    // of which character a shared glyph is recorded for.
    recipe.cmap[0x20] = 1;
    recipe.cmap[0xA0] = 1;
    WriteFontFile(folder.File("t.ttf"), BuildFont(recipe));
    auto font =
        std::make_shared<TrueTypeFontUnicode>(CString(folder.File("t.ttf").c_str()), "Identity-H", true);
    PdfFontUsage usage(font);
    // Each glyph takes two bytes, high byte first: 'B' is glyph 1 and 'C' glyph 2.
    EXPECT_EQ(*usage.ConvertToBytes("BC"), (std::vector<uint8_t>{0, 1, 0, 2}));
    EXPECT_EQ(usage.GetGlyphUsage().size(), 2u);
    EXPECT_EQ(*usage.ConvertToBytes("B?C"), (std::vector<uint8_t>{0, 1, 0, 2})); // '?' has no glyph
    EXPECT_EQ(usage.GetGlyphUsage().size(), 2u);
    // The bytes are not looked at. The call is made for what it records about glyph 1.
    usage.ConvertToBytes(CString(u"\u00A0 "));
    EXPECT_EQ(usage.GetGlyphUsage().at(1).unicode, 'B'); // the first character keeps the glyph
    // The font maps neither the emoji nor the lone low surrogate after it. Both are dropped like
    // any character without a glyph, and the broken half does not make the conversion throw.
    EXPECT_EQ(usage.ConvertToBytes(CString(u"\U0001F600\xDC00"))->size(), 0u);
    EXPECT_TRUE(IsSurrogatePairAt(CString(u"\U0001F600"), 0));
    // The pair D83D DE00 is joined as 0x10000 + (0x3D << 10) + 0x200, which is 0x1F600.
    EXPECT_EQ(CodePointAt(CString(u"\U0001F600"), 0), 0x1F600);
    // The function reads surrogate pairs and nothing else, so a caller has to ask
    // IsSurrogatePairAt first. On an ordinary letter it throws.
    EXPECT_THROW(CodePointAt(CString(u"a"), 0), CInvalidArgException);
}

TEST(TrueTypeFontTest, WidthsAndToUnicode) {
    // Consecutive glyph numbers share one bracket that opens with the first number: 3 and 4 become
    // "3[500 600]". Glyph 7 is left out because its width of 1000 equals the default width, and 10
    // starts a new group. The last group and the array stay open, so the code that uses the text
    // has to close them.
    const std::vector<GlyphUsage> list = {{3, 500, 'a'}, {4, 600, 'b'}, {7, 1000, 'c'}, {10, 250, 0xE9}};
    EXPECT_EQ(TrueTypeFontUnicode::WidthText(list), CString("[3[500 600]10[250"));
    // A glyph of the default width also breaks a run: with 4 left out, 5 must be written as the
    // start of a new group or its width would be read as that of glyph 4.
    EXPECT_EQ(TrueTypeFontUnicode::WidthText({{3, 500, 0}, {4, 1000, 0}, {5, 600, 0}}),
              CString("[3[500]5[600"));
    // With default widths alone the result is the bare opening bracket, which has no group to
    // close.
    EXPECT_EQ(TrueTypeFontUnicode::WidthText({{3, 1000, 0}}), CString("["));
    EXPECT_EQ(TrueTypeFontUnicode::BuildToUnicode({}), nullptr);

    std::vector<GlyphUsage> many;
    // Glyph 0x12 stands for a character inside the BMP, the rest for one beyond it, so both forms
    // of the target text turn up in the result: four hex digits and a surrogate pair of eight.
    for (int g = 0; g < 250; ++g)
        many.push_back({g, 500, g == 0x12 ? 0xE9 : 0x1F600});
    // A shaped glyph stands for the characters it was shown for: a
    // ligature for two, a joined form for its letter.
    many[0x20] = GlyphUsage(0x20, 500, 0x0627, u"\u0627\u0644");
    many[0x21] = GlyphUsage(0x21, 500, 0x062B, u"\u062B");
    const std::unique_ptr<PdfStream> cmap = TrueTypeFontUnicode::BuildToUnicode(many);
    ASSERT_NE(cmap, nullptr);
    // The data are compressed: python's zlib reads them back.
    ScratchFolder folder;
    WriteFontFile(folder.File("cmap.z"), cmap->GetStreamData());
    const CommandResult plain = RunCommand(std::string(kPython) + " -c " +
                                           Quote("import zlib,sys; sys.stdout.write(zlib.decompress(open(\"" +
                                                 folder.File("cmap.z") + "\",\"rb\").read()).decode())"));
    ASSERT_EQ(plain.status, 0) << plain.output;
    // A block in a character map may hold at most 100 entries, so 250 glyphs are split into 100,
    // 100 and 50.
    EXPECT_NE(plain.output.find("100 beginbfrange\n"), std::string::npos);
    EXPECT_NE(plain.output.find("50 beginbfrange\n"), std::string::npos);
    EXPECT_NE(plain.output.find("<0012><0012><00e9>\n"), std::string::npos);
    EXPECT_NE(plain.output.find("<0013><0013><d83dde00>\n"), std::string::npos);
    EXPECT_NE(plain.output.find("<0020><0020><06270644>\n"), std::string::npos);
    EXPECT_NE(plain.output.find("<0021><0021><062b>\n"), std::string::npos);
    size_t groups = 0;
    // The position moves on by one after each match. Otherwise the next search would find the same
    // word again and the loop would not end.
    for (size_t at = 0; (at = plain.output.find("endbfrange", at)) != std::string::npos; ++at)
        ++groups;
    EXPECT_EQ(groups, 3u);
}

// The subset keeps the numbering of the glyphs and empties those that are not used. Numbers
// already written in a page and the references inside composite glyphs thus stay valid without
// being rewritten.
TEST(TrueTypeSubsetterTest, KeepsUsedGlyphsAndTheirComponents) {
    ScratchFolder folder;
    struct Case {
        const char* name;
        std::vector<int> used;
        bool longLoca;
        std::set<int> kept;
    };
    // Glyph 0 is kept in each case although no case asks for it. Glyph 7 brings in 8, which brings
    // in 1 and 2, and glyph 40, past the ten that exist, is ignored without an error.
    const Case cases[] = {
        {"simple", {3, 5}, false, {0, 3, 5}},
        {"simple long", {3, 5}, true, {0, 3, 5}},
        {"two levels", {7}, false, {0, 1, 2, 7, 8}},
        {"past the last glyph", {4, 40}, false, {0, 4}},
    };
    for (const Case& c : cases) {
        FontRecipe recipe = TenGlyphs();
        // The flag chooses between the two formats of 'loca': 32-bit offsets, or 16-bit ones that
        // hold half the offset.
        recipe.longLoca = c.longLoca;
        const std::vector<uint8_t> original = BuildFont(recipe);
        WriteFontFile(folder.File("t.ttf"), original);
        RandomAccessFileOrArray reader;
        int error = 0;
        ASSERT_TRUE(reader.Open(CString(folder.File("t.ttf").c_str()), error));
        GlyphUsageMap used;
        for (int g : c.used)
            used[g] = GlyphUsage{g, 0, 0};
        TrueTypeSubsetter subsetter(CString(folder.File("t.ttf").c_str()), reader, used, 0);
        const std::optional<std::vector<uint8_t>> subset = subsetter.Build();
        ASSERT_TRUE(subset.has_value()) << c.name;
        EXPECT_EQ(used.size(), c.used.size()) << "the caller's map stays as it was";
        const std::vector<uint8_t>& s = *subset;
        // No cvt, fpgm or prep: glyf head hhea hmtx loca maxp.
        EXPECT_EQ(Be16(s, 4), 6);
        // These are the search fields of the table directory for six tables: the largest power of
        // two not above 6 is 4, so the range is 4 * 16 = 64, its exponent is 2, and the shift is 6
        // * 16 - 64 = 32.
        EXPECT_EQ(Be16(s, 6), 64);
        EXPECT_EQ(Be16(s, 8), 2);
        EXPECT_EQ(Be16(s, 10), 32);
        // Twelve bytes of header and six records of 16 bytes make 108, so the first table starts
        // right after the directory. The offset is the third field of a record, 8 bytes in.
        EXPECT_EQ(Be32(s, 12 + 8), 108u); // the first table's offset
        const size_t loca = TableOffset(s, "loca");
        const size_t oldLoca = TableOffset(original, "loca");
        const size_t glyf = TableOffset(s, "glyf");
        const size_t oldGlyf = TableOffset(original, "glyf");
        // Gives a byte offset for either format, so the loop below need not know which one the
        // font uses.
        auto location = [&](const std::vector<uint8_t>& b, size_t at, int k) {
            return c.longLoca ? Be32(b, at + 4 * size_t(k)) : uint32_t(Be16(b, at + 2 * size_t(k))) * 2;
        };
        // Where the next glyph should start in the new 'glyf' table. It grows only by kept glyphs,
        // so a dropped glyph has the same start and end, which means an empty glyph.
        uint32_t expected = 0;
        for (int k = 0; k <= 10; ++k) {
            EXPECT_EQ(location(s, loca, k), expected) << c.name << " glyph " << k;
            // Ten glyphs have eleven locations. The last one marks the end of the table and has no
            // glyph data to compare.
            if (k < 10 && c.kept.count(k)) {
                const uint32_t start = location(original, oldLoca, k);
                const uint32_t length = location(original, oldLoca, k + 1) - start;
                EXPECT_TRUE(std::equal(s.begin() + long(glyf + expected),
                                       s.begin() + long(glyf + expected + length),
                                       original.begin() + long(oldGlyf + start)))
                    << c.name << " glyph " << k;
                expected += length;
            }
        }
        // The glyf record's length is the real size; the table is padded.
        for (int i = 0; i < 6; ++i) {
            // A directory record holds the tag, the checksum, the offset and then the length, 12
            // bytes in.
            if (std::string(s.begin() + 12 + 16 * i, s.begin() + 16 + 16 * i) == "glyf") {
                EXPECT_EQ(Be32(s, 12 + 16 * size_t(i) + 12), expected) << c.name;
            }
        }
        EXPECT_EQ(s.size() % 4, 0u);
    }
}

TEST(TrueTypeSubsetterTest, StructuralFaultsThrow) {
    ScratchFolder folder;
    struct Case {
        const char* name;
        std::vector<std::string> drop;
        int code;
    };
    // The recipe drops one table from an otherwise good font. Each of these three is needed to cut
    // out glyphs, and its absence has its own error code, apart from that of a wrong file header
    // below.
    for (const Case& c : {Case{"no head", {"head"}, 20003}, Case{"no loca", {"loca"}, 20003},
                          Case{"no glyf", {"glyf"}, 20003}}) {
        FontRecipe recipe = TenGlyphs();
        recipe.drop = c.drop;
        WriteFontFile(folder.File("t.ttf"), BuildFont(recipe));
        RandomAccessFileOrArray reader;
        int error = 0;
        ASSERT_TRUE(reader.Open(CString(folder.File("t.ttf").c_str()), error));
        // The usage map is empty, which shows that the tables are checked even when no glyph is
        // wanted.
        TrueTypeSubsetter subsetter(CString(folder.File("t.ttf").c_str()), reader, GlyphUsageMap(), 0);
        try {
            subsetter.Build();
            ADD_FAILURE() << c.name;
        } catch (PdfException& e) {
            EXPECT_EQ(e.GetCode(), c.code) << c.name;
            EXPECT_NE(e.GetMessage().Find(CString("does not exist in")), -1) << c.name;
        }
    }
    std::vector<uint8_t> otto = BuildFont(TenGlyphs());
    // "OTTO" at the start marks a font with CFF outlines. The tables behind it are still those of
    // a good TrueType font, so the refusal with 20002 rests on these four bytes alone.
    otto[0] = 'O', otto[1] = 'T', otto[2] = 'T', otto[3] = 'O';
    WriteFontFile(folder.File("o.otf"), otto);
    RandomAccessFileOrArray reader;
    int error = 0;
    ASSERT_TRUE(reader.Open(CString(folder.File("o.otf").c_str()), error));
    TrueTypeSubsetter subsetter(CString(folder.File("o.otf").c_str()), reader, GlyphUsageMap(), 0);
    try {
        subsetter.Build();
        ADD_FAILURE();
    } catch (PdfException& e) {
        EXPECT_EQ(e.GetCode(), 20002);
    }
}

// Damaged fonts end in a message or a PdfException, never in a crash or a
// read outside the file (run under ASan).
TEST(TrueTypeFontTest, DamagedFontsFailCleanly) {
    ScratchFolder folder;
    // The callback may change the recipe or fill in the bytes of the font itself. If it leaves the
    // bytes empty, the font is built from the recipe it changed.
    auto damaged = [](const std::function<void(FontRecipe&, std::vector<uint8_t>&)>& damage) {
        FontRecipe recipe = TenGlyphs();
        std::vector<uint8_t> font;
        damage(recipe, font);
        if (font.empty())
            font = BuildFont(recipe);
        return font;
    };
    // Writes the low 16 bits, high byte first, and expects both bytes to lie inside the font.
    auto poke16 = [](std::vector<uint8_t>& b, size_t at, int v) {
        b[at] = static_cast<uint8_t>(v >> 8);
        b[at + 1] = static_cast<uint8_t>(v);
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> font;
    };
    std::vector<Case> cases;
    // The lambda is called on the spot, so the case holds finished bytes and each damage starts
    // from a fresh font.
    cases.push_back({"truncated", [&] {
                         std::vector<uint8_t> f = BuildFont(TenGlyphs());
                         f.resize(f.size() / 2);
                         return f;
                     }()});
    cases.push_back({"directory only", [&] {
                         std::vector<uint8_t> f = BuildFont(TenGlyphs());
                         // Forty bytes hold the header, one whole directory record and the second
                         // record without its length.
                         f.resize(40);
                         return f;
                     }()});
    cases.push_back({"table offsets past the end", [&] {
                         std::vector<uint8_t> f = BuildFont(TenGlyphs());
                         // Setting the top byte of each offset puts the tables some two thousand
                         // million bytes into the file, while the value still fits a signed 32-bit
                         // number.
                         for (int i = 0; i < Be16(f, 4); ++i)
                             f[12 + 16 * size_t(i) + 8] = 0x7F;
                         return f;
                     }()});
    cases.push_back({"huge table count", [&] {
                         std::vector<uint8_t> f = BuildFont(TenGlyphs());
                         // 65535 records of 16 bytes would need a directory of about a megabyte.
                         poke16(f, 4, 0xFFFF);
                         return f;
                     }()});
    cases.push_back(
        {"composite glyphs that refer to each other", damaged([](FontRecipe& s, std::vector<uint8_t>&) {
             // Both glyphs name themselves and each other, so a search for components ends only if
             // it passes over glyphs it already has. Glyph 40000 lies past the last one as well.
             s.glyphs[7] = CompositeGlyph({8, 7});
             s.glyphs[8] = CompositeGlyph({7, 8, 40000});
         })});
    cases.push_back({"composite without its components", damaged([](FontRecipe& s, std::vector<uint8_t>&) {
                         // The first ten bytes of a glyph are its contour count and bounding box.
                         // The flags of the first component follow at 10 and 11.
                         std::vector<uint8_t> g = CompositeGlyph({8});
                         g[10] = 0;
                         g[11] = 32; // more components follow, but none do
                         s.glyphs[7] = g;
                     })});
    cases.push_back({"a location past glyf", [&] {
                         std::vector<uint8_t> f = BuildFont(TenGlyphs());
                         const size_t loca = TableOffset(f, "loca");
                         // Entry 7 is both the start of glyph 7 and the end of glyph 6. It stores
                         // half the offset, so 0xFFFF points to byte 131070.
                         poke16(f, loca + 2 * 7, 0xFFFF);
                         return f;
                     }()});
    cases.push_back({"locations running back and forth", [&] {
                         std::vector<uint8_t> f = BuildFont(TenGlyphs());
                         const size_t loca = TableOffset(f, "loca");
                         const int end = Be16(f, loca + 2 * 10);
                         // Locations alternate between the start and the end of the table: glyph 0
                         // spans all of it, glyph 1 would have a negative length, and so on in
                         // turn.
                         for (int k = 0; k <= 10; ++k)
                             poke16(f, loca + 2 * size_t(k), k % 2 == 0 ? 0 : end);
                         return f;
                     }()});
    cases.push_back({"huge cmap segment count", [&] {
                         std::vector<uint8_t> f = BuildFont(TenGlyphs());
                         const size_t cmap = TableOffset(f, "cmap");
                         // The subtable starts after 4 bytes of header and one record of 8. The
                         // field at 6 holds twice the number of segments, so 0xFFFE claims 32767
                         // of them.
                         poke16(f, cmap + 12 + 6, 0xFFFE);
                         return f;
                     }()});
    cases.push_back({"cmap subtable offset past the table", [&] {
                         std::vector<uint8_t> f = BuildFont(TenGlyphs());
                         const size_t cmap = TableOffset(f, "cmap");
                         // Bytes 8 to 11 are the 32-bit offset of the first subtable. Changing the
                         // upper half is enough to send it far past the end.
                         poke16(f, cmap + 8, 0x7FFF);
                         return f;
                     }()});
    cases.push_back({"huge metric count", [&] {
                         std::vector<uint8_t> f = BuildFont(TenGlyphs());
                         // The field at 34 counts the advances in 'hmtx', and the font has nine of
                         // them.
                         poke16(f, TableOffset(f, "hhea") + 34, 0xFFFF);
                         return f;
                     }()});
    cases.push_back({"huge name count", [&] {
                         std::vector<uint8_t> f = BuildFont(TenGlyphs());
                         poke16(f, TableOffset(f, "name") + 2, 0xFFFF);
                         return f;
                     }()});
    cases.push_back({"name strings past the table", [&] {
                         std::vector<uint8_t> f = BuildFont(TenGlyphs());
                         // The field at 4 says where the strings begin within the 'name' table.
                         // The records themselves stay good, so the fault shows only when a string
                         // is fetched.
                         poke16(f, TableOffset(f, "name") + 4, 0xFFF0);
                         return f;
                     }()});
    cases.push_back({"kerning with huge counts", damaged([](FontRecipe& s, std::vector<uint8_t>&) {
                         Bytes kern;
                         // Both the number of subtables and the number of pairs are given as
                         // 65535, while the data end right after the header of the first subtable.
                         kern.U16(0).U16(0xFFFF).U16(0).U16(0).U16(1).U16(0xFFFF).U16(0).U16(0).U16(0);
                         s.overrides["kern"] = kern.data;
                     })});
    cases.push_back({"em of zero", damaged([](FontRecipe&, std::vector<uint8_t>&) {})});
    {
        // The reference is to be used only inside this block, since the next push_back may move
        // the cases to other memory.
        std::vector<uint8_t>& f = cases.back().font;
        // The field at 18 is the number of units in the em, by which widths and metrics are
        // divided.
        poke16(f, TableOffset(f, "head") + 18, 0);
    }
    cases.push_back({"not a font", std::vector<uint8_t>(100, 0x41)});
    cases.push_back({"empty file", {}});
    // Damage the reader and the subsetter work around without a word; the
    // file written must then still be sound.
    const std::set<std::string> tolerated = {"composite glyphs that refer to each other",
                                             "a location past glyf", "em of zero",
                                             "kerning with huge counts"};

    ZEL_REQUIRE_PROGRAM("qpdf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File("d.ttf");
        const std::string pdf = folder.File("d.pdf");
        WriteFontFile(path, c.font);
        std::remove(pdf.c_str()); // the last case's file must not stand in for this one's
        // The sink is declared before the scope that points to it, so the scope is gone before the
        // sink is destroyed.
        RecordingMessageSink sink;
        platform::ScopedMessageSink scope(&sink);
        auto font = std::make_shared<TrueTypeFontUnicode>(CString(path.c_str()), "Identity-H", true);
        // The value is not checked. The call is there to run the scaling on damaged metrics, the
        // em of zero among them.
        font->MetricValue(1, 12);
        bool refused = false;
        try {
            WritePdf(pdf, font, CString("ABCDEFGHIJ"));
        } catch (PdfException&) {
            refused = true; // a structural fault of the font ends the writing
        }
        // A failed assertion inside WritePdf has left only that helper, so the test has to stop
        // here by itself.
        ASSERT_FALSE(HasFatalFailure());
        const bool reported = refused || !font->GetReadError().IsEmpty();
        // Nothing may reach the message sink: the reader keeps its complaint in GetReadError and
        // the writer throws, and showing a message is left to the caller.
        EXPECT_TRUE(sink.Entries().empty());
        // The check works in both directions: damage on the tolerated list must stay silent, and
        // damage that is not listed must be reported. A new case therefore counts as reported
        // unless its exact name is added to that list.
        EXPECT_EQ(reported, tolerated.count(c.name) == 0);
        // Either the font was refused, or the file written with it is sound.
        if (!refused) {
            ASSERT_TRUE(FileExists(pdf));
            const CommandResult check = RunCommand("qpdf --check " + Quote(pdf));
            EXPECT_EQ(check.status, 0) << check.output;
            EXPECT_NE(check.output.find("No syntax or stream encoding errors found"), std::string::npos)
                << check.output;
        }
    }
}

TEST(EnumerateTTCTest, ListsMembers) {
    ScratchFolder folder;
    FontRecipe a = TenGlyphs(), b = TenGlyphs(), c = TenGlyphs();
    a.postScriptName = "First";
    b.postScriptName = "Second";
    c.postScriptName = "Third";
    const std::string path = folder.File("three.ttc");
    WriteFontFile(path, BuildCollection({BuildFont(a), BuildFont(b), BuildFont(c)}));
    RecordingMessageSink sink;
    platform::ScopedMessageSink scope(&sink);
    EXPECT_EQ(BaseFont::CollectionFontNames(path.c_str()),
              (std::vector<CString>{"First", "Second", "Third"}));
    // Member numbers start at zero, so ",2" is the third font.
    TrueTypeFontUnicode member((path + ",2").c_str(), "Identity-H", true);
    EXPECT_EQ(member.PostScriptName(), CString("Third"));
    // A number past the last member does not throw in the constructor. The font object exists, but
    // its name stays empty.
    TrueTypeFontUnicode beyond((path + ",9").c_str(), "Identity-H", true);
    EXPECT_EQ(beyond.PostScriptName(), CString());

    // The second member is not a TrueType font: the list keeps three
    // entries, the last two empty.
    std::vector<uint8_t> broken = BuildCollection({BuildFont(a), BuildFont(b), BuildFont(c)});
    // The collection header is a tag, a version and a count of four bytes each. The member offsets
    // follow from byte 12, which puts the second at 16.
    const size_t second = Be32(broken, 16);
    // The third member is still intact, yet its name comes back empty too: the listing stops at
    // the first member it cannot read and leaves the remaining entries blank.
    broken[second] = 'O';
    WriteFontFile(path, broken);
    EXPECT_EQ(BaseFont::CollectionFontNames(path.c_str()), (std::vector<CString>{"First", "", ""}));

    // A single font under a collection's file type gives an empty list, not an exception.
    WriteFontFile(folder.File("plain.ttc"), BuildFont(a));
    EXPECT_TRUE(BaseFont::CollectionFontNames(folder.File("plain.ttc").c_str()).empty());
    EXPECT_TRUE(sink.Entries().empty());

    // A header claiming more members than the file can hold.
    std::vector<uint8_t> huge = BuildCollection({BuildFont(a)});
    // Byte 8 is the top byte of the member count, so a count of 1 becomes 0x7F000001. The count
    // has to be held against the size of the file before a list of that length is made.
    huge[8] = 0x7F;
    WriteFontFile(path, huge);
    // A damaged header and a missing file reach the caller as the library's
    // exception, with the reader's own message.
    EXPECT_THROW(BaseFont::CollectionFontNames(path.c_str()), PdfException);
    try {
        BaseFont::CollectionFontNames(folder.File("missing.ttc").c_str());
        ADD_FAILURE() << "a missing collection gave names";
    } catch (const PdfException& e) {
        EXPECT_EQ(e.GetCode(), PdfException::kFontRead);
        EXPECT_NE(e.GetMessage().Find(CString("missing.ttc")), -1);
    }
    EXPECT_TRUE(sink.Entries().empty());
}

// A PDF with Korean and Latin text in a subset of NanumGothic, checked by
// qpdf, poppler and mupdf.
TEST(TrueTypeFontTest, EmbedsSubsetThatReadersAccept) {
    ZEL_REQUIRE_CHECKER(FileExists(kNanumGothic) ? "" : "NanumGothic missing (fonts-nanum)");
    ZEL_REQUIRE_PROGRAM("pdffonts");
    // Starts with an empty cache, so the font below is read anew and does not come from an earlier
    // test.
    BaseFont::InitPdfStandardFontNames();
    ScratchFolder folder;
    const std::string path = folder.File("korean.pdf");
    const CString text(u"안녕하세요 Hello 한글 ABC 123");
    std::shared_ptr<BaseFont> font = BaseFont::OpenFont(kNanumGothic, "Identity-H", true);
    ASSERT_NE(font, nullptr);
    WritePdf(path, font, text);
    EXPECT_EQ(CheckWithReaders(path), "");

    const CommandResult fonts = RunCommand("pdffonts " + Quote(path));
    ASSERT_EQ(fonts.status, 0) << fonts.output;
    // name, type "CID TrueType", encoding Identity-H, emb sub uni all yes.
    const size_t name = fonts.output.find("+NanumGothic ");
    ASSERT_NE(name, std::string::npos) << fonts.output;
    // Keeps the subtraction below from wrapping around if fewer than six characters stand before
    // the plus.
    ASSERT_GE(name, 6u);
    EXPECT_TRUE(IsSubsetTag(fonts.output.substr(name - 6, 7))) << fonts.output;
    // Thirteen is the length of "+NanumGothic " with its blank. What is left runs to the end of
    // the line and holds the other columns.
    std::istringstream columns(fonts.output.substr(name + 13, fonts.output.find('\n', name) - name - 13));
    // The line is split at blanks, so the type "CID TrueType" takes two of the six words.
    std::vector<std::string> words{std::istream_iterator<std::string>(columns), {}};
    words.resize(std::min<size_t>(words.size(), 6)); // the object number follows
    EXPECT_EQ(words, (std::vector<std::string>{"CID", "TrueType", "Identity-H", "yes", "yes", "yes"}))
        << fonts.output;
    // The Type 0 font is looked up by number and is expected to be the first object. A change in
    // the order in which object numbers are given out would break this check, not the PDF.
    const CommandResult type0 = RunCommand("qpdf --show-object=1 " + Quote(path));
    EXPECT_NE(type0.output.find("/Subtype /Type0"), std::string::npos) << type0.output;
    EXPECT_NE(type0.output.find("/ToUnicode"), std::string::npos) << type0.output;

    const CommandResult extracted = RunCommand("pdftotext -q " + Quote(path) + " -");
    // pdftotext ends the page with line feeds and a form feed, which are not part of the text.
    std::string got = extracted.output;
    while (!got.empty() && (got.back() == '\n' || got.back() == '\f'))
        got.pop_back();
    // The page holds glyph numbers and no characters, so the text can come back whole only if the
    // ToUnicode map is right for each glyph shown.
    EXPECT_EQ(got, text.ToUtf8());

    // The subset is much smaller than the font and still renders ink.
    EXPECT_LT(ReadAll(path).size(), ReadAll(kNanumGothic).size() / 20);
    const CommandResult render =
        RunCommand("pdftoppm -r 40 -gray -f 1 -l 1 " + Quote(path) + " " + Quote(folder.File("page")));
    ASSERT_EQ(render.status, 0) << render.output;
    const std::string pgm = ReadAll(folder.File("page-1.pgm"));
    // Also makes sure that half the size lies beyond the 20 bytes skipped below.
    ASSERT_GT(pgm.size(), 100u);
    size_t dark = 0;
    for (size_t i = pgm.size() / 2; i < pgm.size(); ++i)
        dark += static_cast<unsigned char>(pgm[i]) < 128;
    size_t darkTop = 0;
    // The first 20 bytes are passed over because they hold the image's header, whose text consists
    // of values under 128 and would count as dark pixels.
    for (size_t i = 20; i < pgm.size() / 2; ++i)
        darkTop += static_cast<unsigned char>(pgm[i]) < 128;
    EXPECT_GT(dark + darkTop, 50u);
}

TEST(GlyphNamesTest, NamesByUnicodeValue) {
    // With the cache freed, a lookup gives an empty name and does not fail.
    FreePdfFontCaches();
    EXPECT_EQ(GlyphNameForCode(0x41), CString());
    InitPdfFontCaches();
    const int size = GlyphNameCacheSize();
    EXPECT_EQ(size, StandardGlyphNameCount);
    // A second call must neither add the names again nor change their number.
    InitPdfFontCaches();
    EXPECT_EQ(GlyphNameCacheSize(), size);
    struct Case {
        int32_t code;
        const char* name;
    };
    // Several codes may share a name, as 0x20 and 0xA0 do with "space". A code without a name
    // gives an empty string, not a made-up one.
    for (const Case& c : {Case{0x41, "A"}, Case{0x20, "space"}, Case{0xA0, "space"}, Case{0x2206, "Delta"},
                          Case{0x394, "Delta"}, Case{0xF6C9, "Acute"}, Case{0x410, "afii10017"},
                          Case{0x1F, ""}, Case{0x4E00, ""}, Case{0x20AC, "Euro"}})
        EXPECT_EQ(GlyphNameForCode(c.code), CString(c.name)) << std::hex << c.code;
    // The table is in order of names by byte value. Equal neighbours are allowed, since a name
    // with two codes, such as "Delta", appears twice.
    for (int i = 1; i < StandardGlyphNameCount; ++i)
        EXPECT_LE(std::string(StandardGlyphNames[i - 1].name), std::string(StandardGlyphNames[i].name));
    // Table tags are always four bytes long, so the short "cvt" carries a trailing blank. Without
    // it the tag would not match the directory of a font.
    EXPECT_EQ(std::string(SubsetTablesExtended[10]), "name");
    EXPECT_EQ(std::string(SubsetTablesPlain[0]), "cvt ");
}

TEST(GlyphNamesTest, SingleByteTablesOfATrueTypeFont) {
    InitPdfFontCaches();
    ScratchFolder folder;
    WriteFontFile(folder.File("t.ttf"), BuildFont(TenGlyphs()));
    TrueTypeFont font(CString(folder.File("t.ttf").c_str()), "Cp1252", false, nullptr, CString(), false);
    EXPECT_EQ(font.GetFontType(), BaseFont::FONT_TYPE_TT);
    EXPECT_FALSE(font.IsSymbolic());
    // In code page 1252 the byte 0x80 is the euro sign, U+20AC, so the tables must go through the
    // encoding and cannot take the byte as the character.
    EXPECT_EQ(font.UnicodeOfCode(0x80), u'\u20AC');
    EXPECT_EQ(font.GlyphNameOfCode(0x80), CString("Euro"));
    EXPECT_EQ(font.GlyphNameOfCode(0x41), CString("A"));
    EXPECT_EQ(font.WidthOfCode(0x42), 600); // 'B' is glyph 1
    EXPECT_EQ(font.WidthOfCode(0x80), 0);   // no glyph for the euro sign
    // A single-byte font keeps codes of the code page, one byte for each character, where the
    // Identity-H font writes two-byte glyph numbers.
    EXPECT_EQ(font.TextToBytes("AB"), (std::vector<uint8_t>{0x41, 0x42}));
}

TEST(TrueTypeFontTest, CharacterMapKinds) {
    ScratchFolder folder;
    // A symbol font: (3,0) with code 0xF041, and a (1,0) format-0 map that
    // the (3,0) map replaces.
    FontRecipe symbol = TenGlyphs();
    Bytes format0;
    // The length of 262 is made up of 6 bytes of header and one glyph byte for each of the 256
    // codes.
    format0.U16(0).U16(262).U16(0);
    for (int code = 0; code < 256; ++code)
        format0.U8(code == 'A' ? 5 : 0);
    // The maps disagree about 'A' so that the result shows which one was used: (1,0) says glyph 5,
    // (3,0) says glyph 3.
    symbol.overrides["cmap"] = CmapTable({{{1, 0}, format0.data}, {{3, 0}, Format4({{0xF041, 3}})}});
    WriteFontFile(folder.File("s.ttf"), BuildFont(symbol));
    TrueTypeFontUnicode font(folder.File("s.ttf").c_str(), "Identity-H", true);
    EXPECT_TRUE(font.IsSymbolic());
    ASSERT_TRUE(font.LookupGlyph(0x41).has_value());
    EXPECT_EQ(font.LookupGlyph(0x41)->glyph, 3);
    // Symbol codes are stored without their 0xF000 part, so glyph 3 is found under 0x41 and no
    // longer under 0xF041.
    EXPECT_FALSE(font.LookupGlyph(0xF041).has_value());
    const std::unique_ptr<PdfDictionary> descriptor = font.BuildDescriptor(nullptr, CString());
    // Four is the descriptor's Symbolic flag, which tells a reader not to assume the standard
    // Latin characters.
    EXPECT_EQ(descriptor->Get("Flags")->ToText(), CString("4"));

    // A (3,10) format-12 map answers first, also beyond the BMP.
    FontRecipe extended = TenGlyphs();
    Bytes format12;
    // Sixteen bytes of header and one group of 12 make the length of 28. The group gives its first
    // character glyph 8 and counts on from there, so 0x1F601 is glyph 9.
    format12.U16(12).U16(0).U32(28).U32(0).U32(1).U32(0x1F600).U32(0x1F601).U32(8);
    extended.overrides["cmap"] = CmapTable({{{3, 1}, Format4({{'A', 1}})}, {{3, 10}, format12.data}});
    WriteFontFile(folder.File("e.ttf"), BuildFont(extended));
    auto emoji =
        std::make_shared<TrueTypeFontUnicode>(CString(folder.File("e.ttf").c_str()), "Identity-H", true);
    // The maps are not merged: once the (3,10) map is chosen, an 'A' that only the (3,1) map knows
    // has no glyph.
    EXPECT_FALSE(emoji->LookupGlyph('A').has_value());
    ASSERT_TRUE(emoji->LookupGlyph(0x1F601).has_value());
    EXPECT_EQ(emoji->LookupGlyph(0x1F601)->glyph, 9);
    PdfFontUsage usage(emoji);
    // The two halves of the surrogate pair make one character, so they give one glyph of two
    // bytes, recorded under the full code point.
    EXPECT_EQ(*usage.ConvertToBytes(CString(u"\U0001F600")), (std::vector<uint8_t>{0, 8}));
    EXPECT_EQ(usage.GetGlyphUsage().at(8).unicode, 0x1F600);
}

TEST(TrueTypeFontTest, FontWithoutShownGlyphsAndVerticalFonts) {
    ScratchFolder folder;
    WriteFontFile(folder.File("t.ttf"), BuildFont(TenGlyphs()));
    const std::string path = folder.File("empty.pdf");
    auto font =
        std::make_shared<TrueTypeFontUnicode>(CString(folder.File("t.ttf").c_str()), "Identity-H", true);
    // The font has no glyph for '?', so the page shows an empty string and nothing is recorded as
    // used. The result must still be a valid file.
    WritePdf(path, font, CString("???"));
    EXPECT_EQ(CheckWithReaders(path), "");
    // This form of qpdf's output is uncompressed and keeps the objects out of object streams, so
    // the keys can be found as plain text.
    const CommandResult qpdf = RunCommand("qpdf --qdf --object-streams=disable " + Quote(path) + " -");
    EXPECT_EQ(qpdf.output.find("/ToUnicode"), std::string::npos);
    // The blank after the key keeps longer names that begin with /W from matching.
    EXPECT_EQ(qpdf.output.find("/W "), std::string::npos);
    EXPECT_NE(qpdf.output.find("/DW 1000"), std::string::npos);
    EXPECT_NE(qpdf.output.find("/FontFile2"), std::string::npos);

    TrueTypeFontUnicode vertical(folder.File("t.ttf").c_str(), "Identity-V", true);
    EXPECT_TRUE(vertical.IsVertical());
    // Glyph 3 has a width of 500, which a horizontal font would write in its W array. For a
    // vertical font both the horizontal widths and their default are left out.
    const std::unique_ptr<PdfDictionary> cid =
        vertical.BuildCidFont(PdfIndirectReference(5, 0), CString(), {{3, 500, 'D'}});
    EXPECT_EQ(cid->Get("DW"), nullptr);
    EXPECT_EQ(cid->Get("W"), nullptr);
    EXPECT_EQ(cid->Get("CIDToGIDMap")->ToText(), CString("/Identity"));
}

// Random damage to a small font, many times over: each damaged file is read,
// used and written without a crash or a read outside the data (ASan).
TEST(TrueTypeFontTest, RandomlyDamagedFontsFailCleanly) {
    ScratchFolder folder;
    const std::vector<uint8_t> original = BuildFont(TenGlyphs());
    const std::vector<uint8_t> collection = BuildCollection({original, original});
    // The fixed seed gives the same damage in each run, so a failing round can be repeated.
    std::minstd_rand random(20261217);
    RecordingMessageSink sink;
    platform::ScopedMessageSink scope(&sink);
    for (int round = 0; round < 300; ++round) {
        // One round in three, 100 of the 300, damages a collection and reads its second member.
        const bool asCollection = round % 3 == 2;
        std::vector<uint8_t> font = asCollection ? collection : original;
        const int flips = 1 + static_cast<int>(random() % 8);
        // Bytes are overwritten before the file is cut short: the cut may leave nothing, and the
        // remainder by a size of zero would then be undefined.
        for (int i = 0; i < flips; ++i)
            font[random() % font.size()] = static_cast<uint8_t>(random());
        // Thirty of the rounds also cut the font to a random length, which may be zero.
        if (round % 10 == 0)
            font.resize(random() % font.size());
        const std::string path = folder.File(asCollection ? "r.ttc" : "r.ttf");
        WriteFontFile(path, font);
        const CString recipe = CString(path.c_str()) + CString(asCollection ? ",1" : "");
        auto damaged = std::make_shared<TrueTypeFontUnicode>(recipe, "Identity-H", true);
        try {
            // A PdfException is an accepted end for a damaged font. Any other exception leaves the
            // test and fails it.
            WritePdf(folder.File("r.pdf"), damaged, CString("ABCDEFGHIJ"));
        } catch (PdfException&) {
        }
        // The names are listed as well, because this walks the header and each member by a path of
        // its own, apart from opening one member.
        if (asCollection) {
            try {
                BaseFont::CollectionFontNames(path.c_str());
            } catch (PdfException&) {
            }
        }
    }
}
