// The XLSX export of a run. A three-page list under a page header that
// holds every kind of thing a sheet gets (a bold title over two columns, a
// filled cell, a cell for each border line kind, a picture, a filled
// rectangle and a filled ellipse; Korean and Latin text; amounts with a
// mask) is exported with each option and under each sheet plan. Every
// workbook is checked by independent readers in one pass: unzip and
// xmllint take the package, openpyxl gives back every cell, merge, number
// format, border, fill, column width, row height, sheet name and picture,
// which are compared with what the layout puts where; LibreOffice's CSV of
// every sheet and xlsx2csv give back the same values, and LibreOffice's
// PDF of the workbook shows the shapes. The data-set worksheet of the text
// export is read back the same way.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "DatasetTestSupport.h"
#include "EngineTestContext.h"
#include "LayoutTestSupport.h"
#include "engine/ExportText.h"
#include "engine/ExportXlsx.h"
#include "engine/ReportRun.h"
#include "platform/Notifier.h"
#include "repository/CReportForm.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace xlsx_export_test {

using zeltest::LayoutRun;
using zeltest::ScratchFolder;

// The border line kinds of the definition's border infos 1 to 7 and the
// style each becomes: solid at three widths (up to 1 point thin, up to 5
// medium), then the dash kinds; a kind without a style name draws a thin
// line.
struct BorderKind {
    const char* property;
    const char* style;
};
const BorderKind kBorderKinds[] = {
    {R"(type="0" thickness="1")", "thin"},   {R"(type="0" thickness="2")", "medium"},
    {R"(type="0" thickness="6")", "thick"},  {R"(type="1" thickness="1")", "hair"},
    {R"(type="2" thickness="1")", "dotted"}, {R"(type="3" thickness="1")", "dashDot"},
    {R"(type="4" thickness="1")", "thin"},
};
// The border cells' columns: [x1, x2) of each, and its column letter on a
// sheet whose columns the items of its pages make. The report's own grid
// (of all pages or of the first) also has the edges a point right of each
// rectangle edge (301 and 341): there the cells at 300 and 340 are merged
// over two columns and the last one moves to K.
struct BorderCell {
    int x1, x2;
    const char* column;
    const char* reportGridColumn;
    const char* reportGridMerge;
};
const BorderCell kBorderCells[] = {
    {0, 100, "A", "A", ""},    {100, 180, "B", "B", ""},  {190, 250, "D", "D", ""}, {260, 300, "F", "F", ""},
    {300, 340, "G", "G", "H"}, {340, 380, "H", "I", "J"}, {380, 420, "I", "K", ""}};

