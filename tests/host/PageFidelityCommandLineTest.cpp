// Every format shows what the PDF of the same run shows. The workbooks (XLS,
// Hancell, XLSX, ODS): a text too long for its box shows its head on one
// line, a number stands where the page puts it, a wrapped text stays
// wrapped, a grey fill stays grey; the files are read back by xlrd, openpyxl and the package XML,
// and LibreOffice's printing of each is laid beside the PDF word by word.
// The drawn page (PDF, picture): a dotted rounded box is dotted as the
// square one is.

#include <filesystem>
#include <string>
#include <vector>

#include "CommandLineTestSupport.h"
#include "support/TestProcess.h"

namespace page_fidelity_command_line_test {

const std::string kData = std::string(ZEL_TEST_DATA_DIR) + "/fidelity";

class PageFidelityCommandLineTest : public host_test::CommandLineTest {
protected:
    bool Export(const std::string& format, const std::string& out) const {
        const zeltest::ProcessResult r =
            RunHost("--quiet --report " + zeltest::ShellQuote(kData + "/fidelity.xml") +
                    " --set isLocalData=true --set " +
                    zeltest::ShellQuote("datasource=ROWS#\"LRfile:" + kData + "/rows.csv\"") + " --format " +
                    format + " --out " + zeltest::ShellQuote(out));
        EXPECT_EQ(r.status, 0) << format << r.output << r.errors;
        return std::filesystem::exists(out);
    }
};

// Each cell's wrap flag and horizontal alignment as the file says, and the
// start of its text.
const char* const kCellLooks = R"py(
import sys, re, zipfile
import xlrd, openpyxl

def show(fmt, name, wrap, align, text):
    print("%s %s wrap=%d align=%s %s" % (fmt, name, wrap, align, text[:14]))

for fmt, path in (("xls", sys.argv[1]), ("cell", sys.argv[2])):
    book = xlrd.open_workbook(path, formatting_info=True)
    sheet = book.sheet_by_index(0)
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            value = sheet.cell_value(r, c)
            text = "%g" % value if isinstance(value, float) else str(value)
            for name, start in (("LONG", "LONGNOTE"), ("NUM", "12345"), ("WRAP", "WRAPNOTE")):
                if text == "grey" and start == "LONGNOTE":
                    xf = book.xf_list[sheet.cell_xf_index(r, c)]
                    print("%s GREY fill=%s" % (fmt, book.colour_map.get(xf.background.pattern_colour_index)))
                if text.startswith(start):
                    xf = book.xf_list[sheet.cell_xf_index(r, c)]
                    align = {0: "general", 1: "left", 2: "center", 3: "right"}.get(xf.alignment.hor_align, "?")
                    show(fmt, name, xf.alignment.text_wrapped, align, text)

sheet = openpyxl.load_workbook(sys.argv[3]).worksheets[0]
for row in sheet.iter_rows():
    for cell in row:
        text = str(cell.value) if cell.value is not None else ""
        for name, start in (("LONG", "LONGNOTE"), ("NUM", "12345"), ("WRAP", "WRAPNOTE")):
            if text.startswith(start):
                show("xlsx", name, 1 if cell.alignment.wrap_text else 0, cell.alignment.horizontal or "general", text)

content = zipfile.ZipFile(sys.argv[4]).read("content.xml").decode()
styles = {m.group(1): m.group(2) for m in re.finditer(r'<style:style style:name="(ce\d+)"(.*?)</style:style>', content)}
for m in re.finditer(r'<table:table-cell[^>]*table:style-name="(ce\d+)"[^>]*>\s*<text:p>([^<]*)', content):
    style, text = styles.get(m.group(1), ""), m.group(2)
    for name, start in (("LONG", "LONGNOTE"), ("NUM", "12345"), ("WRAP", "WRAPNOTE")):
        if text.startswith(start):
            fixed = 'text-align-source="fix"' in style
            align = re.search(r'fo:text-align="(\w+)"', style)
            show("ods", name, 1 if 'fo:wrap-option="wrap"' in style else 0,
                 align.group(1) if fixed and align else "general", text)
)py";

