// The RTF formats on the command line: the sample report as "Rtf", and
// "Doc" with a converter that is not there, which fails the run with its
// message and leaves no file; sample reports and the conformance fixture as
// RTF read by LibreOffice, each word where the PDF export of the same run
// has it; boxes' diagonal and styled borders drawn where the PDF has them.

#include <filesystem>
#include <map>
#include <sstream>

#include "CommandLineTestSupport.h"

namespace rtf_command_line_test {

// Compares the words of two PDF files (pdftotext -bbox): every word of the
// first at the same place on the same page of the second, within the
// tolerance in points (the left edge, and the middle of the line, which
// fonts of other ascents share). A word the other reader split where its
// font changes (digits before a Hangul unit) matches by its first part.
// Prints the page counts, the word count and the words that moved.
const char* const kComparePlaces = R"py(
import re, subprocess, sys
def words(pdf):
    out = subprocess.run(['pdftotext', '-bbox', pdf, '-'], capture_output=True, text=True, check=True).stdout
    pages = []
    for line in out.splitlines():
        if '<page ' in line:
            pages.append([])
        m = re.search(r'xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="[-\d.]+" yMax="([-\d.]+)">(.*)</word>', line)
        if m and pages:
            pages[-1].append((m.group(4), float(m.group(1)), (float(m.group(2)) + float(m.group(3))) / 2))
    return pages
ours, theirs, tol = words(sys.argv[1]), words(sys.argv[2]), float(sys.argv[3])
moved, total = [], 0
for n, page in enumerate(ours):
    other = theirs[n] if n < len(theirs) else []
    for w, x, y in page:
        total += 1
        if not any((ow == w or (len(ow) > 1 and w.startswith(ow))) and abs(x - ox) <= tol and abs(y - oy) <= tol
                   for ow, ox, oy in other):
            moved.append('p%d:%s@%.0f,%.0f' % (n + 1, w, x, y))
print(len(ours), len(theirs), total, len(moved), ' '.join(moved))
)py";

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

// Sample reports side by side on their pages, and the conformance fixture:
// LibreOffice's rendering of the RTF file puts every word where the PDF
// export of the same run puts it, on as many pages.
TEST_F(RtfCommandLineTest, LibreOfficePlacesEveryWordAsThePdfDoes) {
    ZEL_REQUIRE_PROGRAM("soffice");
    ZEL_REQUIRE_PROGRAM("pdftotext");
    const std::string examples = ZEL_EXAMPLES_DIR;
    const std::string fixture = std::string(ZEL_TEST_DATA_DIR) + "/conformance";
    zeltest::WriteTextFile(root + "/cfg/ZelViewer/allowed-folders.conf",
                           "@defaults\n" + root + "\n" + examples + "\n" + fixture + "\n");
    struct Report {
        const char* name;
        std::string options;
        // Words the frames do not place as the PDF does, all in the fixture:
        // its box of text that LibreOffice wraps itself (12), its spaced-out
        // text, whose letters pdftotext groups into other words in the two
        // files (2), its vertical text (2), its inner margins (1) and a label
        // in another face (1).
        int allowedMoves;
    } reports[] = {
        {"orders",
         "--report " + examples + "/orders_by_region.xml --data ORDERS=" + examples + "/orders_by_region.csv",
         0},
        {"charts",
         "--report " + examples + "/charts_by_region.xml --data REGIONS=" + examples +
             "/charts_by_region_regions.csv --data SALES=" + examples + "/charts_by_region_sales.csv",
         0},
        {"fixture",
         "--report " + fixture + "/conformance.xml --set isLocalData=true --set " +
             zeltest::ShellQuote("datasource=ROWS#\"LRfile:" + fixture + "/conformance.csv\""),
         18},
    };
    std::vector<std::string> rtfs = {
        "soffice",      "--headless", "--norestore", "-env:UserInstallation=file://" + root + "/profile",
        "--convert-to", "pdf",        "--outdir",    root + "/office"};
    for (const Report& r : reports) {
        const std::string base = root + "/" + r.name;
        const zeltest::ProcessResult run =
            RunHost(r.options + " --format PDF --out " + base + ".pdf --format Rtf --out " + base + ".rtf");
        ASSERT_EQ(run.status, 0) << r.name << run.errors;
        rtfs.push_back(base + ".rtf");
    }
    const zeltest::ProcessResult office = zeltest::RunProgram(rtfs);
    ASSERT_EQ(office.status, 0) << office.output << office.errors;
    for (const Report& r : reports) {
        SCOPED_TRACE(r.name);
        const std::string result =
            Python(kComparePlaces, {root + "/" + r.name + ".pdf", root + "/office/" + r.name + ".pdf", "4"});
        int ours = 0, theirs = 0, words = 0, moved = 0;
        ASSERT_EQ(std::sscanf(result.c_str(), "%d %d %d %d", &ours, &theirs, &words, &moved), 4) << result;
        EXPECT_EQ(theirs, ours) << result;
        EXPECT_GT(words, 20) << result;
        EXPECT_LE(moved, r.allowedMoves) << result;
    }
}

// What a page rendered at 144 dpi (two pixels a point, PPM) shows at the
// places of the diagonals fixture, one line per place: its name and 1 when
// it holds ink of its colour, or for a border side the share of its length
// that is inked. Diagonals are looked for a quarter of the way from each
// end, away from where they cross.
const char* const kBorderInk = R"py(
import sys
def ppm(path):
    data = open(path, 'rb').read()
    fields, i = [], 0
    while len(fields) < 4:
        while data[i:i + 1].isspace():
            i += 1
        j = i
        while not data[j:j + 1].isspace():
            j += 1
        fields.append(data[i:j]); i = j
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[i + 1:]
w, h, px = ppm(sys.argv[1])
def rgb(x, y):
    o = 3 * (int(2 * y) * w + int(2 * x))
    return px[o], px[o + 1], px[o + 2]
