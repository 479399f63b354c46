// The text and data formats from the command line: a grouped report of
// orders and their lines, run on local CSV data with Korean names, written
// as page text and as data text and read back by Python; a format the run
// cannot write fails and leaves the earlier file in place.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "OrdersCommandLineTest.h"

namespace {

// Checks a page-text export: UTF-16 with its mark, TAB-separated lines;
// every order id, customer and line id, and the total of every order's
// kind of line, is there (lines of an order that is not listed are not). Prints what is missing, or "ok".
const char* const kCheckPages = R"(
import csv, sys
raw = open(sys.argv[1], 'rb').read()
assert raw[:2] == b'\xff\xfe', raw[:2]
lines = raw[2:].decode('utf-16-le').split('\r\n')
cells = [line.split('\t') for line in lines]
seen = set(c for row in cells for c in row)
missing = []
orders = list(csv.DictReader(open(sys.argv[2], encoding='utf-8')))
for o in orders:
    if [o['ORDER_ID'], o['CUSTOMER']] not in cells:
        missing.append(o['ORDER_ID'] + ' ' + o['CUSTOMER'])
ids = set(o['ORDER_ID'] for o in orders)
totals = {}
for l in csv.DictReader(open(sys.argv[3], encoding='utf-8')):
    if l['ORDER_ID'] not in ids:
        if l['LINE_ID'] in seen:
            missing.append('orphan ' + l['LINE_ID'])
        continue
    if [l['LINE_ID'], l['QTY']] not in cells:
        missing.append(l['LINE_ID'])
    key = (l['ORDER_ID'], l['KIND'])
    totals[key] = totals.get(key, 0) + int(l['QTY'])
for key, total in sorted(totals.items()):
    if str(total) not in seen:
        missing.append('total %s %s %d' % (key[0], key[1], total))
print(' '.join(missing) if missing else 'ok')
)";

// Checks a data export: UTF-8 with its mark, read with the csv module, is
// the heading and rows of each input file in turn. Prints "ok" or the rows.
const char* const kCheckData = R"(
import csv, sys
raw = open(sys.argv[1], 'rb').read()
assert raw[:3] == b'\xef\xbb\xbf', raw[:3]
got = list(csv.reader(raw[3:].decode('utf-8').splitlines(True), delimiter=sys.argv[2]))
want = []
for path in sys.argv[3:]:
    want += list(csv.reader(open(path, encoding='utf-8')))
print('ok' if got == want else repr(got) + '\n!=\n' + repr(want))
)";

using TextExportCommandLineTest = zeltest::OrdersCommandLineTest;

TEST_F(TextExportCommandLineTest, TheGroupedReportAsPageText) {
    for (const char* format : {"Text", "TEXT_NO"}) {
        SCOPED_TRACE(format);
        const std::string out = root + "/" + format + ".txt";
        const zeltest::ProcessResult r = Export(format, out);
        ASSERT_EQ(r.status, 0) << r.errors;
        EXPECT_NE(r.errors.find("ZelViewer4: wrote " + out + "\n"), std::string::npos) << r.errors;
        // The steps of the run and its first page show as it goes.
        for (const char* step : {"ZelViewer4: Data Querying..\n", "ZelViewer4: Page Calculating.. : page 1\n",
                                 "ZelViewer4: Exporting  : Page 1 / "})
            EXPECT_NE(r.errors.find(step), std::string::npos) << r.errors;
        EXPECT_EQ(Python(kCheckPages, {out, orders, lines}), "ok\n");
    }
}

TEST_F(TextExportCommandLineTest, TheDataSetsAsDataText) {
    const std::string out = root + "/data.txt";
    const zeltest::ProcessResult r = Export("Data", out);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(Python(kCheckData, {out, "\t", orders, lines}), "ok\n");

    // A ".csv" name gets the ".txt" of the format added, at --out as well,
    // and the file stays TAB-separated.
    const zeltest::ProcessResult csv = Export("Text_Data", root + "/data.csv");
    ASSERT_EQ(csv.status, 0) << csv.errors;
    EXPECT_NE(csv.errors.find("ZelViewer4: wrote " + root + "/data.csv.txt\n"), std::string::npos)
        << csv.errors;
    struct stat st {};
    EXPECT_NE(::stat((root + "/data.csv").c_str(), &st), 0);
    EXPECT_EQ(Python(kCheckData, {root + "/data.csv.txt", "\t", orders, lines}), "ok\n");
}

// Data with an xlsx name asks for a worksheet: the data replace the earlier
// file as an XLSX package at that very name. Page text is never a workbook:
// a name without extension gets .txt. Excel_Text adds .xlsx and writes the
// worksheet there; the earlier file at the name given stays.
TEST_F(TextExportCommandLineTest, AWorksheetReplacesTheEarlierFile) {
    struct Case {
        const char* format;
        const char* name;
        const char* written;
        const char* start;
    };
    const Case cases[] = {
        {"Text", "noext", "noext.txt", "\xFF\xFE"},
        {"Data", "out.xlsx", "out.xlsx", "PK"},
        {"Excel_Text", "out.txt", "out.txt.xlsx", "PK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = root + "/" + c.name;
        zeltest::WriteTextFile(out, "earlier");
        const zeltest::ProcessResult r = Export(c.format, out);
        EXPECT_EQ(r.status, 0) << r.errors;
        EXPECT_NE(r.errors.find("ZelViewer4: wrote " + root + "/" + c.written), std::string::npos)
            << r.errors;
        EXPECT_EQ(zeltest::ReadTextFile(root + "/" + c.written).substr(0, 2), c.start);
        if (out != root + "/" + c.written) {
            EXPECT_EQ(zeltest::ReadTextFile(out), "earlier");
        }
    }
}

TEST_F(TextExportCommandLineTest, AMissingDataFileFailsTheRun) {
    const std::string out = root + "/out.txt";
    zeltest::WriteTextFile(out, "earlier");
    linesFile = "missing.csv";
    const zeltest::ProcessResult r = Export("Text", out);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find("ZelViewer4: The data file \"" + root + "/missing.csv\" cannot be read: "),
              std::string::npos)
        << r.errors;
    EXPECT_EQ(zeltest::ReadTextFile(out), "earlier");
}

} // namespace
