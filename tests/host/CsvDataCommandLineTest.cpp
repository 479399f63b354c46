// The grouped orders report of examples/ run by the host program on the same
// 60 orders written as spreadsheet programs write CSV: plain, with CR LF line
// ends, with a byte-order mark, with every field quoted, with a heading
// record, and all of that at once. Each file is handed over by the SQL id and
// by the id of its file data source, and every run must give the same pages:
// the rows, each region's count and sum, the grand total and the running
// total on every row, as Python's csv module reads the file. Data that can
// be read only in part, and data bound to what the report does not have (an
// id of no query, a file named without its quotes, a column or a picture
// that is not there), is a warning on standard error: the run writes what it
// could read, and with --strict fails and writes nothing.

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLineTestSupport.h"

namespace {

// Writes the example's rows (argv[1]) in one shape (argv[2]) to argv[3]:
// the csv module writes what a spreadsheet program would.
const char* const kWriteShape = R"(
import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding='utf-8', newline='')))
shape, out = sys.argv[2], sys.argv[3]
heading = ['ORDER_ID', 'REGION', 'CUSTOMER', 'ORDER_DATE', 'AMOUNT']
options = {
    'plain': ('utf-8', '\n', csv.QUOTE_MINIMAL, False),
    'crlf': ('utf-8', '\r\n', csv.QUOTE_MINIMAL, False),
    'bom': ('utf-8-sig', '\n', csv.QUOTE_MINIMAL, False),
    'quoted': ('utf-8', '\r\n', csv.QUOTE_ALL, False),
    'heading': ('utf-8', '\n', csv.QUOTE_MINIMAL, True),
    'windows': ('utf-8-sig', '\r\n', csv.QUOTE_NONNUMERIC, True),
}
encoding, end, quoting, with_heading = options[shape]
if quoting == csv.QUOTE_NONNUMERIC:
    rows = [r[:4] + [int(r[4])] for r in rows]
with open(out, 'w', encoding=encoding, newline='') as f:
    w = csv.writer(f, lineterminator=end, quoting=quoting)
    if with_heading:
        w.writerow(heading)
    w.writerows(rows)
)";

// The lines the report gives for the orders (a list of CSV rows), in the
// report's order (grouped by region, regions in order of first appearance):
// every order with its customer, date, amount and the running total up to
// it, each region's count and sum, the grand total.
const char* const kOrdersWanted = R"(
def wanted(rows):
    regions = {}
    for r in rows:
        regions.setdefault(r[1], []).append(r)
    want, running = [], 0
    for region, members in regions.items():
        for r in members:
            running += int(r[4])
            want.append([r[0], r[2], r[3], r[4], str(running)])
        want.append(['소계 Subtotal ' + region, '%d orders' % len(members), str(sum(int(r[4]) for r in members))])
    want.append(['합계 Grand total', '%d orders' % len(rows), str(running)])
    return want
)";

// Reads a page-text export (UTF-16 with its mark, TAB-separated lines) and
// checks it against the CSV file (argv[2], read with the csv module): every
// order on a line of its own with its amount and the running total up to it,
// in the report's order (grouped by region, regions in order of first
// appearance), each region's count and sum, the grand total, "page N / M".
const std::string kCheckPages = kOrdersWanted + std::string(R"(
import csv, re, sys
raw = open(sys.argv[1], 'rb').read()
assert raw[:2] == b'\xff\xfe', raw[:2]
lines = [l.split('\t') for l in raw[2:].decode('utf-16-le').replace('\f', '\r\n').split('\r\n')]
rows = list(csv.reader(open(sys.argv[2], encoding='utf-8', newline='')))
assert len(rows) == 60, len(rows)
want = wanted(rows)
got = [[c for c in l if c] for l in lines]
got = [l for l in got if l and (re.fullmatch(r'O\d+', l[0]) or l[0].startswith(('소계', '합계')))]
problems = [] if got == want else ['lines %r != %r' % (got[:3], want[:3])]
pages = [m.groups() for l in lines for c in l for m in [re.fullmatch(r'page (\d+) / (\d+)', c)] if m]
if len(pages) < 2 or pages != [(str(i), str(len(pages))) for i in range(1, len(pages) + 1)]:
    problems.append('pages %r' % pages)
print(' '.join(problems) if problems else 'ok')
)");

// The cells of a page-text export that match a pattern (argv[2]), in order.
const char* const kMatchingCells = R"(
import re, sys
raw = open(sys.argv[1], 'rb').read()
assert raw[:2] == b'\xff\xfe', raw[:2]
cells = re.split(r'[\t\r\n\f]', raw[2:].decode('utf-16-le'))
print(' '.join(c for c in cells if re.fullmatch(sys.argv[2], c)))
)";

