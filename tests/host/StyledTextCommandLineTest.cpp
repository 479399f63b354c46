// Styled text from the command line with no setting given: a text item's
// bold, coloured, underlined and superscript runs, a narrow item whose words
// wrap (word wrap on), and an HTML cell whose inline elements are separated
// by blanks. The PDF is read back by poppler (words and their boxes, a
// raster of the page) and qpdf (the content stream); the Image export's PNG
// is decoded by python3's zlib. The same picture checks run on both rasters.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLineTestSupport.h"
#include "support/TestProcess.h"

namespace {

// argv: the PDF, then "pdf" or "png" and the picture to look at, then
// "styled" or "plain" (what the text item's runs should look like). Prints
// what it misses, or "ok".
const char* const kCheckPicture = R"py(
import re, struct, subprocess, sys, zlib
pdf, kind, picture, expect = sys.argv[1:5]
words = {}
for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>',
                     subprocess.run(['pdftotext', '-bbox', pdf, '-'], capture_output=True, text=True).stdout):
    words.setdefault(m.group(5), tuple(2 * float(v) for v in m.groups()[:4]))
missing = [w for w in ('Plain', 'bold', 'red', 'under', 'sup', 'big', 'small', 'lined', 'blue') if w not in words]
if missing:
    print('words missing: ' + ' '.join(missing)); sys.exit()
if kind == 'pdf':
    subprocess.run(['pdftoppm', '-r', '144', '-png', '-f', '1', '-l', '1', '-singlefile', pdf, picture + '.raster'],
                   check=True)
    picture += '.raster.png'
data = open(picture, 'rb').read()
pos, idat, rows_needed = 8, b'', int(max(b[3] for b in words.values())) + 12
while pos < len(data):
    n, = struct.unpack('>I', data[pos:pos + 4])
    tag, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
    pos += 12 + n
    if tag == b'IHDR':
        width, height, depth, colour = struct.unpack('>IIBB', body[:10])
    elif tag == b'IDAT':
        idat += body
bpp = {2: 3, 6: 4}[colour]
raw, stride, rows, prev, at = zlib.decompress(idat), width * bpp, [], bytearray(width * bpp), 0
for y in range(min(height, rows_needed)):
    f, line = raw[at], bytearray(raw[at + 1:at + 1 + stride]); at += 1 + stride
    for x in range(stride):
        a, b, c = (line[x - bpp], prev[x], prev[x - bpp]) if x >= bpp else (0, prev[x], 0)
        if f == 1: line[x] = (line[x] + a) & 255
        elif f == 2: line[x] = (line[x] + b) & 255
        elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line); prev = line
def pixel(x, y):
    o = x * bpp; return rows[y][o], rows[y][o + 1], rows[y][o + 2]
def box(word, below=0):
    x0, y0, x1, y1 = words[word]
    return [(x, y) for y in range(int(y0), min(len(rows), int(y1) + below)) for x in range(int(x0), int(x1))]
def count(word, test, below=0):
    return sum(1 for x, y in box(word, below) if test(*pixel(x, y)))
dark = lambda r, g, b: r + g + b < 300
red = lambda r, g, b: r > 180 and g < 90 and b < 90
blue = lambda r, g, b: b > 180 and r < 90 and g < 90
def underlined(word):
    x0, y0, x1, y1 = (int(v) for v in words[word])
    return any(sum(1 for x in range(x0, x1) if dark(*pixel(x, y))) >= 0.85 * (x1 - x0)
               for y in range(y0, min(len(rows), y1 + 8)))
def ink(word):
    return count(word, dark) / len(box(word))
def lowest_ink(word):
    x0, y0, x1, y1 = (int(v) for v in words[word])
    return max((y for y in range(len(rows)) for x in range(x0, x1) if dark(*pixel(x, y))), default=-1)
