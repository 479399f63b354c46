// The XLS export of a run: a small list of order amounts with a summary
// item exported through the exporter, read back by xlrd (texts and numbers
// at their cells, the summary's cached value equal to the total, sheet
// names of the plans) and once converted by LibreOffice to XLSX, where
// openpyxl shows the summary as a SUM formula.

#include <gtest/gtest.h>

#include <string>

#include "DatasetTestSupport.h"
#include "EngineTestContext.h"
#include "LayoutTestSupport.h"
#include "PictureTestSupport.h"
#include "engine/EngineLayoutServices.h"
#include "engine/ExportExcel.h"
#include "engine/ReportRun.h"
#include "export/XLS/XlsWriter.h"
#include "platform/CDC.h"
#include "platform/CxImage.h"
#include "platform/Notifier.h"
#include "repository/CReportForm.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace xls_export_test {

using zeltest::LayoutRun;
using zeltest::ScratchFolder;

// Three order lines, 20 points a row from the top of the page, and a
// summary of their amounts in the row below them.
// A definition of the order lines' data set "T" (name, amount) and `body`
// (the BC element), with `head` (report info, resources) in front.
std::string OrdersDefinition(const std::string& head, const std::string& body) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0">
  <General oscharset="UTF-8"/>
)" + head + R"(  <PageInfo pagesize="A4" orientation="Portrait"/>
  <FontInfos><FontInfo name="Arial" size="10" style="0"/></FontInfos>
  <BorderInfos><BorderInfo/></BorderInfos>
  <SQLInfo id="T" type="db" dbid="DB1">
    <Sql>SELECT name, amount FROM t</Sql>
    <ColumnInfo index="1" name="NAME" type="VARCHAR"/>
    <ColumnInfo index="2" name="AMOUNT" type="NUMBER"/>
  </SQLInfo>
)" + body + "</ZelReport>";
}

// The order lines' component, `height` points tall: a row of name and
// amount, 20 points high, at the top of its band.
std::string OrderLines(int height) {
    return R"(      <Comp type="MDC" id="M" sqlid="T" rx="0" ry="0" rwidth="300" rheight=")" +
           std::to_string(height) +
           R"(" ly="0">
        <Band id="DA" title="Row" top="0" height="20">
          <Item id="C_NAME" type="COLUMN" x1="0" y1="0" x2="100" y2="20" font="0" border="0" colname="NAME"><ItemValue/></Item>
          <Item id="C_AMOUNT" type="COLUMN" x1="100" y1="0" x2="180" y2="20" font="0" border="0" colname="AMOUNT"><ItemValue/></Item>
        </Band>
      </Comp>
)";
}

std::string OrdersWithTotal() {
    return OrdersDefinition(
        "",
        R"(  <BC type="BC" id="ROOT" rx="0" ry="0" rwidth="500" rheight="100">
    <Band id="MP" title="Main" top="0" height="100">
)" + OrderLines(60) +
            R"(      <Item id="LABEL" type="TEXT" x1="0" y1="60" x2="100" y2="80" font="0" border="0"><ItemValue>Total 합계</ItemValue></Item>
      <Item id="SUM" type="TEXT" x1="100" y1="60" x2="180" y2="80" font="0" border="0"><ItemValue>fsum(CRROW,1,3,0,1,2)</ItemValue></Item>
    </Band>
  </BC>
)");
}

void AddRows(DatasetMaps& maps) {
    zeltest::AddDatasetRows(maps, "T", {{"Kim 김", "1200"}, {"Lee", "30.5"}, {"Park", "7"}});
}

class XlsExportTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8();
        AddRows(loaded.maps);
        run = std::make_unique<ReportRun>(loaded.form, loaded.maps, false, CString("/nonexistent/pictures/"));
        ASSERT_TRUE(run->CalculatePages({}).ok);
    }
    // Exports with the option into the scratch folder; the written path.
    std::string Export(const char* option, const char* name) {
        context.exportFileName = CString::FromUtf8(scratch.File(name));
        ExportExcel exporter(context, *run, 1, run->GetPageCount(), GeometryOfForm(run->GetForm(), 1.0), 1.0,
                             CString(option), false);
        CString error;
        EXPECT_TRUE(exporter.Run(error)) << error.ToUtf8();
        warnings = exporter.GetWarnings();
        return context.exportFilePath.ToUtf8();
    }
    std::string Dump(const std::string& path) {
        return zeltest::RunShell("/usr/bin/python3 " + std::string(ZEL_TEST_DATA_DIR) +
                                 "/XLS/xls_layout_dump.py '" + path + "' 2>&1")
            .output;
    }

    LayoutRun loaded{OrdersWithTotal()};
    zeltest::EngineTestContext context;
    ScratchFolder scratch;
    std::unique_ptr<ReportRun> run;
    std::vector<CString> warnings;
};

