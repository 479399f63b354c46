// The ODS export through the host's command line, read back by programs of
// its own: LibreOffice prints each sample report's spreadsheet on as many
// pages as our PDF export has (pdfinfo counts both), and odfpy reads the
// page layout back; a table of number masks shows in LibreOffice's
// rendering of the ODS and XLS files what our PDF export shows (pdftotext),
// the cells read by odfpy and xlrd numbers where a number format can show
// the mask's separators, texts where none can; and the no-paging and
// omitting variants of every format keep or leave out the page's own items
// alike, as the conformance readers find the texts.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CommandLineTestSupport.h"

namespace {

const std::string kData = std::string(ZEL_TEST_DATA_DIR) + "/ods-setup";
const std::string kReaders = std::string(ZEL_EXAMPLES_DIR) + "/../tests/conformance";

// The page count of each PDF file (argv[1:]), one a line.
const char* const kPageCounts = R"(
import re, subprocess, sys
for path in sys.argv[1:]:
    out = subprocess.run(['pdfinfo', path], capture_output=True, text=True).stdout
    print(re.search(r'^Pages:\s+(\d+)', out, re.M).group(1))
)";

// The page layout of an ODS file's master page as odfpy reads it: width,
// height, orientation and the four margins, in points.
const char* const kPageLayout = R"(
import sys
from odf.opendocument import load
from odf import style
doc = load(sys.argv[1])
def points(v):
    v = v or '0in'
    for unit, f in (('in', 72.0), ('cm', 72 / 2.54), ('mm', 72 / 25.4), ('pt', 1.0)):
        if v.endswith(unit):
            return float(v[:-len(unit)]) * f
    raise ValueError(v)
master = doc.masterstyles.getElementsByType(style.MasterPage)[0]
name = master.getAttribute('pagelayoutname')
layout = [l for l in doc.automaticstyles.getElementsByType(style.PageLayout) if l.getAttribute('name') == name][0]
p = layout.getElementsByType(style.PageLayoutProperties)[0]
vals = [points(p.getAttribute(a)) for a in ('pagewidth', 'pageheight')]
vals += [points(p.getAttribute(a)) for a in ('margintop', 'marginbottom', 'marginleft', 'marginright')]
print(' '.join('%.0f' % v for v in vals[:2]), p.getAttribute('printorientation'),
      ' '.join('%.0f' % v for v in vals[2:]))
)";

class OdsExportCommandLineTest : public host_test::CommandLineTest {
protected:
    std::string Local(const std::string& folder, const std::string& name) {
        const std::string copy = root + "/" + name;
        if (!std::filesystem::exists(copy))
            std::filesystem::copy_file(folder + "/" + name, copy);
        return copy;
    }
    // The host on a report with one CSV file for its query ROWS (or ORDERS),
    // writing the --format/--out pairs of `outputs`.
    zeltest::ProcessResult RunOnCsv(const std::string& report, const std::string& sqlid,
                                    const std::string& csv, const std::string& outputs) {
        std::string options = "--quiet --report " + zeltest::ShellQuote(report);
        if (!csv.empty())
            options += " --set isLocalData=true --set " +
                       zeltest::ShellQuote("datasource=" + sqlid + "#\"LRfile:" + csv + "\"");
        return RunHost(options + outputs);
    }
    static std::string Out(const std::string& format, const std::string& path) {
        return " --format " + format + " --out " + zeltest::ShellQuote(path);
    }
    // LibreOffice's PDF of each file, in the scratch folder under the
    // file's own name with ".pdf".
    std::string ConvertToPdf(const std::vector<std::string>& files) {
        std::string inputs;
        for (const std::string& file : files)
            inputs += " " + zeltest::ShellQuote(file);
        int status = -1;
        const std::string output =
            zeltest::RunCommand("cd " + zeltest::ShellQuote(root) +
                                    " && soffice --headless --norestore -env:UserInstallation=file://" +
                                    root + "/lo-profile --convert-to pdf --outdir " +
                                    zeltest::ShellQuote(root + "/lo") + inputs + " 2>&1",
                                &status);
        return status == 0 ? std::string() : output;
    }
    std::string Converted(const std::string& file) const {
        return root + "/lo/" + std::filesystem::path(file).stem().string() + ".pdf";
    }
};

