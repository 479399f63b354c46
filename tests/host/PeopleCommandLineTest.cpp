// The host's command line as a person uses it, from a folder the allowed
// folders do not list: the format follows the output name, --out - writes
// standard output, --data names the rows of a query by file (delimited or an
// XML data set), a ZRF page document is exported again, and every failure
// is a sentence naming the person's own file. Each file written is read back
// by an independent reader (pdftotext, Python).

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CommandLineTestSupport.h"
#include "host/CommandLineInputs.h"

namespace {

// The order ids of a page-text export (UTF-16 with its mark), in order.
const char* const kOrderIds = R"(
import re, sys
raw = open(sys.argv[1], 'rb').read()
assert raw[:2] == b'\xff\xfe', raw[:2]
print(' '.join(c for c in re.split(r'[\t\r\n\f]', raw[2:].decode('utf-16-le')) if re.fullmatch(r'O\d+', c)))
)";

// The example's rows as an XML data set: rows of Col elements by column id.
const char* const kWriteXmlDataset = R"(
import csv, sys
from xml.sax.saxutils import escape, quoteattr
names = ['ORDER_ID', 'REGION', 'CUSTOMER', 'ORDER_DATE', 'AMOUNT']
with open(sys.argv[2], 'w', encoding='utf-8') as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<Dataset><ColumnInfo/><Rows>\n')
    for row in csv.reader(open(sys.argv[1], encoding='utf-8', newline='')):
        f.write('<Row>' + ''.join('<Col id=%s>%s</Col>' % (quoteattr(n), escape(v)) for n, v in zip(names, row)) + '</Row>\n')
    f.write('</Rows></Dataset>\n')
)";

class PeopleCommandLineTest : public host_test::CommandLineTest {
protected:
    void SetUp() override {
        CommandLineTest::SetUp();
        // The allowed folders list only a folder of their own: what the
        // command line names is read because it named it.
        const std::string conf = root + "/cfg/ZelViewer/allowed-folders.conf";
        std::filesystem::create_directories(root + "/allowed");
        zeltest::WriteTextFile(conf, root + "/allowed\n");
        ::chmod(conf.c_str(), 0600);
        std::filesystem::create_directories(root + "/work");
        report = root + "/work/orders.xml";
        csv = root + "/work/orders.csv";
        std::filesystem::copy_file(std::string(ZEL_EXAMPLES_DIR) + "/orders_by_region.xml", report);
        std::filesystem::copy_file(std::string(ZEL_EXAMPLES_DIR) + "/orders_by_region.csv", csv);
    }
    zeltest::ProcessResult Run(const std::string& options) const {
        return RunHost("--quiet --report " + zeltest::ShellQuote(report) + " " + options);
    }
    // The order ids of the CSV file, as the report lists them: by region
    // in order of first appearance.
    std::string WantedIds() const {
        return Python(R"(
import csv, sys
regions = {}
for r in csv.reader(open(sys.argv[1], encoding='utf-8', newline='')):
    regions.setdefault(r[1], []).append(r[0])
print(' '.join(i for ids in regions.values() for i in ids))
)",
                      {csv});
    }
    std::string report, csv;
};

TEST_F(PeopleCommandLineTest, TheFormatFollowsTheOutputNameAndDataComesByFile) {
    ZEL_REQUIRE_PROGRAM("pdftotext");
    const std::string wanted = WantedIds();
    // No --format: .pdf is PDF; the data file by the query's id.
    zeltest::ProcessResult r =
        Run("--data ORDERS=" + zeltest::ShellQuote(csv) + " --out " + zeltest::ShellQuote(root + "/o.pdf"));
    ASSERT_EQ(r.status, 0) << r.errors;
    const std::string pdf =
        zeltest::RunCommand("pdftotext -enc UTF-8 " + zeltest::ShellQuote(root + "/o.pdf") + " -");
    EXPECT_NE(pdf.find("Orders by region"), std::string::npos) << pdf;
    EXPECT_NE(pdf.find("O060"), std::string::npos) << pdf;
    // The only query needs no name; Text without .txt gets .txt, not a workbook.
    r = Run("--data " + zeltest::ShellQuote(csv) + " --format Text --out " +
            zeltest::ShellQuote(root + "/pages"));
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(Python(kOrderIds, {root + "/pages.txt"}), wanted);
    EXPECT_FALSE(std::filesystem::exists(root + "/pages"));
    // The same rows as an XML data set with its own declaration.
    Python(kWriteXmlDataset, {csv, root + "/work/orders_rows.xml"});
    r = Run("--data ORDERS=" + zeltest::ShellQuote(root + "/work/orders_rows.xml") + " --out " +
            zeltest::ShellQuote(root + "/xml.txt"));
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(Python(kOrderIds, {root + "/xml.txt"}), wanted);
    // The control's own form still works, and turns on local data itself.
    r = Run("--data " + zeltest::ShellQuote("ORDERS#\"LRfile:" + csv + "\"") + " --out " +
            zeltest::ShellQuote(root + "/own.txt"));
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(Python(kOrderIds, {root + "/own.txt"}), wanted);
}