TEST_F(XlsExportTest, CellsAndTheSummaryTotalReadBack) {
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    struct Case {
        const char* option;
        const char* name;
        const char* written;
    };
    const Case cases[] = {
        {"Excel", "orders.xls", "orders.xls"},
        {"EXCEL_NO_OMIT", "orders_no", "orders_no.xls"},
        {"HCELL_NO", "orders", "orders.cell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const std::string path = Export(c.option, c.name);
        EXPECT_EQ(path, scratch.File(c.written));
        EXPECT_TRUE(warnings.empty()) << warnings.front().ToUtf8();
        const std::string dump = Dump(path);
        for (const char* line :
             {"sheet Sheet1\n", "col 0 5120\n", "col 1 4096\n", "row 0 400\n", "row 3 400\n",
              "cell 0 0 text Kim 김", "cell 0 1 number 1200.0", "cell 1 0 text Lee", "cell 1 1 number 30.5",
              "cell 2 1 number 7.0", "cell 3 0 text Total 합계",
              // the cached value of SUM(B1,B2,B3)
              "cell 3 1 number 1237.5"})
            EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
    }
}

TEST_F(XlsExportTest, LibreOfficeShowsTheSummaryAsAFormula) {
    ZEL_REQUIRE_PROGRAM("soffice");
    ZEL_REQUIRE_PYTHON_MODULE("openpyxl");
    const std::string path = Export("Excel", "convert.xls");
    const std::string profile = scratch.File("lo-profile");
    const std::string out = scratch.File("chk");
    const auto converted =
        zeltest::RunShell("timeout 180 soffice -env:UserInstallation=file://" + profile +
                          " --headless --convert-to xlsx --outdir '" + out + "' '" + path + "' 2>&1");
    const auto read = zeltest::RunShell(
        "/usr/bin/python3 -c \"import openpyxl; ws = openpyxl.load_workbook('" + out +
        "/convert.xlsx').active; print(ws.title, ws['A1'].value, ws['B2'].value, ws['B4'].value)\" 2>&1");
    EXPECT_EQ(read.output, "Sheet1 Kim 김 30.5 =SUM(B1,B2,B3)\n") << converted.output;
}

// A picture, a barcode, a line and a filled rectangle in the page header,
// five order lines to a page under them: 15 lines give three pages.
std::string PicturesDefinition() {
    return OrdersDefinition(R"(  <Resources>
    <Images>
      <Image id="logo">iVBORw0KGgoAAAANSUhEUgAAADAAAAAgCAIAAADbtmxLAAAAYElEQVR42u3WSw0AIAxEwYpAHUqQiBJswIkTUAJpwidvswLm1K6IjybNRhFAgAC9C0rBjXoApGh0kz1oStFZv4OWNF2TJWhD05oAAQIE6CfQdZea5/roHrp0MTLyAQGqKQkNhvzh4fmKAAAAAElFTkSuQmCC</Image>
    </Images>
  </Resources>
)",
                            R"(  <BC type="BC" id="ROOT" rx="0" ry="0" rwidth="500" rheight="160">
    <Band id="PH" title="Page header" top="0" height="60">
      <Item id="LOGO" type="IMAGE" x1="10" y1="0" x2="58" y2="32" isembeddedimage="true" border="0"><ItemValue>logo</ItemValue></Item>
      <Item id="CODE" type="BARCODE" x1="70" y1="0" x2="280" y2="40" border="0" barcodetype="5" barheightoption="0" font="0"><ItemValue>ZEL-128-42</ItemValue></Item>
      <Item id="BOX" type="RECTANGLE" x1="300" y1="0" x2="400" y2="40" thickness="2" border="0" transparent="false" bgcolor="220.235.255"><ItemValue/></Item>
      <Item id="RULE" type="LINE" x1="10" y1="50" x2="400" y2="50" thickness="1" linetype="0" border="0"><ItemValue/></Item>
      <Comp type="CHART" id="AMOUNTS" sqlid="T" rx="410" ry="0" rwidth="80" rheight="40" ly="0" categorycolumnname="NAME"
            majorgraphtype="1" dimension="2">
        <ValueColumn name="AMOUNT" alias="Amount"/>
        <Graph type="1" subtype="0" linestyle="1" bargap="20" bargroupgap="0" linethickness="1" pointsize="4" pointstyle="0" filltype="1"/>
        <Axis type="0" labelvisible="false"><LabelExpression/><Title/></Axis>
        <Axis type="1" labelvisible="true" labelfontname="Arial" labelfontsize="6" labelcolor="0.0.0" thickness="1" color="0.0.0" automax="true" automin="true"><LabelExpression/><Title/></Axis>
        <Axis type="2"><LabelExpression/><Title/></Axis>
        <Axis type="3"><LabelExpression/><Title/></Axis>
        <ChartTitle visible="false"><Expression/></ChartTitle>
        <Label><Expression/></Label>
        <Grid horizontalvisible="true"/>
        <Legend position="0"><Expression/></Legend>
      </Comp>
    </Band>
    <Band id="MP" title="Main" top="60" height="100">
)" + OrderLines(100) + R"(    </Band>
  </BC>
)");
}

