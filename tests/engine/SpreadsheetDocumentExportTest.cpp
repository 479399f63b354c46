// The spreadsheet exports (XLS and XLSX) drawing from a shown page document:
// a document merging three reports, as the control builds it from a report
// list, spread over sheets by report, by page and by master page, with the
// sheets named after the reports; the columns of a document's sheets equal
// those of the report exported directly; and a JPEG picture of a ZRF page
// replayed onto the sheet ends up as a picture in the workbook. Every file
// is read back by xlrd, openpyxl and LibreOffice.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DatasetTestSupport.h"
#include "EngineTestContext.h"
#include "LayoutTestSupport.h"
#include "PictureTestSupport.h"
#include "document/ZelDoc.h"
#include "document/ZelDocument.h"
#include "document/ZelRecordingCDC.h"
#include "engine/ExportExcel.h"
#include "engine/ExportManager.h"
#include "engine/ExportXlsx.h"
#include "engine/ExportZrf.h"
#include "engine/ReportRun.h"
#include "platform/CDC.h"
#include "platform/CxImage.h"
#include "platform/Notifier.h"
#include "repository/CReportForm.h"
#include "support/PageDocuments.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"
#include "supporter/Base64Codec.h"

namespace spreadsheet_document_export_test {

using zeltest::EngineTestContext;
using zeltest::LayoutRun;
using zeltest::ScratchFolder;

// Five order lines a page under the title `title`, and a mark "Mark <title>"
// at `markLeft`, right of the lines, on every page; the marks of different
// reports at different places give each report columns of its own. `header`
// goes into the page header after the mark.
std::string MarkedDefinition(const std::string& title, int markLeft, const std::string& header = {}) {
    const std::string left = std::to_string(markLeft);
    const std::string right = std::to_string(markLeft + 70);
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0">
  <General oscharset="UTF-8"/>
  <ReportInfo title=")" +
           title + R"("/>
  <PageInfo pagesize="A4" orientation="Portrait"/>
  <FontInfos><FontInfo name="Arial" size="10" style="0"/></FontInfos>
  <BorderInfos><BorderInfo/></BorderInfos>
  <SQLInfo id="T" type="db" dbid="DB1">
    <Sql>SELECT name, amount FROM t</Sql>
    <ColumnInfo index="1" name="NAME" type="VARCHAR"/>
    <ColumnInfo index="2" name="AMOUNT" type="NUMBER"/>
  </SQLInfo>
  <BC type="BC" id="ROOT" rx="0" ry="0" rwidth="500" rheight="120">
    <Band id="PH" title="Page header" top="0" height="20">
      <Item id="MARK" type="TEXT" x1=")" +
           left + R"(" y1="0" x2=")" + right + R"(" y2="20" font="0" border="0"><ItemValue>Mark )" + title +
           R"(</ItemValue></Item>
)" + header +
           R"(    </Band>
    <Band id="MP" title="Main" top="20" height="100">
      <Comp type="MDC" id="M" sqlid="T" rx="0" ry="0" rwidth="300" rheight="100" ly="0">
        <Band id="DA" title="Row" top="0" height="20">
          <Item id="C_NAME" type="COLUMN" x1="0" y1="0" x2="100" y2="20" font="0" border="0" colname="NAME"><ItemValue/></Item>
          <Item id="C_AMOUNT" type="COLUMN" x1="100" y1="0" x2="180" y2="20" font="0" border="0" colname="AMOUNT"><ItemValue/></Item>
        </Band>
      </Comp>
    </Band>
  </BC>
</ZelReport>)";
}

// One report of a report list: its title, where its mark stands, its order
// lines "Name <first>" on, and its groups (start pages, title expressions).
struct ListedReport {
    const char* title;
    int markLeft;
    int first;
    int lines;
    std::vector<int> groupStarts;
    std::vector<const char*> groupTitles;
};

