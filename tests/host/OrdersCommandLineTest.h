#pragma once
// The host program on a grouped report of orders and their lines, run on
// local CSV data with Korean names from a scratch folder the control may
// read: the fixture of the command-line export tests.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CommandLineTestSupport.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace zeltest {

class OrdersCommandLineTest : public host_test::CommandLineTest {
protected:
    void SetUp() override {
        CommandLineTest::SetUp();
        orders = std::string(ZEL_TEST_DATA_DIR) + "/export/orders_ko.csv";
        lines = std::string(ZEL_TEST_DATA_DIR) + "/layout/order_lines.csv";
        // Local data files hold rows only.
        WithoutHeading(orders, root + "/orders.csv");
        WithoutHeading(lines, root + "/lines.csv");
        definition = ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/control/retrieve_orders.xml");
        definition.replace(
            definition.find("<!--DATASOURCE-->"), 17,
            R"(<UDSInfo id="DB1" udstype="File" filetype="CSV" columndelimiter="," rowdelimiter="ENTER"/>)");
        report = root + "/orders.xml";
        WriteTextFile(report, definition);
    }
    static void WithoutHeading(const std::string& from, const std::string& to) {
        const std::string text = ReadTextFile(from);
        WriteTextFile(to, text.substr(text.find('\n') + 1));
    }
    // The column items drawn with the report's font (they have none of
    // their own, and the text engine draws no text without one).
    void GiveColumnsTheReportFont() {
        for (size_t at = 0; (at = definition.find("type=\"COLUMN\" ", at)) != std::string::npos; at += 10)
            definition.insert(at + 14, "font=\"0\" ");
        WriteTextFile(report, definition);
    }
    // The report with another page set-up element.
    void UsePageInfo(const std::string& element) {
        std::string text = definition;
        const size_t at = text.find("<PageInfo");
        text.replace(at, text.find("/>", at) + 2 - at, element);
        WriteTextFile(report, text);
    }
    // The host on the orders report with its local data in the format,
    // with further --set settings ("KEY=VALUE").
    ProcessResult Export(const std::string& format, const std::string& out,
                         const std::vector<std::string>& settings = {}) {
        const std::string source =
            "ORDERS#\"LRfile:" + root + "/orders.csv\"#LINES#\"LRfile:" + root + "/" + linesFile + "\"";
        std::string sets;
        for (const std::string& setting : settings)
            sets += " --set " + ShellQuote(setting);
        return RunHost("--report " + ShellQuote(report) + " --set isLocalData=true --set " +
                       ShellQuote("datasource=" + source) + sets + " --format " + format + " --out " +
                       ShellQuote(out));
    }

    std::string orders, lines, report, definition;
    // The file the LINES data set is read from, in the scratch folder.
    std::string linesFile = "lines.csv";
};

} // namespace zeltest
