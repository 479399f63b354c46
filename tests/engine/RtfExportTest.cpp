// The RTF export of a run: the sample report (Korean and Latin texts, rich
// text, spans, every border kind, a picture, shapes, several pages) and its
// Arabic variant, read back by LibreOffice (its PDF and ODT files:
// pdftotext, pdfinfo and python3-odf), pandoc and unrtf; the "Doc" option
// with LibreOffice as converter and with a converter that is missing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "EngineTestContext.h"
#include "LayoutTestSupport.h"
#include "OpenDocumentChecks.h"
#include "engine/ExportRtf.h"
#include "engine/ReportRun.h"
#include "export/RTF/RtfTestSupport.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace rtf_export_test {

using zeltest::LayoutRun;
using zeltest::ScratchFolder;

std::string SampleDefinition(bool arabic) {
    std::string text = zeltest::ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/export/rtf/rtf_sample.xml");
    if (arabic) {
        const auto replace = [&](const std::string& from, const std::string& to) {
            const size_t at = text.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), to);
        };
        replace("language=\"Korean\"", "language=\"Arabic\"");
        replace("품목 보고서 Items report", "تقرير الأصناف Items report");
    }
    return text;
}

using rtf_test::BracesBalance;

class SampleRun {
public:
    explicit SampleRun(bool arabic, int rows = 70) : loaded(SampleDefinition(arabic)) {
        EXPECT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8();
        std::string csv = "NAME,QTY\n";
        for (int i = 1; i <= rows; ++i)
            csv += "품목 " + std::to_string(i) + " Item" + std::to_string(i) + "," + std::to_string(i * 3) +
                   "\n";
        loaded.AddCsvText("T", csv);
        run = zeltest::MakeCountedRun(loaded);
    }
    // Exports with the option to `path`; the error, empty when written.
    std::string Export(const char* option, const std::string& path, const CString& converter = CString()) {
        context.exportFileName = CString::FromUtf8(path);
        if (!converter.IsEmpty())
            context.settings.rtfDocConverter = converter;
        ExportRtf exporter(context, *run, 1, run->GetPageCount(), GeometryOfForm(run->GetForm(), 1.0), 1.0,
                           CString(option));
        CString error;
        const bool ok = exporter.Run(error);
        EXPECT_EQ(ok, error.IsEmpty()) << error.ToUtf8();
        return ok ? std::string() : error.ToUtf8();
    }

    LayoutRun loaded;
    zeltest::EngineTestContext context;
    std::unique_ptr<ReportRun> run;
};

TEST(RtfExportTest, TheSampleReadsBackInEveryReader) {
    ZEL_REQUIRE_PROGRAM("soffice");
    ZEL_REQUIRE_PROGRAM("pdftotext");
    ZEL_REQUIRE_PROGRAM("pdfinfo");
    ZEL_REQUIRE_PROGRAM("pandoc");
    ZEL_REQUIRE_PROGRAM("unrtf");
    ZEL_REQUIRE_PYTHON_MODULE("odf");
    ScratchFolder scratch;
    SampleRun korean(false);
    SampleRun arabic(true);
    const int pages = korean.run->GetPageCount();
    ASSERT_GE(pages, 3);
    ASSERT_EQ(korean.Export("Rtf", scratch / "sample.rtf"), "");
    ASSERT_EQ(arabic.Export("RTF", scratch / "arabic"), "");
    EXPECT_EQ(arabic.context.exportFilePath.ToUtf8(), scratch / "arabic.rtf");
    for (const char* name : {"sample.rtf", "arabic.rtf"}) {
        const std::string text = zeltest::ReadTextFile(scratch / name);
        EXPECT_TRUE(BracesBalance(text)) << name;
        EXPECT_EQ(text.find_first_of(std::string("\x80\xff", 2)), std::string::npos)
            << name << " is not ASCII";
    }
    const std::string arabicText = zeltest::ReadTextFile(scratch / "arabic.rtf");
    EXPECT_NE(arabicText.find("\\rtlpar"), std::string::npos);

    // The office converter takes one target format a run: one run makes
    // both PDF files, one more both ODT files.
    const std::string profile = "-env:UserInstallation=file://" + scratch.File("profile");
    for (const char* format : {"pdf", "odt"}) {
        const zeltest::ProcessResult office =
            zeltest::RunProgram({"soffice", "--headless", "--norestore", profile, "--convert-to", format,
                                 "--outdir", scratch.Path(), scratch / "sample.rtf", scratch / "arabic.rtf"});
        ASSERT_EQ(office.status, 0) << office.output << office.errors;
    }

    for (const char* name : {"sample", "arabic"}) {
        SCOPED_TRACE(name);
        const std::string pdf = scratch / (std::string(name) + ".pdf");
        const std::string info = zeltest::RunCommand("pdfinfo " + zeltest::ShellQuote(pdf));
        const size_t at = info.find("Pages:");
        ASSERT_NE(at, std::string::npos) << info;
        EXPECT_EQ(std::atoi(info.c_str() + at + 6), pages) << info;
        const std::string words = zeltest::RunCommand("pdftotext -layout " + zeltest::ShellQuote(pdf) + " -");
        for (const char* expected : {"Items report", "굵게", "Rich text", "첫째 줄", "둘째 줄", "구분",
                                     "품목 목록", "품명", "수량", "품목 1 Item1", "Item70", "210"})
            EXPECT_NE(words.find(expected), std::string::npos) << expected << "\n" << words;
        if (std::string(name) == "sample") {
            EXPECT_NE(words.find("품목 보고서"), std::string::npos) << words;
        }
    }

    // The ODT: the page's text frames (every cell stands at its own page
    // place) and a picture on every page.
    const std::string count = zeltest::RunCommand(zeltest::PythonProgram() + " -c " + zeltest::ShellQuote(R"(
import sys
from odf.opendocument import load
from odf import draw
for path in sys.argv[1:]:
    doc = load(path)
    images = len(doc.getElementsByType(draw.Image))
    print(len(doc.getElementsByType(draw.Frame)) - images, images)
)") + " " + zeltest::ShellQuote(scratch / "sample.odt") +
                                                  " " + zeltest::ShellQuote(scratch / "arabic.odt"));
    // Per page: the title, the rich text, the row-span block, the heading
    // and the item lines... at least three frames and one picture.
    int tables = 0, pictures = 0, tables2 = 0, pictures2 = 0;
    ASSERT_EQ(std::sscanf(count.c_str(), "%d %d %d %d", &tables, &pictures, &tables2, &pictures2), 4)
        << count;
    EXPECT_GE(tables, 3 * pages) << count;
    EXPECT_EQ(pictures, pages) << count;
    EXPECT_EQ(tables2, tables) << count;
    EXPECT_EQ(pictures2, pictures) << count;

    // Two more readers give back the tables' text.
    const std::string plain =
        zeltest::RunCommand("pandoc -f rtf -t plain " + zeltest::ShellQuote(scratch / "sample.rtf"));
    const std::string unrtf =
        zeltest::RunCommand("unrtf --text " + zeltest::ShellQuote(scratch / "sample.rtf"));
    for (const char* expected : {"Items report", "First row", "Item list", "Item1", "Item70"}) {
        EXPECT_NE(plain.find(expected), std::string::npos) << "pandoc: " << expected << "\n"
                                                           << plain.substr(0, 2000);
        EXPECT_NE(unrtf.find(expected), std::string::npos) << "unrtf: " << expected << "\n"
                                                           << unrtf.substr(0, 2000);
    }
    // pandoc drops a space that follows a Unicode escape; the letters stay.
    std::string letters = plain;
    std::erase(letters, ' ');
    for (const char* expected : {"첫째줄", "품목보고서", "품목70"})
        EXPECT_NE(letters.find(expected), std::string::npos) << expected;
}

