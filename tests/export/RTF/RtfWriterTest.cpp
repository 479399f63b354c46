// The RTF writer from the device context to the file's text: escaping,
// font and colour tables, page set-up, tables with their merges and line
// spacing, shapes and pictures, and a sink that fails.

#include <gtest/gtest.h>

#include <cerrno>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "MarkupTableRuns.h"
#include "export/RTF/RtfTestSupport.h"
#include "export/RTF/RtfWriter.h"
#include "output/BorderLines.h"
#include "output/PageEntries.h"
#include "output/RichTextStyle.h"
#include "platform/CDC.h"
#include "platform/CxImage.h"

namespace rtf_writer_test {

std::string Saved(const RtfWriter& writer) {
    std::string text;
    const int err = writer.TrySave([&](const uint8_t* data, size_t count) {
        text.append(reinterpret_cast<const char*>(data), count);
        return 0;
    });
    EXPECT_EQ(err, 0);
    return text;
}

using rtf_test::BracesBalance;

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

RtfWriterGeometry A4() {
    RtfWriterGeometry g;
    g.pageWidth = 595;
    g.pageHeight = 842;
    g.printableWidth = 555;
    g.printableHeight = 802;
    g.leftMargin = 20;
    g.topMargin = 20;
    return g;
}

class RtfWriterTest : public testing::Test {
protected:
    // One page: runs `draw` on its device and flushes it.
    template <class Draw> void Page(Draw draw) {
        writer.NewPage();
        std::unique_ptr<RtfPageDevice> dc = writer.CreateDC();
        draw(*dc);
        dc->FlushPage();
    }
    static void Plain(RtfPageDevice& dc, const CString& face = CString("Arial"), int size = 10) {
        dc.SetFontColor(0);
        dc.SetFont(face, 0, size);
        dc.SetHAlign(0);
        dc.SetVAlign(0);
        dc.SetBorder(nullptr);
    }