void AddFifteenRows(DatasetMaps& maps) {
    zeltest::DatasetTextRows rows;
    for (int i = 1; i <= 15; ++i)
        rows.push_back({"Name " + std::to_string(i), std::to_string(i * 10)});
    zeltest::AddDatasetRows(maps, "T", rows);
}

using zeltest::JpegPhoto;

// The pictures of every sheet of an XLSX file as openpyxl reads them: the
// sheet's title, then the anchor cell and pixel size of each picture.
const char* const kListPictures = R"(import sys, openpyxl
for path in sys.argv[1:]:
    for ws in openpyxl.load_workbook(path).worksheets:
        cells = sorted("%s%d:%s" % (openpyxl.utils.get_column_letter(i.anchor._from.col + 1),
                                    i.anchor._from.row + 1, i.format) for i in ws._images)
        print(ws.title, " ".join(cells))
)";

TEST(XlsExportPictures, EveryPictureOnItsSheetAtItsAnchorCell) {
    ZEL_REQUIRE_PROGRAM("soffice");
    ZEL_REQUIRE_PYTHON_MODULE("openpyxl");
    ZEL_REQUIRE_PYTHON_MODULE("PIL");
    LayoutRun loaded{PicturesDefinition()};
    ASSERT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8();
    AddFifteenRows(loaded.maps);
    std::unique_ptr<ReportRun> counted = zeltest::MakeCountedRun(loaded);
    ReportRun& run = *counted;
    ASSERT_EQ(run.GetPageCount(), 3);
    // Line items are exported as pictures only when asked to; the chart is
    // always a picture.
    run.GetServices().GetEngineItemOwner().MutableSettings().excelExportLineItem = 1;
    ScratchFolder scratch;
    zeltest::EngineTestContext context;
    context.settings.sheetPerPage = true;
    context.settings.excelExportLineItem = true;
    context.exportFileName = CString::FromUtf8(scratch.File("pictures.xls"));
    ExportExcel exporter(context, run, 1, 3, GeometryOfForm(run.GetForm(), 1.0), 1.0, CString("Excel"),
                         false);
    CString error;
    ASSERT_TRUE(exporter.Run(error)) << error.ToUtf8();
    for (const CString& warning : exporter.GetWarnings())
        ADD_FAILURE() << warning.ToUtf8();

    // The replayed JPEG, next to a PNG, on a workbook of its own: stored
    // as PNG. Bytes that are no picture, and no bytes at all, are left out
    // and reported.
    const std::string replayed = scratch.File("replayed.xls");
    {
        CDC measuring;
        XlsPageSetup setup;
        setup.orientation = CString("Portrait");
        XlsWriter writer(&measuring, CString::FromUtf8(replayed), false, setup, 500, 700, CString("Excel"),
                         CString("Replay"));
        std::vector<int> grid;
        std::unique_ptr<XlsPageDevice> dc = writer.CreateDCSameSheet(&grid);
        dc->SetCellType(CString("Image"));
        dc->AddPicture(20, 10, 40, 30, JpegPhoto());
        dc->AddPicture(60, 10, 40, 30, {'G', 'I', 'F', '8', '9', 'a', 0, 0});
        dc->AddPicture(100, 10, 40, 30, {});
        dc->SetCellType(CString("String"));
        dc->AddText(0, 50, 20, 10, CString("after"));
        writer.EndPage(*dc);
        EXPECT_EQ(writer.GetReport().picturesPlaced, 1);
        EXPECT_EQ(writer.GetReport().picturesUnreadable, 2);
        ASSERT_EQ(writer.GetReport().Warnings().size(), 1u);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(writer.Save(bytes, error)) << error.ToUtf8();
        zeltest::WriteTextFile(replayed, std::string(bytes.begin(), bytes.end()));
    }

    if (const char* keep = std::getenv("ZEL_XLS_KEEP"))
        zeltest::RunShell("cp '" + scratch.File("pictures.xls") + "' '" + replayed + "' '" + keep + "'");
    const std::string out = scratch.File("chk");
    const auto converted = zeltest::RunShell(
        "cd '" + scratch.File("") + "' && timeout 300 soffice -env:UserInstallation=file://" +
        scratch.File("lo-profile") + " --headless --convert-to xlsx --outdir '" + out +
        "' pictures.xls replayed.xls 2>&1");
    zeltest::WriteTextFile(scratch.File("list.py"), kListPictures);
    const auto listed = zeltest::RunShell("/usr/bin/python3 '" + scratch.File("list.py") + "' '" + out +
                                          "/pictures.xlsx' '" + out + "/replayed.xlsx' 2>&1");
    // Columns from the edges 0, 10, 58, 70, 100, 180, 280, 300, 400, 410:
    // the picture and the line at column B, the barcode at D, the box at H,
    // the chart at J; the
    // line's row starts at 50 points, after the rows from 0, 32 and 40.
    EXPECT_EQ(listed.output, "Sheet1 B1:png B4:png D1:png H1:png J1:png\n"
                             "Sheet2 B1:png B4:png D1:png H1:png J1:png\n"
                             "Sheet3 B1:png B4:png D1:png H1:png J1:png\n"
                             "Replay1 B2:png\n")
        << converted.output;

    // LibreOffice's PDF of the workbook shows the pictures: five on each
    // sheet's page (the picture, the barcode, the box, the line and the
    // chart), as pdfimages lists them.
    ZEL_REQUIRE_PROGRAM("pdfimages");
    const auto printed = zeltest::RunShell(
        "cd '" + scratch.File("") + "' && timeout 300 soffice -env:UserInstallation=file://" +
        scratch.File("lo-profile") + " --headless --convert-to pdf --outdir '" + out + "' pictures.xls 2>&1");
    const auto images = zeltest::RunShell("pdfimages -list '" + out +
                                          "/pictures.pdf' | awk 'NR > 2 && $3 == \"image\" { n[$1]++ } END { "
                                          "for (p in n) print p, n[p] }' | sort 2>&1");
    EXPECT_EQ(images.output, "1 5\n2 5\n3 5\n") << printed.output;
}