// Writes the example's rows (argv[1]) under a heading of its own order
// (argv[2], comma-separated, "NOTE" a column the report does not have) to
// argv[3].
const char* const kWriteReordered = R"(
import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding='utf-8', newline='')))
names = ['ORDER_ID', 'REGION', 'CUSTOMER', 'ORDER_DATE', 'AMOUNT']
heading = sys.argv[2].split(',')
with open(sys.argv[3], 'w', encoding='utf-8', newline='') as f:
    w = csv.writer(f, lineterminator='\r\n')
    w.writerow(heading)
    for r in rows:
        w.writerow([r[names.index(h)] if h in names else 'note ' + r[0] for h in heading])
)";

// Reads a PDF (argv[1], through pdftotext) and an XLSX workbook (argv[2],
// through openpyxl) and checks both against the CSV file (argv[3], read with
// the csv module): every order with its customer, date, amount and running
// total, grouped by region, each region's count and sum, the grand total.
const std::string kCheckPdfAndWorkbook = kOrdersWanted + std::string(R"(
import csv, re, subprocess, sys
import openpyxl
rows = list(csv.reader(open(sys.argv[3], encoding='utf-8', newline='')))
want = wanted(rows)
def kept(lines):
    return [l for l in lines if l and (re.fullmatch(r'O\d+', l[0]) or l[0].startswith(('소계', '합계')))]
text = subprocess.run(['pdftotext', '-layout', sys.argv[1], '-'], capture_output=True, check=True).stdout
pdf = kept([[c for c in re.split(r'\s{2,}', l.strip()) if c] for l in text.decode('utf-8').splitlines()])
def cell(v):
    return '%d' % v if isinstance(v, (int, float)) and v == int(v) else str(v)
book = openpyxl.load_workbook(sys.argv[2])
xlsx = kept([[cell(v) for v in row if v not in (None, '')]
             for ws in book.worksheets for row in ws.iter_rows(values_only=True)])
problems = ['%s %r != %r' % (name, got[:3], want[:3]) for name, got in (('pdf', pdf), ('xlsx', xlsx))
            if got != want]
print(' '.join(problems) if problems else 'ok')
)");

