// The printer layer against a print server of its own (the shared cupsd
// fixture) with two queues: a cups-pdf queue, whose jobs become PDF files,
// and a laser printer driver the server makes itself, which has paper
// trays and no sizes by width and length. What the queues offer is read
// independently with ipptool; the printed file with pdftotext.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <set>
#include <thread>

#include "platform/CDC.h"
#include "platform/PrinterSystem.h"
#include "support/CupsServerFixture.h"
#include "support/TestProcess.h"

using namespace platform;
using ::testing::Contains;

// Qt's print support keeps a few blocks of libcups' driver cache and of
// fontconfig until the process ends; they are theirs, not the layer's.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this function by its plain name, which is why it needs extern "C". Each
    // line of the text is one rule, matched against the function and library names in a leak's
    // call stack, so only leaks that pass through these two are left out of the report.
    return "leak:_ppdCacheCreateWithPPD\nleak:libfontconfig.so\n";
}

namespace {

// These names serve twice: the suite's set-up creates the queues under them, and the tests expect
// the layer to hand the same text back.
constexpr const char* kPdfQueue = "ZelPdf";
constexpr const char* kLaserQueue = "ZelLaser";
constexpr const char* kLaserModel = "drv:///sample.drv/laserjet.ppd";

// Gives a std::string, so that a comparison with a literal goes by content and a failed check
// prints readable text.
std::string Utf8(const CString& text) {
    return text.ToUtf8();
}

// Returns a pointer into the caller's vector, valid only while that vector lives unchanged, or
// null when no paper has the code. The first match wins. That is unambiguous for standard codes,
// which occur once in a list, but not for DMPAPER_USER, which several papers may share.
const PrinterPaper* FindPaper(const std::vector<PrinterPaper>& papers, int code) {
    auto it =
        std::find_if(papers.begin(), papers.end(), [&](const PrinterPaper& p) { return p.code == code; });
    return it == papers.end() ? nullptr : &*it;
}

// One server serves the whole suite, so a change one test makes to a queue or to the default is
// seen by the tests after it. The tests that change something therefore undo it themselves: the
// default goes back to the laser queue, the orientation option is removed, the paused queue is
// resumed.
class PrinterSystemTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_cups = std::make_unique<zeltest::CupsServerFixture>();
        ZEL_START_CUPS_SERVER(*s_cups);
        // A failed ASSERT leaves this function at once. The steps below it are then not run and
        // s_ready stays false, which is what SetUp looks at before each test.
        ASSERT_TRUE(s_cups->AddPdfQueue(kPdfQueue)) << s_cups->LastError();
        ASSERT_TRUE(s_cups->AddQueue(kLaserQueue, kLaserModel)) << s_cups->LastError();
        // The laser queue is the default the tests start from; ListsTheQueuesAndTheDefault and
        // AnswersOnAWorkerThread both expect it.
        ASSERT_TRUE(s_cups->SetDefault(kLaserQueue)) << s_cups->LastError();
        // The -D text comes back as the comment and the -L text as the location in
        // InformationOfAQueue. Both hold Korean, so they also check that UTF-8 survives the way to
        // the server and back.
        const zeltest::ProcessResult described =
            s_cups->Run({"lpadmin", "-p", kPdfQueue, "-D", "PDF 파일 프린터", "-L", "2층 창가"});
        ASSERT_EQ(described.status, 0) << described.errors;
        s_ready = true;
    }
    static void TearDownTestSuite() {
        // The flag goes down together with the server, so a repeated run of the suite in one
        // process cannot take a server that is gone for a ready one.
        s_cups.reset();
        s_ready = false;
    }
    void SetUp() override {
        // The suite's set-up has already reported why there is no server.
        if (!s_ready)
            ZEL_REQUIRE_CHECKER(std::string("no print test server"));
    }

    static IPrinterSystem& Printers() { return GetPrinterSystem(); }

    // The queue's entry as lpoptions lists it ("printer-info=...").
    static std::string LpOption(const std::string& queue, const std::string& name) {
        // Asks the server through a separate program, so the expected value does not come from the
        // layer under test.
        const zeltest::ProcessResult listed = s_cups->Run({"lpoptions", "-p", queue});
        EXPECT_EQ(listed.status, 0) << listed.errors;
        // Values with spaces come quoted: name='a b' or name=a\ b.
        const std::string& text = listed.output;
        // The first "name=" in the text counts, wherever it stands, so callers pass the full
        // option name. An option that is not listed gives an empty string.
        const size_t at = text.find(name + "=");
        if (at == std::string::npos)
            return std::string();
        std::string value;
        bool quoted = false;
        // Copies the value character by character up to its end. For name='a b' other=1 the first
        // quote turns quoting on, the space between a and b is kept, the second quote turns
        // quoting off, and the next space ends the loop with "a b".
        for (size_t i = at + name.size() + 1; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '\'') {
                // Quotes only switch the state and are not part of the value.
                quoted = !quoted;
            } else if (c == '\\' && i + 1 < text.size()) {
                value += text[++i];
            } else if (!quoted && (c == ' ' || c == '\n')) {
                break;
            } else {
                value += c;
            }
        }
        return value;
    }

    static std::unique_ptr<zeltest::CupsServerFixture> s_cups;
    static bool s_ready;
};