problems = []
styled = expect == 'styled'
if (count('red', red) > 20) != styled: problems.append('red run')
if underlined('under') != styled: problems.append('underlined run')
if underlined('Plain'): problems.append('plain text underlined')
if (ink('bold') > 1.15 * ink('Plain')) != styled: problems.append('bold run')
under_middle = (words['under'][1] + words['under'][3]) / 2
if (lowest_ink('sup') < under_middle) != styled: problems.append('superscript run')
if not underlined('lined'): problems.append('HTML underline')
if count('blue', blue) <= 20: problems.append('HTML colour')
print(' '.join(problems) if problems else 'ok')
)py";

// The bold face (synthetic bold fills and strokes: render mode 2) and the
// run colours in the page's content stream.
const char* const kCheckContent = R"py(
import re, subprocess, sys
subprocess.run(['qpdf', '--qdf', '--object-streams=disable', sys.argv[1], sys.argv[1] + '.qdf'], check=True)
content = open(sys.argv[1] + '.qdf', 'rb').read().decode('latin-1')
fonts = subprocess.run(['pdffonts', sys.argv[1]], capture_output=True, text=True).stdout
problems = []
if not (re.search(r'\b2 Tr\b', content) or 'Bold' in fonts): problems.append('no bold face')
if not re.search(r'\b1(\.0+)? 0(\.0+)? 0(\.0+)? rg\b', content): problems.append('no red text colour')
if not re.search(r'\b0(\.0+)? 0(\.0+)? 1(\.0+)? rg\b', content): problems.append('no blue text colour')
print(' '.join(problems) if problems else 'ok')
)py";

class StyledTextCommandLineTest : public host_test::CommandLineTest {
protected:
    void SetUp() override {
        CommandLineTest::SetUp();
        report = root + "/styled_text.xml";
        zeltest::WriteTextFile(
            report, zeltest::ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/host/styled_text.xml"));
    }
    zeltest::ProcessResult Export(const std::string& format, const std::string& out,
                                  const std::string& options = "") const {
        return RunHost("--quiet --report " + zeltest::ShellQuote(report) + " --format " + format + " --out " +
                       zeltest::ShellQuote(out) + options);
    }
    std::string report;
};

TEST_F(StyledTextCommandLineTest, StyledRunsShowInPdfAndPictureWithoutASetting) {
    ZEL_REQUIRE_PROGRAM("python3");
    ZEL_REQUIRE_PROGRAM("pdftotext");
    ZEL_REQUIRE_PROGRAM("pdftoppm");
    ZEL_REQUIRE_PROGRAM("pdffonts");
    ZEL_REQUIRE_PROGRAM("qpdf");
    const std::string pdf = root + "/styled.pdf";
    zeltest::ProcessResult r = Export("PDF", pdf);
    ASSERT_EQ(r.status, 0) << r.errors;
    r = Export("Image", root + "/styled.png");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(Python(kCheckContent, {pdf}), "ok\n");
    EXPECT_EQ(Python(kCheckPicture, {pdf, "pdf", root + "/page", "styled"}), "ok\n") << "PDF";
    EXPECT_EQ(Python(kCheckPicture, {pdf, "png", root + "/styled.png", "styled"}), "ok\n") << "Image";

    // The text engine of older reports, asked for, prints the runs plain.
    const std::string legacy = root + "/legacy.pdf";
    r = Export("PDF", legacy, " --set FontRevision=false");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(Python(kCheckPicture, {legacy, "pdf", root + "/legacy", "plain"}), "ok\n");
}

// The runs of tests/data/host/rich_runs.xml in a PDF raster (argv[1]) and in
// the Image export's PNG (argv[2]), at the word boxes pdftotext gives for the
// PDF (argv[3]): the item's green outside the runs, a line through the middle
// of "strike", a yellow box behind "mark"; and the two pictures put the
// strike and the box at the same height. Prints what differs, or "ok".
const char* const kCheckRichRuns = R"py(
import re, subprocess, sys
from PIL import Image
pictures = [Image.open(p).convert('RGB') for p in sys.argv[1:3]]
words = {m.group(5): tuple(2 * float(v) for v in m.groups()[:4]) for m in re.finditer(
    r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>',
    subprocess.run(['pdftotext', '-bbox', sys.argv[3], '-'], capture_output=True, text=True).stdout)}
green = lambda r, g, b: g > 90 and g > r + 50 and g > b + 50
yellow = lambda r, g, b: r > 200 and g > 200 and b < 100
problems, found = [], []
for name, im in zip(('PDF', 'PNG'), pictures):
    px = im.load()
    def box(word, grow=0):
        x0, y0, x1, y1 = (int(v) for v in words[word])
        return x0, max(0, y0 - grow), x1, min(im.size[1], y1 + grow)
    def count(word, test, grow=0):
        x0, y0, x1, y1 = box(word, grow)
        return sum(1 for y in range(y0, y1) for x in range(x0, x1) if test(*px[x, y]))
    for word in ('Green', 'tail'):
        if count(word, green) < 30:
            problems.append('%s: %r not in the item colour' % (name, word))
    x0, y0, x1, y1 = box('strike', 20)
    ink = lambda r, g, b: r + g + b < 500
    lines = [y for y in range(y0, y1) if sum(1 for x in range(x0, x1) if ink(*px[x, y])) >= 0.85 * (x1 - x0)]
    wx0, wy0, wx1, wy1 = words['strike']
    middle = (wy0 + wy1) / 2
    if not lines or not any(abs(y - middle) < 0.2 * (wy1 - wy0) for y in lines):
        problems.append('%s: no line through the middle of "strike" (lines %r, middle %.0f)' % (name, lines, middle))
    x0, y0, x1, y1 = box('mark', 40)
    rows = [y for y in range(y0, y1) if sum(1 for x in range(x0, x1) if yellow(*px[x, y])) > 0.3 * (x1 - x0)]
    wx0, wy0, wx1, wy1 = words['mark']
    if not rows or rows[0] > wy0 + 4 or rows[-1] < wy1 - 4:
        problems.append('%s: the highlight %r is not behind "mark" %r' % (name, rows[:1] + rows[-1:], words['mark']))
    found.append((lines[:1], rows[:1] + rows[-1:]))
(pdf_lines, pdf_rows), (png_lines, png_rows) = found
if pdf_lines and png_lines and abs(pdf_lines[0] - png_lines[0]) > 3:
    problems.append('strike at %r in the PDF, %r in the PNG' % (pdf_lines, png_lines))
if pdf_rows and png_rows and any(abs(a - b) > 3 for a, b in zip(pdf_rows, png_rows)):
    problems.append('highlight at %r in the PDF, %r in the PNG' % (pdf_rows, png_rows))
print('\n'.join(problems) if problems else 'ok')
)py";

