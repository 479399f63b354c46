// The workbook exports (XLSX, XLS and Hancell) through the command line, each
// file read back by independent readers (openpyxl, xlrd, the package's own
// XML, LibreOffice headless with pdfinfo): masked numbers stay number cells
// carrying their mask as the number format in the paged and unpaged
// formats alike, sums included; the package parts carry the names readers
// look for; a definition without margins prints with none, never negative
// ones, and the report's orientation, in the workbooks as in the other
// formats that write a page set-up; and LibreOffice prints each sample
// report's workbooks on as many pages as the PDF export has, give or take
// one; and every cell of every workbook keeps the value the page shows.

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLineTestSupport.h"
#include "support/TestProcess.h"

namespace workbook_command_line_test {

// The page margins that the HML, ZRF, DOCX, RTF and ODT files of argv[1]
// (the stem) give: how many of the four each writes, each at least 0.
const char* const kOtherMargins = R"PY(
import re, sys, zipfile, zlib
stem = sys.argv[1]
def count(name, values):
    bad = [v for v in values if float(v) < 0]
    return '%s %s' % (name, 'negative %r' % bad if bad else len(values))
hml = open(stem + '.hml', encoding='utf-8').read()
m = re.search(r'<PAGEMARGIN([^>]*)>', hml).group(1)
found = [count('hml', re.findall(r'(?:Left|Right|Top|Bottom)="(-?[0-9.]+)"', m))]
zrf = zlib.decompress(open(stem + '.zrf', 'rb').read()).decode('utf-8')
m = re.search(r'<DocProperty([^>]*)>', zrf).group(1)
found.append(count('zrf', re.findall(r' margin(?:top|bottom|left|right)="(-?[0-9.]+)"', m)))
doc = zipfile.ZipFile(stem + '.docx').read('word/document.xml').decode('utf-8')
m = re.search(r'<w:pgMar([^>]*)>', doc).group(1)
found.append(count('docx', re.findall(r'w:(?:top|right|bottom|left)="(-?[0-9]+)"', m)))
rtf = open(stem + '.rtf', encoding='latin-1').read()
found.append(count('rtf', [v for _, v in re.findall(r'\\marg([lrtb])(-?[0-9]+)', rtf)[:4]]))
odt = zipfile.ZipFile(stem + '.odt').read('styles.xml').decode('utf-8')
m = re.search(r'<style:page-layout-properties([^>]*)>', odt).group(1)
found.append(count('odt', re.findall(r'fo:margin-(?:top|bottom|left|right)="(-?[0-9.]+)', m)))
print(' '.join(found))
)PY";

// The orientation each file of argv[2] (the stem) is written in: the PDF's
// page size, the workbooks' page set-up (openpyxl, and the XLS SETUP record
// through argv[1]'s exportreaders), the RTF, DOCX, ODT and ODS page sizes
// with the landscape flags they carry, and the HML page's flag.
const char* const kOrientations = R"PY(
import re, subprocess, sys, zipfile
sys.path.insert(0, sys.argv[1])
import exportreaders
import openpyxl
stem = sys.argv[2]
def turn(wide):
    return 'landscape' if wide else 'portrait'
found = []
info = subprocess.run(['pdfinfo', stem + '.pdf'], capture_output=True, text=True, check=True).stdout
w, h = map(float, re.search(r'Page size:\s+([0-9.]+) x ([0-9.]+)', info).groups())
found.append('pdf ' + turn(w > h))
found.append('xlsx ' + str(openpyxl.load_workbook(stem + '.xlsx').worksheets[0].page_setup.orientation))
found.append('xls ' + exportreaders.biff_page_setup(stem + '.xls')[1][0])
rtf = open(stem + '.rtf', encoding='latin-1').read()
w, h = (int(re.search(r'\\paper%s(\d+)' % k, rtf).group(1)) for k in 'wh')
found.append('rtf ' + turn(w > h) + (' flag' if '\\landscape' in rtf else ''))
doc = zipfile.ZipFile(stem + '.docx').read('word/document.xml').decode('utf-8')
size = re.search(r'<w:pgSz([^>]*)>', doc).group(1)
w, h = (int(re.search(r'w:%s="(\d+)"' % k, size).group(1)) for k in 'wh')
found.append('docx ' + turn(w > h) + (' flag' if 'w:orient="landscape"' in size else ''))
for kind in ('odt', 'ods'):
    styles = zipfile.ZipFile(stem + '.' + kind).read('styles.xml').decode('utf-8')
    props = re.search(r'<style:page-layout-properties([^>]*)>', styles).group(1)
    w, h = (float(re.search(r'fo:page-%s="([0-9.]+)' % k, props).group(1)) for k in ('width', 'height'))
    found.append(kind + ' ' + turn(w > h) + (' flag' if 'print-orientation="landscape"' in props else ''))