// The page header (80 points): title over x 0-180, a filled cell at
// 190-250, the picture 260-300, the rectangle 300-340 and the ellipse
// 340-380, each 30 high (or 20), and at y 40-60 the border cells. Five
// order lines of 20 points to a page under it. The column edges are
// 0 100 180 190 250 260 300 340 380 420: columns A to I (and 301 and 341
// in the report's own grid).
std::string SampleDefinition(const std::string& title, const std::string& extraItems = {}) {
    std::string borders = "    <BorderInfo/>\n";
    for (const BorderKind& kind : kBorderKinds) {
        borders += "    <BorderInfo>\n";
        for (const char* side : {"T", "B", "L", "R"})
            borders +=
                std::string("      <Property id=\"") + side + "\" " + kind.property + " color=\"0.0.0\"/>\n";
        borders += "    </BorderInfo>\n";
    }
    std::string borderItems;
    for (size_t i = 0; i < std::size(kBorderCells); ++i)
        borderItems += "      <Item id=\"BORDER" + std::to_string(i) + "\" type=\"TEXT\" x1=\"" +
                       std::to_string(kBorderCells[i].x1) + "\" y1=\"40\" x2=\"" +
                       std::to_string(kBorderCells[i].x2) + "\" y2=\"60\" font=\"0\" border=\"" +
                       std::to_string(i + 1) + "\"><ItemValue>선 " + kBorderKinds[i].style +
                       "</ItemValue></Item>\n";
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0">
  <General oscharset="UTF-8"/>
  <ReportInfo title=")" +
           title + R"("/>
  <PageInfo pagesize="A5" orientation="Portrait" dwidth="420" dheight="595" dtopmargin="0" dbottommargin="0"
            dleftmargin="0" drightmargin="0"/>
  <SQLInfo id="T" type="db" dbid="DB1">
    <Sql>SELECT name, amount FROM t</Sql>
    <ColumnInfo index="1" name="NAME" type="VARCHAR"/>
    <ColumnInfo index="2" name="AMOUNT" type="NUMBER"/>
  </SQLInfo>
  <FontInfos>
    <FontInfo name="NanumGothic" size="10" style="0"/>
    <FontInfo name="NanumGothic" size="14" style="1"/>
  </FontInfos>
  <BorderInfos>
)" + borders +
           R"(  </BorderInfos>
  <Resources>
    <Images>
      <Image id="logo">iVBORw0KGgoAAAANSUhEUgAAADAAAAAgCAIAAADbtmxLAAAAYElEQVR42u3WSw0AIAxEwYpAHUqQiBJswIkTUAJpwidvswLm1K6IjybNRhFAgAC9C0rBjXoApGh0kz1oStFZv4OWNF2TJWhD05oAAQIE6CfQdZea5/roHrp0MTLyAQGqKQkNhvzh4fmKAAAAAElFTkSuQmCC</Image>
    </Images>
  </Resources>
  <BC type="BC" id="ROOT" rx="0" ry="0" rwidth="420" rheight="595">
    <Band id="PH" title="Page header" top="0" height="80">
      <Item id="TITLE" type="TEXT" x1="0" y1="0" x2="180" y2="20" font="1" border="0"><ItemValue>품목 보고서 Items report</ItemValue></Item>
      <Item id="FILL" type="TEXT" x1="190" y1="0" x2="250" y2="20" font="0" border="0" transparent="false" bgcolor="255.235.220"><ItemValue>채움 Fill</ItemValue></Item>
      <Item id="LOGO" type="IMAGE" x1="260" y1="0" x2="300" y2="30" isembeddedimage="true" border="0"><ItemValue>logo</ItemValue></Item>
      <Item id="BOX" type="RECTANGLE" x1="300" y1="0" x2="340" y2="30" thickness="0" border="0" transparent="false" bgcolor="40.160.40"><ItemValue/></Item>
      <Item id="RING" type="CIRCLE" x1="340" y1="0" x2="380" y2="30" thickness="0" border="0" transparent="false" bgcolor="200.40.160"><ItemValue/></Item>
)" + borderItems +
           extraItems + R"(    </Band>
    <Band id="MP" title="Main" top="80" height="100">
      <Comp type="MDC" id="M" sqlid="T" rx="0" ry="0" rwidth="420" rheight="100" ly="0">
        <Band id="DA" title="Row" top="0" height="20">
          <Item id="C_NAME" type="COLUMN" x1="0" y1="0" x2="100" y2="20" font="0" border="0" colname="NAME"><ItemValue/></Item>
          <Item id="C_AMOUNT" type="USERCOLUMN" x1="100" y1="0" x2="180" y2="20" font="0" border="0" coltype="NUMBER" format="#,##0" halign="2"><ItemExpr prop="0">:AMOUNT</ItemExpr><ItemValue/></Item>
        </Band>
      </Comp>
    </Band>
  </BC>
</ZelReport>
)";
}

// Order line n: "품목 n Item n", amount 1250 n.
void AddFifteenLines(DatasetMaps& maps) {
    zeltest::DatasetTextRows rows;
    for (int n = 1; n <= 15; ++n)
        rows.push_back(
            {"품목 " + std::to_string(n) + " Item " + std::to_string(n), std::to_string(1250 * n)});
    zeltest::AddDatasetRows(maps, "T", rows);
}

// What openpyxl and the other readers give back, one block per file (see
// the expectations below for its lines). Every reader runs here, in one
// process: unzip -t and xmllint on the parts, openpyxl, xlsx2csv -a, and
// the CSV files LibreOffice made beforehand (name-Sheet.csv beside the
// workbook's base name in the folder argv[1]); each reader's values of a
// sheet, numbers read as numbers, must be openpyxl's.
const char* const kReadBack = R"PY(import csv, glob, io, os, re, subprocess, sys, tempfile, zipfile
import openpyxl
from openpyxl.utils import get_column_letter as letter

