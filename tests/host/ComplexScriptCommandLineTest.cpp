// Text in every script (Korean, accented Latin, Greek, Cyrillic, Arabic,
// Hebrew, Thai, Devanagari, Japanese, Chinese, emoji) and a data file that
// starts with a UTF-8 byte-order mark, exported through the command line to
// every format that draws or lays out text. The host program makes
// its own application object, so this is the path a user's run takes: each
// export must finish and write its file, and the formats that keep the text
// as text must keep every character of it.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

// A report whose page header holds the items (the fonts: 0 NanumGothic,
// 1 Arial, 2 `thirdFace`) above one data row.
std::string Report(const std::string& items, size_t headerHeight, const std::string& thirdFace = "Arial") {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0">
  <General oscharset="UTF-8"/>
  <ReportInfo title="Scripts"/>
  <PageInfo pagesize="A4" orientation="Portrait"/>
  <FontInfos><FontInfo name="NanumGothic" size="10" style="0"/><FontInfo name="Arial" size="10" style="0"/><FontInfo name=")" +
           thirdFace + R"(" size="10" style="0"/></FontInfos>
  <BorderInfos><BorderInfo/></BorderInfos>
  <UDSInfo id="DB1" udstype="File" filetype="CSV" columndelimiter="," rowdelimiter="ENTER"/>
  <SQLInfo id="ROWS" type="db" dbid="DB1">
    <Sql>SELECT name, amount FROM rows</Sql>
    <ColumnInfo index="1" name="NAME" type="VARCHAR"/>
    <ColumnInfo index="2" name="AMOUNT" type="NUMBER"/>
  </SQLInfo>
  <BC type="BC" id="ROOT" rx="0" ry="0" rwidth="555" rheight="800">
    <Band id="PH" title="Page header" top="0" height=")" +
           std::to_string(headerHeight) + R"(">)" + items + R"(</Band>
    <Band id="MP" title="Main" top=")" +
           std::to_string(std::max<size_t>(100, headerHeight)) + R"(" height="680">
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
    return Report(items, std::max<size_t>(100, texts.size() * 24 + 4));
}

// Every script, each in a face that lacks it (a Korean and a Latin face).
const std::vector<HeaderText>& EveryScript() {
    static const std::vector<HeaderText> texts = {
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
    return texts;
}

// pdftotext's text without blanks and direction marks.
std::string Bare(std::string t) {
    for (const char* mark : {" ", "\n", "\f", "\xE2\x80\xAB", "\xE2\x80\xAC", "\xE2\x80\x8F"})
        for (size_t at; (at = t.find(mark)) != std::string::npos;)
            t.erase(at, std::char_traits<char>::length(mark));
    return t;
}

// The words of a line, split at blanks.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    for (size_t at = 0, end; at < line.size(); at = end + 1) {
        end = std::min(line.find(' ', at), line.size());
        words.push_back(line.substr(at, end - at));
    }
    return words;
}

// The lines of a text, as numbers.
std::vector<int> Numbers(const std::string& text) {
    std::vector<int> out;
    for (size_t at = 0, next; (next = text.find('\n', at)) != std::string::npos; at = next + 1)
        out.push_back(std::atoi(text.substr(at, next - at).c_str()));
    return out;
}

// Counts, per header line of a page picture, the ink and the glyphs drawn
// as empty boxes (a face's missing-glyph box): a connected stroke whose
// bounding box's rim is inked all round while its inside is blank. The
// last line printed is the count for a missing-glyph box that PIL draws in
// the Latin face, which proves the test sees such a box.
const char* const kInkAndBoxes = R"(
import sys, subprocess
import numpy as np
from scipy import ndimage
from PIL import Image, ImageDraw, ImageFont

def boxes(ink):
    labels, n = ndimage.label(ink, structure=np.ones((3, 3)))
    found = 0
    for index, piece in enumerate(ndimage.find_objects(labels)):
        mask = labels[piece] == index + 1
        h, w = mask.shape
        if h < 8 or w < 5:
            continue
        rim = np.concatenate([mask[0, :], mask[-1, :], mask[:, 0], mask[:, -1]])
        inside = mask[2:-2, 2:-2]
        if rim.mean() >= 0.85 and inside.size >= 16 and inside.mean() <= 0.08:
            found += 1
    return found

