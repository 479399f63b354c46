// The print flow of the control: the run it prints, the printer it picks,
// the host's own print script, the worker thread and the report's
// "sqlPrintEnd" script, and the print status each way ends with.

#include "PrintTestSupport.h"
#include "print/ZelPrint.h"

namespace zeltest {
namespace {

class PrintFlowTest : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        // No print service answers here: the machine has no printer.
        server = std::make_unique<ScopedEnv>("CUPS_SERVER", scratch.File("no-server.sock"));
    }
    void PrintShown() {
        ZelPrint job(owner);
        job.StartPrint(&form, 2, PageCount(), false);
    }
    std::unique_ptr<ScopedEnv> server;
};

TEST_F(PrintFlowTest, TheShownReportPrintsWholeOnAWorkerThread) {
    if (!HaveChecker("pdfinfo"))
        return;
    PrintShown();
    EXPECT_EQ(owner.status, 0);
    EXPECT_TRUE(messages.Texts().empty())
        << (messages.Texts().empty() ? std::string() : messages.Texts()[0].ToUtf8());
    EXPECT_EQ(PdfPages(), 8);
    EXPECT_EQ(owner.threadRuns, 1);
    EXPECT_EQ(owner.toolbarChanges, (std::vector<bool>{false, true}));
    EXPECT_EQ(owner.currentPaper, CString("A4"));
    EXPECT_GE(owner.secondaryCleared, 1);
    // The shown run is untouched: the preview goes on drawing from it.
    EXPECT_EQ(PageCount(), 8);
}

TEST_F(PrintFlowTest, TheHostsRangeAndSettingsChooseThePages) {
    if (!HaveChecker("pdfinfo"))
        return;
    owner.values.fromIndex = 2;
    owner.values.toIndex = 3;
    owner.values.runThread = false;
    PrintShown();
    EXPECT_EQ(owner.status, 0);
    EXPECT_EQ(PdfPages(), 2);
    EXPECT_EQ(owner.threadRuns, 0);
    EXPECT_TRUE(owner.toolbarChanges.empty());
}

// A set-up confirmed in the dialog before comes before the host's settings;
// its pages are cut to the report's: a range made for a longer report
// prints what this one has of it, and "all pages" all of them.
TEST_F(PrintFlowTest, TheRememberedSetUpChoosesThePagesOfEachReport) {
    if (!HaveChecker("pdfinfo"))
        return;
    owner.values.fromIndex = 2;
    owner.values.toIndex = 3;
    owner.values.runThread = false;
    PrintSettings chosen = Settings(6, 12, 1);
    struct Case {
        bool allPages;
        int pages;
    } cases[] = {{false, 3}, {true, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allPages);
        RememberPrintSetup(chosen, 12, owner.setup);
        owner.setup.allPages = c.allPages;
        PrintShown();
        EXPECT_EQ(owner.status, 0);
        EXPECT_EQ(PdfPages(), c.pages);
    }
}

