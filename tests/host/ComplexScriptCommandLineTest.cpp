// Text that needs shaping (Arabic, Hebrew, Thai, Devanagari) and a data file
// that starts with a UTF-8 byte-order mark, exported through the command
// line to every format that draws or lays out text. The host program makes
// its own application object, so this is the path a user's run takes: each
// export must finish and write its file, and the formats that keep the text
// as text must keep every character of it.

#include <filesystem>
#include <string>
#include <vector>

#include "CommandLineTestSupport.h"
#include "support/TestProcess.h"

namespace complex_script_command_line_test {

const char* const kArabic = "مرحبا بالعالم";
const char* const kHebrew = "שלום עולם";
const char* const kThai = "สวัสดีชาวโลก";
const char* const kDevanagari = "नमस्ते दुनिया";

std::string Definition() {
    std::string items;
    const char* const texts[] = {kArabic, kHebrew, kThai, kDevanagari};
    for (int i = 0; i < 4; ++i) {
        const int top = i * 24;
        items += "<Item id=\"T" + std::to_string(i) + "\" type=\"TEXT\" x1=\"0\" y1=\"" +
                 std::to_string(top) + "\" x2=\"400\" y2=\"" + std::to_string(top + 20) +
                 "\" font=\"0\" border=\"0\"><ItemValue>" + texts[i] + "</ItemValue></Item>";
    }
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0">
  <General oscharset="UTF-8"/>
  <ReportInfo title="Scripts"/>
  <PageInfo pagesize="A4" orientation="Portrait"/>
  <FontInfos><FontInfo name="NanumGothic" size="10" style="0"/></FontInfos>
  <BorderInfos><BorderInfo/></BorderInfos>
  <UDSInfo id="DB1" udstype="File" filetype="CSV" columndelimiter="," rowdelimiter="ENTER"/>
  <SQLInfo id="ROWS" type="db" dbid="DB1">
    <Sql>SELECT name, amount FROM rows</Sql>
    <ColumnInfo index="1" name="NAME" type="VARCHAR"/>
    <ColumnInfo index="2" name="AMOUNT" type="NUMBER"/>
  </SQLInfo>
  <BC type="BC" id="ROOT" rx="0" ry="0" rwidth="555" rheight="800">
    <Band id="PH" title="Page header" top="0" height="100">)" +
           items + R"(</Band>
    <Band id="MP" title="Main" top="100" height="680">
      <Comp type="MDC" id="ROWS_MDC" sqlid="ROWS" rx="0" ry="0" rwidth="555" rheight="680" ly="0">
        <Band id="DA" title="Row" top="0" height="18">
          <Item id="D_NAME" type="COLUMN" x1="0" y1="0" x2="200" y2="18" font="0" border="0" colname="NAME"
                coltype="VARCHAR"><ItemValue/></Item>
          <Item id="D_AMOUNT" type="COLUMN" x1="200" y1="0" x2="300" y2="18" font="0" border="0"
                colname="AMOUNT" coltype="NUMBER"><ItemValue/></Item>
        </Band>
      </Comp>
    </Band>
    <Band id="PT" title="Page tail" top="780" height="20"/>
  </BC>
</ZelReport>
)";
}

struct FormatCase {
    const char* format;
    const char* file; // the file the export writes, under the scratch folder
    const char*
        textParts; // the package parts that hold the text as text (unzip patterns); null: not checked here
};

class ComplexScriptCommandLineTest : public host_test::CommandLineTest {};

TEST_F(ComplexScriptCommandLineTest, EveryDrawingFormatFinishesAndKeepsTheText) {
    ZEL_REQUIRE_PROGRAM("unzip");
    const std::string report = root + "/scripts.xml";
    zeltest::WriteTextFile(report, Definition());
    const std::string data = root + "/rows.csv";
    zeltest::WriteTextFile(data, std::string("\xEF\xBB\xBF") + kArabic + ",12\nHana,30\n");

    const std::vector<FormatCase> cases = {
        {"PDF", "out.pdf", nullptr},
        {"Image", "out.png", nullptr},
        {"Zrf", "out.zrf", nullptr},
        {"Rtf", "out.rtf", nullptr},
        {"Hwp", "out.hwp", nullptr},
        {"Hwpml", "out.hml", nullptr},
        {"Html", "out.html", nullptr},
        {"Docx", "out.docx", "'word/*.xml'"},
        {"Odt", "out.odt", "content.xml"},
        {"Odp", "out.odp", "content.xml"},
        {"Ods", "out.ods", "content.xml"},
        {"Pptx", "out.pptx", "'ppt/slides/*.xml'"},
        {"Xlsx", "out.xlsx", "'xl/*.xml' 'xl/worksheets/*.xml'"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.format);
        const std::string out = root + "/" + c.file;
        const zeltest::ProcessResult run =
            RunHost("--report " + zeltest::ShellQuote(report) + " --set isLocalData=true --set " +
                    zeltest::ShellQuote("datasource=ROWS#\"LRfile:" + data + "\"") + " --format " + c.format +
                    " --out " + zeltest::ShellQuote(out));
        ASSERT_EQ(run.status, 0) << run.output << run.errors;
        ASSERT_TRUE(std::filesystem::exists(out)) << run.errors;
        EXPECT_GT(std::filesystem::file_size(out), 0u);
        if (c.textParts) {
            const std::string xml =
                zeltest::RunCommand("unzip -p " + zeltest::ShellQuote(out) + " " + c.textParts);
            for (const char* text : {kArabic, kHebrew, kThai, kDevanagari})
                EXPECT_NE(xml.find(text), std::string::npos) << text << " missing from " << c.textParts;
        }
    }
    // The HTML file keeps the page header's text as characters too.
    const std::string html = zeltest::RunCommand("cat " + zeltest::ShellQuote(root + "/out.html"));
    EXPECT_NE(html.find(kHebrew), std::string::npos);
}

} // namespace complex_script_command_line_test
