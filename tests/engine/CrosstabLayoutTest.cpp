// Crosstabs on pages through the real page loop: the items each page places
// (the layout dump), compared with reviewed dumps in tests/data/layout, for
// a crosstab that fits a page, one whose rows go on over pages and one
// whose columns go to further slices; the charts of its header and footer
// bands; and the crosstab as the exports write it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "CrosstabTestSupport.h"
#include "EngineTestContext.h"
#include "WriterShapeEntries.h"
#include "chart/CChart.h"
#include "engine/EngineLayoutServices.h"
#include "engine/ExportExcel.h"
#include "engine/ExportPDF.h"
#include "engine/ExportText.h"
#include "engine/ExportXlsx.h"
#include "engine/ReportRun.h"
#include "output/WriterDeviceContexts.h"
#include "platform/CDC.h"
#include "support/ReferencePicture.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace crosstab_layout_test {

using zeltest::CrosstabDefinition;
using zeltest::CrosstabItem;

const char* const kSales = "R1,R2,C1,C2,V,W\n"
                           "North,Oslo,2023,Q1,10,a\nNorth,Oslo,2023,Q2,12.5,b\nNorth,Bergen,2023,Q1,7,\n"
                           "North,Bergen,2024,Q1,3,c\nSouth,Rome,2023,Q2,20,d\nSouth,Rome,2024,Q1,-4,e\n"
                           "South,Rome,2024,Q2,6,\nSouth,Milan,2024,Q2,9,f\nEast,Kyiv,2023,Q1,1,g\n";

// One row level and one column level, a sum data field, row and column
// totals.
CrosstabDefinition SalesCrosstab() {
    CrosstabDefinition d;
    d.items =
        CrosstabItem("CRHEADER", "HEAD", 0, 0, 60, 20, "", "Region") +
        CrosstabItem("CRCOLUMN", "COL0", 60, 0, 110, 20, "colname=\":C2\" index=\"0\" sort=\"ASC\"") +
        CrosstabItem("CRROW", "ROW0", 0, 20, 60, 40, "colname=\":R2\" index=\"0\" sort=\"ASC\"") +
        CrosstabItem("CRDATA", "DATA0", 60, 20, 110, 40,
                     "colname=\"sum(:V)\" index=\"0\" crefitem=\"CRCOLUMN0\" rrefitem=\"CRROW0\"") +
        CrosstabItem("CRSUMHEADER", "CT0", 110, 0, 160, 20, "index=\"0\" refitem=\"CRCOLUMN0\"", "Total") +
        CrosstabItem("CRSUMHEADER", "RT0", 0, 40, 60, 60, "index=\"0\" refitem=\"CRROW0\"", "Total") +
        CrosstabItem("CRSUM", "S1", 110, 20, 160, 40,
                     "colname=\"sum(:DATA)\" index=\"0\" crefitem=\"CRSUMHEADER0\" rrefitem=\"CRROW0\"") +
        CrosstabItem("CRSUM", "S2", 60, 40, 110, 60,
                     "colname=\"sum(:DATA)\" index=\"0\" crefitem=\"CRCOLUMN0\" rrefitem=\"CRSUMHEADER0\"") +
        CrosstabItem(
            "CRSUM", "S3", 110, 40, 160, 60,
            "colname=\"sum(:DATA)\" index=\"0\" crefitem=\"CRSUMHEADER0\" rrefitem=\"CRSUMHEADER0\"");
    return d;
}

// A bar chart of the sales by quarter and region, as a band of the crosstab
// holds one: its box at (rx, ly) of the band.
std::string SalesChart(const std::string& id, int rx, int ly, int width, int height,
                       const std::string& links = {}) {
    return "<Comp type=\"CHART\" id=\"" + id + "\" sqlid=\"Q\" rx=\"" + std::to_string(rx) +
           "\" ry=\"0\" rwidth=\"" + std::to_string(width) + "\" rheight=\"" + std::to_string(height) +
           "\" ly=\"" + std::to_string(ly) +
           "\" categorycolumnname=\"C2\" seriescolumnname=\"R1\" majorgraphtype=\"1\" dimension=\"2\">" +
           links +
           "<ValueColumn name=\"V\" alias=\"Sales\"/>"
           "<Graph type=\"1\" subtype=\"0\" bargap=\"20\" bargroupgap=\"0\" filltype=\"1\"/>"
           "<Axis type=\"0\" labelvisible=\"false\"><LabelExpression/><Title/></Axis>"
           "<Axis type=\"1\" labelvisible=\"false\" automax=\"true\" automin=\"true\"><LabelExpression/>"
           "<Title/></Axis><Axis type=\"2\"><LabelExpression/><Title/></Axis>"
           "<Axis type=\"3\"><LabelExpression/><Title/></Axis>"
           "<ChartTitle visible=\"false\"><Expression/></ChartTitle><Label><Expression/></Label>"
           "<Grid horizontalvisible=\"false\"/><Legend visible=\"false\"><Expression/></Legend></Comp>";
}

