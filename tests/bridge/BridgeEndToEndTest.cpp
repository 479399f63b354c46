// A page's whole road: python3-websocket drives the built bridge, which starts
// the built host, which runs the real control on a local report. The export
// is read back with pdftotext, and the print lands in a private print
// server's PDF queue.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "../control/HtmlZrfTestPages.h"
#include "BridgeTestSupport.h"
#include "platform/TlsCertificate.h"
#include "support/CupsServerFixture.h"
#include "support/ReportServerFixture.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

using namespace std::chrono_literals;

namespace {

class BridgeEndToEndTest : public testing::Test {
protected:
    void SetUp() override {
        ZEL_REQUIRE_PYTHON_MODULE("websocket");
        ZEL_REQUIRE_PROGRAM("pdftotext");
        root = std::filesystem::canonical(scratch.Path()).string();
        certificate = bridge_test::UseFoldersIn(root);
        settings = std::string("HostProgram=") + ZEL_HOST_PROGRAM +
                   "\nHostStartPolls=150\nHostStartPollMs=200\nRetrieveTimeoutMs=120000\n";
        bridge_test::WriteOrdersReport(root);
    }
    void TearDown() override {
        if (bridge > 0) {
            ::kill(bridge, SIGTERM);
            zeltest::WaitProgram(bridge, 30s);
        }
    }
    bool StartBridge() {
        const bridge_test::BridgeRun run = bridge_test::StartBridge(root, settings, root + "/bridge.log");
        bridge = run.pid;
        port = run.port;
        failure = run.failure;
        return port > 0;
    }
    std::string Source() const {
        return "ORDERS#\"LRfile:" + root + "/orders.csv\"#LINES#\"LRfile:" + root + "/lines.csv\"";
    }
    zeltest::ProcessResult Session(const std::string& title, const std::string& queues) {
        return zeltest::RunProgram({zeltest::PythonProgram(), ZEL_TEST_DATA_DIR "/bridge/e2e_session.py",
                                    std::to_string(port), certificate, root, Source(), root + "/orders.pdf",
                                    title, queues});
    }
    // Starts the print server with a cups-pdf queue as the default printer:
    // empty when prints can run, else why not. Prints need a server whose
    // cups-pdf queue makes files; without one the rest of a test still runs.
    // The bridge and the host find the server through CUPS_SERVER in
    // processes of their own, so this one needs no reconnect.
    std::string StartPrinting(zeltest::CupsServerFixture& cups, const std::string& queue) {
        std::string why = zeltest::CupsServerFixture::MissingPrograms();
        programsMissing = !why.empty();
        if (programsMissing)
            return why;
        if (!cups.Start() ||
            (cups.PdfQueuesAvailable() && (!cups.AddPdfQueue(queue) || !cups.SetDefault(queue)))) {
            ADD_FAILURE() << cups.LastError();
            return cups.LastError();
        }
        return cups.PdfQueuesAvailable() ? std::string() : cups.LastError();
    }
    // Only a server started by root runs the PDF backend; as root, or without
    // the server programs, a missing piece fails under CI.
    void LeavePrintingOut(const std::string& why) {
        if (programsMissing || ::geteuid() == 0)
            ZEL_REQUIRE_CHECKER("printing left out: " + why);
        GTEST_SKIP() << "printing left out: " << why;
    }
    static std::string PdfText(const std::string& pdf) {
        return zeltest::RunProgram({"pdftotext", "-layout", "-enc", "UTF-8", pdf, "-"}).output;
    }
    // The pictures drawn on the PDF's pages, as pdfimages lists them.
    static std::string PdfImageCount(const std::string& pdf) {
        return zeltest::TrimmedOutput(
            zeltest::RunShell("pdfimages -list '" + pdf + "' | awk 'NR > 2 && $3 == \"image\"' | wc -l")
                .output);
    }
    // A picture in the work/images folder below the definition's own, named
    // by two items of the page header: by its name and by a relative path.
    void AddRelativePictures() {
        std::filesystem::create_directories(root + "/work/images");
        std::filesystem::copy_file(std::string(ZEL_TEST_DATA_DIR) + "/export/PDF/rgb8.png",
                                   root + "/work/images/logo.png");
        std::string definition = zeltest::ReadTextFile(root + "/orders.xml");
        definition.insert(
            definition.find("    </Band>"),
            R"(      <Item id="LOGO" type="IMAGE" x1="300" y1="0" x2="340" y2="20" border="0"><ItemValue>logo.png</ItemValue></Item>
      <Item id="LOGO2" type="IMAGE" x1="350" y1="0" x2="390" y2="20" border="0"><ItemValue>art/logo.png</ItemValue></Item>
)");
        zeltest::WriteTextFile(root + "/orders.xml", definition);
    }