def norm(v):
    if isinstance(v, (int, float)):
        return '%g' % v
    try:
        return '%g' % float(v.replace(',', ''))
    except ValueError:
        return v

def values(rows):
    return sorted(norm(v) for row in rows for v in row if v not in (None, ''))

csvdir = sys.argv[1]
for path in sys.argv[2:]:
    name = os.path.basename(path)
    print('file', name)
    test = subprocess.run(['unzip', '-tq', path], capture_output=True, text=True)
    print('zip', 'ok' if test.returncode == 0 else test.stdout + test.stderr)
    with tempfile.TemporaryDirectory() as parts:
        zipfile.ZipFile(path).extractall(parts)
        files = [os.path.join(d, f) for d, _, fs in os.walk(parts) for f in fs
                 if f.endswith('.xml') or f.endswith('.rels')]
        lint = subprocess.run(['xmllint', '--noout'] + files, capture_output=True, text=True)
        print('xml', 'ok' if lint.returncode == 0 and files else lint.stderr)
    package = zipfile.ZipFile(path)
    drawings = sorted(n for n in package.namelist() if re.match(r'xl/drawings/drawing\d+\.xml$', n))
    shapes = [len(re.findall(r'<xdr:sp[ >]', package.read(n).decode())) for n in drawings]
    print('shapes', ' '.join(map(str, shapes)))
    book = openpyxl.load_workbook(path)
    x2c = subprocess.run(['xlsx2csv', '-a', path], capture_output=True, text=True).stdout
    x2c_sheets = {}
    for block in re.split(r'^-------- \d+ - ', x2c, flags=re.M)[1:]:
        title, _, body = block.partition('\n')
        x2c_sheets[title.strip()] = values(csv.reader(io.StringIO(body)))
    for ws in book.worksheets:
        print('sheet', ws.title)
        print('cols', ' '.join('%.2f' % ws.column_dimensions[letter(c)].width
                               for c in range(1, ws.max_column + 1)))
        last = max([r for r, d in ws.row_dimensions.items() if d.height] + [0])
        print('rows', ' '.join('%g' % (ws.row_dimensions[r].height or 0) for r in range(1, last + 1)))
        for row in ws.iter_rows():
            for c in row:
                if c.value is None:
                    continue
                line = '%s%d %s %s' % (c.column_letter, c.row, c.data_type, norm(c.value) if c.data_type == 'n' else c.value)
                if c.data_type == 'n':
                    line += ' fmt=' + c.number_format
                if c.alignment.horizontal:
                    line += ' ' + c.alignment.horizontal
                if c.font.b:
                    line += ' bold'
                if c.fill.fill_type == 'solid':
                    line += ' fill=' + str(c.fill.fgColor.rgb).upper()
                if c.border.left.style:
                    line += ' border=' + c.border.left.style
                print(line)
        print('merges', ' '.join(sorted((str(m) for m in ws.merged_cells.ranges),
                                        key=lambda r: (int(re.sub(r'\D', '', r.split(':')[0])), r))))
        print('images', ' '.join('%s%d:%s%d' % (letter(i.anchor._from.col + 1), i.anchor._from.row + 1,
                                                letter(i.anchor.to.col + 1), i.anchor.to.row + 1)
                                 for i in ws._images))
        mine = values(ws.iter_rows(values_only=True))
        lo = os.path.join(csvdir, os.path.splitext(name)[0] + '-' + ws.title + '.csv')
        if not os.path.exists(lo) and len(book.worksheets) == 1:
            lo = os.path.join(csvdir, os.path.splitext(name)[0] + '.csv')
        if os.path.exists(lo):
            shown = list(csv.reader(open(lo, encoding='utf-8')))
            print('libreoffice', 'same' if values(shown) == mine else 'differs %r' % values(shown))
        else:
            print('libreoffice missing', sorted(os.listdir(csvdir)))
        print('xlsx2csv', 'same' if x2c_sheets.get(ws.title) == mine else 'differs %r' % x2c_sheets.get(ws.title))
)PY";

