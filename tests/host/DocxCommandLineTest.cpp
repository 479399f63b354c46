// The DOCX export through the command line: the sample report with its
// page header and footer, pictures in both, written as a package that
// python3-docx reads back with the table texts of every page, once with the
// body tables floating (the control's default) and once flowing
// (--set docxTableFixed=0).

#include <filesystem>

#include "CommandLineTestSupport.h"
#include "support/TestProcess.h"

namespace docx_command_line_test {

class DocxCommandLineTest : public host_test::CommandLineTest {
protected:
    // The sample report on 70 item lines, writing the --format/--out pairs.
    zeltest::ProcessResult RunSample(const std::string& outputs) {
        std::string csv;
        for (int i = 1; i <= 70; ++i)
            csv += "품목 " + std::to_string(i) + " Item" + std::to_string(i) + "," + std::to_string(i * 3) +
                   "\n";
        const std::string data = root + "/items.csv";
        zeltest::WriteTextFile(data, csv);
        const std::string report = std::string(ZEL_TEST_DATA_DIR) + "/export/docx/docx_sample.xml";
        return RunHost("--report " + zeltest::ShellQuote(report) + " --set isLocalData=true --set " +
                       zeltest::ShellQuote("datasource=T#\"LRfile:" + data + "\"") + outputs);
    }

    std::string Check(const std::string& path) {
        return zeltest::RunCommand(zeltest::PythonProgram() + " " + ZEL_TEST_DATA_DIR +
                                   "/export/docx/docx_check.py " + zeltest::ShellQuote(path) + " 2>&1");
    }
};

TEST_F(DocxCommandLineTest, TheSampleWithFloatingAndFlowingTables) {
    ZEL_REQUIRE_PYTHON_MODULE("docx");
    ZEL_REQUIRE_PYTHON_MODULE("lxml");
    const zeltest::ProcessResult written =
        RunSample(" --format Docx --out " + zeltest::ShellQuote(root + "/sample"));
    ASSERT_EQ(written.status, 0) << written.errors;
    EXPECT_NE(written.errors.find("wrote " + root + "/sample.docx"), std::string::npos) << written.errors;
    const std::string floating = Check(root + "/sample.docx");
    EXPECT_EQ(floating.find("error"), std::string::npos) << floating;
    EXPECT_EQ(floating.find("Traceback"), std::string::npos) << floating;
    // Three pages alike in their bands: one header and footer part, two
    // page breaks; the header's and footer's picture is one media file.
    EXPECT_NE(floating.find("breaks 2\n"), std::string::npos) << floating;
    EXPECT_NE(floating.find("drawings 2\n"), std::string::npos) << floating;
    EXPECT_NE(floating.find("entries word/media/image1.png [Content_Types].xml"), std::string::npos)
        << floating;
    EXPECT_NE(floating.find("cell 품목 70 Item70"), std::string::npos) << floating;
    EXPECT_NE(floating.find("header 품목 보고서 Items report"), std::string::npos) << floating;
    EXPECT_NE(floating.find("footer 꼬리말 Footer & <end>"), std::string::npos) << floating;
    const std::string document =
        zeltest::RunCommand("unzip -p " + zeltest::ShellQuote(root + "/sample.docx") + " word/document.xml");
    EXPECT_NE(document.find("<w:tblpPr "), std::string::npos);

    const zeltest::ProcessResult flowing = RunSample(" --set docxTableFixed=0 --format Docx --out " +
                                                     zeltest::ShellQuote(root + "/flowing.docx"));
    ASSERT_EQ(flowing.status, 0) << flowing.errors;
    const std::string checked = Check(root + "/flowing.docx");
    EXPECT_EQ(checked.find("error"), std::string::npos) << checked;
    EXPECT_NE(checked.find("cell 품목 70 Item70"), std::string::npos) << checked;
    const std::string flow =
        zeltest::RunCommand("unzip -p " + zeltest::ShellQuote(root + "/flowing.docx") + " word/document.xml");
    EXPECT_EQ(flow.find("<w:tblpPr "), std::string::npos);
}

} // namespace docx_command_line_test