def near(x, y, want):
    for dx in range(-4, 5):
        for dy in range(-4, 5):
            r, g, b = rgb(x + dx / 2.0, y + dy / 2.0)
            if want == 'red' and r > 180 and g < 90 and b < 90: return 1
            if want == 'blue' and b > 180 and r < 90 and g < 90: return 1
            if want == 'ink' and r + g + b < 450: return 1
    return 0
for name, (x0, y0, x1, y1) in (('picture', (100, 100, 260, 220)), ('vertical', (340, 100, 500, 220)),
                               ('text', (100, 300, 260, 420))):
    for t in (0.25, 0.75):
        print('%s.down%.2f %d' % (name, t, near(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, 'blue')))
        print('%s.up%.2f %d' % (name, t, near(x0 + (x1 - x0) * t, y1 - (y1 - y0) * t, 'red')))
def inked(points, across):
    # A point is inked when the line's width across it holds a dark pixel.
    points = list(points)
    steps = [d / 2.0 for d in range(-2, 3)]
    return sum(1 for x, y in points if any(sum(rgb(x + d * across[0], y + d * across[1])) < 450
                                            for d in steps)) / float(len(points))
print('sides.left %.2f' % inked(((100, y / 2.0) for y in range(1012, 1070)), (1, 0)))
print('sides.bottom-blue %d' % near(250, 540, 'blue'))
print('dashed.top %.2f' % inked(((x / 2.0, 600) for x in range(220, 780)), (0, 1)))
)py";

// Boxes with diagonals and with sides that differ, in LibreOffice's
// rendering of the RTF and in the PDF export of the same run: the
// diagonals of a picture's box, of a vertical text's box and of a plain
// text's box (which a frame, painted over them, hid) stand where the PDF
// draws them, in their colours; a dotted side is drawn (the format's
// thick border that it was written as showed nothing), a dashed side has
// gaps as the PDF's has, and a dashed bottom keeps its colour. The page
// set-up fixture's corner word stands where the PDF has it.
TEST_F(RtfCommandLineTest, LibreOfficeDrawsBorderDiagonalsAndStylesAsThePdfDoes) {
    ZEL_REQUIRE_PROGRAM("soffice");
    ZEL_REQUIRE_PROGRAM("pdftoppm");
    const std::string fixture = std::string(ZEL_TEST_DATA_DIR) + "/rtf-borders";
    const std::string conformance = std::string(ZEL_TEST_DATA_DIR) + "/conformance";
    const std::string pageSetup = conformance + "/page_setup.xml";
    zeltest::WriteTextFile(root + "/cfg/ZelViewer/allowed-folders.conf",
                           "@defaults\n" + root + "\n" + fixture + "\n" + conformance + "\n");
    const zeltest::ProcessResult run =
        RunHost("--report " + zeltest::ShellQuote(fixture + "/diagonals.xml") + " --format PDF --out " +
                root + "/ours.pdf --format Rtf --out " + root + "/diagonals.rtf");
    ASSERT_EQ(run.status, 0) << run.errors;
    const zeltest::ProcessResult sideways =
        RunHost("--report " + zeltest::ShellQuote(pageSetup) + " --format PDF --out " + root +
                "/setup.pdf --format Rtf --out " + root + "/page_setup.rtf");
    ASSERT_EQ(sideways.status, 0) << sideways.errors;
    const zeltest::ProcessResult office = zeltest::RunProgram(
        {"soffice", "--headless", "--norestore", "-env:UserInstallation=file://" + root + "/profile",
         "--convert-to", "pdf", "--outdir", root + "/office", root + "/diagonals.rtf",
         root + "/page_setup.rtf"});
    ASSERT_EQ(office.status, 0) << office.output << office.errors;
    auto marks = [&](const std::string& pdf, const std::string& name) {
        const zeltest::ProcessResult raster =
            zeltest::RunProgram({"pdftoppm", "-r", "144", "-singlefile", pdf, root + "/" + name});
        EXPECT_EQ(raster.status, 0) << raster.errors;
        std::map<std::string, double> found;
        std::istringstream lines(Python(kBorderInk, {root + "/" + name + ".ppm"}));
        std::string key;
        double value = 0;
        while (lines >> key >> value)
            found[key] = value;
        return found;
    };
    const std::map<std::string, double> pdf = marks(root + "/ours.pdf", "pdf");
    const std::map<std::string, double> rtf = marks(root + "/office/diagonals.pdf", "office");
    ASSERT_EQ(pdf.size(), 15u);
    for (const auto& [key, value] : pdf) {
        SCOPED_TRACE(key);
        ASSERT_EQ(rtf.count(key), 1u);
        if (key.rfind("sides.left", 0) == 0 || key.rfind("dashed.top", 0) == 0) {
            // A dotted or dashed side: inked, with gaps.
            EXPECT_GT(value, 0.2);
            EXPECT_LT(value, 0.95);
            EXPECT_GT(rtf.at(key), 0.2);
            EXPECT_LT(rtf.at(key), 0.95);
        } else {
            EXPECT_EQ(value, 1.0);
            EXPECT_EQ(rtf.at(key), 1.0);
        }
    }
    // The page's margins place the sideways page's corner word where the
    // PDF has it, within a point and a half (two points short of the top
    // margin put it nearly three points higher).
    const std::string corner =
        Python(kComparePlaces, {root + "/setup.pdf", root + "/office/page_setup.pdf", "1.5"});
    EXPECT_EQ(corner.rfind("1 1 1 0", 0), 0u) << corner;
}

} // namespace rtf_command_line_test