class CsvDataCommandLineTest : public host_test::CommandLineTest {
protected:
    void SetUp() override {
        CommandLineTest::SetUp();
        orders = root + "/orders.csv";
        std::filesystem::copy_file(std::string(ZEL_EXAMPLES_DIR) + "/orders_by_region.csv", orders);
        definition = zeltest::ReadTextFile(std::string(ZEL_EXAMPLES_DIR) + "/orders_by_region.xml");
        // The running total of the amounts, on every order's line.
        const size_t amount = definition.find("colname=\"AMOUNT\"");
        const size_t end = definition.find("</Item>", amount) + 7;
        definition.insert(end, R"(
          <Item id="D_RUNNING" type="TEXT" x1="480" y1="0" x2="555" y2="18" font="0" border="0">
            <ItemExpr prop="0">accumsum(:AMOUNT)</ItemExpr>
            <ItemValue/>
          </Item>)");
    }
    // The report with its file data source declaring UTF-8 and, or not, a
    // heading record.
    std::string Report(bool heading) {
        std::string text = definition;
        const std::string uds = "<UDSInfo id=\"DB1\"";
        const size_t at = text.find(uds);
        text.replace(at, text.find("/>", at) + 2 - at,
                     std::string(R"(<UDSInfo id="DB1" udstype="File" filetype="CSV" columndelimiter="," )") +
                         R"(rowdelimiter="ENTER" dbcharset="UTF-8" fileheaderyn=")" + (heading ? "Y" : "N") +
                         "\"/>");
        const std::string path = root + (heading ? "/orders_heading.xml" : "/orders.xml");
        zeltest::WriteTextFile(path, text);
        return path;
    }
    // The host on the report with the data file handed over under `name`
    // (the SQL id or the data source's id), to page text.
    zeltest::ProcessResult Run(const std::string& report, const std::string& name, const std::string& data,
                               const std::string& out, const std::string& options = "") {
        return RunWithDatasource(report, name + "#\"LRfile:" + data + "\"", out, options);
    }
    zeltest::ProcessResult RunWithDatasource(const std::string& report, const std::string& datasource,
                                             const std::string& out, const std::string& options = "",
                                             const std::string& format = "Text") {
        return RunHost("--quiet " + options + " --report " + zeltest::ShellQuote(report) +
                       " --set isLocalData=true --set " + zeltest::ShellQuote("datasource=" + datasource) +
                       " --format " + format + " --out " + zeltest::ShellQuote(out));
    }
    // A picture column after the amounts: root/photos/<order id>.png.
    void AddPhotoColumn(std::string& text) const {
        const size_t end = text.find("</Item>", text.find("colname=\"AMOUNT\"")) + 7;
        text.insert(end, R"(
          <Item id="D_PHOTO" type="IMAGECOLUMN" x1="540" y1="0" x2="555" y2="18" border="0" colname="ORDER_ID">
            <ItemExpr prop="0">')" +
                             root + R"(/photos/' + :ORDER_ID + '.png'</ItemExpr>
            <ItemValue/>
          </Item>)");
    }
    // The report with the picture column, and root/photos with the
    // pictures a Python script saves into it (its sys.argv[1]).
    std::string PhotoReport(const char* saves) {
        std::string text = zeltest::ReadTextFile(Report(false));
        AddPhotoColumn(text);
        const std::string report = root + "/photos.xml";
        zeltest::WriteTextFile(report, text);
        std::filesystem::create_directories(root + "/photos");
        EXPECT_EQ(
            Python((std::string("import sys\nfrom PIL import Image\n") + saves).c_str(), {root + "/photos"}),
            "");
        return report;
    }
    // The pictures `pdfimages -list` finds in a PDF, with their sizes in pixels.
    struct PdfPicture {
        std::string line;
        int width = 0, height = 0;
    };
    static std::vector<PdfPicture> PdfPictures(const std::string& pdf) {
        const zeltest::ProcessResult images = zeltest::RunProgram({"pdfimages", "-list", pdf});
        EXPECT_EQ(images.status, 0) << images.errors;
        std::istringstream lines(images.output);
        std::vector<PdfPicture> pictures;
        PdfPicture picture;
        for (int n = 0; std::getline(lines, picture.line); ++n) {
            std::istringstream fields(picture.line);
            std::string page, number, type;
            if (n >= 2 && fields >> page >> number >> type >> picture.width >> picture.height)
                pictures.push_back(picture);
        }
        return pictures;
    }
    // The order ids the page text shows.
    std::string OrderIds(const std::string& out) { return Python(kMatchingCells, {out, "O\\d+"}); }
    // Runs once without and once with --strict: the first must write `out`
    // with a warning that holds `warning`, the second fail with it and leave
    // the file of the first as it was.
    void ExpectWarning(const std::string& report, const std::string& datasource, const std::string& out,
                       const std::string& warning, const std::string& options = "") {
        const zeltest::ProcessResult r = RunWithDatasource(report, datasource, out, options);
        EXPECT_EQ(r.status, 0) << r.errors;
        EXPECT_NE(r.errors.find("ZelViewer4: warning: " + warning), std::string::npos) << r.errors;
        ASSERT_TRUE(std::filesystem::exists(out)) << r.errors;
        const std::string written = zeltest::ReadTextFile(out);
        const zeltest::ProcessResult strict =
            RunWithDatasource(report, datasource, out, "--strict " + options);
        EXPECT_EQ(strict.status, 1) << strict.errors;
        EXPECT_NE(strict.errors.find("ZelViewer4: warning: " + warning), std::string::npos) << strict.errors;
        EXPECT_NE(strict.errors.find("with --strict no file is written"), std::string::npos) << strict.errors;
        EXPECT_TRUE(zeltest::ReadTextFile(out) == written);
    }

    std::string orders, definition;
};

