// Exports whose pages come from a page document instead of the report's
// layout: a document of mixed page sizes written as PDF and as pictures,
// pages streamed in while the export runs (waited for, let go once drawn,
// and a page that never comes ending the export without a file), and the
// formats that are only written from a report refusing a document.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "EngineTestContext.h"
#include "document/ZelDocument.h"
#include "document/ZelTextItem.h"
#include "engine/ContextRun.h"
#include "engine/EngineExportService.h"
#include "engine/ExportManager.h"
#include "engine/ExportPDF.h"
#include "platform/CDC.h"
#include "support/PageDocuments.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace {

using zeltest::EngineTestContext;
using zeltest::MakeDocument;
using zeltest::PageSpec;
using zeltest::RunProgram;
using zeltest::ScratchFolder;

const std::vector<PageSpec> kMixedPages = {
    {"first portrait", 595, 842, "A4", "Portrait"},
    {"second landscape", 842, 595, "A4", "Landscape"},
    {"third small", 420, 595, "A5", "Portrait"},
};

// Pages "streamed page 1" to "streamed page <count>"; `texts` holds the
// texts the pages point at.
std::vector<PageSpec> NumberedPages(int count, std::vector<std::string>& texts) {
    texts.clear();
    for (int p = 1; p <= count; ++p)
        texts.push_back("streamed page " + std::to_string(p));
    std::vector<PageSpec> pages;
    for (const std::string& text : texts)
        pages.push_back({text.c_str(), 595, 842, "A4", "Portrait"});
    return pages;
}

// "595 x 842" for each page of the PDF, as poppler reads it.
std::vector<std::string> PageSizes(const std::string& pdf) {
    const std::string info = RunProgram({"pdfinfo", "-f", "1", "-l", "999", pdf}).output;
    static const std::regex kPageSize(R"(Page +\d+ size: +(\S+ x \S+) pts)");
    std::vector<std::string> sizes;
    for (std::sregex_iterator at(info.begin(), info.end(), kPageSize), end; at != end; ++at)
        sizes.push_back((*at)[1].str());
    return sizes;
}

// The page's text without blanks: libHaru places each glyph on its own,
// and the reader then sees gaps inside words.
std::string PageText(const std::string& pdf, int page) {
    const std::string p = std::to_string(page);
    std::string text = RunProgram({"pdftotext", "-f", p, "-l", p, pdf, "-"}).output;
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
    return text;
}

std::string WithoutBlanks(std::string text) {
    std::erase(text, ' ');
    return text;
}

class DocumentExportTest : public testing::Test {
protected:
    bool Export(ZelDocument& document, int pageCount, const char* option, const std::string& path,
                CString& error) {
        context.exportFileName = CString::FromUtf8(path);
        ExportManager manager(context);
        return manager.ExportDocument(document, pageCount, CString(option), false, error);
    }

    ScratchFolder folder;
    EngineTestContext context;
    CDC measuring;
};