// Five order lines to a page, 15 lines on three pages, under a report title.
std::string PlanDefinition(const char* title) {
    return OrdersDefinition(std::string("  <ReportInfo title=\"") + title + "\"/>\n",
                            R"(  <BC type="BC" id="ROOT" rx="0" ry="0" rwidth="500" rheight="100">
    <Band id="MP" title="Main" top="0" height="100">
)" + OrderLines(100) + R"(    </Band>
  </BC>
)");
}

// Each sheet's name and the numbers of the order lines on it, in order:
// "Data1:1,2,3".
const char* const kLinesBySheet = R"(import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
for s in book.sheets():
    names = [s.cell_value(r, c) for r in range(s.nrows) for c in range(s.ncols)
             if str(s.cell_value(r, c)).startswith("Name ")]
    print("%s:%s" % (s.name, ",".join(n[5:] for n in names)))
)";

// The lines by sheet of the workbook at `path`, as kLinesBySheet prints them.
std::string LinesBySheet(const ScratchFolder& scratch, const CString& path) {
    zeltest::WriteTextFile(scratch.File("lines.py"), kLinesBySheet);
    return zeltest::RunShell("/usr/bin/python3 '" + scratch.File("lines.py") + "' '" + path.ToUtf8() +
                             "' 2>&1")
        .output;
}