TEST_F(PeopleCommandLineTest, StandardOutputAndAPageDocumentExportedAgain) {
    ZEL_REQUIRE_PROGRAM("pdftotext");
    // --out - with PDF: the file on standard output, nothing named "-".
    zeltest::ProcessResult r =
        RunHost("--quiet --report " + zeltest::ShellQuote(report) + " --data " + zeltest::ShellQuote(csv) +
                " --format PDF --out - > " + zeltest::ShellQuote(root + "/piped.pdf"));
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_FALSE(std::filesystem::exists(root + "/-.pdf"));
    EXPECT_NE(
        zeltest::RunCommand("pdftotext " + zeltest::ShellQuote(root + "/piped.pdf") + " -").find("O060"),
        std::string::npos);
    // Text to standard output is page text, not a workbook.
    r = RunHost("--quiet --report " + zeltest::ShellQuote(report) + " --data " + zeltest::ShellQuote(csv) +
                " --format Text --out - > " + zeltest::ShellQuote(root + "/piped.txt"));
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(Python(kOrderIds, {root + "/piped.txt"}), WantedIds());
    // A ZRF page document written by one run is the --report of the next.
    r = Run("--data " + zeltest::ShellQuote(csv) + " --out " + zeltest::ShellQuote(root + "/pages.zrf"));
    ASSERT_EQ(r.status, 0) << r.errors;
    r = RunHost("--quiet --report " + zeltest::ShellQuote(root + "/pages.zrf") + " --out " +
                zeltest::ShellQuote(root + "/again.pdf"));
    ASSERT_EQ(r.status, 0) << r.errors;
    const std::string pdf =
        zeltest::RunCommand("pdftotext " + zeltest::ShellQuote(root + "/again.pdf") + " -");
    EXPECT_NE(pdf.find("page 2 / 2"), std::string::npos) << pdf;
    EXPECT_NE(pdf.find("O060"), std::string::npos) << pdf;
}

