// printHtmlZrf and exportHtmlZrf as a host page calls them, with the pages
// coming from the report server (the loopback fixture): streamed in while
// the print or export runs, or loaded whole first. The print itself is a
// stand-in that consumes the pages through the control's print owner the
// way the printing loop does: it waits for each page, reads it from the
// print document and lets it go. The export is the real one, checked on
// the PDF file it writes.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>

#include "ControlTestSupport.h"
#include "HtmlZrfTestPages.h"
#include "control/ControlViewerService.h"
#include "control/HtmlZrfPageStream.h"
#include "document/ZelDoc.h"
#include "document/ZelDocument.h"
#include "document/ZelTextItem.h"
#include "engine/EngineReportForm.h"
#include "platform/Notifier.h"
#include "support/ReportServerFixture.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"
#include "supporter/Compression.h"

using namespace zeltest;
using namespace std::chrono_literals;

namespace {

// Prints by consuming the pages through the control's print owner, as the
// printing loop does, and records what it saw.
class StandInPrinter : public IViewerService {
public:
    explicit StandInPrinter(IViewerService& engine) : m_engine(engine) {}
    bool IsAvailable() const override { return true; }
    bool RunReportPreview(IEngineContext& c, IReportForm& f, CString& e) override {
        return m_engine.RunReportPreview(c, f, e);
    }
    // Forgets what the last print saw.
    void Reset() {
        prints = 0;
        withDialog = false;
        source = PrintSource::Report;
        formPages = 0;
        formWidth = 0;
        ended = StreamedPageWait::Made;
        texts.clear();
        mostHeld = mostBuilt = 0;
        onPage = nullptr;
    }
    CString GetDefaultPrinterName() override { return CString(); }
    bool IsNoPageExportable(IEngineContext&) override { return true; }
    void EnumeratePrinterNames(CStringArray&) override {}
    void RunSearchDialog(IEngineContext&) override {}

    bool PrintReport(IEngineContext& context, IReportForm& form, int page, const CString&, bool withDialog,
                     CString&) override {
        CZelViewerXCtrl& ctrl = ControlOf(context);
        IPrintOwner& owner = ctrl.GetPrintOwner();
        ++prints;
        this->withDialog = withDialog;
        source = owner.GetPrintSource();
        if (EngineReportForm* own = EngineReportForm::FromInterface(&form)) {
            formPages = own->GetPageCount();
            if (const CPageInfo* info = own->GetForm().GetPageInfo())
                formWidth = info->GetDWidth();
        }
        owner.SetPrintStatus(0);
        for (int p = page; p <= formPages; ++p) {
            if (source == PrintSource::Streamed) {
                const StreamedPageWait wait = owner.WaitForStreamedPage(p);
                if (wait != StreamedPageWait::Made) {
                    ended = wait;
                    owner.SetPrintStatus(1);
                    return true;
                }
            }
            texts.push_back(TextOf(*owner.GetPrintDocument(), p));
            CountHeld(ctrl);
            if (onPage)
                onPage(ctrl, p);
            CountHeld(ctrl);
            owner.ReleaseStreamedPage(p);
        }
        return true;
    }

    // The pages built and not released at this moment, as the document and
    // the store count them.
    void CountHeld(CZelViewerXCtrl& ctrl) {
        if (HtmlZrfPageStream* stream = ctrl.GetPageJob().Stream()) {
            mostHeld = std::max(mostHeld, stream->CountHeldPages());
            mostBuilt = std::max(mostBuilt, ctrl.GetPageJob().Store().GetBuiltCount());
        }
    }

    static std::string TextOf(const ZelDocument& document, int page) {
        const ZelDoc* root = document.GetRoot();
        if (!root || page > root->GetPages().GetCount() || !root->GetPages().GetAt(page - 1))
            return "(missing)";
        const ZelPage* p = root->GetPages().GetAt(page - 1);
        auto* text = p->items.GetCount() > 0 ? dynamic_cast<const ZelTextItem*>(p->GetItem(0)) : nullptr;
        return text ? text->text.ToUtf8() : "(no text)";
    }