im = np.array(Image.open(sys.argv[1]).convert("L"))
h, w = im.shape
rows = int(sys.argv[2])
for i in range(rows):
    top, bottom = int(h * (i * 24 + 2) / 842) + 1, int(h * (i * 24 + 22) / 842)
    ink = im[top:bottom, :] < 160
    print(int(ink[:, : w // 2].sum()))
    print(boxes(ink))
latin = subprocess.run(["fc-match", "-f", "%{file}", "Liberation Sans"], capture_output=True, text=True).stdout
sample = Image.new("L", (200, 40), 255)
ImageDraw.Draw(sample).text((10, 5), "A\U0010FFFDZ", font=ImageFont.truetype(latin, 20), fill=0)
print(boxes(np.array(sample) < 160))
)";

struct FormatCase {
    const char* format;
    const char* file; // the file the export writes, under the scratch folder
    const char*
        textParts; // the package parts that hold the text as text (unzip patterns); null: not checked here
};

class ComplexScriptCommandLineTest : public host_test::CommandLineTest {
protected:
    // Runs the definition (its one data row: "Hana,30") to the format.
    zeltest::ProcessResult Export(const std::string& definition, const std::string& format,
                                  const std::string& out, const std::string& extra = "") const {
        const std::string report = root + "/report.xml", data = root + "/rows.csv";
        zeltest::WriteTextFile(report, definition);
        zeltest::WriteTextFile(data, "Hana,30\n");
        return RunHost("--report " + zeltest::ShellQuote(report) + " --set isLocalData=true --set " +
                       zeltest::ShellQuote("datasource=ROWS#\"LRfile:" + data + "\"") + extra + " --format " +
                       format + " --out " + zeltest::ShellQuote(out));
    }
    // Copies DejaVu Sans into the run's own fonts folder as "<family> Sans",
    // with `change` (Python on `font`) applied, and caches the folder for a
    // fontconfig file of the run. The file's path, or empty after a failure.
    std::string InstallRenamedFont(const std::string& family, const std::string& file,
                                   const std::string& change) const {
        const std::string fonts = root + "/fonts", conf = root + "/fonts.conf";
        std::filesystem::create_directories(fonts);
        const std::string made = Python(R"py(
import subprocess, sys
from fontTools.ttLib import TTFont
source = subprocess.run(["fc-match", "-f", "%{file}", "DejaVu Sans"], capture_output=True, text=True).stdout
font = TTFont(source)
for record in font["name"].names:
    if record.nameID in (1, 4, 16):
        record.string = sys.argv[2] + " Sans"
    elif record.nameID == 6:
        record.string = sys.argv[2] + "Sans"
exec(sys.argv[3])
font.save(sys.argv[1])
print("saved")
)py",
                                        {fonts + "/" + file, family, change});
        EXPECT_NE(made.find("saved"), std::string::npos) << made;
        zeltest::WriteTextFile(
            conf, "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                  "<fontconfig>\n  <cachedir>" +
                      root + "/fccache</cachedir>\n  <include>" + std::string(ZEL_EXAMPLES_DIR) +
                      "/../data/fonts/zelviewer-fonts.conf</include>\n  <dir>" + fonts +
                      "</dir>\n</fontconfig>\n");
        const zeltest::ProcessResult cached = zeltest::RunShell(
            "FONTCONFIG_FILE=" + zeltest::ShellQuote(conf) + " fc-cache " + zeltest::ShellQuote(fonts));
        EXPECT_EQ(cached.status, 0) << cached.errors;
        return made.find("saved") != std::string::npos && cached.status == 0 ? conf : std::string();
    }
    // Exports and tells whether the file was written.
    bool Exported(const std::string& definition, const std::string& format, const std::string& out,
                  const std::string& extra = "") const {
        const zeltest::ProcessResult r = Export(definition, format, out, extra);
        EXPECT_EQ(r.status, 0) << r.output << r.errors;
        return std::filesystem::exists(out);
    }
};

TEST_F(ComplexScriptCommandLineTest, EveryDrawingFormatFinishesAndKeepsTheText) {
    ZEL_REQUIRE_PROGRAM("unzip");
    const std::string report = root + "/scripts.xml";
    const std::vector<HeaderText>& texts = EveryScript();
    zeltest::WriteTextFile(report, Definition(texts));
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
            for (const HeaderText& text : texts)
                EXPECT_NE(xml.find(text.text), std::string::npos)
                    << text.text << " missing from " << c.textParts;
        }
    }
    // The HTML file keeps the page header's text as characters too.
    const std::string html = zeltest::RunCommand("cat " + zeltest::ShellQuote(root + "/out.html"));
    for (const HeaderText& text : texts)
        EXPECT_NE(html.find(text.text), std::string::npos) << text.text << " missing from the HTML file";
}

