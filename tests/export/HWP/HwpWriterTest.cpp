// The HWP 3.0 writer: the text codes (the Hangul table against iconv's
// JOHAB, symbols and Hanja), the device context's state (palette, line
// kinds, alignments, the underline bit of one cell), and the file's byte
// layout: signature, information block, summary, face names, styles, page
// paragraphs, tables, pictures, lines and the closing blocks.

#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "export/HWP/HwpText.h"
#include "export/HWP/HwpWriter.h"
#include "output/BorderLines.h"
#include "platform/AtomicFileWriter.h"
#include "platform/CDC.h"
#include "platform/CxImage.h"
#include "support/ScratchFolder.h"

namespace hwp_writer_test {

uint16_t Word(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8);
}

uint32_t Dword(const std::vector<uint8_t>& b, size_t at) {
    return Word(b, at) | static_cast<uint32_t>(Word(b, at + 2)) << 16;
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}

// --- text codes ---------------------------------------------------------------

TEST(HwpTextTest, TheHangulTableIsTheJohabCode) {
    iconv_t johab = iconv_open("JOHAB", "UTF-16LE");
    ASSERT_NE(johab, reinterpret_cast<iconv_t>(-1));
    int mismatches = 0;
    for (int s = 0; s < 11172; ++s) {
        const char16_t c = static_cast<char16_t>(0xAC00 + s);
        char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        char out[4] = {};
        char* source = in;
        char* target = out;
        size_t left = 2, room = 4;
        ASSERT_NE(iconv(johab, &source, &left, &target, &room), static_cast<size_t>(-1)) << s;
        const uint16_t expected =
            static_cast<uint16_t>(static_cast<uint8_t>(out[0]) << 8 | static_cast<uint8_t>(out[1]));
        // Through the CP949 table, as texts take it.
        const std::vector<uint16_t> codes = HwpCodesOf(std::u16string(1, c));
        mismatches += JohabOfSyllable(s) != expected || codes.size() != 1 || codes[0] != expected;
        // The syllable's own code and the way through its CP949 bytes agree.
        mismatches += HwpCodesOfCp949(ToCp949(std::u16string_view(&c, 1))) != codes;
    }
    iconv_close(johab);
    EXPECT_EQ(mismatches, 0);
    // A text of ASCII and syllables, and the same with a Hanja and a symbol
    // (which take the CP949 table): code for code the same as CP949 has it.
    for (const std::u16string_view text :
         {std::u16string_view(u"O0001,서울,김철수\t1000"), std::u16string_view(u"서울 漢 ※ x")})
        EXPECT_EQ(HwpCodesOf(text), HwpCodesOfCp949(ToCp949(text)));
}

TEST(HwpTextTest, CodesOfSymbolsHanjaAndSyllables) {
    struct Case {
        uint16_t cp949;
        uint16_t hwp;
    };
    const Case cases[] = {
        {0xB0A1, 0x8861}, {0xB0A2, 0x8862}, {0x8141, 0x8863}, {0x8C63, 0x99B1}, {0xC7D1, 0xD065},
        {0xC652, 0xD3BD}, {0xA1A1, 0x3401}, {0xA4A1, 0x3521}, {0xA3E0, 0x3400}, {0xA3E1, 0x3501},
        {0xACFE, 0x387E}, {0xCAA1, 0x4000}, {0xFDFE, 0x5317}, {0xADA1, 0x365A},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HwpCodeFromCp949(c.cp949), c.hwp) << std::hex << c.cp949;
}

TEST(HwpTextTest, TextAndNamesDifferInByteOrderAndTabs) {
    const std::vector<uint16_t> codes = HwpCodesOf(u"A\t가");
    EXPECT_EQ(EncodeHwpText(codes), Bytes({0x41, 0x00, 0x20, 0x00, 0x61, 0x88}));
    EXPECT_EQ(EncodeHwpName(codes), Bytes({0x41, 0x00, 0x09, 0x00, 0x88, 0x61}));
    // What CP949 lacks is a question mark; a lone lead byte takes a trail 0.
    EXPECT_EQ(HwpCodesOf(u"ก😀x"), (std::vector<uint16_t>{'?', '?', 'x'}));
    EXPECT_EQ(HwpCodesOfCp949(std::string("a\xB0", 2)),
              (std::vector<uint16_t>{'a', HwpCodeFromCp949(0xB000)}));
    // Hanja go through their rows.
    EXPECT_EQ(HwpCodesOf(u"漢").size(), 1u);
    EXPECT_GE(HwpCodesOf(u"漢")[0], 0x4000);
}

// --- device state ---------------------------------------------------------------

