// Printing page documents: a loaded or merged document, the preview's spool
// and pages streamed in while the print runs, each page on the paper of its
// own set-up, checked on the PDF file the printer stands in for.

#include <cmath>
#include <cstdio>

#include "PrintTestSupport.h"
#include "document/ZelDocument.h"
#include "preview/PreviewDocument.h"
#include "print/ZelPrint.h"
#include "print/ZelPrintExe.h"
#include "support/PageDocuments.h"

namespace zeltest {
namespace {

// Prints page documents through three ways in and reads the result back as page counts, page sizes
// and text. PrintFromReport starts from the fixture's report run, so the pages come from whatever
// owner.source and owner.document hold; both have to be set before the call. PrintDocument hands
// the document over directly, and one test goes through ZelPrint instead. The PDF, owner and
// messages belong to the fixture: the PDF checks see the latest print only, while messages and the
// recorded page lists go on growing until a test clears them.
class PrintDocumentTest : public PrintFixture {
protected:
    void PrintFromReport(int first, int last) {
        ZelPrintExe exe(owner);
        exe.PrintReport(Settings(first, last), Run());
    }
    void PrintDocument(ZelDocument& document, int first, int last) {
        ZelPrintExe exe(owner);
        exe.PrintDocument(Settings(first, last), document);
    }
    // The page's size in whole points, "595x842".
    std::string RoundedSize(int page) {
        // The size arrives as text with fractions, so it is rounded to compare as whole points:
        // 595.28 x 841.89 gives "595x842".
        double width = 0;
        double height = 0;
        // A size that cannot be read becomes "?", which equals no expected size, so the comparison
        // fails and shows it.
        if (std::sscanf(PdfPageSize(page).c_str(), "%lf x %lf", &width, &height) != 2)
            return "?";
        return std::to_string(std::lround(width)) + "x" + std::to_string(std::lround(height));
    }
    std::string Messages() {
        // Joined into one string for failure output and for searching; the exact list is compared
        // through messages.Texts().
        std::string all;
        for (const CString& text : messages.Texts())
            all += text.ToUtf8() + "\n";
        return all;
    }
    std::vector<PageSpec> Pages(const std::vector<const char*>& texts) {
        std::vector<PageSpec> pages;
        for (const char* text : texts) {
            // A copy of the shared A4 portrait set-up in which only the text differs, so these
            // documents never mix page set-ups.
            PageSpec spec = kA4Portrait;
            spec.text = text;
            pages.push_back(spec);
        }
        return pages;
    }