TEST_F(PageFidelityCommandLineTest, ACellShowsWhatItsItemsBoxShows) {
    ZEL_REQUIRE_CHECKER(zeltest::MissingPythonModule("xlrd"));
    ZEL_REQUIRE_CHECKER(zeltest::MissingPythonModule("openpyxl"));
    ZEL_REQUIRE_PROGRAM("soffice");
    ZEL_REQUIRE_PROGRAM("pdftotext");
    const std::vector<std::pair<std::string, std::string>> books = {
        {"Excel", "xls.xls"}, {"Hcell", "hcell.cell"}, {"Xlsx", "xlsx.xlsx"}, {"Ods", "ods.ods"}};
    std::vector<std::string> files;
    for (const auto& [format, file] : books) {
        files.push_back(root + "/" + file);
        ASSERT_TRUE(Export(format, files.back())) << format;
    }
    const std::string looks = Python(kCellLooks, files);
    std::string want;
    for (const std::string fmt : {"xls", "cell", "xlsx", "ods"}) {
        // The long text is whole in its cell but on one line; "start" is
        // the left of a cell to a sheet's reader.
        const std::string left = fmt == "ods" ? "start" : "left";
        want += fmt + " LONG wrap=0 align=" + left + " LONGNOTE-START\n";
        want += fmt + " NUM wrap=0 align=" + left + " 12345\n";
        // The grey fill is the workbook's own palette colour, not the
        // default palette's nearest (white).
        if (fmt == "xls" || fmt == "cell")
            want += fmt + " GREY fill=(230, 230, 230)\n";
        want += fmt + " WRAP wrap=1 align=" + left + " WRAPNOTE words\n";
    }
    EXPECT_EQ(looks, want);

    // As LibreOffice prints each workbook: the head of the long text and the
    // number where the PDF has them, within a few points, and the long
    // text's end nowhere.
    const std::string pdf = root + "/page.pdf";
    ASSERT_TRUE(Export("PDF", pdf));
    // LibreOffice takes a .cell file for what it is inside: a workbook.
    std::filesystem::copy_file(root + "/hcell.cell", root + "/hcell.xls");
    const zeltest::ProcessResult printed = zeltest::RunShell(
        "cd " + zeltest::ShellQuote(root) + " && timeout 120 soffice --headless --norestore " +
        "-env:UserInstallation=file://" + root + "/lo --convert-to pdf xls.xls hcell.xls " +
        "xlsx.xlsx ods.ods");
    ASSERT_EQ(printed.status, 0) << printed.output << printed.errors;
    const char* const kBeside = R"py(
import re, subprocess, sys

def words(path):
    xml = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", path, "-"],
                         capture_output=True, text=True).stdout
    found = {}
    for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>', xml):
        found.setdefault(m.group(4), (float(m.group(1)), (float(m.group(2)) + float(m.group(3))) / 2))
    return found

page = words(sys.argv[1])
for path in sys.argv[2:]:
    printed = words(path)
    for word, tolerance in (("LONGNOTE-START", 4), ("12345", 10)):
        if word not in printed:
            print(path, word, "missing")
        elif abs(printed[word][0] - page[word][0]) > tolerance or abs(printed[word][1] - page[word][1]) > 4:
            print(path, word, "at", printed[word], "the PDF at", page[word])
    if "LONGNOTE-END" in printed:
        print(path, "shows the end of the long text")
print("compared", len(sys.argv) - 2)
)py";
    EXPECT_EQ(
        Python(kBeside, {pdf, root + "/xls.pdf", root + "/hcell.pdf", root + "/xlsx.pdf", root + "/ods.pdf"}),
        "compared 4\n");
}

// The runs of ink along the top side of the square and of the rounded box
// (corners left out), on the page as pdftoppm draws the PDF and in the
// picture export: a dotted outline is many short runs, a solid one one.
TEST_F(PageFidelityCommandLineTest, ADottedRoundedBoxIsDottedAsTheSquareOne) {
    ZEL_REQUIRE_PROGRAM("pdftoppm");
    ZEL_REQUIRE_CHECKER(zeltest::MissingPythonModule("numpy"));
    const std::string pdf = root + "/page.pdf", png = root + "/image.png";
    ASSERT_TRUE(Export("PDF", pdf));
    ASSERT_TRUE(Export("Image", png));
    ASSERT_EQ(zeltest::RunShell("pdftoppm -r 144 -png -singlefile " + zeltest::ShellQuote(pdf) + " " +
                                zeltest::ShellQuote(root + "/pdf"))
                  .status,
              0);
    const char* const kRuns = R"py(
import sys
import numpy as np
from PIL import Image
for path in sys.argv[1:]:
    im = np.array(Image.open(path).convert("L"))
    s = im.shape[1] / 595.0
    counts = []
    for left, right in ((10, 130), (150, 270)):
        # The side's band of rows, the ink of each column in it.
        band = im[int(118 * s):int(123 * s), int((left + 12) * s):int((right - 12) * s)] < 160
        ink = band.any(axis=0)
        counts.append(int(np.sum(ink[1:] & ~ink[:-1]) + (1 if ink[0] else 0)))
    print(" ".join("many" if c >= 8 else str(c) for c in counts))
)py";
    EXPECT_EQ(Python(kRuns, {root + "/pdf.png", png}), "many many\nmany many\n");
}

} // namespace page_fidelity_command_line_test
