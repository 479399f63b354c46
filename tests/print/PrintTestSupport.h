#pragma once
// Printing a real run of a report: the grouped sales report of the layout
// tests, its regions twice over (eight A4 pages with margins), laid out and counted by the engine
// and held by an engine form as the control holds the run it shows; a
// control stand-in that records status, progress, messages and calls; and
// the pages printed into a PDF file in place of the printer, read back with
// poppler's tools.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/EngineReportForm.h"
#include "engine/EngineTestContext.h"
#include "engine/LayoutTestSupport.h"
#include "engine/ReportRun.h"
#include "platform/Notifier.h"
#include "preview/LocalizedTexts.h"
#include "print/PrintOwner.h"
#include "repository/component/CBaseComponent.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace zeltest {

class FakePrintOwner : public IPrintOwner {
public:
    PrintValues GetPrintValues() const override { return values; }
    PrintDialogDefaults GetPrintDialogDefaults() const override { return defaults; }
    void StoreDialogChoice(const CString& printer, int first, int last) override {
        defaults.printerName = printer;
        defaults.firstPage = first;
        defaults.lastPage = last;
    }
    const ILocalizedTexts& GetTexts() const override { return texts; }
    IEngineContext& GetEngineContext() override { return context; }
    void SetPrintStatus(int value) override { status = value; }
    int GetPrintStatus() const override { return status; }
    void SetCurrentPrinter(const CString& printer, const CString& paper) override {
        currentPrinter = printer;
        currentPaper = paper;
    }
    PrintSetupChoice& PrintSetup() override { return setup; }
    void ShowProgressWindow() override { progressShown = true; }
    void UpdateProgress(int percent, const CString& caption) override {
        progress.push_back(std::to_string(percent) + " " + caption.ToUtf8());
    }
    void HideProgressWindow() override { progressShown = false; }
    void WriteLog(const CString& text) override { log += text.ToUtf8(); }
    void ClearSecondaryRunData() override { ++secondaryCleared; }
    void CallHostPrintFunc() override { ++hostPrintCalls; }
    void EnableToolbar(bool enable) override { toolbarChanges.push_back(enable); }
    bool RunOnPrintThread(std::function<void()> body) override {
        if (failThreadStart)
            return false;
        std::thread thread(std::move(body));
        thread.join();
        ++threadRuns;
        return true;
    }

    PrintSource GetPrintSource() const override { return source; }
    ZelDocument* GetPrintDocument() override { return document; }
    StreamedPageWait WaitForStreamedPage(int page) override {
        waited.push_back(page);
        auto result = waitResults.find(page);
        return result == waitResults.end() ? StreamedPageWait::Made : result->second;
    }
    void ReleaseStreamedPage(int page) override { released.push_back(page); }

    PrintValues values;
    PrintDialogDefaults defaults;
    PrintSetupChoice setup;
    LocalizedTexts texts;
    EngineTestContext context;
    int status = 12345;
    CString currentPrinter, currentPaper;
    bool progressShown = false;
    std::vector<std::string> progress;
    std::string log;
    int secondaryCleared = 0;
    int hostPrintCalls = 0;
    std::vector<bool> toolbarChanges;
    bool failThreadStart = false;
    int threadRuns = 0;
    // Where the pages come from, and how the waits for streamed pages end
    // (Made for a page not listed).
    PrintSource source = PrintSource::Report;
    ZelDocument* document = nullptr;
    std::map<int, StreamedPageWait> waitResults;
    std::vector<int> waited;
    std::vector<int> released;
};

class PrintFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string definition = ReadLayoutFile("grouped_sales.xml");
        const std::string plain = R"(<PageInfo pagesize="A4" orientation="Portrait"/>)";
        definition.replace(
            definition.find(plain), plain.size(),
            R"(<PageInfo pagesize="A4" orientation="Portrait" dleftmargin="30" dtopmargin="30" )"
            R"(drightmargin="30" dbottommargin="30"/>)" +
                script);
        loaded = std::make_unique<LayoutRun>(definition);
        ASSERT_TRUE(loaded->status.Ok()) << loaded->status.message.ToUtf8();
        // The regions twice over, under other names: eight pages.
        const std::string csv = ReadLayoutFile("grouped_sales.csv");
        std::string doubled = csv;
        for (size_t line = csv.find('\n') + 1; line < csv.size();) {
            const size_t end = csv.find('\n', line);
            const std::string row = csv.substr(line, end - line);
            if (!row.empty())
                doubled += row.substr(0, row.find(',')) + "2" + row.substr(row.find(',')) + "\n";
            line = end == std::string::npos ? csv.size() : end + 1;
        }
        loaded->AddCsvText("SALES", doubled);
        StartRun();
        owner.values.outputFile = CString::FromUtf8(pdf);
        owner.values.reportTitle = CString("grouped sales");
    }

    // The loaded report's run, its pages counted, held by the form.
    void StartRun() {
        owner.context.maps = loaded->maps;
        auto run = std::make_unique<ReportRun>(loaded->form, owner.context.maps, false,
                                               CString("/nonexistent/pictures/"));
        CReportForm& runForm = run->GetForm();
        runForm.GetRootComponent()->ResolveMetaColumns(&runForm);
        ASSERT_TRUE(run->CalculatePages({}).ok);
        form.SetRun(std::move(run));
    }

    ReportRun& Run() { return *form.GetRun(); }
    // A print of pages `first` to `last` on A4 into the fixture's PDF file.
    PrintSettings Settings(int first, int last, int pagesPerSheet = 1) {
        PrintSettings s;
        s.printerName = CString("file");
        s.paperName = CString("A4");
        s.paperCode = 9;
        s.firstPage = first;
        s.lastPage = last;
        s.pagesPerSheet = pagesPerSheet;
        s.outputFile = CString::FromUtf8(pdf);
        return s;
    }
    int PageCount() { return form.GetRun()->GetPageCount(); }

    // The number of pages of the printed file; -1 when it cannot be read.
    int PdfPages() {
        const std::string output = RunCommand("pdfinfo " + ShellQuote(pdf));
        const size_t at = output.find("Pages:");
        return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + 6);
    }
    // pdfinfo's size of one page: "595.276 x 841.89 pts (A4)".
    std::string PdfPageSize(int page) {
        const std::string n = std::to_string(page);
        const std::string output = RunCommand("pdfinfo -f " + n + " -l " + n + " " + ShellQuote(pdf));
        const size_t at = output.find(" size:");
        if (at == std::string::npos)
            return std::string();
        const size_t begin = output.find_first_not_of(' ', at + 6);
        return output.substr(begin, output.find('\n', begin) - begin);
    }
    std::string PdfText(int page) {
        return RunCommand("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) +
                          " " + ShellQuote(pdf) + " -");
    }

    // Definition text added after the page set-up (a script, for one).
    std::string script;
    ScratchFolder scratch;
    std::string pdf = scratch.File("printed.pdf");
    std::unique_ptr<LayoutRun> loaded;
    EngineReportForm form;
    FakePrintOwner owner;
    // Message boxes recorded instead of shown.
    RecordingMessageSink messages;
    platform::ScopedMessageSink sink{&messages};
};

} // namespace zeltest