// LibreOffice's CSV files of every sheet of the workbooks, in `out`: one
// soffice run for all of them.
std::string ConvertToCsv(const ScratchFolder& scratch, const std::vector<std::string>& files,
                         const std::string& out) {
    std::string command = "timeout 300 soffice -env:UserInstallation=file://" + scratch.File("lo-profile") +
                          " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,"
                          "true,false,false,false,-1' --outdir '" +
                          out + "'";
    for (const std::string& file : files)
        command += " '" + file + "'";
    return zeltest::RunShell(command + " 2>&1").output;
}

std::string ReadBack(const ScratchFolder& scratch, const std::string& csvFolder,
                     const std::vector<std::string>& files) {
    zeltest::WriteTextFile(scratch.File("read_back.py"), kReadBack);
    std::string command =
        zeltest::PythonProgram() + " '" + scratch.File("read_back.py") + "' '" + csvFolder + "'";
    for (const std::string& file : files)
        command += " '" + file + "'";
    return zeltest::RunShell(command + " 2>&1").output;
}

struct SheetPages {
    std::string name;
    std::vector<int> pages;
    // The sheet has the report's grid, not one its items make.
    bool reportGrid = false;
};

// The read-back lines of one sheet holding its pages (1-based) one below
// the other. The rows of a page end at its last item (180 points), and
// then, with a `tail` above 0, in one more row reaching the printable
// height.
std::string SheetLines(const SheetPages& sheet, int tail) {
    const int rows = tail > 0 ? 11 : 10;
    std::string out = "sheet " + sheet.name + "\ncols 16.35 13.08 1.63 9.81 1.63 6.54 " +
                      (sheet.reportGrid ? "0.16 6.37 0.16 6.37 6.54" : "6.54 6.54 6.54") + "\nrows";
    for (size_t p = 0; p < sheet.pages.size(); ++p)
        out += " 20 10 10 20 20 20 20 20 20 20" + (tail > 0 ? " " + std::to_string(tail) : std::string());
    out += "\n";
    std::string merges = "merges", images = "images";
    for (size_t p = 0; p < sheet.pages.size(); ++p) {
        const int top = static_cast<int>(p) * rows + 1;
        const auto at = [&](const char* column, int row) { return column + std::to_string(top + row); };
        out += at("A", 0) + " s 품목 보고서 Items report left bold\n";
        out += at("D", 0) + " s 채움 Fill left fill=FFFFEBDC\n";
        merges += " " + at("A", 0) + ":" + at("B", 0);
        for (size_t i = 0; i < std::size(kBorderCells); ++i) {
            const BorderCell& cell = kBorderCells[i];
            out += at(sheet.reportGrid ? cell.reportGridColumn : cell.column, 3) + " s 선 " +
                   kBorderKinds[i].style + " left border=" + kBorderKinds[i].style + "\n";
            if (sheet.reportGrid && *cell.reportGridMerge)
                merges += " " + at(cell.reportGridColumn, 3) + ":" + at(cell.reportGridMerge, 3);
        }
        for (int j = 0; j < 5; ++j) {
            const int n = (sheet.pages[p] - 1) * 5 + j + 1;
            out += at("A", 5 + j) + " s 품목 " + std::to_string(n) + " Item " + std::to_string(n) + " left\n";
            out += at("B", 5 + j) + " n " + std::to_string(1250 * n) + " fmt=#,##0 right\n";
        }
        // The picture covers rows 1 and 2 of the page (0-30 points).
        images += " " + at("F", 0) + ":" + at("G", 2);
    }
    return out + merges + "\n" + images + "\nlibreoffice same\nxlsx2csv same\n";
}

// The read-back block of a whole file.
std::string FileLines(const std::string& file, const std::vector<SheetPages>& sheets, int tail) {
    std::string out = "file " + file + "\nzip ok\nxml ok\nshapes";
    for (size_t s = 0; s < sheets.size(); ++s)
        out += " " + std::to_string(2 * sheets[s].pages.size());
    out += "\n";
    for (const SheetPages& sheet : sheets)
        out += SheetLines(sheet, tail);
    return out;
}