// Every script, each in a face that lacks it (a Korean and a Latin face), as
// the drawing formats show it: the PDF is read back by pdftotext, and
// the picture of the page is checked for ink on every line and for glyphs
// drawn as empty boxes. A character no installed face has comes out as the
// replacement character, and the run goes on.
TEST_F(ComplexScriptCommandLineTest, EveryScriptIsDrawnInAFaceThatHasIt) {
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("pdftotext"));
    ZEL_REQUIRE_CHECKER(zeltest::MissingPythonModule("scipy"));
    const std::vector<HeaderText>& texts = EveryScript();
    auto run = [&](const std::string& format, const std::string& out, const std::string& extra) {
        return Exported(Definition(texts), format, out, extra);
    };
    // Right-to-left words come back in the order they are drawn, so either
    // order counts.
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
        const std::string text = Bare(zeltest::RunCommand("pdftotext " + zeltest::ShellQuote(out) + " -"));
        for (size_t i = 0; i + 1 < texts.size(); ++i)
            for (const std::string& want : Words(texts[i].text))
                EXPECT_TRUE(text.find(want) != std::string::npos ||
                            text.find(reversed(want)) != std::string::npos)
                    << want << " missing from: " << text;
        EXPECT_NE(text.find("A\xEF\xBF\xBDZ"), std::string::npos) << text;
    }
    // The page picture: every header line has ink where its text stands,
    // and none of its glyphs is an empty box.
    const std::string png = root + "/every.png";
    ASSERT_TRUE(run("Image", png, ""));
    const std::string counts = Python(kInkAndBoxes, {png, std::to_string(texts.size())});
    const std::vector<int> numbers = Numbers(counts);
    ASSERT_EQ(numbers.size(), texts.size() * 2 + 1) << counts;
    EXPECT_GE(numbers.back(), 1) << "the box test finds no missing-glyph box: " << counts;
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_GT(numbers[2 * i], 20) << texts[i].text;
        // Hebrew's final mem is itself a closed square.
        if (texts[i].text != kHebrew) {
            EXPECT_EQ(numbers[2 * i + 1], 0) << texts[i].text << " has glyphs drawn as empty boxes";
        }
    }
}

// A line that mixes Arabic or Hebrew with scripts its face lacks: each run
// of the line is drawn in a face that has it, in the PDF (its text read
// back word by word in the order the line shows them, and its picture) and
// in the Image export, with no glyph drawn as an empty box.
TEST_F(ComplexScriptCommandLineTest, AMixedRightToLeftLineKeepsTheGlyphsOfEveryScript) {
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("pdftotext"));
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("pdftoppm"));
    ZEL_REQUIRE_CHECKER(zeltest::MissingPythonModule("scipy"));
    const std::vector<HeaderText> texts = {
        {"합계 total مرحبا 日本", 1}, {"합계 مرحبا", 0}, {"Total תודה 합계", 1}};
    // The words of each line from left to right as the right-to-left line
    // puts them, right-to-left words as pdftotext spells them.
    const std::vector<std::string> shown = {"日本 ابحرم 합계 total", "ابحرم 합계", "합계 הדות Total"};
    const std::string pdf = root + "/mixed.pdf";
    ASSERT_TRUE(Exported(Definition(texts), "PDF", pdf));
    const std::string lines = Python(R"py(
import re, subprocess, sys
xml = subprocess.run(["pdftotext", "-bbox", sys.argv[1], "-"], capture_output=True, text=True).stdout
rows = {}
for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>', xml):
    x, y = float(m.group(1)), float(m.group(2))
    if y < 72:
        rows.setdefault(int(y // 24), []).append((x, m.group(3)))
for row in sorted(rows):
    print(" ".join(w for _, w in sorted(rows[row])))
)py",
                                     {pdf});
    std::string want;
    for (const std::string& line : shown)
        want += line + "\n";
    EXPECT_EQ(lines, want);

    ASSERT_EQ(zeltest::RunShell("pdftoppm -r 144 -png -singlefile " + zeltest::ShellQuote(pdf) + " " +
                                zeltest::ShellQuote(root + "/mixed"))
                  .status,
              0);
    const std::string png = root + "/mixed-image.png";
    ASSERT_TRUE(Exported(Definition(texts), "Image", png));
    for (const std::string& picture : {root + "/mixed.png", png}) {
        SCOPED_TRACE(picture);
        const std::vector<int> numbers =
            Numbers(Python(kInkAndBoxes, {picture, std::to_string(texts.size())}));
        ASSERT_EQ(numbers.size(), texts.size() * 2 + 1);
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_GT(numbers[2 * i], 20) << texts[i].text;
            EXPECT_EQ(numbers[2 * i + 1], 0) << texts[i].text << " has glyphs drawn as empty boxes";
        }
    }
}