TEST(HwpDeviceTest, StateMapsAsTheFileWantsIt) {
    CDC reference;
    HwpWriter writer(&reference, HwpWriterGeometry{});
    writer.NewPage();
    auto dc = writer.CreateDC();
    dc->SetFontColor(RGB(255, 0, 0));
    dc->SetBackColor(RGB(255, 255, 1));
    EXPECT_EQ(dc->CurrentCell(CString()).textColor, 4);
    EXPECT_EQ(dc->CurrentCell(CString()).backColor, 7); // one unit off yellow
    dc->SetFontColor(RGB(255, 0, 1));
    EXPECT_EQ(dc->CurrentCell(CString()).textColor, 0);
    struct Align {
        int h, code, v, vcode;
    };
    for (Align a :
         {Align{0, 5, 0, 0}, Align{1, 3, 1, 1}, Align{2, 2, 2, 2}, Align{3, 6, 3, 0}, Align{-1, 6, -1, 0}}) {
        dc->SetHAlign(a.h);
        dc->SetVAlign(a.v);
        EXPECT_EQ(dc->CurrentCell(CString()).hAlign, a.code) << a.h;
        EXPECT_EQ(dc->CurrentCell(CString()).vAlign, a.vcode) << a.v;
    }
    struct Style {
        int in, out;
    };
    for (Style s : {Style{1, 2}, Style{2, 1}, Style{3, 3}, Style{0, 0}, Style{4, 0}}) {
        dc->SetFont(CString("Arial"), s.in, 10);
        EXPECT_EQ(dc->CurrentCell(CString()).style, s.out) << s.in;
    }
    struct Kind {
        int type, width, kind;
    };
    for (Kind k : {Kind{0, 2, 1}, Kind{0, 3, 2}, Kind{5, 1, 1}, Kind{1, 0, 0}, Kind{-1, 4, 0}, Kind{2, 1, 3},
                   Kind{0, -2, 1}})
        EXPECT_EQ(HwpLineKind(k.type, k.width), k.kind) << k.type << " " << k.width;
    BorderLineMap border;
    border.Set(CString("DU"), BorderLine{0, 1, 0});
    dc->SetBorder(&border);
    EXPECT_EQ(dc->CurrentCell(CString()).diagonal, 2);
    EXPECT_EQ(dc->CurrentCell(CString()).borders, (std::array<int, 4>{0, 0, 0, 0}));
    border.Set(CString("DD"), BorderLine{0, 1, 0});
    dc->SetBorder(&border);
    EXPECT_EQ(dc->CurrentCell(CString()).diagonal, 3);
}

TEST(HwpDeviceTest, TheUnderlineBitBelongsToOneCell) {
    CDC reference;
    HwpWriter writer(&reference, HwpWriterGeometry{});
    writer.NewPage();
    auto dc = writer.CreateDC();
    dc->SetFont(CString("Arial"), 1, 10);
    dc->SetUnderline(1);
    EXPECT_EQ(dc->CurrentCell(CString()).style, 2 | 4);
    dc->SetUnderline(0);
    EXPECT_EQ(dc->CurrentCell(CString()).style, 2);
}

// --- the file -------------------------------------------------------------------

class FileFixture {
public:
    explicit FileFixture(bool merge = false, const HwpWriterGeometry& geometry = A4())
        : writer(&reference, geometry) {
        CString error;
        EXPECT_TRUE(writer.TryOpen(error)) << error.ToUtf8();
        writer.SetMergeMode(merge);
    }
    // The pages straight into `target`, without a spool.
    explicit FileFixture(HwpDocument::Target target) : writer(&reference, A4()) {
        writer.Open(std::move(target));
    }
    static HwpWriterGeometry A4() {
        HwpWriterGeometry g;
        g.pageWidth = 595;
        g.pageHeight = 842;
        g.leftMargin = 56;
        g.topMargin = 56;
        g.bodyWidth = 595 - 112;
        g.bodyHeight = 842 - 112;
        return g;
    }
    HwpPageDevice& Page() {
        if (device)
            device->FlushPage();
        writer.NewPage();
        device = writer.CreateDC();
        device->SetFont(CString("Arial"), 0, 10);
        return *device;
    }
    std::vector<uint8_t> Save() {
        if (device)
            device->FlushPage();
        device.reset();
        std::vector<uint8_t> bytes;
        EXPECT_EQ(writer.TrySave([&](const uint8_t* data, size_t count) {
            bytes.insert(bytes.end(), data, data + count);
            return 0;
        }),
                  0);
        return bytes;
    }
    // Where the paragraph list starts, for `faces` names a list.
    static size_t BodyStart(size_t faces) { return 30 + 128 + 1008 + 7 * (2 + 40 * faces) + 2858; }

    CDC reference;
    HwpWriter writer;
    std::unique_ptr<HwpPageDevice> device;
};

