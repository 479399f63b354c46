// Text that needs shaping (Arabic, Hebrew, Thai, Devanagari) and a data file
// that starts with a UTF-8 byte-order mark, exported through the command
// line to every format that draws or lays out text. The host program makes
// its own application object, so this is the path a user's run takes: each
// export must finish and write its file, and the formats that keep the text
// as text must keep every character of it.

#include <algorithm>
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

// A text in the page header and the font (0 NanumGothic, 1 Arial) it asks for.
struct HeaderText {
    const char* text;
    int font;
};

std::string Definition(const std::vector<HeaderText>& texts = {
                           {kArabic, 0}, {kHebrew, 0}, {kThai, 0}, {kDevanagari, 0}}) {
    std::string items;
    for (size_t i = 0; i < texts.size(); ++i) {
        const int top = static_cast<int>(i) * 24;
        items += "<Item id=\"T" + std::to_string(i) + "\" type=\"TEXT\" x1=\"0\" y1=\"" +
                 std::to_string(top) + "\" x2=\"400\" y2=\"" + std::to_string(top + 20) + "\" font=\"" +
                 std::to_string(texts[i].font) + "\" border=\"0\"><ItemValue>" + texts[i].text +
                 "</ItemValue></Item>";
    }
    const std::string headerHeight = std::to_string(std::max<size_t>(100, texts.size() * 24 + 4));
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0">
  <General oscharset="UTF-8"/>
  <ReportInfo title="Scripts"/>
  <PageInfo pagesize="A4" orientation="Portrait"/>
  <FontInfos><FontInfo name="NanumGothic" size="10" style="0"/><FontInfo name="Arial" size="10" style="0"/></FontInfos>
  <BorderInfos><BorderInfo/></BorderInfos>
  <UDSInfo id="DB1" udstype="File" filetype="CSV" columndelimiter="," rowdelimiter="ENTER"/>
  <SQLInfo id="ROWS" type="db" dbid="DB1">
    <Sql>SELECT name, amount FROM rows</Sql>
    <ColumnInfo index="1" name="NAME" type="VARCHAR"/>
    <ColumnInfo index="2" name="AMOUNT" type="NUMBER"/>
  </SQLInfo>
  <BC type="BC" id="ROOT" rx="0" ry="0" rwidth="555" rheight="800">
    <Band id="PH" title="Page header" top="0" height=")" +
           headerHeight + R"(">)" + items + R"(</Band>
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

// Every script, each in a face that lacks it (a Korean and a Latin face), as
// the drawing formats show it: the PDF is read back by pdftotext, and
// the picture of the page is checked for ink on every line. A character no
// installed face has comes out as the replacement character, and the run
// goes on.
TEST_F(ComplexScriptCommandLineTest, EveryScriptIsDrawnInAFaceThatHasIt) {
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("pdftotext"));
    const std::vector<HeaderText> texts = {
        {"한국어 보고서", 1},
        {"ÄÖÜ ß é ñ", 0},
        {"Καλημέρα κόσμε", 0},
        {"Привет мир", 0},
        {kArabic, 0},
        {kHebrew, 0},
        {kThai, 0},
        {kDevanagari, 1},
        {"こんにちは世界", 1},
        {"简体中文报表", 1},
        {"😀🎉", 0},
        // Plane 16's last private-use character: no installed face has it.
        {"A\xF4\x8F\xBF\xBDZ", 1},
    };
    const std::string report = root + "/every-script.xml";
    zeltest::WriteTextFile(report, Definition(texts));
    const std::string data = root + "/rows.csv";
    zeltest::WriteTextFile(data, "Hana,30\n");
    auto run = [&](const std::string& format, const std::string& out, const std::string& extra) {
        const zeltest::ProcessResult r =
            RunHost("--report " + zeltest::ShellQuote(report) + " --set isLocalData=true --set " +
                    zeltest::ShellQuote("datasource=ROWS#\"LRfile:" + data + "\"") + extra + " --format " +
                    format + " --out " + zeltest::ShellQuote(out));
        EXPECT_EQ(r.status, 0) << r.output << r.errors;
        return std::filesystem::exists(out);
    };
    // pdftotext's text without blanks and direction marks; right-to-left
    // words come back in the order they are drawn, so either order counts.
    auto bare = [](std::string t) {
        for (const char* mark : {" ", "\n", "\f", "\xE2\x80\xAB", "\xE2\x80\xAC", "\xE2\x80\x8F"})
            for (size_t at; (at = t.find(mark)) != std::string::npos;)
                t.erase(at, std::char_traits<char>::length(mark));
        return t;
    };
    auto reversed = [](const std::string& utf8) {
        std::vector<std::string> chars;
        for (size_t i = 0; i < utf8.size();) {
            size_t n = 1;
            while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80)
                ++n;
            chars.push_back(utf8.substr(i, n));
            i += n;
        }
        std::string out;
        for (auto it = chars.rbegin(); it != chars.rend(); ++it)
            out += *it;
        return out;
    };
    {
        const std::string out = root + "/every.pdf";
        ASSERT_TRUE(run("PDF", out, ""));
        const std::string text = bare(zeltest::RunCommand("pdftotext " + zeltest::ShellQuote(out) + " -"));
        // Word by word: a right-to-left line's words come back in drawing order.
        for (size_t i = 0; i + 1 < texts.size(); ++i) {
            const std::string line = texts[i].text;
            for (size_t at = 0, end; at < line.size(); at = end + 1) {
                end = std::min(line.find(' ', at), line.size());
                const std::string want = line.substr(at, end - at);
                EXPECT_TRUE(text.find(want) != std::string::npos ||
                            text.find(reversed(want)) != std::string::npos)
                    << want << " missing from: " << text;
            }
        }
        EXPECT_NE(text.find("A\xEF\xBF\xBDZ"), std::string::npos) << text;
    }
    // The page picture: every header line has ink where its text stands.
    const std::string png = root + "/every.png";
    ASSERT_TRUE(run("Image", png, ""));
    const std::string counts = Python(R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("L")
w, h = im.size
px = im.load()
rows = int(sys.argv[2])
# The header's lines are 24 of the page's 842 points apart.
for i in range(rows):
    top, bottom = int(h * (i * 24 + 2) / 842) + 1, int(h * (i * 24 + 22) / 842)
    ink = sum(1 for y in range(top, bottom) for x in range(w // 2) if px[x, y] < 128)
    print(ink)
)",
                                      {png, std::to_string(texts.size())});
    std::vector<int> ink;
    for (size_t at = 0, next; (next = counts.find('\n', at)) != std::string::npos; at = next + 1)
        ink.push_back(std::atoi(counts.substr(at, next - at).c_str()));
    ASSERT_EQ(ink.size(), texts.size()) << counts;
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_GT(ink[i], 20) << texts[i].text;
}

} // namespace complex_script_command_line_test