// The sample under every option and every sheet plan: which sheets are
// made, under which names, and every cell, merge, picture and shape of
// each, as every reader sees them.
TEST(XlsxExportPlans, EveryOptionAndPlanReadsBackCellByCell) {
    ZEL_REQUIRE_PROGRAM("unzip");
    ZEL_REQUIRE_PROGRAM("xmllint");
    ZEL_REQUIRE_PROGRAM("xlsx2csv");
    ZEL_REQUIRE_PROGRAM("soffice");
    ZEL_REQUIRE_PYTHON_MODULE("openpyxl");
    struct Case {
        const char* file;
        const char* option;
        const char* title;
        const char* sheetName;
        bool perPage;
        bool perGroup;
        int pagesPerSheet;
        // Group starts and their title expressions.
        std::vector<int> groupStarts;
        std::vector<const char*> groupKeys;
        std::vector<SheetPages> sheets;
    };
    const Case cases[] = {
        // The sheets are named after the report's title, the later ones
        // numbered.
        {"continuous.xlsx",
         "Xlsx",
         "Sales",
         "Sheet",
         false,
         false,
         2,
         {},
         {},
         {{"Sales", {1, 2}, true}, {"Sales2", {3}, true}}},
        {"own_name.xlsx", "Xlsx", "Sales", "Data", false, false, 100, {}, {}, {{"Data1", {1, 2, 3}, true}}},
        // The no-paging options: a sheet per page, the first with the
        // first page's grid, and each page ends at its lowest item.
        {"no.xlsx",
         "XLSX_NO",
         "",
         "Sheet",
         false,
         false,
         100,
         {},
         {},
         {{"Sheet1", {1}, true}, {"Sheet2", {2}}, {"Sheet3", {3}}}},
        {"no_omit.xlsx",
         "Xlsx_no_omit",
         "",
         "Sheet",
         false,
         false,
         100,
         {},
         {},
         {{"Sheet1", {1}, true}, {"Sheet2", {2}}, {"Sheet3", {3}}}},
        {"page.xlsx",
         "Xlsx",
         "Sales",
         "Sheet",
         true,
         false,
         100,
         {},
         {},
         {{"Sales", {1}}, {"Sales2", {2}}, {"Sales3", {3}}}},
        {"page_own_name.xlsx",
         "Xlsx",
         "Sales",
         "Data",
         true,
         false,
         100,
         {},
         {},
         {{"Data1", {1}}, {"Data2", {2}}, {"Data3", {3}}}},
        // Characters no sheet name takes are replaced and names are cut to
        // 31 characters, which cuts the page number off a long title: the
        // clash with the first sheet's name numbers the others.
        {"page_bad_title.xlsx",
         "Xlsx",
         "Q1/Q2: [draft]? of the northern region",
         "Sheet",
         true,
         false,
         100,
         {},
         {},
         {{"Q1_Q2_ _draft__ of the northern", {1}},
          {"Q1_Q2_ _draft__ of the north(2)", {2}},
          {"Q1_Q2_ _draft__ of the north(3)", {3}}}},
        // Groups name their sheets; an untitled group takes the report
        // title and the sheet's index; names that clash without regard to
        // case get a number.
        {"group.xlsx",
         "Xlsx",
         "Sales",
         "Sheet",
         false,
         true,
         100,
         {1, 2, 3},
         {"'North:East'", "''", "'NORTH_east'"},
         {{"North_East", {1}}, {"Sales1", {2}}, {"NORTH_east(2)", {3}}}},
        {"group_own_name.xlsx",
         "Xlsx",
         "Sales",
         "Data",
         false,
         true,
         100,
         {1, 3},
         {"'North'", "'South'"},
         {{"Data1", {1, 2}}, {"Data2", {3}}}},
    };
    ScratchFolder scratch;
    std::vector<std::string> files;
    std::string expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LayoutRun loaded{SampleDefinition(c.title)};
        ASSERT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8();
        AddFifteenLines(loaded.maps);
        std::unique_ptr<ReportRun> run = zeltest::MakeCountedRun(loaded);
        ASSERT_EQ(run->GetPageCount(), 3);
        CReportForm& form = run->GetForm();
        if (c.perGroup)
            zeltest::SetGroupStarts(form, c.groupStarts, c.groupKeys);
        zeltest::EngineTestContext context;
        context.settings.sheetName = CString(c.sheetName);
        context.settings.sheetPerPage = c.perPage;
        context.settings.sheetPerMasterPage = c.perGroup;
        context.settings.sheetPerPageCount = c.pagesPerSheet;
        // Without the extension it is added.
        std::string name = c.file;
        context.exportFileName = CString::FromUtf8(scratch.File(name.substr(0, name.size() - 5)));
        ExportXlsx exporter(context, *run, 1, 3, GeometryOfForm(form, 1.0), 1.0, CString(c.option), false);
        CString error;
        ASSERT_TRUE(exporter.Run(error)) << error.ToUtf8();
        for (const CString& warning : exporter.GetWarnings())
            ADD_FAILURE() << warning.ToUtf8();
        EXPECT_EQ(context.exportFilePath.ToUtf8(), scratch.File(c.file));
        files.push_back(scratch.File(c.file));
        const int tail = static_cast<int>(GeometryOfForm(form, 1.0).printableHeight) - 180;
        const bool noPaging = std::string(c.option).find('_') != std::string::npos;
        expected += FileLines(c.file, c.sheets, noPaging ? 0 : tail);
    }
    if (const char* keep = std::getenv("ZEL_XLSX_KEEP"))
        for (const std::string& file : files)
            zeltest::RunShell("cp '" + file + "' '" + keep + "'");
    const std::string csv = scratch.File("csv");
    const std::string converted = ConvertToCsv(scratch, files, csv);
    EXPECT_EQ(ReadBack(scratch, csv, files), expected) << converted;

    // LibreOffice prints the shapes: the rectangle's green and the
    // ellipse's purple are on the first page of the workbook's PDF, as is
    // the picture.
    ZEL_REQUIRE_PROGRAM("pdftoppm");
    ZEL_REQUIRE_PROGRAM("pdfimages");
    const std::string pdf = scratch.File("pdf");
    const auto printed =
        zeltest::RunShell("timeout 300 soffice -env:UserInstallation=file://" + scratch.File("lo-profile") +
                          " --headless --convert-to pdf --outdir '" + pdf + "' '" + files[0] + "' 2>&1");
    const auto pixels = zeltest::RunShell(
        "pdftoppm -r 60 -f 1 -l 1 '" + pdf + "/continuous.pdf' '" + pdf + "/page' && " +
        zeltest::PythonProgram() +
        " -c \"import glob,sys; d=open(glob.glob(sys.argv[1] + '/page*.ppm')[0],'rb').read(); "
        "parts=d.split(b'\\n',3); px=parts[3]; n=len(px)//3; "
        "c=lambda r,g,b: sum(1 for i in range(n) if abs(px[3*i]-r)<12 and abs(px[3*i+1]-g)<12 and "
        "abs(px[3*i+2]-b)<12); print('green', c(40,160,40) > 20, 'purple', c(200,40,160) > 20)\" '" +
        pdf + "' 2>&1");
    EXPECT_EQ(pixels.output, "green True purple True\n") << printed.output;
    const auto images = zeltest::RunShell("pdfimages -list '" + pdf +
                                          "/continuous.pdf' | awk 'NR > 2 && $3 == \"image\"' | wc -l");
    EXPECT_NE(zeltest::TrimmedOutput(images.output), "0");
}