TEST(HwpFileTest, TheHeadBlocksKeepTheirLayout) {
    FileFixture f;
    f.Page();
    const std::vector<uint8_t> b = f.Save();
    ASSERT_GT(b.size(), FileFixture::BodyStart(3));
    EXPECT_EQ(std::string(b.begin(), b.begin() + 24), "HWP Document File V3.00 ");
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 24, b.begin() + 30),
              Bytes({0x1A, 0x01, 0x02, 0x03, 0x04, 0x05}));
    // The information block: four zero bytes, paper kind 3, A4 with 56-point
    // margins.
    EXPECT_EQ(Dword(b, 30), 0u);
    EXPECT_EQ(b[34], 3);
    EXPECT_EQ(Word(b, 36), 21050);
    EXPECT_EQ(Word(b, 38), 14875);
    for (size_t side = 0; side < 4; ++side)
        EXPECT_EQ(Word(b, 40 + 2 * side), 1400) << side;
    EXPECT_EQ(b[30 + 28], 4);
    EXPECT_EQ(Word(b, 30 + 98), 1);
    EXPECT_EQ(Word(b, 30 + 108), 75);
    EXPECT_EQ(b[30 + 110], 41);
    EXPECT_EQ(b[30 + 122], 1);
    EXPECT_EQ(b[30 + 125], 1);
    // The summary: the author third, the date fourth, the rest zero.
    const size_t summary = 158;
    std::string author;
    for (size_t i = 0; i < 24; i += 2)
        author.push_back(static_cast<char>(b[summary + 224 + i]));
    EXPECT_EQ(author, "ZelReport4.0");
    EXPECT_EQ(b[summary + 336 + 8], '/');
    for (size_t i = 0; i < 224; ++i)
        EXPECT_EQ(b[summary + i], 0) << i;
    // Face names: seven lists of the three defaults; 바탕 as its two codes,
    // high byte first.
    const size_t faces = summary + 1008;
    EXPECT_EQ(Word(b, faces), 3);
    EXPECT_EQ(b[faces + 2], HwpCodesOf(u"바")[0] >> 8);
    EXPECT_EQ(Word(b, faces + 122), 3);
    // Styles: twelve of 238 bytes; "개요 1" keeps the zero after its space.
    const size_t styles = faces + 7 * 122;
    EXPECT_EQ(Word(b, styles), 12);
    const size_t outline = styles + 2 + 2 * 238;
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + static_cast<long>(outline) + 4,
                                   b.begin() + static_cast<long>(outline) + 8),
              Bytes({0x20, 0x00, 0x31, 0x00}));
    // The page paragraph without objects, the end mark and the closing
    // blocks of a document without tables.
    const size_t body = FileFixture::BodyStart(3);
    EXPECT_EQ(Word(b, body + 1), 1); // charCount
    EXPECT_EQ(b.size(), body + 43 + 187 + 14 + 32 + 2 + 43 + 340);
    EXPECT_EQ(Dword(b, b.size() - 340), 6u);
    EXPECT_EQ(Dword(b, b.size() - 336), 316u);
}

// Paper kind 3 is A4 to a reader, whatever the lengths: only an A4 sheet
// is written as kind 3, any other as user-defined (0); a page wider than
// high is the upright sheet turned (orientation 1).
TEST(HwpFileTest, PaperKindAndOrientationFollowThePage) {
    struct Case {
        int width, height;
        int kind, orientation, length, sheetWidth;
    } cases[] = {
        {595, 842, 3, 0, 21050, 14875},
        {842, 595, 3, 1, 21050, 14875},
        {612, 792, 0, 0, 19800, 15300},
        {792, 612, 0, 1, 19800, 15300},
    };
    for (const Case& c : cases) {
        HwpWriterGeometry g = FileFixture::A4();
        g.pageWidth = c.width;
        g.pageHeight = c.height;
        g.bodyWidth = c.width - 112;
        g.bodyHeight = c.height - 112;
        FileFixture f(false, g);
        f.Page();
        const std::vector<uint8_t> b = f.Save();
        ASSERT_GT(b.size(), 40u);
        EXPECT_EQ(b[34], c.kind) << c.width << "x" << c.height;
        EXPECT_EQ(b[35], c.orientation) << c.width << "x" << c.height;
        EXPECT_EQ(Word(b, 36), c.length) << c.width << "x" << c.height;
        EXPECT_EQ(Word(b, 38), c.sheetWidth) << c.width << "x" << c.height;
    }
}

