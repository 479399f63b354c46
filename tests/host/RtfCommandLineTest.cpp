// The RTF formats on the command line: the sample report as "Rtf", and
// "Doc" with a converter that is not there, which fails the run with its
// message and leaves no file.

#include <filesystem>

#include "CommandLineTestSupport.h"

namespace rtf_command_line_test {

class RtfCommandLineTest : public host_test::CommandLineTest {
protected:
    // The sample report on 70 item lines, writing the --format/--out pairs.
    zeltest::ProcessResult RunSample(const std::string& outputs) {
        std::string csv;
        for (int i = 1; i <= 70; ++i)
            csv += "품목 " + std::to_string(i) + " Item" + std::to_string(i) + "," + std::to_string(i * 3) +
                   "\n";
        const std::string data = root + "/items.csv";
        zeltest::WriteTextFile(data, csv);
        const std::string report = std::string(ZEL_TEST_DATA_DIR) + "/export/rtf/rtf_sample.xml";
        return RunHost("--report " + zeltest::ShellQuote(report) + " --set isLocalData=true --set " +
                       zeltest::ShellQuote("datasource=T#\"LRfile:" + data + "\"") + outputs);
    }
};

TEST_F(RtfCommandLineTest, TheSampleAsRtfAndADocWithoutItsConverter) {
    const zeltest::ProcessResult written =
        RunSample(" --format Rtf --out " + zeltest::ShellQuote(root + "/sample"));
    ASSERT_EQ(written.status, 0) << written.errors;
    EXPECT_NE(written.errors.find("wrote " + root + "/sample.rtf"), std::string::npos) << written.errors;
    const std::string text = zeltest::ReadTextFile(root + "/sample.rtf");
    EXPECT_EQ(text.rfind("{\\rtf1\\ansi", 0), 0u);
    EXPECT_EQ(text.back(), '}');
    EXPECT_NE(text.find("Item70"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 0);

    // The converter is the local user's setting, in the environment; a
    // control variable of that name is not one.
    zeltest::ScopedEnv converter("ZELVIEWER_DOC_CONVERTER", std::string("/nonexistent/office"));
    const zeltest::ProcessResult failed =
        RunSample(" --set Export.Rtf.DocConverter=/bin/true --format Doc --out " +
                  zeltest::ShellQuote(root + "/sample.doc"));
    EXPECT_NE(failed.status, 0);
    EXPECT_NE(failed.errors.find("The RTF file could not be converted to a Word document (no converter: "
                                 "/nonexistent/office was not found"),
              std::string::npos)
        << failed.errors;
    EXPECT_FALSE(std::filesystem::exists(root + "/sample.doc"));
}

} // namespace rtf_command_line_test
