// The PDF format from the command line on both writers: the grouped orders
// report with a page number in its page tail, checked by qpdf and poppler
// (structure, page count, fonts, and every value, kind total and page
// number in the text a reader extracts); an output folder that cannot be
// written keeps the earlier file.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "OrdersCommandLineTest.h"
#include "support/TestProcess.h"

namespace {

// Checks the PDF's text: pdfinfo's page count is the report's own ("of N"
// of its page numbers), page k of the file says "Page k of N", and every
// order id and customer, line id, kind and quantity is a word of the text,
// and the total of every order's kind of line (summed here from the CSV
// files) a word of that order's part of it. Prints what is missing, or "ok".
const char* const kCheckText = R"(
import csv, re, subprocess, sys
pdf = sys.argv[1]
info = subprocess.run(['pdfinfo', pdf], capture_output=True, text=True, check=True).stdout
pages = int(re.search(r'^Pages:\s+(\d+)$', info, re.M).group(1))
def text(first, last):
    return subprocess.run(['pdftotext', '-layout', '-enc', 'UTF-8', '-f', str(first), '-l', str(last),
                           pdf, '-'], capture_output=True, text=True, check=True).stdout
whole = text(1, pages)
missing = []
totals = re.findall(r'Page \d+ of (\d+)', whole)
if not totals or set(totals) != {str(pages)}:
    missing.append('page count %d, page numbers say %s' % (pages, sorted(set(totals))))
for k in range(1, pages + 1):
    if re.findall(r'Page (\d+) of', text(k, k)) != [str(k)]:
        missing.append('page number %d' % k)
words = set(whole.split())
orders = list(csv.DictReader(open(sys.argv[2], encoding='utf-8')))
ids = set(o['ORDER_ID'] for o in orders)
for o in orders:
    for value in (o['ORDER_ID'], o['CUSTOMER']):
        if value not in words:
            missing.append(value)
totals = {}
for l in csv.DictReader(open(sys.argv[3], encoding='utf-8')):
    if l['ORDER_ID'] not in ids:
        continue
    for value in (l['LINE_ID'], l['QTY'], l['KIND']):
        if value not in words:
            missing.append(value)
    key = (l['ORDER_ID'], l['KIND'])
    totals[key] = totals.get(key, 0) + int(l['QTY'])
# Each kind total lies in its order's part of the text: from its id to the
# next order's.
starts = []
for o in orders:
    m = re.search(r'(^|\s)%s(\s|$)' % re.escape(o['ORDER_ID']), whole)
    starts.append(m.start() if m else -1)
for (order, kind), total in sorted(totals.items()):
    i = [o['ORDER_ID'] for o in orders].index(order)
    later = [s for s in starts[i + 1:] if s > starts[i]]
    part = whole[starts[i]:min(later) if later else len(whole)]
    if starts[i] < 0 or str(total) not in part.split():
        missing.append('total %s %s %d' % (order, kind, total))
print(' '.join(missing) if missing else 'ok %d' % pages)
)";

class PdfExportCommandLineTest : public zeltest::OrdersCommandLineTest {
protected:
    void SetUp() override {
        OrdersCommandLineTest::SetUp();
        std::string definition = zeltest::ReadTextFile(report);
        const std::string tail = R"(<Band id="PT" title="Page tail" top="220" height="20"/>)";
        definition.replace(definition.find(tail), tail.size(),
                           R"(<Band id="PT" title="Page tail" top="220" height="20">
      <Item id="PAGE_NO" type="USERCOLUMN" x1="300" y1="0" x2="460" y2="20" font="0" border="0">
        <ItemExpr prop="0">'Page ' + page() + ' of ' + totalpage()</ItemExpr>
        <ItemValue/>
      </Item>
    </Band>)");
        // The column items in the report's font as well.
        for (size_t at = definition.find("type=\"COLUMN\""); at != std::string::npos;
             at = definition.find("type=\"COLUMN\"", at + 1))
            at = definition.insert(at, "font=\"0\" ").find("type=", at);
        zeltest::WriteTextFile(report, definition);
    }
    static std::string Run(const std::vector<std::string>& argv) {
        const zeltest::ProcessResult r = zeltest::RunProgram(argv);
        return r.output + r.errors + (r.status == 0 ? "" : "exit " + std::to_string(r.status));
    }
};