std::unique_ptr<zeltest::CupsServerFixture> PrinterSystemTest::s_cups;
bool PrinterSystemTest::s_ready = false;

TEST_F(PrinterSystemTest, ListsTheQueuesAndTheDefault) {
    CStringArray names;
    Printers().EnumPrinterNames(names);
    std::vector<std::string> listed;
    for (const CString& name : names)
        listed.push_back(Utf8(name));
    // Contains leaves the order of the names open and allows further queues.
    EXPECT_THAT(listed, Contains(kPdfQueue));
    EXPECT_THAT(listed, Contains(kLaserQueue));
    EXPECT_EQ(Utf8(Printers().GetDefaultPrinterName()), kLaserQueue);

    // Changing the default while the process runs shows that the layer answers with the server's
    // present state and not with its first answer.
    ASSERT_TRUE(s_cups->SetDefault(kPdfQueue)) << s_cups->LastError();
    EXPECT_EQ(Utf8(Printers().GetDefaultPrinterName()), kPdfQueue);
    // Puts the suite's default back for the tests that follow.
    ASSERT_TRUE(s_cups->SetDefault(kLaserQueue)) << s_cups->LastError();
}

TEST_F(PrinterSystemTest, InformationOfAQueue) {
    PrinterInformation info;
    ASSERT_TRUE(Printers().GetPrinterInformation(kPdfQueue, info));
    EXPECT_EQ(Utf8(info.printerName), kPdfQueue);
    EXPECT_EQ(Utf8(info.driverName), LpOption(kPdfQueue, "printer-make-and-model"));
    // LpOption gives an empty string for a missing option, so the comparison above would also hold
    // for two empty texts; this check rules that out. The same goes for the port name below.
    EXPECT_FALSE(info.driverName.IsEmpty());
    EXPECT_EQ(Utf8(info.portName), LpOption(kPdfQueue, "device-uri"));
    EXPECT_FALSE(info.portName.IsEmpty());
    EXPECT_EQ(Utf8(info.comment), "PDF 파일 프린터");
    EXPECT_EQ(Utf8(info.location), "2층 창가");
    // Idle and without jobs: the test that prints to this queue is declared last in the suite, so
    // nothing has been sent to it at this point.
    EXPECT_EQ(info.status, 0u);
    EXPECT_EQ(info.jobs, 0);

    // The defaults: the driver's A4 here and US Letter for the laser printer.
    const DEVMODE& dm = info.devMode;
    EXPECT_EQ(Utf8(dm.dmDeviceName), kPdfQueue);
    EXPECT_EQ(dm.dmPaperSize, 9);
    // Widths and lengths are in tenths of a millimetre: 2100 x 2970 is 210 x 297 mm.
    EXPECT_EQ(dm.dmPaperWidth, 2100);
    EXPECT_EQ(dm.dmPaperLength, 2970);
    EXPECT_EQ(dm.dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(dm.dmCopies, 1);
    EXPECT_EQ(dm.dmCollate, 1);
    // This bit says that dmPaperSize counts. With the bit cleared ValidateDevMode passes over the
    // code, as the case "an unknown code not set" shows.
    EXPECT_NE(dm.dmFields & DM_PAPERSIZE, 0u);
    // dm refers into info, and this call fills info anew with the laser printer's values. Checks
    // on the PDF queue's record have to stand above this line.
    ASSERT_TRUE(Printers().GetPrinterInformation(kLaserQueue, info));
    EXPECT_EQ(info.devMode.dmPaperSize, 1);

    // An unknown name and an empty one are both answered with false; the empty name does not stand
    // for the default printer.
    EXPECT_FALSE(Printers().GetPrinterInformation("NoSuchQueue", info));
    EXPECT_FALSE(Printers().GetPrinterInformation("", info));
}

TEST_F(PrinterSystemTest, OrientationDefaultOfTheQueue) {
    // In the print service's numbering 3 is portrait and 4 is landscape, which differs from the
    // DMORIENT values. The layer has to translate the number; copying it would not give
    // DMORIENT_LANDSCAPE.
    const zeltest::ProcessResult set =
        s_cups->Run({"lpadmin", "-p", kLaserQueue, "-o", "orientation-requested-default=4"});
    ASSERT_EQ(set.status, 0) << set.errors;
    PrinterInformation info;
    ASSERT_TRUE(Printers().GetPrinterInformation(kLaserQueue, info));
    EXPECT_EQ(info.devMode.dmOrientation, DMORIENT_LANDSCAPE);
    // Takes the option off the shared queue again, so that later tests see the driver's own
    // orientation.
    s_cups->Run({"lpadmin", "-p", kLaserQueue, "-R", "orientation-requested-default"});
}

TEST_F(PrinterSystemTest, StoppedQueueIsPaused) {
    ASSERT_TRUE(s_cups->Pause(kLaserQueue)) << s_cups->LastError();
    PrinterInformation info;
    ASSERT_TRUE(Printers().GetPrinterInformation(kLaserQueue, info));
    // Tests the one bit only, as other status bits may be set beside it. After the queue is
    // resumed the whole status has to be 0.
    EXPECT_NE(info.status & PRINTER_STATUS_PAUSED, 0u) << info.status;
    ASSERT_TRUE(s_cups->Resume(kLaserQueue)) << s_cups->LastError();
    ASSERT_TRUE(Printers().GetPrinterInformation(kLaserQueue, info));
    EXPECT_EQ(info.status, 0u);
}

// Every size the server says a queue takes is a paper, once, apart from the
// limits of sizes by width and length, which become one "Custom" entry.
TEST_F(PrinterSystemTest, PapersAreTheSizesTheServerOffers) {
    // custom tells whether the queue takes sizes by width and length, and so whether its list has
    // the one entry without a key.
    struct Case {
        const char* queue;
        bool custom;
    };
    for (const Case& c : {Case{kPdfQueue, true}, Case{kLaserQueue, false}}) {
        SCOPED_TRACE(c.queue);
        const std::vector<PrinterPaper> papers = Printers().GetPapers(c.queue);
        std::set<std::string> offered;
        // rfind with position 0 can match only at the start of the text, so this is a starts-with
        // test. It drops the two limits of the custom range and keeps every other size the server
        // names.
        for (const std::string& key : s_cups->PrinterKeywords(c.queue, "media-supported"))
            if (key.rfind("custom_min_", 0) != 0 && key.rfind("custom_max_", 0) != 0)
                offered.insert(key);
        // An empty set would mean that the server's answer could not be read, and the comparisons
        // below would say nothing about the layer.
        ASSERT_FALSE(offered.empty()) << s_cups->LastError();
        std::set<std::string> keys;
        std::set<int> codes;
        int customEntries = 0;
        for (const PrinterPaper& paper : papers) {
            // The entry for sizes by width and length is the one without a key. It is counted and
            // then left out of the checks below, which ask for a fixed size.
            if (paper.key.IsEmpty()) {
                EXPECT_EQ(paper.code, DMPAPER_USER);
                EXPECT_EQ(Utf8(paper.name), "Custom");
                ++customEntries;
                continue;
            }
            // insert().second is false for a key already seen. Comparing the finished sets alone
            // would hide a paper that is listed twice.
            EXPECT_TRUE(keys.insert(Utf8(paper.key)).second) << Utf8(paper.key);
            // Sizes without a standard code all carry DMPAPER_USER, so only the other codes have
            // to be unique.
            if (paper.code != DMPAPER_USER) {
                EXPECT_TRUE(codes.insert(paper.code).second) << paper.code;
            }
            EXPECT_FALSE(paper.name.IsEmpty());
            EXPECT_GT(paper.width, 0);
            EXPECT_GT(paper.length, 0);
        }
        // Equal sets work both ways: no offered size is missing and no paper is made up.
        EXPECT_EQ(keys, offered);
        EXPECT_EQ(customEntries, c.custom ? 1 : 0);

        // The usual papers by code, name and size; the driver's own A5 of
        // the PDF queue (148.5 x 209.9 mm from its points) is still A5.
        struct Known {
            int code;
            const char* name;
            int width;
            int length;
        };
        // The inch sizes are converted to tenths of a millimetre: Letter is 8.5 x 11 in, or 215.9
        // x 279.4 mm, hence 2159 x 2794; Legal is 14 in long, 355.6 mm, hence 3556.
        for (const Known& known :
             {Known{9, "A4", 2100, 2970}, Known{1, "Letter", 2159, 2794}, Known{5, "Legal", 2159, 3556}}) {
            const PrinterPaper* paper = FindPaper(papers, known.code);
            // ASSERT and not EXPECT, because the lines below read through the pointer.
            ASSERT_NE(paper, nullptr) << known.name;
            EXPECT_EQ(Utf8(paper->name), known.name);
            EXPECT_EQ(paper->width, known.width) << known.name;
            EXPECT_EQ(paper->length, known.length) << known.name;
        }
        // A5 is checked by code and name only, since its exact size differs between the two
        // drivers.
        const PrinterPaper* a5 = FindPaper(papers, 11);
        ASSERT_NE(a5, nullptr);
        EXPECT_EQ(Utf8(a5->name), "A5");
    }
    EXPECT_TRUE(Printers().GetPapers("NoSuchQueue").empty());
}

TEST_F(PrinterSystemTest, BinsAreTheTraysTheServerOffers) {
    const std::vector<PrinterBin> bins = Printers().GetBins(kLaserQueue);
    const std::vector<std::string> offered = s_cups->PrinterKeywords(kLaserQueue, "media-source-supported");
    // Has to stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(bins.size(), offered.size()) << s_cups->LastError();
    for (size_t i = 0; i < bins.size(); ++i) {
        // A bin's number is its place in the server's list, counted from 1. It is also the value
        // dmDefaultSource takes, so 2 picks the second entry.
        EXPECT_EQ(bins[i].number, static_cast<int>(i) + 1);
        EXPECT_EQ(Utf8(bins[i].key), offered[i]);
        EXPECT_FALSE(bins[i].name.IsEmpty());
    }
    // Looks the tray up by key, as its place in the list is the server's choice.
    auto tray = std::find_if(bins.begin(), bins.end(), [](const PrinterBin& b) { return b.key == "tray-1"; });
    ASSERT_NE(tray, bins.end());
    EXPECT_EQ(Utf8(tray->name), "Tray 1");
    // The PDF printer has no trays at all.
    EXPECT_TRUE(Printers().GetBins(kPdfQueue).empty());
}

TEST_F(PrinterSystemTest, ValidateDevModeChecksTheRecordAgainstThePrinter) {
    // Both records come from the printers themselves, so each case below starts from a valid one
    // and differs from it only by its own change.
    PrinterInformation pdf;
    ASSERT_TRUE(Printers().GetPrinterInformation(kPdfQueue, pdf));
    PrinterInformation laser;
    ASSERT_TRUE(Printers().GetPrinterInformation(kLaserQueue, laser));

    // change edits a copy of the queue's default record. The lambdas capture nothing and so
    // convert to a plain function pointer.
    struct Case {
        const char* what;
        const char* queue;
        void (*change)(DEVMODE&);
        bool valid;
    };
    const Case cases[] = {
        {"the defaults", kPdfQueue, [](DEVMODE&) {}, true},
        {"the laser defaults", kLaserQueue, [](DEVMODE&) {}, true},
        {"A3", kPdfQueue, [](DEVMODE& d) { d.dmPaperSize = 8; }, true},
        {"A6, which it lacks", kLaserQueue, [](DEVMODE& d) { d.dmPaperSize = 70; }, false},
        {"an unknown code", kPdfQueue, [](DEVMODE& d) { d.dmPaperSize = 9999; }, false},
        {"an unknown code not set", kPdfQueue,
         [](DEVMODE& d) {
             d.dmPaperSize = 9999;
             // With the bit cleared the code does not count, and 9999, which is refused in the
             // case above, passes.
             d.dmFields &= ~DM_PAPERSIZE;
         },
         true},
        {"a size by width and length", kPdfQueue,
         [](DEVMODE& d) {
             // DMPAPER_USER makes the width and length count in place of a code; 1000 x 1500 is
             // 100 x 150 mm.
             d.dmPaperSize = DMPAPER_USER;
             d.dmPaperWidth = 1000;
             d.dmPaperLength = 1500;
         },
         true},
        {"a size without a width", kPdfQueue,
         [](DEVMODE& d) {
             d.dmPaperSize = DMPAPER_USER;
             // The length keeps the default of 2970, so the missing width is the only reason to
             // refuse the record.
             d.dmPaperWidth = 0;
         },
         false},
        {"a size below the smallest (half an inch)", kPdfQueue,
         [](DEVMODE& d) {
             d.dmPaperSize = DMPAPER_USER;
             // 100 is 10 mm, below the half inch of 12.7 mm; the length of 150 mm is the one
             // already accepted above.
             d.dmPaperWidth = 100;
             d.dmPaperLength = 1500;
         },
         false},
        {"landscape", kPdfQueue, [](DEVMODE& d) { d.dmOrientation = DMORIENT_LANDSCAPE; }, true},
        {"orientation 3", kPdfQueue, [](DEVMODE& d) { d.dmOrientation = 3; }, false},
        {"no copies", kPdfQueue, [](DEVMODE& d) { d.dmCopies = 0; }, false},
        {"tray 2", kLaserQueue, [](DEVMODE& d) { d.dmDefaultSource = 2; }, true},
        {"tray 8 of 7", kLaserQueue, [](DEVMODE& d) { d.dmDefaultSource = 8; }, false},
        {"a tray of a printer without trays", kPdfQueue, [](DEVMODE& d) { d.dmDefaultSource = 1; }, false},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case: ValidateDevMode may write to the record, and one case's
        // change must not reach the next. The queue names are compared as text, not as pointers.
        DEVMODE dm = std::string(c.queue) == kPdfQueue ? pdf.devMode : laser.devMode;
        c.change(dm);
        EXPECT_EQ(Printers().ValidateDevMode(c.queue, dm), c.valid) << c.what;
    }

    // More copies than the printer makes become its most; the printer's
    // name fills an empty device name.
    DEVMODE dm = pdf.devMode;
    // Too many copies are corrected and the record stays valid, whereas 0 copies are refused in
    // the table above.
    dm.dmCopies = 20000;
    dm.dmDeviceName.Empty();
    ASSERT_TRUE(Printers().ValidateDevMode(kPdfQueue, dm));
    EXPECT_EQ(dm.dmCopies, 9999);
    EXPECT_EQ(Utf8(dm.dmDeviceName), kPdfQueue);

    // The record is valid again, so only the queue's name can be the reason for the refusal.
    dm = pdf.devMode;
    EXPECT_FALSE(Printers().ValidateDevMode("NoSuchQueue", dm));
}

// The print flow asks from its worker thread: a thread of its own gets the
// same answers from the same server.
TEST_F(PrinterSystemTest, AnswersOnAWorkerThread) {
    const std::vector<PrinterPaper> here = Printers().GetPapers(kPdfQueue);
    std::vector<PrinterPaper> there;
    CString defaultThere;
    std::thread worker([&] {
        there = Printers().GetPapers(kPdfQueue);
        defaultThere = Printers().GetDefaultPrinterName();
    });
    // The worker writes to there and defaultThere without a lock; they may be read only after
    // join, which also makes its writes visible here.
    worker.join();
    // The loop below indexes there by the size of here, so a different size has to end the test.
    ASSERT_EQ(there.size(), here.size());
    for (size_t i = 0; i < here.size(); ++i)
        EXPECT_EQ(there[i].key, here[i].key);
    EXPECT_EQ(Utf8(defaultThere), kLaserQueue);
}

// Qt's print support, given the queue's name, sends its job to this server
// (CUPS_SERVER), and the page arrives as text in the PDF file.
TEST_F(PrinterSystemTest, QtPrinterPrintsToTheQueue) {
    ZEL_REQUIRE_PDF_QUEUES(*s_cups);
    ZEL_REQUIRE_PROGRAM("pdftotext");
    // Qt needs its application object before a QPrinter is made or a font is used.
    EnsureGuiApplication();
    // The process id keeps the titles of test runs side by side apart. WaitForPdf is given this
    // title to find the job's file.
    const std::string title = "zel-hello-" + std::to_string(getpid());
    {
        // The block ends the painter before the printer, in reverse order of declaration, and both
        // are gone before the wait for the file begins.
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(QString::fromUtf8(kPdfQueue));
        ASSERT_TRUE(printer.isValid());
        // NativeFormat means that the job goes to the print system. With PdfFormat Qt would write
        // a file by itself and the queue would not be tested.
        ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
        printer.setDocName(QString::fromStdString(title));
        QPainter painter;
        ASSERT_TRUE(painter.begin(&printer));
        QFont font("Liberation Sans");
        font.setPointSize(36);
        painter.setFont(font);
        // The point is the left end of the text's baseline in the printer's pixels, not the top
        // left corner of the text.
        painter.drawText(QPointF(200, 400), "Hello");
        // end() finishes the page and hands the job over, so its success is a condition for the
        // wait below.
        ASSERT_TRUE(painter.end());
    }
    const std::string pdf = s_cups->WaitForPdf(title, std::chrono::seconds(60));
    ASSERT_FALSE(pdf.empty()) << s_cups->LastError();
    // The "-" sends the text to standard output, where RunProgram collects it.
    const zeltest::ProcessResult text = zeltest::RunProgram({"pdftotext", pdf, "-"});
    EXPECT_EQ(text.status, 0) << text.errors;
    EXPECT_THAT(text.output, ::testing::HasSubstr("Hello"));
}

// The paper codes and the service's size names, both ways.
TEST(PaperCodes, CodesAndSizeNames) {
    struct Case {
        int code;
        const char* key;
    };
    // These codes and names belong together one to one, so the loop checks both directions.
    const Case pairs[] = {
        {1, "na_letter_8.5x11in"},       {3, "na_ledger_11x17in"},     {5, "na_legal_8.5x14in"},
        {7, "na_executive_7.25x10.5in"}, {8, "iso_a3_297x420mm"},      {9, "iso_a4_210x297mm"},
        {11, "iso_a5_148x210mm"},        {12, "jis_b4_257x364mm"},     {13, "jis_b5_182x257mm"},
        {40, "na_fanfold-eur_8.5x12in"}, {41, "na_foolscap_8.5x13in"}, {66, "iso_a2_420x594mm"},
        {70, "iso_a6_105x148mm"},
    };
    for (const Case& c : pairs) {
        EXPECT_EQ(PaperCodeOfMediaKey(c.key), c.code) << c.key;
        EXPECT_EQ(Utf8(MediaKeyOfPaperCode(c.code)), c.key) << c.code;
    }
    // These names are checked only towards the code: several names can share one, so the way back
    // would not return them. The driver's A5 is off by 0.52 and 0.1 mm and its JIS B5 by 0.74 and
    // 0.53 mm, while ISO B4 is 7 mm narrower than JIS B4. Whatever matches no paper gives
    // DMPAPER_USER, even an empty text.
    const Case keys[] = {
        // The same paper without margins.
        {9, "iso_a4_210x297mm_borderless"},
        // A driver's A5 and JIS B5 in points, within a millimetre.
        {11, "custom_148.52x209.9mm_148.52x209.9mm"},
        {13, "custom_182.74x256.47mm_182.74x256.47mm"},
        {DMPAPER_USER, "custom_100x100mm_100x100mm"},
        {DMPAPER_USER, "custom_min_0.5x0.5in"},
        // ISO B4 is not JIS B4.
        {DMPAPER_USER, "iso_b4_250x353mm"},
        {DMPAPER_USER, "na_govt-letter_8x10in"},
        {DMPAPER_USER, "A4"},
        {DMPAPER_USER, ""},
    };
    for (const Case& c : keys)
        EXPECT_EQ(PaperCodeOfMediaKey(c.key), c.code) << c.key;
    // Code 2 stands for the codes the table does not know. int{} gives the list one element type,
    // which the loop over a braced list needs.
    for (int code : {0, 2, int{DMPAPER_USER}, -1})
        EXPECT_TRUE(MediaKeyOfPaperCode(code).IsEmpty()) << code;
}

} // namespace
