// The HWP 3.0 export of a run, read back by an independent reader:
// LibreOffice's HWP import converts the sample report ("Hwp" and
// "Hwp_Merge") to ODT and PDF; python3-odf counts its frames and pictures
// and reads the frames' text, which must equal the text of the HML export of
// the same report; pdftotext reads the PDF. Also the target that cannot be
// written, and the temp folder the export leaves as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "HangulSample.h"
#include "engine/ExportHml.h"
#include "engine/ExportHwp.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace hwp_export_test {

using zeltest::ScratchFolder;

// Symbols of the file's own symbol codes after the 70 item lines.
const char* const kSymbolLine = "기호 ※★○● ㈜ ° ± × ÷ → 《》";

class SampleRun : public zeltest::HangulSample {
public:
    SampleRun() : HangulSample(std::string(kSymbolLine) + ",71\n") {}
    std::string Export(const std::string& path, bool merge) {
        return merge ? ExportWith<ExportHwp>(path, 13, "Hwp_Merge") : ExportWith<ExportHwp>(path, 10, "Hwp");
    }
};

// `path` converted by LibreOffice through its HWP import into `format`
// beside it; the converted file's path.
std::string Convert(const ScratchFolder& scratch, const std::string& path, const std::string& format) {
    const zeltest::ProcessResult converted = zeltest::RunProgram(
        {"soffice", "--headless", "--norestore",
         "-env:UserInstallation=file://" + scratch.Path() + "/profile", "--infilter=writer_MIZI_Hwp_97",
         "--convert-to", format, "--outdir", scratch.Path(), path});
    EXPECT_EQ(converted.status, 0) << converted.output << converted.errors;
    const std::string name = path.substr(path.rfind('/') + 1);
    return scratch.Path() + "/" + name.substr(0, name.rfind('.')) + "." + format;
}

// Prints "frames text-frames pictures footer-y", the footer frame's
// vertical position in points (-1 when there is none), then the text of
// every paragraph of a text frame, one per line.
const char* const kOdtCheck = R"(
import sys
from odf.opendocument import load
from odf import draw, text
def plain(node):
    if node.nodeType == node.TEXT_NODE:
        return node.data
    return ''.join(plain(c) for c in node.childNodes)
doc = load(sys.argv[1])
frames = doc.getElementsByType(draw.Frame)
boxes = [f for f in frames if f.getElementsByType(draw.TextBox)]
footer = -1
lines = []
for f in boxes:
    for p in f.getElementsByType(text.P):
        t = plain(p)
        if t:
            lines.append(t)
        if t == '꼬리 Footer':
            footer = round(float(str(f.getAttribute('y')).rstrip('in')) * 72)
print(len(frames), len(boxes), len(doc.getElementsByType(draw.Image)), footer)
for t in lines:
    print(t)
)";

struct OdtSummary {
    int frames = -1, textFrames = -1, pictures = -1, footerY = -1;
    std::vector<std::string> lines;
};

OdtSummary CheckOdt(const std::string& path) {
    OdtSummary s;
    std::istringstream out(zeltest::RunCommand(zeltest::PythonProgram() + " -c " +
                                               zeltest::ShellQuote(kOdtCheck) + " " +
                                               zeltest::ShellQuote(path)));
    std::string head;
    std::getline(out, head);
    EXPECT_EQ(std::sscanf(head.c_str(), "%d %d %d %d", &s.frames, &s.textFrames, &s.pictures, &s.footerY), 4)
        << head;
    for (std::string line; std::getline(out, line);)
        s.lines.push_back(line);
    return s;
}

