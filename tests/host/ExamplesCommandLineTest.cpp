// The sample reports in examples/ that lay out pages, run through the host
// program's command line to page text as scripts/run runs them, and read
// back by Python: every row, each group's sums, the grand total and
// "page N / M" on every page, the expected figures computed by Python from
// the CSV file or, for the SQLite example, by SQL on the database that its
// SQL text builds and the report reads through ODBC. The chart gallery is
// rendered to a PNG page and compared with its reviewed picture.

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "CommandLineTestSupport.h"
#include "platform/CxImage.h"
#include "support/ReferencePicture.h"

namespace {

// The checkers' test of expected figures: the cells stand in this order
// (others between them) on one of the lines.
#define ZEL_ON_A_LINE_PY                                                                                     \
    "def on_a_line(cells, lines):\n"                                                                         \
    "    for line in lines:\n"                                                                               \
    "        i = 0\n"                                                                                        \
    "        for c in line:\n"                                                                               \
    "            if i < len(cells) and c == cells[i]:\n"                                                     \
    "                i += 1\n"                                                                               \
    "        if i == len(cells):\n"                                                                          \
    "            return True\n"                                                                              \
    "    return False\n"

// Reads a page-text export (UTF-16 with its mark, TAB-separated lines) and
// the expected figures (JSON: rows, groups and total, each a list of cells
// that must stand in this order on one line). Prints what is missing, or "ok".
const char* const kCheckPageText = ZEL_ON_A_LINE_PY R"(
import json, re, sys
raw = open(sys.argv[1], 'rb').read()
assert raw[:2] == b'\xff\xfe', raw[:2]
lines = [l.split('\t') for l in raw[2:].decode('utf-16-le').replace('\f', '\r\n').split('\r\n')]
want = json.load(open(sys.argv[2], encoding='utf-8'))
missing = [' '.join(c) for c in want['rows'] + want['groups'] + [want['total']] if not on_a_line(c, lines)]
pages = [m.groups() for line in lines for c in line for m in [re.fullmatch(r'page (\d+) / (\d+)', c)] if m]
count = len(pages)
if count < 2 or pages != [(str(i), str(count)) for i in range(1, count + 1)]:
    missing.append('pages %r' % pages)
print(' '.join(missing) if missing else 'ok')
)";

// The orders file (rows only): the rows as the report shows them, the count
// and sum of each region, and the grand total.
const char* const kOrdersFigures = R"(
import csv, json, sys
rows = list(csv.reader(open(sys.argv[1], encoding='utf-8')))
groups = {}
for r in rows:
    count, total = groups.get(r[1], (0, 0))
    groups[r[1]] = (count + 1, total + int(r[4]))
json.dump({'rows': [[r[0], r[2], r[3], r[4]] for r in rows],
           'groups': [['소계 Subtotal ' + k, '%d orders' % c, str(s)] for k, (c, s) in groups.items()],
           'total': ['합계 Grand total', '%d orders' % len(rows), str(sum(int(r[4]) for r in rows))]},
          open(sys.argv[2], 'w', encoding='utf-8'), ensure_ascii=False)
)";

// The ledger: builds the database file from its SQL text and writes the
// figures that SQL computes on its own tables.
const char* const kLedgerFigures = R"(
import json, html, re, sqlite3, sys
db = sqlite3.connect(sys.argv[3])
db.executescript(open(sys.argv[1], encoding='utf-8').read())
db.commit()
query = html.unescape(re.search(r'<Sql>(.*?)</Sql>', open(sys.argv[2], encoding='utf-8').read(), re.S).group(1))
rows = [[str(c) for c in r] for r in db.execute(query)]
groups = db.execute('SELECT b.name, sum(s.qty), sum(s.qty * p.unit_price) FROM sales s JOIN branches b '
                    'ON b.code = s.branch JOIN products p ON p.code = s.product GROUP BY b.name').fetchall()
qty, amount = db.execute('SELECT sum(qty), sum(qty * unit_price) FROM sales JOIN products ON code = product').fetchone()
json.dump({'rows': [r[1:] for r in rows],
           'groups': [['소계 Subtotal ' + b, str(q), str(a)] for b, q, a in groups],
           'total': ['합계 Grand total', str(qty), str(amount)]},
          open(sys.argv[4], 'w', encoding='utf-8'), ensure_ascii=False)
)";

// The workbooks of the XLSX formats (argv[3:]) as openpyxl reads them: every
// row, group and total of the figures (argv[2]) stands in order on one
// sheet row of each, and the data-set worksheet (argv[1]) holds every row of
// the CSV file (argv[2] beside it). Prints what is missing, or "ok".
const char* const kCheckWorkbooks = ZEL_ON_A_LINE_PY R"(
import csv, json, os, sys
import openpyxl
def text(v):
    return '%d' % v if isinstance(v, (int, float)) and v == int(v) else str(v)
def lines(path):
    book = openpyxl.load_workbook(path)
    return [[text(v) for v in row if v not in (None, '')]
            for ws in book.worksheets for row in ws.iter_rows(values_only=True)]