// The libHaru path (usePDF2 off) writes a clean file in which Hangul,
// accented Latin, Greek, Cyrillic, Japanese and Chinese come back as text;
// what its fonts cannot express (Arabic, Hebrew, Thai, Devanagari, emoji)
// is drawn as a visible box and named in the control's log, never turned
// into question marks.
TEST_F(ComplexScriptCommandLineTest, TheLibHaruPathKeepsWhatItsFontsCanExpressAndBoxesTheRest) {
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("pdftotext"));
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("pdftoppm"));
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("qpdf"));
    ZEL_REQUIRE_CHECKER(zeltest::MissingPythonModule("scipy"));
    const std::vector<HeaderText>& texts = EveryScript();
    const std::string out = root + "/haru.pdf";
    runAs = "XDG_DATA_HOME=" + zeltest::ShellQuote(root + "/share") + " ";
    ASSERT_TRUE(Exported(Definition(texts), "PDF", out, " --set usePDF2=0 --set isLog=true"));

    const zeltest::ProcessResult check = zeltest::RunShell("qpdf --check " + zeltest::ShellQuote(out));
    EXPECT_EQ(check.status, 0) << check.output << check.errors;
    EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;
    const zeltest::ProcessResult extracted =
        zeltest::RunShell("pdftotext " + zeltest::ShellQuote(out) + " -");
    EXPECT_EQ(extracted.status, 0);
    EXPECT_EQ(extracted.errors, "") << "pdftotext complains";
    const std::string text = Bare(extracted.output);
    for (size_t i : {0, 1, 2, 3, 8, 9})
        for (const std::string& want : Words(texts[i].text))
            EXPECT_NE(text.find(want), std::string::npos) << want << " missing from: " << text;
    EXPECT_EQ(text.find('?'), std::string::npos) << text;

    // Each line is visible on the page, the boxed ones included.
    const zeltest::ProcessResult page =
        zeltest::RunShell("pdftoppm -r 144 -png -singlefile " + zeltest::ShellQuote(out) + " " +
                          zeltest::ShellQuote(root + "/haru"));
    ASSERT_EQ(page.status, 0) << page.errors;
    const std::vector<int> numbers =
        Numbers(Python(kInkAndBoxes, {root + "/haru.png", std::to_string(texts.size())}));
    ASSERT_EQ(numbers.size(), texts.size() * 2 + 1);
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_GT(numbers[2 * i], 20) << texts[i].text;
    for (size_t i : {4, 5, 6, 7, 10})
        EXPECT_GT(numbers[2 * i + 1], 0) << texts[i].text << " is drawn without its boxes";

    // The log names what the writer could not express and what no face has.
    const std::string log =
        zeltest::RunShell("cat " + zeltest::ShellQuote(root) +
                          "/share/ZelViewer/ZelReport/ZelViewer4/temp/*.log | iconv -f UTF-16 -t UTF-8")
            .output;
    for (const char* code : {"U+0627", "U+05E9", "U+0E2A", "U+0928", "U+1F600"})
        EXPECT_NE(log.find(std::string("the PDF writer cannot express the character ") + code),
                  std::string::npos)
            << code << " not in the log: " << log;
    EXPECT_NE(log.find("no installed face has the character U+10FFFD"), std::string::npos) << log;
}

