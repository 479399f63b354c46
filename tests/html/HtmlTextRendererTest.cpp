#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "html/HtmlTextRenderer.h"
#include "output/ReportFont.h"
#include "support/ThreadTime.h"

namespace {

// A reviewed dump of runs: one a line, "line: 'text' style/size" with the
// flags that are set ("u" underline, "s" strike, "end" line end, "T<i>" a
// table placeholder with its size).
std::string DumpRuns(const std::vector<HtmlTextRun>& runs) {
    std::string out;
    for (const HtmlTextRun& run : runs) {
        out += std::to_string(run.lineNumber) + ": ";
        if (run.tablePlaceholder)
            out += "T" + std::to_string(run.tableIndex);
        else
            out +=
                "'" + run.text.ToUtf8() + "' " + std::to_string(run.style) + "/" + std::to_string(run.size);
        if (run.underline)
            out += " u";
        if (run.strike)
            out += " s";
        if (run.lineEnd)
            out += " end";
        out += "\n";
    }
    return out;
}

HtmlRenderRequest Request(const char16_t* html, double width = 400, double height = 1000) {
    HtmlRenderRequest request;
    request.text = CString(html);
    request.x = 10;
    request.y = 20;
    request.width = width;
    request.height = height;
    request.fontName = CString(u"Arial");
    request.fontSize = 10;
    return request;
}

struct Rendered {
    std::vector<HtmlTextRun> runs;
    std::vector<HtmlTable> tables;
};

Rendered Render(const HtmlRenderRequest& request) {
    CDC dc;
    HtmlTextRenderer renderer;
    renderer.RenderHtmlText(&dc, request);
    EXPECT_EQ(renderer.GetCount(), 0);
    return {renderer.GetRuns(), renderer.GetTables()};
}

std::string RunsOf(const char16_t* html, double width = 400) {
    return DumpRuns(Render(Request(html, width)).runs);
}

int Width(const char16_t* text, int style = 0, int size = 10) {
    CDC dc;
    return MeasureStringWidth(&dc, u"Arial", style, size, text);
}

} // namespace

