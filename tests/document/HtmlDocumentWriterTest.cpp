// The HTML file of a page document: tidy finds no error in it, the pages'
// text is in it, pictures are linked beside it or embedded, the document is
// unchanged by writing it, and a failed write leaves nothing behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "document/DocumentTestSupport.h"
#include "document/HtmlDocumentWriter.h"
#include "platform/Notifier.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"
#include "supporter/TempFileManager.h"

using namespace zeldoctest;

namespace {

std::string HtmlReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

size_t HtmlCount(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

std::unique_ptr<ZelShapeItem> HtmlRectangle(ZelDoc& doc, int x, int y, int width, int height, int thickness) {
    auto box = std::make_unique<ZelRectangleItem>();
    box->id = u"R";
    box->x = x;
    box->y = y;
    box->width = width;
    box->height = height;
    box->lineid = doc.AddLine(0, thickness, doc.AddColor(RGB(0, 128, 0)));
    box->backcolorid = doc.AddColor(RGB(240, 240, 240));
    return box;
}

std::unique_ptr<ZelShapeItem> HtmlLine(ZelDoc& doc, int x, int y, int width, int height) {
    auto line = std::make_unique<ZelLineItem>();
    line->id = u"L";
    line->x = x;
    line->y = y;
    line->width = width;
    line->height = height;
    line->lineid = doc.AddLine(0, 2, doc.AddColor(RGB(0, 0, 0)));
    return line;
}

std::unique_ptr<ZelTextItem> HtmlText(ZelDoc& doc, int x, int y, int width, int height, const CString& text) {
    auto item = MakeText(doc, u"T", x, y, text);
    item->width = width;
    item->height = height;
    return item;
}

// The embedded picture "logo" and an item showing it.
std::unique_ptr<ZelImageItem> HtmlLogo(ZelDoc& doc) {
    doc.AddPicture(u"logo", CString(), SmallPicture(), 50, 30, false, true);
    auto picture = std::make_unique<ZelImageItem>();
    picture->id = u"I1";
    picture->x = 400;
    picture->y = 200;
    picture->width = 50;
    picture->height = 30;
    picture->imageid = u"logo";
    return picture;
}

// Draws every chart as the same small picture at a fixed place: the
// document's picture with one pixel of its own, so that it is a file of its
// own beside the document's.
class HtmlStubChartPainter : public IHtmlChartPainter {
public:
    bool PaintChart(const ZelChartComponent& /*chart*/, HtmlChartPicture& picture) override {
        picture.x = 300;
        picture.y = 400;
        picture.width = 90;
        picture.height = 60;
        std::unique_ptr<CxImage> chart = SmallPicture();
        chart->SetPixelColor(0, 0, RGBQUAD{1, 2, 3, 255});
        chart->Encode(picture.png, CXIMAGE_FORMAT_PNG);
        return true;
    }
};

// Three pages: text with Korean and markup characters, overlapping text,
// thin and thick rectangles, lines of each direction, an embedded and an
// addressed picture, items the file leaves out, and a chart.
std::unique_ptr<ZelDoc> HtmlSampleDocument() {
    auto doc = std::make_unique<ZelDoc>();
    doc->SetWidth(595);
    doc->SetHeight(842);
    doc->SetMarginLeft(20);
    doc->SetMarginRight(20);

    ZelPage* page1 = doc->AddPage();
    page1->AddTextItem(HtmlText(*doc, 20, 30, 200, 20, u"매출 보고서 <2026> & \"Q1\""));
    page1->AddTextItem(HtmlText(*doc, 220, 30, 100, 20, u"a<b & c"));
    page1->AddTextItem(HtmlText(*doc, 20, 30, 200, 20, u"겹친 글"));
    page1->AddShapeItem(HtmlRectangle(*doc, 20, 60, 150, 40, 1));
    page1->AddShapeItem(HtmlRectangle(*doc, 200, 60, 150, 40, 3));
    page1->AddShapeItem(HtmlLine(*doc, 50, 120, 0, 100));
    page1->AddShapeItem(HtmlLine(*doc, 60, 130, 200, 0));
    page1->AddShapeItem(HtmlLine(*doc, 60, 130, 200, 50));
    page1->AddImageItem(HtmlLogo(*doc));
    page1->AddChartComponent(std::make_unique<ZelChartComponent>());

    ZelPage* page2 = doc->AddPage();
    page2->AddTextItem(HtmlText(*doc, 0, 0, 300, 20, u"둘째 쪽\n두 줄"));
    doc->AddImage(u"remote", u"http://example.test/a b.png?x=1&y='2'", 40, 40, true, false);
    auto remote = std::make_unique<ZelImageItem>();
    remote->id = u"I2";
    remote->y = 40;
    remote->width = 40;
    remote->height = 40;
    remote->imageid = u"remote";
    page2->AddImageItem(std::move(remote));
    auto circle = std::make_unique<ZelCircleItem>();
    circle->width = 40;
    circle->height = 40;
    circle->lineid = doc->AddLine(0, 1, doc->AddColor(RGB(0, 0, 0)));
    page2->AddShapeItem(std::move(circle));

    ZelPage* page3 = doc->AddPage();
    page3->AddTextItem(HtmlText(*doc, 0, 0, 300, 20, u"third page\u0001\u000b"));
    return doc;
}

struct HtmlRun {
    std::string path;
    std::string html;
    HtmlWriteStatus status;
    CString failure; // the file error handed to the caller
};

HtmlRun HtmlWrite(const ZelDoc& doc, const std::string& folder, int first, int last, bool include = false,
                  IHtmlChartPainter* painter = nullptr) {
    HtmlRun run;
    run.path = folder + "/report.html";
    run.status = WriteHtmlDocument(doc, CString::FromUtf8(run.path), first, last, include, painter, nullptr,
                                   &run.failure);
    run.html = HtmlReadFile(run.path);
    return run;
}

// Pages that each bring resources of their own (a font size, a colour, a
// border thick or thin), and the first a picture; `done` is called as each
// page is complete, before the next one exists.
void HtmlGrowingDocument(ZelDoc& doc, int pages, const std::function<void(ZelPage&)>& done) {
    doc.SetWidth(595);
    doc.SetHeight(842);
    for (int n = 1; n <= pages; ++n) {
        ZelPage* page = doc.AddPage();
        page->pagenum = n;
        for (int row = 0; row < 4; ++row) {
            const std::string key = std::to_string(n * 10 + row);
            auto text = HtmlText(doc, 20, 30 + row * 20, 200, 20, CString::FromUtf8("row " + key + " <&>"));
            text->fontid = doc.AddFont(u"Arial", row % 4, 8 + n % 9);
            text->forecolorid = doc.AddColor(RGB(n % 256, row * 40, 0));
            text->border = doc.AddBorder(doc.AddLine(0, 1 + (n + row) % 3, doc.AddColor(RGB(0, 0, n % 256))),
                                         CString(), CString(), CString(), CString(), CString());
            page->AddTextItem(std::move(text));
        }
        page->AddTextItem(HtmlText(doc, 300, 30, 100, 20, u"page ^page^ of ^totalpage^"));
        page->AddShapeItem(HtmlRectangle(doc, 20, 200, 150, 40, 1 + n % 3));
        if (n == 1)
            page->AddImageItem(HtmlLogo(doc));
        done(*page);
    }
}

TEST(HtmlDocumentWriter, PagesWrittenAsTheyAreDoneMakeTheFileOfTheWholeDocument) {
    for (int pages : {1, 3}) {
        zeltest::ScratchFolder whole;
        zeltest::ScratchFolder streamed;
        ZelDoc kept;
        HtmlGrowingDocument(kept, pages, [](ZelPage&) {});
        const HtmlRun reference = HtmlWrite(kept, whole.Path(), 0, 0);
        ASSERT_EQ(reference.status, HtmlWriteStatus::Ok);

        ZelDoc doc;
        const std::string path = streamed.Path() + "/report.html";
        HtmlDocumentWriter writer(doc, CString::FromUtf8(path));
        ASSERT_EQ(writer.BeginStream(pages), HtmlWriteStatus::Ok);
        HtmlGrowingDocument(doc, pages, [&](ZelPage& page) {
            writer.StreamPage(page);
            page.ReleaseContent();
        });
        ASSERT_EQ(writer.FinishStream(), HtmlWriteStatus::Ok);
        EXPECT_EQ(HtmlReadFile(path), reference.html) << pages << " pages";
        EXPECT_EQ(HtmlReadFile(streamed.Path() + "/report.files/image0.png"),
                  HtmlReadFile(whole.Path() + "/report.files/image0.png"));
        EXPECT_EQ(doc.GetPages().GetAt(0)->items.GetCount(), 0);
    }
}

TEST(HtmlDocumentWriter, AStreamGivenUpLeavesNoFileAndNoPictures) {
    zeltest::ScratchFolder folder;
    const std::string path = folder.Path() + "/report.html";
    {
        ZelDoc doc;
        HtmlDocumentWriter writer(doc, CString::FromUtf8(path));
        ASSERT_EQ(writer.BeginStream(2), HtmlWriteStatus::Ok);
        HtmlGrowingDocument(doc, 1, [&](ZelPage& page) { writer.StreamPage(page); });
        EXPECT_TRUE(std::filesystem::exists(folder.Path() + "/report.files/image0.png"));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/report.files"));
}

TEST(HtmlDocumentWriter, ALongStreamedFileReadsBackWithEveryText) {
    ZEL_REQUIRE_PROGRAM("python3");
    zeltest::ScratchFolder folder;
    const int pages = 300;
    const std::string path = folder.Path() + "/report.html";
    ZelDoc doc;
    HtmlDocumentWriter writer(doc, CString::FromUtf8(path));
    writer.SetIncludeImages(true);
    ASSERT_EQ(writer.BeginStream(pages), HtmlWriteStatus::Ok);
    HtmlGrowingDocument(doc, pages, [&](ZelPage& page) {
        writer.StreamPage(page);
        page.ReleaseContent();
    });
    ASSERT_EQ(writer.FinishStream(), HtmlWriteStatus::Ok);
    // Python's own HTML parser reads the texts of the cells.
    const char* script = R"(import sys
from html.parser import HTMLParser
class Texts(HTMLParser):
    def __init__(self):
        super().__init__()
        self.texts = []
    def handle_data(self, data):
        if data.strip():
            self.texts.append(data.strip())
p = Texts()
p.feed(open(sys.argv[1], encoding='utf-8').read())
p.close()
rows = [t for t in p.texts if t.startswith('row ')]
pages = [t for t in p.texts if t.startswith('page ')]
print(len(rows), rows[0], rows[-1], len(pages), pages[0], pages[-1]))";
    const zeltest::ProcessResult result = zeltest::RunProgram({zeltest::PythonProgram(), "-c", script, path});
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(zeltest::TrimmedOutput(result.output),
              "1200 row 10 <&> row 3003 <&> 300 page 1 of 300 page 300 of 300");
}

TEST(HtmlDocumentWriter, WritesValidHtmlWithTheTextLinkedPicturesAndAnUnchangedDocument) {
    zeltest::ScratchFolder folder;
    std::unique_ptr<ZelDoc> doc = HtmlSampleDocument();
    std::string before = doc->SaveZrfXml();
    HtmlStubChartPainter painter;
    HtmlRun run = HtmlWrite(*doc, folder.Path(), 0, 0, false, &painter);
    ASSERT_EQ(run.status, HtmlWriteStatus::Ok);

    EXPECT_EQ(doc->SaveZrfXml(), before) << "writing HTML changed the document";
    EXPECT_EQ(run.html.rfind("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"", 0), 0u);
    EXPECT_EQ(run.html.size() - run.html.rfind("</html>"), 7u);
    EXPECT_EQ(HtmlCount(run.html, "<div style=\"position: relative; width:556pt; height:843pt;"), 3u);
    EXPECT_EQ(HtmlCount(run.html, "page-break-before:always"), 2u);
    EXPECT_LT(run.html.find("position: relative"), run.html.find("page-break-before"));

    for (const char* text : {"매출 보고서 &lt;2026&gt; &amp; &quot;Q1&quot;", "a&lt;b &amp; c", "겹친 글",
                             "둘째 쪽\n두 줄", "third page"})
        EXPECT_NE(run.html.find(text), std::string::npos) << text;
    EXPECT_EQ(run.html.find_first_of(std::string("\x01\x0b", 2)), std::string::npos);
    // The item lying on another is drawn by a second table over the first.
    EXPECT_LT(run.html.find("매출 보고서"), run.html.find("겹친 글"));
    EXPECT_EQ(HtmlCount(run.html.substr(0, run.html.find("page-break-before")), "<table id=zeltable style="),
              2u);
    // Lines: vertical and horizontal boxes, their pens as wide as the page
    // draws them (half a point per unit); the sloped one and the circle
    // are drawings in boxes of their own.
    EXPECT_NE(run.html.find("<div id=zeldiv style=\"top:120pt; left:50pt; width:2pt; height:100pt; "
                            "border-left:1pt solid RGB(0,0,0);\"></div>"),
              std::string::npos);
    EXPECT_NE(run.html.find("top:130pt; left:60pt; width:200pt; height:2pt; border-top:"), std::string::npos);
    EXPECT_EQ(HtmlCount(run.html, "<div id=zeldiv style=\"top:"), 2u + 4u + 2u);
    EXPECT_NE(run.html.find("<line x1=\"0\" y1=\"0\" x2=\"200\" y2=\"50\""), std::string::npos);
    EXPECT_NE(run.html.find("<ellipse cx=\"20\" cy=\"20\" rx=\"19.5\" ry=\"19.5\""), std::string::npos);
    // The thick rectangle: an inner cell 3 points lower, with a thinner line.
    EXPECT_NE(run.html.find("border:2px solid RGB(0,128,0); height:37pt;"), std::string::npos);

    // Pictures beside the file, linked by relative address; a picture named
    // by a server address keeps it, escaped.
    EXPECT_NE(run.html.find("<img src =\"report.files/image0.png\""), std::string::npos);
    EXPECT_NE(run.html.find("<img src=\"report.files/chart1_0.png\""), std::string::npos);
    EXPECT_NE(run.html.find("url('http://example.test/a b.png?x=1\\26 y=\\27 2\\27 ')"), std::string::npos);
    for (const char* file : {"/report.files/image0.png", "/report.files/chart1_0.png"}) {
        ASSERT_TRUE(std::filesystem::exists(folder.Path() + file)) << file;
        if (zeltest::HaveChecker("pngcheck")) {
            int status = -1;
            zeltest::RunCommand("pngcheck -q " + zeltest::ShellQuote(folder.Path() + file), &status);
            EXPECT_EQ(status, 0) << file;
        }
    }

    if (zeltest::HaveChecker("tidy")) {
        zeltest::ProcessResult tidy = zeltest::RunProgram({"tidy", "-q", "-e", run.path});
        // 2 is tidy's status for errors; warnings (1) are about the layout's
        // deliberate shared ids and presentational attributes.
        EXPECT_LT(tidy.status, 2) << tidy.errors;
        EXPECT_GE(tidy.status, 0);
        EXPECT_EQ(tidy.errors.find("Error:"), std::string::npos) << tidy.errors;
    }
}

TEST(HtmlDocumentWriter, EmbedsPicturesWhenAskedAndLeavesNoFolder) {
    zeltest::ScratchFolder folder;
    std::unique_ptr<ZelDoc> doc = HtmlSampleDocument();
    HtmlStubChartPainter painter;
    HtmlRun run = HtmlWrite(*doc, folder.Path(), 1, 1, true, &painter);
    ASSERT_EQ(run.status, HtmlWriteStatus::Ok);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/report.files"));
    EXPECT_EQ(HtmlCount(run.html, "src =\"data:image/png;base64,iVBORw0KGgo"), 1u);
    EXPECT_EQ(HtmlCount(run.html, "src=\"data:image/png;base64,iVBORw0KGgo"), 1u);
    // Only the first page.
    EXPECT_EQ(HtmlCount(run.html, "position: relative"), 1u);
}

TEST(HtmlDocumentWriter, PictureLinksEscapeTheFileName) {
    zeltest::ScratchFolder folder;
    std::unique_ptr<ZelDoc> doc = HtmlSampleDocument();
    std::string path = folder.Path() + "/매출 #1?.v2.html";
    ASSERT_EQ(WriteHtmlDocument(*doc, CString::FromUtf8(path), 1, 1, false), HtmlWriteStatus::Ok);
    std::string html = HtmlReadFile(path);
    EXPECT_NE(html.find("src =\"%EB%A7%A4%EC%B6%9C%20%231%3F.v2.files/image0.png\""), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder.Path() + "/매출 #1?.v2.files/image0.png"));
}

TEST(HtmlDocumentWriter, PageRangeIsCutToTheDocument) {
    zeltest::ScratchFolder folder;
    std::unique_ptr<ZelDoc> doc = HtmlSampleDocument();
    struct Case {
        int first, last;
        size_t blocks;
        const char* present;
        const char* absent;
    } cases[] = {
        {2, 9, 2, "third page", "a&lt;b"},
        {3, 3, 1, "third page", "둘째"},
        {4, 9, 0, "</head>\n</html>", "position: relative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        HtmlRun run = HtmlWrite(*doc, folder.Path(), c.first, c.last);
        ASSERT_EQ(run.status, HtmlWriteStatus::Ok);
        EXPECT_EQ(HtmlCount(run.html, "position: relative"), c.blocks);
        EXPECT_NE(run.html.find(c.present), std::string::npos);
        EXPECT_EQ(run.html.find(c.absent), std::string::npos);
    }
}

// A page document keeps its page-number placeholders until a page is put
// out; the file shows each page's numbers, the document keeps its texts.
TEST(HtmlDocumentWriter, PageNumberPlaceholdersAreFilledInPerPage) {
    zeltest::ScratchFolder folder;
    ZelDoc doc;
    doc.SetWidth(595);
    doc.SetHeight(842);
    for (int n = 0; n < 3; ++n)
        doc.AddPage()->AddTextItem(HtmlText(doc, 0, 0, 300, 20, u"P=^page^/^totalpage^"));
    HtmlRun run = HtmlWrite(doc, folder.Path(), 2, 3);
    ASSERT_EQ(run.status, HtmlWriteStatus::Ok);
    EXPECT_EQ(run.html.find('^'), std::string::npos) << run.html;
    EXPECT_EQ(HtmlCount(run.html, ">P=2/3<"), 1u) << run.html;
    EXPECT_EQ(HtmlCount(run.html, ">P=3/3<"), 1u) << run.html;
    EXPECT_EQ(static_cast<const ZelTextItem*>(doc.GetPage(2)->items.GetAt(0))->text,
              CString(u"P=^page^/^totalpage^"));
}

// The cell of each text carries what the page draws of it: spacing, margins,
// direction and the check-box state in its style and text, and a wrapped
// text the lines the text engine broke it into.
TEST(HtmlDocumentWriter, TextCellsCarrySpacingMarginsDirectionCheckBoxesAndEngineLines) {
    zeltest::ScratchFolder folder;
    ZelDoc doc;
    doc.SetWidth(595);
    doc.SetHeight(842);
    ZelPage* page = doc.AddPage();
    const CString words(u"WRAPSTART words that are far too long for this narrow box WRAPEND");
    struct Case {
        const char16_t* text;
        void (*set)(ZelTextItem&);
        const char* css; // in the cell's style, or null
    };
    const Case cases[] = {
        {u"SPACED", [](ZelTextItem& t) { t.textspace = 4; }, "letter-spacing:4pt; "},
        {u"LINES", [](ZelTextItem& t) { t.linespace = 8; }, "line-height:calc(1.15em + 8pt); "},
        {u"MARGINS",
         [](ZelTextItem& t) {
             t.marginleft = 24;
             t.margintop = 8;
         },
         "padding:8pt 0pt 0pt 24pt; "},
        {u"COLUMNS", [](ZelTextItem& t) { t.textdirection2 = 1; }, "writing-mode:vertical-rl; "},
        {u"TURNED", [](ZelTextItem& t) { t.textdirection2 = 2; }, "text-orientation:sideways; "},
        {u"TICKED",
         [](ZelTextItem& t) {
             t.ischeckbox = 1;
             t.checkflag = 1;
         },
         nullptr},
        {u"EMPTYBOX", [](ZelTextItem& t) { t.ischeckbox = 1; }, nullptr},
        {u"PLAIN", [](ZelTextItem&) {}, nullptr},
    };
    int y = 0;
    for (const Case& c : cases) {
        auto item = HtmlText(doc, 0, y, 200, 20, c.text);
        c.set(*item);
        page->AddTextItem(std::move(item));
        y += 30;
    }
    auto wrapped = HtmlText(doc, 0, y, 110, 60, words);
    wrapped->iswordwrap = 1;
    page->AddTextItem(std::move(wrapped));
    page->AddTextItem(HtmlText(doc, 300, y, 110, 60, words));

    HtmlRun run = HtmlWrite(doc, folder.Path(), 0, 0);
    ASSERT_EQ(run.status, HtmlWriteStatus::Ok);
    auto cellOf = [&](const std::string& marker) {
        size_t at = run.html.find(marker);
        return at == std::string::npos ? std::string()
                                       : run.html.substr(run.html.rfind("<td", at),
                                                         at - run.html.rfind("<td", at) + marker.size());
    };
    for (const Case& c : cases) {
        const std::string cell = cellOf(CString(c.text).ToUtf8());
        ASSERT_FALSE(cell.empty()) << CString(c.text).ToUtf8();
        if (c.css) {
            EXPECT_NE(cell.find(c.css), std::string::npos) << cell;
        }
    }
    EXPECT_NE(cellOf("TICKED").find(">\u2611\u00A0TICKED"), std::string::npos) << cellOf("TICKED");
    EXPECT_NE(cellOf("EMPTYBOX").find(">\u2610\u00A0EMPTYBOX"), std::string::npos) << cellOf("EMPTYBOX");
    const std::string plain = cellOf("PLAIN");
    for (const char* none : {"letter-spacing", "line-height", "padding", "writing-mode", "\u2610", "\u2611"})
        EXPECT_EQ(plain.find(none), std::string::npos) << none << " in " << plain;

    // The wrapped text keeps every word, on several lines none of them
    // longer than the box holds; the same text unwrapped stays on one line.
    size_t first = run.html.find("WRAPSTART");
    size_t end = run.html.find("WRAPEND", first) + 7;
    std::string lines = run.html.substr(first, end - first);
    EXPECT_GE(std::count(lines.begin(), lines.end(), '\n'), 3) << lines;
    std::string joined = lines;
    std::replace(joined.begin(), joined.end(), '\n', ' ');
    EXPECT_EQ(CString::FromUtf8(joined), words) << lines;
    size_t second = run.html.find("WRAPSTART", end);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(run.html.substr(second, words.GetLength()), words.ToUtf8());
}

TEST(HtmlDocumentWriter, StyleSheetFromTheResources) {
    zeltest::ScratchFolder folder;
    ZelDoc doc;
    doc.AddPage();
    doc.AddFont(u"Arial", 3, 10);
    doc.AddFont(u"맑은 고딕", 0, 9);
    doc.AddFont(u"x</style><script>\"'", 1, 8);
    doc.AddFont(u"3D Face", 0, 8);
    doc.AddColor(RGB(153, 102, 51));
    CString black = doc.AddColor(RGB(0, 0, 0));
    CString thick = doc.AddLine(0, 3, black);
    CString thin = doc.AddLine(0, 1, black);
    CString none = doc.AddLine(1, 0, black);
    doc.AddBorder(thick, thick, thick, thick, CString(), CString());
    doc.AddBorder(thin, thin, thin, thin, CString(), CString());
    doc.AddBorder(thin, thin, thick, thin, CString(), CString());
    doc.AddBorder(thin, none, thin, thin, CString(), CString());

    HtmlRun run = HtmlWrite(doc, folder.Path(), 0, 0);
    ASSERT_EQ(run.status, HtmlWriteStatus::Ok);
    const char* rules[] = {
        ".font_0 { font-family: Arial; font-style: italic; font-weight: bold; font-size: 10pt; }\n",
        ".font_1 { font-family: 맑은 고딕; font-style: normal; font-weight: normal; font-size: 9pt; }\n",
        ".font_2 { font-family: \"x\\3C /style\\3E \\3C script\\3E \\22 \\27 \"; font-style: normal; "
        "font-weight: bold; font-size: 8pt; }\n",
        ".font_3 { font-family: \"3D Face\";",
        ".bcolor_0 { background-color: RGB(153,102,51); } .fcolor_0 { color: RGB(153,102,51); }\n",
        ".border_0 { border: 3px solid RGB(0,0,0); }\n.border_0_i { border: 2px solid RGB(0,0,0); }\n",
        ".border_1 { border: 1px solid RGB(0,0,0); }\n",
        // Left side thick: split into a 1px outer and a 2px inner rule.
        ".border_2 { border-left:1px solid RGB(0,0,0); border-right:1px solid RGB(0,0,0); border-top:1px "
        "solid "
        "RGB(0,0,0); border-bottom:1px solid RGB(0,0,0); }\n.border_2_i { border-left:2px solid RGB(0,0,0); "
        "}\n",
        ".border_3 { border-left: 1px solid RGB(0,0,0); border-right: 1px solid RGB(0,0,0); border-top: 1px "
        "solid RGB(0,0,0); border-bottom: 0px dotted RGB(0,0,0); }\n",
    };
    for (const char* rule : rules)
        EXPECT_NE(run.html.find(rule), std::string::npos) << rule << "\n" << run.html;
    EXPECT_EQ(run.html.find("border_1_i"), std::string::npos);
    EXPECT_EQ(HtmlCount(run.html, "</style>"), 1u);

    // Ids from a file can hold anything: class names keep to safe
    // characters in the style sheet and in the cells alike.
    ZrfLoadResult odd = ZelDoc::LoadZrfText(
        u"<Doc pagecount=\"1\"><Fontobj id=\"a b&quot;&lt;\" name=\"Arial\" style=\"0\" size=\"9\"/>"
        u"<Page pagenum=\"1\"><Fontid>a b\"&lt;</Fontid><Item classname=\"ZelTextItem\" x=\"0\" y=\"0\" "
        u"width=\"50\" height=\"10\"><Text fontid=\"a b&quot;&lt;\">odd</Text></Item></Page></Doc>");
    ASSERT_TRUE(odd);
    HtmlRun oddRun = HtmlWrite(*odd.root, folder.Path(), 0, 0);
    EXPECT_NE(oddRun.html.find(".font_a-20b-22-3C { font-family: Arial;"), std::string::npos) << oddRun.html;
}

TEST(HtmlDocumentWriter, GridTablesWithSpansAndEmptyCells) {
    zeltest::ScratchFolder folder;
    struct Case {
        const char* name;
        std::vector<std::array<int, 4>> boxes; // x, y, width, height
        std::vector<std::string> expected;
        std::vector<std::string> absent;
    } cases[] = {
        {"side by side",
         {{0, 10, 100, 20}, {100, 10, 150, 20}, {250, 10, 50, 20}},
         {"<div id=zeldiv style=\"top:10pt; left:0pt;\"><table id=zeltable style=\"width:300pt; "
          "height:20pt;\">"
          "<tr style=\"height:19pt;\">\n"},
         {"<tr style=\"height:0pt\">", "colspan"}},
        {"stacked",
         {{0, 0, 100, 20}, {0, 20, 200, 20}},
         {"<tr style=\"height:0pt\">\n<td id=zeltd width=100pt></td>\n<td id=zeltd width=100pt></td>\n</tr>",
          "<td id=zeltd></td>\n</tr>", "\" colspan=2>"},
         {}},
        {"empty cells",
         {{0, 0, 10, 10},
          {10, 0, 10, 10},
          {20, 0, 10, 10},
          {30, 0, 10, 10},
          {0, 10, 10, 10},
          {0, 20, 10, 10},
          {20, 20, 20, 10}},
         {"<td id=zeltd colspan=3></td>\n</tr>", "<td id=zeltd></td>\n<td id=zeltd class="},
         {}},
        {"spanning block",
         {{0, 0, 20, 30},
          {20, 0, 10, 30},
          {30, 0, 10, 10},
          {30, 10, 10, 10},
          {30, 20, 10, 10},
          {0, 30, 10, 10},
          {10, 30, 20, 10}},
         {"\" colspan=2 rowspan=3>", "\"  rowspan=3>", "\" colspan=2>"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZelDoc doc;
        ZelPage* page = doc.AddPage();
        for (const auto& box : c.boxes)
            page->AddTextItem(HtmlText(doc, box[0], box[1], box[2], box[3], u"x"));
        // An item of no width or height takes no cell and is not written.
        page->AddTextItem(HtmlText(doc, c.boxes[0][0], c.boxes[0][1], 0, 0, u"zero"));
        HtmlRun run = HtmlWrite(doc, folder.Path(), 0, 0);
        ASSERT_EQ(run.status, HtmlWriteStatus::Ok);
        for (const std::string& piece : c.expected)
            EXPECT_NE(run.html.find(piece), std::string::npos) << piece << "\n" << run.html;
        for (const std::string& piece : c.absent)
            EXPECT_EQ(run.html.find(piece), std::string::npos) << piece;
        EXPECT_EQ(run.html.find("zero"), std::string::npos);
        EXPECT_EQ(HtmlCount(run.html, "<table"), 1u);
    }
}

TEST(HtmlDocumentWriter, APageOfManyItemsIsWrittenAsSeveralTables) {
    zeltest::ScratchFolder folder;
    ZelDoc doc;
    ZelPage* page = doc.AddPage();
    const int count = 1200;
    for (int i = 0; i < count; ++i)
        page->AddTextItem(HtmlText(doc, (i % 40) * 10, (i / 40) * 10, 10, 10, FormatString(u"<%d>", i)));
    HtmlRun run = HtmlWrite(doc, folder.Path(), 0, 0);
    ASSERT_EQ(run.status, HtmlWriteStatus::Ok);
    EXPECT_EQ(HtmlCount(run.html, "<table id=zeltable style="), 3u);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(HtmlCount(run.html, "&lt;" + std::to_string(i) + "&gt;"), 1u) << i;
}

TEST(HtmlDocumentWriter, FailedWriteLeavesTheOldFileAndNoPictures) {
    zeltest::ScratchFolder folder;
    RecordingMessageSink messages;
    platform::ScopedMessageSink scoped(&messages);
    std::unique_ptr<ZelDoc> doc = HtmlSampleDocument();

    HtmlRun missing = HtmlWrite(*doc, folder.Path() + "/no/such/folder", 0, 0);
    EXPECT_EQ(missing.status, HtmlWriteStatus::WriteFailed);
    EXPECT_FALSE(std::filesystem::exists(missing.path));
    // The caller gets the file error; the writer shows nothing itself.
    EXPECT_NE(missing.failure.Find(CString::FromUtf8(folder.Path() + "/no/such/folder")), -1)
        << missing.failure.ToUtf8();
    EXPECT_TRUE(messages.Texts().empty());

    // The chart's picture cannot be stored (a folder has its name): the
    // export fails after the page's picture was stored, and neither the new
    // page nor that picture remains.
    {
        std::ofstream(folder.Path() + "/report.html") << "old";
        std::filesystem::create_directory(folder.Path() + "/report.files");
        std::filesystem::create_directory(folder.Path() + "/report.files/chart1_0.png");
    }
    HtmlStubChartPainter painter;
    HtmlRun blocked = HtmlWrite(*doc, folder.Path(), 0, 0, false, &painter);
    EXPECT_EQ(blocked.status, HtmlWriteStatus::WriteFailed);
    EXPECT_EQ(blocked.html, "old");
    EXPECT_NE(blocked.failure.Find(u"chart1_0.png"), -1) << blocked.failure.ToUtf8();
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/report.files/image0.png"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path() + "/report.files"), {}), 1);
}

} // namespace

// Shapes a table cell cannot draw: each an SVG drawing in the item's box,
// with the pen, the fill and the dashes of its line.
TEST(HtmlDocumentWriter, ShapesAreDrawnWithTheirPenFillAndDashes) {
    zeltest::ScratchFolder folder;
    ZelDoc doc;
    ZelPage* page = doc.AddPage();
    struct Case {
        const char* kind;
        int lineType, thickness, direction, edge;
        const char* drawn;
    };
    const Case cases[] = {
        {"line", 0, 2, 0, 0,
         "<line x1=\"0\" y1=\"0\" x2=\"100\" y2=\"40\" fill=\"none\" stroke=\"RGB(0,0,255)\" "
         "stroke-width=\"1\" />"},
        {"line", 2, 1, 1, 0,
         "<line x1=\"0\" y1=\"40\" x2=\"100\" y2=\"0\" fill=\"none\" stroke=\"RGB(0,0,255)\" "
         "stroke-width=\"0.5\" stroke-dasharray=\"3 1\" />"},
        {"line", 1, 4, 0, 0, "stroke-width=\"2\" stroke-dasharray=\"2 2\""},
        {"ellipse", 0, 3, 0, 0,
         "<ellipse cx=\"50\" cy=\"20\" rx=\"49.5\" ry=\"19.5\" fill=\"RGB(0,200,255)\" "
         "stroke=\"RGB(0,0,255)\" stroke-width=\"1\" />"},
        {"rounded", 2, 4, 0, 20,
         "<rect x=\"1\" y=\"1\" width=\"98\" height=\"38\" rx=\"10\" ry=\"10\" "
         "fill=\"RGB(0,200,255)\" stroke=\"RGB(0,0,255)\" stroke-width=\"2\" "
         "stroke-dasharray=\"6 2\" />"},
        {"ellipse", -1, 1, 0, 0, "stroke=\"none\" stroke-width=\"0\" />"},
        // A line without thickness still shows, as thin as one of a unit.
        {"line", 0, 0, 0, 0, "stroke=\"RGB(0,0,255)\" stroke-width=\"0.5\" />"},
    };
    int y = 0;
    for (const Case& c : cases) {
        std::unique_ptr<ZelShapeItem> shape;
        if (std::string(c.kind) == "line") {
            auto line = std::make_unique<ZelLineItem>();
            line->linedir = c.direction;
            shape = std::move(line);
        } else if (std::string(c.kind) == "ellipse") {
            shape = std::make_unique<ZelCircleItem>();
        } else {
            auto box = std::make_unique<ZelRectangleItem>();
            box->edgetype = 1;
            box->edgewidth = c.edge;
            shape = std::move(box);
        }
        shape->x = 10;
        shape->y = y;
        shape->width = 100;
        shape->height = 40;
        shape->transparent = false;
        shape->backcolorid = doc.AddColor(RGB(0, 200, 255));
        shape->lineid = doc.AddLine(c.lineType, c.thickness, doc.AddColor(RGB(0, 0, 255)));
        page->AddShapeItem(std::move(shape));
        y += 50;
    }
    HtmlRun run = HtmlWrite(doc, folder.Path(), 0, 0);
    ASSERT_EQ(run.status, HtmlWriteStatus::Ok);
    for (const Case& c : cases)
        EXPECT_NE(run.html.find(c.drawn), std::string::npos) << c.drawn << "\n" << run.html;
    // A rounded rectangle is no table cell: its square corners would show.
    EXPECT_EQ(run.html.find("<table"), std::string::npos);
    EXPECT_NE(run.html.find("<div id=zeldiv style=\"top:200pt; left:10pt; width:100pt; height:40pt;\"><svg "),
              std::string::npos);
}

// An HTML item keeps the markup that shows its text; what could run script,
// fetch something or leave the item is not written.
TEST(HtmlDocumentWriter, HtmlItemKeepsItsShownMarkupOnly) {
    zeltest::ScratchFolder folder;
    ZelDoc doc;
    ZelPage* page = doc.AddPage();
    auto item = std::make_unique<ZelHtmlItem>();
    item->x = 20;
    item->y = 30;
    item->width = 300;
    item->height = 80;
    item->content =
        u"<h3>Region</h3><table border=\"1\"><tr><td onclick=\"steal()\">North</td>"
        u"<td style=\"color:red\">Q1 &lt;120&gt;</td></tr></table><script>alert(1)</script>"
        u"<p style=\"background:url(http://evil.test/x)\"><b>End</b> <a href=\"javascript:x\">link</a>"
        u"<img src=\"/etc/passwd\"><iframe src=\"x\">in</iframe></p></div></div><div>";
    page->AddHtmlItem(std::move(item));
    HtmlRun run = HtmlWrite(doc, folder.Path(), 0, 0);
    ASSERT_EQ(run.status, HtmlWriteStatus::Ok);
    const size_t start = run.html.find("<div id=zeldiv class=");
    ASSERT_NE(start, std::string::npos) << run.html;
    const std::string box = run.html.substr(start, run.html.find("</div>\n</div>", start) - start);
    EXPECT_NE(box.find("style=\"top:30pt; left:20pt; width:300pt; height:80pt;"), std::string::npos) << box;
    for (const char* kept : {"<h3>Region</h3>", "<table border=\"1\">", "<td>North</td>",
                             "<td style=\"color:red\">Q1 &lt;120&gt;</td>", "<p><b>End</b> link</p>"})
        EXPECT_NE(box.find(kept), std::string::npos) << kept << "\n" << box;
    for (const char* dropped :
         {"script", "alert", "onclick", "url(", "javascript", "<img", "passwd", "iframe", ">in<"})
        EXPECT_EQ(box.find(dropped), std::string::npos) << dropped << "\n" << box;
    // The item's own box closes after its markup, whatever the markup left open.
    EXPECT_EQ(HtmlCount(run.html, "<div"), HtmlCount(run.html, "</div>"));
}

// A picture recorded by path (a work file of the run, a file of the
// report's picture folder) is copied beside the page: no address in the
// file leads out of its picture folder; one that cannot be read is empty.
TEST(HtmlDocumentWriter, PicturesRecordedByPathAreCopiedBesideThePage) {
    zeltest::ScratchFolder folder;
    // Where the loader keeps a picture the definition carries.
    const CString work = MakeTempFilePath(CString("__$$resourceimg$$__logo"), CString("png"));
    ASSERT_FALSE(work.IsEmpty());
    ASSERT_TRUE(SmallPicture()->Save(work, CXIMAGE_FORMAT_PNG));
    struct Remove {
        CString path;
        ~Remove() { std::filesystem::remove(path.ToUtf8()); }
    } removeWork{work};
    ZelDoc doc;
    ZelPage* page = doc.AddPage();
    doc.AddImage(u"byPath", work, 40, 30, false, false);
    doc.AddImage(u"gone", CString::FromUtf8(folder.Path() + "/missing.png"), 40, 30, false, false);
    int x = 0;
    for (const char16_t* id : {u"byPath", u"gone"}) {
        auto picture = std::make_unique<ZelImageItem>();
        picture->x = x;
        picture->width = 40;
        picture->height = 30;
        picture->imageid = id;
        page->AddImageItem(std::move(picture));
        x += 50;
    }
    const std::string out = folder.Path() + "/out";
    std::filesystem::create_directories(out);
    HtmlRun run = HtmlWrite(doc, out, 0, 0);
    ASSERT_EQ(run.status, HtmlWriteStatus::Ok);
    EXPECT_NE(run.html.find("<img src =\"report.files/image0.png\""), std::string::npos) << run.html;
    EXPECT_NE(run.html.find("<img src =\"\""), std::string::npos) << run.html;
    EXPECT_EQ(run.html.find(folder.Path()), std::string::npos) << run.html;
    EXPECT_EQ(run.html.find(work.Left(work.ReverseFind(u'/')).ToUtf8()), std::string::npos) << run.html;
    EXPECT_EQ(run.html.find("resourceimg"), std::string::npos) << run.html;
    CxImage copied;
    ASSERT_TRUE(copied.Load(CString::FromUtf8(out + "/report.files/image0.png"), CXIMAGE_FORMAT_PNG));
    EXPECT_EQ(copied.GetWidth(), SmallPicture()->GetWidth());
}

// Text and class names as the file carries them: entities for the five
// markup characters, no control characters, UTF-8 with a surrogate pair
// kept whole even where a dropped character stood between its halves, and
// every byte of a name that is not a letter, digit or '_' as "-XX".
TEST(HtmlDocumentWriter, EscapedTextAndClassNames) {
    const struct {
        std::u16string text;
        std::string html;
    } texts[] = {
        {u"plain 123", "plain 123"},
        {u"a<b & 'c' \"d\">", "a&lt;b &amp; &#39;c&#39; &quot;d&quot;&gt;"},
        {u"a\x01"
         u"b\x7F"
         u"c\tline\r\n",
         "abc\tline\r\n"},
        {u"한글 text", "\xED\x95\x9C\xEA\xB8\x80 text"},
        {u"\xD83D\x0001\xDE00", "\xF0\x9F\x98\x80"},
        {u"\xD83D&x", "\xEF\xBF\xBD&amp;x"},
        {u"\xFFFE\xFFFFok", "ok"},
        {u"", ""},
    };
    for (const auto& c : texts)
        EXPECT_EQ(HtmlDocumentWriter::EscapeHtml(CString(c.text)), c.html) << c.html;

    const struct {
        const char* prefix;
        std::u16string id;
        std::string name;
    } names[] = {
        {"font_", u"12", "font_12"},         {"bcolor_", u"Back_1", "bcolor_Back_1"},
        {"border_", u"a b", "border_a-20b"}, {"border_", u"굵게", "border_-EA-B5-B5-EA-B2-8C"},
        {"fcolor_", u"", "fcolor_"},
    };
    for (const auto& c : names) {
        EXPECT_EQ(HtmlDocumentWriter::ClassName(c.prefix, CString(c.id)), c.name) << c.name;
        std::string appended = "x ";
        HtmlDocumentWriter::AppendClassName(appended, c.prefix, CString(c.id));
        EXPECT_EQ(appended, "x " + c.name);
    }
}
