// The HML export of a run: the sample report (Korean and Latin texts, rich
// text, spans, every border kind, a picture, shapes in the page header,
// several pages) written in merged and one-table modes and checked by
// xmllint (well-formed, valid against a RelaxNG schema of the format) and
// python (every shape, border fill and picture it names exists, every
// embedded picture is a PNG, the cells' text); the ".hwp" name, and a target
// that cannot be written.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "EngineTestContext.h"
#include "LayoutTestSupport.h"
#include "engine/ExportHml.h"
#include "engine/ReportRun.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace hml_export_test {

using zeltest::LayoutRun;
using zeltest::ScratchFolder;

// The RTF sample with a page tail band, so that the page has a header, a
// body and a footer (a root with fewer bands gets empty ones).
std::string SampleDefinition() {
    std::string text = zeltest::ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/export/rtf/rtf_sample.xml");
    const auto replace = [&](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    };
    replace("<Band id=\"MP\" title=\"Main\" top=\"200\" height=\"600\">",
            "<Band id=\"MP\" title=\"Main\" top=\"200\" height=\"580\">");
    replace("rwidth=\"240\" rheight=\"600\"", "rwidth=\"240\" rheight=\"580\"");
    replace("    </Band>\n  </BC>",
            "    </Band>\n    <Band id=\"PT\" title=\"Page tail\" top=\"780\" height=\"22\">\n"
            "      <Item id=\"FOOT\" type=\"TEXT\" x1=\"0\" y1=\"2\" x2=\"200\" y2=\"20\" font=\"0\" "
            "border=\"0\"><ItemValue>꼬리 Footer</ItemValue></Item>\n    </Band>\n  </BC>");
    return text;
}

class SampleRun {
public:
    SampleRun() : loaded(SampleDefinition()) {
        EXPECT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8();
        std::string csv = "NAME,QTY\n";
        for (int i = 1; i <= 70; ++i)
            csv += "품목 " + std::to_string(i) + " Item" + std::to_string(i) + "," + std::to_string(i * 3) +
                   "\n";
        loaded.AddCsvText("T", csv);
        run = zeltest::MakeCountedRun(loaded);
    }
    // Exports to `path`; the error, empty when written.
    std::string Export(const std::string& path) {
        context.exportFileName = CString::FromUtf8(path);
        // The items draw for the HML device.
        run->GetForm().m_exportMode = 25;
        ExportHml exporter(context, *run, 1, run->GetPageCount(), GeometryOfForm(run->GetForm(), 1.0), 1.0,
                           CString("Hwpml"));
        CString error;
        const bool ok = exporter.Run(error);
        run->GetForm().m_exportMode = 0;
        warnings = exporter.GetWarnings();
        EXPECT_EQ(ok, error.IsEmpty()) << error.ToUtf8();
        return ok ? std::string() : error.ToUtf8();
    }

    LayoutRun loaded;
    zeltest::EngineTestContext context;
    std::unique_ptr<ReportRun> run;
    std::vector<CString> warnings;
};

// Prints "pages tables pictures lines rectangles ellipses bad-references
// bad-pictures footer-tables", then the text of every paragraph of a
// cell (its runs' CHAR elements joined), one per line.
const char* const kHmlCheck = R"(
import base64, sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
ids = lambda tag: {e.get('Id') for e in root.iter(tag)}
chars, paras, fills, bins = ids('CHARSHAPE'), ids('PARASHAPE'), ids('BORDERFILL'), ids('BINDATA')
bad = 0
bad += sum(1 for e in root.iter('TEXT') if e.get('CharShape') not in chars)
bad += sum(1 for e in root.iter('P') if e.get('ParaShape') is not None and e.get('ParaShape') not in paras)
bad += sum(1 for e in root.iter('CELL') if e.get('BorderFill') not in fills)
bad += sum(1 for e in root.iter('IMAGE') if e.get('BinItem') not in bins)
bad += sum(1 for e in root.iter('BINITEM') if e.get('BinData') not in bins)
png = 0
for data in root.iter('BINDATA'):
    if not base64.b64decode(''.join(data.text.split())).startswith(b'\x89PNG\r\n\x1a\n'):
        png += 1
section = root.find('BODY/SECTION')
pages = sum(1 for p in section if p.find('TEXT/HEADER') is None and p.find('TEXT/FOOTER') is None)
count = lambda tag: sum(1 for _ in root.iter(tag))
footer = sum(1 for f in root.iter('FOOTER') for _ in f.iter('TABLE'))
print(pages, count('TABLE'), count('PICTURE'), count('LINE'), count('RECTANGLE'), count('ELLIPSE'), bad, png, footer)
for cell in root.iter('CELL'):
    for p in cell.iter('P'):
        text = ''.join(''.join(c.itertext()) for c in p.iter('CHAR'))
        if text:
            print(text)
)";

