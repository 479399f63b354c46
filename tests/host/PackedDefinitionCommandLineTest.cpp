// Definitions as their authors wrote them, through the host's command line:
// a packed copy (a ".jrf" file, one zlib stream of the XML) of every sample
// report that lays out pages runs as the XML does, whatever its name; a
// damaged one fails with one message naming it; texts reach every format as
// written; and items without a font are drawn in the report's default font
// on every device that draws text.

#include <filesystem>
#include <string>
#include <vector>

#include "CommandLineTestSupport.h"
#include "platform/CxImage.h"
#include "support/ReferencePicture.h"
#include "supporter/Compression.h"

namespace {

namespace fs = std::filesystem;

std::string Example(const std::string& name) {
    return std::string(ZEL_EXAMPLES_DIR) + "/" + name;
}

std::string Packed(const std::string& bytes) {
    int length = 0;
    std::vector<uint8_t> packed =
        DeflateBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()), length);
    return std::string(packed.begin(), packed.begin() + length);
}

// The page count pdfinfo reads, and the text pdftotext reads.
int PdfPages(const std::string& pdf) {
    const std::string info = zeltest::RunCommand("pdfinfo " + zeltest::ShellQuote(pdf) + " 2>&1");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

std::string PdfText(const std::string& pdf) {
    return zeltest::RunCommand("pdftotext -layout " + zeltest::ShellQuote(pdf) + " - 2>&1");
}

// The lines of standard error that are the host's own messages.
std::vector<std::string> HostMessages(const std::string& errors) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < errors.size()) {
        size_t end = errors.find('\n', from);
        if (end == std::string::npos)
            end = errors.size();
        const std::string line = errors.substr(from, end - from);
        if (line.rfind("ZelViewer4:", 0) == 0)
            lines.push_back(line);
        from = end + 1;
    }
    return lines;
}

// The texts each file holds as its own reader sees them (argv[1] the wanted
// texts, one a line; then the files). Prints "<file>: <text>" for each text
// a file lacks, or "ok".
const char* const kCheckTexts = R"py(
import html, re, sys, zipfile
want = open(sys.argv[1], encoding='utf-8').read().split('\n')
def xml_text(data):
    return html.unescape(re.sub(r'<[^>]*>', '\n', data.decode('utf-8')))
def text_of(path):
    ext = path.rsplit('.', 1)[1]
    if ext == 'docx':
        import docx
        d = docx.Document(path)
        parts = [d] + [s.header for s in d.sections] + [s.footer for s in d.sections]
        cells = [p.text for part in parts for t in part.tables for row in t.rows for c in row.cells
                 for p in c.paragraphs]
        return '\n'.join(cells + [p.text for part in parts for p in part.paragraphs])
    if ext in ('pptx', 'odt', 'odp', 'xlsx', 'ods'):
        z = zipfile.ZipFile(path)
        return '\n'.join(xml_text(z.read(n)) for n in z.namelist() if n.endswith('.xml'))
    raw = open(path, 'rb').read()
    if ext == 'html':
        from html.parser import HTMLParser
        class P(HTMLParser):
            out = []
            def handle_data(self, d):
                self.out.append(d)
        p = P()
        p.feed(raw.decode('utf-8'))
        return '\n'.join(p.out)
    if ext == 'hml':
        return xml_text(raw)
    if ext in ('txt', 'hwp'):
        return raw.decode('utf-16-le', 'replace') + '\n' + raw[1:].decode('utf-16-le', 'replace')
    return raw.decode('latin-1')
missing = []
for path in sys.argv[2:]:
    text = re.sub(r'[ \t]+', ' ', text_of(path))
    missing += ['%s: %s' % (path.rsplit('/', 1)[1], w) for w in want if w and w not in text]
print('\n'.join(missing) if missing else 'ok')
)py";

class PackedDefinitionCommandLineTest : public host_test::CommandLineTest {
protected:
    // The file's packed copy in the scratch folder.
    std::string PackCopy(const std::string& from, const std::string& name) {
        const std::string to = root + "/" + name;
        zeltest::WriteTextFile(to, Packed(zeltest::ReadTextFile(from)));
        return to;
    }
    std::string CopyIn(const std::string& name) {
        fs::copy_file(Example(name), root + "/" + name, fs::copy_options::overwrite_existing);
        return root + "/" + name;
    }
};