TEST_F(CsvDataCommandLineTest, EveryShapeOfTheSameRowsGivesTheSamePages) {
    const std::string plain = Report(false), heading = Report(true);
    const zeltest::ProcessResult first = Run(plain, "ORDERS", orders, root + "/example.txt");
    ASSERT_EQ(first.status, 0) << first.errors;
    EXPECT_EQ(Python(kCheckPages.c_str(), {root + "/example.txt", orders}), "ok\n");
    const std::string pages = zeltest::ReadTextFile(root + "/example.txt");

    struct Shape {
        const char* name;
        bool heading;
    } shapes[] = {{"plain", false},  {"crlf", false},   {"bom", false},
                  {"quoted", false}, {"heading", true}, {"windows", true}};
    for (const Shape& shape : shapes) {
        const std::string data = root + "/" + shape.name + ".csv";
        ASSERT_EQ(Python(kWriteShape, {orders, shape.name, data}), "");
        for (const char* name : {"ORDERS", "DB1"}) {
            SCOPED_TRACE(std::string(shape.name) + " as " + name);
            const std::string out = root + "/" + shape.name + "_" + name + ".txt";
            const zeltest::ProcessResult r = Run(shape.heading ? heading : plain, name, data, out);
            ASSERT_EQ(r.status, 0) << r.errors;
            EXPECT_EQ(r.errors, "");
            EXPECT_TRUE(zeltest::ReadTextFile(out) == pages) << Python(kCheckPages.c_str(), {out, orders});
        }
    }
    // The file the way a spreadsheet writes it really is all of that.
    const std::string windows = zeltest::ReadTextFile(root + "/windows.csv");
    EXPECT_EQ(windows.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(windows.find("\"ORDER_ID\",\"REGION\""), std::string::npos);
    EXPECT_NE(windows.find("\r\n\"O002\",\"대구\",\"Hana Trading\",\"2026-03-07\",166000\r\n"),
              std::string::npos);
}

// A heading that lists the columns in an order of its own, as a
// spreadsheet exports them, puts each cell under the column it names, for
// the file data source with its heading and for a query that names no data
// source alike: the PDF and the workbook group and sum as the rows say. A
// column the report does not have is left out with a warning, which
// --strict fails on.
TEST_F(CsvDataCommandLineTest, AHeadingInAnotherOrderIsReadByItsNames) {
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("pdftotext"));
    ZEL_REQUIRE_PYTHON_MODULE("openpyxl");
    const std::string heading = Report(true);
    std::string text = zeltest::ReadTextFile(heading);
    text.erase(text.find(" dbid=\"DB1\""), 11);
    const std::string unsourced = root + "/unsourced.xml";
    zeltest::WriteTextFile(unsourced, text);
    const std::string reordered = root + "/reordered.csv", unknown = root + "/unknown.csv";
    ASSERT_EQ(Python(kWriteReordered, {orders, "AMOUNT,CUSTOMER,ORDER_ID,ORDER_DATE,REGION", reordered}), "");
    ASSERT_EQ(Python(kWriteReordered, {orders, "REGION,NOTE,AMOUNT,ORDER_DATE,ORDER_ID,CUSTOMER", unknown}),
              "");
    const std::string said =
        "ZelViewer4: warning: the heading of unknown.csv names NOTE, which is no column of "
        "ORDERS (left out); the other columns are read by their names";
    struct Case {
        const char* what;
        std::string report, data, warning;
    } cases[] = {
        {"file data source", heading, reordered, ""},
        {"no data source", unsourced, reordered, ""},
        {"file data source, unknown column", heading, unknown, said},
        {"no data source, unknown column", unsourced, unknown, said},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string data = c.report == heading
                                     ? " --set isLocalData=true --set " +
                                           zeltest::ShellQuote("datasource=DB1#\"LRfile:" + c.data + "\"")
                                     : " --data " + zeltest::ShellQuote(c.data);
        const std::string run = "--quiet --report " + zeltest::ShellQuote(c.report) + data;
        const std::string pdf = root + "/out.pdf", xlsx = root + "/out.xlsx";
        std::filesystem::remove(pdf);
        std::filesystem::remove(xlsx);
        const zeltest::ProcessResult r = RunHost(run + " --format PDF --out " + zeltest::ShellQuote(pdf) +
                                                 " --format Xlsx --out " + zeltest::ShellQuote(xlsx));
        ASSERT_EQ(r.status, 0) << r.errors;
        if (c.warning.empty())
            EXPECT_EQ(r.errors, "");
        else
            EXPECT_NE(r.errors.find(c.warning), std::string::npos) << r.errors;
        EXPECT_EQ(Python(kCheckPdfAndWorkbook.c_str(), {pdf, xlsx, orders}), "ok\n");
        if (!c.warning.empty()) {
            const zeltest::ProcessResult strict = RunHost("--strict " + run + " --format Text --out " +
                                                          zeltest::ShellQuote(root + "/strict.txt"));
            EXPECT_EQ(strict.status, 1) << strict.errors;
            EXPECT_NE(strict.errors.find(c.warning), std::string::npos) << strict.errors;
        }
    }
}

// A query that returned no rows is an ordinary day for a report: a 0-byte
// data file, CSV or XML, with the file data source or without one, gives
// the report's empty form (its headings, "0 orders" and 0 sums), exit 0 and
// no warning, the same pages as a file of only its heading.
TEST_F(CsvDataCommandLineTest, AnEmptyDataFileGivesTheEmptyReport) {
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("pdftotext"));
    const std::string heading = Report(true);
    std::string text = zeltest::ReadTextFile(heading);
    text.erase(text.find(" dbid=\"DB1\""), 11);
    const std::string unsourced = root + "/unsourced.xml";
    zeltest::WriteTextFile(unsourced, text);
    zeltest::WriteTextFile(root + "/heading.csv", "ORDER_ID,REGION,CUSTOMER,ORDER_DATE,AMOUNT\r\n");
    zeltest::WriteTextFile(root + "/empty.csv", "");
    zeltest::WriteTextFile(root + "/empty.xml", "");
    auto pages = [&](const std::string& report, const std::string& data) {
        const std::string pdf = root + "/empty.pdf";
        std::filesystem::remove(pdf);
        const zeltest::ProcessResult r = RunHost("--quiet --report " + zeltest::ShellQuote(report) +
                                                 " --data " + zeltest::ShellQuote(root + "/" + data) +
                                                 " --format PDF --out " + zeltest::ShellQuote(pdf));
        EXPECT_EQ(r.status, 0) << r.errors;
        EXPECT_EQ(r.errors, "");
        return zeltest::RunCommand("pdftotext -layout " + zeltest::ShellQuote(pdf) + " -");
    };
    const std::string want = pages(heading, "heading.csv");
    for (const char* part : {"주문 Order", "금액 Amount", "page 1 / 1", "0 orders"})
        EXPECT_NE(want.find(part), std::string::npos) << part << "\n" << want;
    EXPECT_EQ(pages(heading, "empty.csv"), want);
    EXPECT_EQ(pages(unsourced, "empty.csv"), want);
    EXPECT_EQ(pages(heading, "empty.xml"), want);
}