// The report's page document, made as the control makes each document of a
// report list (master pages where groups start when the context asks).
std::unique_ptr<ZelDocument> ReportDocument(EngineTestContext& context, const ListedReport& report) {
    LayoutRun loaded{MarkedDefinition(report.title, report.markLeft)};
    EXPECT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8();
    zeltest::DatasetTextRows rows;
    for (int i = report.first; i < report.first + report.lines; ++i)
        rows.push_back({"Name " + std::to_string(i), std::to_string(i * 10)});
    zeltest::AddDatasetRows(loaded.maps, "T", rows);
    std::unique_ptr<ReportRun> run = zeltest::MakeCountedRun(loaded);
    CReportForm& form = run->GetForm();
    if (!report.groupStarts.empty())
        zeltest::SetGroupStarts(form, report.groupStarts, report.groupTitles);
    ExportZrf exporter(context, *run, 1, run->GetPageCount(), GeometryOfForm(form, 1.0), 1.0, CString("ZRF"));
    exporter.SetExportMode(ExportMode::FromCode(12));
    CString error;
    std::unique_ptr<ZelDocument> document = exporter.MakeDocument(0, error);
    EXPECT_TRUE(document) << error.ToUtf8();
    return document;
}

// The reports' documents appended to the first one.
std::unique_ptr<ZelDocument> MergedDocument(EngineTestContext& context,
                                            const std::vector<ListedReport>& reports) {
    std::unique_ptr<ZelDocument> merged;
    for (const ListedReport& report : reports) {
        std::unique_ptr<ZelDocument> document = ReportDocument(context, report);
        if (!document)
            return nullptr;
        if (!merged)
            merged = std::move(document);
        else
            EXPECT_TRUE(merged->AppendDocument(*document));
    }
    return merged;
}

// Every sheet of each workbook (XLS through xlrd, XLSX through openpyxl) on
// one line: "Name:lines:marks", the numbers of the order lines on the sheet
// and the column (from 0) of each mark, sheets separated by " | ".
const char* const kSheetsOfFiles = R"(import sys
def show(name, cells):
    lines = [v[5:] for r, c, v in cells if v.startswith("Name ")]
    marks = ["%s@%d" % (v[5:], c) for r, c, v in cells if v.startswith("Mark ")]
    return "%s:%s:%s" % (name, ",".join(lines), ",".join(marks))
for path in sys.argv[1:]:
    sheets = []
    if path.endswith(".xlsx"):
        import openpyxl
        for ws in openpyxl.load_workbook(path).worksheets:
            cells = [(c.row, c.column - 1, str(c.value)) for row in ws.iter_rows() for c in row
                     if c.value is not None]
            sheets.append(show(ws.title, cells))
    else:
        import xlrd
        for s in xlrd.open_workbook(path).sheets():
            cells = [(r, c, str(s.cell_value(r, c))) for r in range(s.nrows) for c in range(s.ncols)]
            sheets.append(show(s.name, cells))
    print(" | ".join(sheets))
)";

// One line a file of what the script prints of the files, in one process.
std::vector<std::string> ReadBack(const ScratchFolder& scratch, const char* script,
                                  const std::vector<std::string>& files) {
    zeltest::WriteTextFile(scratch.File("read_back.py"), script);
    std::string command = zeltest::PythonProgram() + " '" + scratch.File("read_back.py") + "'";
    for (const std::string& file : files)
        command += " '" + file + "'";
    const std::string output = zeltest::RunShell(command + " 2>&1").output;
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = output.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(output.substr(at, end - at));
    EXPECT_EQ(lines.size(), files.size()) << output;
    return lines;
}

// Alpha (two pages), Beta (one) and Gamma (two): lines 1-10, 11-15, 16-25.
// Alpha's groups start on both its pages, the second untitled; Beta's one
// group is East; Gamma's one group has no title.
const std::vector<ListedReport> kReportList = {
    {"Alpha", 320, 1, 10, {1, 2}, {"'North'", "''"}},
    {"Beta", 400, 11, 5, {1}, {"'East'"}},
    {"Gamma", 320, 16, 10, {1}, {"''"}},
};