// Page documents that cannot be read: the run fails, and the person reads
// the document's own message once, with no file written.
TEST_F(PeopleCommandLineTest, APageDocumentThatCannotBeReadFailsTheRun) {
    const std::string w = root + "/broken/";
    std::filesystem::create_directories(w);
    const std::string made = Python(R"py(
import sys, zlib
w = sys.argv[1]
open(w + 'open.zrf', 'wb').write(zlib.compress(b'<Doc pagecount="1"><Page>'))
open(w + 'short.zrf', 'wb').write(zlib.compress(b'<Doc pagecount="1"><Page/></Doc>')[:12])
open(w + 'text.zrf', 'wb').write(zlib.compress(b'not a page document'))
print('made')
)py",
                                    {w});
    ASSERT_NE(made.find("made"), std::string::npos) << made;
    for (const char* name : {"open.zrf", "short.zrf", "text.zrf"}) {
        SCOPED_TRACE(name);
        const std::string out = root + "/" + name + ".pdf";
        const zeltest::ProcessResult r = RunHost("--quiet --report " + zeltest::ShellQuote(w + name) +
                                                 " --out " + zeltest::ShellQuote(out));
        EXPECT_EQ(r.status, 1) << r.errors;
        const std::string message =
            "the ZRF document " + w + name + " cannot be read: ERROR:ZRF FILE LOAD FAIL";
        const size_t at = r.errors.find(message);
        EXPECT_NE(at, std::string::npos) << r.errors;
        EXPECT_EQ(r.errors.find("ERROR:ZRF FILE LOAD FAIL", r.errors.find("ERROR:ZRF FILE LOAD FAIL") + 1),
                  std::string::npos)
            << "shown more than once: " << r.errors;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST_F(PeopleCommandLineTest, ProgressMovesWithThePages) {
    const zeltest::ProcessResult r =
        RunHost("--report " + zeltest::ShellQuote(report) + " --data " + zeltest::ShellQuote(csv) +
                " --out " + zeltest::ShellQuote(root + "/p.pdf") + " 2>&1 | cat >&2");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(r.errors.find("Page 1 / 2\n"), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find("Page 2 / 2\n"), std::string::npos) << r.errors;
    EXPECT_EQ(r.errors.find('\r'), std::string::npos) << r.errors;
}

// Each wrong input and the sentence the person gets: the exit status, a
// piece of the message, and never an internal frame or a temp path.
TEST_F(PeopleCommandLineTest, MessagesNameThePersonsFile) {
    zeltest::WriteTextFile(root + "/work/empty.xml", "");
    zeltest::WriteTextFile(root + "/work/binary.xml", std::string("\x7f"
                                                                  "ELF\x02\x01\x01\0\0\0",
                                                                  10));
    zeltest::WriteTextFile(root + "/work/page.xml",
                           "<?xml version=\"1.0\"?>\n<!-- a page -->\n<html><body/></html>");
    zeltest::WriteTextFile(
        root + "/work/two.xml",
        "<ZelReport><SQLInfo id=\"A\" type=\"db\"/><SQLInfo id=\"B\" type=\"db\"/></ZelReport>");
    zeltest::WriteTextFile(root + "/work/rows.json", "[]");
    zeltest::WriteTextFile(
        root + "/work/subset.xml",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE ZelReport [ <!ENTITY a \"b\"> ]>\n<ZelReport/>");
    zeltest::WriteTextFile(root + "/work/v20.xml",
                           "<?xml version=\"1.0\"?>\n<ZelReport VERSION=\"2.0\"><General/></ZelReport>");
    const std::string w = root + "/work/";
    struct Case {
        std::string options;
        int status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"--report " + w + "missing.xml --out x.pdf", 1,
         "cannot read the report definition " + w + "missing.xml: there is no such file"},
        {"--report " + w + "empty.xml --out x.pdf", 1, "the report definition " + w + "empty.xml is empty"},
        {"--report " + w + "binary.xml --out x.pdf", 1,
         w + "binary.xml is not a report definition: it is not XML"},
        {"--report " + w + "page.xml --out x.pdf", 1, "its top element is <html>, not <ZelReport>"},
        {"--report " + w + "subset.xml --out x.pdf", 1,
         "The report definition is refused: entities, and a document type declaration with an internal "
         "subset"},
        {"--report " + w + "v20.xml --out x.pdf", 1,
         "ZelViewer4: ActiveX Version은 ZelReport v2.0으로 작성된 파일을 지원하지 않습니다.\n"},
        {"--report " + root + "/work --out x.pdf", 1,
         "cannot read the report definition " + root + "/work: it is a folder"},
        {"--report " + report + " --database SQLite3:" + w + "none.db --out x.pdf", 1,
         "cannot open the database " + w + "none.db: there is no such file"},
        {"--report " + report + " --data ORDERS=" + w + "none.csv --out x.pdf", 1,
         "cannot read the data file " + w + "none.csv: there is no such file"},
        {"--report " + report + " --data " + w + "rows.json --out x.pdf", 2, "cannot be told from the name"},
        {"--report " + w + "two.xml --data " + csv + " --out x.pdf", 2,
         "names no query, and the report has 2 (A, B): give --data QUERY=FILE"},
        {"--report " + report + " --out " + root + "/x.unknown", 2,
         "cannot be told from its name; give --format"},
        {"--report " + report + " --out - --out -", 2, "only one --out may be -"},
        {"--report " + report + " --data ORDERS=" + w + "broken.xml --out " + root + "/x.pdf", 1,
         "the data file " + w + "broken.xml is not an XML data set"},
    };
    zeltest::WriteTextFile(w + "broken.xml", "<Dataset><Rows><Row>");
    for (const Case& c : cases) {
        const zeltest::ProcessResult r = RunHost("--quiet " + c.options);
        EXPECT_EQ(r.status, c.status) << c.options << "\n" << r.errors;
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.options << "\n" << r.errors;
        EXPECT_EQ(r.errors.find("[FILE]"), std::string::npos) << r.errors;
        EXPECT_EQ(r.errors.find("cmdline-"), std::string::npos) << r.errors;
        EXPECT_EQ(r.errors.find("Code="), std::string::npos) << r.errors;
    }
}

// Every option name the control's export manager takes is a format of the
// command line.
TEST_F(PeopleCommandLineTest, EveryExportOptionNameIsAFormat) {
    const std::string listed = RunHost("--list-formats").output;
    for (const char* name :
         {"Excel_Text", "EXCEL_TEXT_NO", "EXCEL_TEXT_NO_OMIT", "Excel_Data", "EXCEL_NO_ADJ", "Excel_NO_FOR",
          "Excel_NO_FOR_ADJ", "EXCEL_NO_OMIT_ADJ", "EXCEL_NO_OMIT_FOR", "EXCEL_NO_OMIT_FOR_ADJ", "Hcell_ADJ",
          "Hcell_NO_FOR", "HCELL_NO_OMIT", "HCELL_NO_OMIT_FOR"})
        EXPECT_NE(listed.find(std::string("  ") + name + " "), std::string::npos) << name;
    const zeltest::ProcessResult r =
        Run("--data " + zeltest::ShellQuote(csv) + " --format Excel_NO_FOR --out " +
            zeltest::ShellQuote(root + "/one.xls"));
    ASSERT_EQ(r.status, 0) << r.errors;
    // An Excel 97-2003 workbook is an OLE compound file.
    EXPECT_EQ(zeltest::ReadTextFile(root + "/one.xls").substr(0, 4), "\xD0\xCF\x11\xE0");
}

// A data file that only the definition's data source names, outside the
// allowed folders: refused, and the message says which file decides and
// what it allows.
TEST_F(PeopleCommandLineTest, ARefusedDataFileNamesTheFileThatDecides) {
    std::filesystem::create_directories(root + "/elsewhere");
    const std::string elsewhere = root + "/elsewhere/orders.csv";
    std::filesystem::copy_file(csv, elsewhere);
    const zeltest::ProcessResult r =
        Run("--set isLocalData=true --set " +
            zeltest::ShellQuote("datasource=ORDERS#\"LRfile:" + elsewhere + "\"") + " --format Text --out " +
            zeltest::ShellQuote(root + "/refused.txt"));
    EXPECT_NE(r.status, 0) << r.errors;
    EXPECT_NE(r.errors.find("outside the allowed folders"), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find(root + "/cfg/ZelViewer/allowed-folders.conf"), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find("which allows " + root + "/allowed"), std::string::npos) << r.errors;
}

TEST(CommandLineInputs, DatabaseFormsAndOutputNames) {
    struct Case {
        std::string value, provider, source, user, password, problem;
    };
    const std::vector<Case> cases = {
        {"PostgreSQL:db.example:5433/sales", "PostgreSQL", "db.example:5433/sales", "", "", ""},
        {"PostgreSQL:Server=h;Port=5432;Database=s", "PostgreSQL", "Server=h;Port=5432;Database=s", "", "",
         ""},
        {"ODBC:DSN=sales", "ODBC", "DSN=sales", "", "", ""},
        {"postgresql://ann:s%40cret@db.example:5433/sales?sslmode=require", "PostgreSQL",
         "Server=db.example;Port=5433;Database=sales;sslmode=require", "ann", "s@cret", ""},
        {"postgres://[::1]/ledger", "PostgreSQL", "Server=::1;Database=ledger", "", "", ""},
        {"postgresql:///ledger", "PostgreSQL", "Server=localhost;Database=ledger", "", "", ""},
        {"postgresql://host:99999/x", "", "", "", "", "is no number from 1 to 65535"},
        {"postgresql://host/", "", "", "", "", "names no database"},
        {"sales.db", "", "", "", "", "needs <provider>:<source>"},
    };
    for (const Case& c : cases) {
        host_cli::DatabaseOption option;
        const std::string problem = host_cli::ParseDatabaseOption(c.value, option);
        if (!c.problem.empty()) {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.value << ": " << problem;
            continue;
        }
        EXPECT_EQ(problem, "") << c.value;
        EXPECT_EQ(option.provider, c.provider) << c.value;
        EXPECT_EQ(option.source, c.source) << c.value;
        EXPECT_EQ(option.user, c.user) << c.value;
        EXPECT_EQ(option.password, c.password) << c.value;
    }
    EXPECT_EQ(host_cli::FormatForExtension("a/b.PDF"), "PDF");
    EXPECT_EQ(host_cli::FormatForExtension("pages.tiff"), "Image");
    EXPECT_EQ(host_cli::FormatForExtension("x.hml"), "Hwpml");
    EXPECT_EQ(host_cli::FormatForExtension("dir.v2/noext"), "");
    EXPECT_EQ(host_cli::XmlDatasetText("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<D/>"), "\n<D/>");
}

} // namespace