TEST_F(PrintFlowTest, PrintsThatCannotStartEndWithTheirStatus) {
    struct Case {
        const char* what;
        std::function<void(FakePrintOwner&)> set;
        int status;
        const char* message; // empty: none
    };
    const Case cases[] = {
        {"no printer at all", [](FakePrintOwner& o) { o.values.outputFile.Empty(); }, -999,
         "설정된 프린터가 없습니다."},
        {"a printer that is not there, quietly",
         [](FakePrintOwner& o) {
             o.values.outputFile.Empty();
             o.values.printName = CString("Missing");
             o.values.printMsg = false;
         },
         -999, ""},
        {"a printer that is not there",
         [](FakePrintOwner& o) {
             o.values.outputFile.Empty();
             o.values.printName = CString("Missing");
         },
         -999, "Cannot use a printservice[Missing]"},
        {"no worker thread", [](FakePrintOwner& o) { o.failThreadStart = true; }, 1,
         "The print could not be started."},
        {"five to a sheet", [](FakePrintOwner& o) { o.values.pagesPerSheet = 5; }, 1,
         "모아찍기 페이지수 입력이 잘못되었습니다.\n[입력값=5]\n(모아찍기는 1, 2, 4, 6, 8 페이지만 "
         "지원합니다.)"},
        {"no copies", [](FakePrintOwner& o) { o.values.printCopies = 0; }, 1, "0 copies cannot be printed."},
        {"a range past the end", [](FakePrintOwner& o) { o.values.toIndex = 9; }, 1,
         "The pages 1 to 9 are not a page range of the report (8 pages)."},
    };
    const PrintValues initial = owner.values;
    for (const Case& c : cases) {
        owner.values = initial;
        owner.failThreadStart = false;
        owner.status = 12345;
        messages.Clear();
        c.set(owner);
        PrintShown();
        EXPECT_EQ(owner.status, c.status) << c.what;
        std::vector<CString> expected;
        if (*c.message)
            expected.push_back(CString::FromUtf8(c.message));
        std::string shown;
        for (const CString& text : messages.Texts())
            shown += text.ToUtf8() + "|";
        EXPECT_EQ(messages.Texts(), expected) << c.what << ": " << shown;
        EXPECT_FALSE(std::filesystem::exists(pdf)) << c.what;
    }
}

TEST_F(PrintFlowTest, TheHostsPrintScriptPrintsInsteadOfTheControl) {
    owner.values.scriptPrint = true;
    PrintShown();
    EXPECT_EQ(owner.hostPrintCalls, 1);
    EXPECT_EQ(owner.status, 0);
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(PrintFlowTest, AShownReportWithoutARunIsNotPrinted) {
    EngineReportForm empty;
    ZelPrint job(owner);
    job.StartPrint(&empty, 1, 1, false);
    job.StartPrint(nullptr, 1, 1, false);
    EXPECT_EQ(messages.Texts(),
              (std::vector<CString>{CString("ReportForm is NULL"), CString("ReportForm is NULL")}));
    EXPECT_EQ(owner.status, 12345);
}

TEST(PaperNameTest, NamesOfTheTableGiveTheirCodesAndOthersAUserSize) {
    const std::pair<const char*, short> cases[] = {
        {"A4", 9},
        {"A3", 8},
        {"Letter", 1},
        {"Legal", 5},
        {"B4", 12},
        {"B3", 256},
        {"80C", 125},
        {"a4", 256},
        {"", 256},
        {"Default", 256},
        {"Fanfold 8 1/2 x 13 in.", 41},
    };
    for (const auto& [name, code] : cases)
        EXPECT_EQ(ZelPrint::PaperNameToCode(CString(name)), code) << name;
}

class PrintEndScriptTest : public PrintFlowTest {
protected:
    void SetUp() override {
        script = R"(<ScriptInfo type="sqlPrintEnd">)" + scriptText + "</ScriptInfo>";
        PrintFlowTest::SetUp();
    }
    std::string scriptText;
};

class FailingPrintEndScript : public PrintEndScriptTest {
protected:
    void SetUp() override {
        scriptText = "var x = ;";
        PrintEndScriptTest::SetUp();
    }
};

TEST_F(FailingPrintEndScript, AFailedPrintEndScriptFailsThePrint) {
    if (!HaveChecker("pdfinfo"))
        return;
    PrintShown();
    // The pages were printed, but what the host wanted done after them was
    // not: the print has failed.
    EXPECT_EQ(PdfPages(), 8);
    EXPECT_EQ(owner.status, 1);
}

class GoodPrintEndScript : public PrintEndScriptTest {
protected:
    void SetUp() override {
        scriptText = "var x = 1;";
        PrintEndScriptTest::SetUp();
    }
};

TEST_F(GoodPrintEndScript, APrintEndScriptRunsAfterThePrint) {
    owner.values.printCopies = 0;
    PrintShown();
    // It runs after a failed print as well, and leaves its status.
    EXPECT_EQ(owner.status, 1);
    owner.values.printCopies = 1;
    PrintShown();
    EXPECT_EQ(owner.status, 0);
}

} // namespace
} // namespace zeltest