TEST(HwpFileTest, TextBoxesPicturesAndLinesInThePageParagraph) {
    FileFixture f;
    HwpPageDevice& dc = f.Page();
    dc.SetFont(CString("Hello"), 0, 10);
    dc.AddText(10, 10, 100, 20, CString("a\n"), CString(), EntryMargins{});
    f.Page();
    // A PNG is converted: the file tags every picture as JPEG.
    CxImage picture;
    picture.Create(4, 4, 24);
    std::vector<uint8_t> png;
    ASSERT_TRUE(picture.Encode(png, CXIMAGE_FORMAT_PNG));
    f.device->AddImage(0, 0, 30, 30, png);
    f.device->AddImage(0, 0, 30, 30, std::vector<uint8_t>{1, 2, 3});
    f.device->AddLine(0, 0, 40, 10, 1, 0, 1);
    const std::vector<uint8_t> b = f.Save();
    EXPECT_EQ(f.writer.GetWarnings().size(), 1u);
    // Four faces now: "Hello" is its five letters and 35 zero bytes.
    const size_t faces = 158 + 1008;
    EXPECT_EQ(Word(b, faces), 4);
    EXPECT_EQ(std::string(b.begin() + faces + 2 + 120, b.begin() + faces + 2 + 125), "Hello");
    EXPECT_EQ(b[faces + 2 + 125], 0);
    const size_t body = FileFixture::BodyStart(4);
    // Page 1: charCount 5, controls 4, one shape entry and four bytes of 1.
    EXPECT_EQ(Word(b, body + 1), 5);
    EXPECT_EQ(b[body + 8], 4);
    const size_t entries = body + 43 + 187 + 14;
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + static_cast<long>(entries) + 32,
                                   b.begin() + static_cast<long>(entries) + 36),
              Bytes({1, 1, 1, 1}));
    const size_t table = entries + 36;
    EXPECT_EQ(Word(b, table), 10);
    EXPECT_EQ(Word(b, table + 88), 1); // one cell
    // A box of one cell is a text box (kind 1 at 78 of the box
    // information, which starts after the 8-byte head); its position at 10
    // and 12 again at 62 and 64, so that a reader without a layout of its
    // own places it.
    EXPECT_EQ(Word(b, table + 8 + 78), 1);
    for (size_t at : {10, 12, 62, 64})
        EXPECT_EQ(Word(b, table + 8 + at), 250) << at;
    // Two cell paragraphs: "a" and the empty line after the line feed.
    size_t at = table + 92 + 27;
    EXPECT_EQ(Word(b, at + 1), 2);
    EXPECT_EQ(Word(b, at + 43 + 187 + 4), 250); // line height: the size
    at += 43 + 187 + 14 + 32 + 1 + 2 + 2;
    EXPECT_EQ(Word(b, at + 1), 1);
    // The picture block after the end mark, then the closing blocks of one
    // table.
    const size_t closing = b.size() - 348;
    EXPECT_EQ(Dword(b, closing), 6u);
    EXPECT_EQ(b[b.size() - 14 - 1], 1);
    const std::string name = "E$$00000.jpg";
    const auto found = std::search(b.begin(), b.end(), name.begin(), name.end());
    ASSERT_NE(found, b.end());
    const auto block = std::search(found + 1, b.end(), name.begin(), name.end());
    ASSERT_NE(block, b.end());
    const size_t blockAt = static_cast<size_t>(block - b.begin()) - 8;
    EXPECT_EQ(Dword(b, blockAt), 1u);
    EXPECT_EQ(b[blockAt + 40], 0xFF);
    EXPECT_EQ(b[blockAt + 41], 0xD8);
    EXPECT_EQ(Dword(b, blockAt + 4), closing - blockAt - 40 + 32);
}

// A text entry of the engine's lines: each line a paragraph at the engine's
// distance (in percent of the size), the item's letter spacing in percent of
// the size, its left and right margins as the paragraphs' and its top and
// bottom ones as the space above the first paragraph and below the last.
// A text that did not come as the engine's lines keeps the text box's 90.
TEST(HwpFileTest, TextEntriesKeepTheEnginesLinesSpacingAndMargins) {
    FileFixture f;
    HwpPageDevice& dc = f.Page();
    PageTextEntry entry;
    entry.item.fontName = CString("Arial");
    entry.item.fontSize = 10;
    entry.item.textSpace = 2;
    entry.box = EntryBox{10, 10, 100, 40};
    entry.margins = EntryMargins{6, 4, 8, 2};
    entry.text = CString("one two");
    entry.lines = CString("one\ntwo");
    dc.SetWrappedLinePitch(12.5f);
    dc.AddTextEntry(entry);
    EXPECT_EQ(dc.GetWrappedLinePitch(), 0.0f);
    entry.lines = CString("one");
    entry.margins = EntryMargins{};
    dc.AddTextEntry(entry);
    const std::vector<uint8_t> b = f.Save();
    const size_t body = FileFixture::BodyStart(4);
    // The page paragraph with its two shape bytes... its first table.
    size_t table = body + 43 + 187 + 14 + 32 + 8;
    ASSERT_EQ(Word(b, table), 10);
    size_t at = table + 92 + 27;
    struct Line {
        int lineSpacing, spaceBefore, spaceAfter;
    };
    for (const Line& line : {Line{125, 8 * 25, 0}, Line{125, 0, 2 * 25}}) {
        EXPECT_EQ(b[at + 12 + 16], 20); // letter spacing, percent
        EXPECT_EQ(Word(b, at + 43), 6 * 25);
        EXPECT_EQ(Word(b, at + 45), 4 * 25);
        EXPECT_EQ(Word(b, at + 49), line.lineSpacing);
        EXPECT_EQ(Word(b, at + 51), line.spaceAfter);
        EXPECT_EQ(Word(b, at + 43 + 183), line.spaceBefore);
        at += 43 + 187 + 14 + 32 + 3 + 2 * 3 + 2;
    }
    // The end mark of the cell's list and of the caption's (an empty
    // paragraph) lead to the second table.
    at += 43;
    at += 43 + 14 + 2 + 43;
    ASSERT_EQ(Word(b, at), 10);
    at += 92 + 27;
    EXPECT_EQ(Word(b, at + 49), 90);
    EXPECT_EQ(Word(b, at + 43), 0);
    EXPECT_EQ(Word(b, at + 43 + 183), 0);
}