// A customer with a comma, unquoted, gives a row with more cells than
// columns; a quote that never closes; a file in the legacy code page, which
// is not the UTF-8 its data source declares. Each run writes the rows it
// could read and says what it could not; --strict fails it.
TEST_F(CsvDataCommandLineTest, DataReadOnlyInPartWarnsAndKeepsTheRowsItCouldRead) {
    const std::string report = Report(true);
    std::string text = "ORDER_ID,REGION,CUSTOMER,ORDER_DATE,AMOUNT\r\n";
    text += "O001,광주,\"Hana, Trading\",2026-02-04,343000\r\n";
    text += "O002,대구,Hana, Trading,2026-03-07,166000\r\n";
    zeltest::WriteTextFile(root + "/shifted.csv", text);
    zeltest::WriteTextFile(root + "/unclosed.csv", "ORDER_ID,REGION,CUSTOMER,ORDER_DATE,AMOUNT\n"
                                                   "O001,광주,\"Hana Trading,2026-02-04,343000\n"
                                                   "O002,대구,x,2026-03-07,166000\n");
    // "서울" in CP949 (EUC-KR): two bytes for each syllable.
    zeltest::WriteTextFile(root + "/legacy.csv", "ORDER_ID,REGION,CUSTOMER,ORDER_DATE,AMOUNT\r\n"
                                                 "O001,\xBC\xAD\xBF\xEF,Hana Trading,2026-02-04,343000\r\n");
    // A zero byte ends the data where it stands; a Latin-1 byte in UTF-8
    // text makes it the code page's.
    zeltest::WriteTextFile(root + "/zero.csv", std::string("ORDER_ID,REGION,CUSTOMER,ORDER_DATE,AMOUNT\r\n"
                                                           "O001,광주,Hana Trading,2026-02-04,343000\r\n"
                                                           "O002,대구,x,2026-03-07,166000\r\n") +
                                                   std::string(1, '\0') + "O003,서울,y,2026-03-08,1000\r\n");
    zeltest::WriteTextFile(root + "/stray.csv", "ORDER_ID,REGION,CUSTOMER,ORDER_DATE,AMOUNT\r\n"
                                                "O001,광주,Caf\xE9,2026-02-04,343000\r\n");
    struct Case {
        std::string file, name, warning, ids;
    } cases[] = {
        {"shifted", "ORDERS",
         "The data of ORDERS has 1 row with more cells than its 5 columns (the first is record 3)",
         "O001 O002"},
        {"unclosed", "DB1", "In the data of ORDERS a quote opened in record 2 never closes", "O001 O002"},
        {"legacy", "ORDERS",
         "The data file \"" + root +
             "/legacy.csv\" is not the UTF-8 text its data source declares: line 2, byte offset 49 holds the "
             "first byte that is no UTF-8",
         "O001"},
        {"zero", "ORDERS",
         "The data file \"" + root +
             "/zero.csv\" holds a zero byte on line 4, byte offset 121: its data ends there, and the 32 "
             "bytes "
             "from it on were left out.",
         "O001 O002"},
        {"stray", "ORDERS",
         "The data file \"" + root +
             "/stray.csv\" is not the UTF-8 text its data source declares: line 2, byte offset 59 holds the "
             "first byte that is no UTF-8",
         "O001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string data = root + "/" + c.file + ".csv", out = root + "/" + c.file + ".txt";
        ExpectWarning(report, c.name + "#\"LRfile:" + data + "\"", out, c.warning);
        EXPECT_EQ(OrderIds(out), c.ids + "\n");
    }
    // A value past the budget is refused, its row kept: a small budget
    // stands for the default 32 MiB, which a 100 MB field passes.
    const std::string large = root + "/large.csv", out = root + "/large.txt";
    zeltest::WriteTextFile(large, "ORDER_ID,REGION,CUSTOMER,ORDER_DATE,AMOUNT\r\nO001,광주," +
                                      std::string(600 * 1024, 'x') +
                                      ",2026-02-04,343000\r\n"
                                      "O002,대구,x,2026-03-07,166000\r\n");
    ExpectWarning(report, "ORDERS#\"LRfile:" + large + "\"", out,
                  "The data of ORDERS holds a value larger than the 1 MiB a value may take (the setting "
                  "DataValue.MaxBytes): the value of record 2, column 3, takes 2 MiB; it is refused and left "
                  "empty.",
                  "--set DataValue.MaxBytes=1");
    EXPECT_EQ(OrderIds(out), "O001 O002\n");
    EXPECT_EQ(zeltest::ReadTextFile(out).find("xxxx"), std::string::npos);
}

// Data bound to what the report does not have gives an empty report or an
// empty column; each mistake is said by name, with what the report has.
// A data file named by relative path in the datasource text is found from
// where the command was given, as every other path of the command line is,
// although the run reads the definition's own files from its folder: a file
// of the same name there must not be read in its place.
TEST_F(CsvDataCommandLineTest, DataFilesOfTheTextAreFoundFromWhereTheCommandWasGiven) {
    const std::string report = Report(false);
    std::filesystem::create_directories(root + "/cwd/data");
    std::filesystem::create_directories(root + "/data");
    std::filesystem::copy_file(orders, root + "/cwd/data/mine.csv");
    // The decoy beside the definition: its first six orders only.
    const std::string all = zeltest::ReadTextFile(orders);
    size_t end = 0;
    for (int line = 0; line < 6; ++line)
        end = all.find('\n', end) + 1;
    zeltest::WriteTextFile(root + "/data/mine.csv", all.substr(0, end));
    runAs = "cd " + zeltest::ShellQuote(root + "/cwd") + " && " + runAs;
    const zeltest::ProcessResult whole = RunHost(
        "--quiet --data " + zeltest::ShellQuote(root + "/cwd/data/mine.csv") + " --report " +
        zeltest::ShellQuote(report) + " --format Text --out " + zeltest::ShellQuote(root + "/whole.txt"));
    ASSERT_EQ(whole.status, 0) << whole.errors;
    const std::string full = OrderIds(root + "/whole.txt");
    ASSERT_NE(full.find("O060"), std::string::npos) << full;
    struct Case {
        const char* how;
        std::string options;
    } cases[] = {
        {"--set datasource", "--set isLocalData=true --set 'datasource=ORDERS#\"LRfile:data/mine.csv\"'"},
        {"nested", "--set isLocalData=true --set 'datasource=ORDERS#\"LRfile:./data/../data/mine.csv\"'"},
        {"--data text", "--data 'ORDERS#\"LRfile:data/mine.csv\"'"},
    };
    for (const Case& c : cases) {
        const std::string out = root + "/cwd-" + std::to_string(&c - cases) + ".txt";
        const zeltest::ProcessResult r =
            RunHost("--quiet " + c.options + " --report " + zeltest::ShellQuote(report) +
                    " --format Text --out " + zeltest::ShellQuote(out));
        ASSERT_EQ(r.status, 0) << c.how << ": " << r.errors;
        EXPECT_EQ(OrderIds(out), full) << c.how;
    }
}

TEST_F(CsvDataCommandLineTest, BindingMistakesAreWarnedOf) {
    const std::string report = Report(false);
    const std::string lrfile = "\"LRfile:" + orders + "\"";
    ExpectWarning(report, "ORDRES#" + lrfile, root + "/typo.txt",
                  "The datasource text hands over data for ORDRES, which names no query or data source of "
                  "the report (its queries: ORDERS; its data sources: DB1); that data is not used.");
    EXPECT_EQ(OrderIds(root + "/typo.txt"), "\n");
    ExpectWarning(report, "orders#" + lrfile, root + "/case.txt",
                  "The datasource text hands over data for orders, which names no query or data source of "
                  "the report (its queries: ORDERS; its data sources: DB1); that data is not used. Ids are "
                  "matched in their exact letter case: was ORDERS meant?");
    ExpectWarning(report, "ORDERS#LRfile:" + orders, root + "/unquoted.txt",
                  "The datasource text gives ORDERS the value LRfile:" + orders +
                      " without the double quotes around it (write ORDERS#\"LRfile:" + orders +
                      "\"), so neither it nor anything after it in the text was used.");

    // A column the data set does not have, and a picture that is not there.
    std::string text = zeltest::ReadTextFile(report);
    const std::string column = "colname=\"CUSTOMER\"";
    const size_t customer = text.find(column);
    ASSERT_NE(customer, std::string::npos);
    text.replace(customer, column.size(), "colname=\"CUSTOMERS\"");
    AddPhotoColumn(text);
    const std::string broken = root + "/broken.xml";
    zeltest::WriteTextFile(broken, text);
    ExpectWarning(broken, "ORDERS#" + lrfile, root + "/column.txt",
                  "The item D_CUSTOMER of ORDERS_MDC reads the column CUSTOMERS, which the data set ORDERS "
                  "does not have (its columns: ORDER_ID, REGION, CUSTOMER, ORDER_DATE, AMOUNT); it shows "
                  "empty.");
    // The rows are all there, only the misnamed column is empty.
    const std::string ids = OrderIds(root + "/column.txt");
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 'O'), 60) << ids;
    EXPECT_EQ(Python(kMatchingCells, {root + "/column.txt", "Hana Trading|Blue Harbor"}), "\n");

    // Pictures are loaded only by the formats that draw them.
    const zeltest::ProcessResult r =
        RunWithDatasource(broken, "ORDERS#" + lrfile, root + "/column.pdf", "", "PDF");
    EXPECT_NE(r.errors.find("ZelViewer4: warning: The picture \"" + root +
                            "/photos/O001.png\" of the item "
                            "D_PHOTO cannot be found in the folder " +
                            root + "/photos/, "),
              std::string::npos)
        << r.errors;
    // Ten sources by name, then one line for the rest, each once for the run.
    EXPECT_NE(r.errors.find("Further pictures cannot be found either"), std::string::npos) << r.errors;
    size_t lines = 0;
    for (size_t at = r.errors.find("warning: The picture"); at != std::string::npos;
         at = r.errors.find("warning: The picture", at + 1))
        ++lines;
    EXPECT_EQ(lines, 10u) << r.errors;
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(std::filesystem::exists(root + "/column.pdf"));
}