// The crosstab of two slices (160 wide) whose header band "CH" holds a
// table and whose footer band "CF" a text; `headerExtra` and `footerExtra`
// go into the bands beside them. `x` moves the crosstab right.
std::string HeaderFooterBandsText(const std::string& headerExtra = {}, const std::string& footerExtra = {},
                                  int x = 0) {
    CrosstabDefinition d = SalesCrosstab();
    d.extraBands = "<Band id=\"CH\" top=\"0\" height=\"30\"><Comp type=\"TABLE\" id=\"HT\" rx=\"0\" ry=\"0\" "
                   "rwidth=\"200\" rheight=\"20\" ly=\"5\">" +
                   CrosstabItem("CELL", "HC1", 0, 0, 100, 20, "", "Sales") +
                   CrosstabItem("CELL", "HC2", 100, 0, 200, 20, "", "by quarter") + "</Comp>" + headerExtra +
                   "</Band><Band id=\"CF\" top=\"0\" height=\"20\">" +
                   CrosstabItem("TEXT", "END", 0, 0, 100, 20, "", "End") + footerExtra + "</Band>";
    std::string text = zeltest::CrosstabReportText(d);
    const std::string area = "rx=\"0\" ry=\"0\" rwidth=\"500\"";
    text.replace(text.find(area), area.size(), "rx=\"" + std::to_string(x) + "\" ry=\"0\" rwidth=\"160\"");
    return text;
}

// Charts beside the table of "CH" (a 30-high band) and the text of "CF".
const int kHeaderChartX = 210;
const int kFooterChartX = 110;
std::string HeaderChart() {
    return SalesChart("HCHART", kHeaderChartX, 0, 80, 30);
}
std::string FooterChart() {
    return SalesChart("FCHART", kFooterChartX, 0, 50, 20);
}

std::string RunDump(const CrosstabDefinition& definition, int width, int height, bool hiteration,
                    bool viteration, int* pages) {
    std::string text = zeltest::CrosstabReportText(definition);
    auto replace = [&](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    };
    replace("rwidth=\"500\" rheight=\"300\"",
            "rwidth=\"" + std::to_string(width) + "\" rheight=\"" + std::to_string(height) + "\"");
    replace("<Band id=\"CM\" top=\"0\" height=\"200\">",
            std::string("<Band id=\"CM\" top=\"0\" height=\"200\" hiteration=\"") +
                (hiteration ? "true" : "false") + "\" viteration=\"" + (viteration ? "true" : "false") +
                "\">");
    zeltest::LayoutRun run(text);
    EXPECT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
    run.AddCsvText("Q", kSales);
    PageLoopOptions options;
    options.pageCap = 50;
    const PageLoopResult result = run.Run(options);
    EXPECT_TRUE(result.ok) << result.error.ToUtf8();
    *pages = result.pages;
    return run.dump.Text();
}

