// HTML values put out from laid-out runs and tables. No HTML parser takes
// part: the runs and tables are built here the way the HTML layout hands
// them over (x positions from the item's origin, widths measured in the
// run's font), and the tests look at what reaches the page, the recording
// device context and a writer.

#include "WriterPictureEntries.h"
#include "WriterShapeEntries.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "../../output/FakeDevices.h"
#include "ItemRecordingDevices.h"
#include "ItemTestSupport.h"
#include "export/OOXML/docx/DocxCDC.h"
#include "export/PDF/HaruPdfDevice.h"
#include "output/HtmlRuns.h"
#include "output/ReportFont.h"
#include "output/WriterDeviceContexts.h"
#include "platform/RecordingDC.h"
#include "repository/item/CReportItem.h"
#include "repository/item/ItemHtmlContent.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace {

class HtmlTestItem : public ReportItemOf<HtmlTestItem> {
public:
    using ReportItemOf::ReportItemOf;
};

constexpr COLORREF kHtmlTestYellow = RGB(255, 240, 120);

// An item of w x h at (0, 0) whose value is HTML; drawn at an origin, its
// content box starts one unit in (the missing border sides count 1).
std::unique_ptr<HtmlTestItem> HtmlTestMakeItem(int w, int h) {
    auto item = std::make_unique<HtmlTestItem>(itemtest::MakeProps("COLUMN", "html", 0, 0, w, h));
    item->SetValue(CString(u"<p>html</p>"));
    item->SetHtmlCodeProc(1);
    item->SetHAlign(0);
    item->SetVAlign(0);
    return item;
}

// Lays pieces of text out one after another on one line from x, as the HTML
// layout would: each run as wide as its text in its font. The last ends the
// line.
struct HtmlTestPiece {
    const char16_t* text;
    int style = 0;
    COLORREF color = 0;
    COLORREF back = 0;
    bool strike = false;
};

std::vector<HtmlTextRun> HtmlTestLine(double x, int line, const std::vector<HtmlTestPiece>& pieces,
                                      int size = 12) {
    CDC measuring;
    std::vector<HtmlTextRun> runs;
    for (const HtmlTestPiece& piece : pieces) {
        HtmlTextRun run;
        run.text = CString(piece.text);
        run.face = CString(u"NanumGothic");
        run.size = size;
        run.style = piece.style;
        run.color = piece.color;
        run.backColor = piece.back;
        run.strike = piece.strike;
        run.x = x;
        run.width = MeasureStringWidth(&measuring, run.face, run.style, size, run.text);
        run.height = size + 2;
        run.lineHeight = size + 4;
        run.lineNumber = line;
        x += run.width;
        runs.push_back(run);
    }
    runs.back().lineEnd = true;
    return runs;
}

void HtmlTestAppend(std::vector<HtmlTextRun>& runs, const std::vector<HtmlTextRun>& more) {
    runs.insert(runs.end(), more.begin(), more.end());
}

HtmlTextRun HtmlTestRule(int line) {
    HtmlTextRun run;
    run.rule = true;
    run.height = 40;
    run.lineHeight = 40;
    run.lineNumber = line;
    run.lineEnd = true;
    return run;
}

HtmlTextRun HtmlTestPlaceholder(int index, int line) {
    HtmlTextRun run;
    run.tablePlaceholder = true;
    run.tableIndex = index;
    run.lineNumber = line;
    run.lineEnd = true;
    return run;
}

// A table of rows x columns cells of the given size whose cells hold one
// line "r<row>c<column>".
HtmlTable HtmlTestTable(int rows, int columns, double cellWidth, double cellHeight) {
    HtmlTable table;
    table.borderWidth = 1;
    table.cellSpacing = 2;
    table.cellPadding = 2;
    table.width = 2 * table.borderWidth + table.cellSpacing + columns * (cellWidth + table.cellSpacing);
    table.height = 2 * table.borderWidth + table.cellSpacing + rows * (cellHeight + table.cellSpacing);
    for (int r = 0; r < rows; ++r) {
        HtmlTableRow row;
        for (int c = 0; c < columns; ++c) {
            HtmlTableCell cell;
            cell.width = cellWidth;
            cell.height = cellHeight;
            const std::u16string text = u"r" + std::u16string(1, static_cast<char16_t>(u'1' + r)) + u"c" +
                                        std::u16string(1, static_cast<char16_t>(u'1' + c));
            cell.runs = HtmlTestLine(0, 0, {{text.c_str()}}, 11);
            row.cells.push_back(cell);
        }
        table.rows.push_back(row);
    }
    return table;
}