// Each sample report that lays out pages, packed, runs as its XML does: the
// same pages with the same text, the single query's data named without it.
TEST_F(PackedDefinitionCommandLineTest, PackedCopyOfEveryExampleRunsAsItsXml) {
    const std::string database = root + "/sales_ledger.db";
    ASSERT_EQ(Python("import sqlite3, sys\n"
                     "db = sqlite3.connect(sys.argv[2])\n"
                     "db.executescript(open(sys.argv[1], encoding='utf-8').read())\n"
                     "db.commit()\n",
                     {Example("sales_ledger.sql"), database}),
              "");
    std::string gallery = "datasource=";
    for (const char* set : {"sales", "gaps", "prices", "points"}) {
        std::string upper = set;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        gallery += upper + "#\"LRfile:" + CopyIn(std::string("chart_gallery_") + set + ".csv") + "\"#";
    }
    const struct {
        const char* name;
        std::string options;
    } cases[] = {
        {"orders_by_region", " --data " + zeltest::ShellQuote(CopyIn("orders_by_region.csv"))},
        {"sales_ledger", " --database " + zeltest::ShellQuote("SQLite3:" + database)},
        {"charts_by_region",
         " --data REGIONS=" + zeltest::ShellQuote(CopyIn("charts_by_region_regions.csv")) +
             " --data SALES=" + zeltest::ShellQuote(CopyIn("charts_by_region_sales.csv"))},
        {"chart_gallery", " --set isLocalData=true --set " + zeltest::ShellQuote(gallery)},
        {"html_text", ""},
        {"items_showcase",
         " --data " + zeltest::ShellQuote(CopyIn("items_showcase.csv")) + " --arg " +
             zeltest::ShellQuote("REGION#Seoul#PICTURE_DIR#" + std::string(ZEL_EXAMPLES_DIR))},
    };
    // The common values a local report reads come from the property folder
    // beside it: the packed copies get the examples' one.
    fs::create_directories(root + "/property");
    fs::copy_file(Example("property/commonitem.xml"), root + "/property/commonitem.xml",
                  fs::copy_options::overwrite_existing);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        const std::string packed = PackCopy(Example(name + ".xml"), name + ".jrf");
        const zeltest::ProcessResult plain =
            RunHost("--quiet --report " + zeltest::ShellQuote(Example(name + ".xml")) + c.options +
                    " --out " + zeltest::ShellQuote(root + "/plain.pdf"));
        ASSERT_EQ(plain.status, 0) << plain.errors;
        const zeltest::ProcessResult run =
            RunHost("--quiet --report " + zeltest::ShellQuote(packed) + c.options + " --out " +
                    zeltest::ShellQuote(root + "/packed.pdf"));
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_GE(PdfPages(root + "/packed.pdf"), 1);
        EXPECT_EQ(PdfPages(root + "/packed.pdf"), PdfPages(root + "/plain.pdf"));
        const std::string text = PdfText(root + "/packed.pdf");
        EXPECT_GT(text.size(), 20u) << text;
        EXPECT_EQ(text, PdfText(root + "/plain.pdf"));
    }

    // What the bytes are decides, not the name: the plain XML named .jrf,
    // and a ZRF page document named .jrf, which is shown as the document.
    fs::copy_file(Example("html_text.xml"), root + "/plain.jrf");
    const zeltest::ProcessResult plainJrf =
        RunHost("--quiet --report " + zeltest::ShellQuote(root + "/plain.jrf") + " --out " +
                zeltest::ShellQuote(root + "/plain-jrf.pdf"));
    ASSERT_EQ(plainJrf.status, 0) << plainJrf.errors;
    EXPECT_NE(PdfText(root + "/plain-jrf.pdf").find("End of note."), std::string::npos);
    const zeltest::ProcessResult zrf =
        RunHost("--quiet --report " + zeltest::ShellQuote(root + "/orders_by_region.jrf") + " --data " +
                zeltest::ShellQuote(root + "/orders_by_region.csv") + " --out " +
                zeltest::ShellQuote(root + "/doc.zrf"));
    ASSERT_EQ(zrf.status, 0) << zrf.errors;
    fs::rename(root + "/doc.zrf", root + "/document.jrf");
    const zeltest::ProcessResult shown =
        RunHost("--quiet --report " + zeltest::ShellQuote(root + "/document.jrf") + " --out " +
                zeltest::ShellQuote(root + "/document.pdf"));
    ASSERT_EQ(shown.status, 0) << shown.errors;
    EXPECT_EQ(PdfPages(root + "/document.pdf"), 2);
    EXPECT_NE(PdfText(root + "/document.pdf").find("page 2 / 2"), std::string::npos);
}