TEST(HwpFileTest, MergeModeCutsCellsIntoTablesColumnByColumn) {
    struct Case {
        bool merge;
        int tables;
    };
    for (Case c : {Case{true, 1}, Case{false, 3}}) {
        FileFixture f(c.merge);
        HwpPageDevice& dc = f.Page();
        dc.SetLineSpace(2);
        dc.AddText(0, 0, 50, 20, CString("a"), CString(), EntryMargins{});
        dc.AddText(50, 0, 50, 20, CString("b"), CString(), EntryMargins{});
        dc.AddText(0, 20, 100, 20, CString("c"), CString(), EntryMargins{});
        const std::vector<uint8_t> b = f.Save();
        const size_t body = FileFixture::BodyStart(4);
        EXPECT_EQ(Word(b, body + 1), 1 + 4 * c.tables) << c.merge;
        // The closing blocks grow by eight bytes a table.
        EXPECT_EQ(Dword(b, b.size() - 340 - 8 * static_cast<size_t>(c.tables)), 6u);
        if (c.merge) {
            const size_t table = body + 43 + 187 + 14 + 32 + 4;
            EXPECT_EQ(Word(b, table + 88), 3);
            // A table of several cells keeps kind 0.
            EXPECT_EQ(Word(b, table + 8 + 78), 0);
            // Column by column: a (0,0), c (0,20), b (50,0).
            const size_t cells = table + 92;
            EXPECT_EQ(Word(b, cells + 6), 0);
            EXPECT_EQ(Word(b, cells + 27 + 6), 500);
            EXPECT_EQ(Word(b, cells + 54 + 4), 1250);
            // Line space 2 at size 10 with another face than 맑은 고딕: 120.
            const size_t firstPara = cells + 3 * 27;
            EXPECT_EQ(Word(b, firstPara + 43 + 6), 120);
        }
    }
}

// The writer's devices reuse the page cells of the pages before: a page
// with fewer, shorter or differently placed cells than the one before must
// come out as a device of its own would write it, with nothing left over.
TEST(HwpFileTest, MergedPagesReusingCellsMatchPagesWithCellsOfTheirOwn) {
    const auto draw = [](HwpPageDevice& dc, int page) {
        dc.SetFont(CString("Arial"), 0, 10);
        if (page == 0) {
            dc.AddText(0, 0, 50, 20, CString("a long text that is kept on the heap"), CString(),
                       EntryMargins{});
            dc.AddText(50, 0, 50, 20, CString("b"), CString(), EntryMargins{});
            dc.AddText(0, 20, 100, 40, CString("c\nsecond line"), CString(), EntryMargins{});
            dc.AddText(200, 300, 30, 10, CString("d"), CString(), EntryMargins{});
        } else if (page == 1) {
            dc.AddText(10, 10, 40, 20, CString("e"), CString(), EntryMargins{});
        } else {
            dc.SetBackColor(RGB(255, 0, 0));
            dc.AddText(0, 0, 60, 20, CString("f"), CString(), EntryMargins{});
            dc.AddText(0, 20, 30, 20, CString("g"), CString(), EntryMargins{});
            dc.AddText(30, 20, 30, 20, CString(""), CString(), EntryMargins{});
        }
    };
    const auto undated = [](std::vector<uint8_t> bytes) {
        const size_t date = 30 + 128 + 3 * 112;
        if (bytes.size() >= date + 112)
            std::fill_n(bytes.begin() + date, 112, uint8_t{0});
        return bytes;
    };
    FileFixture reused(true);
    for (int page = 0; page < 3; ++page)
        draw(reused.Page(), page);
    FileFixture own(true);
    for (int page = 0; page < 3; ++page) {
        own.writer.NewPage();
        HwpPageDevice dc(&own.reference, own.writer.GetDocument(), true);
        draw(dc, page);
        dc.FlushPage();
    }
    const std::vector<uint8_t> expected = undated(own.Save());
    EXPECT_EQ(undated(reused.Save()), expected);
    EXPECT_GT(expected.size(), 3000u);
}