// The recording device context of page documents, keeping what HTML output
// sends it.
class HtmlTestZel : public ZelCDC {
public:
    void AddShapeEntry(const PageShapeEntry& entry) override { zeltest::ForwardShapeEntry(*this, entry); }
    HtmlTestZel() : ZelCDC(&m_measuring) {}
    void AddHtmlLine(int x1, int y1, int x2, int y2, COLORREF color) override {
        log.push_back("line " + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) +
                      "," + std::to_string(y2) + " " + std::to_string(color));
    }
    void AddHtmlRect(int x, int y, int width, int height, COLORREF color) override {
        log.push_back("rect " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) +
                      "," + std::to_string(height) + " " + std::to_string(color));
    }
    void AppendTextLine(const CString& line) override {
        ZelCDC::AppendTextLine(line);
        log.push_back("text " + line.ToUtf8());
    }
    std::vector<std::string> Only(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& entry : log)
            if (entry.rfind(prefix, 0) == 0)
                out.push_back(entry);
        return out;
    }
    std::vector<std::string> log;

private:
    CDC m_measuring;
};

class HtmlTestDocx : public DocxCDC {
public:
    void AddShapeEntry(const PageShapeEntry& entry) override { zeltest::ForwardShapeEntry(*this, entry); }
    void AddPictureEntry(const PagePictureEntry& entry) override {
        zeltest::ForwardPictureEntry(*this, entry);
    }
    HtmlTestDocx() : DocxCDC(&m_measuring) {}
    void AddImage(int, int, int, int, const CxImage&, int, int) override {}

private:
    CDC m_measuring;
};

long HtmlTestInkPixels(RasterDC& page) {
    long ink = 0;
    const CSize size = page.GetSize();
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            if (page.GetPixel(x, y) != RGB(255, 255, 255))
                ++ink;
    return ink;
}

// Text, colours, a background, a rule, a struck run and a table: the
// content of the pictures below.
std::unique_ptr<HtmlTestItem> HtmlTestRichItem() {
    auto item = HtmlTestMakeItem(280, 180);
    std::vector<HtmlTextRun> runs;
    HtmlTestAppend(runs, HtmlTestLine(11, 0, {{u"Bold red ", 1, RGB(200, 0, 0)}, {u"and plain text"}}));
    HtmlTestAppend(runs, HtmlTestLine(11, 1, {{u"on yellow", 0, 0, kHtmlTestYellow}, {u" and not"}}));
    runs.push_back(HtmlTestRule(2));
    HtmlTestAppend(runs, HtmlTestLine(11, 3, {{u"struck through", 2, RGB(0, 0, 160), 0, true}}));
    runs.push_back(HtmlTestPlaceholder(0, 4));
    HtmlTestAppend(runs, HtmlTestLine(11, 5, {{u"after the table"}}));
    item->SetHtmlRuns(runs);
    HtmlTable table = HtmlTestTable(2, 3, 50, 16);
    table.rows[0].cells[1].backColor = RGB(200, 230, 255);
    BorderLine blue{0, 1, RGB(0, 0, 255)};
    for (const char16_t* side : {u"T", u"B", u"L", u"R"})
        table.rows[1].cells[2].borders.Set(CString(side), blue);
    item->SetHtmlTables({table});
    return item;
}

TEST(ItemHtmlTest, RunsAndTableOnTheScreen) {
    auto item = HtmlTestRichItem();
    auto page = itemtest::MakePage(300, 200);
    item->DrawHtml(page.get(), 10, 10, 1.0);
    itemtest::ExpectPicture(*page, "html-runs.png");
    // Every line of the layout and every table cell a line of its own.
    EXPECT_EQ(
        item->GetHtmlContent()->htmlText.ToUtf8(),
        "Bold red and plain text\non yellow and not\nstruck through\nr1c1\nr1c2\nr1c3\nr2c1\nr2c2\nr2c3\n"
        "after the table\n");
}

TEST(ItemHtmlTest, ScaledOutputKeepsTheLayout) {
    auto item = HtmlTestRichItem();
    auto page = itemtest::MakePage(300, 200);
    item->DrawHtml(page.get(), 5, 5, 0.75);
    itemtest::ExpectPicture(*page, "html-runs-scaled.png");
}