// A green item with a struck run and a highlighted run: the PDF draws what
// the picture draws, the characters outside the runs in the item's colour.
TEST_F(StyledTextCommandLineTest, RunsOfAColouredItemInThePdfLookAsInThePicture) {
    ZEL_REQUIRE_PROGRAM("pdftotext");
    ZEL_REQUIRE_PROGRAM("pdftoppm");
    ZEL_REQUIRE_PYTHON_MODULE("PIL");
    report = root + "/rich_runs.xml";
    zeltest::WriteTextFile(report,
                           zeltest::ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/host/rich_runs.xml"));
    const std::string pdf = root + "/rich.pdf";
    zeltest::ProcessResult r = Export("PDF", pdf);
    ASSERT_EQ(r.status, 0) << r.errors;
    r = Export("Image", root + "/rich.png");
    ASSERT_EQ(r.status, 0) << r.errors;
    ASSERT_EQ(
        zeltest::RunProgram({"pdftoppm", "-r", "144", "-png", "-singlefile", pdf, root + "/rich_pdf"}).status,
        0);
    EXPECT_EQ(Python(kCheckRichRuns, {root + "/rich_pdf.png", root + "/rich.png", pdf}), "ok\n");
}

// The runs of rich_runs.xml as a workbook (argv[1], read by xlrd) and a page
// (argv[2], read by python's HTML parser) carry them: "strike" struck out
// and the rest not, "mark" on yellow, the whole text in the item's green.
const char* const kCheckRunsCarried = R"py(
import sys, xlrd
from html.parser import HTMLParser
problems = []
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_index(0)
cells = [k for k in sheet.rich_text_runlist_map if sheet.cell_value(*k) == 'Green strike mark tail']
if not cells:
    problems.append('XLS: no rich text %r' % sheet.rich_text_runlist_map)
else:
    runs = sheet.rich_text_runlist_map[cells[0]]
    cell_font = book.font_list[book.xf_list[sheet.cell_xf_index(*cells[0])].font_index]
    struck = [(o, book.font_list[f].struck_out) for o, f in runs]
    if struck != [(6, 1), (12, 0)] or cell_font.struck_out:
        problems.append('XLS: runs %r, cell struck %r' % (struck, cell_font.struck_out))
    colours = {book.colour_map.get(book.font_list[f].colour_index) for _, f in runs}
    colours.add(book.colour_map.get(cell_font.colour_index))
    if colours != {(0, 128, 0)}:
        problems.append('XLS: colours %r' % colours)
class Spans(HTMLParser):
    def __init__(self):
        super().__init__(); self.open, self.found = [], {}
    def handle_starttag(self, tag, attrs):
        if tag == 'span': self.open.append(dict(attrs).get('style', ''))
    def handle_endtag(self, tag):
        if tag == 'span' and self.open: self.open.pop()
    def handle_data(self, data):
        for word in data.split():
            self.found[word] = self.open[-1] if self.open else ''
spans = Spans()
spans.feed(open(sys.argv[2], encoding='utf-8').read())
found = spans.found
if 'line-through' not in found.get('strike', '') or 'line-through' in found.get('mark', ''):
    problems.append('HTML: strike %r' % found.get('strike'))
if 'background-color:RGB(255,255,0)' not in found.get('mark', '').replace(' ', ''):
    problems.append('HTML: mark %r' % found.get('mark'))
if found.get('Green') != '' or found.get('tail') != '':
    problems.append('HTML: plain words %r %r' % (found.get('Green'), found.get('tail')))
print('\n'.join(problems) if problems else 'ok')
)py";

