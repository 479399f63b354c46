// An HTML value on a page: examples/html_text.xml laid out by the HTML text
// engine through the item's HTML path, drawn on a raster page (compared
// with a reviewed picture) and on the PDF page device (read back by
// pdftotext, in reading order).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "EngineTestContext.h"
#include "LayoutTestSupport.h"
#include "engine/ExportText.h"
#include "engine/ReportRun.h"
#include "export/PDF/BaseFont.h"
#include "export/PDF/Document.h"
#include "export/PDF/GlyphNames.h"
#include "export/PDF/HaruPdfDevice.h"
#include "export/PDF/PdfEncodings.h"
#include "export/PDF/PdfFileStream.h"
#include "export/PDF/PdfFontRegistry.h"
#include "export/PDF/PdfPageDevice.h"
#include "export/PDF/PdfWriter.h"
#include "export/PDF/TextRectangle.h"
#include "platform/CDC.h"
#include "support/ReferencePicture.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace {

namespace fs = std::filesystem;

constexpr int kHtmlPageWidth = 420;
constexpr int kHtmlPageHeight = 595;

std::string HtmlExample() {
    std::ifstream in(std::string(ZEL_EXAMPLES_DIR) + "/html_text.xml", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void RunHtmlPage(zeltest::LayoutRun& run, CDC& device, double scale) {
    PageLoopOptions options;
    options.scale = scale;
    int pages = 0;
    const PageLoopResult result = RunPageLoop(run.form, device, options, [&pages](int) {
        ++pages;
        return true;
    });
    ASSERT_TRUE(result.ok) << result.error.ToUtf8();
    EXPECT_EQ(pages, 1);
}

// Blanks, tabs and line breaks left out.
std::string WithoutBlanks(std::string text) {
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f'; });
    return text;
}

// The run's page on the PDF page device, as pdftotext reads it.
std::string PdfPageText(zeltest::LayoutRun& run, const char* name) {
    InitPdfFontCaches();
    InitPdfEncodingMaps();
    BaseFont::InitPdfStandardFontNames();
    CDC reference;
    const fs::path pdf = fs::path(::testing::TempDir()) / (name + std::to_string(::getpid()) + ".pdf");
    {
        PdfFontRegistry registry;
        Document document(TextRectangle(kHtmlPageWidth, kHtmlPageHeight), 0, 0, 0, 0);
        PdfWriter* writer =
            PdfWriter::Create(document, std::make_unique<PdfFileStream>(CString::FromUtf8(pdf.string())));
        document.Open();
        {
            PdfPageDevice device(&reference, writer->GetDirectContent(), kHtmlPageWidth, kHtmlPageHeight,
                                 &registry);
            RunHtmlPage(run, device, 1.0);
        }
        document.Close();
    }
    const zeltest::ProcessResult text = zeltest::RunProgram({"pdftotext", "-layout", pdf.string(), "-"});
    EXPECT_EQ(text.status, 0) << text.errors;
    fs::remove(pdf);
    return text.output;
}

// The words of the note in the order they are read.
const char* const kHtmlNoteWords[] = {"Quarterly note",
                                      "Sales",
                                      "rose",
                                      "every region",
                                      "costs fell",
                                      "Steps",
                                      "1.",
                                      "Count the stock",
                                      "2.",
                                      "Close the books",
                                      "North",
                                      "South",
                                      "Region",
                                      "Figures",
                                      "North",
                                      "Q1",
                                      "120",
                                      "Q2",
                                      "140",
                                      "End of note."};

} // namespace

TEST(HtmlItemEndToEnd, TheRasterPageMatchesItsReviewedPicture) {
    platform::EnsureGuiApplication();
    zeltest::LayoutRun run(HtmlExample());
    ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
    RasterDC page(kHtmlPageWidth, kHtmlPageHeight);
    RunHtmlPage(run, page, 1.0);
    zeltest::ExpectReferencePicture(page, std::string(ZEL_TEST_DATA_DIR) + "/html/html_text_page.png", 400,
                                    48);
}

TEST(HtmlItemEndToEnd, PdftotextReadsTheNoteInReadingOrder) {
    ZEL_REQUIRE_PROGRAM("pdftotext");
    zeltest::LayoutRun run(HtmlExample());
    ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
    const std::string output = PdfPageText(run, "html-note-");
    // Compared without blanks: a PDF path may space the glyphs of a run.
    const std::string read = WithoutBlanks(output);
    size_t at = 0;
    for (std::string word : kHtmlNoteWords) {
        std::erase(word, ' ');
        const size_t found = read.find(word, at);
        ASSERT_NE(found, std::string::npos) << "\"" << word << "\" missing or out of order in:\n" << output;
        at = found + word.size();
    }
    // No tag or style text reaches the page.
    EXPECT_EQ(read.find("warm"), std::string::npos) << output;
    EXPECT_EQ(read.find("<"), std::string::npos) << output;
}

TEST(HtmlItemEndToEnd, TheTextExportShowsTheSameWords) {
    zeltest::LayoutRun loaded(HtmlExample());
    ASSERT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8();
    ReportRun run(loaded.form, loaded.maps, false, CString("/nonexistent/pictures/"));
    ASSERT_TRUE(run.CalculatePages({}).ok);
    zeltest::EngineTestContext context;
    zeltest::ScratchFolder scratch;
    context.exportFileName = CString::FromUtf8(scratch / "note.txt");
    ExportText exporter(run, CString("Text"), context);
    CString error;
    ASSERT_TRUE(exporter.Run(error)) << error.ToUtf8();
    const std::string bytes = zeltest::ReadTextFile(scratch / "note.txt");
    ASSERT_GE(bytes.size(), 2u);
    std::u16string wide;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        wide +=
            static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
    const std::string text = CString(wide).ToUtf8();
    const std::string read = WithoutBlanks(text);
    for (const char* word : kHtmlNoteWords)
        EXPECT_NE(read.find(WithoutBlanks(word)), std::string::npos) << word << " missing in:\n" << text;
    EXPECT_EQ(read.find("<"), std::string::npos) << text;
}

// A master band whose column shows each row's HTML value.
const char* const kHtmlColumnDefinition = R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0">
  <General oscharset="UTF-8"/>
  <PageInfo pagesize="A5" orientation="Portrait" dwidth="420" dheight="595" dtopmargin="0" dbottommargin="0"
            dleftmargin="0" drightmargin="0"/>
  <FontInfos><FontInfo name="NanumGothic" size="10" style="0"/></FontInfos>
  <BorderInfos><BorderInfo/></BorderInfos>
  <SQLInfo id="ROWS" type="db">
    <ColumnInfo index="1" name="NOTE" type="VARCHAR"/>
  </SQLInfo>
  <BC type="BC" id="ROOT" rx="0" ry="0" rwidth="420" rheight="595">
    <Band id="MP" title="Main" top="0" height="400">
      <Comp type="MDC" id="LINES" sqlid="ROWS" rx="10" ry="0" rwidth="400" rheight="400" ly="0">
        <Band id="DA" title="Data" top="0" height="40">
          <Item id="D_NOTE" type="COLUMN" x1="0" y1="0" x2="400" y2="40" font="0" border="0" colname="NOTE"
                htmlcodeproc="true"><ItemValue/></Item>
        </Band>
      </Comp>
    </Band>
  </BC>
</ZelReport>)";

TEST(HtmlItemEndToEnd, AColumnShowsEachRowsHtmlValue) {
    ZEL_REQUIRE_PROGRAM("pdftotext");
    zeltest::LayoutRun run(kHtmlColumnDefinition);
    ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
    run.AddCsvText("ROWS", "NOTE\n<b>Alpha</b> first <i>row</i>\n<font color=red>Beta</font> second row\n");
    const std::string output = PdfPageText(run, "html-column-");
    const std::string read = WithoutBlanks(output);
    const size_t first = read.find("Alphafirstrow");
    const size_t second = read.find("Betasecondrow");
    EXPECT_NE(first, std::string::npos) << output;
    EXPECT_NE(second, std::string::npos) << output;
    EXPECT_LT(first, second) << output;
    EXPECT_EQ(read.find("Alpha", first + 1), std::string::npos) << output;
    EXPECT_EQ(read.find("<"), std::string::npos) << output;
}