// The sheet plans through the exporter: which sheets are made, under which
// names, and which lines land on each.
TEST(XlsExportPlans, SheetsNamesAndTheLinesOnEach) {
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    struct Case {
        const char* what;
        const char* option;
        const char* title;
        const char* sheetName;
        bool perPage;
        bool perGroup;
        int pagesPerSheet;
        // Group starts and their title expressions.
        std::vector<int> groupStarts;
        std::vector<const char*> groupKeys;
        std::string sheets;
    };
    const char* const all = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15";
    const std::string allOnOne = std::string("Sheet1:") + all + "\n";
    const Case cases[] = {
        {"continuous, two pages a sheet, own name",
         "Excel",
         "",
         "Data",
         false,
         false,
         2,
         {},
         {},
         "Data1:1,2,3,4,5,6,7,8,9,10\nData2:11,12,13,14,15\n"},
        {"continuous, default name: the title names the first sheet and the next",
         "Excel",
         "Sales",
         "Sheet",
         false,
         false,
         2,
         {},
         {},
         "Sales:1,2,3,4,5,6,7,8,9,10\nSales2:11,12,13,14,15\n"},
        {"no paging, any case: a sheet per page",
         "EXCEL_no",
         "",
         "Sheet",
         false,
         false,
         100,
         {},
         {},
         "Sheet1:1,2,3,4,5\nSheet2:6,7,8,9,10\nSheet3:11,12,13,14,15\n"},
        {"an _ADJ option pages like a paged one",
         "EXCEL_NO_ADJ",
         "",
         "Sheet",
         false,
         false,
         100,
         {},
         {},
         allOnOne},
        {"page plan",
         "Excel",
         "",
         "Data",
         true,
         false,
         100,
         {},
         {},
         "Data1:1,2,3,4,5\nData2:6,7,8,9,10\nData3:11,12,13,14,15\n"},
        {"page plan, a title with characters no sheet name takes",
         "Excel",
         "Q1/Q2: [draft]?",
         "Sheet",
         true,
         false,
         100,
         {},
         {},
         "Q1_Q2_ _draft__:1,2,3,4,5\nQ1_Q2_ _draft__2:6,7,8,9,10\nQ1_Q2_ _draft__3:11,12,13,14,15\n"},
        {"group plan: groups name their sheets, made valid and unique",
         "Excel",
         "Sales",
         "Sheet",
         false,
         true,
         100,
         {1, 2, 3},
         {"'North:East'", "''", "'NORTH_east'"},
         "North_East:1,2,3,4,5\nSales2:6,7,8,9,10\nNORTH_east(2):11,12,13,14,15\n"},
        {"group plan with its own name: numbered sheets",
         "Excel",
         "Sales",
         "Data",
         false,
         true,
         100,
         {1, 3},
         {"'North'", "'South'"},
         "Data1:1,2,3,4,5,6,7,8,9,10\nData2:11,12,13,14,15\n"},
        {"a single group: one sheet",
         "Excel",
         "",
         "Sheet",
         false,
         true,
         100,
         {1},
         {"'All'"},
         "All:" + std::string(all) + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayoutRun loaded{PlanDefinition(c.title).c_str()};
        ASSERT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8();
        AddFifteenRows(loaded.maps);
        std::unique_ptr<ReportRun> run = zeltest::MakeCountedRun(loaded);
        ASSERT_EQ(run->GetPageCount(), 3);
        CReportForm& form = run->GetForm();
        if (c.perGroup)
            zeltest::SetGroupStarts(form, c.groupStarts, c.groupKeys);
        ScratchFolder scratch;
        zeltest::EngineTestContext context;
        context.settings.sheetName = CString(c.sheetName);
        context.settings.sheetPerPage = c.perPage;
        context.settings.sheetPerMasterPage = c.perGroup;
        context.settings.sheetPerPageCount = c.pagesPerSheet;
        context.exportFileName = CString::FromUtf8(scratch.File("plan.xls"));
        ExportExcel exporter(context, *run, 1, 3, GeometryOfForm(form, 1.0), 1.0, CString(c.option), false);
        CString error;
        ASSERT_TRUE(exporter.Run(error)) << error.ToUtf8();
        EXPECT_TRUE(exporter.GetWarnings().empty());
        EXPECT_EQ(LinesBySheet(scratch, context.exportFilePath), c.sheets);
    }
}

// More than 256 distinct item edges: the message, then every page on a
// sheet of its own with its own edges; the items no column is left for are
// counted in the export's warnings, the others are all there.
TEST(XlsExportPlans, TooManyColumnsGiveASheetPerPage) {
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    // 130 cells 2 points wide and 1 apart in each row, right of the name
    // and the amount: 263 edges.
    std::string items;
    for (int i = 0; i < 130; ++i)
        items += "<Item id=\"C" + std::to_string(i) + "\" type=\"TEXT\" x1=\"" + std::to_string(200 + 3 * i) +
                 "\" y1=\"0\" x2=\"" + std::to_string(202 + 3 * i) +
                 "\" y2=\"20\" font=\"0\" border=\"0\"><ItemValue>c" + std::to_string(i) +
                 "</ItemValue></Item>\n";
    std::string definition = PlanDefinition("");
    const std::string anchor = "</Band>\n      </Comp>";
    definition.insert(definition.find(anchor), items);
    LayoutRun loaded{definition.c_str()};
    ASSERT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8();
    AddFifteenRows(loaded.maps);
    std::unique_ptr<ReportRun> run = zeltest::MakeCountedRun(loaded);
    ASSERT_EQ(run->GetPageCount(), 3);
    RecordingMessageSink messages;
    platform::ScopedMessageSink scoped(&messages);
    ScratchFolder scratch;
    zeltest::EngineTestContext context;
    context.exportFileName = CString::FromUtf8(scratch.File("wide.xls"));
    ExportExcel exporter(context, *run, 1, 3, GeometryOfForm(run->GetForm(), 1.0), 1.0, CString("Excel"),
                         false);
    CString error;
    ASSERT_TRUE(exporter.Run(error)) << error.ToUtf8();
    // The control is handed the error box, then the box of the warnings;
    // nothing below it shows a box of its own.
    EXPECT_TRUE(messages.Texts().empty());
    ASSERT_EQ(context.messages.size(), 2u);
    EXPECT_EQ(context.messages[0].first.ToUtf8(),
              "There are too many columns(more than 256 columns). \nSome cells may be ignored.");
    EXPECT_EQ(context.messages[0].second, static_cast<unsigned>(MB_ICONERROR));
    EXPECT_EQ(context.messages[1].second, static_cast<unsigned>(MB_ICONWARNING));
    // Page 1 keeps the first 256 of its 263 edges: cells c0 to c125 find
    // their columns, four a row do not. The later pages' grids grow from
    // their items in order, and the cell that finds 255 positions adds both
    // its edges (256 columns): c126 is placed there, three a row are not.
    // 20 + 15 + 15 cells are counted; every name and amount is there.
    const std::vector<CString> warnings = exporter.GetWarnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].Find(CString("50 item(s) were left out")), 0) << warnings[0].ToUtf8();
    EXPECT_EQ(LinesBySheet(scratch, context.exportFilePath),
              "Sheet1:1,2,3,4,5\nSheet2:6,7,8,9,10\nSheet3:11,12,13,14,15\n");
    const auto columns = zeltest::RunShell(
        "/usr/bin/python3 -c \"import xlrd,sys; b = xlrd.open_workbook(sys.argv[1]); print([(s.ncols, "
        "s.cell_value(0, s.ncols - 1)) for s in b.sheets()])\" '" +
        context.exportFilePath.ToUtf8() + "' 2>&1");
    EXPECT_EQ(columns.output, "[(254, 'c125'), (256, 'c126'), (256, 'c126')]\n");
}

} // namespace xls_export_test