    CDC reference;
    RtfWriter writer{&reference, A4(), CString("Korean")};
};

TEST(RtfEscape, TextsBecomeAscii) {
    struct Case {
        const char16_t* text;
        const char* written;
    } cases[] = {
        {u"", ""},
        {u"plain text", "plain text"},
        {u"a{b}\\c", "a\\{b\\}\\\\c"},
        {u"tab\there", "tab\\tab here"},
        {u"one\r\ntwo", "one\\par two"},
        {u"가", "\\u-21504?"},
        {u"굴림체", "\\u-21132?\\u-17988?\\u-13132?"},
        {u"€~\x7f", "\\u8364?~\\u127?"},
        {u"\x01", "\\u1?"},
        {u"\U0001F600", "\\u-10179?\\u-8704?"},
        {u"مرحبا", "\\u1605?\\u1585?\\u1581?\\u1576?\\u1575?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapeRtfText(CString(c.text)), c.written) << CString(c.text).ToUtf8();
    EXPECT_EQ(FormatBlipUid(0x4a1), "00000000000004a1");
}

TEST(RtfFontTable, KoreanFacesGetTheHangulCharset) {
    RtfFontTable fonts;
    struct Case {
        const char16_t* face;
        int index;
        int charset;
    } cases[] = {
        {u"Times New Roman", 0, 0}, {u"Arial", 1, 0},     {u"굴림체", 2, 129},
        {u"바탕", 3, 129},          {u"맑은 고딕", 4, 0}, {u"HY울릉도M", 5, 129},
        {u"NanumGothic", 6, 0},     {u"바탕", 3, 129},    {u"", 7, 0},
    };
    for (const Case& c : cases) {
        const int index = fonts.AddFont(CString(c.face));
        EXPECT_EQ(index, c.index) << CString(c.face).ToUtf8();
        EXPECT_EQ(fonts.GetEntries()[static_cast<size_t>(index)].charset, c.charset)
            << CString(c.face).ToUtf8();
    }
    RtfColorTable colors;
    EXPECT_EQ(colors.AddColorRef(RGB(0, 0, 0)), 0);
    EXPECT_EQ(colors.AddColorRef(RGB(255, 255, 255)), 1);
    EXPECT_EQ(colors.AddColorRef(RGB(10, 20, 30)), 2);
    EXPECT_EQ(colors.FindColor(10, 20, 30), 2);
    EXPECT_EQ(colors.FindColorRef(RGB(30, 20, 10)), -1);
}

TEST(RtfPageSetup, MarginsFromTheGeometry) {
    struct Case {
        int left, top, printableWidth, printableHeight;
        const char* setup;
    } cases[] = {
        {20, 20, 555, 802, "\\paperw11900\\paperh16840\\margl400\\margr400\\margt400\\margb400\\gutter0 "},
        {0, 1, 595, 842, "\\margl0\\margr0\\margt20\\margb0"},
        {-5, 0, 700, 900, "\\margl0\\margr0\\margt0\\margb0"},
    };
    CDC reference;
    for (const Case& c : cases) {
        RtfWriterGeometry g = A4();
        g.leftMargin = c.left;
        g.topMargin = c.top;
        g.printableWidth = c.printableWidth;
        g.printableHeight = c.printableHeight;
        RtfWriter writer(&reference, g, CString());
        EXPECT_NE(Saved(writer).find(c.setup), std::string::npos) << c.setup;
    }
    RtfWriterGeometry landscape = A4();
    landscape.landscape = true;
    RtfWriter writer(&reference, landscape, CString());
    EXPECT_NE(Saved(writer).find("\\gutter0\\landscape1 \\deftab800\\hyphcaps0"), std::string::npos);
}

TEST_F(RtfWriterTest, AnEmptyReportHasItsHeaderAndNoBody) {
    writer.NewPage();
    const std::string text = Saved(writer);
    EXPECT_TRUE(BracesBalance(text));
    EXPECT_EQ(
        text.rfind(
            "{\\rtf1\\ansi\\ansicpg1252\n\\deff0\n{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
            "{\\f1\\froman\\fcharset0 Arial;}{\\f2\\froman\\fcharset129 \\u-21132?\\u-17988?\\u-13132?;}}",
            0),
        0u);
    EXPECT_NE(text.find("{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;}"), std::string::npos);
    EXPECT_NE(text.find("{\\info{\\subject ZelReport}{\\author ZelReport}{\\title }}"), std::string::npos);
    // Nothing after the page set-up but the closing brace.
    EXPECT_EQ(text.substr(text.size() - 12), "\\hyphcaps0\n}");
    EXPECT_EQ(Count(text, "\\page"), 0u);
}

TEST_F(RtfWriterTest, PagesShapesAndTheirOrder) {
    Page([](RtfPageDevice& dc) {
        Plain(dc);
        dc.AddText(0.0, 0.0, 100.0, 20.0, CString("first"), nullptr, EntryMargins{});
        dc.SetFontColor(RGB(255, 0, 0));
        dc.AddLine(10.7, 30.2, 100.0, 0.0, 0, 0, 2, 2, 5);
        dc.AddLine(10.0, 40.0, 100.0, 30.0, 1, 0, 1, 0, 0);
    });
    Page([](RtfPageDevice& dc) {
        dc.SetFontColor(0);
        dc.SetBackColor(0);
        dc.AddRect(0.0, 0.0, 50.0, 50.0, 0, 1);
        dc.AddEllipse(60.0, 0.0, 50.0, 50.0, -1, 1);
        dc.SetBackColor(RGB(0, 0, 255));
        dc.SetTransparent(1);
        dc.AddRect(0.0, 60.0, 50.0, 50.0, 0, 0);
    });
    const std::string text = Saved(writer);
    EXPECT_TRUE(BracesBalance(text));
    EXPECT_EQ(Count(text, "\\pard\\page\\pard\\par"), 1u);
    const size_t pageBreak = text.find("\\page");
    // Shapes come before the page's tables; the margins move them.
    EXPECT_LT(text.find("\\shpleft600\\shptop1000\\shpbottom1000\\shpright2600"), text.find("first"));
    EXPECT_NE(text.find("{\\sp{\\sn lineColor}{\\sv 255}}"), std::string::npos);
    EXPECT_NE(text.find("{\\sp{\\sn lineStartArrowhead}{\\sv 5}}{\\sp{\\sn lineEndArrowhead}{\\sv 4}}"),
              std::string::npos);
    EXPECT_NE(text.find("{\\sp{\\sn fFlipV}{\\sv 1}}"), std::string::npos);
    // z-orders start again on the second page; shape ids never repeat.
    EXPECT_NE(text.find("\\shpz0\\shplid1025"), std::string::npos);
    EXPECT_NE(text.find("\\shpz1\\shplid1026"), std::string::npos);
    EXPECT_NE(text.find("\\shpz0\\shplid1027", pageBreak), std::string::npos);
    // An opaque black fill is a fill; a transparent shape and a line style
    // of -1 or a width of 0 write none.
    const std::string rect = text.substr(text.find("\\shplid1027"), 400);
    EXPECT_NE(rect.find("{\\sp{\\sn fillColor}{\\sv 0}}{\\sp{\\sn fFilled}{\\sv 1}}"), std::string::npos)
        << rect;
    EXPECT_NE(rect.find("{\\sp{\\sn lineWidth}{\\sv 6350}}"), std::string::npos);
    const std::string ellipse = text.substr(text.find("\\shplid1028"), 300);
    EXPECT_NE(ellipse.find("{\\sv 3}"), std::string::npos);
    EXPECT_EQ(ellipse.find("fLine"), std::string::npos);
    const std::string last = text.substr(text.find("\\shplid1029"));
    EXPECT_EQ(last.find("fillColor"), std::string::npos);
    EXPECT_EQ(last.find("fLine"), std::string::npos);
}

TEST_F(RtfWriterTest, RoundedRectanglesKeepTheirCorner) {
    // A 90 by 50 rounded rectangle with a corner of 16, the same corner on
    // a rectangle item whose edge type rounds it, and a square one after
    // them, which takes no corner from the shapes before it.
    PageShapeEntry round;
    round.kind = PageShapeKind::RoundRectangle;
    round.box = EntryBox{400, 206, 90, 50};
    round.item.edgeWidth = 16;
    round.item.thickness = 1;
    PageShapeEntry edged = round;
    edged.kind = PageShapeKind::Rectangle;
    edged.item.edgeType = 1;
    PageShapeEntry square = round;
    square.kind = PageShapeKind::Rectangle;
    Page([&](RtfPageDevice& dc) {
        dc.AddShapeEntry(round);
        dc.AddShapeEntry(edged);
        dc.AddShapeEntry(square);
        // A corner wider than half the shorter side rounds the whole side.
        dc.SetCornerRadius(40);
        dc.AddRect(0.0, 0.0, 50.0, 20.0, 0, 1);
    });
    const std::string text = Saved(writer);
    EXPECT_TRUE(BracesBalance(text));
    // 16 of the shorter side's 50 points in 21600ths.
    EXPECT_EQ(Count(text, "{\\sp{\\sn shapeType}{\\sv 2}}"), 3u) << text;
    EXPECT_EQ(Count(text, "{\\sp{\\sn adjustValue}{\\sv 6912}}"), 2u) << text;
    EXPECT_EQ(Count(text, "{\\sp{\\sn adjustValue}{\\sv 10800}}"), 1u) << text;
    EXPECT_EQ(Count(text, "{\\sp{\\sn shapeType}{\\sv 1}}"), 1u) << text;
}

TEST_F(RtfWriterTest, PicturesAreTaggedByTheirBytes) {
    CxImage picture;
    ASSERT_TRUE(picture.Create(4, 3, 24));
    std::vector<uint8_t> png, jpeg, bmp;
    ASSERT_TRUE(picture.Encode(png, CXIMAGE_FORMAT_PNG));
    ASSERT_TRUE(picture.Encode(jpeg, CXIMAGE_FORMAT_JPG));
    ASSERT_TRUE(picture.Encode(bmp, CXIMAGE_FORMAT_BMP));
    struct Case {
        const char* type;
        std::vector<uint8_t> bytes;
        const char* tag; // null: no picture
    } cases[] = {
        {"png", png, "\\pngblip"},   {"PNG", png, "\\pngblip"}, {"jpg", png, "\\pngblip"},
        {"png", jpeg, "\\jpegblip"}, {"bmp", bmp, "\\pngblip"}, {"png", {1, 2, 3, 4}, nullptr},
    };
    for (const Case& c : cases) {
        CDC ref;
        RtfWriter one(&ref, A4(), CString());
        one.NewPage();
        auto dc = one.CreateDC();
        dc->AddImage(5, 5, 40, 30, CString(c.type), c.bytes);
        dc->AddImage(5, 5, 0, 30, CString(c.type), c.bytes);
        dc->FlushPage();
        const std::string text = Saved(one);
        EXPECT_TRUE(BracesBalance(text));
        if (!c.tag) {
            EXPECT_EQ(text.find("\\pict"), std::string::npos) << c.type;
            continue;
        }
        EXPECT_EQ(Count(text, "\\pict"), 1u) << c.type;
        const size_t tag = text.find(c.tag);
        ASSERT_NE(tag, std::string::npos) << c.type << " " << c.tag;
        EXPECT_NE(text.find("\\picwgoal800\\pichgoal600"), std::string::npos);
        const size_t uid = text.find("{\\*\\blipuid 0000000000000401}", tag);
        ASSERT_NE(uid, std::string::npos);
        const size_t start = uid + std::string("{\\*\\blipuid 0000000000000401}").size();
        const std::string hex = text.substr(start, text.find('}', start) - start);
        if (std::string(c.type) != "bmp") {
            EXPECT_EQ(hex.size(), 2 * c.bytes.size()) << c.type;
        }
        EXPECT_EQ(hex.substr(0, 4), std::string(c.tag) == "\\pngblip" ? "8950" : "ffd8") << c.type;
    }
}

TEST_F(RtfWriterTest, RichTextRuns) {
    auto entry = [](int start, int end) {
        TextStyleRun run(start, end);
        return run;
    };
    struct Case {
        const char* what;
        const char16_t* text;
        std::vector<TextStyleRun> entries;
        bool withStyle;
        std::vector<std::pair<int, int>> runs;
    } cases[] = {
        {"no style: one run of the whole text", u"abcd", {}, false, {{0, 4}}},
        {"no style, empty text: one empty run", u"", {}, false, {{0, 0}}},
        {"a style without entries: one plain run", u"x", {}, true, {{0, 1}}},
        {"a style without entries, empty text: no run", u"", {}, true, {}},
        {"the text after the last entry is a plain run", u"abcd", {entry(0, 2)}, true, {{0, 3}, {3, 4}}},
        {"an entry over the first two", u"abcd", {entry(0, 1)}, true, {{0, 2}, {2, 4}}},
        {"a gap before the entry", u"abcd", {entry(2, 2)}, true, {{0, 2}, {2, 3}, {3, 4}}},
    };
    for (const Case& c : cases) {
        RtfDocument document;
        CDC ref;
        RtfPageDevice dc(&ref, document);
        dc.SetFont(CString("Arial"), 1, 12);
        RichTextStyleData style;
        style.runs = c.entries;
        const std::vector<RtfBlock> runs = dc.SplitTextRuns(CString(c.text), c.withStyle ? &style : nullptr);
        std::vector<std::pair<int, int>> ranges;
        for (const RtfBlock& run : runs)
            ranges.emplace_back(run.start, run.end);
        EXPECT_EQ(ranges, c.runs) << c.what;
    }

    // A style entry with colour 0 takes the cell's colour; style -1 writes
    // no bold even in a bold cell; a face of its own joins the font table.
    Page([](RtfPageDevice& dc) {
        dc.SetFontColor(RGB(0, 128, 0));
        dc.SetFont(CString("Arial"), 1, 10);
        dc.SetHAlign(1);
        dc.SetVAlign(0);
        dc.SetBorder(nullptr);
        RichTextStyleData style;
        TextStyleRun red(0, 1);
        red.fontcolor = RGB(255, 0, 0);
        red.fontname = CString(u"바탕");
        red.fontstyle = 2;
        red.fontsize = 14;
        style.runs = {red, TextStyleRun(2, 2)};
        dc.AddText(0.0, 0.0, 100.0, 20.0, CString("abcdef"), &style, EntryMargins{});
    });
    const std::string text = Saved(writer);
    EXPECT_NE(text.find("{\\f3\\froman\\fcharset129 \\u-17388?\\u-12075?;}"), std::string::npos);
    EXPECT_NE(text.find("\\f3\\fs28\\afs28\\i\\cf3 ab\\plain \\f1\\fs20\\afs20\\cf2 c\\plain "
                        "\\f1\\fs20\\afs20\\b\\cf2 def\\par"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\\sl-280"), std::string::npos) << "the largest run sets the line height";
}

TEST_F(RtfWriterTest, CellsBecomeFramesAtTheirPagePlaces) {
    Page([](RtfPageDevice& dc) {
        Plain(dc);
        BorderLineMap borders;
        const int styles[] = {0, 1, 2, 3};
        const char16_t* sides[] = {u"T", u"B", u"L", u"R"};
        for (int i = 0; i < 4; ++i)
            borders.Set(CString(sides[i]), BorderLine{styles[i], 2 + i, RGB(0, 0, 255)});
        dc.SetBorder(&borders);
        // A cell three rows tall beside three rows of one cell each.
        dc.AddText(0.0, 0.0, 50.0, 60.0, CString("tall"), nullptr, EntryMargins{});
        dc.SetBorder(nullptr);
        dc.SetBackColor(RGB(200, 200, 200));
        dc.AddText(50.0, 0.0, 50.0, 20.0, CString("r1"), nullptr, EntryMargins{});
        dc.AddText(50.0, 20.0, 50.0, 20.0, CString("r2"), nullptr, EntryMargins{});
        dc.AddText(50.0, 40.0, 50.0, 20.0, CString("r3"), nullptr, EntryMargins{});
        // A header over two columns.
        dc.AddText(200.0, 0.0, 100.0, 20.0, CString("head"), nullptr, EntryMargins{});
        dc.AddText(200.0, 20.0, 50.0, 20.0, CString("a"), nullptr, EntryMargins{});
        dc.AddText(250.0, 20.0, 50.0, 20.0, CString("b"), nullptr, EntryMargins{});
        // Zero sizes are no cells.
        dc.AddText(0.0, 300.0, 0.0, 20.0, CString("gone"), nullptr, EntryMargins{});
    });
    const std::string text = Saved(writer);
    EXPECT_TRUE(BracesBalance(text));
    // Every cell a frame at its own page place, whatever table it fell in:
    // seven frames, no table rows.
    EXPECT_EQ(Count(text, "\\absw"), 7u);
    EXPECT_EQ(Count(text, "\\trowd"), 0u);
    EXPECT_EQ(text.find("gone"), std::string::npos);
    // The tall cell: its page place and exact height, its four borders; the
    // text keeps off the 4- and 5-point sides by their width, as the page
    // sets it (readers leave the first point themselves).
    EXPECT_NE(text.find("\\pard\\plain \\phpg\\posx400\\pvpg\\posy400\\absw1000\\absh-1200"
                        "\\dxfrtext0\\dfrmtxtx0\\dfrmtxty0 "
                        "\\brdrt\\brdrs\\brdrw20\\brdrcf2 \\brdrb\\brdrdot\\brdrw30\\brdrcf2 "
                        "\\brdrl\\brdrdash\\brdrw40\\brdrcf2 \\brdrr\\brdrdashd\\brdrw50\\brdrcf2 \\ql "
                        "\\li60\\ri80\\sb0\\sa0\\sl-200\\slmult0\\nowidctlpar\\expnd0\\expndtw-"
                        "3\\f1\\fs20\\afs20\\cf0 tall\\par"),
              std::string::npos)
        << text;
    // Cells side by side keep their columns; the header keeps its width.
    EXPECT_NE(text.find("\\posx1400\\pvpg\\posy1200\\absw1000\\absh-400"), std::string::npos) << text;
    EXPECT_NE(text.find("\\posx4400\\pvpg\\posy400\\absw2000\\absh-400"), std::string::npos) << text;
    EXPECT_NE(text.find("\\posx5400\\pvpg\\posy800\\absw1000\\absh-400"), std::string::npos) << text;
    // The filled cell: its shading, and a filled rectangle behind the whole frame.
    EXPECT_NE(text.find("\\absh-400\\dxfrtext0\\dfrmtxtx0\\dfrmtxty0 \\cbpat3\\ql"), std::string::npos);
    EXPECT_NE(text.find("\\shpleft1400\\shptop400\\shpbottom800\\shpright2400"), std::string::npos);
    EXPECT_NE(text.find("{\\sp{\\sn fillColor}{\\sv 13158600}}{\\sp{\\sn fFilled}{\\sv 1}}"),
              std::string::npos);
    // One paragraph of the flow after the page's frames.
    EXPECT_EQ(
        Count(text, "\\pard\\plain \\rtlch\\fcs1 \\af1\\afs16 \\ltrch\\fcs0 \\f1\\fs2\\sl-20\\slmult0 \\par"),
        1u);
    EXPECT_EQ(text.find("\\rtlpar"), std::string::npos);
}

TEST_F(RtfWriterTest, FramesPlaceTextByItsVerticalAlignment) {
    // A 40-point box of one 10-point line leaves 30 points: half above a
    // centred line, all of it above a bottom one; line feeds stay line
    // breaks inside the frame's one paragraph.
    Page([](RtfPageDevice& dc) {
        Plain(dc);
        dc.SetBorder(nullptr);
        dc.SetVAlign(1);
        dc.AddText(0.0, 0.0, 100.0, 40.0, CString("mid"), nullptr, EntryMargins{});
        dc.SetVAlign(2);
        dc.AddText(100.0, 0.0, 100.0, 40.0, CString("low"), nullptr, EntryMargins{});
        dc.SetVAlign(2);
        dc.AddText(200.0, 0.0, 100.0, 40.0, CString("one\ntwo"), nullptr, EntryMargins{});
    });
    const std::string text = Saved(writer);
    EXPECT_NE(
        text.find(
            "\\sb300\\sa0\\sl-200\\slmult0\\nowidctlpar\\expnd0\\expndtw-3\\f1\\fs20\\afs20\\cf0 mid\\par"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("\\sb600\\sa0\\sl-200"), std::string::npos) << text;
    EXPECT_NE(text.find("\\sb400\\sa0\\sl-200\\slmult0\\nowidctlpar\\expnd0\\expndtw-3\\f1\\fs20\\afs20\\cf0 "
                        "one\\line two\\par"),
              std::string::npos)
        << text;
}

TEST_F(RtfWriterTest, FramesKeepTheItemsInnerMargins) {
    // Left and right margins indent the paragraph; the top one comes before
    // the line, and with the bottom one narrows the box a centred line
    // stands in: (40 - 6 - 4 - 10) / 2 = 10 points below the top margin.
    Page([](RtfPageDevice& dc) {
        Plain(dc);
        dc.SetBorder(nullptr);
        dc.SetVAlign(1);
        dc.AddText(0.0, 0.0, 100.0, 40.0, CString("inset"), nullptr, EntryMargins{24, 8, 6, 4});
    });
    const std::string text = Saved(writer);
    EXPECT_NE(text.find("\\li480\\ri160\\sb320\\sa0\\sl-200"), std::string::npos) << text;
}

TEST_F(RtfWriterTest, VerticalTextIsATextBoxAfterTheFrames) {
    Page([](RtfPageDevice& dc) {
        Plain(dc);
        dc.SetBorder(nullptr);
        dc.SetTextDirection(1);
        dc.SetHAlign(0); // left
        dc.SetVAlign(1); // centred along the column
        dc.AddText(100.0, 0.0, 30.0, 80.0, CString("V1\nV2"), nullptr, EntryMargins{});
        // Framed and filled: a rectangle of the whole box behind the text.
        BorderLineMap borders;
        borders.Set(CString("T"), BorderLine{0, 2, RGB(255, 0, 0)});
        dc.SetBorder(&borders);
        dc.SetBackColor(RGB(0, 255, 0));
        dc.AddText(200.0, 0.0, 30.0, 80.0, CString("V3"), nullptr, EntryMargins{});
        dc.SetTextDirection(0);
        dc.SetBorder(nullptr);
        dc.AddText(0.0, 0.0, 50.0, 20.0, CString("flat"), nullptr, EntryMargins{});
    });
    const std::string text = Saved(writer);
    EXPECT_TRUE(BracesBalance(text));
    // No frame holds the vertical texts; each is a text box in front of the
    // text, its lines running from top to bottom, after the page's frames
    // (which readers would draw over it).
    EXPECT_EQ(Count(text, "\\absw"), 1u) << text;
    EXPECT_EQ(Count(text, "{\\sp{\\sn shapeType}{\\sv 202}}"), 2u) << text;
    EXPECT_EQ(Count(text, "{\\sp{\\sn txflTextFlow}{\\sv 1}}"), 2u) << text;
    const size_t first = text.find("{\\sv 202}");
    EXPECT_GT(first, text.find("flat\\par")) << text;
    // Two 10-point lines take 20 of the 30 points, at the box's left side;
    // the lines keep their break and the centred alignment along them.
    EXPECT_NE(
        text.find("\\shpleft2400\\shptop400\\shpbottom2000\\shpright2800\\shpfhdr0\\shpbxpage\\shpbxignore"
                  "\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt0"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("{\\sp{\\sn fBehindDocument}{\\sv 0}}"), std::string::npos) << text;
    EXPECT_NE(text.find("{\\shptxt \\pard\\plain \\qc\\sl-200\\slmult0\\nowidctlpar\\f1\\fs20\\afs20\\cf0 "
                        "V1\\line V2\\par}"),
              std::string::npos)
        << text;
    // The framed one: a green fill over the whole box, then its one border,
    // the top, as a red line of its own, a point wide for the report's
    // width of 2 (as the page draws it), not drawn all round; and one
    // line's width of text box.
    const size_t fill = text.find("\\shpleft4400\\shptop400\\shpbottom2000\\shpright5000");
    ASSERT_NE(fill, std::string::npos) << text;
    EXPECT_NE(text.find("{\\sp{\\sn shapeType}{\\sv 1}}{\\sp{\\sn fillColor}{\\sv 65280}}", fill),
              std::string::npos)
        << text;
    const size_t top = text.find("\\shpleft4400\\shptop400\\shpbottom400\\shpright5000");
    ASSERT_NE(top, std::string::npos) << text;
    EXPECT_GT(top, fill);
    EXPECT_NE(
        text.find("{\\sp{\\sn shapeType}{\\sv 20}}{\\sp{\\sn fLine}{\\sv 1}}{\\sp{\\sn lineColor}{\\sv 255}}"
                  "{\\sp{\\sn lineDashing}{\\sv 0}}{\\sp{\\sn lineWidth}{\\sv 12700}}",
                  top),
        std::string::npos)
        << text;
    EXPECT_EQ(Count(text, "{\\sp{\\sn shapeType}{\\sv 20}}"), 1u) << text;
    EXPECT_NE(text.find("\\shpleft4400\\shptop400\\shpbottom2000\\shpright4600"), std::string::npos) << text;
}

// A box whose four sides are alike is one unfilled rectangle; sides that
// differ are a line each, every one as the item has it.
TEST_F(RtfWriterTest, VerticalTextKeepsEachSideOfItsBorder) {
    Page([](RtfPageDevice& dc) {
        Plain(dc);
        dc.SetTextDirection(1);
        BorderLineMap same;
        for (const char* side : {"T", "B", "L", "R"})
            same.Set(CString(side), BorderLine{0, 1, RGB(0, 0, 255)});
        dc.SetBorder(&same);
        dc.AddText(0.0, 0.0, 30.0, 80.0, CString("A"), nullptr, EntryMargins{});
        BorderLineMap sides;
        sides.Set(CString("L"), BorderLine{2, 1, RGB(0, 0, 255)});
        sides.Set(CString("B"), BorderLine{0, 3, RGB(255, 0, 0)});
        dc.SetBorder(&sides);
        dc.AddText(100.0, 0.0, 30.0, 80.0, CString("B"), nullptr, EntryMargins{});
    });
    const std::string text = Saved(writer);
    EXPECT_TRUE(BracesBalance(text));
    EXPECT_NE(
        text.find(
            "{\\sp{\\sn shapeType}{\\sv 1}}{\\sp{\\sn fLine}{\\sv 1}}{\\sp{\\sn lineColor}{\\sv 16711680}}"
            "{\\sp{\\sn lineDashing}{\\sv 0}}{\\sp{\\sn lineWidth}{\\sv 6350}}{\\sp{\\sn fFilled}{\\sv 0}}"),
        std::string::npos)
        << text;
    // The second box: its bottom (3 wide, red) and its left (dashed) side.
    EXPECT_EQ(Count(text, "{\\sp{\\sn shapeType}{\\sv 20}}"), 2u) << text;
    EXPECT_NE(text.find("\\shpleft2400\\shptop2000\\shpbottom2000\\shpright3000"), std::string::npos) << text;
    EXPECT_NE(text.find("{\\sv 255}}{\\sp{\\sn lineDashing}{\\sv 0}}{\\sp{\\sn lineWidth}{\\sv 19050}}"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\\shpleft2400\\shptop400\\shpbottom2000\\shpright2400"), std::string::npos) << text;
    EXPECT_NE(text.find("{\\sp{\\sn lineDashing}{\\sv 1}}{\\sp{\\sn lineWidth}{\\sv 6350}}"),
              std::string::npos)
        << text;
}

// The diagonal sides of a box drawn with shapes: a vertical text's, and a
// horizontal text's, which is a text box over its box rather than a frame
// (readers paint a frame over the lines below it): lines across the whole
// box, the one up from the bottom-left corner turned upside down, each in
// its own style, colour and width, before the text box. A crossed box
// without text gets its lines and no box; a box without diagonals gets no
// lines across it and stays a frame.
TEST_F(RtfWriterTest, DiagonalSidesAreLinesAcrossTheBox) {
    Page([](RtfPageDevice& dc) {
        Plain(dc);
        BorderLineMap crossed;
        crossed.Set(CString("DU"), BorderLine{1, 2, RGB(255, 0, 0)});
        crossed.Set(CString("DD"), BorderLine{0, 3, RGB(0, 0, 255)});
        dc.AddText(200.0, 0.0, 60.0, 20.0, CString("plain"), nullptr, EntryMargins{});
        for (int direction : {1, 0}) {
            dc.SetTextDirection(direction);
            dc.SetBorder(&crossed);
            dc.AddText(direction != 0 ? 0.0 : 100.0, 0.0, direction != 0 ? 30.0 : 60.0,
                       direction != 0 ? 80.0 : 20.0, CString(direction != 0 ? "V" : "crossed"), nullptr,
                       EntryMargins{4, 0, 0, 0});
        }
        dc.SetBorder(&crossed);
        dc.AddText(300.0, 0.0, 40.0, 20.0, CString(""), nullptr, EntryMargins{});
    });
    const std::string text = Saved(writer);
    EXPECT_TRUE(BracesBalance(text));
    EXPECT_EQ(Count(text, "{\\sp{\\sn shapeType}{\\sv 20}}"), 6u) << text;
    EXPECT_EQ(Count(text, "{\\sp{\\sn fFlipV}{\\sv 1}}"), 3u) << text;
    const char* up = "{\\sp{\\sn lineColor}{\\sv 255}}{\\sp{\\sn lineDashing}{\\sv 2}}"
                     "{\\sp{\\sn lineWidth}{\\sv 12700}}";
    const char* down = "{\\sp{\\sn lineColor}{\\sv 16711680}}{\\sp{\\sn lineDashing}{\\sv 0}}"
                       "{\\sp{\\sn lineWidth}{\\sv 19050}}";
    EXPECT_EQ(Count(text, up), 3u) << text;
    EXPECT_EQ(Count(text, down), 3u) << text;
    // Every box's lines behind the text.
    for (const char* box : {"\\shpleft400\\shptop400\\shpbottom2000\\shpright1000",
                            "\\shpleft2400\\shptop400\\shpbottom800\\shpright3600",
                            "\\shpleft6400\\shptop400\\shpbottom800\\shpright7200"}) {
        SCOPED_TRACE(box);
        EXPECT_EQ(Count(text, std::string(box) + "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage"
                                                 "\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt1"),
                  2u)
            << text;
    }
    // Two text boxes, the vertical one alone turned; the horizontal one
    // the box's whole width, in front, after its lines, with the paragraph
    // a frame would hold (the left margin, the alignment, the line height).
    EXPECT_EQ(Count(text, "{\\sp{\\sn shapeType}{\\sv 202}}"), 2u) << text;
    EXPECT_EQ(Count(text, "{\\sp{\\sn txflTextFlow}{\\sv 1}}"), 1u) << text;
    const size_t box = text.find("\\shpleft2400\\shptop400\\shpbottom800\\shpright3600\\shpfhdr0\\shpbxpage"
                                 "\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt0");
    ASSERT_NE(box, std::string::npos) << text;
    EXPECT_GT(box, text.rfind("\\shpleft2400\\shptop400\\shpbottom800", box - 1)) << text;
    EXPECT_NE(text.find("{\\shptxt \\pard\\plain \\ql \\li80\\ri0\\sb0\\sa0\\sl-200\\slmult0\\nowidctlpar"
                        "\\expnd0\\expndtw-3\\f1\\fs20\\afs20\\cf0 crossed\\par}}}",
                        box),
              std::string::npos)
        << text;
    // Only the plain box is a frame.
    EXPECT_EQ(Count(text, "\\absw"), 1u) << text;
    EXPECT_NE(text.find("plain\\par"), std::string::npos) << text;
    EXPECT_EQ(text.find("\\shpleft4400"), std::string::npos) << text;
}

// Marked-up text comes as the runs the item put out: each line a paragraph
// of the frame as tall as the page's line, without the item's spacing and
// without narrowed letters, also where the item broke a paragraph without a
// line break, and the lines' heights place a centred text. Lines that do
// not hold the entry's text (another item's, or those of the entry before)
// leave it the font size and the spacing as its line height.
TEST_F(RtfWriterTest, MarkedUpLinesAreParagraphsAsTallAsThePagesLines) {
    // Each case: what it shows, the runs put out (their text, top and line
    // height), the entry's lines, its vertical alignment, and the frame's
    // paragraphs.
    using Runs = std::vector<MarkupTextLine>;
    const std::tuple<const char*, Runs, const char*, int, const char*> cases[] = {
        {"lines of two sizes after an empty one",
         Runs{{CString(u"\n"), 10, 13, {}, {}},
              {CString(u"FIRST "), 23, 13, {}, {}},
              {CString(u"BOLD"), 23, 13, {}, {}},
              {CString(u"\n"), 23, 13, {}, {}},
              {CString(u"BIG "), 36, 19, {}, {}},
              {CString(u"small"), 36, 19, {}, {}}},
         "\nFIRST BOLD\nBIG small", 0,
         "\\sb0\\sa0\\sl-260\\slmult0\\nowidctlpar\\expnd0\\expndtw0\\f1\\fs20\\afs20\\cf0 "
         "\\par \\sb0\\sl-260\\slmult0 FIRST BOLD\\par \\sb0\\sl-380\\slmult0 BIG small\\par"},
        {"a paragraph the item broke, centred: (50 - 13 - 19) / 2 points above",
         Runs{{CString(u"LONG "), 10, 13, {}, {}}, {CString(u"REST"), 23, 19, {}, {}}}, "LONG REST", 1,
         "\\sb180\\sa0\\sl-260\\slmult0\\nowidctlpar\\expnd0\\expndtw0\\f1\\fs20\\afs20\\cf0 "
         "LONG \\par \\sb0\\sl-380\\slmult0 REST\\par"},
        {"the entry before's text again", Runs{}, "LONG REST", 0,
         "\\sb0\\sa0\\sl-280\\slmult0\\nowidctlpar\\expnd0\\expndtw-3\\f1\\fs20\\afs20\\cf0 LONG REST\\par"},
        {"another item's runs", Runs{{CString(u"OTHER"), 10, 13, {}, {}}}, "A\nB", 0,
         "\\sb0\\sa0\\sl-280\\slmult0\\nowidctlpar\\expnd0\\expndtw-3\\f1\\fs20\\afs20\\cf0 A\\line B\\par"},
    };
    Page([&](RtfPageDevice& dc) {
        double top = 0;
        for (const auto& [what, runs, lines, vAlign, paragraph] : cases) {
            for (const MarkupTextLine& run : runs)
                dc.AppendMarkupRun(run.top, run.height, run.text);
            PageTextEntry entry;
            entry.item.fontName = CString("Arial");
            entry.item.fontSize = 10;
            entry.item.lineSpace = 4;
            entry.item.vAlign = vAlign;
            entry.box = EntryBox{0, top, 200, 50};
            entry.markup = true;
            entry.lines = CString(lines);
            dc.AddTextEntry(entry);
            top += 60;
        }
    });
    const std::string text = Saved(writer);
    EXPECT_TRUE(BracesBalance(text));
    for (const auto& [what, runs, lines, vAlign, paragraph] : cases)
        EXPECT_NE(text.find(paragraph), std::string::npos) << what << "\n" << text;
}

// A marked-up table makes the item a text box, which holds a table of the
// format's own: its cells ended as cells, a nested table's as nested cells
// with its rows' properties, each row's cell edges the page's widths, the
// lines around the table paragraphs in order; a cell whose last element is
// a table ends in an empty paragraph.
TEST_F(RtfWriterTest, AMarkedUpTableIsATableOfTheTextBox) {
    Page([&](RtfPageDevice& dc) {
        PageTextEntry entry;
        entry.item.fontName = CString("Arial");
        entry.item.fontSize = 10;
        entry.box = EntryBox{0, 0, 200, 200};
        entry.markup = true;
        entry.lines = zeltest::PutMarkupTableRuns(dc);
        dc.AddTextEntry(entry);
    });
    const std::string text = Saved(writer);
    EXPECT_TRUE(BracesBalance(text));
    const size_t box = text.find("{\\shptxt ");
    ASSERT_NE(box, std::string::npos) << text;
    // What the box's text says, in order: texts and the words that end
    // paragraphs, cells and rows.
    std::string shape;
    const std::regex token("\\\\(par|cell|nestcell|row|nestrow|itap\\d|cellx\\d+)(?![a-z])|"
                           "\\\\[a-z]+-?\\d* ?|\\{\\\\\\*\\\\nesttableprops|([A-Za-z0-9]+)");
    const std::string inside = text.substr(box + 9);
    for (auto it = std::sregex_iterator(inside.begin(), inside.end(), token); it != std::sregex_iterator();
         ++it) {
        if ((*it)[1].matched)
            shape += (*it)[1].str() + " ";
        else if ((*it)[2].matched)
            shape += (*it)[2].str() + " ";
    }
    EXPECT_EQ(shape, "Before par itap1 A cell itap1 B cell itap1 Z cell cellx600 cellx1800 cellx2200 row "
                     "itap1 C cell itap2 Q1 nestcell itap2 120 nestcell cellx500 cellx1000 nestrow par "
                     "itap2 Q2 nestcell itap2 140 nestcell cellx500 cellx1000 nestrow par itap1 cell "
                     "itap1 cell cellx600 cellx1800 cellx2200 row After par ");
}

TEST(RtfLineSpacing, TheMostNegativeOfCellAndRuns) {
    struct Case {
        int lineSpace;
        int size;
        const char16_t* face;
        std::vector<int> runSizes;
        int expected;
    } cases[] = {
        {0, 10, u"Arial", {}, -200}, {2, 10, u"Arial", {}, -240},      {0, 10, u"맑은 고딕", {}, -240},
        {3, 8, u"Arial", {}, -208},  {0, 8, u"Arial", {-1, 12}, -240}, {0, -1, u"Arial", {}, -200},
    };
    for (const Case& c : cases) {
        RtfTableCell cell;
        cell.format.lineSpace = c.lineSpace;
        cell.format.fontSize = c.size;
        cell.format.face = CString(c.face);
        for (int size : c.runSizes) {
            RtfBlock run;
            run.size = size;
            cell.format.runs.push_back(run);
        }
        EXPECT_EQ(cell.LineSpacingTwips(), c.expected) << c.lineSpace << " " << c.size;
    }
}

TEST(RtfLanguage, ArabicParagraphsRunRightToLeft) {
    CDC reference;
    RtfWriter writer(&reference, A4(), CString("Arabic"));
    writer.NewPage();
    auto dc = writer.CreateDC();
    dc->SetFont(CString("Arial"), 0, 10);
    dc->SetBorder(nullptr);
    dc->AddText(0.0, 0.0, 50.0, 20.0, CString(u"مرحبا"), nullptr, EntryMargins{});
    dc->AddText(50.0, 0.0, 50.0, 20.0, CString(u"two"), nullptr, EntryMargins{});
    dc->FlushPage();
    const std::string text = Saved(writer);
    EXPECT_EQ(Count(text, "\\rtlpar "), 2u);
}

TEST(RtfOutput, AFailingSinkFailsTheSave) {
    CDC reference;
    RtfWriter writer(&reference, A4(), CString());
    writer.NewPage();
    int calls = 0;
    EXPECT_EQ(writer.TrySave([&](const uint8_t*, size_t) {
        ++calls;
        return ENOSPC;
    }),
              ENOSPC);
    EXPECT_EQ(calls, 1);
}

// Pages written into the work file as the next page starts give the file,
// byte for byte, that the same pages kept in memory give: tables, shapes
// and pictures, faces and colours first used on late pages (the tables at
// the head of the file take them), shape ids counted over the whole file.
TEST(RtfOutput, SpooledPagesWriteTheSameFile) {
    RtfDocument spooled;
    RtfDocument whole(false);
    CDC reference;
    RtfPageDevice spooledDc(&reference, spooled);
    RtfPageDevice wholeDc(&reference, whole);
    constexpr int kPages = 200;
    for (int i = 0; i < kPages; ++i) {
        for (RtfPageDevice* dc : {&spooledDc, &wholeDc}) {
            RtfDocument& document = dc == &spooledDc ? spooled : whole;
            if (i > 0)
                document.NewPage();
            dc->SetFontColor(RGB(i % 7 * 30, 0, i / 20));
            dc->SetFont(i % 50 == 49 ? CString(u"바탕") : CString("Arial"), 0, 10);
            dc->SetHAlign(0);
            dc->SetVAlign(0);
            dc->SetBorder(nullptr);
            for (int row = 0; row < 8; ++row)
                dc->AddText(0.0, 20.0 * row, 150.0, 20.0,
                            CString::FromUtf8("row " + std::to_string(i + 1) + "." + std::to_string(row)),
                            nullptr, EntryMargins{});
            if (i % 3 != 0)
                dc->AddLine(0.0, 200.0, 100.0, 0.0, 0, 0, 1, 0, 0);
            dc->FlushPage();
        }
    }
    EXPECT_EQ(spooled.GetPageCount(), kPages);
    const auto written = [](const RtfDocument& document) {
        std::string text;
        RtfOutputStream out([&](const uint8_t* data, size_t count) {
            text.append(reinterpret_cast<const char*>(data), count);
            return 0;
        });
        document.Write(out);
        return text;
    };
    const std::string text = written(whole);
    EXPECT_NE(text.find("row 200.7"), std::string::npos);
    EXPECT_NE(text.find("\\u-17388?"), std::string::npos);
    EXPECT_TRUE(written(spooled) == text);
    // Written again, the same.
    EXPECT_TRUE(written(spooled) == text);
}

} // namespace rtf_writer_test