// A text of Latin, Japanese and Arabic that the item's face (Arial) lacks
// in part, wrapped in a narrow box: every word that pdftotext finds stands
// inside the box, and the page picture has no ink beside it, so the
// fallback glyphs are laid out as wide as they are drawn.
TEST_F(ComplexScriptCommandLineTest, WrappedFallbackTextStaysInsideItsBox) {
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("pdftotext"));
    ZEL_REQUIRE_CHECKER(zeltest::MissingPythonModule("numpy"));
    const int left = 20, top = 10, right = 150, bottom = 290;
    const std::string items =
        "<Item id=\"N\" type=\"TEXT\" x1=\"" + std::to_string(left) + "\" y1=\"" + std::to_string(top) +
        "\" x2=\"" + std::to_string(right) + "\" y2=\"" + std::to_string(bottom) +
        "\" font=\"1\" border=\"0\" iswordwrap=\"true\"><ItemValue>Total 合計金額は十二万円です " +
        std::string(kArabic) +
        " report こんにちは世界 amounts 日本語のテキストと混ざった文章 due</ItemValue></Item>";
    auto run = [&](const std::string& format, const std::string& out) {
        return Exported(Report(items, 300), format, out);
    };
    const std::string pdf = root + "/narrow.pdf";
    ASSERT_TRUE(run("PDF", pdf));
    const std::string boxes = Python(R"py(
import re, subprocess, sys
xml = subprocess.run(["pdftotext", "-bbox", sys.argv[1], "-"], capture_output=True, text=True).stdout
for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', xml):
    x0, y0, x1, y1 = (float(m.group(k)) for k in range(1, 5))
    if y0 < 300:
        print("%.1f %.1f %.1f %.1f %s" % (x0, y0, x1, y1, m.group(5)))
)py",
                                     {pdf});
    int words = 0;
    for (size_t at = 0, next; (next = boxes.find('\n', at)) != std::string::npos; at = next + 1) {
        const std::string line = boxes.substr(at, next - at);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf %lf %lf", &x0, &y0, &x1, &y1), 4) << boxes;
        ++words;
        EXPECT_GE(x0, left - 0.5) << line;
        EXPECT_LE(x1, right + 0.5) << line;
        EXPECT_GE(y0, top - 0.5) << line;
        EXPECT_LE(y1, bottom + 0.5) << line;
    }
    EXPECT_GE(words, 8) << boxes;

    const std::string png = root + "/narrow.png";
    ASSERT_TRUE(run("Image", png));
    const std::string beside = Python(
        R"(
import sys
import numpy as np
from PIL import Image
im = np.array(Image.open(sys.argv[1]).convert("L"))
s = im.shape[1] / 595.0
top, bottom, left, right = (int(float(v) * s) for v in sys.argv[2:6])
band = im[top:bottom, :] < 128
print(int(band[:, : left - 1].sum() + band[:, right + 2 :].sum()), int(band.sum()))
)",
        {png, std::to_string(top), std::to_string(bottom), std::to_string(left), std::to_string(right)});
    int outside = -1, inside = -1;
    ASSERT_EQ(std::sscanf(beside.c_str(), "%d %d", &outside, &inside), 2) << beside;
    EXPECT_GT(inside, 200) << "no text drawn";
    EXPECT_EQ(outside, 0) << "ink beside the box";
}

// The control's language fonts come before fontconfig's choice in PDF output
// with multi-language on: Japanese in an Arial item is set in the face the
// "LanguageFontName" setting names for JP, which is not the face fontconfig
// ranks first, and without the setting in another face.
TEST_F(ComplexScriptCommandLineTest, TheLanguageFontTableIsConsultedBeforeFontconfig) {
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("pdffonts"));
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("pdftotext"));
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("fc-match"));
    const std::string first =
        zeltest::RunCommand("fc-match -f '%{family[0]}' 'Liberation Sans:charset=3053'");
    ASSERT_NE(first.find("Gothic"), std::string::npos) << "fontconfig's first face for kana: " << first;
    const std::string definition =
        Report("<Item id=\"J\" type=\"TEXT\" x1=\"20\" y1=\"10\" x2=\"400\" y2=\"30\" font=\"1\" "
               "border=\"0\"><ItemValue>Report こんにちは世界</ItemValue></Item>",
               100);
    auto fonts = [&](const std::string& name, const std::string& extra) {
        const std::string out = root + "/" + name + ".pdf";
        EXPECT_TRUE(Exported(definition, "PDF", out, " --set PDF.MultiLanguage=true" + extra));
        EXPECT_NE(
            Bare(zeltest::RunCommand("pdftotext " + zeltest::ShellQuote(out) + " -")).find("こんにちは世界"),
            std::string::npos);
        return zeltest::RunCommand("pdffonts " + zeltest::ShellQuote(out));
    };
    EXPECT_NE(fonts("table", " --set LanguageFontName=JP=IPAMincho").find("IPAMincho"), std::string::npos);
    EXPECT_EQ(fonts("plain", "").find("IPAMincho"), std::string::npos);
}