// Pictures in a folder the user allows local data to be read from are drawn,
// a large photograph among them, scaled to its item; only the ones that are
// not there are warned of.
TEST_F(CsvDataCommandLineTest, PicturesInTheAllowedFoldersAreDrawn) {
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("pdfimages"));
    ZEL_REQUIRE_PYTHON_MODULE("PIL");
    // 6000 x 6000 needs more memory than the image reader's own default
    // allows, and far less than a picture may have.
    const std::string report =
        PhotoReport("Image.new('RGB', (30, 20), (200, 30, 30)).save(sys.argv[1] + '/O001.png')\n"
                    "Image.new('RGB', (6000, 6000), (30, 30, 200)).save(sys.argv[1] + '/O002.png')\n");

    const zeltest::ProcessResult r =
        RunWithDatasource(report, "ORDERS#\"LRfile:" + orders + "\"", root + "/photos.pdf", "", "PDF");
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.errors.find("/photos/O001.png"), std::string::npos) << r.errors;
    EXPECT_EQ(r.errors.find("/photos/O002.png"), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find(".png\" of the item D_PHOTO cannot be found"), std::string::npos) << r.errors;
    // Both pictures are in the file, each at most its item's size in pixels.
    const std::vector<PdfPicture> pictures = PdfPictures(root + "/photos.pdf");
    for (const PdfPicture& picture : pictures) {
        EXPECT_LE(picture.width, 15) << picture.line;
        EXPECT_LE(picture.height, 18) << picture.line;
    }
    EXPECT_EQ(pictures.size(), 2u);
}