// Each sample report prints from its spreadsheet page for page as our PDF
// export prints it, whatever its paper, orientation and margins.
TEST_F(OdsExportCommandLineTest, SheetsPrintOnTheReportsPages) {
    ZEL_REQUIRE_PROGRAM("soffice");
    ZEL_REQUIRE_PROGRAM("pdfinfo");
    ZEL_REQUIRE_PROGRAM("sqlite3");
    ZEL_REQUIRE_PYTHON_MODULE("odf");
    struct Sample {
        std::string name;
        std::string report;
        std::string csv;
        std::string database;
        // The page layout odfpy reads back.
        std::string layout;
    };
    const std::string examples = ZEL_EXAMPLES_DIR;
    const std::string database = root + "/sales_ledger.db";
    int built = -1;
    zeltest::RunCommand("sqlite3 " + zeltest::ShellQuote(database) + " < " +
                            zeltest::ShellQuote(examples + "/sales_ledger.sql"),
                        &built);
    ASSERT_EQ(built, 0);
    const std::vector<Sample> samples = {
        {"orders", examples + "/orders_by_region.xml", Local(examples, "orders_by_region.csv"), "",
         "595 842 portrait 0 0 0 0"},
        {"ledger", examples + "/sales_ledger.xml", "", database, "595 842 portrait 0 0 0 0"},
        {"landscape", kData + "/landscape_a5.xml", Local(kData, "landscape_a5.csv"), "",
         "595 420 landscape 30 30 40 40"},
    };
    std::vector<std::string> odsFiles;
    std::vector<std::string> pdfFiles;
    for (const Sample& sample : samples) {
        const std::string ods = root + "/" + sample.name + ".ods";
        const std::string pdf = root + "/" + sample.name + "-ours.pdf";
        const std::string outputs = Out("Ods", ods) + Out("PDF", pdf);
        const zeltest::ProcessResult r =
            sample.database.empty()
                ? RunOnCsv(sample.report, sample.name == "orders" ? "ORDERS" : "ROWS", sample.csv, outputs)
                : RunHost("--quiet --report " + zeltest::ShellQuote(sample.report) + " --database " +
                          zeltest::ShellQuote("SQLite3:" + sample.database) + outputs);
        ASSERT_EQ(r.status, 0) << sample.name << ": " << r.errors;
        EXPECT_EQ(zeltest::TrimmedOutput(Python(kPageLayout, {ods})), sample.layout) << sample.name;
        odsFiles.push_back(ods);
        pdfFiles.push_back(pdf);
    }
    ASSERT_EQ(ConvertToPdf(odsFiles), "");
    std::vector<std::string> all = pdfFiles;
    for (const std::string& ods : odsFiles)
        all.push_back(Converted(ods));
    const std::string counts = Python(kPageCounts, all);
    std::vector<int> pages;
    for (size_t at = 0; at < counts.size();) {
        const size_t end = counts.find('\n', at);
        pages.push_back(std::atoi(counts.substr(at, end - at).c_str()));
        at = end == std::string::npos ? counts.size() : end + 1;
    }
    ASSERT_EQ(pages.size(), 2 * samples.size()) << counts;
    for (size_t k = 0; k < samples.size(); ++k) {
        SCOPED_TRACE(samples[k].name);
        const int ours = pages[k];
        const int printed = pages[k + samples.size()];
        EXPECT_GE(ours, 2);
        EXPECT_LE(std::abs(printed - ours), 1) << "our PDF " << ours << " pages, the sheets " << printed;
    }
}

// The texts every mask of the table shows in our PDF, then in
// LibreOffice's rendering of the ODS and XLS files; the cells stay numbers.
const char* const kMaskCheck = R"(
import subprocess, sys
import xlrd
from odf.opendocument import load
from odf import number, style, table, teletype
want = ['1,235', '1,234.50', '1.234,50', '1,235원', '2026-03-05',
        '-98,765', '-98,765.25', '-98.765,25', '-98,765원', '2026-11-20']