// The paragraph list read back as the file describes it: a paragraph's
// header and shapes, its line segments, a shape flag a character, then its
// characters, where a table is its record, its cells, one paragraph list a
// cell and the caption's list, each closed by its end mark. A count or a
// mark out of step leaves the walk off its records.
struct WalkedCell {
    int columnOffset, rowOffset;
    std::vector<std::string> lines;
};
struct WalkedTable {
    std::vector<WalkedCell> cells;
    size_t captionLines = 0;
};
struct WalkedParagraph {
    int lineBreak = 0;
    std::string text;
    std::vector<WalkedTable> tables;
};

class ListWalker {
public:
    explicit ListWalker(const std::vector<uint8_t>& bytes) : b(bytes) {}
    // The paragraphs up to the list's end mark.
    std::vector<WalkedParagraph> List(size_t& at) {
        std::vector<WalkedParagraph> list;
        while (true) {
            const int reuse = b.at(at), chars = Word(b, at + 1), lines = Word(b, at + 3);
            const int hasShapes = b.at(at + 5);
            at += 43;
            if (chars == 0) {
                EXPECT_EQ(reuse, 1) << "end mark at " << at - 43;
                return list;
            }
            WalkedParagraph p;
            if (!reuse)
                at += 187;
            p.lineBreak = Word(b, at + 12);
            at += 14 * static_cast<size_t>(lines);
            if (hasShapes)
                for (int i = 0; i < chars; ++i)
                    at += b.at(at) == 0 ? 32 : 1;
            for (int code; (code = Word(b, at)) != 13;) {
                if (code == 10) {
                    p.tables.push_back(Table(at));
                    continue;
                }
                EXPECT_GE(code, 32) << "character at " << at;
                p.text.push_back(static_cast<char>(code));
                at += 2;
            }
            at += 2;
            list.push_back(std::move(p));
        }
    }

private:
    WalkedTable Table(size_t& at) {
        const size_t start = at;
        EXPECT_EQ(Word(b, start + 6), 10);
        EXPECT_EQ(Word(b, start + 24), 10);
        const size_t count = Word(b, start + 88);
        WalkedTable t;
        for (size_t i = 0; i < count; ++i) {
            const size_t cell = start + 92 + 27 * i;
            t.cells.push_back({Word(b, cell + 4), Word(b, cell + 6), {}});
        }
        at = start + 92 + 27 * count;
        for (WalkedCell& cell : t.cells)
            for (const WalkedParagraph& p : List(at))
                cell.lines.push_back(p.text);
        t.captionLines = List(at).size();
        return t;
    }
    const std::vector<uint8_t>& b;
};

// Merged cells become tables whose cells come column by column, each with
// its own paragraph list and end mark, the caption's list after them;
// each page paragraph after the first says that its line begins a page; the
// walk ends at the list's end mark, right before the closing blocks.
TEST(HwpFileTest, MergedTablesReadBackCellByCell) {
    FileFixture f(true);
    HwpPageDevice& first = f.Page();
    first.AddText(0, 0, 50, 20, CString("a"), CString(), EntryMargins{});
    first.AddText(50, 0, 50, 20, CString("b"), CString(), EntryMargins{});
    first.AddText(0, 20, 100, 20, CString("c1\nc2"), CString(), EntryMargins{});
    first.AddText(300, 300, 60, 20, CString("solo"), CString(), EntryMargins{});
    HwpPageDevice& second = f.Page();
    second.AddText(0, 0, 40, 20, CString("d"), CString(), EntryMargins{});
    second.AddText(0, 20, 40, 20, CString(""), CString(), EntryMargins{});
    const std::vector<uint8_t> b = f.Save();
    size_t at = FileFixture::BodyStart(4);
    const std::vector<WalkedParagraph> pages = ListWalker(b).List(at);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].lineBreak, 0);
    EXPECT_EQ(pages[1].lineBreak, 0x8001);
    ASSERT_EQ(pages[0].tables.size(), 2u);
    const WalkedTable& grid = pages[0].tables[0];
    ASSERT_EQ(grid.cells.size(), 3u);
    // a (0,0), c (0,20) spanning both columns, b (50,0); in units of 1/1800 inch.
    const std::vector<std::vector<int>> offsets = {{0, 0}, {0, 500}, {1250, 0}};
    const std::vector<std::vector<std::string>> lines = {{"a"}, {"c1", "c2"}, {"b"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(grid.cells[i].columnOffset, offsets[i][0]) << i;
        EXPECT_EQ(grid.cells[i].rowOffset, offsets[i][1]) << i;
        EXPECT_EQ(grid.cells[i].lines, lines[i]) << i;
    }
    // The caption: one empty paragraph before its end mark.
    EXPECT_EQ(grid.captionLines, 1u);
    ASSERT_EQ(pages[0].tables[1].cells.size(), 1u);
    EXPECT_EQ(pages[0].tables[1].cells[0].lines, std::vector<std::string>{"solo"});
    ASSERT_EQ(pages[1].tables.size(), 1u);
    ASSERT_EQ(pages[1].tables[0].cells.size(), 2u);
    EXPECT_EQ(pages[1].tables[0].cells[1].lines, std::vector<std::string>{""});
    // The closing blocks of three tables follow the list's end mark.
    EXPECT_EQ(b.size() - at, 340u + 8 * 3);
    EXPECT_EQ(Dword(b, at), 6u);
}