// More than 16384 distinct item edges: the message, then every page on a
// sheet of its own with its own edges, cut to the sheet's 16384 columns;
// the name and the amount of every line are there.
TEST(XlsxExportPlans, TooManyColumnsGiveASheetPerPage) {
    ZEL_REQUIRE_PYTHON_MODULE("openpyxl");
    // Cells a point wide and a point apart on the header's last row, right
    // of the sample's columns: 6990 up to the largest position an item
    // takes, 1210 more in a table placed there; 16400 edges more.
    const auto cell = [](const char* type, int index, int x) {
        return std::string("<Item id=\"W") + std::to_string(index) + "\" type=\"" + type + "\" x1=\"" +
               std::to_string(x) + "\" y1=\"" + (type[0] == 'T' ? "60" : "0") + "\" x2=\"" +
               std::to_string(x + 1) + "\" y2=\"" + (type[0] == 'T' ? "80" : "20") +
               "\" font=\"0\" border=\"0\"><ItemValue>w</ItemValue></Item>\n";
    };
    std::string items;
    for (int i = 0; i < 6990; ++i)
        items += cell("TEXT", i, 420 + 2 * i);
    items += R"(<Comp type="TABLE" id="WIDE" rx="14400" ry="60" rwidth="2420" rheight="20" ly="0">)";
    for (int j = 0; j < 1210; ++j)
        items += cell("CELL", 6990 + j, 2 * j);
    items += "</Comp>\n";
    LayoutRun loaded{SampleDefinition("Sales", items)};
    ASSERT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8();
    AddFifteenLines(loaded.maps);
    std::unique_ptr<ReportRun> run = zeltest::MakeCountedRun(loaded);
    ASSERT_EQ(run->GetPageCount(), 3);
    RecordingMessageSink messages;
    platform::ScopedMessageSink scoped(&messages);
    ScratchFolder scratch;
    zeltest::EngineTestContext context;
    context.exportFileName = CString::FromUtf8(scratch.File("wide.xlsx"));
    ExportXlsx exporter(context, *run, 1, 3, GeometryOfForm(run->GetForm(), 1.0), 1.0, CString("Xlsx"),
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
    if (const char* keep = std::getenv("ZEL_XLSX_KEEP"))
        zeltest::RunShell("cp '" + context.exportFilePath.ToUtf8() + "' '" + keep + "'");
    // The items past the sheet's last column are left out and reported.
    EXPECT_FALSE(exporter.GetWarnings().empty());
    const auto read = zeltest::RunShell(
        zeltest::PythonProgram() +
        " -c \"import openpyxl,sys; b = openpyxl.load_workbook(sys.argv[1])\n"
        "for ws in b.worksheets:\n"
        "    rows = list(ws.iter_rows(values_only=True))\n"
        "    print(ws.title, 16000 < ws.max_column <= 16384, [(r[0], r[1]) for r in rows[5:10]])\" '" +
        context.exportFilePath.ToUtf8() + "' 2>&1");
    std::string expected;
    for (int page = 0; page < 3; ++page) {
        expected += page == 0 ? "Sales" : "Sales" + std::to_string(page + 1);
        expected += " True [";
        for (int j = 0; j < 5; ++j) {
            const int n = page * 5 + j + 1;
            expected += std::string(j ? ", " : "") + "('품목 " + std::to_string(n) + " Item " +
                        std::to_string(n) + "', " + std::to_string(1250 * n) + ")";
        }
        expected += "]\n";
    }
    EXPECT_EQ(read.output, expected);
}

// A file that cannot be written is an error that names it, and the file
// that was there stays as it was.
TEST(XlsxExportFailures, AnUnwritableTargetKeepsTheEarlierFile) {
    LayoutRun loaded{SampleDefinition("Sales")};
    ASSERT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8();
    AddFifteenLines(loaded.maps);
    std::unique_ptr<ReportRun> run = zeltest::MakeCountedRun(loaded);
    ScratchFolder scratch;
    const std::string locked = scratch.File("locked");
    ASSERT_EQ(::mkdir(locked.c_str(), 0700), 0);
    zeltest::GiveToUnprivileged(locked);
    for (const char* name : {"out.xlsx", "data.xlsx"}) {
        zeltest::WriteTextFile(locked + "/" + name, "earlier");
        zeltest::GiveToUnprivileged(locked + "/" + name);
    }
    ::chmod(locked.c_str(), 0500);
    zeltest::EngineTestContext context;
    // The pages and the data-set worksheet.
    for (const char* name : {"out.xlsx", "data.xlsx"}) {
        SCOPED_TRACE(name);
        context.exportFileName = CString::FromUtf8(locked + "/" + name);
        const int rc = zeltest::RunInChild(
            [&] {
                CString error;
                bool written;
                if (std::string(name) == "out.xlsx") {
                    ExportXlsx exporter(context, *run, 1, 3, GeometryOfForm(run->GetForm(), 1.0), 1.0,
                                        CString("Xlsx"), false);
                    written = exporter.Run(error);
                } else {
                    ExportText exporter(*run, CString("Data"), context);
                    written = exporter.Run(error);
                }
                return !written && error.Find(CString("The XLSX file could not be written: ")) == 0 &&
                               error.Find(CString(name)) > 0
                           ? 0
                           : 1;
            },
            true);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(zeltest::ReadTextFile(locked + "/" + name), "earlier");
    }
    ::chmod(locked.c_str(), 0700);
}

// The data sets as one worksheet: a heading row from the SQL definition,
// then the rows, 60 by 15 points a cell in "맑은 고딕" 11; numbers are
// number cells aligned right, dates are written with the date format, and
// a data set the report does not use is not written.
TEST(XlsxDataWorksheet, TheDataSetRowsReadBack) {
    ZEL_REQUIRE_PYTHON_MODULE("openpyxl");
    std::string definition = SampleDefinition("Sales");
    const std::string column = R"(<ColumnInfo index="2" name="AMOUNT" type="NUMBER"/>)";
    definition.replace(definition.find(column), column.size(),
                       R"(<ColumnInfo index="2" name="AMOUNT" type="smallflote" comment="금액 Amount"/>
    <ColumnInfo index="3" name="DAY" type="DATETIME2"/>)");
    LayoutRun loaded{definition};
    ASSERT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8();
    zeltest::AddDatasetRows(
        loaded.maps, "T",
        {{"김 Kim", "1200", "20240315"}, {" spaced ", "-30.5", "20241231"}, {"x", "n/a", ""}});
    zeltest::AddDatasetRows(loaded.maps, "UNUSED", {{"never"}});
    std::unique_ptr<ReportRun> run = zeltest::MakeCountedRun(loaded);
    ScratchFolder scratch;
    zeltest::EngineTestContext context;
    context.settings.sheetName = CString("Data");
    // Without an extension the data go to a worksheet at that very path.
    context.exportFileName = CString::FromUtf8(scratch.File("list"));
    ExportText exporter(*run, CString("Text"), context);
    exporter.SetDateFormat(CString("YYYY.MM.DD"));
    CString error;
    ASSERT_TRUE(exporter.Run(error)) << error.ToUtf8();
    EXPECT_EQ(context.exportFilePath.ToUtf8(), scratch.File("list"));
    const char* const script = R"PY(import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
for ws in book.worksheets:
    print(ws.title, '%.2f' % ws.column_dimensions['A'].width, '%g' % ws.row_dimensions[1].height)
    for row in ws.iter_rows():
        print(' | '.join('%s:%s:%s:%s' % (c.value, c.data_type, c.alignment.horizontal, c.font.name + str(c.font.sz))
                         for c in row))
)PY";
    zeltest::WriteTextFile(scratch.File("data.py"), script);
    // openpyxl goes by the name.
    const auto read = zeltest::RunShell("cp '" + scratch.File("list") + "' '" + scratch.File("list.xlsx") +
                                        "' && " + zeltest::PythonProgram() + " '" + scratch.File("data.py") +
                                        "' '" + scratch.File("list.xlsx") + "' 2>&1");
    EXPECT_EQ(read.output,
              "Data1 9.81 15\n"
              "NAME:s:left:맑은 고딕11.0 | 금액 Amount:s:left:맑은 고딕11.0 | DAY:s:left:맑은 고딕11.0\n"
              "김 Kim:s:left:맑은 고딕11.0 | 1200:n:right:맑은 고딕11.0 | 2024.03.15:s:left:맑은 고딕11.0\n"
              " spaced :s:left:맑은 고딕11.0 | -30.5:n:right:맑은 고딕11.0 | "
              "2024.12.31:s:left:맑은 고딕11.0\n"
              "x:s:left:맑은 고딕11.0 | n/a:s:right:맑은 고딕11.0 | :s:left:맑은 고딕11.0\n");
}

} // namespace xlsx_export_test