TEST(HtmlTextRenderer, TagEffectsAsDumps) {
    struct Case {
        const char* what;
        const char16_t* html;
        const char* runs;
    } cases[] = {
        {"an opening tag sets the style code, it does not add to it", u"<b>a<i>b</i>c</b>",
         "0: 'a' 1/10\n0: 'b' 2/10\n0: 'c' 1/10 end\n"},
        {"closing u reloads the code of the b around it", u"<b>a<u>b</u><font color=red>c</font></b>",
         "0: 'a' 1/10\n0: 'b' 1/10 u\n0: 'c' 1/10 end\n"},
        {"span combines italic and bold", u"<span style=\"font-style:italic;font-weight:bold\">x</span>",
         "0: 'x' 3/10 end\n"},
        {"headings end the line and are bold", u"x<h1>T</h1><h3>t</h3>y",
         "0: 'x' 0/10 end\n1: 'T' 1/32 end\n3: 't' 1/20 end\n4: 'y' 0/10 end\n"},
        // The list and its first item each end a line.
        {"numbered list", u"<ol><li>a</li><li>b</li></ol>",
         "2: '1. ' 0/10\n2: 'a' 0/10\n2: '\n' 0/10 end\n4: '2. ' 0/10\n4: 'b' 0/10\n4: '\n' 0/10 end\n"},
        {"bulleted list and an item outside any list", u"<ul><li>a</li></ul><li>z</li>",
         "2: ' \u318D ' 0/10\n2: 'a' 0/10\n2: '\n' 0/10 end\n4: ' \u318D ' 0/10\n4: 'z' 0/10\n4: '\n' 0/10 "
         "end\n"},
        {"line breaks", u"x<br>y", "0: 'x' 0/10\n0: '\n' 0/10 end\n1: 'y' 0/10 end\n"},
        {"a div closed by its parent's close breaks once", u"<div><div>a</div></div>b",
         "2: 'a' 0/10\n2: '\n' 0/10 end\n3: 'b' 0/10 end\n"},
        {"skipped elements", u"<title>t</title><select><option>o</option></select><script>s</script>v",
         "0: 'v' 0/10 end\n"},
        // A font size waits for the next text, so it wins over the small inside the font.
        {"font sizes: a size that is no number, big and small",
         u"<font size=x>a</font><big>b</big><font size=3><small>c</small></font><font "
         u"size=4>d<small>e</small></font>",
         "0: 'a' 0/10\n0: 'b' 0/12\n0: 'c' 0/15\n0: 'd' 0/18\n0: 'e' 0/15 end\n"},
        {"strike, sup and sub", u"<strike>s</strike><sup>p</sup><sub>b</sub>",
         "0: 's' 0/10 s\n0: 'p' 0/5\n0: 'b' 0/5 end\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunsOf(c.html), c.runs) << c.what;
}

TEST(HtmlTextRenderer, IndentsAndFlagsOfRuns) {
    Rendered r =
        Render(Request(u"<blockquote><ol><li>a</li></ol></blockquote><p><sup>x</sup><sub>y</sub></p>"));
    ASSERT_GE(r.runs.size(), 2u);
    EXPECT_EQ(r.runs[0].x, 10 + 34 + 16);
    bool super = false, sub = false;
    for (const HtmlTextRun& run : r.runs) {
        super = super || (run.text.ToUtf8() == "x" && run.superscript);
        sub = sub || (run.text.ToUtf8() == "y" && run.subscript);
    }
    EXPECT_TRUE(super);
    EXPECT_TRUE(sub);
    // Heights by size and the line height of each line.
    r = Render(Request(u"a<font size=5>b</font>"));
    ASSERT_EQ(r.runs.size(), 2u);
    EXPECT_EQ(r.runs[0].height, 13);
    EXPECT_EQ(r.runs[1].height, 30);
    EXPECT_EQ(r.runs[0].lineHeight, 30);
    EXPECT_EQ(HtmlTextRenderer::RunHeightForSize(20), 24);
    EXPECT_EQ(HtmlTextRenderer::RunHeightForSize(11), 14);
}

TEST(HtmlTextRenderer, CentringAndRightAlignment) {
    const int wa = Width(u"aaa"), wb = Width(u"bbbb");
    Rendered r = Render(Request(u"<center>aaa<b>bbbb</b></center>", 100));
    ASSERT_EQ(r.runs.size(), 2u);
    // Each run is placed by the line width so far.
    EXPECT_EQ(r.runs[0].x, 10 + (100 - wa) / 2);
    EXPECT_EQ(r.runs[1].x, 10 + wa + (100 - (wa + Width(u"bbbb", 1))) / 2);
    r = Render(Request(u"<p align=right>bbbb</p>", 100));
    ASSERT_FALSE(r.runs.empty());
    EXPECT_EQ(r.runs.back().x, 10 + 100 - wb);
}

TEST(HtmlTextRenderer, SplittingAtTheRightEdge) {
    // A long word is cut where it leaves the area; the text after it goes
    // on on the line of the last part.
    const std::u16string word(40, u'm');
    Rendered r = Render(Request((u"<b>" + word + u"</b>z").c_str(), 100));
    ASSERT_GE(r.runs.size(), 3u);
    std::u16string joined;
    for (size_t i = 0; i + 1 < r.runs.size(); ++i) {
        EXPECT_LE(r.runs[i].x + r.runs[i].width - 1, 10 + 100) << i;
        EXPECT_EQ(r.runs[i].lineNumber, static_cast<int>(i));
        joined += r.runs[i].text.Str();
    }
    EXPECT_EQ(joined, word);
    EXPECT_EQ(r.runs.back().text.ToUtf8(), "z");
    EXPECT_EQ(r.runs.back().lineNumber, r.runs[r.runs.size() - 2].lineNumber);

    // An area narrower than one character: one character a line, and it ends.
    r = Render(Request(u"wide", 1));
    std::string texts;
    for (const HtmlTextRun& run : r.runs)
        texts += run.text.ToUtf8() + "|";
    EXPECT_EQ(texts, "w|i|d|e|");
    // Insets larger than the box drop every piece; no fitting count divides by zero.
    HtmlRenderRequest squeezed = Request(u"text", 10, 10);
    squeezed.marginTop = 20;
    EXPECT_TRUE(Render(squeezed).runs.empty());
    CDC dc;
    EXPECT_EQ(HtmlTextRenderer::CountFittingChars(&dc, u"Arial", 0, 10, u"abc", 0, 1000), 3);
    EXPECT_EQ(HtmlTextRenderer::CountFittingChars(&dc, u"Arial", 0, 10, u"", 0, 5), 0);
}

TEST(HtmlTextRenderer, TableWithANestedTable) {
    Rendered r =
        Render(Request(u"before<table border=1><tr><td>a</td><td>b<table><tr><td>in</td></tr></table>"
                       u"after</td></tr><tr><td bgcolor=#00ff00> </td></tr></table>end"));
    EXPECT_EQ(DumpRuns(r.runs), "0: 'before' 0/10 end\n2: T0 end\n3: 'end' 0/10 end\n");
    ASSERT_EQ(r.tables.size(), 2u);
    const HtmlTable& outer = r.tables[0];
    EXPECT_EQ(outer.borderWidth, 1);
    EXPECT_EQ(outer.cellSpacing, 2);
    EXPECT_EQ(outer.cellPadding, 2);
    ASSERT_EQ(outer.rows.size(), 2u);
    ASSERT_EQ(outer.rows[0].cells.size(), 2u);
    EXPECT_EQ(DumpRuns(outer.rows[0].cells[0].runs), "0: 'a' 0/10 end\n");
    EXPECT_EQ(DumpRuns(outer.rows[0].cells[1].runs), "0: 'b' 0/10 end\n1: T1 end\n2: 'after' 0/10 end\n");
    // A cell holding only a blank has no runs.
    EXPECT_TRUE(outer.rows[1].cells.at(0).runs.empty());
    EXPECT_EQ(outer.rows[1].cells[0].backColor, 0x00FF00u);
    const HtmlTable& inner = r.tables[1];
    ASSERT_EQ(inner.rows.size(), 1u);
    EXPECT_EQ(DumpRuns(inner.rows[0].cells.at(0).runs), "0: 'in' 0/10 end\n");
    EXPECT_EQ(inner.cellSpacing, -1);
    // The placeholder in the cell has the nested table's size; the cell is
    // as high as its lines, its column as wide as its widest line.
    const HtmlTextRun& box = outer.rows[0].cells[1].runs[1];
    EXPECT_EQ(box.width, inner.width);
    EXPECT_EQ(box.height, inner.height);
    EXPECT_EQ(outer.rows[0].cells[1].height, 13 + inner.height + 13 + 2 * 2);
    EXPECT_EQ(outer.rows[0].cells[0].height, outer.rows[0].cells[1].height);
    EXPECT_EQ(outer.width, 2 + 2 + outer.rows[0].cells[0].width + 2 + outer.rows[0].cells[1].width + 2);
    // The main text's placeholder stands for the outer table.
    EXPECT_EQ(r.runs[1].width, outer.width);
    EXPECT_EQ(r.runs[1].height, outer.height);
}

TEST(HtmlTextRenderer, HostileFragmentsEnd) {
    std::u16string tables;
    for (int i = 0; i < 60; ++i)
        tables += u"<table><tr><td>x";
    std::u16string cells;
    for (int i = 0; i < 3000; ++i)
        cells += u"<td>";
    const std::u16string fragments[] = {tables,
                                        cells,
                                        u"<table>",
                                        u"<table><tr>",
                                        u"<td>a",
                                        u"</table>x",
                                        u"<ol></ol></ol><li>a</li></ul>",
                                        u"<p style=\"font-size:99999999999pt\">x</p>",
                                        u"<table border=99999999999 cellspacing=-5 cellpadding=x><td>q"};
    for (const std::u16string& html : fragments) {
        const Rendered r = Render(Request(html.c_str()));
        for (const HtmlTextRun& run : r.runs) {
            if (run.tablePlaceholder) {
                EXPECT_LT(run.tableIndex, static_cast<int>(r.tables.size()));
            }
        }
    }
    // Too large a value is laid out as nothing, with the reason kept.
    CDC dc;
    HtmlTextRenderer small(8);
    small.RenderHtmlText(&dc, Request(u"<p>a long text</p>"));
    EXPECT_TRUE(small.GetRuns().empty());
    EXPECT_FALSE(small.GetError().IsEmpty());
}

TEST(HtmlTextRenderer, ListItemsBeforeATableGiveItsCellsNoBullet) {
    const Rendered r = Render(Request(u"<ul><li>x</li></ul><table><tr><td>a</td></tr></table>"));
    ASSERT_EQ(r.tables.size(), 1u);
    EXPECT_EQ(DumpRuns(r.tables[0].rows.at(0).cells.at(0).runs), "0: 'a' 0/10 end\n");
}

namespace {

// The processor time of laying the text out.
double LayoutSeconds(const std::u16string& html, double width) {
    return zeltest::BestThreadSeconds(
        2, [&] { EXPECT_FALSE(Render(Request(html.c_str(), width, 1e8)).runs.empty()); });
}

std::u16string Repeat16(const std::u16string& piece, int times) {
    std::u16string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

} // namespace

// A word cut into many lines takes time that grows with its length: four
// times the word about four times the time, not sixteen.
TEST(HtmlTextRenderer, LayoutTimeGrowsWithTheText) {
    const double word = LayoutSeconds(std::u16string(5000, u'm'), 100);
    const double fourWords = LayoutSeconds(std::u16string(20000, u'm'), 100);
    EXPECT_LT(fourWords, 8 * word + 0.02) << word << " s, then " << fourWords << " s";
}

// The run's stop ends the layout: nothing is laid out, the reason is kept,
// and the run was asked again and again while the layout went on.
TEST(HtmlTextRenderer, TheRunsStopEndsTheLayout) {
    const std::u16string html = Repeat16(u"<div>a</div>", 2000);
    int asked = 0;
    HtmlTextRenderer going([&asked] { return ++asked < 0; });
    CDC dc;
    going.RenderHtmlText(&dc, Request(html.c_str()));
    // Each div gives its text and its line end.
    EXPECT_EQ(going.GetRuns().size(), 4000u);
    EXPECT_GT(asked, 4);

    asked = 0;
    HtmlTextRenderer stopped([&asked] { return ++asked >= 3; });
    stopped.RenderHtmlText(&dc, Request(html.c_str()));
    EXPECT_TRUE(stopped.GetRuns().empty());
    EXPECT_TRUE(stopped.GetTables().empty());
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(stopped.GetError().ToUtf8(),
              "The layout of the HTML text was stopped: the run was cancelled or its time limit passed.");
}