    zeltest::ScratchFolder scratch;
    std::string root, certificate, settings, failure;
    int port = 0;
    pid_t bridge = -1;
    bool programsMissing = false;
};

} // namespace

TEST_F(BridgeEndToEndTest, APageRetrievesExportsAndPrintsTheReport) {
    zeltest::CupsServerFixture cups;
    const std::string noPrinting = StartPrinting(cups, "ZelBridgePdf");
    const bool printing = noPrinting.empty();
    ZEL_REQUIRE_PROGRAM("pdfimages");
    AddRelativePictures();
    ASSERT_TRUE(StartBridge()) << failure;
    const std::string title = "zelbridge-" + std::to_string(::getpid());
    const zeltest::ProcessResult session = Session(title, printing ? "ZelBridgePdf" : "-");
    const std::string log = zeltest::ReadTextFile(root + "/bridge.log");
    EXPECT_EQ(session.status, 0) << session.output << session.errors << "\n--- bridge:\n" << log;

    // The file named in "EXPORTEND#" holds the report's data.
    const size_t at = session.output.find("export ");
    ASSERT_NE(at, std::string::npos) << session.output;
    const std::string exported = session.output.substr(at + 7, session.output.find('\n', at) - at - 7);
    const std::string text = PdfText(exported);
    EXPECT_NE(text.find("Alder"), std::string::npos) << text;
    EXPECT_NE(text.find("김철수"), std::string::npos) << text;

    // The host the bridge started finds the definition's relative pictures
    // from the definition's folder, as the command line does, whatever
    // folder it runs in.
    const std::string byCommandLine = root + "/command-line.pdf";
    auto runCommandLine = [&](const std::string& report) {
        return zeltest::RunProgram({ZEL_HOST_PROGRAM, "--report", report, "--data",
                                    "ORDERS=" + root + "/orders.csv", "--data",
                                    "LINES=" + root + "/lines.csv", "--out", byCommandLine});
    };
    // A picture that is not there is warned of with the folder it was
    // looked for in.
    std::string gone = zeltest::ReadTextFile(root + "/orders.xml");
    gone.insert(
        gone.find("    </Band>"),
        R"(      <Item id="GONE" type="IMAGE" x1="400" y1="0" x2="440" y2="20" border="0"><ItemValue>gone.png</ItemValue></Item>
)");
    zeltest::WriteTextFile(root + "/gone.xml", gone);
    zeltest::ProcessResult command = runCommandLine(root + "/gone.xml");
    EXPECT_NE(command.errors.find("warning: The picture \"" + root +
                                  "/work/images/gone.png\" of the item GONE cannot be found in the folder " +
                                  root + "/work/images/, "),
              std::string::npos)
        << command.errors;
    command = runCommandLine(root + "/orders.xml");
    ASSERT_EQ(command.status, 0) << command.errors;
    EXPECT_EQ(command.errors.find("picture"), std::string::npos) << command.errors;
    const std::string pictures = PdfImageCount(byCommandLine);
    EXPECT_NE(pictures, "0");
    EXPECT_EQ(PdfImageCount(exported), pictures);

    if (!printing)
        return LeavePrintingOut(noPrinting);
    const std::string printed = cups.WaitForPdf(title, 60s);
    ASSERT_FALSE(printed.empty()) << cups.LastError();
    const std::string info = zeltest::RunProgram({"pdfinfo", printed}).output;
    EXPECT_NE(info.find("Pages:"), std::string::npos) << info;
    EXPECT_NE(PdfText(printed).find("Alder"), std::string::npos);
}