TEST_F(StyledTextCommandLineTest, RunsOfAStyledTextAreCarriedIntoXlsAndHtml) {
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    report = root + "/rich_runs.xml";
    zeltest::WriteTextFile(report,
                           zeltest::ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/host/rich_runs.xml"));
    zeltest::ProcessResult r = Export("Excel_NO", root + "/rich.xls");
    ASSERT_EQ(r.status, 0) << r.errors;
    r = Export("Html", root + "/rich.html");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(Python(kCheckRunsCarried, {root + "/rich.xls", root + "/rich.html"}), "ok\n");
}

// The narrow item (word wrap on) lines, as pdftotext lays them out, are
// whole words of its text in order: no word is cut where a space came
// earlier on the line.
TEST_F(StyledTextCommandLineTest, WrappedLinesKeepTheirWordsWhole) {
    ZEL_REQUIRE_PROGRAM("pdftotext");
    const std::string text =
        "The premium plan costs more but the cut is fair and every customer gets support";
    for (const char* engine : {"", " --set FontRevision=false"}) {
        SCOPED_TRACE(*engine ? "older engine" : "text engine");
        const std::string pdf = root + "/wrap.pdf";
        const zeltest::ProcessResult r = Export("PDF", pdf, engine);
        ASSERT_EQ(r.status, 0) << r.errors;
        const std::string layout = zeltest::RunProgram({"pdftotext", "-layout", "-x", "0", "-y", "90", "-W",
                                                        "140", "-H", "100", pdf, "-"})
                                       .output;
        std::vector<std::string> lines;
        std::string joined;
        size_t start = 0;
        for (size_t end; (end = layout.find('\n', start)) != std::string::npos; start = end + 1) {
            std::string line = layout.substr(start, end - start);
            line.erase(0, line.find_first_not_of(" \f"));
            line.erase(line.find_last_not_of(' ') + 1);
            if (line.empty())
                continue;
            lines.push_back(line);
            joined += (joined.empty() ? "" : " ") + line;
        }
        EXPECT_GE(lines.size(), 4u) << layout;
        EXPECT_EQ(joined, text) << layout;
        for (const std::string& line : lines)
            EXPECT_LE(line.size(), 20u) << line;
    }
}

} // namespace