hml = open(stem + '.hml', encoding='utf-8').read()
found.append('hml ' + turn(re.search(r'<PAGEDEF Landscape="(\d)"', hml).group(1) == '1'))
print(' '.join(found))
)PY";

class WorkbookCommandLineTest : public host_test::CommandLineTest {
protected:
    static std::string DataFile(const std::string& name) {
        return std::string(ZEL_TEST_DATA_DIR) + "/xlsx-numbers/" + name;
    }
    static std::string Example(const std::string& name) { return std::string(ZEL_EXAMPLES_DIR) + "/" + name; }

    // What workbook_check.py says about the books; its complaints after it.
    static std::string Check(const std::string& what, const std::vector<std::string>& books) {
        std::vector<std::string> argv = {zeltest::PythonProgram(), DataFile("workbook_check.py"), what};
        argv.insert(argv.end(), books.begin(), books.end());
        const zeltest::ProcessResult r = zeltest::RunProgram(argv);
        return r.output + r.errors;
    }

    // The --format/--out pairs for each format, the files in `books`.
    std::string Outputs(const std::string& stem,
                        const std::vector<std::pair<const char*, const char*>>& formats,
                        std::vector<std::string>& books) const {
        std::string outputs;
        for (const auto& [format, extension] : formats) {
            books.push_back(root + "/" + stem + "." + format + "." + extension);
            outputs += std::string(" --format ") + format + " --out " + zeltest::ShellQuote(books.back());
        }
        return outputs;
    }

    static int PdfPages(const std::string& pdf) {
        const std::string info = zeltest::RunCommand("pdfinfo " + zeltest::ShellQuote(pdf) + " 2>/dev/null");
        const size_t at = info.find("Pages:");
        return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
    }
};

// Every finding line is "ok ...", one for each book.
void ExpectAllOk(const std::string& said, const std::vector<std::string>& books) {
    EXPECT_EQ(said.find("error"), std::string::npos) << said;
    EXPECT_EQ(said.find("Traceback"), std::string::npos) << said;
    size_t oks = 0;
    for (size_t at = said.rfind("ok ", 0) == 0 ? 0 : said.find("\nok "); at != std::string::npos;
         at = said.find("\nok ", at + 1))
        ++oks;
    EXPECT_EQ(oks, books.size()) << said;
}

TEST_F(WorkbookCommandLineTest, MaskedNumbersAreNumberCellsWithTheirMask) {
    ZEL_REQUIRE_PYTHON_MODULE("openpyxl");
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    const std::string data = root + "/masked_numbers.csv";
    std::filesystem::copy_file(DataFile("masked_numbers.csv"), data);
    std::vector<std::string> books;
    const std::string outputs = Outputs(
        "masked", {{"Xlsx", "xlsx"}, {"Xlsx_no", "xlsx"}, {"Excel", "xls"}, {"Hcell", "cell"}}, books);
    const zeltest::ProcessResult r = RunHost(
        "--report " + zeltest::ShellQuote(DataFile("masked_numbers.xml")) + " --set isLocalData=true --set " +
        zeltest::ShellQuote("datasource=ROWS#\"LRfile:" + data + "\"") + outputs);
    ASSERT_EQ(r.status, 0) << r.errors;
    ExpectAllOk(Check("numbers", books), books);
    // The definition gives no margins and a landscape A4 page.
    ExpectAllOk(Check("setup", books), books);
    const std::vector<std::string> packages = {books[0], books[1]};
    ExpectAllOk(Check("parts", packages), packages);
}