// The text lines of the HML summary's cells, one per paragraph.
std::vector<std::string> HmlLines(const std::string& summaryText) {
    std::istringstream in(summaryText);
    std::vector<std::string> lines;
    std::string line;
    std::getline(in, line); // the counts
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

std::vector<std::string> Sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(HwpExportTest, EveryTextItemComesBackThroughLibreOffice) {
    ZEL_REQUIRE_PROGRAM("soffice");
    ZEL_REQUIRE_PROGRAM("pdftotext");
    ZEL_REQUIRE_PYTHON_MODULE("odf");
    ScratchFolder scratch;
    SampleRun sample;
    const int pages = sample.run->GetPageCount();
    ASSERT_GE(pages, 3);
    const std::string path = scratch / "sample.hwp";
    ASSERT_EQ(sample.Export(scratch / "sample", false), "");
    EXPECT_EQ(sample.context.exportFilePath.ToUtf8(), path);
    for (const CString& warning : sample.warnings)
        ADD_FAILURE() << warning.ToUtf8();

    // The same report as HML, every text item a table of its own.
    zeltest::HangulSample hml(std::string(kSymbolLine) + ",71\n");
    hml.context.settings.hmlTableMerge = false;
    ASSERT_EQ(hml.ExportWith<ExportHml>(scratch / "sample.hml", 25, "Hwpml"), "");
    const zeltest::HmlSummary reference = zeltest::CheckHml(scratch / "sample.hml");

    const OdtSummary odt = CheckOdt(Convert(scratch, path, "odt"));
    // Every text item a frame with its text; the rectangle and the ellipse
    // of the page header are empty bordered boxes; the logo on every page.
    // The HML has the framed logo's frame as a table of its own on every
    // page, which LibreOffice does not show as a frame of its own in the
    // HWP file.
    EXPECT_EQ(odt.textFrames, reference.tables - pages + reference.rectangles + reference.ellipses);
    EXPECT_EQ(odt.pictures, pages);
    EXPECT_EQ(odt.frames, odt.textFrames + odt.pictures);
    EXPECT_EQ(Sorted(odt.lines), Sorted(HmlLines(reference.text)));
    // Placed where the item is: the tail band's text 782 points down.
    EXPECT_EQ(odt.footerY, 782);

    // pdftotext reads the frames in drawing order, frame by frame, so the
    // text is compared without the spaces, which that order does not keep.
    const auto unspaced = [](std::string text) {
        std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
        return text;
    };
    const std::string pdf = unspaced(zeltest::RunCommand(
        "pdftotext -raw " + zeltest::ShellQuote(Convert(scratch, path, "pdf")) + " - 2>&1"));
    for (const char* expected : {"품목 보고서 Items report", "굵게 Rich text", "첫째 줄 First row",
                                 "품목 1 Item1", "품목 70 Item70", "210", "꼬리 Footer", kSymbolLine})
        EXPECT_NE(pdf.find(unspaced(expected)), std::string::npos) << expected << "\n" << pdf.substr(0, 3000);
}

TEST(HwpExportTest, MergedModeKeepsItsOneCellBoxesReadable) {
    ZEL_REQUIRE_PROGRAM("soffice");
    ZEL_REQUIRE_PYTHON_MODULE("odf");
    ScratchFolder scratch;
    SampleRun sample;
    const int pages = sample.run->GetPageCount();
    const std::string path = scratch / "merged.hwp";
    ASSERT_EQ(sample.Export(path, true), "");
    for (const CString& warning : sample.warnings)
        ADD_FAILURE() << warning.ToUtf8();
    const OdtSummary odt = CheckOdt(Convert(scratch, path, "odt"));
    // Per page five boxes of one cell (the title, the rich text, the
    // rectangle, the ellipse, the footer) and two tables: the header's
    // block and the item lines. LibreOffice shows a table of several cells
    // as an empty frame, so only the one-cell boxes give their text back.
    EXPECT_EQ(odt.textFrames, 7 * pages);
    EXPECT_EQ(odt.pictures, pages);
    std::vector<std::string> expected;
    for (int page = 0; page < pages; ++page)
        for (const char* line : {"품목 보고서 Items report", "굵게 Rich text", "꼬리 Footer"})
            expected.emplace_back(line);
    EXPECT_EQ(Sorted(odt.lines), Sorted(expected));
    EXPECT_EQ(odt.footerY, 782);
}

// The pages go straight into the output: nothing is left in the per-user
// temp folder; an unwritable target fails with its reason and writes
// nothing.
TEST(HwpExportTest, TheSpoolGoesWithTheExportAndAFailureIsReported) {
    ScratchFolder scratch;
    const std::string temp = scratch / "tmp";
    std::filesystem::create_directory(temp);
    const char* old = std::getenv("TMPDIR");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("TMPDIR", temp.c_str(), 1);
    const auto spools = [&] {
        int found = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(temp))
            // The viewer's lock file stays; nothing else may.
            found += !entry.is_directory() && entry.path().extension() != ".lock";
        return found;
    };
    SampleRun sample;
    EXPECT_EQ(sample.Export(scratch / "out.hwp", true), "");
    EXPECT_TRUE(std::filesystem::file_size(scratch / "out.hwp") > 0);
    EXPECT_EQ(spools(), 0);

    const std::string error = sample.Export("/nonexistent/folder/out.hwp", false);
    EXPECT_NE(error.find("The HWP file could not be written: /nonexistent/folder/out.hwp"), std::string::npos)
        << error;
    EXPECT_EQ(spools(), 0);
    // A folder where the file should go: it stays as it was.
    std::filesystem::create_directory(scratch / "taken.hwp");
    EXPECT_NE(sample.Export(scratch / "taken.hwp", false), "");
    EXPECT_TRUE(std::filesystem::is_directory(scratch / "taken.hwp"));
    if (saved)
        setenv("TMPDIR", saved->c_str(), 1);
    else
        unsetenv("TMPDIR");
}

} // namespace hwp_export_test