    int prints = 0;
    bool withDialog = false;
    PrintSource source = PrintSource::Report;
    int formPages = 0;
    double formWidth = 0;
    StreamedPageWait ended = StreamedPageWait::Made;
    std::vector<std::string> texts;
    int mostHeld = 0;
    int mostBuilt = 0;
    std::function<void(CZelViewerXCtrl&, int)> onPage;

private:
    IViewerService& m_engine;
};

class ControlHtmlZrfTest : public testing::Test {
protected:
    void SetUp() override {
        // Exports may write into the scratch folder only.
        root = std::filesystem::canonical(scratch.Path()).string();
        config = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", root + "/cfg");
        std::filesystem::create_directories(root + "/cfg/ZelViewer");
        const std::string allowed = root + "/cfg/ZelViewer/allowed-folders.conf";
        WriteTextFile(allowed, root + "\n");
        ::chmod(allowed.c_str(), 0600);
        ASSERT_TRUE(server.Start()) << server.LastError();
        EngineServices services = GetControlLibraryServices();
        printer = std::make_unique<StandInPrinter>(*services.viewer);
        services.viewer = printer.get();
        ctrl = new CZelViewerXCtrl(zeltest::WithDoubles(services));
        ASSERT_TRUE(ctrl->OnCreate());
        ASSERT_TRUE(events.Connect(ctrl));
    }
    void TearDown() override {
        events.Disconnect();
        if (ctrl)
            ctrl->Release();
    }

    void Print(bool streaming, int total, int current, const std::string& path, int type = 0) {
        Call(ctrl, "printHtmlZrf",
             {Variant(static_cast<int16_t>(type)), Variant::Bool(streaming), Variant(total), Variant(current),
              Variant(CString::FromUtf8(path.empty() ? std::string() : server.Url(path)))});
    }
    int Status() { return Call(ctrl, "getPrintStatus").I4(); }
    int PrintEnds() const {
        return static_cast<int>(std::count(events.events.begin(), events.events.end(), 1));
    }
    // Exports to the file in the scratch folder; its path.
    std::string Export(bool streaming, int total, int current, const std::string& path, int type,
                       const std::string& file) {
        const std::string target = root + "/" + file;
        Put(ctrl, "exportFileName", Variant(CString::FromUtf8(target)));
        Call(ctrl, "exportHtmlZrf",
             {Variant(static_cast<int16_t>(type)), Variant::Bool(streaming), Variant(total), Variant(current),
              Variant(CString::FromUtf8(path.empty() ? std::string() : server.Url(path)))});
        return target;
    }
    int ExportEnds() const {
        return static_cast<int>(std::count(events.events.begin(), events.events.end(), EVENTID_ExportEnd));
    }
    std::string ExportedPath() const {
        return ctrl->GetControlSettings().RunValues().exportFilePath.ToUtf8();
    }

    ScratchFolder scratch;
    std::string root;
    std::unique_ptr<ScopedEnv> config;
    platform::ApplicationScope app;
    RecordingMessageSink messages;
    platform::ScopedMessageSink sink{&messages};
    ReportServerFixture server;
    std::unique_ptr<StandInPrinter> printer;
    CZelViewerXCtrl* ctrl = nullptr;
    EventRecorder events;
};

std::vector<std::string> Names(int first, int last) {
    std::vector<std::string> names;
    for (int p = first; p <= last; ++p)
        names.push_back(PageName(p));
    return names;
}

TEST_F(ControlHtmlZrfTest, StreamedPagesArePrintedInOrderWhateverOrderTheyArriveIn) {
    struct Case {
        const char* name;
        std::vector<int> order;
        int current;
        bool landscape;
    } cases[] = {
        {"in order", Pages(1, 6), 1, false},
        {"page 1 last", {2, 3, 4, 5, 6, 1}, 1, false},
        {"backwards, from page 3", {6, 5, 4, 3, 2, 1}, 3, false},
        {"landscape pages", Pages(1, 6), 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server.Script(
            "/pages", PageStream(c.order, ", \"chunk_size\": 700, \"chunk_delay_ms\": 2", c.landscape)));
        printer->Reset();
        const int endsBefore = PrintEnds();
        Print(true, 6, c.current, "/pages");
        EXPECT_EQ(printer->prints, 1);
        EXPECT_EQ(printer->source, PrintSource::Streamed);
        EXPECT_FALSE(printer->withDialog);
        EXPECT_EQ(printer->formPages, 6);
        // The print takes a landscape page's size with width and height swapped.
        EXPECT_EQ(printer->formWidth, 2100);
        EXPECT_EQ(printer->texts, Names(c.current, 6));
        EXPECT_EQ(Status(), 0);
        EXPECT_EQ(PrintEnds(), endsBefore + 1);
        EXPECT_EQ(ctrl->GetPageJob().Stream(), nullptr) << "the job's pages are gone after it";
        EXPECT_EQ(Call(ctrl, "getJrfFileName").Text(), CString::FromUtf8(server.Url("/pages")));
    }
    EXPECT_TRUE(messages.Texts().empty());
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].method, "POST");
}