// The plans over a merged document, in both formats: which sheets are made,
// their names, the lines on each and where the marks land (a sheet with the
// columns of its own report has its mark in column D; the columns of all
// reports put Beta's in column F).
TEST(SpreadsheetMergedDocument, SheetsFollowTheReportsAndTakeTheirNames) {
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    ZEL_REQUIRE_PYTHON_MODULE("openpyxl");
    struct Case {
        const char* what;
        const char* sheetName;
        bool perReport;
        int multiCount;
        bool perPage;
        bool perGroup;
        // Both formats, unless the XLSX line is given.
        std::string sheets;
        std::string xlsxSheets;
    };
    const std::string byReport = "Alpha:1,2,3,4,5,6,7,8,9,10:Alpha@3,Alpha@3 | Beta:11,12,13,14,15:Beta@3 | "
                                 "Gamma:16,17,18,19,20,21,22,23,24,25:Gamma@3,Gamma@3";
    const Case cases[] = {
        {"a sheet per report, asked for", "Sheet", true, 3, false, false, byReport, ""},
        {"a sheet per report: a report list that is no multi-report run", "Sheet", false, 1, false, false,
         byReport, ""},
        {"a sheet per report under the base name", "Data", true, 3, false, false,
         "Data1:1,2,3,4,5,6,7,8,9,10:Alpha@3,Alpha@3 | Data2:11,12,13,14,15:Beta@3 | "
         "Data3:16,17,18,19,20,21,22,23,24,25:Gamma@3,Gamma@3",
         ""},
        {"a multi-report run not asking for it: one sheet with every report's columns", "Sheet", false, 3,
         false, false,
         "Alpha:1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25:Alpha@3,Alpha@3,Beta@5,"
         "Gamma@3,Gamma@3",
         ""},
        {"a sheet per page: numbered within each report", "Sheet", true, 3, true, false,
         "Alpha:1,2,3,4,5:Alpha@3 | Alpha2:6,7,8,9,10:Alpha@3 | Beta:11,12,13,14,15:Beta@3 | "
         "Gamma:16,17,18,19,20:Gamma@3 | Gamma2:21,22,23,24,25:Gamma@3",
         ""},
        {"a sheet per page under the base name", "Data", true, 3, true, false,
         "Data1:1,2,3,4,5:Alpha@3 | Data2:6,7,8,9,10:Alpha@3 | Data3:11,12,13,14,15:Beta@3 | "
         "Data4:16,17,18,19,20:Gamma@3 | Data5:21,22,23,24,25:Gamma@3",
         ""},
        {"a sheet per master page: group titles, else the report's name", "Sheet", true, 3, false, true,
         "North:1,2,3,4,5:Alpha@3 | Alpha2:6,7,8,9,10:Alpha@3 | East:11,12,13,14,15:Beta@3 | "
         "Gamma:16,17,18,19,20,21,22,23,24,25:Gamma@3,Gamma@3",
         ""},
    };
    ScratchFolder scratch;
    std::vector<std::string> files;
    std::vector<std::string> expected;
    std::vector<std::string> whats;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineTestContext context;
        context.settings.sheetPerMasterPage = c.perGroup;
        std::unique_ptr<ZelDocument> merged = MergedDocument(context, kReportList);
        ASSERT_TRUE(merged);
        ASSERT_EQ(merged->GetPageCount(), 5);
        context.settings.sheetName = CString(c.sheetName);
        context.settings.sheetPerReport = c.perReport;
        context.settings.multiCount = c.multiCount;
        context.settings.sheetPerPage = c.perPage;
        for (const char* option : {"Excel", "Xlsx"}) {
            const std::string file = scratch.File("merged" + std::to_string(++n));
            context.exportFileName = CString::FromUtf8(file);
            ExportManager manager(context);
            CString error;
            ASSERT_TRUE(
                manager.ExportDocument(*merged, merged->GetPageCount(), CString(option), false, error))
                << option << ": " << error.ToUtf8();
            files.push_back(context.exportFilePath.ToUtf8());
            whats.push_back(std::string(option) + ", " + c.what);
            expected.push_back(option[0] == 'X' && !c.xlsxSheets.empty() ? c.xlsxSheets : c.sheets);
        }
    }
    const std::vector<std::string> read = ReadBack(scratch, kSheetsOfFiles, files);
    for (size_t i = 0; i < read.size() && i < expected.size(); ++i)
        EXPECT_EQ(read[i], expected[i]) << whats[i];
}