TEST_F(PdfExportCommandLineTest, TheGroupedReportOnBothWriters) {
    struct Case {
        const char* name;
        std::vector<std::string> settings;
    };
    for (const Case& c : {Case{"library", {}}, Case{"haru", {"usePDF2=0"}}}) {
        SCOPED_TRACE(c.name);
        // The name gets ".pdf" added.
        const std::string out = root + "/" + c.name;
        const zeltest::ProcessResult r = Export("PDF", out, c.settings);
        ASSERT_EQ(r.status, 0) << r.errors;
        EXPECT_NE(r.errors.find("ZelViewer4: wrote " + out + ".pdf\n"), std::string::npos) << r.errors;
        const std::string pdf = out + ".pdf";
        const std::string check = Run({"qpdf", "--check", pdf});
        EXPECT_NE(check.find("No syntax or stream encoding errors found"), std::string::npos) << check;
        EXPECT_EQ(check.find("WARNING"), std::string::npos) << check;
        EXPECT_EQ(check.find("exit "), std::string::npos) << check;
        const std::string checked = Python(kCheckText, {pdf, orders, lines});
        EXPECT_EQ(checked.substr(0, 3), "ok ") << checked;
        EXPECT_NE(checked, "ok 1\n") << "the report has several pages";

        const std::string fonts = Run({"pdffonts", pdf});
        if (std::string(c.name) == "library") {
            // Every font embedded as a subset with its Unicode map: the
            // lines below the two heading lines end in "yes yes yes" and
            // the object numbers.
            size_t lineStart = fonts.find('\n', fonts.find('\n') + 1) + 1;
            int count = 0;
            for (; lineStart < fonts.size(); lineStart = fonts.find('\n', lineStart) + 1) {
                const std::string line = fonts.substr(lineStart, fonts.find('\n', lineStart) - lineStart);
                if (line.empty())
                    break;
                ++count;
                EXPECT_NE(line.find("yes yes yes"), std::string::npos) << line;
                EXPECT_EQ(line[6], '+') << line;
            }
            EXPECT_GE(count, 2) << fonts;
        } else {
            // The Latin text in its own face, embedded (the face's glyphs
            // and widths); the Korean CID fonts are named only.
            EXPECT_TRUE(
                std::regex_search(fonts, std::regex(R"(\+LiberationSans +TrueType +WinAnsi +yes yes)")))
                << fonts;
            EXPECT_TRUE(std::regex_search(fonts, std::regex("CID Type 0 +KSCms-UHC-H +no"))) << fonts;
            EXPECT_FALSE(std::regex_search(fonts, std::regex("CID Type 0 +KSCms-UHC-H +yes"))) << fonts;
        }
    }
}

// An output folder the user may not write to: the run fails, says which
// file it could not write, and the file there stays as it was.
// A face the PDF writer cannot embed (the CFF outlines of Noto CJK) is
// drawn in an installed TrueType face of its kind and script, and the run
// warns of it by both names; pdffonts lists the face used, embedded.
TEST_F(PdfExportCommandLineTest, AFaceThatCannotBeEmbeddedIsReplacedByItsKindWithAWarning) {
    ZEL_REQUIRE_PROGRAM("pdffonts");
    struct Case {
        const char* face;
        // What the face used is named, for its kind and script.
        const char* used;
    } cases[] = {
        {"Noto Serif CJK JP", "IPA[P]?Mincho"},
        {"Noto Serif CJK KR", "NanumMyeongjo|UnBatang"},
        {"Noto Sans CJK JP", "IPA[P]?Gothic"},
    };
    const std::string fixture = zeltest::ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/host/cjk_face.xml");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        std::string definition = fixture;
        definition.replace(definition.find("name=\"FACE\""), 11, std::string("name=\"") + c.face + "\"");
        const std::string faced = root + "/cjk.xml";
        zeltest::WriteTextFile(faced, definition);
        const std::string pdf = root + "/cjk.pdf";
        const zeltest::ProcessResult r = RunHost("--report " + zeltest::ShellQuote(faced) +
                                                 " --format PDF --out " + zeltest::ShellQuote(pdf));
        ASSERT_EQ(r.status, 0) << r.errors;
        const std::regex warning(std::string("warning: The font \"") + c.face +
                                 "\" cannot be embedded in the PDF \\(its outlines are not TrueType\\); its "
                                 "text is drawn in \"(" +
                                 c.used + ")\"\\.\n");
        std::smatch said;
        ASSERT_TRUE(std::regex_search(r.errors, said, warning)) << r.errors;
        const std::string fonts = Run({"pdffonts", pdf});
        const std::regex embedded("\\+" + said[1].str() + "\\s.* yes ");
        EXPECT_TRUE(std::regex_search(fonts, embedded)) << fonts;
        EXPECT_EQ(fonts.find("Noto"), std::string::npos) << fonts;
    }
}

TEST_F(PdfExportCommandLineTest, AnUnwritableFolderKeepsTheEarlierFile) {
    const std::string locked = root + "/locked";
    std::filesystem::create_directory(locked);
    zeltest::WriteTextFile(locked + "/out.pdf", "earlier");
    RunAsUnprivileged();
    ::chmod(locked.c_str(), 0500);
    const zeltest::ProcessResult r = Export("PDF", locked + "/out.pdf");
    ::chmod(locked.c_str(), 0700);
    EXPECT_EQ(r.status, 1) << r.errors;
    EXPECT_NE(r.errors.find("ZelViewer4: cannot write " + locked + "/out.pdf: "), std::string::npos)
        << r.errors;
    EXPECT_EQ(zeltest::ReadTextFile(locked + "/out.pdf"), "earlier");
}

} // namespace