TEST_F(BridgeEndToEndTest, APageIsToldWhyItsJobFailedAndWhatItsRetrieveWarned) {
    ASSERT_TRUE(StartBridge()) << failure;
    // A value that is no number, in the second record of the order lines.
    std::string lines = zeltest::ReadTextFile(root + "/lines.csv");
    const size_t second = lines.find('\n') + 1;
    const size_t end = lines.find('\n', second);
    lines.replace(lines.rfind(',', end) + 1, end - lines.rfind(',', end) - 1, "five");
    zeltest::WriteTextFile(root + "/lines_bad.csv", lines);
    // The grid layout's template: a data component whose bands it fills.
    zeltest::WriteTextFile(root + "/grid.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0"><General oscharset="UTF-8"/><ReportInfo title="T"/>
<PageInfo pagesize="A4" orientation="Portrait" dwidth="595.3" dheight="841.9"/>
<BC type="BC" id="ROOT"><Band id="MP" title="Main" top="0" height="700">
<Comp type="MDC" id="COMP1" rx="0" ry="0" rwidth="300" rheight="300" ly="0">
<Band id="DH" title="h" top="0" height="20"/><Band id="DA" title="d" top="20" height="20" iteration="true"/>
</Comp></Band></BC></ZelReport>)");
    // A definition the page may not read: outside every allowed folder.
    const std::string outside = "/dev/shm/zelviewer-outcomes-" + std::to_string(::getpid());
    std::filesystem::create_directories(outside);
    std::filesystem::copy_file(root + "/orders.xml", outside + "/outside.xml");
    const zeltest::ProcessResult session =
        zeltest::RunProgram({zeltest::PythonProgram(), ZEL_TEST_DATA_DIR "/bridge/outcomes_session.py",
                             std::to_string(port), certificate, root, outside});
    std::filesystem::remove_all(outside);
    EXPECT_EQ(session.status, 0) << session.output << session.errors << "\n--- bridge:\n"
                                 << zeltest::ReadTextFile(root + "/bridge.log");
    // The grid's cells hold the head and the rows; the other page's file its own report.
    const std::string grid = PdfText(root + "/grid.pdf");
    for (const char* word : {"Fruit", "Colour", "Quince", "Purple"})
        EXPECT_NE(grid.find(word), std::string::npos) << word << " in\n" << grid;
    EXPECT_NE(PdfText(root + "/other.pdf").find("Alder"), std::string::npos);
}

TEST_F(BridgeEndToEndTest, APageInHeadlessChromiumRetrievesAndExports) {
    ZEL_REQUIRE_PROGRAM("chromium");
    ASSERT_TRUE(StartBridge()) << failure;
    // Chromium trusts the install's own certificate by its key hash, and nothing else of it.
    const std::string spki = platform::GetCertificateSpkiHash(certificate);
    ASSERT_FALSE(spki.empty());
    const std::string source =
        "ORDERS#\"LRfile:" + root + "/orders.csv\"#LINES#\"LRfile:" + root + "/lines.csv\"";
    std::filesystem::create_directories(root + "/profile");
    const zeltest::ProcessResult page = zeltest::RunProgram(
        {zeltest::PythonProgram(), ZEL_TEST_DATA_DIR "/bridge/chromium_page.py", std::to_string(port), spki,
         root, source, root + "/page.pdf", root + "/profile"});
    EXPECT_EQ(page.status, 0) << page.output << page.errors << "\n--- bridge:\n"
                              << zeltest::ReadTextFile(root + "/bridge.log");
    EXPECT_NE(PdfText(root + "/page.pdf").find("Alder"), std::string::npos);
}

TEST_F(BridgeEndToEndTest, TheExamplePageRetrievesAndExportsTheOrdersExample) {
    // examples/bridge_page.html as the README shows it: served from a loopback
    // web server, connecting over ws:// with no certificate to trust, on the
    // orders example and its data file.
    ZEL_REQUIRE_PROGRAM("chromium");
    ASSERT_TRUE(StartBridge()) << failure;
    for (const char* name : {"orders_by_region.xml", "orders_by_region.csv"})
        std::filesystem::copy_file(std::string(ZEL_EXAMPLES_DIR) + "/" + name, root + "/" + name);
    std::filesystem::create_directories(root + "/example-profile");
    const std::string out = root + "/example.pdf";
    const zeltest::ProcessResult page = zeltest::RunProgram(
        {zeltest::PythonProgram(), ZEL_TEST_DATA_DIR "/bridge/example_page.py", std::to_string(port),
         ZEL_EXAMPLES_DIR, root, "orders_by_region.xml",
         "ORDERS#\"LRfile:" + root + "/orders_by_region.csv\"#", out, root + "/example-profile"});
    EXPECT_EQ(page.status, 0) << page.output << page.errors << "\n--- bridge:\n"
                              << zeltest::ReadTextFile(root + "/bridge.log");
    const std::string text = PdfText(out);
    EXPECT_NE(text.find("Orders by region"), std::string::npos) << text;
    EXPECT_NE(text.find("23618000"), std::string::npos) << "the grand total of the CSV file's 60 orders";
}