// A chart right of the mark, and a picture left of it.
const char* const kChartAndPicture =
    R"(      <Item id="LOGO" type="IMAGE" x1="200" y1="0" x2="248" y2="20" isembeddedimage="true" border="0"><ItemValue>logo</ItemValue></Item>
      <Comp type="CHART" id="AMOUNTS" sqlid="T" rx="410" ry="0" rwidth="80" rheight="20" ly="0" categorycolumnname="NAME"
            majorgraphtype="1" dimension="2">
        <ValueColumn name="AMOUNT" alias="Amount"/>
        <Graph type="1" subtype="0" linestyle="1" bargap="20" bargroupgap="0" linethickness="1" pointsize="4" pointstyle="0" filltype="1"/>
        <Axis type="0" labelvisible="false"><LabelExpression/><Title/></Axis>
        <Axis type="1" labelvisible="false"><LabelExpression/><Title/></Axis>
        <Axis type="2"><LabelExpression/><Title/></Axis>
        <Axis type="3"><LabelExpression/><Title/></Axis>
        <ChartTitle visible="false"><Expression/></ChartTitle>
        <Label><Expression/></Label>
        <Grid horizontalvisible="false"/>
        <Legend position="0"><Expression/></Legend>
      </Comp>
)";

// Each sheet of each workbook on one line: its name, the widths of its
// columns and every cell with its row and column (from 0).
const char* const kColumnsOfFiles = R"(import sys
for path in sys.argv[1:]:
    out = []
    if path.endswith(".xlsx"):
        import openpyxl
        for ws in openpyxl.load_workbook(path).worksheets:
            widths = ["%s=%.2f" % (k, d.width) for k, d in sorted(ws.column_dimensions.items()) if d.customWidth]
            cells = ["%d,%d=%s" % (c.row - 1, c.column - 1, c.value) for row in ws.iter_rows() for c in row
                     if c.value is not None]
            out.append("%s cols %s cells %s pictures %d" % (ws.title, " ".join(widths), " ".join(cells),
                                                            len(ws._images)))
    else:
        import xlrd
        book = xlrd.open_workbook(path, formatting_info=True)
        for s in book.sheets():
            widths = ["%d=%d" % (c, i.width) for c, i in sorted(s.colinfo_map.items())]
            cells = ["%d,%d=%s" % (r, c, s.cell_value(r, c)) for r in range(s.nrows) for c in range(s.ncols)
                     if s.cell_value(r, c) != ""]
            out.append("%s cols %s cells %s" % (s.name, " ".join(widths), " ".join(cells)))
    print(" | ".join(out))
)";

// A report's page document, exported in document mode as the control
// exports a shown ZRF file, gives the sheets, columns and cells the report
// gives exported directly: under the paged options (columns of all pages,
// the chart's and the picture's box among them) and under the no-paging
// ones (columns of each page).
TEST(SpreadsheetDocumentMode, AReportsDocumentGivesTheColumnsOfTheReport) {
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    ZEL_REQUIRE_PYTHON_MODULE("openpyxl");
    const std::string logo =
        R"(  <Resources><Images><Image id="logo">iVBORw0KGgoAAAANSUhEUgAAADAAAAAgCAIAAADbtmxLAAAAYElEQVR42u3WSw0AIAxEwYpAHUqQiBJswIkTUAJpwidvswLm1K6IjybNRhFAgAC9C0rBjXoApGh0kz1oStFZv4OWNF2TJWhD05oAAQIE6CfQdZea5/roHrp0MTLyAQGqKQkNhvzh4fmKAAAAAElFTkSuQmCC</Image></Images></Resources>
)";
    std::string definition = MarkedDefinition("Sales", 320, kChartAndPicture);
    definition.insert(definition.find("  <PageInfo"), logo);
    ScratchFolder scratch;
    std::vector<std::string> files;
    for (const char* option : {"Excel", "EXCEL_NO_OMIT", "Xlsx", "Xlsx_no"}) {
        SCOPED_TRACE(option);
        LayoutRun loaded{definition};
        ASSERT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8();
        zeltest::DatasetTextRows rows;
        for (int i = 1; i <= 12; ++i)
            rows.push_back({"Name " + std::to_string(i), std::to_string(i * 10)});
        zeltest::AddDatasetRows(loaded.maps, "T", rows);
        std::unique_ptr<ReportRun> run = zeltest::MakeCountedRun(loaded);
        ASSERT_EQ(run->GetPageCount(), 3);
        EngineTestContext context;
        const bool xlsx = option[0] == 'X';
        const std::string name = std::string(option) + (xlsx ? ".xlsx" : ".xls");
        context.exportFileName = CString::FromUtf8(scratch.File("direct_" + name));
        CString error;
        const ExportGeometry geometry = GeometryOfForm(run->GetForm(), 1.0);
        // The adjust-page setting the export manager hands the document's
        // export.
        const bool adjust = context.settings.excelAdjustPage;
        std::unique_ptr<ExportExe> direct;
        if (xlsx)
            direct =
                std::make_unique<ExportXlsx>(context, *run, 1, 3, geometry, 1.0, CString(option), adjust);
        else
            direct =
                std::make_unique<ExportExcel>(context, *run, 1, 3, geometry, 1.0, CString(option), adjust);
        ASSERT_TRUE(direct->Run(error)) << error.ToUtf8();
        files.push_back(context.exportFilePath.ToUtf8());

        context.settings.includeImage = true;
        ExportZrf recorder(context, *run, 1, 3, geometry, 1.0, CString("ZRF"));
        recorder.SetExportMode(ExportMode::FromCode(12));
        std::unique_ptr<ZelDocument> document = recorder.MakeDocument(0, error);
        ASSERT_TRUE(document) << error.ToUtf8();
        context.exportFileName = CString::FromUtf8(scratch.File("document_" + name));
        ExportManager manager(context);
        ASSERT_TRUE(manager.ExportDocument(*document, 3, CString(option), false, error)) << error.ToUtf8();
        files.push_back(context.exportFilePath.ToUtf8());
    }
    const std::vector<std::string> lines = ReadBack(scratch, kColumnsOfFiles, files);
    for (size_t i = 0; i + 1 < lines.size(); i += 2)
        EXPECT_EQ(lines[i + 1], lines[i]) << files[i];
}

