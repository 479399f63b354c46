// Printing to a real print queue: a private print server with a queue that
// turns each job into a PDF file, which poppler reads back.

#include <unistd.h>

#include "PrintTestSupport.h"
#include "platform/PrinterSystem.h"
#include "print/ZelPrintExe.h"
#include "support/CupsServerFixture.h"

// Qt's print support keeps the print service's driver cache and
// fontconfig's state for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:_ppdCacheCreateWithPPD\nleak:libfontconfig.so\n";
}

namespace zeltest {
namespace {

class PrintQueueTest : public PrintFixture {
protected:
    // Prints pages first .. last of the report on the queue under a title
    // of its own and gives the PDF file the queue made; empty when none.
    std::string PrintOnQueue(int first, int last, int pagesPerSheet) {
        static int jobs = 0;
        const std::string title = "zelprint-" + std::to_string(::getpid()) + "-" + std::to_string(++jobs);
        owner.values.reportTitle = CString::FromUtf8(title);
        // The fixture's settings, sent to the queue instead of the file.
        PrintSettings settings = Settings(first, last, pagesPerSheet);
        settings.printerName = CString("ZelQueue");
        settings.outputFile.Empty();
        {
            ZelPrintExe exe(owner);
            exe.PrintReport(settings, Run());
        }
        return cups.WaitForPdf(title, std::chrono::seconds(60));
    }

    CupsServerFixture cups;
};

TEST_F(PrintQueueTest, FivePagesFourToASheetLandOnTwoSheetsOfTheQueue) {
    ZEL_START_CUPS_SERVER(cups);
    ZEL_REQUIRE_PDF_QUEUES(cups);
    ASSERT_TRUE(cups.AddPdfQueue("ZelQueue")) << cups.LastError();

    pdf = PrintOnQueue(1, 5, 4);
    ASSERT_FALSE(pdf.empty()) << cups.LastError();
    EXPECT_EQ(owner.status, 0);
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(PdfPages(), 2);
    EXPECT_EQ(PdfPageSize(1).substr(0, 9), "595 x 842");
    // The sheets keep the report's text: the first holds four regions, the
    // second the fifth alone.
    EXPECT_NE(PdfText(1).find("East"), std::string::npos) << PdfText(1);
    EXPECT_NE(PdfText(2).find("Page 5"), std::string::npos) << PdfText(2);

    pdf = PrintOnQueue(2, 3, 1);
    ASSERT_FALSE(pdf.empty()) << cups.LastError();
    EXPECT_EQ(owner.status, 0);
    EXPECT_EQ(PdfPages(), 2);
}

} // namespace
} // namespace zeltest