// After a full output every run is marked drawn, so that a continuation on
// the next page puts nothing out.
TEST(ItemHtmlTest, ContinuationAfterFullOutputPutsNothingOut) {
    auto item = HtmlTestRichItem();
    auto first = itemtest::MakePage(300, 200);
    item->DrawHtml(first.get(), 10, 10, 1.0);
    for (const HtmlTextRun& run : item->GetHtmlContent()->runs)
        EXPECT_TRUE(run.drawn) << run.text.ToUtf8();
    EXPECT_TRUE(item->GetHtmlContent()->tables[0].done);

    auto next = itemtest::MakePage(300, 200);
    item->DrawHtml(next.get(), 10, 10, 1.0);
    EXPECT_EQ(HtmlTestInkPixels(*next), 0);
    HtmlTestZel zel;
    item->DrawHtml(&zel, 10, 10, 1.0);
    EXPECT_TRUE(zel.log.empty());
}

// Right alignment moves a line of three runs as a whole by the content
// width less the sum of their widths: the runs keep their distances.
TEST(ItemHtmlTest, RightAlignedLineMovesAsAWhole) {
    auto lefts = [](int hAlign, double scale) {
        auto item = HtmlTestMakeItem(280, 40);
        item->SetHAlign(hAlign);
        item->SetHtmlRuns(HtmlTestLine(11, 0,
                                       {{u"one ", 0, 0, kHtmlTestYellow},
                                        {u"two ", 1, 0, kHtmlTestYellow},
                                        {u"three", 0, 0, kHtmlTestYellow}}));
        HtmlTestZel zel;
        item->DrawHtml(&zel, 10, 10, scale);
        std::vector<int> out;
        for (const std::string& rect : zel.Only("rect "))
            out.push_back(std::stoi(rect.substr(5)));
        return out;
    };
    for (double scale : {1.0, 1.5}) {
        auto item = HtmlTestMakeItem(280, 40);
        const std::vector<HtmlTextRun> runs = HtmlTestLine(11, 0, {{u"one "}, {u"two ", 1}, {u"three"}});
        int lineWidth = 0;
        for (const HtmlTextRun& run : runs)
            lineWidth += static_cast<int>(run.width * scale + 0.5);
        const int contentWidth = static_cast<int>((280 - 2) * scale + 0.5);
        const std::vector<int> left = lefts(0, scale);
        const std::vector<int> right = lefts(2, scale);
        const std::vector<int> centre = lefts(1, scale);
        ASSERT_EQ(left.size(), 3u);
        ASSERT_EQ(right.size(), 3u);
        ASSERT_EQ(centre.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(right[i] - left[i], contentWidth - lineWidth) << scale;
            EXPECT_EQ(centre[i] - left[i], (contentWidth - lineWidth) / 2) << scale;
        }
    }
}

