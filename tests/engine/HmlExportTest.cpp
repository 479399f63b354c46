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

#include "HangulSample.h"
#include "engine/ExportHml.h"
#include "engine/ReportRun.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace hml_export_test {

using zeltest::ScratchFolder;

class SampleRun : public zeltest::HangulSample {
public:
    using HangulSample::HangulSample;
    std::string Export(const std::string& path) { return ExportWith<ExportHml>(path, 25, "Hwpml"); }
};

using zeltest::CheckHml;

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

        const zeltest::HmlSummary s = CheckHml(path);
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
