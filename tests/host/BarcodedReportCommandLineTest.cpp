// The barcoded report of the export benchmark (a Code 128 symbol on every
// line, a logo on every page) through the command line, on lines whose
// values come round again: in the PDF, the XLSX, DOCX and ODT packages and
// the HTML page each picture is stored once however often it is placed, and
// zbarimg reads every symbol (the PDF's pages as poppler renders them, the
// other files' stored pictures).

#include <initializer_list>
#include <string>
#include <utility>

#include "CommandLineTestSupport.h"
#include "support/TestProcess.h"

namespace {

// argv: the output stem, the number of distinct symbols. Prints "ok" or
// what is wrong.
const char* const kCheckPictures = R"PY(
import glob, os, re, subprocess, sys, tempfile, zipfile
stem, distinct = sys.argv[1], int(sys.argv[2])
want = {'CODE-128:L%07d' % (k + 1) for k in range(distinct)}
problems = []
def read(paths):
    got = set()
    for path in paths:
        r = subprocess.run(['zbarimg', '--quiet', path], capture_output=True, text=True)
        got |= set(r.stdout.split())
    return got
def check(name, pictures, readings):
    # The symbols and the logo, each once.
    if len(pictures) != distinct + 1:
        problems.append('%s stores %d pictures, not %d' % (name, len(pictures), distinct + 1))
    if readings != want:
        problems.append('%s reads %s, not %s' % (name, sorted(readings), sorted(want)))
listed = subprocess.run(['pdfimages', '-list', stem + '.pdf'], capture_output=True, text=True).stdout
objects = {line.split()[10] for line in listed.splitlines()[2:] if line.split()[2] == 'image'}
with tempfile.TemporaryDirectory() as pages:
    subprocess.run(['pdftoppm', '-r', '150', '-png', stem + '.pdf', pages + '/page'], check=True)
    check('PDF', objects, read(sorted(glob.glob(pages + '/page*.png'))))
for ext, folder in (('xlsx', 'xl/media/'), ('docx', 'word/media/'), ('odt', 'media/')):
    with zipfile.ZipFile(stem + '.' + ext) as z, tempfile.TemporaryDirectory() as out:
        names = [n for n in z.namelist() if n.startswith(folder)]
        z.extractall(out, names)
        check(ext.upper(), names, read(os.path.join(out, n) for n in names))
files = sorted(glob.glob(stem + '.files/*'))
check('HTML', files, read(files))
print('; '.join(problems) if problems else 'ok')
)PY";

class BarcodedReportCommandLineTest : public host_test::CommandLineTest {};

TEST_F(BarcodedReportCommandLineTest, RepeatedPicturesAreStoredOnceAndEverySymbolReads) {
    for (const char* tool : {"zbarimg", "pdfimages", "pdftoppm"})
        ZEL_REQUIRE_PROGRAM(tool);
    // 40 lines over three pages, five symbols taking turns.
    constexpr int kDistinct = 5;
    std::string csv;
    for (int i = 0; i < 40; ++i)
        csv += "L000000" + std::to_string(i % kDistinct + 1) + ",식품 Foods,사과 5kg,1," +
               std::to_string(100 * (i + 1)) + "\n";
    zeltest::WriteTextFile(root + "/lines.csv", csv);
    const std::string stem = root + "/barcoded";
    using Format = std::pair<const char*, const char*>;
    for (const auto& [format, extension] : std::initializer_list<Format>{
             {"PDF", "pdf"}, {"Xlsx", "xlsx"}, {"Docx", "docx"}, {"Odt", "odt"}, {"Html", "html"}}) {
        const zeltest::ProcessResult run = RunHost(
            "--quiet --report " + zeltest::ShellQuote(std::string(ZEL_BENCH_DIR) + "/barcoded_report.xml") +
            " --set isLocalData=true --set " +
            zeltest::ShellQuote("datasource=LINES#\"LRfile:" + root + "/lines.csv\"") + " --format " +
            format + " --out " + zeltest::ShellQuote(stem + "." + std::string(extension)));
        ASSERT_EQ(run.status, 0) << format << ": " << run.output << run.errors;
    }
    EXPECT_EQ(Python(kCheckPictures, {stem, std::to_string(kDistinct)}), "ok\n");
}

} // namespace