// A run that only partly fits between its x and the right edge puts out the
// characters that fit; the item's run text still gets the whole run.
TEST(ItemHtmlTest, PartlyFittingRunPutsOutWhatFits) {
    auto item = HtmlTestMakeItem(100, 30);
    const std::vector<HtmlTextRun> runs = HtmlTestLine(11, 0, {{u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"}});
    ASSERT_GT(runs[0].width, 100);
    item->SetHtmlRuns(runs);

    HtmlTestZel zel;
    item->DrawHtml(&zel, 0, 0, 1.0);
    const std::vector<std::string> text = zel.Only("text ");
    ASSERT_EQ(text.size(), 1u);
    const std::string part = text[0].substr(5);
    EXPECT_GT(part.size(), 3u);
    EXPECT_LT(part.size(), 26u);
    EXPECT_EQ(std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ").rfind(part, 0), 0u) << part;
    CDC measuring;
    const HtmlContent& html = *item->GetHtmlContent();
    const int available = html.contentRight - 11;
    EXPECT_LE(MeasureStringWidth(&measuring, CString(u"NanumGothic"), 0, 12, CString::FromUtf8(part)),
              available);
    EXPECT_GT(
        MeasureStringWidth(&measuring, CString(u"NanumGothic"), 0, 12,
                           CString::FromUtf8(part + std::string(1, 'A' + static_cast<char>(part.size())))),
        available);
    EXPECT_EQ(html.htmlText.ToUtf8(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ\n");

    // On the screen nothing reaches past the content box.
    auto clone = HtmlTestMakeItem(100, 30);
    clone->SetHtmlRuns(runs);
    auto page = itemtest::MakePage(140, 30);
    clone->DrawHtml(page.get(), 0, 0, 1.0);
    long outside = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 101; x < 140; ++x)
            outside += page->GetPixel(x, y) != RGB(255, 255, 255);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(HtmlTestInkPixels(*page), 0);
}

// Six lines and a four-row table in a box that holds about half: the first
// page puts out what fits, the second goes on with the rest (the table's
// remaining rows among it), and a third has nothing left.
TEST(ItemHtmlTest, SplitAcrossTwoPagesContinuesRunsAndRows) {
    auto makeItem = [] {
        auto item = HtmlTestMakeItem(200, 80);
        std::vector<HtmlTextRun> runs;
        HtmlTestAppend(runs, HtmlTestLine(1, 0, {{u"line one"}}));
        HtmlTestAppend(runs, HtmlTestLine(1, 1, {{u"line two"}}));
        runs.push_back(HtmlTestPlaceholder(0, 2));
        HtmlTestAppend(runs, HtmlTestLine(1, 3, {{u"line three"}}));
        HtmlTestAppend(runs, HtmlTestLine(1, 4, {{u"line four"}}));
        item->SetHtmlRuns(runs);
        item->SetHtmlTables({HtmlTestTable(4, 2, 40, 16)});
        return item;
    };
    auto item = makeItem();
    HtmlTestZel page1;
    item->DrawHtmlRow(&page1, 0, 0, 1.0, 1);
    EXPECT_EQ(page1.Only("text "), (std::vector<std::string>{"text line one", "text line two", "text r1c1",
                                                             "text r1c2", "text r2c1", "text r2c2"}));
    const HtmlContent& html = *item->GetHtmlContent();
    EXPECT_FALSE(html.tables[0].done);
    EXPECT_TRUE(html.tables[0].rows[1].done);
    EXPECT_FALSE(html.tables[0].rows[2].done);

    HtmlTestZel page2;
    item->DrawHtmlRow(&page2, 0, 0, 1.0, 1);
    EXPECT_EQ(page2.Only("text "),
              (std::vector<std::string>{"text r3c1", "text r3c2", "text r4c1", "text r4c2", "text line three",
                                        "text line four"}));
    for (const HtmlTextRun& run : html.runs)
        EXPECT_TRUE(run.drawn);

    HtmlTestZel page3;
    item->DrawHtmlRow(&page3, 0, 0, 1.0, 1);
    EXPECT_TRUE(page3.Only("text ").empty());

    // Measuring for the page break marks the same runs and rows as drawing.
    auto measured = makeItem();
    CDC measuring;
    measured->DrawHtmlRow(&measuring, 0, 0, 1.0, 0);
    const HtmlContent& m = *measured->GetHtmlContent();
    auto fresh = makeItem();
    HtmlTestZel drawn;
    fresh->DrawHtmlRow(&drawn, 0, 0, 1.0, 1);
    const HtmlContent& d = *fresh->GetHtmlContent();
    ASSERT_EQ(m.runs.size(), d.runs.size());
    for (size_t i = 0; i < m.runs.size(); ++i)
        EXPECT_EQ(m.runs[i].drawn, d.runs[i].drawn) << i;
    for (size_t r = 0; r < 4; ++r)
        EXPECT_EQ(m.tables[0].rows[r].done, d.tables[0].rows[r].done) << r;
    EXPECT_EQ(m.measuring, 0);
}

// The same split on the screen: the second page, drawn below the first at
// the same x (run positions hold the item's x), starts with the table's
// remaining row.
TEST(ItemHtmlTest, SplitPagesOnTheScreen) {
    auto item = HtmlTestMakeItem(200, 80);
    std::vector<HtmlTextRun> runs;
    HtmlTestAppend(runs, HtmlTestLine(6, 0, {{u"line one"}}));
    runs.push_back(HtmlTestPlaceholder(0, 1));
    HtmlTestAppend(runs, HtmlTestLine(6, 2, {{u"line two"}}));
    item->SetHtmlRuns(runs);
    item->SetHtmlTables({HtmlTestTable(4, 2, 40, 16)});
    auto page = itemtest::MakePage(210, 180);
    item->DrawHtmlRow(page.get(), 5, 5, 1.0, 1);
    item->DrawHtmlRow(page.get(), 5, 95, 1.0, 1);
    itemtest::ExpectPicture(*page, "html-split.png");
}

// On PDF the runs are written with their own fonts, run backgrounds are
// filled with their colour and rules stroked with the rule colours.
TEST(ItemHtmlTest, PdfGetsTextFillsAndStrokes) {
    auto item = HtmlTestMakeItem(280, 80);
    std::vector<HtmlTextRun> runs = HtmlTestLine(11, 0, {{u"Bold ", 1}, {u"marked", 0, 0, kHtmlTestYellow}});
    runs.push_back(HtmlTestRule(1));
    HtmlTestAppend(runs, HtmlTestLine(11, 2, {{u"end"}}));
    item->SetHtmlRuns(runs);
    CDC reference;
    fake::Pdf1 pdf(&reference);
    item->DrawHtml(&pdf, 10, 10, 1.0);

    std::string text;
    for (const std::string& call : pdf.log.StartingWith("TextOut ")) {
        const size_t open = call.find('"'), close = call.find('"', open + 1);
        ASSERT_NE(close, std::string::npos) << call;
        text += call.substr(open + 1, close - open - 1);
        EXPECT_NE(call.find("face=NanumGothic"), std::string::npos) << call;
    }
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    EXPECT_EQ(text, "Boldmarkedend");

    const std::vector<std::string> fills = pdf.log.StartingWith("FillRect ");
    ASSERT_EQ(fills.size(), 1u);
    const std::vector<std::string>& calls = pdf.log.calls;
    const auto fill = std::find(calls.begin(), calls.end(), fills[0]);
    ASSERT_NE(fill, calls.begin());
    EXPECT_EQ(*(fill - 1), "SelectBrush " + RecordingDC::ColorText(kHtmlTestYellow));
    const HtmlContent& html = *item->GetHtmlContent();
    const std::vector<std::string> pens = pdf.log.StartingWith("SelectPen ");
    EXPECT_NE(std::find(pens.begin(), pens.end(), "SelectPen " + RecordingDC::ColorText(html.ruleColor2)),
              pens.end());
    EXPECT_NE(std::find(pens.begin(), pens.end(), "SelectPen " + RecordingDC::ColorText(html.ruleColor1)),
              pens.end());
    // The rule runs across the content box.
    EXPECT_FALSE(pdf.log.StartingWith("LineTo " + std::to_string(html.contentRight) + ",").empty());
}

// An item kind that shows its value as HTML in its own box.
class HtmlTestBoxItem : public ReportItemOf<HtmlTestBoxItem> {
public:
    using ReportItemOf::ReportItemOf;
    void Draw(CDC* dc, double x, double y, double scale) override {
        DrawHtml(dc, x + GetLeft(), y + GetTop(), scale);
    }
    void DrawRow(CDC* dc, double x, double y, int draw, double scale) override {
        DrawHtmlRow(dc, x + GetLeft(), y + GetTop(), scale, draw);
    }
};

// What every device kind receives of HTML output, as reviewed tables: text
// lines on the writers, HTML lines and rectangles on the recording device
// context, drawing on the screen.
TEST(ItemHtmlTest, EveryDeviceKindTable) {
    HtmlTestBoxItem item(itemtest::MakeProps("COLUMN", "html", 10, 10, 210, 90));
    item.SetValue(CString(u"<p>html</p>"));
    item.SetHtmlCodeProc(1);
    item.SetVAlign(0);
    std::vector<HtmlTextRun> runs = HtmlTestLine(11, 0, {{u"Bold ", 1}, {u"marked", 0, 0, kHtmlTestYellow}});
    runs.push_back(HtmlTestRule(1));
    HtmlTestAppend(runs, HtmlTestLine(11, 2, {{u"struck", 0, RGB(0, 0, 160), 0, true}}));
    runs.push_back(HtmlTestPlaceholder(0, 3));
    item.SetHtmlRuns(runs);
    item.SetHtmlTables({HtmlTestTable(1, 2, 40, 16)});
    item.MakeHtmlContent().backColor = RGB(250, 250, 210);
    itemrec::ExpectItemTable(itemrec::RecordItemOnEveryDevice(item, 0, 0, 1.0), "html-output.txt");
    itemrec::ExpectItemTable(itemrec::RecordItemRowOnEveryDevice(item, 0, 0, 1, 1.0), "html-output-row.txt");
}

// The pixels of a binary PPM (P6, 8 bits), rows top to bottom; empty when
// the file is not one.
std::vector<std::vector<COLORREF>> HtmlTestReadPpm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, depth = 0;
    in >> magic >> width >> height >> depth;
    in.get();
    std::vector<std::vector<COLORREF>> rows;
    if (!in || magic != "P6" || depth != 255 || width <= 0 || height <= 0 || width > 10000 || height > 10000)
        return rows;
    std::vector<unsigned char> line(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        if (!in.read(reinterpret_cast<char*>(line.data()), static_cast<std::streamsize>(line.size())))
            return {};
        std::vector<COLORREF> row;
        for (int x = 0; x < width; ++x)
            row.push_back(RGB(line[3 * x], line[3 * x + 1], line[3 * x + 2]));
        rows.push_back(std::move(row));
    }
    return rows;
}

// A real PDF page: the runs, the table's cells and the text after the table
// come out as text that an independent reader extracts in order.
TEST(ItemHtmlTest, PdfPageShowsTheRunsAndTheTable) {
    platform::EnsureGuiApplication();
    zeltest::ScratchFolder folder;
    const std::string path = folder.File("html.pdf");
    CDC reference;
    auto item = HtmlTestRichItem();
    {
        HaruPdfWriter writer(&reference, CString::FromUtf8(path), 320, 220);
        writer.NewPage();
        {
            std::unique_ptr<HaruPdfCDC> dc = writer.CreateDC();
            item->DrawHtml(dc.get(), 10, 10, 1.0);
        }
        ASSERT_TRUE(writer.Save());
    }
    const zeltest::ProcessResult text = zeltest::RunShell("pdftotext -layout '" + path + "' -");
    ASSERT_EQ(text.status, 0) << text.errors;
    std::string joined;
    for (char c : text.output)
        if (c != ' ' && c != '\n')
            joined += c;
    EXPECT_EQ(joined.rfind("Boldredandplaintextonyellowandnotstruckthrough", 0), 0u) << text.output;
    EXPECT_NE(joined.find("r1c1r1c2r1c3r2c1r2c2r2c3afterthetable"), std::string::npos) << text.output;

    // At 72 dpi a pixel is a device unit: the run on yellow is dark text on
    // its yellow background.
    const std::string stem = folder.File("html");
    ASSERT_EQ(zeltest::RunShell("pdftoppm -r 72 -singlefile '" + path + "' '" + stem + "'").status, 0);
    const std::vector<std::vector<COLORREF>> pixels = HtmlTestReadPpm(stem + ".ppm");
    ASSERT_GE(pixels.size(), 50u);
    int yellow = 0, dark = 0;
    for (int y = 28; y < 42; ++y)
        for (int x = 13; x < 55; ++x) {
            const COLORREF c = pixels[static_cast<size_t>(y)][static_cast<size_t>(x)];
            yellow += GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) < 160;
            dark += GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100;
        }
    EXPECT_GT(yellow, 100);
    EXPECT_GT(dark, 20);
}

// The recording device context gets the content box fill, rule strokes and
// table bevels as HTML rectangles and lines in device units.
TEST(ItemHtmlTest, RecordingGetsHtmlLinesAndRects) {
    auto item = HtmlTestMakeItem(200, 100);
    std::vector<HtmlTextRun> runs;
    runs.push_back(HtmlTestRule(0));
    runs.push_back(HtmlTestPlaceholder(0, 1));
    item->SetHtmlRuns(runs);
    HtmlTable table = HtmlTestTable(1, 1, 40, 16);
    table.borderWidth = 2;
    item->SetHtmlTables({table});
    item->MakeHtmlContent().backColor = RGB(250, 250, 210);

    HtmlTestZel zel;
    item->DrawHtmlRow(&zel, 10, 20, 2.0, 1);
    const HtmlContent& html = *item->GetHtmlContent();
    EXPECT_EQ(html.contentLeft, 22);
    EXPECT_EQ(html.contentTop, 42);
    EXPECT_EQ(html.contentWidth, 396);
    EXPECT_EQ(html.contentHeight, 198);
    ASSERT_FALSE(zel.log.empty());
    EXPECT_EQ(zel.log[0], "rect 22,42,396,198 " + std::to_string(RGB(250, 250, 210)));
    const std::string light = std::to_string(html.ruleColor1);
    const std::string dark = std::to_string(html.ruleColor2);
    // The rule: the dark stroke and the light one a unit below, across the box.
    EXPECT_EQ(zel.log[1], "line 22,57,418,57 " + dark);
    EXPECT_EQ(zel.log[2], "line 22,58,418,58 " + light);
    // The table's top bevel below the rule's quarter-height advance: one
    // line per unit of its border width (4 at scale 2), each a unit further in.
    ASSERT_GE(zel.log.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(zel.log.begin() + 3, zel.log.begin() + 7),
              (std::vector<std::string>{"line 22,62,114,62 " + light, "line 23,63,113,63 " + light,
                                        "line 24,64,112,64 " + light, "line 25,65,111,65 " + light}));
    EXPECT_EQ(zel.Only("text "), std::vector<std::string>{"text r1c1"});

    // DrawHtml fills on the recording device context as well.
    auto copy = item->Clone();
    HtmlTestZel again;
    copy->DrawHtml(&again, 10, 20, 2.0);
    ASSERT_FALSE(again.log.empty());
    EXPECT_EQ(again.log[0], "rect 22,42,396,196 " + std::to_string(RGB(250, 250, 210)));
}

// Clipping: nothing starts right of or below the content box; ends are cut.
TEST(ItemHtmlTest, ClippedLinesAndRects) {
    auto item = HtmlTestMakeItem(100, 50);
    item->SetHtmlRuns(HtmlTestLine(1, 0, {{u"x"}}));
    HtmlTestZel zel;
    item->DrawHtml(&zel, 0, 0, 1.0);
    zel.log.clear();
    item->DrawClippedLine(&zel, 10, 10, 500, 500, 7);
    item->DrawClippedLine(&zel, 100, 10, 120, 10, 7);
    item->DrawClippedLine(&zel, 10, 49, 10, 60, 7);
    item->FillClippedRect(&zel, 90, 40, 50, 50, 9);
    item->FillClippedRect(&zel, 10, 50, 5, 5, 9);
    EXPECT_EQ(zel.log,
              (std::vector<std::string>{"line 10,10,99,49 7", "line 10,49,10,49 7", "rect 90,40,9,9 9"}));
}

// Writers other than the recording device context collect each run's text
// as a line of their text-line list.
TEST(ItemHtmlTest, WriterCollectsRunTexts) {
    auto item = HtmlTestMakeItem(280, 60);
    std::vector<HtmlTextRun> runs = HtmlTestLine(1, 0, {{u"first "}, {u"second", 1}});
    HtmlTestAppend(runs, HtmlTestLine(1, 1, {{u"third"}}));
    item->SetHtmlRuns(runs);
    HtmlTestDocx docx;
    docx.ClearTextLines();
    item->DrawHtml(&docx, 0, 0, 1.0);
    EXPECT_EQ(docx.GetTextLines().ToUtf8(), "first \nsecond\nthird");
}

// A placeholder naming a table that is not there is skipped; the runs
// around it are put out.
TEST(ItemHtmlTest, PlaceholderOfAMissingTableIsSkipped) {
    auto item = HtmlTestMakeItem(200, 60);
    std::vector<HtmlTextRun> runs = HtmlTestLine(1, 0, {{u"before"}});
    runs.push_back(HtmlTestPlaceholder(3, 1));
    runs.push_back(HtmlTestPlaceholder(-1, 2));
    HtmlTestAppend(runs, HtmlTestLine(1, 3, {{u"after"}}));
    item->SetHtmlRuns(runs);
    HtmlTestZel zel;
    EXPECT_EQ(item->MeasureHtmlRuns(&zel, 0), 32);
    item->DrawHtml(&zel, 0, 0, 1.0);
    EXPECT_EQ(zel.Only("text "), (std::vector<std::string>{"text before", "text after"}));
}

// A line height as small as the font size still leaves the glyphs room.
TEST(ItemHtmlTest, TightLineHeightKeepsTheText) {
    auto item = HtmlTestMakeItem(200, 40);
    std::vector<HtmlTextRun> runs = HtmlTestLine(1, 0, {{u"tight"}});
    runs[0].lineHeight = runs[0].size;
    item->SetHtmlRuns(runs);
    HtmlTestZel zel;
    item->DrawHtml(&zel, 0, 0, 1.0);
    EXPECT_EQ(zel.Only("text "), std::vector<std::string>{"text tight"});
    auto page = itemtest::MakePage(200, 40);
    auto again = HtmlTestMakeItem(200, 40);
    again->SetHtmlRuns(runs);
    again->DrawHtml(page.get(), 0, 0, 1.0);
    EXPECT_GT(HtmlTestInkPixels(*page), 20);
}

// Measuring for the vertical alignment changes nothing: a row without runs
// is still drawn afterwards; a centred table sits in the middle of the box.
TEST(ItemHtmlTest, AlignedTableKeepsItsEmptyRowAndCentres) {
    auto item = HtmlTestMakeItem(200, 100);
    item->SetVAlign(1);
    HtmlTextRun placeholder = HtmlTestPlaceholder(0, 0);
    placeholder.tableCentred = true;
    item->SetHtmlRuns({placeholder});
    HtmlTable table = HtmlTestTable(2, 1, 40, 16);
    table.rows[0].cells[0].runs.clear();
    table.rows[0].cells[0].backColor = RGB(0, 200, 0);
    item->SetHtmlTables({table});
    HtmlTestZel zel;
    item->DrawHtml(&zel, 0, 0, 1.0);
    const HtmlContent& html = *item->GetHtmlContent();
    const int left = 1 + (198 - 46) / 2;
    // Content 98 high, the table 2 + 2 + 2 x 18 = 40: 29 down.
    const int top = 1 + (98 - 40) / 2;
    EXPECT_EQ(html.contentTop, top);
    ASSERT_FALSE(zel.log.empty());
    EXPECT_EQ(zel.log[0], "line " + std::to_string(left) + "," + std::to_string(top) + "," +
                              std::to_string(left + 46) + "," + std::to_string(top) + " " +
                              std::to_string(html.ruleColor1));
    EXPECT_EQ(zel.Only("rect "),
              std::vector<std::string>{"rect " + std::to_string(left + 3) + "," + std::to_string(top + 3) +
                                       ",40,16 " + std::to_string(RGB(0, 200, 0))});
    EXPECT_EQ(zel.Only("text "), std::vector<std::string>{"text r2c1"});
    EXPECT_TRUE(html.tables[0].done);
}

// A table whose cell names the table itself does not recurse without end.
TEST(ItemHtmlTest, SelfNestedTableStops) {
    auto item = HtmlTestMakeItem(200, 60);
    item->SetHtmlRuns({HtmlTestPlaceholder(0, 0)});
    HtmlTable table = HtmlTestTable(1, 1, 40, 16);
    table.rows[0].cells[0].runs.push_back(HtmlTestPlaceholder(0, 1));
    item->SetHtmlTables({table});
    HtmlTestZel zel;
    item->DrawHtml(&zel, 0, 0, 1.0);
    EXPECT_FALSE(zel.Only("text ").empty());
    EXPECT_GE(item->MeasureHtmlRuns(&zel, 0), 0);
}

// The setters copy; a clone copies the runs and tables and starts its own
// working state.
TEST(ItemHtmlTest, SettersAndClonesCopy) {
    auto item = HtmlTestMakeItem(200, 60);
    std::vector<HtmlTextRun> runs = HtmlTestLine(1, 0, {{u"kept"}});
    item->SetHtmlRuns(runs);
    runs[0].text = CString(u"changed");
    item->SetHtmlTables({HtmlTestTable(1, 1, 40, 16)});
    item->MakeHtmlContent().backColor = 5;
    HtmlTestZel zel;
    item->DrawHtml(&zel, 0, 0, 1.0);
    ASSERT_EQ(item->GetHtmlContent()->htmlText.ToUtf8(), "kept\n");

    auto clone = item->Clone();
    const HtmlContent& copy = *clone->GetHtmlContent();
    EXPECT_EQ(copy.runs.size(), 1u);
    EXPECT_EQ(copy.runs[0].text.ToUtf8(), "kept");
    EXPECT_EQ(copy.tables.size(), 1u);
    EXPECT_EQ(copy.backColor, 5);
    EXPECT_TRUE(copy.htmlText.IsEmpty());
    EXPECT_EQ(copy.currentRun, nullptr);
    EXPECT_EQ(copy.contentRight, 0);
}

} // namespace