TEST(CrosstabLayout, PagesDownAndAcross) {
    struct Case {
        const char* name;
        int width;
        int height;
        bool hiteration;
        bool viteration;
        int pages;
    } cases[] = {
        {"crosstab_one_page.dump", 500, 300, true, true, 1},
        {"crosstab_rows_over_pages.dump", 500, 70, true, true, 3},
        {"crosstab_rows_once_headed.dump", 500, 70, false, true, 3},
        {"crosstab_slices.dump", 160, 300, true, true, 2},
        {"crosstab_slices_no_row_headers.dump", 160, 300, true, false, 2},
        {"crosstab_rows_and_slices.dump", 160, 70, true, true, 6},
        // A column wider than what is left beside the row headers stands
        // alone in its slice; a row taller than the space is cut there.
        {"crosstab_wide_column.dump", 100, 300, true, true, 3},
        {"crosstab_tall_row.dump", 500, 30, true, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int pages = 0;
        const std::string dump =
            RunDump(SalesCrosstab(), c.width, c.height, c.hiteration, c.viteration, &pages);
        EXPECT_EQ(pages, c.pages);
        zeltest::ExpectDump(dump, c.name);
    }
}

// The pagination pass decides the page count that the drawing pass then
// fills: both must leave every page at the same row line and slice, or a
// "totalpage" text would be wrong and the last page cut or empty.
TEST(CrosstabLayout, BothPassesBreakAtTheSameLines) {
    struct Case {
        const char* name;
        int width;
        int height;
        bool hiteration;
        // Charts in the header and footer bands, which only the drawing
        // pass draws.
        bool bandCharts = false;
    } cases[] = {
        {"rows over pages", 500, 70, true},
        {"rows once headed", 500, 70, false},
        {"slices", 160, 300, true},
        {"rows and slices", 160, 70, true},
        {"wide column", 100, 300, true},
        {"tall row", 500, 30, true},
        {"charts in the bands", 160, 110, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.bandCharts ? HeaderFooterBandsText(HeaderChart(), FooterChart())
                                        : zeltest::CrosstabReportText(SalesCrosstab());
        const std::string area =
            c.bandCharts ? "rwidth=\"160\" rheight=\"300\"" : "rwidth=\"500\" rheight=\"300\"";
        text.replace(text.find(area), area.size(),
                     "rwidth=\"" + std::to_string(c.width) + "\" rheight=\"" + std::to_string(c.height) +
                         "\"");
        if (!c.hiteration) {
            const std::string band = "<Band id=\"CM\" top=\"0\" height=\"200\"";
            text.replace(text.find(band), band.size(), band + " hiteration=\"false\"");
        }
        zeltest::LayoutRun run(text);
        ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
        run.AddCsvText("Q", kSales);
        CCrossTabComponent* crosstab = zeltest::FindCrosstab(run);
        ASSERT_NE(crosstab, nullptr);
        std::vector<std::string> paginated;
        std::vector<std::string> drawn;
        PageLoopOptions options;
        options.pageCap = 50;
        options.onPaginated = [&](int) { paginated.push_back(CrosstabBuildAccess::PageState(*crosstab)); };
        const PageLoopResult result = RunPageLoop(run.form, run.dc, options, [&](int) {
            drawn.push_back(CrosstabBuildAccess::PageState(*crosstab));
            run.dc.Clear();
            return true;
        });
        ASSERT_TRUE(result.ok) << result.error.ToUtf8();
        EXPECT_GT(result.pages, 1);
        EXPECT_EQ(drawn, paginated);
    }
}

// The pages of a crosstab in two slices as the screen shows them: framed
// cells, shaded headers, the corner header and the totals, compared with
// reviewed pictures.
TEST(CrosstabLayout, DrawnPagesMatchTheirReferencePictures) {
    CrosstabDefinition d = SalesCrosstab();
    const std::string noBorder = "border=\"0\" ";
    for (size_t at = d.items.find(noBorder); at != std::string::npos; at = d.items.find(noBorder, at))
        d.items.replace(at, noBorder.size(), "border=\"1\" ");
    for (const char* header : {"id=\"HEAD\"", "id=\"COL0\"", "id=\"ROW0\"", "id=\"CT0\"", "id=\"RT0\""}) {
        const size_t at = d.items.find(header);
        ASSERT_NE(at, std::string::npos) << header;
        d.items.insert(at, "transparent=\"false\" bgcolor=\"220.230.245\" ");
    }
    std::string text = zeltest::CrosstabReportText(d);
    const std::string borders = "<BorderInfos><BorderInfo/></BorderInfos>";
    std::string frame = "<BorderInfo>";
    for (const char* side : {"T", "B", "L", "R"})
        frame += std::string("<Property id=\"") + side + "\" type=\"0\" thickness=\"1\" color=\"80.80.80\"/>";
    frame += "</BorderInfo>";
    text.replace(text.find(borders), borders.size(), "<BorderInfos><BorderInfo/>" + frame + "</BorderInfos>");
    const std::string area = "rwidth=\"500\" rheight=\"300\"";
    text.replace(text.find(area), area.size(), "rwidth=\"160\" rheight=\"300\"");

    zeltest::LayoutRun run(text);
    ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
    run.AddCsvText("Q", kSales);
    platform::EnsureGuiApplication();
    // The crosstab's corner of the A4 page at twice its size.
    const int width = 400;
    const int height = 360;
    RasterDC page(width, height);
    PageLoopOptions options;
    options.scale = 2.0;
    std::vector<std::string> names;
    const PageLoopResult result = RunPageLoop(run.form, page, options, [&](int number) {
        const std::string name = "crosstab_slice_page" + std::to_string(number) + ".png";
        names.push_back(name);
        zeltest::ExpectReferencePicture(page, std::string(ZEL_TEST_DATA_DIR) + "/crosstab/" + name, 60, 48);
        page.FillSolidRect(CRect(0, 0, width, height), RGB(255, 255, 255));
        return true;
    });
    ASSERT_TRUE(result.ok) << result.error.ToUtf8();
    EXPECT_EQ(names.size(), 2u);
}

// A crosstab per master row: the master's value of K selects its rows.
TEST(CrosstabLayout, OnePivotPerMasterRow) {
    struct Case {
        const char* name;
        int bandHeight;
        bool expandable;
        int crosstabHeight;
        int pages;
    } cases[] = {
        // A fixed band shows what fits the crosstab's designed height.
        {"crosstab_master_fixed.dump", 120, false, 80, 1},
        // An expandable band grows with the whole crosstab.
        {"crosstab_master_expandable.dump", 60, true, 60, 1},
        // Two lanes across: each master row's crosstab in its own lane.
        {"crosstab_master_lanes.dump", 120, false, 120, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CrosstabDefinition d = SalesCrosstab();
        d.columns = {"K", "R2", "C2", "V"};
        d.masterColumns = {"K"};
        d.links = "<MdcColumn>K</MdcColumn><SdcColumn>K</SdcColumn>";
        d.masterBandHeight = c.bandHeight;
        d.expandableMaster = c.expandable;
        std::string text = zeltest::CrosstabReportText(d);
        if (std::string(c.name) == "crosstab_master_lanes.dump") {
            const std::string master = "<Comp type=\"MDC\" id=\"M\"";
            text.replace(text.find(master), master.size(), master + " nuplines=\"2\" nupright=\"true\"");
            const std::string width = "rwidth=\"500\" rheight=\"300\"";
            text.replace(text.find(width), width.size(), "rwidth=\"240\" rheight=\"300\"");
        }
        const std::string from = "rheight=\"300\"";
        text.replace(text.find(from), from.size(), "rheight=\"" + std::to_string(c.crosstabHeight) + "\"");
        zeltest::LayoutRun run(text);
        ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
        run.AddCsvText("Q", "K,R2,C2,V\nA,Oslo,Q1,1\nA,Rome,Q2,2\nA,Kyiv,Q1,3\nA,Milan,Q2,4\nB,Oslo,Q2,5\n");
        run.AddCsvText("MQ", "K\nA\nB\n");
        PageLoopOptions options;
        options.pageCap = 50;
        const PageLoopResult result = run.Run(options);
        EXPECT_TRUE(result.ok) << result.error.ToUtf8();
        EXPECT_EQ(result.pages, c.pages);
        zeltest::ExpectDump(run.dump.Text(), c.name);
    }
}

// Two column levels over two data fields across the columns: a year's
// header spans its quarters' four title columns, a quarter's its two; the
// totals close the merged header before them.
TEST(CrosstabLayout, MergedHeadersOverTwoDataFields) {
    CrosstabDefinition d;
    d.items =
        CrosstabItem("CRHEADER", "HEAD", 0, 0, 60, 40, "", "Region") +
        CrosstabItem("CRCOLUMN", "YEAR", 60, 0, 110, 20, "colname=\":C1\" index=\"0\" sort=\"ASC\"") +
        CrosstabItem("CRCOLUMN", "QUARTER", 60, 20, 110, 40, "colname=\":C2\" index=\"1\" sort=\"ASC\"") +
        CrosstabItem("CRROW", "ROW0", 0, 40, 60, 60, "colname=\":R1\" index=\"0\" sort=\"ASC\"") +
        CrosstabItem("CRDATA", "SUM", 60, 40, 100, 60,
                     "colname=\"sum(:V)\" index=\"0\" crefitem=\"CRCOLUMN1\" rrefitem=\"CRROW0\"") +
        CrosstabItem("CRDATA", "COUNT", 100, 40, 130, 60,
                     "colname=\"count(:V)\" index=\"1\" crefitem=\"CRCOLUMN1\" rrefitem=\"CRROW0\"") +
        CrosstabItem("CRSUMHEADER", "YEARTOTAL", 200, 20, 250, 40, "index=\"1\" refitem=\"CRCOLUMN1\"",
                     "Year") +
        CrosstabItem("CRSUMHEADER", "GRAND", 260, 0, 310, 40, "index=\"0\" refitem=\"CRCOLUMN0\"", "All") +
        CrosstabItem("CRTITLE", "T0", 60, 40, 100, 50, "index=\"0\" refitem=\"CRCOLUMN1\"", "Sum") +
        CrosstabItem("CRTITLE", "T1", 100, 40, 130, 50, "index=\"1\" refitem=\"CRCOLUMN1\"", "Count");
    for (const char* cref : {"CRSUMHEADER0", "CRSUMHEADER1"}) {
        for (int k = 0; k < 2; ++k)
            d.items +=
                CrosstabItem("CRSUM", std::string("S") + cref + std::to_string(k), 500, 500, 540, 520,
                             std::string("colname=\"") + (k ? "count" : "sum") + "(:DATA)\" index=\"" +
                                 std::to_string(k) + "\" crefitem=\"" + cref + "\" rrefitem=\"CRROW0\"");
    }
    zeltest::LayoutRun run(zeltest::CrosstabReportText(d));
    ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
    run.AddCsvText("Q", kSales);
    const PageLoopResult result = run.Run();
    EXPECT_TRUE(result.ok) << result.error.ToUtf8();
    zeltest::ExpectDump(run.dump.Text(), "crosstab_merged_headers.dump");
}

// The crosstab's own header band holds a table, placed above the corner
// header on the first page; its footer band closes the first slice. Charts
// in those bands take no room of their own: the cells stay where they were.
TEST(CrosstabLayout, HeaderAndFooterBands) {
    struct Case {
        const char* name;
        std::string headerExtra;
        std::string footerExtra;
    } cases[] = {
        {"table and text", "", ""},
        {"charts beside them", HeaderChart(), FooterChart()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zeltest::LayoutRun run(HeaderFooterBandsText(c.headerExtra, c.footerExtra));
        ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
        run.AddCsvText("Q", kSales);
        const PageLoopResult result = run.Run();
        EXPECT_TRUE(result.ok) << result.error.ToUtf8();
        EXPECT_EQ(result.pages, 2);
        zeltest::ExpectDump(run.dump.Text(), "crosstab_header_footer_bands.dump");
    }
}

// The page recorder's view of the charts: each one's id and box per page,
// and the categories of the filled copy it receives.
class BandChartRecorder : public ZelCDC {
public:
    void AddShapeEntry(const PageShapeEntry& entry) override { zeltest::ForwardShapeEntry(*this, entry); }
    using ZelCDC::ZelCDC;
    void AddHtmlLine(int, int, int, int, COLORREF) override {}
    int AddChart(const ZelChartRecord& record, std::unique_ptr<CObject> chart) override {
        std::string line = record.id.ToUtf8() + " " + std::to_string(record.x) + "," +
                           std::to_string(record.y) + " " + std::to_string(record.width) + "x" +
                           std::to_string(record.height);
        const auto* filled = dynamic_cast<const CChart*>(chart.get());
        if (filled && filled->GetCategoryNames()) {
            for (const CString& name : *filled->GetCategoryNames())
                line += " " + name.ToUtf8();
        }
        charts.push_back(line);
        return 1;
    }
    std::vector<std::string> charts;
};

// The charts each page of the run records, page by page.
std::vector<std::vector<std::string>> RecordedCharts(zeltest::LayoutRun& run) {
    CDC reference;
    BandChartRecorder recorder(&reference);
    std::vector<std::vector<std::string>> pages;
    PageLoopOptions options;
    options.pageCap = 50;
    const PageLoopResult result = RunPageLoop(run.form, recorder, options, [&](int) {
        pages.push_back(recorder.charts);
        recorder.charts.clear();
        return true;
    });
    EXPECT_TRUE(result.ok) << result.error.ToUtf8();
    return pages;
}

// A chart in "CH" is drawn with the header band, above the first page's
// corner header; one in "CF" with the footer band under the last row of
// the first slice. Each lies at its band position within the crosstab,
// filled with the rows of its query; the second slice draws neither.
TEST(CrosstabLayout, ChartsInHeaderAndFooterBands) {
    using Pages = std::vector<std::vector<std::string>>;
    struct Case {
        const char* name;
        int x;
        int height;
        bool headerIteration;
        Pages pages;
    } cases[] = {
        // The page header is 20 high: "CH" starts at 20, "CF" at 190.
        {"one run of rows", 0, 300, false, {{"HCHART 210,20 80x30 Q1 Q2", "FCHART 110,190 50x20 Q1 Q2"}, {}}},
        {"moved right", 40, 300, false, {{"HCHART 250,20 80x30 Q1 Q2", "FCHART 150,190 50x20 Q1 Q2"}, {}}},
        // Three rows to a page: "CF" follows the last run of rows, under
        // its third row.
        {"rows over pages",
         0,
         110,
         false,
         {{"HCHART 210,20 80x30 Q1 Q2"}, {}, {"FCHART 110,100 50x20 Q1 Q2"}, {}}},
        // "CH" on the first slice of every run of rows; the footer band no
        // longer fits beside it and takes a page of its own.
        {"header band on every page",
         0,
         110,
         true,
         {{"HCHART 210,20 80x30 Q1 Q2"},
          {},
          {"HCHART 210,20 80x30 Q1 Q2"},
          {},
          {"FCHART 110,20 50x20 Q1 Q2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = HeaderFooterBandsText(HeaderChart(), FooterChart(), c.x);
        const std::string area = "rwidth=\"160\" rheight=\"300\"";
        text.replace(text.find(area), area.size(),
                     "rwidth=\"160\" rheight=\"" + std::to_string(c.height) + "\"");
        if (c.headerIteration) {
            const std::string band = "<Band id=\"CH\"";
            text.replace(text.find(band), band.size(), band + " iteration=\"true\"");
        }
        zeltest::LayoutRun run(text);
        ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
        run.AddCsvText("Q", kSales);
        EXPECT_EQ(RecordedCharts(run), c.pages);
    }

    // A crosstab per master row in two lanes across: the charts of each
    // lane's header band lie in that lane; the one linked to the master
    // shows the rows of the lane's master row (its quarters), the other
    // every row.
    CrosstabDefinition d = SalesCrosstab();
    d.columns = {"K", "R2", "C2", "V"};
    d.masterColumns = {"K"};
    d.links = "<MdcColumn>K</MdcColumn><SdcColumn>K</SdcColumn>";
    d.masterBandHeight = 150;
    d.extraBands = "<Band id=\"CH\" top=\"0\" height=\"30\">" + SalesChart("HCHART", 100, 0, 80, 30) +
                   SalesChart("LCHART", 100, 0, 80, 30, "<MdcColumn>K</MdcColumn><SdcColumn>K</SdcColumn>") +
                   "</Band>";
    std::string text = zeltest::CrosstabReportText(d);
    const std::string master = "<Comp type=\"MDC\" id=\"M\"";
    text.replace(text.find(master), master.size(), master + " nuplines=\"2\" nupright=\"true\"");
    const std::string width = "rwidth=\"500\" rheight=\"300\"";
    text.replace(text.find(width), width.size(), "rwidth=\"240\" rheight=\"150\"");
    zeltest::LayoutRun lanes(text);
    ASSERT_TRUE(lanes.status.Ok()) << lanes.status.message.ToUtf8();
    lanes.AddCsvText("Q", "K,R2,C2,V\nA,Oslo,Q1,1\nA,Rome,Q2,2\nB,Oslo,Q2,5\n");
    lanes.AddCsvText("MQ", "K\nA\nB\n");
    EXPECT_EQ(RecordedCharts(lanes), (std::vector<std::vector<std::string>>{
                                         {"HCHART 100,20 80x30 Q1 Q2", "LCHART 100,20 80x30 Q1 Q2",
                                          "HCHART 350,20 80x30 Q1 Q2", "LCHART 350,20 80x30 Q2"}}));

    // On the screen the coloured bars are inside the charts' boxes on the
    // first page and nowhere else; the second page has none.
    zeltest::LayoutRun run(HeaderFooterBandsText(HeaderChart(), FooterChart()));
    ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
    run.AddCsvText("Q", kSales);
    platform::EnsureGuiApplication();
    const CRect area(0, 0, 320, 220);
    RasterDC page(area.Width(), area.Height());
    const CRect header(kHeaderChartX, 20, kHeaderChartX + 80, 50);
    const CRect footer(kFooterChartX, 190, kFooterChartX + 50, 210);
    // Coloured pixels (the texts and lines of the cells are grey or black)
    // in the header chart's box, the footer chart's box and elsewhere.
    auto colouredPixels = [&]() {
        std::vector<int> counts(3, 0);
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                const COLORREF c = page.GetPixel(x, y);
                const int r = static_cast<int>(GetRValue(c));
                const int g = static_cast<int>(GetGValue(c));
                const int b = static_cast<int>(GetBValue(c));
                if (std::max({r, g, b}) - std::min({r, g, b}) < 60)
                    continue;
                auto inside = [&](const CRect& box) {
                    return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
                };
                ++counts[inside(header) ? 0 : inside(footer) ? 1 : 2];
            }
        }
        return counts;
    };
    std::vector<std::vector<int>> pages;
    const PageLoopResult result = RunPageLoop(run.form, page, {}, [&](int) {
        pages.push_back(colouredPixels());
        page.FillSolidRect(area, RGB(255, 255, 255));
        return true;
    });
    ASSERT_TRUE(result.ok) << result.error.ToUtf8();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_GT(pages[0][0], header.Width() * header.Height() / 10);
    EXPECT_GT(pages[0][1], footer.Width() * footer.Height() / 10);
    EXPECT_EQ(pages[0][2], 0);
    EXPECT_EQ(pages[1], std::vector<int>(3, 0));
}

// Exports the sales crosstab (or another definition) over the CSV text
// `sales`, counted into pages, to the file at path: `run` builds the
// exporter and runs it, true when it succeeds.
template <typename RunExporter>
void ExportSalesCrosstab(const std::string& path, RunExporter run, const char* sales = kSales,
                         const CrosstabDefinition& definition = SalesCrosstab()) {
    zeltest::LayoutRun loaded(zeltest::CrosstabReportText(definition));
    ASSERT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8();
    loaded.AddCsvText("Q", sales);
    std::unique_ptr<ReportRun> report = zeltest::MakeCountedRun(loaded);
    zeltest::EngineTestContext context;
    context.exportFileName = CString::FromUtf8(path);
    CString error;
    ASSERT_TRUE(run(*report, context, error)) << error.ToUtf8();
}

// The text export takes the crosstab's cells as laid out: one line per row
// of cells, the header texts first, read back by python's csv module as
// TAB-separated UTF-16.
TEST(CrosstabLayout, ExportsAsText) {
    ZEL_REQUIRE_PYTHON_MODULE("csv");
    zeltest::ScratchFolder scratch;
    ASSERT_NO_FATAL_FAILURE(ExportSalesCrosstab(
        scratch / "pivot.csv", [](ReportRun& run, zeltest::EngineTestContext& context, CString& error) {
            return ExportText(run, CString("Text"), context).Run(error);
        }));
    const zeltest::ProcessResult rows =
        zeltest::RunProgram({zeltest::PythonProgram(), "-c",
                             "import csv, sys\n"
                             "with open(sys.argv[1], encoding='utf-16', newline='') as f:\n"
                             "    for row in csv.reader(f, delimiter='\\t'):\n"
                             "        print('|'.join(row))\n",
                             scratch / "pivot.csv.txt"});
    ASSERT_EQ(rows.status, 0) << rows.errors;
    for (const char* line : {"Region|Q1|Q2|Total", "Bergen|10||10", "Kyiv|1||1", "Milan||9|9",
                             "Oslo|10|12.5|22.5", "Rome|-4|26|22", "Total|17|47.5|64.5"})
        EXPECT_NE(rows.output.find(std::string(line) + "\n"), std::string::npos) << line << "\n"
                                                                                 << rows.output;
}

// Cells and totals over sales with no decimals, with one, with two, and
// rows that mix them, in the text export: each reads exactly as python3's
// decimal module sums the same data, a cell of one value as that value
// without its trailing zeros (12.50 as 12.5), never with binary remainders
// or twelve decimals.
TEST(CrosstabLayout, CellsAndTotalsShowTheDecimalNumbersOfTheirValues) {
    ZEL_REQUIRE_PYTHON_MODULE("decimal");
    struct RowKind {
        const char* name;
        int decimals; // -1: each value its own number, 0 to 2
    };
    const RowKind kinds[] = {
        {"A whole", 0}, {"B tenths", 1}, {"C cents", 2}, {"D mixed", -1}, {"E mixed", -1}};
    std::mt19937_64 rng(20261219);
    std::string sales = "R1,R2,C1,C2,V,W\n";
    for (const RowKind& kind : kinds) {
        for (const char* quarter : {"Q1", "Q2", "Q3", "Q4"}) {
            // Some cells empty, some of one value, some of several.
            const int values = static_cast<int>(rng() % 4);
            for (int k = 0; k < values; ++k) {
                const int decimals = kind.decimals >= 0 ? kind.decimals : static_cast<int>(rng() % 3);
                std::string v = (rng() % 5 == 0 ? "-" : "") + std::to_string(rng() % 10000);
                if (decimals > 0) {
                    v += ".";
                    for (int d = 0; d < decimals; ++d)
                        v += static_cast<char>('0' + rng() % 10);
                }
                sales += std::string("All,") + kind.name + ",2024," + quarter + "," + v + ",x\n";
            }
        }
    }
    // Every row and every quarter holds something, so each has its header.
    for (const RowKind& kind : kinds)
        sales += std::string("All,") + kind.name + ",2024,Q1,12.50,x\n";
    for (const char* quarter : {"Q2", "Q3", "Q4"})
        sales += std::string("All,A whole,2024,") + quarter + ",3,x\n";

    zeltest::ScratchFolder scratch;
    const std::string data = scratch / "sales.csv";
    zeltest::WriteTextFile(data, sales);
    ASSERT_NO_FATAL_FAILURE(ExportSalesCrosstab(
        scratch / "pivot.csv",
        [](ReportRun& run, zeltest::EngineTestContext& context, CString& error) {
            return ExportText(run, CString("Text"), context).Run(error);
        },
        sales.c_str()));
    // Prints every expected line that the export lacks, then the count of
    // lines checked.
    const char* const check = R"(
import csv, sys
from decimal import Decimal
def text(d):
    s = format(d, 'f')
    if '.' in s:
        s = s.rstrip('0').rstrip('.')
    return '0' if s in ('-0', '') else s
cells, rows, columns = {}, set(), set()
for r in csv.DictReader(open(sys.argv[2], encoding='utf-8')):
    cells.setdefault((r['R2'], r['C2']), []).append(Decimal(r['V']))
    rows.add(r['R2'])
    columns.add(r['C2'])
rows, columns = sorted(rows), sorted(columns)
def cell(r, c):
    return text(sum(cells[(r, c)], Decimal(0))) if (r, c) in cells else ''
want = ['|'.join(['Region'] + columns + ['Total'])]
for r in rows:
    total = sum((v for c in columns for v in cells.get((r, c), [])), Decimal(0))
    want.append('|'.join([r] + [cell(r, c) for c in columns] + [text(total)]))
totals = [text(sum((v for r in rows for v in cells.get((r, c), [])), Decimal(0))) for c in columns]
grand = text(sum((v for vs in cells.values() for v in vs), Decimal(0)))
want.append('|'.join(['Total'] + totals + [grand]))
with open(sys.argv[1], encoding='utf-16', newline='') as f:
    got = set('|'.join(row) for row in csv.reader(f, delimiter='\t'))
for line in want:
    if line not in got:
        print('missing', line)
print('checked', len(want))
)";
    const zeltest::ProcessResult result =
        zeltest::RunProgram({zeltest::PythonProgram(), "-c", check, scratch / "pivot.csv.txt", data});
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, "checked 7\n");
}

// A PDF reader finds the pivot's headers and values on the page, each row's
// texts on one line in column order.
TEST(CrosstabLayout, ExportsAsPdf) {
    zeltest::ScratchFolder scratch;
    const std::string pdf = scratch / "pivot.pdf";
    ASSERT_NO_FATAL_FAILURE(
        ExportSalesCrosstab(pdf, [](ReportRun& run, zeltest::EngineTestContext& context, CString& error) {
            return ExportPDF(run, context).Run(error);
        }));
    const zeltest::ProcessResult text = zeltest::RunProgram({"pdftotext", "-layout", pdf, "-"});
    ASSERT_EQ(text.status, 0) << text.errors;
    auto squeezed = [](const std::string& line) {
        std::string out;
        for (char c : line) {
            if (c != ' ' || (!out.empty() && out.back() != ' '))
                out += c;
        }
        return out;
    };
    const std::string page = squeezed(text.output);
    for (const char* line : {"Region Q1 Q2 Total", "Oslo 10 12.5", "Rome -4 26 22", "Total 17 47.5 64.5"})
        EXPECT_NE(page.find(line), std::string::npos) << line << "\n" << text.output;
}

// Where a spreadsheet export puts the sales crosstab: each crosstab cell at
// its own cell of the sheet (rows and columns from 0), the headers as texts
// and the values and totals as numbers.
struct SheetCell {
    int row;
    int column;
    const char* kind;
    const char* value;
};
const SheetCell kSheetCells[] = {
    {1, 0, "text", "Region"}, {1, 1, "text", "Q1"},     {1, 2, "text", "Q2"},    {1, 3, "text", "Total"},
    {2, 0, "text", "Bergen"}, {2, 1, "number", "10.0"}, {5, 0, "text", "Oslo"},  {5, 2, "number", "12.5"},
    {5, 3, "number", "22.5"}, {6, 1, "number", "-4.0"}, {7, 0, "text", "Total"}, {7, 3, "number", "64.5"},
};
// Bergen has no Q2 value: its cell stays empty.
const SheetCell kEmptySheetCell = {2, 2, "", ""};
// The sheet's columns: the row headers' 60 points and three data columns
// of 50, with no column between or after them.
const int kSheetColumnPoints[] = {60, 50, 50, 50};

// Checks a reader's lines "cell <row> <column> <kind> <value> |..." and
// "col <column> <width>" against the crosstab's cells and columns;
// `width` gives a column's width in the reader's units from its points.
template <typename Width> void ExpectSheetCells(const std::string& dump, Width width) {
    for (const SheetCell& cell : kSheetCells) {
        const std::string line = "cell " + std::to_string(cell.row) + " " + std::to_string(cell.column) +
                                 " " + cell.kind + " " + cell.value + " |";
        EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
    }
    const std::string empty =
        "cell " + std::to_string(kEmptySheetCell.row) + " " + std::to_string(kEmptySheetCell.column) + " ";
    EXPECT_EQ(dump.find(empty), std::string::npos) << dump;
    const int columns = static_cast<int>(std::size(kSheetColumnPoints));
    for (int c = 0; c < columns; ++c) {
        const std::string line = "col " + std::to_string(c) + " " + width(kSheetColumnPoints[c]) + "\n";
        EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
    }
    EXPECT_EQ(dump.find("col " + std::to_string(columns) + " "), std::string::npos) << dump;
}

// The XLS export read back by xlrd: 51.2 width units a point.
TEST(CrosstabLayout, ExportsAsXls) {
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    zeltest::ScratchFolder scratch;
    ASSERT_NO_FATAL_FAILURE(ExportSalesCrosstab(
        scratch / "pivot.xls", [](ReportRun& run, zeltest::EngineTestContext& context, CString& error) {
            return ExportExcel(context, run, 1, run.GetPageCount(), GeometryOfForm(run.GetForm(), 1.0), 1.0,
                               CString("Excel"), false)
                .Run(error);
        }));
    const zeltest::ProcessResult dump = zeltest::RunProgram(
        {zeltest::PythonProgram(), std::string(ZEL_TEST_DATA_DIR) + "/XLS/xls_layout_dump.py",
         scratch / "pivot.xls"});
    ASSERT_EQ(dump.status, 0) << dump.errors;
    ExpectSheetCells(dump.output, [](int points) { return std::to_string(points * 512 / 10); });
}

// The XLSX export read back by openpyxl, in the lines of the XLS reader:
// the column widths in characters, to two places as the sheet keeps them.
TEST(CrosstabLayout, ExportsAsXlsx) {
    ZEL_REQUIRE_PYTHON_MODULE("openpyxl");
    zeltest::ScratchFolder scratch;
    ASSERT_NO_FATAL_FAILURE(ExportSalesCrosstab(
        scratch / "pivot.xlsx", [](ReportRun& run, zeltest::EngineTestContext& context, CString& error) {
            return ExportXlsx(context, run, 1, run.GetPageCount(), GeometryOfForm(run.GetForm(), 1.0), 1.0,
                              CString("Xlsx"), false)
                .Run(error);
        }));
    const zeltest::ProcessResult dump = zeltest::RunProgram(
        {zeltest::PythonProgram(), "-c",
         "import sys, openpyxl\n"
         "from openpyxl.utils import column_index_from_string as index\n"
         "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
         "for name, d in sorted(ws.column_dimensions.items(), key=lambda i: index(i[0])):\n"
         "    if d.customWidth:\n"
         "        print('col %d %.2f' % (index(name) - 1, d.width))\n"
         "for row in ws.iter_rows():\n"
         "    for c in row:\n"
         "        if c.value is None or c.value == '':\n"
         "            continue\n"
         "        kind = 'number' if c.data_type == 'n' else 'text'\n"
         "        value = repr(float(c.value)) if kind == 'number' else c.value\n"
         "        print('cell %d %d %s %s |' % (c.row - 1, c.column - 1, kind, value))\n",
         scratch / "pivot.xlsx"});
    ASSERT_EQ(dump.status, 0) << dump.errors;
    ExpectSheetCells(dump.output, [](int points) {
        // In digits of the default font, Arial 11: 1139/2048 of 11 points.
        char width[32];
        std::snprintf(width, sizeof width, "%.2f", points / (11.0 * 1139 / 2048));
        return std::string(width);
    });
}

// Prints "<kind> <row> <column> [<struck>] <underlined>" of the cells of
// the XLS (argv 1) and XLSX (argv 2) workbooks.
const char* const kDecorationsDump =
    "import sys, xlrd, openpyxl\n"
    "cells = [(1, 0), (2, 1), (1, 1)]\n"
    "book = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
    "sh = book.sheets()[0]\n"
    "for r, c in cells:\n"
    "    f = book.font_list[book.xf_list[sh.cell(r, c).xf_index].font_index]\n"
    "    print('xls %d %d %d' % (r, c, f.underline_type != 0))\n"
    "ws = openpyxl.load_workbook(sys.argv[2]).worksheets[0]\n"
    "for r, c in cells:\n"
    "    f = ws.cell(r + 1, c + 1).font\n"
    "    print('xlsx %d %d %d %d' % (r, c, bool(f.strike), f.underline not in (None, 'none')))\n";

// Struck-through and underlined cells keep their decorations in the
// workbooks, read back by xlrd and openpyxl: the header's text and the
// data cells' numbers. (The XLS writer writes no strike-through for any
// item yet, so only the underline is read there.)
TEST(CrosstabLayout, WorkbooksKeepTheCellsDecorations) {
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    ZEL_REQUIRE_PYTHON_MODULE("openpyxl");
    CrosstabDefinition d = SalesCrosstab();
    for (const char* id : {"HEAD", "DATA0"}) {
        const std::string at = "id=\"" + std::string(id) + "\" ";
        d.items.replace(d.items.find(at), at.size(), at + "strike=\"true\" underlined=\"true\" ");
    }
    zeltest::ScratchFolder scratch;
    for (const bool xlsx : {false, true}) {
        ASSERT_NO_FATAL_FAILURE(ExportSalesCrosstab(
            scratch / (xlsx ? "pivot.xlsx" : "pivot.xls"),
            [xlsx](ReportRun& run, zeltest::EngineTestContext& context, CString& error) {
                const ExportGeometry geometry = GeometryOfForm(run.GetForm(), 1.0);
                if (xlsx)
                    return ExportXlsx(context, run, 1, run.GetPageCount(), geometry, 1.0, CString("Xlsx"),
                                      false)
                        .Run(error);
                return ExportExcel(context, run, 1, run.GetPageCount(), geometry, 1.0, CString("Excel"),
                                   false)
                    .Run(error);
            },
            kSales, d));
    }
    // Region (1, 0), Bergen's Q1 (2, 1), and Q1 (1, 1), which keeps no
    // decoration.
    const zeltest::ProcessResult dump = zeltest::RunProgram(
        {zeltest::PythonProgram(), "-c", kDecorationsDump, scratch / "pivot.xls", scratch / "pivot.xlsx"});
    ASSERT_EQ(dump.status, 0) << dump.errors;
    EXPECT_EQ(dump.output, "xls 1 0 1\nxls 2 1 1\nxls 1 1 0\n"
                           "xlsx 1 0 1 1\nxlsx 2 1 1 1\nxlsx 1 1 0 0\n");
}

} // namespace crosstab_layout_test
