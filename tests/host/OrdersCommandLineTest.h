#pragma once
// The host on a grouped report of orders and their lines, run from the
// command line on local CSV data with Korean names (the data files of
// tests/data without their heading lines).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace zeltest {

class OrdersCommandLineTest : public testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::canonical(scratch.Path()).string();
        // The local data files lie in the scratch folder: the control may
        // read them there.
        std::filesystem::create_directories(root + "/cfg/ZelViewer");
        const std::string conf = root + "/cfg/ZelViewer/allowed-folders.conf";
        WriteTextFile(conf, "@defaults\n" + root + "\n");
        ::chmod(conf.c_str(), 0600);

        orders = std::string(ZEL_TEST_DATA_DIR) + "/export/orders_ko.csv";
        lines = std::string(ZEL_TEST_DATA_DIR) + "/layout/order_lines.csv";
        // Local data files hold rows only.
        WithoutHeading(orders, root + "/orders.csv");
        WithoutHeading(lines, root + "/lines.csv");
        std::string definition =
            ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/control/retrieve_orders.xml");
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
    // The host on the orders report with its local data in the format.
    // `settings`: more " --set KEY=VALUE" options.
    ProcessResult Export(const std::string& format, const std::string& out,
                         const std::string& settings = std::string()) {
        const std::string source =
            "ORDERS#\"LRfile:" + root + "/orders.csv\"#LINES#\"LRfile:" + root + "/lines.csv\"";
        return RunShell(
            runAs + "env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + ShellQuote(root) +
            " XDG_CONFIG_HOME=" + ShellQuote(root + "/cfg") + " timeout 120 " + ShellQuote(ZEL_HOST_PROGRAM) +
            " --report " + ShellQuote(report) + " --set isLocalData=true" + settings + " --set " +
            ShellQuote("datasource=" + source) + " --format " + format + " --out " + ShellQuote(out));
    }
    static std::string Python(const char* script, const std::vector<std::string>& args) {
        std::vector<std::string> argv = {"python3", "-c", script};
        argv.insert(argv.end(), args.begin(), args.end());
        const ProcessResult r = RunProgram(argv);
        return r.output + r.errors;
    }

    ScratchFolder scratch;
    std::string root, orders, lines, report;
    // Put before the host's command: whom it runs as.
    std::string runAs;
};

} // namespace zeltest