    // As a fixture member it outlives the documents and the spool a test body builds with it.
    CDC measuring;
};

TEST_F(PrintDocumentTest, EveryPageGoesOnPaperOfItsOwnSetup) {
    if (!HaveChecker("pdfinfo") || !HaveChecker("pdftotext"))
        return;
    auto document = MakeDocument(measuring, CString(),
                                 {{"Portrait page one", 595, 842, "A4", "Portrait"},
                                  {"Landscape page two", 842, 595, "A4", "Landscape"},
                                  {"Small page three", 420, 595, "A5", "Portrait"},
                                  {"Portrait page four", 595, 842, "A4", "Portrait"}});
    owner.source = PrintSource::Document;
    PrintDocument(*document, 1, 4);
    EXPECT_EQ(owner.status, 0) << Messages();
    ASSERT_EQ(PdfPages(), 4);
    const char* sizes[] = {"595x842", "842x595", "420x595", "595x842"};
    const char* texts[] = {"Portrait page one", "Landscape page two", "Small page three",
                           "Portrait page four"};
    // PDF pages count from 1 and the arrays from 0, hence page - 1.
    for (int page = 1; page <= 4; ++page) {
        EXPECT_EQ(RoundedSize(page), sizes[page - 1]) << page;
        EXPECT_NE(PdfText(page).find(texts[page - 1]), std::string::npos) << page << ": " << PdfText(page);
    }
    EXPECT_EQ(owner.progress.back(), "100 Printing finished..");
    // The range starts on the landscape page: the first sheet is landscape.
    PrintDocument(*document, 2, 3);
    EXPECT_EQ(owner.status, 0) << Messages();
    // Two pages, not six: the second print's output replaces the first. PDF pages are numbered
    // from the start of the range, so document page 2 is now PDF page 1.
    ASSERT_EQ(PdfPages(), 2);
    EXPECT_EQ(RoundedSize(1), "842x595");
    EXPECT_EQ(RoundedSize(2), "420x595");
}

TEST_F(PrintDocumentTest, AMergedDocumentOfTwoSetupsIsPrintedPageByPage) {
    if (!HaveChecker("pdfinfo"))
        return;
    auto document = MakeDocument(measuring, CString(), Pages({"first report"}));
    auto landscape = MakeDocument(measuring, CString(), {{"second report", 842, 595, "A4", "Landscape"}});
    // The appended page follows the document's own: page 1 is portrait, page 2 landscape.
    ASSERT_TRUE(document->AppendDocument(*landscape));
    // A precondition of this test: without mixed set-ups the print below would not show that each
    // page keeps its own paper.
    ASSERT_TRUE(document->HasMixedPageSetup());
    owner.source = PrintSource::Document;
    owner.document = document.get();
    // Handed over by the report loop, which would print every page on the
    // report's one paper.
    PrintFromReport(1, 2);
    EXPECT_EQ(owner.status, 0) << Messages();
    ASSERT_EQ(PdfPages(), 2);
    EXPECT_EQ(RoundedSize(1), "595x842");
    EXPECT_EQ(RoundedSize(2), "842x595");
}

TEST_F(PrintDocumentTest, LoadedDocumentsAndTheSpoolPrintTheirPages) {
    if (!HaveChecker("pdftotext"))
        return;
    const CString saved = CString::FromUtf8(scratch.File("saved.zrf"));
    // The document that is saved is a temporary and gone after this statement, so the pages
    // printed below can only come from the file.
    ASSERT_TRUE(MakeDocument(measuring, saved, Pages({"Saved one", "Saved two", "Saved three"}))->SaveZrf());
    ZelDocument loaded(saved);
    ASSERT_TRUE(loaded.LoadZrfFile());
    owner.source = PrintSource::Document;
    owner.document = &loaded;
    PrintFromReport(1, 3);
    EXPECT_EQ(owner.status, 0) << Messages();
    ASSERT_EQ(PdfPages(), 3);
    EXPECT_NE(PdfText(2).find("Saved two"), std::string::npos) << PdfText(2);
    // The loaded document's pages, not the report's.
    EXPECT_EQ(PdfText(1).find("East"), std::string::npos);

    PreviewDocument spool(&measuring, CString::FromUtf8(scratch.File("spool.zrf")), 595, 842, 535, 782, 30,
                          30, CString("A4"), CString("Portrait"), CString("ko"));
    for (const char* text : {"Spooled one", "Spooled two", "Spooled three"}) {
        // Each page is opened, drawn and appended in this order, and the spool is finished after
        // the last one, before anything prints from it.
        spool.NewPage();
        spool.CreatePageDC()->AddText(TextAt(text));
        spool.AppendPage(1);
    }
    spool.FinishSpool();
    owner.source = PrintSource::Spool;
    owner.document = &spool;
    PrintFromReport(2, 3);
    EXPECT_EQ(owner.status, 0) << Messages();
    ASSERT_EQ(PdfPages(), 2);
    // Spool pages 2 and 3 are the first and second pages of the PDF.
    EXPECT_NE(PdfText(1).find("Spooled two"), std::string::npos) << PdfText(1);
    EXPECT_NE(PdfText(2).find("Spooled three"), std::string::npos) << PdfText(2);
    // The document loop draws the spool's pages too.
    PrintDocument(spool, 1, 1);
    EXPECT_EQ(owner.status, 0) << Messages();
    EXPECT_NE(PdfText(1).find("Spooled one"), std::string::npos) << PdfText(1);

    // A spool whose page cannot be read fails the print, not a blank sheet.
    std::filesystem::resize_file(scratch.File("spool.zrf"), 40);
    // The file is now cut to 40 bytes, so the very first page of the range already fails and is
    // the one the message names.
    PrintFromReport(1, 3);
    // The prints before ended with 0, so this 1 comes from the failed one.
    EXPECT_EQ(owner.status, 1);
    EXPECT_NE(Messages().find("The page 1 could not be printed"), std::string::npos) << Messages();
}

TEST_F(PrintDocumentTest, ADocumentWithoutAReportRunPrintsThroughThePrintFlow) {
    if (!HaveChecker("pdfinfo"))
        return;
    auto document =
        MakeDocument(measuring, CString(),
                     {{"Wide one", 842, 595, "A4", "Landscape"}, {"Tall two", 595, 842, "A4", "Portrait"}});
    ZelPrint print(owner);
    // Neither owner.source nor owner.document is set here; the document passed in is enough to
    // print both of its pages.
    print.StartDocumentPrint(*document, 1, false);
    EXPECT_EQ(owner.status, 0) << Messages();
    ASSERT_EQ(PdfPages(), 2);
    EXPECT_EQ(RoundedSize(1), "842x595");
    EXPECT_EQ(RoundedSize(2), "595x842");
    EXPECT_EQ(owner.secondaryCleared, 1);
}

TEST_F(PrintDocumentTest, StreamedPagesAreWaitedForAndReleasedBehindThePrint) {
    if (!HaveChecker("pdftotext"))
        return;
    auto document = MakeDocument(measuring, CString(), Pages({"s1", "s2", "s3", "s4", "s5"}));
    owner.source = PrintSource::Streamed;
    owner.document = document.get();
    // The log checked at the end of the test needs this switch.
    owner.values.isLog = true;
    struct Case {
        int first;
        int last;
        std::vector<int> released;
    };
    // The page before the one printed leaves once the next is on paper;
    // the last page leaves at the end; the first page printed stays.
    const Case cases[] = {{1, 5, {2, 3, 4, 5}}, {2, 5, {3, 4, 5}}, {2, 3, {3}}, {3, 3, {}}};
    for (const Case& c : cases) {
        // The owner records across prints, so each case starts with empty lists.
        owner.waited.clear();
        owner.released.clear();
        PrintFromReport(c.first, c.last);
        EXPECT_EQ(owner.status, 0) << Messages();
        std::vector<int> all;
        for (int p = c.first; p <= c.last; ++p)
            all.push_back(p);
        // Each page of the range is waited for once and in order: 2 to 5 gives 2, 3, 4, 5.
        EXPECT_EQ(owner.waited, all) << c.first << "-" << c.last;
        EXPECT_EQ(owner.released, c.released) << c.first << "-" << c.last;
        EXPECT_EQ(PdfPages(), c.last - c.first + 1);
    }
    // The log is not cleared between the cases, and page 3 lies in the range of each of them.
    EXPECT_NE(owner.log.find("[ZelPrintExe] Wait page : 3\n"), std::string::npos);
}

// Needs no PDF tool: the checks use only the status, the messages and the recorded pages.
TEST_F(PrintDocumentTest, AStreamedPageThatDoesNotArriveStopsThePrint) {
    auto document = MakeDocument(measuring, CString(), Pages({"s1", "s2", "s3", "s4", "s5"}));
    owner.source = PrintSource::Streamed;
    owner.document = document.get();
    struct Case {
        int failing;
        StreamedPageWait wait;
        const char* message;
    };
    // A page in the middle, the first and the last, each failing for a different reason with its
    // own message.
    const Case cases[] = {
        {3, StreamedPageWait::DownloadFailed, "The page 3 could not be printed: it could not be downloaded."},
        {1, StreamedPageWait::TimedOut, "The page 1 could not be printed: it did not arrive in time."},
        {5, StreamedPageWait::Cancelled, "The page 5 could not be printed: the print was cancelled."},
    };
    for (const Case& c : cases) {
        messages.Clear();
        owner.waited.clear();
        owner.released.clear();
        owner.waitResults = {{c.failing, c.wait}};
        // Reset so that the 1 left by the case before cannot pass for this one's.
        owner.status = 0;
        PrintFromReport(1, 5);
        EXPECT_EQ(owner.status, 1) << c.failing;
        std::vector<int> waited;
        // The failing page itself was asked for, so it is in the list: failing 3 gives 1, 2, 3.
        for (int p = 1; p <= c.failing; ++p)
            waited.push_back(p);
        // Nothing after the page that did not come is waited for or printed.
        EXPECT_EQ(owner.waited, waited);
        // The last page printed must still be held when the print stops. With page 5 failing that
        // is page 4, so only pages below 4 may have been released; an empty list passes too.
        for (int page : owner.released)
            EXPECT_LT(page, c.failing - 1);
        // The whole list is compared, so the failure is reported exactly once and with no second
        // message after it.
        EXPECT_EQ(messages.Texts(), (std::vector<CString>{CString(c.message)})) << Messages();
    }
}

} // namespace
} // namespace zeltest