TEST_F(DocumentExportTest, PdfPagesTakeTheirOwnSizeOnTheLibraryPathAndTheDocumentsOnLibHaru) {
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("pdfinfo"));
    std::unique_ptr<ZelDocument> document = MakeDocument(measuring, CString(), kMixedPages);
    struct Case {
        const char* name;
        bool usePdf2;
        std::vector<std::string> sizes;
    } cases[] = {
        {"library", true, {"595 x 842", "842 x 595", "420 x 595"}},
        {"libHaru", false, {"595 x 842", "595 x 842", "595 x 842"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        context.settings.usePdf2 = c.usePdf2;
        const std::string path = folder / (std::string(c.name) + ".pdf");
        CString error;
        ASSERT_TRUE(Export(*document, 3, "PDF", path, error)) << error.ToUtf8();
        EXPECT_EQ(context.exportFilePath.ToUtf8(), path);
        EXPECT_EQ(PageSizes(path), c.sizes);
        for (int p = 1; p <= 3; ++p)
            EXPECT_NE(PageText(path, p).find(WithoutBlanks(kMixedPages[p - 1].text)), std::string::npos)
                << "page " << p;
    }
    // Nothing was laid out: the document is as it was.
    EXPECT_EQ(document->GetPageCount(), 3);
}

TEST_F(DocumentExportTest, ARangeStartingOnALandscapePageGivesThatPageItsSize) {
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("pdfinfo"));
    std::unique_ptr<ZelDocument> document = MakeDocument(measuring, CString(), kMixedPages);
    CString error;
    std::unique_ptr<ReportRun> run = MakeDocumentRun(context, *document, 3, error);
    ASSERT_TRUE(run) << error.ToUtf8();
    const std::string path = folder / "second.pdf";
    context.exportFileName = CString::FromUtf8(path);
    ExportPDF exporter(context, *run, 2, 2, GeometryOfDocument(*document, 1.0), 1.0, CString("PDF"));
    exporter.SetPageDocument(document.get());
    ASSERT_TRUE(exporter.Run(error)) << error.ToUtf8();
    EXPECT_EQ(PageSizes(path), std::vector<std::string>{"842 x 595"});
    EXPECT_NE(PageText(path, 1).find("secondlandscape"), std::string::npos);
}

TEST_F(DocumentExportTest, PicturesAreDrawnFromTheDocumentOneFilePerPage) {
    std::unique_ptr<ZelDocument> document = MakeDocument(measuring, CString(), kMixedPages);
    CString error;
    ASSERT_TRUE(Export(*document, 3, "Image", folder / "pages.png", error)) << error.ToUtf8();
    for (int p = 1; p <= 3; ++p)
        EXPECT_GT(std::filesystem::file_size(folder / ("pages_" + std::to_string(p) + ".png")), 0u);
    // The export names the first file of the set.
    EXPECT_EQ(context.exportFilePath.ToUtf8(), folder / "pages_1.png");
}