// Finds the pixels of one colour (argv[2], r,g,b) on the page pictures
// (argv[3:]) and prints the box they take on each page that has them:
// "page WIDTHxHEIGHT count".
const char* const kColourBoxes = R"(
import sys
from PIL import Image, ImageChops
want = tuple(int(v) for v in sys.argv[1].split(','))
for n, name in enumerate(sys.argv[2:], 1):
    bands = Image.open(name).convert('RGB').split()
    masks = [b.point(lambda v, c=c: 255 if abs(v - c) <= 24 else 0) for b, c in zip(bands, want)]
    mask = ImageChops.multiply(ImageChops.multiply(masks[0], masks[1]), masks[2])
    box = mask.getbbox()
    if box:
        print('%d %dx%d %d' % (n, box[2] - box[0], box[3] - box[1], mask.histogram()[255]))
)";

// A real 8000 x 8000 photograph, a quarter of the pixels a picture may
// have: drawn in the PDF and on the page pictures, scaled down to its item
// (15 x 18, pages pictured at twice their size).
TEST_F(CsvDataCommandLineTest, AnEightThousandPixelPhotographIsDrawnScaledToItsItem) {
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("pdfimages"));
    ZEL_REQUIRE_PYTHON_MODULE("PIL");
    const std::string report =
        PhotoReport("Image.new('RGB', (8000, 8000), (30, 200, 30)).save(sys.argv[1] + '/O003.png')\n");
    const std::string datasource = "ORDERS#\"LRfile:" + orders + "\"";

    const zeltest::ProcessResult pdf = RunWithDatasource(report, datasource, root + "/photo.pdf", "", "PDF");
    ASSERT_EQ(pdf.status, 0) << pdf.errors;
    EXPECT_EQ(pdf.errors.find("/photos/O003.png"), std::string::npos) << pdf.errors;
    const std::vector<PdfPicture> pictures = PdfPictures(root + "/photo.pdf");
    for (const PdfPicture& picture : pictures) {
        EXPECT_GE(picture.width, 10) << picture.line;
        EXPECT_LE(picture.width, 15) << picture.line;
        EXPECT_GE(picture.height, 10) << picture.line;
        EXPECT_LE(picture.height, 18) << picture.line;
    }
    EXPECT_EQ(pictures.size(), 1u);

    const zeltest::ProcessResult png =
        RunWithDatasource(report, datasource, root + "/pages.png", "", "Image");
    ASSERT_EQ(png.status, 0) << png.errors;
    EXPECT_EQ(png.errors.find("/photos/O003.png"), std::string::npos) << png.errors;
    std::vector<std::string> pages;
    for (int n = 1; std::filesystem::exists(root + "/pages_" + std::to_string(n) + ".png"); ++n)
        pages.push_back(root + "/pages_" + std::to_string(n) + ".png");
    ASSERT_FALSE(pages.empty()) << png.errors;
    std::vector<std::string> args = {"30,200,30"};
    args.insert(args.end(), pages.begin(), pages.end());
    std::istringstream boxes(Python(kColourBoxes, args));
    int page = 0, count = 0, found = 0;
    std::string size;
    while (boxes >> page >> size >> count) {
        ++found;
        int width = 0, height = 0;
        ASSERT_EQ(std::sscanf(size.c_str(), "%dx%d", &width, &height), 2) << size;
        EXPECT_GE(width, 20) << size;
        EXPECT_LE(width, 32) << size;
        EXPECT_GE(height, 20) << size;
        EXPECT_LE(height, 38) << size;
        EXPECT_GE(count, width * height * 8 / 10) << "the picture is drawn whole";
    }
    EXPECT_EQ(found, 1) << Python(kColourBoxes, args);
}