struct Summary {
    int pages = 0, tables = 0, pictures = 0, lines = 0, rectangles = 0, ellipses = 0, bad = 0, notPng = 0,
        footerTables = 0;
    std::string text;
};

Summary Check(const std::string& path) {
    Summary s;
    const std::string out = zeltest::RunCommand(
        zeltest::PythonProgram() + " -c " + zeltest::ShellQuote(kHmlCheck) + " " + zeltest::ShellQuote(path));
    EXPECT_EQ(std::sscanf(out.c_str(), "%d %d %d %d %d %d %d %d %d", &s.pages, &s.tables, &s.pictures,
                          &s.lines, &s.rectangles, &s.ellipses, &s.bad, &s.notPng, &s.footerTables),
              9)
        << out.substr(0, 2000);
    s.text = out;
    return s;
}

TEST(HmlExportTest, TheSampleIsValidAndComplete) {
    ZEL_REQUIRE_PROGRAM("xmllint");
    ScratchFolder scratch;
    const std::string schema = std::string(ZEL_TEST_DATA_DIR) + "/export/hml/hwpml.rng";
    for (bool merge : {true, false}) {
        SCOPED_TRACE(merge ? "merged" : "one table per cell");
        SampleRun sample;
        sample.context.settings.hmlTableMerge = merge;
        const int pages = sample.run->GetPageCount();
        ASSERT_GE(pages, 3);
        const std::string path = scratch / (merge ? "merged.hml" : "single.hml");
        ASSERT_EQ(sample.Export(merge ? scratch / "merged" : path), "");
        EXPECT_EQ(sample.context.exportFilePath.ToUtf8(), path);
        for (const CString& warning : sample.warnings)
            ADD_FAILURE() << warning.ToUtf8();

        const zeltest::ProcessResult lint =
            zeltest::RunProgram({"xmllint", "--noout", "--relaxng", schema, path});
        EXPECT_EQ(lint.status, 0) << lint.output << lint.errors.substr(0, 3000);

        const Summary s = Check(path);
        EXPECT_EQ(s.pages, pages);
        EXPECT_EQ(s.bad, 0);
        EXPECT_EQ(s.notPng, 0);
        EXPECT_EQ(s.footerTables, pages);
        // Per page the logo, the arrow, the box and the ring in the header.
        EXPECT_EQ(s.pictures, pages);
        EXPECT_EQ(s.lines, pages);
        EXPECT_EQ(s.rectangles, pages);
        EXPECT_EQ(s.ellipses, pages);
        // Merged: the title, the rich text, the row-span block and the
        // heading block in the header, the item lines in the body.
        if (merge)
            EXPECT_GE(s.tables, 3 * pages);
        else
            EXPECT_GE(s.tables, 70 + 8 * pages);
        for (const char* expected :
             {"품목 보고서 Items report", "굵게 Rich text", "첫째 줄", "둘째 줄", "구분", "품목 목록", "품명",
              "수량", "품목 1 Item1", "품목 70 Item70", "210", "꼬리 Footer"})
            EXPECT_NE(s.text.find(std::string("\n") + expected), std::string::npos) << expected << "\n"
                                                                                    << s.text.substr(0, 2000);
    }
}

TEST(HmlExportTest, TheHwpNameKeepsTheXml) {
    ScratchFolder scratch;
    SampleRun sample;
    sample.context.settings.hmlDefaultExtension = CString("HWP");
    ASSERT_EQ(sample.Export(scratch / "named"), "");
    EXPECT_EQ(sample.context.exportFilePath.ToUtf8(), scratch / "named.hwp");
    const std::string text = zeltest::ReadTextFile(scratch / "named.hwp");
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    EXPECT_NE(text.find("<HWPML"), std::string::npos);
    // With the default extension a name keeps ".hml" and gets nothing more.
    SampleRun other;
    ASSERT_EQ(other.Export(scratch / "given.hml"), "");
    EXPECT_EQ(other.context.exportFilePath.ToUtf8(), scratch / "given.hml");
}

TEST(HmlExportTest, AnUnwritableTargetFailsWithItsReason) {
    ScratchFolder scratch;
    SampleRun sample;
    const std::string error = sample.Export("/nonexistent/folder/out.hml");
    EXPECT_NE(error.find("The HML file could not be written: /nonexistent/folder/out.hml"), std::string::npos)
        << error;
    EXPECT_EQ(sample.context.exportFilePath.ToUtf8(), "");
    // A folder where the file should go: nothing is left behind.
    std::filesystem::create_directory(scratch / "taken.hml");
    EXPECT_NE(sample.Export(scratch / "taken.hml"), "");
    EXPECT_TRUE(std::filesystem::is_directory(scratch / "taken.hml"));
}

} // namespace hml_export_test