// The requests the README shows, written as it writes them: a setting before
// the first viewer, the data-set and Nexacro forms with their closing RS,
// requests that cannot run answering at once with why, an Image export's
// name, refusals told as refusals, and streamed prints that fail sending
// nothing to the printer.
TEST_F(BridgeEndToEndTest, TheReadmeRequestsDoWhatTheySay) {
    zeltest::ReportServerFixture server;
    ASSERT_TRUE(server.Start()) << server.LastError();
    std::string badBlock = zeltest::PageStream(zeltest::Pages(1, 1));
    badBlock.insert(badBlock.rfind(']'),
                    ", {\"page\": 2, \"raw_b64\": \"" + zeltest::Base64Encode("not a zlib stream") + "\"}");
    ASSERT_TRUE(server.Script("/pages", zeltest::PageStream(zeltest::Pages(1, 2))));
    ASSERT_TRUE(server.Script("/pages-bad", badBlock));
    zeltest::CupsServerFixture cups;
    const std::string noPrinting = StartPrinting(cups, "ZelStreamPdf");
    const bool printing = noPrinting.empty();
    ASSERT_TRUE(StartBridge()) << failure;
    // The print server's output folder keeps the files of earlier runs, whose
    // process ids come round again: the titles carry the time as well.
    const std::string run = std::to_string(::getpid()) + "t" + std::to_string(::time(nullptr) % 1000000);
    const std::string failed = "zelfailed-" + run;
    const std::string good = "zelwhole-" + run;
    const auto started = std::chrono::steady_clock::now();
    const zeltest::ProcessResult session = zeltest::RunProgram(
        {zeltest::PythonProgram(), ZEL_TEST_DATA_DIR "/bridge/requests_session.py", std::to_string(port),
         certificate, root, server.Url("/pages"), failed, printing ? good : "-"});
    EXPECT_EQ(session.status, 0) << session.output << session.errors << "\n--- bridge:\n"
                                 << zeltest::ReadTextFile(root + "/bridge.log");
    std::fprintf(stderr, "the session took %lld ms\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - started)
                                            .count()));
    if (!printing)
        return LeavePrintingOut(noPrinting);
    // Once the whole stream's job is out, nothing of the failed ones is.
    const std::string printed = cups.WaitForPdf(good, 60s);
    ASSERT_FALSE(printed.empty()) << cups.LastError();
    EXPECT_NE(PdfText(printed).find("page 2"), std::string::npos);
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(printed).parent_path(), ec))
        EXPECT_EQ(entry.path().filename().string().find(failed), std::string::npos)
            << "a failed print reached the printer: " << entry.path();
    EXPECT_EQ(cups.Run({"lpstat", "-o"}).output, "") << "a failed print is left in the queue";
}

TEST_F(BridgeEndToEndTest, ManyPagesAtOnceGetEachTheirOwnAnswers) {
    // The load benchmark's run, smaller: every page held open together, each
    // answer checked against the page that asked.
    const zeltest::ProcessResult load =
        zeltest::RunProgram({zeltest::PythonProgram(), ZEL_TEST_DATA_DIR "/../../bench/bridge/bridge_load.py",
                             "--bridge", ZEL_BRIDGE_PROGRAM, "--host", ZEL_HOST_PROGRAM, "--connections",
                             "100", "--retrieve-every", "10", "--deadline", "240"});
    EXPECT_EQ(load.status, 0) << load.output << load.errors;
    EXPECT_NE(load.output.find("held: 100"), std::string::npos) << load.output;
}