want = json.load(open(sys.argv[2], encoding='utf-8'))
missing = []
for path in sys.argv[3:]:
    rows = lines(path)
    missing += [os.path.basename(path) + ': ' + ' '.join(c) for c in want['rows'] + want['groups'] + [want['total']]
                if not on_a_line(c, rows)]
data = lines(sys.argv[1])
source = list(csv.reader(open(os.path.join(os.path.dirname(sys.argv[2]), 'orders_by_region.csv'), encoding='utf-8')))
missing += ['data: ' + ' '.join(r) for r in source if r not in data]
print(' '.join(missing) if missing else 'ok')
)";

class ExamplesCommandLineTest : public host_test::CommandLineTest {
protected:
    static std::string Example(const std::string& name) { return std::string(ZEL_EXAMPLES_DIR) + "/" + name; }
    // The host on an example with one local data file for its query, writing
    // the --format/--out pairs of `outputs`.
    zeltest::ProcessResult RunOnData(const std::string& report, const std::string& sqlid,
                                     const std::string& data, const std::string& outputs) {
        return RunHost("--report " + zeltest::ShellQuote(Example(report)) + " --set isLocalData=true --set " +
                       zeltest::ShellQuote("datasource=" + sqlid + "#\"LRfile:" + data + "\"") + outputs);
    }
    // The same to page text.
    zeltest::ProcessResult RunToText(const std::string& report, const std::string& sqlid,
                                     const std::string& data, const std::string& out,
                                     const std::string& format = "Text") {
        return RunOnData(report, sqlid, data, " --format " + format + " --out " + zeltest::ShellQuote(out));
    }
};

TEST_F(ExamplesCommandLineTest, OrdersByRegionOnItsCsvFile) {
    // A copy in the scratch folder, the one folder the control may read.
    const std::string data = root + "/orders_by_region.csv";
    std::filesystem::copy_file(Example("orders_by_region.csv"), data);
    ASSERT_EQ(Python(kOrdersFigures, {data, root + "/want.json"}), "");
    const zeltest::ProcessResult r = RunToText("orders_by_region.xml", "ORDERS", data, root + "/out.txt");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(Python(kCheckPageText, {root + "/out.txt", root + "/want.json"}), "ok\n");
    // The host ends cleanly after a data export of Korean text too (the
    // control library's caches outlive its unloading).
    const zeltest::ProcessResult data2 =
        RunToText("orders_by_region.xml", "ORDERS", data, root + "/d.txt", "Data");
    EXPECT_EQ(data2.status, 0) << data2.errors;
}

// The same report as XLSX workbooks, with each XLSX format in one run of the
// host, and its data set as a worksheet: openpyxl finds every order, group
// and total in each.
TEST_F(ExamplesCommandLineTest, OrdersByRegionAsXlsxWorkbooks) {
    ZEL_REQUIRE_PYTHON_MODULE("openpyxl");
    const std::string data = root + "/orders_by_region.csv";
    std::filesystem::copy_file(Example("orders_by_region.csv"), data);
    ASSERT_EQ(Python(kOrdersFigures, {data, root + "/want.json"}), "");
    std::string outputs;
    std::vector<std::string> books;
    for (const char* format : {"Xlsx", "Xlsx_no", "Xlsx_no_omit"}) {
        books.push_back(root + "/" + format + ".xlsx");
        outputs += std::string(" --format ") + format + " --out " + zeltest::ShellQuote(books.back());
    }
    const zeltest::ProcessResult r =
        RunOnData("orders_by_region.xml", "ORDERS", data,
                  outputs + " --format Data --out " + zeltest::ShellQuote(root + "/data.xlsx"));
    ASSERT_EQ(r.status, 0) << r.errors;
    std::vector<std::string> args = {root + "/data.xlsx", root + "/want.json"};
    args.insert(args.end(), books.begin(), books.end());
    EXPECT_EQ(zeltest::TrimmedOutput(Python(kCheckWorkbooks, args)), "ok");
}

TEST_F(ExamplesCommandLineTest, SalesLedgerOnItsSQLiteDatabase) {
    const std::string database = root + "/sales_ledger.db";
    ASSERT_EQ(Python(kLedgerFigures, {Example("sales_ledger.sql"), Example("sales_ledger.xml"), database,
                                      root + "/want.json"}),
              "");
    // The query runs on the database through the control's ODBC connection.
    const zeltest::ProcessResult r =
        RunHost("--report " + zeltest::ShellQuote(Example("sales_ledger.xml")) + " --database " +
                zeltest::ShellQuote("SQLite3:" + database) + " --format Text --out " +
                zeltest::ShellQuote(root + "/out.txt"));
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(Python(kCheckPageText, {root + "/out.txt", root + "/want.json"}), "ok\n");

    // A database that is not there fails the run; none is made.
    const zeltest::ProcessResult missing =
        RunHost("--quiet --report " + zeltest::ShellQuote(Example("sales_ledger.xml")) + " --database " +
                zeltest::ShellQuote("SQLite3:" + root + "/none.db") + " --format Text --out " +
                zeltest::ShellQuote(root + "/none.txt"));
    EXPECT_EQ(missing.status, 1) << missing.errors;
    EXPECT_FALSE(std::filesystem::exists(root + "/none.db"));
    EXPECT_FALSE(std::filesystem::exists(root + "/none.txt"));
}