ours, ods_pdf, xls_pdf, ods, xls = sys.argv[1:6]
missing = []
for name, pdf in (('pdf', ours), ('ods', ods_pdf), ('xls', xls_pdf)):
    text = subprocess.run(['pdftotext', '-layout', pdf, '-'], capture_output=True, text=True).stdout
    words = text.split()
    missing += ['%s:%s' % (name, w) for w in want if w not in words]
    # Grouped by spaces, which no spreadsheet locale writes: the text itself.
    missing += ['%s:%s' % (name, w) for w in ('1 234,50', '-98 765,25') if w not in text]
# odfpy: the swapped mask's cell is the number with a German number style.
doc = load(ods)
locales = {}
for s in doc.styles.getElementsByType(number.NumberStyle):
    locales[s.getAttribute('name')] = (s.getAttribute('language'), s.getAttribute('country'))
cell_styles = {s.getAttribute('name'): s.getAttribute('datastylename')
               for s in doc.automaticstyles.getElementsByType(style.Style)}
floats = {}
for cell in doc.getElementsByType(table.TableCell):
    if cell.getAttribute('valuetype') == 'float':
        shown = teletype.extractText(cell)
        floats[shown] = (float(cell.getAttribute('value')),
                         locales.get(cell_styles.get(cell.getAttribute('stylename')), (None, None)))
if floats.get('1.234,50') != (1234.5, ('de', 'DE')):
    missing.append('ods cell %r' % (floats,))
strings = [teletype.extractText(c) for c in doc.getElementsByType(table.TableCell)
           if c.getAttribute('valuetype') == 'string']
if '1 234,50' not in strings or '1 234,50' in floats:
    missing.append('ods text cell %r' % (strings,))
# xlrd: the same cell a number under a German format.
book = xlrd.open_workbook(xls, formatting_info=True)
found = []
for sheet in book.sheets():
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_NUMBER and cell.value == 1234.5:
                found.append(book.format_map[book.xf_list[cell.xf_index].format_key].format_str)
            elif cell.ctype == xlrd.XL_CELL_TEXT and cell.value == '1 234,50':
                found.append('text')
if '[$-407]#,##0.00' not in found or 'text' not in found:
    missing.append('xls formats %r' % found)
print(' '.join(missing) if missing else 'ok')
)";

TEST_F(OdsExportCommandLineTest, MasksShowInSpreadsheetsAsInThePdf) {
    ZEL_REQUIRE_PROGRAM("soffice");
    ZEL_REQUIRE_PROGRAM("pdftotext");
    ZEL_REQUIRE_PYTHON_MODULE("odf");
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    const std::string csv = Local(kData, "masks.csv");
    // Stems of their own: LibreOffice names its PDF files by them.
    const std::string ods = root + "/masks-ods.ods";
    const std::string xls = root + "/masks-xls.xls";
    const std::string pdf = root + "/masks-ours.pdf";
    const zeltest::ProcessResult r =
        RunOnCsv(kData + "/masks.xml", "ROWS", csv, Out("Ods", ods) + Out("Excel", xls) + Out("PDF", pdf));
    ASSERT_EQ(r.status, 0) << r.errors;
    ASSERT_EQ(ConvertToPdf({ods, xls}), "");
    EXPECT_EQ(zeltest::TrimmedOutput(Python(kMaskCheck, {pdf, Converted(ods), Converted(xls), ods, xls})),
              "ok");
}

// How often each marker (argv[2:]) stands among the texts the conformance
// readers find in a file (argv[1], its format in argv[2]).
const char* const kMarkerCounts = R"(
import sys
sys.path.insert(0, sys.argv[1])
import exportreaders
texts = exportreaders.texts_of(sys.argv[2], sys.argv[3])
print(' '.join('%s=%d' % (m, sum(t.count(m) for t in texts)) for m in sys.argv[4:]))
)";