TEST(RtfExportTest, TheDocOptionConvertsOrFails) {
    ZEL_REQUIRE_PROGRAM("soffice");
    ZEL_REQUIRE_PROGRAM("file");
    ScratchFolder scratch;
    SampleRun sample(false);
    ASSERT_EQ(sample.Export("Doc", scratch / "sample"), "");
    EXPECT_EQ(sample.context.exportFilePath.ToUtf8(), scratch / "sample.doc");
    const std::string kind = zeltest::RunCommand("file -b " + zeltest::ShellQuote(scratch / "sample.doc"));
    EXPECT_NE(kind.find("Composite Document File"), std::string::npos) << kind;

    // Without a converter the export fails and leaves no ".doc" behind;
    // neither does a converter that makes nothing or fails; one that says
    // nothing leaves no empty place for its words in the reason.
    for (const char* converter : {"/nonexistent/soffice", "/bin/true", "/bin/false"}) {
        SCOPED_TRACE(converter);
        const std::string error = sample.Export("doc", scratch / "missing.doc", CString(converter));
        EXPECT_NE(error.find("could not be converted to a Word document"), std::string::npos) << error;
        EXPECT_EQ(error.find(": ;"), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(scratch / "missing.doc"));
    }
    const std::string error = sample.Export("Doc", scratch / "missing.doc", CString("/nonexistent/soffice"));
    EXPECT_NE(error.find("/nonexistent/soffice was not found"), std::string::npos) << error;
}

TEST(RtfExportTest, AnUnwritableTargetFailsWithItsReason) {
    SampleRun sample(false);
    const std::string error = sample.Export("Rtf", "/nonexistent/folder/out.rtf");
    EXPECT_NE(error.find("The RTF file could not be written: /nonexistent/folder/out.rtf"), std::string::npos)
        << error;
    EXPECT_EQ(sample.context.exportFilePath.ToUtf8(), "");
}

// A long report, its finished pages spooled as the next ones start, read
// back by unrtf: every row's text once and in order, a page break before
// every page after the first, and the braces balance.
TEST(RtfExportTest, ALongReportReadsBackEveryRowInOrder) {
    ZEL_REQUIRE_PROGRAM("unrtf");
    ScratchFolder scratch;
    constexpr int kRows = 1500;
    SampleRun sample(false, kRows);
    const std::string path = scratch / "long.rtf";
    ASSERT_EQ(sample.Export("Rtf", path), "");
    const int pages = sample.run->GetPageCount();
    ASSERT_GT(pages, 20);
    const std::string rtf = zeltest::ReadTextFile(path);
    EXPECT_TRUE(BracesBalance(rtf));
    size_t breaks = 0;
    for (size_t at = rtf.find("\\page\\"); at != std::string::npos; at = rtf.find("\\page\\", at + 1))
        ++breaks;
    EXPECT_EQ(breaks, static_cast<size_t>(pages - 1));
    int status = -1;
    const std::string text =
        zeltest::RunCommand("unrtf --text " + zeltest::ShellQuote(path) + " 2>&1", &status);
    ASSERT_EQ(status, 0) << text.substr(0, 2000);
    EXPECT_EQ(zeltest::ItemNumbers(text), zeltest::NumbersUpTo(kRows));
}

} // namespace rtf_export_test