// Columns that only a later page of a document has reach the first page's
// sheet with the paged options (a new column left of the others puts the
// first page's text in column C, not A); the no-paging options give each
// page the columns of its own items.
TEST(SpreadsheetDocumentMode, ALaterPagesColumnsReachTheFirstPage) {
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    ZEL_REQUIRE_PYTHON_MODULE("openpyxl");
    CDC measuring;
    std::unique_ptr<ZelDocument> document = zeltest::MakeDocument(
        measuring, CString(), {{"first", 595, 842, "A4", "Portrait"}, {"last", 595, 842, "A4", "Portrait"}});
    ZelItemRecord early = zeltest::TextAt("early");
    early.x = 0;
    early.width = 10;
    document->CreatePageDC()->AddText(early);
    struct Case {
        const char* option;
        std::string sheets;
    };
    const Case cases[] = {
        {"Excel", "Sheet1 cols 0=442 1=442 2=13261 cells 1,2=first 4,0=early 4,2=last"},
        {"EXCEL_NO_OMIT",
         "Sheet1 cols 0=13261 cells 1,0=first | Sheet2 cols 0=442 1=442 2=13261 cells 1,0=early "
         "1,2=last"},
        {"Xlsx", "Sheet1 cols A=1.63 B=1.63 C=49.04 cells 1,2=first 4,0=early 4,2=last pictures 0"},
        {"Xlsx_no",
         "Sheet1 cols A=49.04 cells 1,0=first pictures 0 | Sheet2 cols A=1.63 B=1.63 C=49.04 cells "
         "1,0=early 1,2=last pictures 0"},
    };
    ScratchFolder scratch;
    std::vector<std::string> files;
    for (const Case& c : cases) {
        EngineTestContext context;
        context.exportFileName = CString::FromUtf8(scratch.File(c.option));
        ExportManager manager(context);
        CString error;
        ASSERT_TRUE(manager.ExportDocument(*document, 2, CString(c.option), false, error)) << error.ToUtf8();
        files.push_back(context.exportFilePath.ToUtf8());
    }
    const std::vector<std::string> lines = ReadBack(scratch, kColumnsOfFiles, files);
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], cases[i].sheets) << cases[i].option;
}

using zeltest::JpegPhoto;