// What does not fit its field is cut or split, never wrapped, and said in
// a warning; a sink that fails fails the save with its error.
TEST(HwpFileTest, ValuesPastTheirFieldsAreCutOrSplitWithAWarning) {
    const auto hasWarning = [](const HwpWriter& writer, const char* text) {
        for (const CString& warning : writer.GetWarnings())
            if (warning.Find(CString(text)) >= 0)
                return true;
        return false;
    };
    {
        // A place is a signed word: past 32767 units (1,310 pt) it would
        // read as one left of or above the page.
        SCOPED_TRACE("a position past the word");
        for (const int far : {1311, 1400, 2700, 40000}) {
            FileFixture f;
            f.Page().AddText(far, 10, 100, 20, CString("far"), CString(), EntryMargins{});
            const std::vector<uint8_t> b = f.Save();
            const size_t table = FileFixture::BodyStart(4) + 43 + 187 + 14 + 32 + 4;
            ASSERT_EQ(Word(b, table), 10);
            EXPECT_EQ(Word(b, table + 8 + 10), 32749) << far;
            EXPECT_EQ(Word(b, table + 8 + 62), 32749) << far;
            EXPECT_TRUE(hasWarning(f.writer, "1 places farther than 1,310 pt from the margins")) << far;
        }
        FileFixture f;
        f.Page().AddText(1310, -1310, 100, 20, CString("near"), CString(), EntryMargins{});
        const std::vector<uint8_t> b = f.Save();
        const size_t table = FileFixture::BodyStart(4) + 43 + 187 + 14 + 32 + 4;
        EXPECT_EQ(Word(b, table + 8 + 10), 32749);
        EXPECT_NEAR(static_cast<int16_t>(Word(b, table + 8 + 12)) / 25.0, -1310, 1);
        EXPECT_TRUE(f.writer.GetWarnings().empty());
    }
    {
        SCOPED_TRACE("a line longer than a paragraph's count");
        FileFixture f;
        f.Page().AddText(0, 0, 100, 20, CString(std::string(30001, 'a').c_str()), CString(), EntryMargins{});
        const std::vector<uint8_t> b = f.Save();
        const size_t first = FileFixture::BodyStart(4) + 43 + 187 + 14 + 32 + 4 + 92 + 27;
        EXPECT_EQ(Word(b, first + 1), 30001);
        const size_t second = first + 43 + 187 + 14 + 32 + 30000 + 30000 * 2 + 2;
        EXPECT_EQ(Word(b, second + 1), 2);
        EXPECT_EQ(Word(b, second + 43 + 187 + 14 + 32 + 1), 'a');
        EXPECT_TRUE(hasWarning(f.writer, "too long for one paragraph"));
    }
    {
        SCOPED_TRACE("more objects than a page's count holds");
        FileFixture f;
        HwpPageDevice& dc = f.Page();
        for (int i = 0; i < 16384; ++i)
            dc.AddLine(0, 0, 10, 0, 0, 0, 1);
        const std::vector<uint8_t> b = f.Save();
        EXPECT_EQ(Word(b, FileFixture::BodyStart(3) + 1), 1 + 4 * 16383);
        EXPECT_TRUE(hasWarning(f.writer, "was left out"));
    }
    {
        SCOPED_TRACE("a sink that fails");
        FileFixture f;
        f.Page().AddText(0, 0, 100, 20, CString("x"), CString(), EntryMargins{});
        f.device->FlushPage();
        f.device.reset();
        EXPECT_EQ(f.writer.TrySave([](const uint8_t*, size_t) { return ENOSPC; }), ENOSPC);
    }
}

