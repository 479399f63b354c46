// Reports generated from an HTML table: the reader's grids, spans, widths
// and data text, and the tables, cells and data set built into a template
// the real loader made.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <unistd.h>

#include "EngineTestContext.h"
#include "engine/EngineLibrary.h"
#include "engine/EngineReportForm.h"
#include "engine/EngineServices.h"
#include "engine/HtmlTableReportBuilder.h"
#include "expression/ExprEvaluator.h"
#include "output/ReportFont.h"
#include "platform/CDC.h"
#include "platform/CxImage.h"
#include "platform/Folders.h"
#include "platform/MessageWindow.h"
#include "platform/Notifier.h"
#include "repository/CColumnInfo.h"
#include "repository/CDCBand.h"
#include "repository/CReportForm.h"
#include "repository/CSQLInfo.h"
#include "repository/component/CBaseComponent.h"
#include "repository/component/CTableComponent.h"

namespace {

std::string Template(int width, bool withMdc = true, bool withData = true) {
    std::string bands = "<Band id=\"DH\" title=\"h\" top=\"0\" height=\"20\"/>";
    if (withData)
        bands += "<Band id=\"DA\" title=\"d\" top=\"20\" height=\"20\" iteration=\"true\"/>";
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0"><General oscharset="UTF-8"/><ReportInfo title="T"/>
<PageInfo pagesize="A4" orientation="Portrait" dwidth="595.3" dheight="841.9"/>
<BC type="BC" id="ROOT"><Band id="MP" title="Main" top="0" height="700">
<Comp type=")") +
           (withMdc ? "MDC" : "DC") + "\" id=\"COMP1\" rx=\"0\" ry=\"0\" rwidth=\"" + std::to_string(width) +
           "\" rheight=\"300\" ly=\"0\">" + bands + "</Comp></Band></BC></ZelReport>";
}

class HtmlTableReportBuilderTest : public testing::Test {
protected:
    EngineServices services = GetEngineLibraryServices();

    CReportForm& Load(const std::string& definition) {
        form = services.model->CreateReportForm();
        CString error;
        EXPECT_TRUE(
            services.model->LoadReportDefinition(context, *form, CString::FromUtf8(definition), error))
            << error.ToUtf8();
        return EngineReportForm::FromInterface(form.get())->GetForm();
    }
    static CBaseComponent& Target(CReportForm& f) {
        CBaseComponent* root = f.GetRootComponent();
        return dynamic_cast<CBaseComponent&>(*root->GetBandComponent(root->FindBandIndex(CString("MP")), 0));
    }
    static const CTableComponent* Table(CReportForm& f, const char* band) {
        const CDCBand* b = Target(f).FindBand(CString(band));
        return b && b->GetComponentCount() > 0 ? dynamic_cast<const CTableComponent*>(b->GetComponent(0))
                                               : nullptr;
    }
    static std::string Box(const CReportItem& item) {
        return item.GetId().ToUtf8() + " " + std::to_string(item.GetTopLeft().x) + "," +
               std::to_string(item.GetTopLeft().y) + " " +
               std::to_string(item.GetBottomRight().x - item.GetTopLeft().x) + "x" +
               std::to_string(item.GetBottomRight().y - item.GetTopLeft().y);
    }
    static int Measure(const char* text) {
        RasterDC dc(10, 10);
        return MeasureStringWidth(&dc, CString(u"돋움"), 0, 10, CString::FromUtf8(text)) + 2;
    }

    zeltest::EngineTestContext context;
    std::unique_ptr<IReportForm> form;
    platform::ApplicationScope app;
    RecordingMessageSink sink;
    platform::ScopedMessageSink scopedSink{&sink};
};

struct ReadCase {
    const char* name;
    const char* html;
    int columns;
    size_t headerRows;
    size_t templateRows;
    const char* dataText;
};