TEST_F(DocumentExportTest, StreamedPagesAreWaitedForAndLetGoAndAMissingPageLeavesNoFile) {
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("pdfinfo"));
    std::vector<std::string> texts;
    std::unique_ptr<ZelDocument> document = MakeDocument(measuring, CString(), NumberedPages(4, texts));
    context.streaming = true;
    const std::string path = folder / "streamed.pdf";
    CString error;
    ASSERT_TRUE(Export(*document, 4, "PDF", path, error)) << error.ToUtf8();
    EXPECT_EQ(context.builderRanges, (std::vector<std::pair<int, int>>{{1, 4}}));
    EXPECT_EQ(context.waitedPages, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(context.releasedPages, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(PageSizes(path).size(), 4u);
    EXPECT_NE(PageText(path, 4).find("streamedpage4"), std::string::npos);

    // Page 3 never comes: the export stops there, with no file half written.
    context.missingPage = 3;
    context.waitedPages.clear();
    context.releasedPages.clear();
    context.exportFilePath.Empty();
    const std::string broken = folder / "broken.pdf";
    EXPECT_FALSE(Export(*document, 4, "PDF", broken, error));
    EXPECT_EQ(error.ToUtf8(), "The page 3 could not be exported: it could not be downloaded.");
    EXPECT_EQ(context.releasedPages, (std::vector<int>{1, 2}));
    EXPECT_FALSE(std::filesystem::exists(broken));
    EXPECT_TRUE(context.exportFilePath.IsEmpty());
}

TEST_F(DocumentExportTest, FormatsWrittenOnlyFromAReportRefuseADocument) {
    EngineExportService service;
    for (const char* option : {"PDF", "Image", "html", "Docx", "Hwp"})
        EXPECT_TRUE(service.CanExportDocument(CString(option))) << option;
    for (const char* option : {"Text", "TEXT_NO", "Data", "Zrf", "Nothing"})
        EXPECT_FALSE(service.CanExportDocument(CString(option))) << option;

    std::unique_ptr<ZelDocument> document = MakeDocument(measuring, CString(), kMixedPages);
    struct Case {
        const char* option;
        bool streaming;
        const char* error;
    } cases[] = {
        {"Text", false,
         "The export format \"Text\" is written from a report's layout, not from a page document."},
        {"Zrf", false,
         "The export format \"Zrf\" is written from a report's layout, not from a page document."},
        {"Html", true, "The HTML export cannot be made from streamed pages."},
        {"Nothing", false, "The export option \"Nothing\" names no export format."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        context.streaming = c.streaming;
        const std::string path = folder / (std::string("refused-") + c.option);
        CString error;
        EXPECT_FALSE(Export(*document, 3, c.option, path, error));
        EXPECT_EQ(error.ToUtf8(), c.error);
        EXPECT_TRUE(std::filesystem::is_empty(folder.Path())) << "nothing is written";
    }
    // Not streamed, the HTML file is the document's pages.
    context.streaming = false;
    CString error;
    ASSERT_TRUE(Export(*document, 3, "Html", folder / "pages.html", error)) << error.ToUtf8();
    EXPECT_TRUE(std::filesystem::exists(folder / "pages.html"));
    // The HWP file too, its text in the file's two-byte codes.
    ASSERT_TRUE(Export(*document, 3, "Hwp", folder / "pages.hwp", error)) << error.ToUtf8();
    const std::string hwp = zeltest::ReadTextFile(folder / "pages.hwp");
    EXPECT_EQ(hwp.rfind("HWP Document File V3.00 ", 0), 0u);
    for (const char* page : {"first portrait", "third small"}) {
        std::string codes;
        for (const char* c = page; *c; ++c)
            codes += std::string{*c, '\0'};
        EXPECT_NE(hwp.find(codes), std::string::npos) << page;
    }
}

// A page whose items name a font or a colour the document has not is still
// written (with the substitutes); each failure is told once the file is
// done, however many pages asked, and not again by the next export.
TEST_F(DocumentExportTest, MissingResourcesAreToldOnceAfterTheExport) {
    std::unique_ptr<ZelDocument> document = MakeDocument(measuring, CString(), kMixedPages);
    for (int page = 1; page <= 3; ++page) {
        auto& text = dynamic_cast<ZelTextItem&>(*document->GetRoot()->GetPage(page)->GetItem(0));
        text.fontid = CString("missing");
    }
    CString error;
    ASSERT_TRUE(Export(*document, 3, "PDF", folder / "substituted.pdf", error)) << error.ToUtf8();
    EXPECT_NE(PageText(folder / "substituted.pdf", 3).find("thirdsmall"), std::string::npos);
    EXPECT_EQ(context.MessageTexts(), std::vector<CString>{CString("Error:FONT NOT FOUND!")});
    EXPECT_EQ(context.messages[0].second, unsigned{MB_OK});
    EXPECT_TRUE(document->TakeLookupFailures().empty()) << "taken by the export";
}

TEST_F(DocumentExportTest, ThePageRangeMustLieInTheDocument) {
    std::unique_ptr<ZelDocument> document = MakeDocument(measuring, CString(), kMixedPages);
    CString error;
    // No pages to export: no range to name.
    EXPECT_FALSE(Export(*document, 0, "PDF", folder / "none.pdf", error));
    EXPECT_EQ(error.ToUtf8(), "The page document has no pages to export.");
    // More pages than the document holds: the missing page stops the export.
    EXPECT_FALSE(Export(*document, 4, "PDF", folder / "four.pdf", error));
    EXPECT_EQ(error.ToUtf8(), "The page 4 could not be exported: it cannot be read.");
    EXPECT_FALSE(std::filesystem::exists(folder / "four.pdf"));
}

} // namespace