// A 16000 x 16000 picture (under the 2^28-pixel bound, a small file) on
// every row: its 977 MiB of decoded pixels pass the 256 MiB a picture may
// take, so it is refused from its header with one warning for the run,
// which --strict counts, and the run stays far below that memory.
TEST_F(CsvDataCommandLineTest, APictureTooLargeToDecodeIsRefusedOnceWithAWarning) {
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("pdfimages"));
    std::string text = zeltest::ReadTextFile(Report(false));
    AddPhotoColumn(text);
    const std::string perRow = "/photos/' + :ORDER_ID + '.png'";
    const size_t at = text.find(perRow);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, perRow.size(), "/photos/huge.png'");
    const std::string report = root + "/huge.xml";
    zeltest::WriteTextFile(report, text);
    std::filesystem::create_directories(root + "/photos");
    // One bit a pixel, every row alike: a few kilobytes.
    ASSERT_EQ(Python(R"(
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
w = h = 16000
row = b'\0' + b'\x55' * (w // 8)
z = zlib.compressobj(9)
data = b''.join(z.compress(row) for _ in range(h)) + z.flush()
open(sys.argv[1] + '/huge.png', 'wb').write(b'\x89PNG\r\n\x1a\n' +
    chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 1, 0, 0, 0, 0)) + chunk(b'IDAT', data) + chunk(b'IEND', b''))
)",
                     {root + "/photos"}),
              "");
    ASSERT_LT(std::filesystem::file_size(root + "/photos/huge.png"), 1u << 20);

    const std::string datasource = "ORDERS#\"LRfile:" + orders + "\"";
    const std::string warning =
        "ZelViewer4: warning: The picture \"" + root +
        "/photos/huge.png\" of the item D_PHOTO is 16000 x 16000 pixels, which take 977 "
        "MiB decoded, more than the 256 MiB a picture may take; it is not drawn.";
    const zeltest::ProcessResult r = RunWithDatasource(report, datasource, root + "/huge.pdf", "", "PDF");
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(r.errors.find(warning), std::string::npos) << r.errors;
    EXPECT_EQ(r.errors.find(warning, r.errors.find(warning) + 1), std::string::npos) << r.errors;
    EXPECT_EQ(r.errors.find("cannot be found"), std::string::npos) << r.errors;
    EXPECT_TRUE(std::filesystem::exists(root + "/huge.pdf"));
    EXPECT_TRUE(PdfPictures(root + "/huge.pdf").empty());
    // Every run of this test so far, the host's included, stayed far below
    // one decoded copy of the picture.
    struct rusage usage {};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 1536L * 1024) << "KiB";

    const zeltest::ProcessResult strict =
        RunWithDatasource(report, datasource, root + "/strict.pdf", "--strict", "PDF");
    EXPECT_EQ(strict.status, 1) << strict.errors;
    EXPECT_NE(strict.errors.find(warning), std::string::npos) << strict.errors;
    EXPECT_FALSE(std::filesystem::exists(root + "/strict.pdf"));
}

} // namespace
