// ZelViewer4 run from the command line on the sample reports and on broken
// definitions: the definition goes through the control to the engine's real
// loader, the model text comes out, and a failure gives the loader's own
// message and leaves an earlier file in place.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace {

using zeltest::ReadTextFile;
using zeltest::ScratchFolder;
using zeltest::WriteTextFile;

struct RunResult {
    int exitCode = -1;
    std::string err;
};

class CommandLineReportTest : public testing::Test {
protected:
    void SetUp() override {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("XDG_RUNTIME_DIR", scratch.Path().c_str(), 1);
    }
    RunResult Run(const std::string& args) {
        const zeltest::ProcessResult result =
            zeltest::RunShell(zeltest::ShellQuote(ZEL_HOST_PROGRAM) + " " + args);
        return RunResult{result.status, result.errors};
    }
    static std::string Example(const char* name) {
        return std::string(ZEL_TEST_DATA_DIR) + "/../../examples/" + name;
    }

    ScratchFolder scratch;
};

TEST_F(CommandLineReportTest, TheSampleReportsWriteTheirModels) {
    struct Case {
        const char* file;
        const char* format; // empty: the default
        const char* head;
    };
    const Case cases[] = {
        {"sales_by_region.xml", "",
         "page: A4 Portrait 595x842\ncomponents: 2, bands: 7, items: 15\nBC ROOT\n"},
        {"layout_gallery.xml", "model", "page: B4 Portrait 709x1001\ncomponents: 8, bands: 14, items: 16\n"},
        {"data_sources.xml", "MODEL", "page: A4 Landscape 595x842\ncomponents: 2, bands: 4, items: 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string out = scratch / (std::string(c.file) + ".model.txt");
        WriteTextFile(out, "an earlier run");
        std::string args = "--report '" + Example(c.file) + "' --out '" + out + "'";
        if (*c.format)
            args += std::string(" --format ") + c.format;
        const RunResult r = Run(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const std::string text = ReadTextFile(out);
        EXPECT_EQ(text.rfind(c.head, 0), 0u) << text;
    }
    const std::string sales = ReadTextFile(scratch / "sales_by_region.xml.model.txt");
    EXPECT_NE(sales.find("    MDC SALES_MDC\n      band DH: 2 items\n"), std::string::npos) << sales;
}

TEST_F(CommandLineReportTest, AFailedRunSaysWhyAndKeepsTheEarlierFile) {
    const std::string out = scratch / "out.txt";
    const std::string noPage = scratch / "no-page.xml";
    WriteTextFile(noPage, "<ZelReport VERSION=\"2.5\"><General/></ZelReport>");
    const std::string notXml = scratch / "not-xml.xml";
    WriteTextFile(notXml, "not xml");
    struct Case {
        std::string args;
        const char* message;
    };
    const Case cases[] = {
        {"--report '" + noPage + "'",
         "ZelViewer4: The report definition has no PageInfo element (the page set-up).\n"},
        {"--report '" + notXml + "'", "ZelViewer4: The report definition is not well-formed XML"},
        {"--report '" + Example("sales_by_region.xml") + "' --format PDF",
         "ZelViewer4: The export format \"PDF\" is not available yet"},
        {"--report '" + (scratch / "missing.xml") + "'", "ZelViewer4: cannot read the report definition"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        WriteTextFile(out, "earlier");
        const RunResult r = Run(c.args + " --out '" + out + "'");
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_EQ(ReadTextFile(out), "earlier");
    }
}

} // namespace