// A damaged font file (read into fontconfig's cache, then cut short) that
// fontconfig ranks first for the item's face and its characters: the run
// goes on in the next face, the text comes back from the PDF, and the log
// names the file.
TEST_F(ComplexScriptCommandLineTest, ADamagedFontFileGivesWayToTheNextFace) {
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("pdftotext"));
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("fc-cache"));
    ZEL_REQUIRE_CHECKER(zeltest::MissingPythonModule("fontTools"));
    const std::string fonts = root + "/fonts";
    const std::string conf = InstallRenamedFont("ZelBroken", "zelbroken.ttf", "");
    ASSERT_FALSE(conf.empty());
    const std::string listed = zeltest::RunCommand("FONTCONFIG_FILE=" + zeltest::ShellQuote(conf) +
                                                   " fc-match -f '%{file}' 'ZelBroken Sans'");
    ASSERT_NE(listed.find("zelbroken.ttf"), std::string::npos) << listed;
    // Cut short after the cache was made: the folder itself is unchanged,
    // so the cache still lists the file.
    std::filesystem::resize_file(fonts + "/zelbroken.ttf", 600);

    runAs = "ZELVIEWER_FONTS_CONF=" + zeltest::ShellQuote(conf) +
            " XDG_DATA_HOME=" + zeltest::ShellQuote(root + "/share") + " ";
    const std::string text = "Grüße Καλημέρα Привет";
    const std::string out = root + "/damaged.pdf";
    ASSERT_TRUE(Exported(Report("<Item id=\"D\" type=\"TEXT\" x1=\"20\" y1=\"10\" x2=\"400\" y2=\"30\" "
                                "font=\"2\" border=\"0\"><ItemValue>" +
                                    text + "</ItemValue></Item>",
                                100, "ZelBroken Sans"),
                         "PDF", out, " --set isLog=true"));
    const std::string back = Bare(zeltest::RunCommand("pdftotext " + zeltest::ShellQuote(out) + " -"));
    for (const std::string& word : Words(text))
        EXPECT_NE(back.find(word), std::string::npos) << word << " missing from: " << back;
    const std::string log =
        zeltest::RunShell("cat " + zeltest::ShellQuote(root) +
                          "/share/ZelViewer/ZelReport/ZelViewer4/temp/*.log | iconv -f UTF-16 -t UTF-8")
            .output;
    EXPECT_NE(log.find("zelbroken.ttf\" cannot be read"), std::string::npos) << log;
}

// A font file that fontconfig and the screen take but the PDF writer cannot
// read in full (here: no character map, so no text could be written in it):
// the export fails, the person reads the reader's own message, and no file
// is left behind.
TEST_F(ComplexScriptCommandLineTest, AFontThePdfWriterCannotReadFailsTheExport) {
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("fc-cache"));
    ZEL_REQUIRE_CHECKER(zeltest::MissingPythonModule("fontTools"));
    const std::string conf = InstallRenamedFont("ZelNoMap", "zelnomap.ttf", "del font['cmap']");
    ASSERT_FALSE(conf.empty());
    runAs = "ZELVIEWER_FONTS_CONF=" + zeltest::ShellQuote(conf) + " ";

    const std::string out = root + "/nomap.pdf";
    const zeltest::ProcessResult r =
        Export(Report("<Item id=\"D\" type=\"TEXT\" x1=\"20\" y1=\"10\" x2=\"400\" y2=\"30\" "
                      "font=\"2\" border=\"0\"><ItemValue>Hana</ItemValue></Item>",
                      100, "ZelNoMap Sans"),
               "PDF", out);
    EXPECT_NE(r.status, 0) << r.output << r.errors;
    EXPECT_NE(r.errors.find("Table 'cmap' does not exist in"), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find("zelnomap.ttf"), std::string::npos) << r.errors;
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace complex_script_command_line_test
