// Crosstabs on pages through the real page loop: the items each page places
// (the layout dump), compared with reviewed dumps in tests/data/layout, for
// a crosstab that fits a page, one whose rows go on over pages and one
// whose columns go to further slices.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CrosstabTestSupport.h"
#include "EngineTestContext.h"
#include "engine/EngineLayoutServices.h"
#include "engine/ExportExcel.h"
#include "engine/ExportPDF.h"
#include "engine/ExportText.h"
#include "engine/ReportRun.h"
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
    } cases[] = {
        {"rows over pages", 500, 70, true}, {"rows once headed", 500, 70, false}, {"slices", 160, 300, true},
        {"rows and slices", 160, 70, true}, {"wide column", 100, 300, true},      {"tall row", 500, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = zeltest::CrosstabReportText(SalesCrosstab());
        const std::string area = "rwidth=\"500\" rheight=\"300\"";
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
// reviewed pictures (ZEL_UPDATE_CROSSTAB_IMAGES=1 writes them instead).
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
        zeltest::ExpectReferencePicture(page, std::string(ZEL_TEST_DATA_DIR) + "/crosstab/" + name,
                                        "ZEL_UPDATE_CROSSTAB_IMAGES", 60, 48);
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
// header on the first page; its footer band closes the first slice.
TEST(CrosstabLayout, HeaderAndFooterBands) {
    CrosstabDefinition d = SalesCrosstab();
    d.extraBands = "<Band id=\"CH\" top=\"0\" height=\"30\"><Comp type=\"TABLE\" id=\"HT\" rx=\"0\" ry=\"0\" "
                   "rwidth=\"200\" rheight=\"20\" ly=\"5\">" +
                   CrosstabItem("CELL", "HC1", 0, 0, 100, 20, "", "Sales") +
                   CrosstabItem("CELL", "HC2", 100, 0, 200, 20, "", "by quarter") + "</Comp></Band>" +
                   "<Band id=\"CF\" top=\"0\" height=\"20\">" +
                   CrosstabItem("TEXT", "END", 0, 0, 100, 20, "", "End") + "</Band>";
    std::string text = zeltest::CrosstabReportText(d);
    const std::string area = "rwidth=\"500\"";
    text.replace(text.find(area), area.size(), "rwidth=\"160\"");
    zeltest::LayoutRun run(text);
    ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
    run.AddCsvText("Q", kSales);
    const PageLoopResult result = run.Run();
    EXPECT_TRUE(result.ok) << result.error.ToUtf8();
    EXPECT_EQ(result.pages, 2);
    zeltest::ExpectDump(run.dump.Text(), "crosstab_header_footer_bands.dump");
}

// Exports the sales crosstab, counted into pages, to the file at path:
// `run` builds the exporter and runs it, true when it succeeds.
template <typename RunExporter> void ExportSalesCrosstab(const std::string& path, RunExporter run) {
    zeltest::LayoutRun loaded(zeltest::CrosstabReportText(SalesCrosstab()));
    ASSERT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8();
    loaded.AddCsvText("Q", kSales);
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
                             "Oslo|10|12.500000000000|22.5", "Rome|-4|26|22", "Total|17|47.5|64.5"})
        EXPECT_NE(rows.output.find(std::string(line) + "\n"), std::string::npos) << line << "\n"
                                                                                 << rows.output;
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

// The XLS export puts each crosstab cell at its own cell of the sheet: the
// sheet's column grid holds the crosstab's column edges (60, 50 and 50
// points wide) and xlrd reads the headers as texts and the values and
// totals as numbers at their row and column.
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
    // 51.2 width units a point: the columns are the header's 60 points and
    // three data columns of 50, with no column between them.
    for (const char* line : {"col 0 3072\n", "col 1 2560\n", "col 2 2560\n", "col 3 2560\n",
                             "cell 1 0 text Region |", "cell 1 1 text Q1 |", "cell 1 2 text Q2 |",
                             "cell 1 3 text Total |", "cell 2 0 text Bergen |", "cell 2 1 number 10.0 |",
                             "cell 5 0 text Oslo |", "cell 5 2 number 12.5 |", "cell 5 3 number 22.5 |",
                             "cell 6 1 number -4.0 |", "cell 7 0 text Total |", "cell 7 3 number 64.5 |"})
        EXPECT_NE(dump.output.find(line), std::string::npos) << line << "\n" << dump.output;
    EXPECT_EQ(dump.output.find("col 4 "), std::string::npos) << dump.output;
    // Bergen has no Q2 value: its cell stays empty.
    EXPECT_EQ(dump.output.find("cell 2 2 "), std::string::npos) << dump.output;
}

} // namespace crosstab_layout_test
