// The HTML and ZRF formats from the command line on the grouped orders
// report: the HTML file passes tidy and names every order and customer;
// the ZRF file is one zlib stream whose XML the ZRF schema accepts and
// which names them as well.

#include <gtest/gtest.h>

#include <string>

#include "OrdersCommandLineTest.h"
#include "support/TestProcess.h"

namespace {

// Prints the order ids and customers of the CSV file that the text file
// (inflated first with "zlib") does not hold, or "ok".
const char* const kCheckOrders = R"(
import csv, sys, zlib
data = open(sys.argv[1], 'rb').read()
if sys.argv[3] == 'zlib':
    data = zlib.decompress(data)
    open(sys.argv[1] + '.xml', 'wb').write(data)
text = data.decode('utf-8')
missing = [v for o in csv.DictReader(open(sys.argv[2], encoding='utf-8'))
           for v in (o['ORDER_ID'], o['CUSTOMER']) if v not in text]
print(' '.join(missing) if missing else 'ok')
)";

class HtmlZrfExportCommandLineTest : public zeltest::OrdersCommandLineTest {
protected:
    void SetUp() override {
        OrdersCommandLineTest::SetUp();
        GiveColumnsTheReportFont();
    }
};

TEST_F(HtmlZrfExportCommandLineTest, TheGroupedReportAsHtmlAndZrf) {
    ZEL_REQUIRE_PROGRAM("python3");
    ZEL_REQUIRE_PROGRAM("tidy");
    ZEL_REQUIRE_PROGRAM("xmllint");
    zeltest::ProcessResult r = Export("Html", root + "/orders");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(r.errors.find("ZelViewer4: wrote " + root + "/orders.html\n"), std::string::npos) << r.errors;
    EXPECT_EQ(Python(kCheckOrders, {root + "/orders.html", orders, "plain"}), "ok\n");
    const zeltest::ProcessResult tidy = zeltest::RunProgram({"tidy", "-q", "-e", root + "/orders.html"});
    EXPECT_LT(tidy.status, 2) << tidy.errors;

    r = Export("Zrf", root + "/orders.zrf");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(r.errors.find("ZelViewer4: wrote " + root + "/orders.zrf\n"), std::string::npos) << r.errors;
    EXPECT_EQ(Python(kCheckOrders, {root + "/orders.zrf", orders, "zlib"}), "ok\n");
    const zeltest::ProcessResult valid =
        zeltest::RunProgram({"xmllint", "--noout", "--relaxng",
                             std::string(ZEL_TEST_DATA_DIR) + "/document/zrf.rng", root + "/orders.zrf.xml"});
    EXPECT_EQ(valid.status, 0) << valid.errors;
}

} // namespace