// A packed file that does not hold a whole definition fails the run with
// one message that names it, for an export and for the viewer alike.
TEST_F(PackedDefinitionCommandLineTest, DamagedPackedFileFailsNamingIt) {
    const std::string xml = zeltest::ReadTextFile(Example("html_text.xml"));
    const std::string packed = Packed(xml);
    std::string flipped = packed;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5A);
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"cut.jrf", packed.substr(0, packed.size() / 2), "its packed (zlib) data is cut short"},
        {"flipped.jrf", flipped, "its packed (zlib) data is damaged"},
        {"checksum.jrf", packed.substr(0, packed.size() - 1) + char(packed.back() ^ 1),
         "its packed (zlib) data is damaged"},
        {"text.jrf", Packed("just some words"), "it is not XML text"},
        {"other.jrf", Packed("<?xml version=\"1.0\"?><Other/>"), "top element is <Other>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = root + "/" + c.name;
        zeltest::WriteTextFile(file, c.bytes);
        for (const std::string& command :
             {"--report " + zeltest::ShellQuote(file) + " --out " + zeltest::ShellQuote(root + "/out.pdf"),
              zeltest::ShellQuote(file)}) {
            const zeltest::ProcessResult r = RunHost(command);
            EXPECT_EQ(r.status, 1) << command << "\n" << r.errors;
            const std::vector<std::string> messages = HostMessages(r.errors);
            ASSERT_EQ(messages.size(), 1u) << r.errors;
            EXPECT_NE(messages[0].find(file), std::string::npos) << messages[0];
            EXPECT_NE(messages[0].find(c.why), std::string::npos) << messages[0];
            EXPECT_FALSE(fs::exists(root + "/out.pdf"));
        }
    }
}

// Entities are decoded once and backslash escapes once, as the definition
// format has them; data keeps its backslashes; an HTML value shows the markup
// it escapes; and the items without a font are drawn in the default font, in
// every format that draws text.
TEST_F(PackedDefinitionCommandLineTest, TextsAsWrittenAndItemsWithoutAFontInEveryFormat) {
    ZEL_REQUIRE_PYTHON_MODULE("docx");
    const std::string fixture = std::string(ZEL_TEST_DATA_DIR) + "/host/text_as_written.xml";
    const std::string report = PackCopy(fixture, "texts.jrf");
    fs::copy_file(std::string(ZEL_TEST_DATA_DIR) + "/host/text_as_written.csv", root + "/paths.csv");
    const std::vector<std::string> formats = {"pdf", "docx", "html", "pptx", "odt", "odp", "xlsx",
                                              "ods", "rtf",  "hml",  "hwp",  "txt", "png"};
    std::string outs;
    for (const std::string& ext : formats)
        outs += " --out " + zeltest::ShellQuote(root + "/t." + ext);
    const zeltest::ProcessResult r = RunHost("--quiet --report " + zeltest::ShellQuote(report) + " --data " +
                                             zeltest::ShellQuote(root + "/paths.csv") + outs);
    ASSERT_EQ(r.status, 0) << r.errors;

    const std::string pdf = PdfText(root + "/t.pdf");
    for (const char* text :
         {"less 5 &lt; 6", "plain a < b & c", "folder C:\\temp\\x", "cell 7 &gt; 6",
          "markup <b>shown</b> here", "data D:\\logs\\new", "Fontless heading", "Fontless cell"})
        EXPECT_NE(pdf.find(text), std::string::npos) << text << "\n" << pdf;

    zeltest::WriteTextFile(root + "/want.txt", "Fontless heading\nFontless cell\nless 5 &lt; 6\n");
    std::vector<std::string> args = {root + "/want.txt"};
    for (const std::string& ext : formats)
        if (ext != "pdf" && ext != "png")
            args.push_back(root + "/t." + ext);
    EXPECT_EQ(zeltest::TrimmedOutput(Python(kCheckTexts, args)), "ok");

    // The picture: the fontless items' text is ink on the page, so the same
    // report with those two texts left out draws a different page.
    std::string blank = zeltest::ReadTextFile(fixture);
    for (const char* text : {"Fontless heading", "Fontless cell"})
        blank.replace(blank.find(text), std::string(text).size(), "");
    zeltest::WriteTextFile(root + "/blank.jrf", Packed(blank));
    const zeltest::ProcessResult b = RunHost("--quiet --report " + zeltest::ShellQuote(root + "/blank.jrf") +
                                             " --data " + zeltest::ShellQuote(root + "/paths.csv") +
                                             " --out " + zeltest::ShellQuote(root + "/blank.png"));
    ASSERT_EQ(b.status, 0) << b.errors;
    CxImage drawn, without;
    ASSERT_TRUE(drawn.Load(CString::FromUtf8(root + "/t.png"), CXIMAGE_FORMAT_PNG));
    ASSERT_TRUE(without.Load(CString::FromUtf8(root + "/blank.png"), CXIMAGE_FORMAT_PNG));
    EXPECT_GT(zeltest::CountDifferentPixels(drawn, without, 60), 200);
}

} // namespace