// The inline length conversion is the millimetre rule rounded as std::trunc
// rounds it, for every 16-bit length, and counts the units past a word.
TEST(HwpFileTest, EveryLengthConvertsByTheMillimetreRule) {
    HwpStream out;
    int past = 0;
    for (int points = -32768; points <= 32767; ++points) {
        const double units = std::trunc(points * (25.4 / 72) * 70.865 + 0.5);
        ASSERT_EQ(PointsToHwpUnits(points), static_cast<int>(units)) << points;
        past += units < -32768 || units > 65535;
        ASSERT_EQ(out.UnitsWord(points), std::clamp(static_cast<int>(units), -32768, 65535)) << points;
    }
    EXPECT_EQ(out.GetClamped(), past);
    EXPECT_GT(past, 0);
    EXPECT_EQ(PointsToHwpUnits(40000), PointsToHwpUnits(32767));
}

// Pages written straight into the output file, the head last, give the
// bytes of the spooled save: also when a late page brings a face the head
// did not have when the pages began (the pages move behind the longer
// head), and with pictures, whose blocks follow the pages. A write that
// fails ends the save with its error, and the work file goes.
TEST(HwpFileTest, PagesWrittenInPlaceAreTheSpooledBytes) {
    struct Case {
        const char* name;
        // The page from which a new face is used; -1 none.
        int newFaceFrom;
        int pages = 40;
    };
    const auto fill = [](FileFixture& f, int newFaceFrom, int pages = 40) {
        for (int page = 0; page < pages; ++page) {
            HwpPageDevice& dc = f.Page();
            if (newFaceFrom >= 0 && page >= newFaceFrom)
                dc.SetFont(CString("Courier"), 0, 10);
            for (int row = 0; row < 30; ++row)
                dc.AddText(10, 10 + 20 * row, 100, 20, CString::FromUtf8("row " + std::to_string(row)),
                           CString(), EntryMargins{});
            dc.AddLine(0, 0, 100, 0, 0, 0, 1);
        }
        f.device->FlushPage();
        f.device.reset();
    };
    // The body of 100 pages moves in several pieces.
    for (const Case& c : {Case{"faces known from the start", -1}, Case{"a face on the last page", 39},
                          Case{"a face on the last of many pages", 99, 100},
                          Case{"a face before the first block goes out", 1}}) {
        SCOPED_TRACE(c.name);
        FileFixture spooled;
        fill(spooled, c.newFaceFrom, c.pages);
        const std::vector<uint8_t> expected = spooled.Save();
        ASSERT_GT(expected.size(), size_t{4} * HwpStream::kBlockSize);

        zeltest::ScratchFolder scratch;
        platform::AtomicFileWriter file;
        ASSERT_EQ(file.TryOpen(CString::FromUtf8(scratch / "out.hwp")), 0);
        FileFixture direct(HwpDocument::Target{
            [&file](uint64_t at, const uint8_t* data, size_t count) {
                return file.TryWriteAt(at, data, count);
            },
            [&file](uint64_t at, uint8_t* data, size_t count) { return file.TryReadAt(at, data, count); }});
        fill(direct, c.newFaceFrom, c.pages);
        ASSERT_EQ(direct.writer.TrySave(), 0);
        ASSERT_EQ(file.TryCommit(), 0);
        // Made a moment apart, the two may differ in the summary's date
        // (its fourth field) alone.
        const auto undated = [](std::string bytes) {
            const size_t date = 30 + 128 + 3 * 112;
            if (bytes.size() >= date + 112)
                std::fill_n(bytes.begin() + date, 112, '\0');
            return bytes;
        };
        EXPECT_TRUE(undated(zeltest::ReadTextFile(scratch / "out.hwp")) ==
                    undated(std::string(expected.begin(), expected.end())));
        EXPECT_EQ(direct.writer.GetWarnings(), spooled.writer.GetWarnings());
    }

    zeltest::ScratchFolder scratch;
    platform::AtomicFileWriter file;
    ASSERT_EQ(file.TryOpen(CString::FromUtf8(scratch / "full.hwp")), 0);
    int writes = 0;
    FileFixture full(HwpDocument::Target{
        [&](uint64_t at, const uint8_t* data, size_t count) {
            // The disk fills after the first blocks.
            return ++writes > 2 ? ENOSPC : file.TryWriteAt(at, data, count);
        },
        [&file](uint64_t at, uint8_t* data, size_t count) { return file.TryReadAt(at, data, count); }});
    fill(full, -1);
    EXPECT_EQ(full.writer.TrySave(), ENOSPC);
    file.Discard();
    EXPECT_FALSE(std::filesystem::exists(scratch / "full.hwp"));
    EXPECT_TRUE(std::filesystem::is_empty(scratch.Path()));
}

} // namespace hwp_writer_test