// Every chart kind on one page, as the image export draws it, against the
// reviewed picture tests/data/chart/gallery/chart_gallery.png.
TEST_F(ExamplesCommandLineTest, ChartGalleryLooksAsReviewed) {
    std::string datasource = "datasource=";
    for (const char* set : {"SALES", "GAPS", "PRICES", "POINTS"}) {
        std::string file = std::string("chart_gallery_") + set + ".csv";
        for (char& c : file)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::filesystem::copy_file(Example(file), root + "/" + file);
        datasource += std::string(set) + "#\"LRfile:" + root + "/" + file + "\"#";
    }
    const zeltest::ProcessResult r =
        RunHost("--report " + zeltest::ShellQuote(Example("chart_gallery.xml")) +
                " --set isLocalData=true --set " + zeltest::ShellQuote(datasource) +
                " --format Image --out " + zeltest::ShellQuote(root + "/gallery.png"));
    ASSERT_EQ(r.status, 0) << r.errors;
    zeltest::ExpectPictureFileAsReviewed(
        root + "/gallery.png", std::string(ZEL_TEST_DATA_DIR) + "/chart/gallery/chart_gallery.png", 400, 40);
}

// The charts of each region as poppler draws the PDF export: bars in the
// first series colour (0xD9873F) and the value axis's labels (dark text in
// the column left of the region's English name, where the first chart's
// axis stands), all between the region's name and the next region's,
// nothing of a chart on the name's own line. Prints the regions where that
// fails, or "ok".
const char* const kCheckRegionCharts = R"py(
import re, subprocess, sys
pdf = sys.argv[1]
words = subprocess.run(['pdftotext', '-bbox', '-f', '1', '-l', '1', pdf, '-'], capture_output=True,
                       text=True, check=True).stdout
names = [tuple(float(v) for v in m.groups()) for m in
         re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">(?:East|West|South)</word>',
                     words)]
ppm = subprocess.run(['pdftoppm', '-r', '72', '-f', '1', '-l', '1', pdf], capture_output=True, check=True).stdout
header = re.match(rb'P6\s+(\d+)\s+(\d+)\s+255\s', ppm)
width, height = int(header.group(1)), int(header.group(2))
pixels = ppm[header.end():]
def rows_where(test, x0=0, x1=width):
    found = set()
    for y in range(height):
        line = pixels[3 * (width * y + x0):3 * (width * y + x1)]
        if any(test(line[x], line[x + 1], line[x + 2]) for x in range(0, len(line), 3)):
            found.add(y)
    return found
bars = rows_where(lambda r, g, b: abs(r - 217) < 24 and abs(g - 135) < 24 and abs(b - 63) < 24)
problems = [] if len(names) == 3 else ['region names %r' % names]
for i, (left, top, bottom) in enumerate(names):
    end = names[i + 1][1] if i + 1 < len(names) else height
    below = [y for y in bars if bottom <= y < end]
    if len(below) < 20:
        problems.append('region %d: %d rows of bars below its name' % (i, len(below)))
    if [y for y in bars if top <= y < bottom]:
        problems.append('region %d: a chart reaches its name' % i)
    # The value labels: separate runs of rows with dark pixels near the chart's left edge.
    dark = sorted(y for y in rows_where(lambda r, g, b: max(r, g, b) < 110, 0, int(left))
                  if bottom + 16 <= y < end)
    labels = sum(1 for k, y in enumerate(dark) if k == 0 or y != dark[k - 1] + 1)
    if labels < 6:
        problems.append('region %d: %d value labels' % (i, labels))
print(' '.join(problems) if problems else 'ok')
)py";

// Each region's two charts draw their axes and bars below the region's name
// and manager, read from the PDF export by poppler.
TEST_F(ExamplesCommandLineTest, ChartsByRegionDrawBarsAndAxesBelowEachRegion) {
    ZEL_REQUIRE_PROGRAM("pdftoppm");
    ZEL_REQUIRE_PROGRAM("pdftotext");
    const std::string out = root + "/charts.pdf";
    const zeltest::ProcessResult r =
        RunHost("--report " + zeltest::ShellQuote(Example("charts_by_region.xml")) + " --data " +
                zeltest::ShellQuote("REGIONS=" + Example("charts_by_region_regions.csv")) + " --data " +
                zeltest::ShellQuote("SALES=" + Example("charts_by_region_sales.csv")) + " --quiet --out " +
                zeltest::ShellQuote(out));
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(Python(kCheckRegionCharts, {out}), "ok\n");
}

} // namespace