TEST_F(HtmlTableReportBuilderTest, TheReaderTakesSectionsSpansAndRecords) {
    const ReadCase cases[] = {
        {"one header row",
         "<table><thead><tr><th>Name</th><th>Qty</th></tr></thead>"
         "<tbody><tr><td>A</td><td>1</td></tr><tr><td>B</td><td>2</td></tr></tbody></table>",
         2, 1, 1, "A^t1^t^nB^t2^t^n"},
        {"rows straight in the table go to an implied tbody",
         "<table><thead><tr><th>N</th></tr></thead><tr><td>x</td></tr><tr><td>y</td></tr></table>", 1, 1, 1,
         "x^t^ny^t^n"},
        {"records of two rows by rowspan; a short last record is left out",
         "<table><thead><tr><th>K</th><th>V</th></tr></thead><tbody>"
         "<tr><td rowspan=2>1</td><td>a</td></tr><tr><td>b</td></tr>"
         "<tr><td rowspan=2>2</td><td>c</td></tr><tr><td>d</td></tr>"
         "<tr><td rowspan=2>3</td><td>e</td></tr></tbody></table>",
         2, 1, 2, "1^ta^tb^t^n2^tc^td^t^n"},
        {"a later one-row record with fewer cells is dropped",
         "<table><thead><tr><th>A</th><th>B</th></tr></thead><tbody>"
         "<tr><td>1</td><td>2</td></tr><tr><td>3</td></tr><tr><td>4</td><td>5</td></tr></tbody></table>",
         2, 1, 1, "1^t2^t^n4^t5^t^n"},
        {"two header rows with colspan",
         "<table><thead><tr><th colspan=2>Both</th></tr><tr><th>L</th><th>R</th></tr></thead>"
         "<tbody><tr><td>l</td><td>r</td></tr></tbody></table>",
         2, 2, 1, "l^tr^t^n"},
        {"a rowspan below 1 counts as 1; a huge colspan is clamped",
         "<table><thead><tr><th colspan=99999999>W</th></tr></thead>"
         "<tbody><tr><td rowspan=0>z</td></tr><tr><td>q</td></tr></tbody></table>",
         HtmlTableReportBuilder::kMaxColumns, 1, 1, "z^t^nq^t^n"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        HtmlTableReportBuilder builder{HtmlTableReportRequest{}};
        CString error;
        EXPECT_EQ(builder.ReadHtml(CString::FromUtf8(c.html), error), 1) << error.ToUtf8();
        builder.FinishWidths(-1);
        EXPECT_EQ(builder.GetColumnCount(), c.columns);
        EXPECT_EQ(builder.GetHeaderGrid().size(), c.headerRows);
        EXPECT_EQ(builder.GetTemplateGrid().size(), c.templateRows);
        EXPECT_EQ(builder.GetDataText().ToUtf8(), c.dataText);
        EXPECT_EQ(builder.GetColumnWidths().size(), static_cast<size_t>(c.columns));
    }
    EXPECT_TRUE(sink.Texts().empty());
}

TEST_F(HtmlTableReportBuilderTest, ClassesWidthsAndImagesOfCells) {
    HtmlTableReportRequest request;
    request.fileURL = CString("https://reports.example/zel/");
    HtmlTableReportBuilder builder(request);
    CString error;
    ASSERT_EQ(
        builder.ReadHtml(CString::FromUtf8("<table width=500><colgroup><col width=100px><col width=20%>"
                                           "<col width=*></colgroup><thead><tr><th>a</th><th>b</th>"
                                           "<th>c</th></tr></thead><tbody><tr><td><img src=\"pic/a.png\">"
                                           "</td><td><!-- <img src=\"no.png\"> --><img src=\"https://cdn."
                                           "example/b.png\"></td><td>x</td></tr></tbody></table>"),
                         error),
        1);
    builder.FinishWidths(-1);
    EXPECT_EQ(builder.GetColumnWidths(), (std::vector<int>{100, 100, 300}));
    const CellRow& row = builder.GetTemplateGrid().at(0);
    EXPECT_EQ(row[0].imageSource.ToUtf8(), "https://reports.example/zel/pic/a.png");
    EXPECT_EQ(row[0].text, row[0].imageSource);
    EXPECT_EQ(row[1].imageSource.ToUtf8(), "https://cdn.example/b.png")
        << "an https source is used unchanged";
    EXPECT_TRUE(row[2].imageSource.IsEmpty());

    // Text widths: one letter is measured with two blanks after it, the
    // last line of several with 2 more.
    HtmlTableReportBuilder measured{HtmlTableReportRequest{}};
    ASSERT_EQ(measured.ReadHtml(
                  CString("<table><thead><tr><th>x</th><th>ab<br>cdef</th></tr></thead></table>"), error),
              1);
    EXPECT_EQ(measured.GetHeaderGrid()[0][0].width, Measure("x  "));
    EXPECT_EQ(measured.GetHeaderGrid()[0][1].width, std::max(Measure("ab") - 2, Measure("cdef")));
}

TEST_F(HtmlTableReportBuilderTest, AReportLikeTheWorkedExample) {
    CReportForm& f = Load(Template(600));
    HtmlTableReportRequest request;
    request.html = CString("<table><colgroup><col width=50><col width=150></colgroup>"
                           "<thead><tr><th>Name</th><th>Qty</th></tr></thead>"
                           "<tbody><tr><td>A</td><td>1</td></tr></tbody></table>");
    HtmlTableReportBuilder builder(request);
    CString error;
    ASSERT_TRUE(builder.Build(f, error)) << error.ToUtf8();
    EXPECT_EQ(builder.GetColumnWidths(), (std::vector<int>{150, 450}));
    const CTableComponent* header = Table(f, "DH");
    const CTableComponent* data = Table(f, "DA");
    ASSERT_TRUE(header && data);
    EXPECT_EQ(header->GetId(), CString("COMP3"));
    EXPECT_EQ(header->GetRWidth(), 600);
    EXPECT_EQ(header->GetRHeight(), 20);
    ASSERT_EQ(header->GetCellCount(), 2);
    EXPECT_EQ(Box(*header->GetCell(0)), "CELL1 0,0 150x20");
    EXPECT_EQ(Box(*header->GetCell(1)), "CELL2 150,0 450x20");
    EXPECT_EQ(header->GetCell(0)->GetExpressions().at(CString("0")).GetText(), CString("'Name'"));
    EXPECT_EQ(header->GetCell(0)->GetHAlign(), 1) << "header cells are centred";
    EXPECT_EQ(data->GetId(), CString("COMP4"));
    ASSERT_EQ(data->GetCellCount(), 2);
    EXPECT_EQ(Box(*data->GetCell(0)), "CELL3 0,0 150x20");
    EXPECT_EQ(data->GetCell(0)->GetColumnName(), CString("COLUMN0"));
    EXPECT_EQ(data->GetCell(1)->GetColumnName(), CString("COLUMN1"));
    EXPECT_TRUE(data->GetCell(1)->GetExpressions().empty());
    const CSQLInfo& query = *f.GetSqlInfos()->at(CString("SQL1"));
    EXPECT_EQ(query.GetType(), CString("uds"));
    ASSERT_EQ(query.GetColumns()->size(), 2u);
    EXPECT_EQ((*query.GetColumns())[1]->GetIndex(), CString("2"));
    EXPECT_EQ((*query.GetColumns())[1]->GetName(), CString("COLUMN1"));
    EXPECT_EQ((*query.GetColumns())[1]->GetType(), CString("STRING"));
    EXPECT_EQ(Target(f).GetSqlId(), CString("SQL1"));
    EXPECT_EQ(builder.GetDatasetText().ToUtf8(), "A^t1^t^n");

    // 33 and 34 fitted to 100.
    CReportForm& g = Load(Template(100));
    request.html = CString("<table><colgroup><col width=33><col width=34></colgroup><thead><tr><th>a</th>"
                           "<th>b</th></tr></thead><tbody><tr><td>1</td><td>2</td></tr></tbody></table>");
    HtmlTableReportBuilder fitted(request);
    ASSERT_TRUE(fitted.Build(g, error));
    EXPECT_EQ(fitted.GetColumnWidths(), (std::vector<int>{49, 50}));
    EXPECT_EQ(Table(g, "DH")->GetRWidth(), 99);
}

// A heading with a quote is whole on the page: its cell's value reads
// "Bob's total" through the expression engine. What the build leaves out
// of the body is said, one warning per kind, to the request's sink too.
TEST_F(HtmlTableReportBuilderTest, QuotedHeadingsStayWholeAndDroppedCellsAreWarned) {
    CReportForm& f = Load(Template(600));
    HtmlTableReportRequest request;
    std::vector<CString> warned;
    request.warn = [&warned](const CString& text) { warned.push_back(text); };
    struct Case {
        const char* name;
        const char* body;
        std::vector<std::string> warnings;
    } cases[] = {
        {"every cell under a heading", "<tr><td>A</td><td>1</td></tr><tr><td>B</td><td>2</td></tr>", {}},
        {"a cell past the headings",
         "<tr><td>A</td><td>1</td><td>extra</td></tr><tr><td>B</td><td>2</td></tr>",
         {"1 cell(s) of the HTML table's body stand past its 2 heading column(s) and are left out."}},
        {"a row of another width",
         "<tr><td>A</td><td>1</td></tr><tr><td colspan=3>B</td></tr>",
         {"1 row(s) of the HTML table's body span another number of columns than its first row and are "
          "left out."}},
        {"a rowspan past the body",
         "<tr><td rowspan=3>A</td><td>1</td></tr><tr><td>2</td></tr>",
         {"The last 2 row(s) of the HTML table's body make no whole record of 3 rows (the rowspan of its "
          "first cell) and are left out."}},
        {"a rowspan past its record",
         "<tr><td rowspan=2>A</td><td rowspan=3>1</td></tr><tr></tr>",
         {"1 cell(s) of the HTML table's body span rows past the end of their record of 2 rows and are cut "
          "there."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        warned.clear();
        request.html =
            CString::FromUtf8(std::string("<table><thead><tr><th>Name</th><th>Bob's total</th></tr>"
                                          "</thead><tbody>") +
                              c.body + "</tbody></table>");
        HtmlTableReportBuilder builder(request);
        CString error;
        ASSERT_TRUE(builder.Build(f, error)) << error.ToUtf8();
        const CTableComponent* header = Table(f, "DH");
        ASSERT_TRUE(header && header->GetCellCount() == 2);
        ExpressionContext evaluation;
        EXPECT_EQ(EvaluateFormExpression(evaluation, nullptr,
                                         header->GetCell(1)->GetExpressions().at(CString("0")).GetTree())
                      .ToUtf8(),
                  "Bob's total");
        std::vector<std::string> got;
        for (const CString& w : builder.GetWarnings())
            got.push_back(w.ToUtf8());
        EXPECT_EQ(got, c.warnings);
        EXPECT_EQ(warned.size(), c.warnings.size());
    }
}

TEST_F(HtmlTableReportBuilderTest, SpanningHeadersAndColgroupsShareOutWidths) {
    // Two header rows: the spanning cell widens its two columns in the
    // ratio of their own widths, rounded up.
    HtmlTableReportBuilder spanning{HtmlTableReportRequest{}};
    CString error;
    const char* wide = "A heading much wider than the two under it together";
    ASSERT_EQ(
        spanning.ReadHtml(CString::FromUtf8(std::string("<table><thead><tr><th colspan=2>") + wide +
                                            "</th></tr><tr><th>ab</th><th>abcd</th></tr></thead></table>"),
                          error),
        1);
    spanning.FinishWidths(-1);
    const int cell = Measure(wide), w0 = Measure("ab"), w1 = Measure("abcd");
    const auto up = [](double v) { return static_cast<int>(std::ceil(v)); };
    EXPECT_EQ(spanning.GetColumnWidths(),
              (std::vector<int>{up(w0 * (static_cast<double>(cell) / (w0 + w1))),
                                up(w1 * (static_cast<double>(cell) / (w0 + w1)))}));

    // Three header cells and a colgroup of two cols: the last col repeats.
    HtmlTableReportBuilder colgroup{HtmlTableReportRequest{}};
    ASSERT_EQ(
        colgroup.ReadHtml(CString("<table><colgroup><col width=100><col width=200></colgroup><thead><tr>"
                                  "<th>a</th><th>b</th><th>c</th></tr></thead></table>"),
                          error),
        1);
    colgroup.FinishWidths(-1);
    EXPECT_EQ(colgroup.GetColumnWidths(), (std::vector<int>{100, 200, 200}));
}

TEST_F(HtmlTableReportBuilderTest, AnImageSetsTheDataRowHeight) {
    struct Case {
        uint32_t width, height;
        double scale;
        int expected;
    } cases[] = {{400, 300, 0.0, 150},
                 {400, 300, 0.5, 75},
                 {400, 20, 0.0, 20},
                 // A scale setting that is no number gives no height, never an undefined one.
                 {400, 300, std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        CReportForm& f = Load(Template(400));
        HtmlTableReportRequest request;
        request.imageScale = c.scale;
        request.html =
            CString("<table><colgroup><col width=200><col width=200></colgroup><thead><tr><th>a</th>"
                    "<th>b</th></tr></thead><tbody><tr><td>t</td><td><img src=\"http://h/p.png\">"
                    "</td></tr></tbody></table>");
        std::vector<CString> asked;
        request.loadImage = [&](const CString& source) {
            asked.push_back(source);
            auto image = std::make_unique<CxImage>();
            image->Create(c.width, c.height);
            return image;
        };
        HtmlTableReportBuilder builder(request);
        CString error;
        ASSERT_TRUE(builder.Build(f, error));
        EXPECT_EQ(asked, std::vector<CString>{CString("http://h/p.png")});
        const CTableComponent* data = Table(f, "DA");
        EXPECT_EQ(data->GetRHeight(), c.expected);
        const CReportItem& picture = *data->GetCell(1);
        EXPECT_EQ(picture.GetExpressions().at(CString("0")).GetText(), CString(":COLUMN1"));
        EXPECT_TRUE(picture.GetFaceName().IsEmpty());
    }
}

TEST_F(HtmlTableReportBuilderTest, StyleRulesOfTheSheetColourTheCells) {
    CReportForm& f = Load(Template(400));
    // Local sheets are read only from the folders pages may read.
    const std::string path =
        platform::GetSystemTempPath().ToUtf8() + "/generated-grid-" + std::to_string(getpid()) + ".css";
    std::ofstream(path) << ".grid { background-color: #00CC00; }\n"
                           ".grid.td { background-color: #99CCFF; color: #800000; text-align: right;"
                           " border-bottom: 2px solid #FF0000; }\n"
                           ".warn { text-align: left; border-left: 3px solid #000000; }\n";
    const CString sheet = CString::FromUtf8(path);
    struct Remove {
        std::string path;
        ~Remove() { std::remove(path.c_str()); }
    } remove{path};
    HtmlTableReportRequest request;
    request.styleSheet = sheet;
    request.html = CString("<table class=grid><thead><tr><th>H1</th><th class=warn>H2</th></tr></thead>"
                           "<tbody><tr><td>a</td><td class=\"x warn\">b</td></tr></tbody></table>");
    HtmlTableReportBuilder builder(request);
    CString error;
    ASSERT_TRUE(builder.Build(f, error)) << error.ToUtf8();
    EXPECT_TRUE(sink.Texts().empty()) << sink.Texts()[0].ToUtf8();
    const CTableComponent* header = Table(f, "DH");
    const CTableComponent* data = Table(f, "DA");
    // .grid for the header (centred whatever the rules say); .grid.td for the body.
    EXPECT_EQ(header->GetCell(0)->GetBackColor(), 0x00CC00u);
    EXPECT_EQ(header->GetCell(0)->GetHAlign(), 1);
    EXPECT_EQ(data->GetCell(0)->GetBackColor(), 0xFFCC99u);
    EXPECT_EQ(data->GetCell(0)->GetForeColor(), 0x000080u);
    EXPECT_EQ(data->GetCell(0)->GetHAlign(), 2);
    EXPECT_EQ(data->GetCell(0)->GetBorders().at(CString("B")).GetColor(), 0x0000FFu);
    EXPECT_EQ(data->GetCell(0)->GetBorders().at(CString("B")).GetThickness(), 2);
    // A class rule sets the alignment and borders only.
    EXPECT_EQ(data->GetCell(1)->GetHAlign(), 0);
    EXPECT_EQ(data->GetCell(1)->GetBackColor(), 0xFFCC99u);
    EXPECT_EQ(data->GetCell(1)->GetBorders().at(CString("L")).GetThickness(), 3);
}

TEST_F(HtmlTableReportBuilderTest, RefusedTemplatesAndTablesChangeNothing) {
    const char* html = "<table><thead><tr><th>a</th></tr></thead><tbody><tr><td>1</td></tr></tbody></table>";
    struct Case {
        const char* name;
        std::string definition;
    } cases[] = {{"no MDC component", Template(400, false)}, {"no band DA", Template(400, true, false)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink.Clear();
        CReportForm& f = Load(c.definition);
        HtmlTableReportRequest request;
        request.html = CString(html);
        HtmlTableReportBuilder builder(request);
        CString error;
        // The reason goes back to the caller, which shows it; the builder
        // shows nothing of its own.
        EXPECT_FALSE(builder.Build(f, error));
        EXPECT_FALSE(error.IsEmpty());
        EXPECT_TRUE(sink.Texts().empty());
        EXPECT_EQ(f.GetSqlInfos() ? f.GetSqlInfos()->count(CString("SQL1")) : 0u, 0u);
    }
    // A table without "thead" is left out with its message, a style sheet
    // that cannot be read gives its message and no rules; the messages go
    // back to the caller, which shows them whether or not a table was built.
    const std::string noHead = "theade가 존해해야 합니다.";
    const std::string noSheet = "Error : CSS파일을 불러 올 수 없습니다.";
    const char* bare = "<table><tbody><tr><td>1</td></tr></tbody></table>";
    struct MessageCase {
        const char* name;
        const char* styleSheet;
        std::string html;
        bool built;
        std::vector<std::string> messages;
    } messageCases[] = {
        {"the only table has no thead", "", bare, false, {noHead}},
        {"a table without thead, then one with it", "", std::string(bare) + html, true, {noHead}},
        {"a sheet that cannot be read", "/nonexistent/sheet.css", html, true, {noSheet}},
        {"both", "/nonexistent/sheet.css", std::string(html) + bare, false, {noSheet, noHead}},
    };
    for (const MessageCase& c : messageCases) {
        SCOPED_TRACE(c.name);
        sink.Clear();
        CReportForm& f = Load(Template(400));
        HtmlTableReportRequest request;
        request.styleSheet = CString::FromUtf8(c.styleSheet);
        request.html = CString::FromUtf8(c.html);
        HtmlTableReportBuilder builder(request);
        CString error;
        EXPECT_EQ(builder.Build(f, error), c.built) << error.ToUtf8();
        EXPECT_TRUE(error.IsEmpty()) << error.ToUtf8();
        std::vector<std::string> messages;
        for (const CString& message : builder.GetMessages())
            messages.push_back(message.ToUtf8());
        EXPECT_EQ(messages, c.messages);
        EXPECT_TRUE(sink.Texts().empty());
        EXPECT_EQ(Target(f).FindBand(CString("DH"))->GetComponentCount(), c.built ? 1 : 0);
    }
    CReportForm& f = Load(Template(400));
    CString error;
    HtmlTableReportRequest request;
    // A text over the cap is refused with a reason.
    request.html = CString("<table><thead><tr><th>a</th></tr></thead></table>");
    request.maxHtmlBytes = 8;
    HtmlTableReportBuilder capped(request);
    sink.Clear();
    EXPECT_FALSE(capped.Build(f, error));
    EXPECT_EQ(error.Find(u"The HTML table cannot be read: "), 0) << error.ToUtf8();
    EXPECT_TRUE(sink.Texts().empty());
}

} // namespace