TEST_F(ControlHtmlZrfTest, ALongStreamHoldsNoMoreThanTheWindowOfBuiltPages) {
    const int total = 500;
    // The server sends faster than the printer prints, and the printer
    // stops now and then (a slow sheet): without the window every page
    // would be built ahead meanwhile.
    ASSERT_TRUE(server.Script("/pages", PageStream(Pages(1, total))));
    bool windowFilled = true;
    printer->onPage = [&](CZelViewerXCtrl& c, int page) {
        if (page != 2 && page != 250)
            return;
        // The printer holds the page until the builder (asked for from page
        // 2 on) has filled the window behind it, however slow the machine.
        const HtmlZrfPageStore& store = c.GetPageJob().Store();
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (store.GetBuiltCount() < HtmlZrfPageStore::kWindow && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
        windowFilled = windowFilled && store.GetBuiltCount() >= HtmlZrfPageStore::kWindow;
    };
    Print(true, total, 1, "/pages");
    EXPECT_EQ(static_cast<int>(printer->texts.size()), total);
    EXPECT_EQ(printer->texts.back(), PageName(total));
    EXPECT_EQ(Status(), 0);
    EXPECT_LE(printer->mostHeld, HtmlZrfPageStore::kWindow);
    EXPECT_LE(printer->mostBuilt, HtmlZrfPageStore::kWindow);
    EXPECT_TRUE(windowFilled) << "the builder works ahead of the printer";
    EXPECT_GE(printer->mostHeld, HtmlZrfPageStore::kWindow - 1) << "the builder works ahead of the printer";
    EXPECT_EQ(PrintEnds(), 1);
}

TEST_F(ControlHtmlZrfTest, APageThatCannotComeStopsThePrintWithAFailure) {
    const std::string undecodable = Base64Encode("not a zlib stream");
    std::string badBlock = PageStream(Pages(1, 3));
    badBlock.insert(badBlock.rfind(']'), ", {\"page\": 4, \"raw_b64\": \"" + undecodable + "\"}");
    struct Case {
        const char* name;
        std::string reply;
        bool printStarts;
        std::vector<std::string> printed;
        StreamedPageWait ended;
        std::vector<CString> messages;
    } cases[] = {
        {"the server fails", R"({"status": 500, "body": "down"})", false, {}, StreamedPageWait::Made, {}},
        {"the stream ends after page 3 of 6",
         PageStream(Pages(1, 3), ", \"count\": 6"),
         true,
         Names(1, 3),
         StreamedPageWait::DownloadFailed,
         {}},
        {"the stream has fewer pages than the job",
         PageStream(Pages(1, 3)),
         true,
         Names(1, 3),
         StreamedPageWait::DownloadFailed,
         {}},
        {"page 4 does not inflate",
         badBlock,
         true,
         Names(1, 3),
         StreamedPageWait::DownloadFailed,
         {CString("PageString is NULL : page[4]")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server.Script("/pages", c.reply));
        printer->Reset();
        messages.Clear();
        const int endsBefore = PrintEnds();
        Print(true, 6, 1, "/pages");
        EXPECT_EQ(printer->prints, c.printStarts ? 1 : 0);
        EXPECT_EQ(printer->texts, c.printed) << "no blank page is printed in place of one that did not come";
        EXPECT_EQ(printer->ended, c.ended);
        EXPECT_EQ(Status(), 1);
        EXPECT_EQ(PrintEnds(), endsBefore + 1);
        if (!c.messages.empty()) {
            EXPECT_EQ(messages.Texts(), c.messages);
        }
    }

    // The next job starts afresh.
    ASSERT_TRUE(server.Script("/pages", PageStream(Pages(1, 2))));
    printer->Reset();
    Print(true, 2, 1, "/pages");
    EXPECT_EQ(printer->texts, Names(1, 2));
    EXPECT_EQ(Status(), 0);
}

TEST_F(ControlHtmlZrfTest, AStalledStreamTimesOutAndTheControlGoingAwayEndsTheWait) {
    // The server holds its answer back until the control has given up on the
    // stream (its page store is cancelled then), so only the page wait running
    // out can end the print. A silent server cannot be hung up on: the print
    // joins the download on its way out, which ends once the answer comes.
    std::atomic<bool> released{false};
    const auto releaseOnceGivenUp = [&](const std::string& hold) {
        return std::thread([this, hold, &released] {
            const HtmlZrfPageStore& store = ctrl->GetPageJob().Store();
            const auto end = std::chrono::steady_clock::now() + 60s;
            while (!store.IsCancelled() && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(1ms);
            released = store.IsCancelled() && server.Release(hold);
        });
    };
    ASSERT_TRUE(server.Script("/pages", PageStream(Pages(1, 6), ", \"hold\": \"answer\"")));
    ctrl->GetPageJob().SetPageWait(200ms);
    std::thread releaser = releaseOnceGivenUp("answer");
    Print(true, 6, 1, "/pages");
    releaser.join();
    EXPECT_TRUE(released.load()) << "the print ended before the control gave up on the stream";
    EXPECT_EQ(printer->prints, 0);
    EXPECT_EQ(Status(), 1);
    EXPECT_EQ(PrintEnds(), 1);
    EXPECT_FALSE(ctrl->GetJobs().IsBusy(CZelViewerXCtrl::SlotHtmlZrfDownload));

    // The host closes the control while the print waits for its pages (the
    // server holds all but page 1 back until then): the wait ends as
    // cancelled, not timed out, and the job's threads are joined.
    ctrl->GetPageJob().SetPageWait(60s);
    ASSERT_TRUE(server.Script("/pages", HeldPageStream(Pages(1, 6), 1, "rest")));
    printer->Reset();
    released = false;
    printer->onPage = [&](CZelViewerXCtrl& c, int page) {
        if (page != 1)
            return;
        // The job has started afresh: its store is cancelled only by what follows.
        releaser = releaseOnceGivenUp("rest");
        c.OnDestroy();
    };
    Print(true, 6, 1, "/pages");
    if (releaser.joinable())
        releaser.join();
    EXPECT_TRUE(released.load());
    EXPECT_EQ(printer->texts, Names(1, 1));
    EXPECT_EQ(printer->ended, StreamedPageWait::Cancelled);
    EXPECT_EQ(Status(), 1);
    EXPECT_FALSE(ctrl->GetJobs().IsBusy(CZelViewerXCtrl::SlotHtmlZrfDownload));
    EXPECT_FALSE(ctrl->GetJobs().IsBusy(CZelViewerXCtrl::SlotHtmlPageBuild));
}

TEST_F(ControlHtmlZrfTest, TheWholeDocumentIsLoadedFirstWithoutStreaming) {
    std::string whole = ZrfPage("PAGE_TEXT");
    // Three pages: the saved page repeated, each with its own text.
    ZelDocument document{CString()};
    ASSERT_EQ(document.LoadZrfText(CString::FromUtf8(whole)), 1);
    for (int p = 2; p <= 3; ++p) {
        ZelDocument next{CString()};
        ASSERT_EQ(next.LoadZrfText(CString::FromUtf8(ZrfPage(PageName(p)))), 1);
        ASSERT_TRUE(document.AppendDocument(next));
    }
    std::string xml = document.GetRoot()->SaveZrfXml();
    xml.replace(xml.find("PAGE_TEXT"), 9, PageName(1));
    ASSERT_TRUE(server.Script("/report.zrf", "{\"zlib\": " + JsonQuote(xml) + "}"));
    Print(false, 3, 2, "/report.zrf", 1);
    EXPECT_EQ(printer->source, PrintSource::Document);
    EXPECT_TRUE(printer->withDialog);
    EXPECT_EQ(printer->texts, Names(2, 3));
    EXPECT_EQ(Status(), 0);
    EXPECT_EQ(PrintEnds(), 1);
    EXPECT_EQ(ctrl->GetPageJob().Document(), nullptr);

    // A document that cannot be had prints nothing and says the print failed.
    printer->Reset();
    ASSERT_TRUE(server.Script("/report.zrf", R"({"status": 404, "body": "gone"})"));
    Print(false, 3, 1, "/report.zrf");
    EXPECT_EQ(printer->prints, 0);
    EXPECT_EQ(Status(), 1);
    EXPECT_EQ(PrintEnds(), 2);
}

// "Page 12 of 500" texts as poppler reads page `page` of the PDF.
std::string PdfPageText(const std::string& pdf, int page) {
    const std::string p = std::to_string(page);
    return RunProgram({"pdftotext", "-f", p, "-l", p, pdf, "-"}).output;
}

int PdfPageCount(const std::string& pdf) {
    const std::string info = RunProgram({"pdfinfo", pdf}).output;
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
}

TEST_F(ControlHtmlZrfTest, ALongStreamIsExportedAsPdfThroughTheWindowOfBuiltPages) {
    ZEL_REQUIRE_CHECKER(MissingProgram("pdfinfo"));
    const int total = 500;
    ASSERT_TRUE(server.Script("/pages", PageStream(Pages(1, total))));
    // Export type 11 is the PDF; the current page does not narrow an export.
    const std::string pdf = Export(true, total, 7, "/pages", 11, "stream.pdf");
    EXPECT_EQ(PdfPageCount(pdf), total);
    for (int page : {1, 250, total})
        EXPECT_NE(PdfPageText(pdf, page).find(PageName(page)), std::string::npos) << page;
    EXPECT_EQ(ExportedPath(), pdf);
    EXPECT_LE(ctrl->GetPageJob().Store().GetPeakBuiltCount(), HtmlZrfPageStore::kWindow);
    EXPECT_EQ(ExportEnds(), 1);
    EXPECT_EQ(ctrl->GetPageJob().Stream(), nullptr);
    // Every page was drawn without a resource going missing on the way.
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front().ToUtf8();
}

TEST_F(ControlHtmlZrfTest, AnExportThatCannotFinishLeavesNoFileAndNoPath) {
    struct Case {
        const char* name;
        std::string reply;
        int type;
        CString message;
    } cases[] = {
        {"the stream ends after page 3 of 6", PageStream(Pages(1, 3), ", \"count\": 6"), 11,
         CString("The page 4 could not be exported: it could not be downloaded.")},
        {"the server fails", R"({"status": 500, "body": "down"})", 11, CString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server.Script("/pages", c.reply));
        messages.Clear();
        const int endsBefore = ExportEnds();
        const std::string file = Export(true, 6, 1, "/pages", c.type, "broken.out");
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_FALSE(std::filesystem::exists(file + ".pdf"));
        EXPECT_EQ(ExportedPath(), "");
        EXPECT_EQ(ExportEnds(), endsBefore + 1);
        if (!c.message.IsEmpty()) {
            EXPECT_EQ(messages.Texts(), std::vector<CString>{c.message});
        }
    }
}

// The job keeps its outcome where the page reads it: its end event comes
// either way, with the status already saying whether the file was written.
TEST_F(ControlHtmlZrfTest, AnExportOfServerPagesSaysHowItEnded) {
    ZEL_REQUIRE_CHECKER(MissingProgram("pdfinfo"));
    std::string statusAtEnd;
    events.onEvent = [&](DISPID id) {
        if (id == EVENTID_ExportEnd)
            statusAtEnd = Call(ctrl, "GetVariable", {Variant("exportStatus")}).Text().ToUtf8();
    };
    struct Case {
        const char* name;
        const char* file;
        bool streaming;
        const char* status;
        bool refused;
    } cases[] = {
        {"streamed and written", "streamed.pdf", true, "0", false},
        {"loaded and written", "loaded.pdf", false, "0", false},
        {"streamed to a folder that is not there", "missing/streamed.pdf", true, "1", true},
        {"loaded to a folder that is not there", "missing/loaded.pdf", false, "1", true},
    };
    ZelDocument document{CString()};
    ASSERT_EQ(document.LoadZrfText(CString::FromUtf8(ZrfPage(PageName(1)))), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(
            c.streaming
                ? server.Script("/pages", PageStream(Pages(1, 2)))
                : server.Script("/pages", "{\"zlib\": " + JsonQuote(document.GetRoot()->SaveZrfXml()) + "}"));
        messages.Clear();
        statusAtEnd.clear();
        // What a written run before it left.
        ctrl->GetControlSettings().RunValues().exportStatus = 0;
        ctrl->GetControlSettings().RunValues().exportFilePath = CString("earlier.pdf");
        const int endsBefore = ExportEnds();
        const std::string file = Export(c.streaming, c.streaming ? 2 : 1, 1, "/pages", 11, c.file);
        const CString error = c.refused ? CString("[ZelViewer]The export file may not be written there: ") +
                                              CString::FromUtf8(file)
                                        : CString();
        EXPECT_EQ(Call(ctrl, "GetVariable", {Variant("exportStatus")}).Text(), CString(c.status));
        EXPECT_EQ(Call(ctrl, "GetVariable", {Variant("exportError")}).Text(), error);
        EXPECT_EQ(ExportEnds(), endsBefore + 1);
        EXPECT_EQ(statusAtEnd, c.status);
        EXPECT_EQ(ExportedPath(), c.refused ? std::string() : file);
        EXPECT_EQ(std::filesystem::exists(file), !c.refused);
        if (!c.refused) {
            EXPECT_EQ(PdfPageCount(file), c.streaming ? 2 : 1);
        }
        // The refusal's one box, and no second one for the same reason.
        EXPECT_EQ(messages.Texts(), c.refused ? std::vector<CString>{error} : std::vector<CString>{});
    }
}

TEST_F(ControlHtmlZrfTest, AWholeDocumentIsExportedAfterItLoads) {
    ZEL_REQUIRE_CHECKER(MissingProgram("pdfinfo"));
    ZelDocument document{CString()};
    ASSERT_EQ(document.LoadZrfText(CString::FromUtf8(ZrfPage(PageName(1)))), 1);
    for (int p = 2; p <= 3; ++p) {
        ZelDocument next{CString()};
        ASSERT_EQ(next.LoadZrfText(CString::FromUtf8(ZrfPage(PageName(p)))), 1);
        ASSERT_TRUE(document.AppendDocument(next));
    }
    ASSERT_TRUE(
        server.Script("/report.zrf", "{\"zlib\": " + JsonQuote(document.GetRoot()->SaveZrfXml()) + "}"));
    // Any code outside the table (20 is one) exports a PDF.
    const std::string pdf = Export(false, 3, 1, "/report.zrf", 20, "whole");
    EXPECT_EQ(ExportedPath(), pdf + ".pdf");
    EXPECT_EQ(PdfPageCount(pdf + ".pdf"), 3);
    EXPECT_NE(PdfPageText(pdf + ".pdf", 2).find(PageName(2)), std::string::npos);
    EXPECT_EQ(ExportEnds(), 1);
    EXPECT_EQ(ctrl->GetPageJob().Document(), nullptr);
}

TEST_F(ControlHtmlZrfTest, AViewerOfItsOwnAsksTheServletForTheZrfResult) {
    ASSERT_TRUE(server.Script("/servlet", "{\"zlib\": " + JsonQuote(ZrfPage(PageName(1))) + "}"));
    Put(ctrl, "execType", Variant("TYPE4"));
    Put(ctrl, "servletURL1", Variant(CString::FromUtf8(server.Url("/servlet"))));
    Put(ctrl, "jrfFileDir", Variant("/reports/"));
    Put(ctrl, "jrfFileName", Variant("sales.zrf"));
    struct Case {
        bool base64;
        std::string body;
    } cases[] = {
        {false, "jrfFileName=/reports/sales.zrf&"},
        {true, "jrfFileName=" + Base64Encode("/reports/sales.zrf") + "&"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        Call(ctrl, "SetVariable", {Variant("isBase64"), Variant(c.base64 ? "true" : "false")});
        Call(ctrl, "Retrieve");
        ASSERT_NE(ctrl->GetDisplay().ZrfDocument().get(), nullptr);
        EXPECT_EQ(ctrl->GetDisplay().ZrfDocument().get()->GetPageCount(), 1);
        EXPECT_EQ(Call(ctrl, "getTotalPage").I4(), 1);
        const auto requests = server.Requests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().body, c.body);
    }
    EXPECT_TRUE(messages.Texts().empty());

    // No result from the servlet: said so, and nothing is shown.
    ASSERT_TRUE(server.Script("/servlet", R"({"status": 500, "body": "down"})"));
    Call(ctrl, "Retrieve");
    EXPECT_EQ(ctrl->GetDisplay().ZrfDocument().get(), nullptr);
    EXPECT_EQ(messages.Texts().back(), CString("ERROR:ZRF FILE DOWN FAIL"));
}

// A ZRF file as it is stored: the document's XML packed by zlib.
std::string PackedZrf(const std::string& xml) {
    int length = 0;
    const std::vector<uint8_t> packed =
        DeflateBuffer(reinterpret_cast<const uint8_t*>(xml.data()), static_cast<int>(xml.size()), length);
    return std::string(reinterpret_cast<const char*>(packed.data()), static_cast<size_t>(length));
}

std::string BigEndian32(size_t n) {
    return {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
            static_cast<char>(n)};
}

// Every way the control loads a page document says once why one did not
// load: its own step's message where it has one, else the reader's, never
// the reader's box beside the step's.
TEST_F(ControlHtmlZrfTest, AZrfDocumentThatDoesNotLoadIsSaidOnce) {
    const std::string good = PackedZrf(ZrfPage(PageName(1)));
    const std::string words = PackedZrf("not a page document");
    WriteTextFile(root + "/words.zrf", words);
    WriteTextFile(root + "/set.zrfs",
                  BigEndian32(2) + BigEndian32(good.size()) + good + BigEndian32(words.size()) + words);
    ASSERT_TRUE(server.Script("/words.zrf", R"({"status": 200, "body": "not zlib at all"})"));
    struct Case {
        const char* what;
        std::function<void()> run;
        CString message;
    };
    const Case cases[] = {
        {"RetrieveZrf of a file that is no document",
         [&] { Call(ctrl, "RetrieveZrf", {Variant(CString::FromUtf8(root + "/words.zrf"))}); },
         CString("ERROR:ZRF FILE LOAD FAIL")},
        {"RetrieveZrf of a file that is not there",
         [&] { Call(ctrl, "RetrieveZrf", {Variant(CString::FromUtf8(root + "/none.zrf"))}); },
         CString::FromUtf8("[" + root + "/none.zrf] File Not Found (what a page may read is decided by ")},
        {"a packed set whose second document does not read",
         [&] {
             Call(ctrl, "SetVariable", {Variant("MaZrfPreview"), Variant("true")});
             Put(ctrl, "jrfFileDir", Variant(CString::FromUtf8(root + "/")));
             Put(ctrl, "jrfFileName", Variant("set.zrfs"));
             Call(ctrl, "Retrieve");
             Call(ctrl, "SetVariable", {Variant("MaZrfPreview"), Variant("false")});
         },
         CString::FromUtf8("[" + root + "/set.zrfs] File Not Found")},
        {"a whole document to print that is no document", [&] { Print(false, 1, 1, "/words.zrf"); },
         CString("ERROR:ZRF FILE LOAD FAIL")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.Clear();
        c.run();
        // A document that is not there goes on to name the folder rule.
        ASSERT_EQ(messages.Texts().size(), 1u);
        EXPECT_EQ(messages.Texts()[0].Left(c.message.GetLength()), c.message);
        EXPECT_EQ(ctrl->GetDisplay().ZrfDocument().get(), nullptr);
        EXPECT_EQ(Call(ctrl, "GetVariable", {Variant("retrieveStatus")}).Text(), CString("1"));
    }
    // The print that had no document failed, and said it ended.
    EXPECT_EQ(printer->prints, 0);
    EXPECT_EQ(Status(), 1);
    EXPECT_EQ(PrintEnds(), 1);
}

TEST_F(ControlHtmlZrfTest, MissingArgumentsPrintNothingAndRaiseNoEvent) {
    Print(true, 3, 1, std::string());
    EXPECT_EQ(Call(ctrl, "getJrfFileName").Text(), CString());
    Print(true, 0, 1, "/pages");
    Print(true, 3, 0, "/pages");
    Export(true, 0, 1, "/pages", 11, "none.pdf");
    Export(true, 3, 0, "/pages", 11, "none.pdf");
    // The address is kept as the report file name all the same.
    EXPECT_EQ(Call(ctrl, "getJrfFileName").Text(), CString::FromUtf8(server.Url("/pages")));
    EXPECT_EQ(printer->prints, 0);
    EXPECT_TRUE(events.events.empty());
    EXPECT_TRUE(server.Requests().empty());
}

} // namespace