// The orientation is read alike in every letter case, by the page layout
// and every writer: "portrait" gives portrait pages and sheets everywhere,
// "LANDSCAPE" landscape ones with every format's landscape flag.
TEST_F(WorkbookCommandLineTest, TheOrientationReadsAlikeInEveryLetterCase) {
    ZEL_REQUIRE_PYTHON_MODULE("openpyxl");
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    ZEL_REQUIRE_PROGRAM("pdfinfo");
    const std::string data = root + "/masked_numbers.csv";
    std::filesystem::copy_file(DataFile("masked_numbers.csv"), data);
    const std::string definition = zeltest::ReadTextFile(DataFile("masked_numbers.xml"));
    const std::string given = "orientation=\"Landscape\"";
    ASSERT_NE(definition.find(given), std::string::npos);
    const struct {
        const char* orientation;
        const char* found;
    } cases[] = {
        {"portrait", "pdf portrait xlsx portrait xls portrait rtf portrait docx portrait odt portrait ods "
                     "portrait hml portrait"},
        {"LANDSCAPE", "pdf landscape xlsx landscape xls landscape rtf landscape flag docx landscape flag odt "
                      "landscape flag ods landscape flag hml landscape"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        std::string text = definition;
        text.replace(text.find(given), given.size(), std::string("orientation=\"") + c.orientation + "\"");
        const std::string stem = root + "/" + c.orientation;
        zeltest::WriteTextFile(stem + ".xml", text);
        std::string outputs;
        for (const auto& [format, extension] :
             std::vector<std::pair<const char*, const char*>>{{"PDF", "pdf"},
                                                              {"Xlsx", "xlsx"},
                                                              {"Excel", "xls"},
                                                              {"Rtf", "rtf"},
                                                              {"Docx", "docx"},
                                                              {"Odt", "odt"},
                                                              {"Ods", "ods"},
                                                              {"Hwpml", "hml"}})
            outputs +=
                std::string(" --format ") + format + " --out " + zeltest::ShellQuote(stem + "." + extension);
        const zeltest::ProcessResult r = RunHost(
            "--quiet --report " + zeltest::ShellQuote(stem + ".xml") + " --set isLocalData=true --set " +
            zeltest::ShellQuote("datasource=ROWS#\"LRfile:" + data + "\"") + outputs);
        ASSERT_EQ(r.status, 0) << r.errors;
        EXPECT_EQ(Python(kOrientations, {std::string(ZEL_TEST_DATA_DIR) + "/../conformance", stem}),
                  std::string(c.found) + "\n");
    }
}

// The conformance fixture's workbook, with shapes as drawings and pictures
// as media, a sheet per page: each part is named as readers expect.
TEST_F(WorkbookCommandLineTest, PackagePartsFollowTheConventions) {
    const std::string fixture = std::string(ZEL_TEST_DATA_DIR) + "/conformance/";
    const std::string data = root + "/conformance.csv";
    std::filesystem::copy_file(fixture + "conformance.csv", data);
    std::vector<std::string> books;
    const std::string outputs = Outputs("conformance", {{"Xlsx", "xlsx"}}, books);
    const zeltest::ProcessResult r =
        RunHost("--report " + zeltest::ShellQuote(fixture + "conformance.xml") +
                " --set isLocalData=true --set Excel.SheetPerPage=true --set " +
                zeltest::ShellQuote("datasource=ROWS#\"LRfile:" + data + "\"") + outputs);
    ASSERT_EQ(r.status, 0) << r.errors;
    const std::string said = Check("parts", books);
    ExpectAllOk(said, books);
    const std::string entries = zeltest::RunCommand("unzip -Z1 " + zeltest::ShellQuote(books[0]));
    for (const char* part : {"xl/worksheets/sheet1.xml", "xl/drawings/drawing1.xml", "xl/media/image1.png"})
        EXPECT_NE(entries.find(part), std::string::npos) << part << "\n" << entries;
}

// The sample reports (and the conformance fixture), as LibreOffice prints
// their workbooks: as many pages as the PDF export, none of them blank, a
// page wider than the paper (the chart gallery's own size, the fixture's
// items past the page's edge) made smaller to the paper's width rather than
// cut into pages across; the chart gallery's drawings in the proportions the
// PDF gives them; and margins of 0 where the report gives none.
TEST_F(WorkbookCommandLineTest, SampleReportsPrintLikeTheirPdf) {
    ZEL_REQUIRE_PROGRAM("soffice");
    ZEL_REQUIRE_PROGRAM("pdfinfo");
    ZEL_REQUIRE_PROGRAM("pdftoppm");
    ZEL_REQUIRE_PROGRAM("sqlite3");
    ZEL_REQUIRE_PYTHON_MODULE("openpyxl");
    for (const char* file :
         {"orders_by_region.csv", "charts_by_region_regions.csv", "charts_by_region_sales.csv",
          "chart_gallery_sales.csv", "chart_gallery_gaps.csv", "chart_gallery_prices.csv",
          "chart_gallery_points.csv", "items_showcase.csv", "items_logo.png"})
        std::filesystem::copy_file(Example(file), root + "/" + file);
    // The items' PICTURE cells hold the picture itself, as scripts/run gives
    // it: its pictures at the page's right edge, which at the sheet's own
    // scale reached a hair past the last column and printed a blank page.
    ASSERT_EQ(zeltest::RunShell(
                  "cd " + zeltest::ShellQuote(root) +
                  " && sed -i \"s|,logo,|,<ZEL^BLOB>BASE64_$(base64 -w0 items_logo.png)</ZEL^BLOB>,|\" "
                  "items_showcase.csv && grep -q ZEL^BLOB items_showcase.csv")
                  .status,
              0);
    const std::string fixture = std::string(ZEL_TEST_DATA_DIR) + "/conformance/";
    for (const char* file : {"conformance.xml", "conformance.csv", "picture.png", "picture.jpg"})
        std::filesystem::copy_file(fixture + file, root + "/" + file);
    const std::string database = root + "/sales_ledger.db";
    ASSERT_EQ(zeltest::RunShell("sqlite3 " + zeltest::ShellQuote(database) + " < " +
                                zeltest::ShellQuote(Example("sales_ledger.sql")))
                  .status,
              0);
    const std::vector<std::pair<const char*, const char*>> formats = {
        {"PDF", "pdf"}, {"Xlsx", "xlsx"}, {"Excel", "xls"}, {"Ods", "ods"}};
    const auto files = [&](const std::string& pairs) {
        return " --set isLocalData=true --set " + zeltest::ShellQuote("datasource=" + pairs);
    };
    const auto file = [&](const char* id, const char* name) {
        return std::string(id) + "#\"LRfile:" + root + "/" + name + "\"#";
    };
    struct Sample {
        const char* name;
        std::string definition;
        std::string source;
        // A4 portrait without margins, which the set-up check expects.
        bool portraitA4;
    };
    const std::vector<Sample> samples = {
        {"orders_by_region", Example("orders_by_region.xml"), files(file("ORDERS", "orders_by_region.csv")),
         true},
        {"sales_ledger", Example("sales_ledger.xml"),
         " --database " + zeltest::ShellQuote("SQLite3:" + database), true},
        {"charts_by_region", Example("charts_by_region.xml"),
         files(file("REGIONS", "charts_by_region_regions.csv") + file("SALES", "charts_by_region_sales.csv")),
         true},
        {"chart_gallery", Example("chart_gallery.xml"),
         files(file("SALES", "chart_gallery_sales.csv") + file("GAPS", "chart_gallery_gaps.csv") +
               file("PRICES", "chart_gallery_prices.csv") + file("POINTS", "chart_gallery_points.csv")),
         false},
        {"items_showcase", Example("items_showcase.xml"),
         " --data " + zeltest::ShellQuote("ITEMS=" + root + "/items_showcase.csv") + " --arg " +
             zeltest::ShellQuote("REGION#north#PICTURE_DIR#" + root),
         false},
        {"conformance", root + "/conformance.xml", files(file("ROWS", "conformance.csv")), false},
    };
    std::vector<std::string> workbooks;
    std::vector<std::string> portrait;
    for (const Sample& sample : samples) {
        std::vector<std::string> written;
        const zeltest::ProcessResult r = RunHost("--report " + zeltest::ShellQuote(sample.definition) +
                                                 sample.source + Outputs(sample.name, formats, written));
        ASSERT_EQ(r.status, 0) << sample.name << "\n" << r.errors;
        workbooks.insert(workbooks.end(), written.begin() + 1, written.end());
        if (sample.portraitA4)
            portrait.insert(portrait.end(), written.begin() + 1, written.begin() + 3);
    }
    ExpectAllOk(Check("setup-portrait", portrait), portrait);

    // The other formats that write a page set-up, for the same report.
    const zeltest::ProcessResult others =
        RunHost("--report " + zeltest::ShellQuote(Example("orders_by_region.xml")) + samples[0].source +
                " --format Hwpml --out " + zeltest::ShellQuote(root + "/orders.hml") +
                " --format Zrf --out " + zeltest::ShellQuote(root + "/orders.zrf") + " --format Docx --out " +
                zeltest::ShellQuote(root + "/orders.docx") + " --format Rtf --out " +
                zeltest::ShellQuote(root + "/orders.rtf") + " --format Odt --out " +
                zeltest::ShellQuote(root + "/orders.odt"));
    ASSERT_EQ(others.status, 0) << others.errors;
    EXPECT_EQ(Python(kOtherMargins, {root + "/orders"}), "hml 4 zrf 4 docx 4 rtf 4 odt 4\n");

    // One LibreOffice run converts every workbook; each PDF is named after
    // its workbook's stem, which holds the format.
    const std::string printed = root + "/printed";
    std::string command = "cd " + zeltest::ShellQuote(root) +
                          " && timeout 600 soffice --headless --norestore " +
                          "-env:UserInstallation=file://" + root + "/lo-profile --convert-to pdf --outdir " +
                          zeltest::ShellQuote(printed);
    for (const std::string& book : workbooks)
        command += " " + zeltest::ShellQuote(book);
    const zeltest::ProcessResult converted = zeltest::RunShell(command + " 2>&1");
    ASSERT_EQ(converted.status, 0) << converted.output;

    // Page count, blank pages and the inked box's proportions of each PDF.
    std::vector<std::string> argv = {zeltest::PythonProgram(),
                                     std::string(ZEL_TEST_DATA_DIR) + "/sheet-print/printed_pages.py"};
    for (const Sample& sample : samples) {
        argv.push_back(root + "/" + sample.name + ".PDF.pdf");
        for (const char* format : {"Xlsx", "Excel", "Ods"})
            argv.push_back(printed + "/" + sample.name + "." + format + ".pdf");
    }
    const zeltest::ProcessResult measured = zeltest::RunProgram(argv);
    ASSERT_EQ(measured.status, 0) << measured.output << measured.errors;
    struct Look {
        int pages = -1;
        std::string blank;
        double aspect = 0;
    };
    std::map<std::string, Look> looks;
    std::istringstream lines(measured.output);
    for (std::string name, pagesWord, blankWord, aspectWord; lines >> name >> pagesWord;) {
        Look look;
        lines >> look.pages >> blankWord >> look.blank >> aspectWord >> look.aspect;
        looks[name] = look;
    }
    for (const Sample& sample : samples) {
        const Look pdf = looks[std::string(sample.name) + ".PDF.pdf"];
        ASSERT_GT(pdf.pages, 0) << sample.name << "\n" << measured.output;
        for (const char* format : {"Xlsx", "Excel", "Ods"}) {
            const Look sheet = looks[std::string(sample.name) + "." + format + ".pdf"];
            EXPECT_EQ(sheet.pages, pdf.pages) << sample.name << " " << format << "\n" << measured.output;
            EXPECT_EQ(sheet.blank, "-") << sample.name << " " << format << "\n" << measured.output;
        }
    }
    // Pies stay round: the gallery's columns are as wide as the PDF's
    // points in the reader, and its drawings with them.
    const double aspect = looks["chart_gallery.PDF.pdf"].aspect;
    for (const char* format : {"Xlsx", "Ods"})
        EXPECT_NEAR(looks[std::string("chart_gallery.") + format + ".pdf"].aspect / aspect, 1.0, 0.02)
            << format << "\n"
            << measured.output;
}

// Every cell of the sample reports, of the masked-number fixtures and of
// the values fixture (fractions below one, leading-zero codes, an unmasked
// 128.50, swapped separators, a 9,000-character text, a crosstab sum, a
// title that starts with digits), read back from every workbook format by
// xlrd, openpyxl and odfpy: what the page (our PDF) shows as a number is a
// number cell whose format shows it so, and every text is whole.
TEST_F(WorkbookCommandLineTest, EveryCellKeepsTheValueThePageShows) {
    ZEL_REQUIRE_PROGRAM("pdftotext");
    ZEL_REQUIRE_PROGRAM("sqlite3");
    ZEL_REQUIRE_PYTHON_MODULE("openpyxl");
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    ZEL_REQUIRE_PYTHON_MODULE("odf");
    const std::string data = ZEL_TEST_DATA_DIR;
    const auto local = [this](const std::string& file) {
        const std::string copy = root + "/" + std::filesystem::path(file).filename().string();
        if (!std::filesystem::exists(copy))
            std::filesystem::copy_file(file, copy);
        return copy;
    };
    // The --set options that name each query's CSV file.
    const auto csv = [&local](const std::vector<std::pair<std::string, std::string>>& queries) {
        std::string sources;
        for (const auto& [query, file] : queries)
            sources += query + "#\"LRfile:" + local(file) + "\"#";
        return " --set isLocalData=true --set " + zeltest::ShellQuote("datasource=" + sources);
    };
    const std::string database = root + "/sales_ledger.db";
    ASSERT_EQ(zeltest::RunShell("sqlite3 " + zeltest::ShellQuote(database) + " < " +
                                zeltest::ShellQuote(Example("sales_ledger.sql")))
                  .status,
              0);
    struct Report {
        std::string name;
        std::string definition;
        std::string source;
        bool fixture;
    };
    const std::vector<Report> reports = {
        {"values", data + "/workbook-values/values.xml",
         csv({{"ROWS", data + "/workbook-values/values.csv"},
              {"CROSS", data + "/workbook-values/values_cross.csv"}}),
         true},
        {"orders", Example("orders_by_region.xml"), csv({{"ORDERS", Example("orders_by_region.csv")}}),
         false},
        {"ledger", Example("sales_ledger.xml"), " --database " + zeltest::ShellQuote("SQLite3:" + database),
         false},
        {"charts", Example("charts_by_region.xml"),
         csv({{"REGIONS", Example("charts_by_region_regions.csv")},
              {"SALES", Example("charts_by_region_sales.csv")}}),
         false},
        {"masked", DataFile("masked_numbers.xml"), csv({{"ROWS", DataFile("masked_numbers.csv")}}), false},
        {"masks", data + "/ods-setup/masks.xml", csv({{"ROWS", data + "/ods-setup/masks.csv"}}), false},
    };
    const std::vector<std::pair<const char*, const char*>> formats = {
        {"PDF", "pdf"}, {"Excel", "xls"}, {"Hcell", "cell"}, {"Xlsx", "xlsx"}, {"Ods", "ods"}};
    for (const Report& report : reports) {
        SCOPED_TRACE(report.name);
        std::vector<std::string> files;
        const zeltest::ProcessResult r =
            RunHost("--quiet --report " + zeltest::ShellQuote(report.definition) + report.source +
                    Outputs(report.name, formats, files));
        ASSERT_EQ(r.status, 0) << r.errors;
        std::vector<std::string> argv = {zeltest::PythonProgram(), data + "/workbook-values/values_check.py"};
        if (report.fixture)
            argv.push_back("--fixture");
        argv.insert(argv.end(), files.begin(), files.end());
        const zeltest::ProcessResult checked = zeltest::RunProgram(argv);
        const std::vector<std::string> books(files.begin() + 1, files.end());
        ExpectAllOk(checked.output + checked.errors, books);
    }
}

} // namespace workbook_command_line_test