// The "_NO" variants lay the report out as one page and keep the page's own
// items once; the omitting ones ("OMIT", master-page items skipped) leave
// them out, and so keep nothing of a report whose items are all its own.
TEST_F(OdsExportCommandLineTest, NoPagingAndOmittingVariantsAgree) {
    ZEL_REQUIRE_PYTHON_MODULE("odf");
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    ZEL_REQUIRE_PYTHON_MODULE("openpyxl");
    const std::string csv = Local(kData, "masks.csv");
    struct Variant {
        const char* format;
        bool omits;
    };
    const std::vector<Variant> variants = {
        {"EXCEL_NO", false},    {"Xlsx_no", false},           {"Ods_no", false},       {"Html_NO", false},
        {"TEXT_NO", false},     {"EXCEL_NO_OMIT", true},      {"HCELL_NO_OMIT", true}, {"Xlsx_no_omit", true},
        {"TEXT_NO_OMIT", true}, {"EXCEL_TEXT_NO_OMIT", true},
    };
    struct Fixture {
        std::string report;
        std::string csv;
        std::vector<std::string> markers;
        // What a variant that keeps the page's items finds, and one that
        // omits them.
        std::string kept;
        std::string omitted;
    };
    const std::vector<Fixture> fixtures = {
        {kData + "/masks.xml",
         csv,
         {"MASKTITLE", "2026-03-05", "2026-11-20"},
         "MASKTITLE=1 2026-03-05=1 2026-11-20=1",
         "MASKTITLE=0 2026-03-05=1 2026-11-20=1"},
        {kData + "/loose_items.xml",
         "",
         {"LOOSEHEADER", "LOOSEFIRST", "LOOSESECOND"},
         "LOOSEHEADER=1 LOOSEFIRST=1 LOOSESECOND=1",
         "LOOSEHEADER=0 LOOSEFIRST=0 LOOSESECOND=0"},
        // A group that starts a page: one page all the same, its title and
        // its tail once, no second page's.
        {kData + "/group_breaks.xml",
         Local(ZEL_EXAMPLES_DIR, "orders_by_region.csv"),
         {"Orders by region", "O001", "O060", "PAGETAIL", "PAGETAIL 2"},
         "Orders by region=1 O001=1 O060=1 PAGETAIL=1 PAGETAIL 2=0",
         "Orders by region=0 O001=1 O060=1 PAGETAIL=0 PAGETAIL 2=0"},
    };
    for (const Fixture& fixture : fixtures) {
        std::string outputs;
        std::vector<std::string> files;
        for (const Variant& variant : variants) {
            const std::string stem = std::filesystem::path(fixture.report).stem().string();
            const std::string ext = std::string(variant.format).starts_with("EXCEL_TEXT") ? "txt"
                                    : std::string(variant.format).starts_with("EXCEL")    ? "xls"
                                    : std::string(variant.format).starts_with("HCELL")    ? "cell"
                                    : std::string(variant.format).starts_with("Xlsx")     ? "xlsx"
                                    : std::string(variant.format).starts_with("Ods")      ? "ods"
                                    : std::string(variant.format).starts_with("Html")     ? "html"
                                                                                          : "txt";
            files.push_back(root + "/" + stem + "-" + variant.format + "." + ext);
            outputs += Out(variant.format, files.back());
        }
        const zeltest::ProcessResult r = RunOnCsv(fixture.report, "ROWS", fixture.csv, outputs);
        ASSERT_EQ(r.status, 0) << fixture.report << ": " << r.errors;
        for (size_t k = 0; k < variants.size(); ++k) {
            SCOPED_TRACE(std::string(variants[k].format) + " " + fixture.report);
            // The page text of "EXCEL_TEXT_NO_OMIT" is read as text.
            const std::string format = variants[k].format;
            std::vector<std::string> args = {kReaders, files[k],
                                             format.starts_with("EXCEL_TEXT") ? format.substr(6) : format};
            args.insert(args.end(), fixture.markers.begin(), fixture.markers.end());
            EXPECT_EQ(zeltest::TrimmedOutput(Python(kMarkerCounts, args)),
                      variants[k].omits ? fixture.omitted : fixture.kept);
        }
    }
}

} // namespace
