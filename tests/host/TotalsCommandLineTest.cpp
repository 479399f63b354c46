// Totals as a user gets them from the command line: a grouped report of
// amounts with no decimals, with one, with two, a group that mixes them and
// one whose sums pass 2^31, run on local CSV data and written as page text. Every running
// total, group sum and group average reads exactly as python3's decimal
// module computes it from the same data.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "CommandLineTestSupport.h"
#include "support/RandomData.h"

namespace {

// Prints each expected line (month, amount, running total; "Total", sum,
// average) that the page text lacks, then how many were checked.
const char* const kCheckTotals = R"(
import csv, sys
from decimal import Decimal, ROUND_HALF_UP, getcontext
getcontext().prec = 80
def text(d):
    s = format(d.quantize(Decimal('1e-12'), rounding=ROUND_HALF_UP), 'f').rstrip('0').rstrip('.')
    return '0' if s in ('-0', '') else s
raw = open(sys.argv[1], 'rb').read()
assert raw[:2] == b'\xff\xfe', raw[:2]
got = set(tuple(line.split('\t')) for line in raw[2:].decode('utf-16-le').split('\r\n'))
want, running, groups = [], Decimal(0), {}
for region, month, amount in csv.reader(open(sys.argv[2], encoding='utf-8')):
    running += Decimal(amount)
    want.append((month, amount, text(running)))
    groups.setdefault(region, []).append(Decimal(amount))
for region, amounts in groups.items():
    total = sum(amounts, Decimal(0))
    want.append(('Total', text(total), text(total / len(amounts))))
for line in want:
    if line not in got:
        print('missing', '|'.join(line))
print('checked', len(want))
)";

using TotalsCommandLineTest = host_test::CommandLineTest;

TEST_F(TotalsCommandLineTest, RunningTotalsSumsAndAveragesAsPageText) {
    ZEL_REQUIRE_PYTHON_MODULE("decimal");
    std::string definition =
        zeltest::ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/layout/grouped_sales.xml");
    auto replace = [&definition](const std::string& from, const std::string& to) {
        const size_t at = definition.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        definition.replace(at, from.size(), to);
    };
    replace(
        "<SQLInfo id=\"SALES\" type=\"db\">",
        "<UDSInfo id=\"DB1\" udstype=\"File\" filetype=\"CSV\" columndelimiter=\",\" rowdelimiter=\"ENTER\"/>"
        "<SQLInfo id=\"SALES\" type=\"db\" dbid=\"DB1\">");
    replace(
        "<ItemExpr prop=\"0\">sum(:AMOUNT)</ItemExpr>\n            <ItemValue/>\n          </Item>",
        "<ItemExpr prop=\"0\">sum(:AMOUNT)</ItemExpr><ItemValue/></Item>"
        "<Item id=\"F_AVG\" type=\"TEXT\" x1=\"200\" y1=\"0\" x2=\"300\" y2=\"20\" font=\"0\" border=\"0\">"
        "<ItemExpr prop=\"0\">avg(:AMOUNT)</ItemExpr><ItemValue/></Item>");
    const std::string report = root + "/sales.xml";
    zeltest::WriteTextFile(report, definition);

    // Local data files hold rows only; each month once per region, so
    // every printed line is that row's own.
    struct Group {
        const char* region;
        int decimals; // -1: each amount its own number, 0 to 2
    };
    // -2: whole amounts of thousands of millions, whose sums (in won, say)
    // pass 2^31 and must still show as whole numbers.
    const Group groups[] = {
        {"A whole", 0}, {"B tenths", 1}, {"C cents", 2}, {"D mixed", -1}, {"E billions", -2}};
    std::mt19937_64 rng(20261219);
    std::string csv;
    for (const Group& g : groups) {
        for (int month = 1; month <= 12; ++month) {
            const int decimals = g.decimals >= 0 ? g.decimals : static_cast<int>(rng() % 3);
            const std::string amount = g.decimals == -2 ? std::to_string(1000000000 + rng() % 3000000000)
                                                        : zeltest::RandomAmount(rng, decimals);
            csv += std::string(g.region) + ",2024-" + (month < 10 ? "0" : "") + std::to_string(month) + "," +
                   amount + "\n";
        }
    }
    const std::string data = root + "/sales.csv";
    zeltest::WriteTextFile(data, csv);

    const std::string out = root + "/sales.txt";
    const zeltest::ProcessResult r =
        RunHost("--report " + zeltest::ShellQuote(report) + " --set isLocalData=true --set " +
                zeltest::ShellQuote("datasource=SALES#\"LRfile:" + data + "\"") + " --format Text --out " +
                zeltest::ShellQuote(out));
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(Python(kCheckTotals, {out, data}), "checked " + std::to_string(5 * 12 + 5) + "\n");
}

} // namespace