// The text of a ZRF file of one page: a caption and a JPEG photo (the file
// keeps the picture's bytes as another producer wrote them, not as PNG).
CString JpegPageZrf() {
    CDC measuring;
    ZelDocument recorded(&measuring, CString(), 595, 842, 535, 782, 30, 30, CString("A4"),
                         CString("Portrait"), CString("ko"));
    recorded.SetIncludeImage(true);
    recorded.AddPage();
    std::unique_ptr<ZelRecordingCDC> device = recorded.CreatePageDC();
    ZelItemRecord text;
    text.x = 0;
    text.y = 0;
    text.width = 200;
    text.height = 20;
    text.textLines = CString("Photo");
    text.fontName = CString("Arial");
    text.fontSize = 10;
    device->AddText(text);
    const std::vector<uint8_t> jpeg = JpegPhoto();
    auto picture = std::make_shared<CxImage>();
    EXPECT_TRUE(picture->Decode(jpeg.data(), jpeg.size(), CXIMAGE_FORMAT_JPG));
    ZelItemRecord image;
    image.id = CString("PHOTO");
    image.pictureName = CString("photo.jpg");
    image.x = 100;
    image.y = 40;
    image.width = 40;
    image.height = 30;
    EXPECT_TRUE(device->AddImage(image, picture));
    device.reset();
    std::string xml = recorded.GetRoot()->SaveZrfXml();
    std::vector<uint8_t> base64;
    Base64Codec().Encode(jpeg.data(), static_cast<uint32_t>(jpeg.size()), base64);
    const size_t open = xml.find("<src>");
    const size_t close = xml.find("</src>", open);
    EXPECT_NE(close, std::string::npos) << xml;
    if (close == std::string::npos)
        return CString();
    xml.replace(open + 5, close - open - 5, std::string(reinterpret_cast<const char*>(base64.data())));
    return CString::FromUtf8(xml);
}

// A ZRF page's JPEG photo, drawn onto the sheet of a workbook written from
// the shown document, is a picture of that sheet at the photo's cell, in
// both formats, with nothing reported: LibreOffice converts the XLS file,
// and openpyxl (with PIL) lists the pictures.
TEST(SpreadsheetDocumentMode, AJpegPictureOfAZrfPageIsAPictureOfTheSheet) {
    ZEL_REQUIRE_PROGRAM("soffice");
    ZEL_REQUIRE_PYTHON_MODULE("openpyxl");
    ZEL_REQUIRE_PYTHON_MODULE("PIL");
    ZelDocument shown{CString()};
    ASSERT_EQ(shown.LoadZrfText(JpegPageZrf()), 1);
    ASSERT_EQ(shown.GetPageCount(), 1);
    ScratchFolder scratch;
    RecordingMessageSink messages;
    platform::ScopedMessageSink scoped(&messages);
    for (const char* name : {"photo.xls", "photo.xlsx"}) {
        EngineTestContext context;
        context.exportFileName = CString::FromUtf8(scratch.File(name));
        ExportManager manager(context);
        CString error;
        ASSERT_TRUE(manager.ExportDocument(
            shown, 1, CString(std::string(name).ends_with(".xls") ? "Excel" : "Xlsx"), false, error))
            << name << ": " << error.ToUtf8();
        for (const CString& text : context.MessageTexts())
            ADD_FAILURE() << text.ToUtf8();
    }
    for (const CString& text : messages.Texts())
        ADD_FAILURE() << text.ToUtf8();
    const std::string out = scratch.File("chk");
    const auto converted = zeltest::RunShell(
        "cd '" + scratch.File("") + "' && timeout 300 soffice -env:UserInstallation=file://" +
        scratch.File("lo-profile") + " --headless --convert-to xlsx --outdir '" + out + "' photo.xls 2>&1");
    const auto listed = zeltest::RunShell(
        zeltest::PythonProgram() +
        " -c \"import sys, openpyxl\nfor p in sys.argv[1:]:\n    for ws in "
        "openpyxl.load_workbook(p).worksheets:\n"
        "        print(ws['A1'].value, ' '.join('%s%d:%s %dx%d' % "
        "(openpyxl.utils.get_column_letter(i.anchor._from.col "
        "+ 1), i.anchor._from.row + 1, i.format, i.width, i.height) for i in ws._images))\" '" +
        out + "/photo.xlsx' '" + scratch.File("photo.xlsx") + "' 2>&1");
    // The photo's left edge (100) is the second column's, its top (40) the
    // third row's.
    EXPECT_EQ(listed.output, "Photo B3:png 40x30\nPhoto B3:png 40x30\n") << converted.output;
}

} // namespace spreadsheet_document_export_test
