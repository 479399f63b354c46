// A crosstab with data titles down its rows, as a user gets it from the
// command line: two row levels, one column level with its total, the
// subtotal of each first-level row and the grand total, with one data field
// and with two. In the PDF (words placed by pdftotext -bbox) and in the XLS
// (cells read by xlrd) every number stands under the heading of its column,
// total lines included, and every total is the one python computes from the
// same data.

#include <gtest/gtest.h>

#include <string>

#include "CommandLineTestSupport.h"

namespace {

const char* const kRows = "N,x,a,10,1\nN,x,b,20,2\nN,y,a,30,3\nS,x,a,40,4\nS,y,b,50,5\n";

std::string Item(const std::string& type, const std::string& id, int x1, int y1, int x2, int y2,
                 const std::string& attributes, const std::string& value = {}) {
    return "<Item id=\"" + id + "\" type=\"" + type + "\" x1=\"" + std::to_string(x1) + "\" y1=\"" +
           std::to_string(y1) + "\" x2=\"" + std::to_string(x2) + "\" y2=\"" + std::to_string(y2) +
           "\" font=\"0\" border=\"0\" " + attributes + "><ItemValue>" + value + "</ItemValue></Item>";
}

// The corner spans both row levels and the title column; each data field
// has its title beside the last row level, its cell under the column, its
// total cell under the column total and its cells on both total lines.
std::string CrosstabReport(int fields) {
    const char* functions[] = {"sum", "max"};
    const char* columns[] = {":V", ":W"};
    const char* titles[] = {"sumV", "maxW"};
    const int line = 20;
    const int top = 20;
    const int bottom = top + line * fields;
    std::string items =
        Item("CRHEADER", "HEAD", 0, 0, 150, 20, "", "Where") +
        Item("CRCOLUMN", "COL", 150, 0, 210, 20, "colname=\":C\" index=\"0\" sort=\"ASC\"") +
        Item("CRSUMHEADER", "CT", 210, 0, 270, 20, "index=\"0\" refitem=\"CRCOLUMN0\"", "Total") +
        Item("CRROW", "R1", 0, top, 50, bottom, "colname=\":R1\" index=\"0\" sort=\"ASC\"") +
        Item("CRROW", "R2", 50, top, 100, bottom, "colname=\":R2\" index=\"1\" sort=\"ASC\"") +
        Item("CRSUMHEADER", "SUB", 50, bottom, 100, bottom + line * fields, "index=\"1\" refitem=\"CRROW1\"",
             "Sub") +
        Item("CRSUMHEADER", "ALL", 0, bottom + line * fields, 100, bottom + 2 * line * fields,
             "index=\"0\" refitem=\"CRROW0\"", "All");
    for (int k = 0; k < fields; ++k) {
        const std::string index = "index=\"" + std::to_string(k) + "\"";
        const int y = top + line * k;
        items += Item("CRTITLE", "T" + std::to_string(k), 100, y, 150, y + line,
                      index + " refitem=\"CRROW1\"", titles[k]);
        items += Item("CRDATA", "D" + std::to_string(k), 150, y, 210, y + line,
                      "colname=\"" + std::string(functions[k]) + "(" + columns[k] + ")\" " + index +
                          " crefitem=\"CRCOLUMN0\" rrefitem=\"CRROW1\"");
        int serial = 0;
        for (const char* rref : {"CRROW1", "CRSUMHEADER1", "CRSUMHEADER0"}) {
            for (const char* cref : {"CRCOLUMN0", "CRSUMHEADER0"}) {
                if (std::string(rref) == "CRROW1" && std::string(cref) == "CRCOLUMN0")
                    continue;
                items += Item("CRSUM", "S" + std::to_string(k) + "_" + std::to_string(serial++), 500, 500,
                              560, 520,
                              "colname=\"" + std::string(functions[k]) + "(:DATA)\" " + index +
                                  " crefitem=\"" + cref + "\" rrefitem=\"" + rref + "\"");
            }
        }
    }
    return "<ZelReport VERSION=\"4.0\"><General/><PageInfo/><FontInfos><FontInfo name=\"Arial\" size=\"10\" "
           "style=\"0\"/></FontInfos><BorderInfos><BorderInfo/></BorderInfos>"
           "<UDSInfo id=\"DB1\" udstype=\"File\" filetype=\"CSV\" columndelimiter=\",\" "
           "rowdelimiter=\"ENTER\"/>"
           "<SQLInfo id=\"Q\" type=\"db\" dbid=\"DB1\"><Sql>SELECT * FROM T</Sql>"
           "<ColumnInfo index=\"1\" name=\"R1\" type=\"VARCHAR\"/><ColumnInfo index=\"2\" name=\"R2\" "
           "type=\"VARCHAR\"/><ColumnInfo index=\"3\" name=\"C\" type=\"VARCHAR\"/><ColumnInfo index=\"4\" "
           "name=\"V\" type=\"VARCHAR\"/><ColumnInfo index=\"5\" name=\"W\" type=\"VARCHAR\"/></SQLInfo>"
           "<BC type=\"BC\" id=\"ROOT\"><Band id=\"PH\" top=\"0\" height=\"20\"/><Band id=\"MP\" top=\"20\" "
           "height=\"700\"><Comp type=\"CROSSTAB\" id=\"X\" sqlid=\"Q\" rx=\"0\" ry=\"0\" rwidth=\"500\" "
           "rheight=\"300\" ly=\"0\"><Band id=\"CM\" top=\"0\" height=\"200\">" +
           items + "</Band></Comp></Band><Band id=\"PT\" top=\"720\" height=\"20\"/></BC></ZelReport>";
}

// The lines of the crosstab as python computes them from the CSV file
// (argv[2]) and as the export (argv[1], "pdf" words from pdftotext -bbox or
// "xls") shows them: per line its title (or "-" on a total line) and its
// numbers by the heading they stand under. A number under no heading, or a
// line that differs, is printed; then "ok".
const char* const kCheckLines = R"PY(
import csv, re, sys
kind, path, data, fields = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
rows = list(csv.reader(open(data, encoding='utf-8')))
names, funcs = ['sumV', 'maxW'][:fields], [sum, max][:fields]
want = []
def add(title_shown, members):
    for k in range(fields):
        cells = {}
        for c in ['a', 'b']:
            vals = [float(r[3 + k]) for r in members if r[2] == c]
            if vals:
                cells[c] = funcs[k](vals)
        cells['Total'] = funcs[k]([float(r[3 + k]) for r in members])
        want.append((names[k] if title_shown else '-', cells))
for r1 in sorted({r[0] for r in rows}):
    group = [r for r in rows if r[0] == r1]
    for r2 in sorted({r[1] for r in group}):
        add(True, [r for r in group if r[1] == r2])
    add(False, group)
add(False, rows)
got, problems = [], []
if kind == 'pdf':
    words = [(float(m[0]), float(m[1]), m[2]) for m in re.findall(
        r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>', open(path).read())]
    lines = {}
    for x, y, t in words:
        lines.setdefault(round(y), []).append((x, t))
    ordered = [sorted(lines[y]) for y in sorted(lines)]
    head = next(l for l in ordered if [t for _, t in l][-3:] == ['a', 'b', 'Total'])
    columns = [(x, t) for x, t in head if t in ('a', 'b', 'Total')]
    for l in ordered[ordered.index(head) + 1:]:
        titles = [t for _, t in l if t in names]
        numbers = [(x, t) for x, t in l if re.fullmatch(r'-?\d+(\.\d+)?', t)]
        if not numbers:
            continue
        cells = {}
        for x, t in numbers:
            under = [h for hx, h in columns if abs(hx - x) < 0.6]
            if not under:
                problems.append('%s at x %.1f under no heading %r' % (t, x, columns))
            else:
                cells[under[0]] = float(t)
        got.append((titles[0] if titles else '-', cells))
else:
    import xlrd
    sheet = xlrd.open_workbook(path).sheet_by_index(0)
    rows_ = [[sheet.cell(r, c) for c in range(sheet.ncols)] for r in range(sheet.nrows)]
    head = next(i for i, r in enumerate(rows_) if [c.value for c in r if c.value != ''][-3:] == ['a', 'b', 'Total'])
    columns = {c: cell.value for c, cell in enumerate(rows_[head]) if cell.value in ('a', 'b', 'Total')}
    for r in rows_[head + 1:]:
        titles = [c.value for c in r if c.value in names]
        numbers = [(i, c.value) for i, c in enumerate(r) if c.ctype == xlrd.XL_CELL_NUMBER]
        if not numbers:
            continue
        cells = {}
        for i, v in numbers:
            if i not in columns:
                problems.append('%r in column %d under no heading %r' % (v, i, columns))
            else:
                cells[columns[i]] = float(v)
        got.append((titles[0] if titles else '-', cells))
if got != want:
    problems.append('lines %r != %r' % (got, want))
print('\n'.join(problems) if problems else 'ok')
)PY";

using CrosstabTotalsCommandLineTest = host_test::CommandLineTest;

TEST_F(CrosstabTotalsCommandLineTest, TotalLinesStandUnderTheirColumnHeadings) {
    ZEL_REQUIRE_PROGRAM("pdftotext");
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    const std::string data = root + "/rows.csv";
    zeltest::WriteTextFile(data, kRows);
    for (const int fields : {1, 2}) {
        SCOPED_TRACE(fields);
        const std::string report = root + "/crosstab" + std::to_string(fields) + ".xml";
        zeltest::WriteTextFile(report, CrosstabReport(fields));
        for (const char* format : {"PDF", "Excel_NO"}) {
            SCOPED_TRACE(format);
            const bool pdf = std::string(format) == "PDF";
            const std::string out = root + "/out" + std::to_string(fields) + (pdf ? ".pdf" : ".xls");
            const zeltest::ProcessResult r =
                RunHost("--report " + zeltest::ShellQuote(report) + " --set isLocalData=true --set " +
                        zeltest::ShellQuote("datasource=Q#\"LRfile:" + data + "\"") + " --format " + format +
                        " --out " + zeltest::ShellQuote(out));
            ASSERT_EQ(r.status, 0) << r.errors;
            std::string read = out;
            if (pdf) {
                read = out + ".html";
                ASSERT_EQ(zeltest::RunProgram({"pdftotext", "-bbox", out, read}).status, 0);
            }
            EXPECT_EQ(Python(kCheckLines, {pdf ? "pdf" : "xls", read, data, std::to_string(fields)}), "ok\n");
        }
    }
}

} // namespace
