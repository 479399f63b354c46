// A whole Retrieve, as a page drives it: properties set by dispatch name,
// the definition from the report server (the loopback fixture), a local
// definition file or an address, the data from the server's data service,
// local data files or a database through ODBC, and the pages the engine
// laid out compared with the reviewed layout of the same report.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <zlib.h>

#include "ControlTestSupport.h"
#include "control/ControlViewerService.h"
#include "engine/EngineLibrary.h"
#include "engine/EngineReportForm.h"
#include "engine/LayoutDump.h"
#include "engine/ReportRun.h"
#include "platform/Notifier.h"
#include "platform/RecordingDC.h"
#include "support/ClosedPort.h"
#include "support/PgServerFixture.h"
#include "support/ReportServerFixture.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"
#include "supporter/HttpURLUtil.h"

using namespace zeltest;

namespace {

namespace fs = std::filesystem;

std::string TestData(const std::string& name) {
    return ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/" + name);
}

std::string Deflate(const std::string& text) {
    uLongf size = compressBound(text.size());
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
              text.size(), 9);
    out.resize(size);
    return out;
}

// The data rows of a CSV file of the layout fixtures, without its header.
std::string CsvRows(const std::string& name) {
    std::string text = TestData("layout/" + name);
    return text.substr(text.find('\n') + 1);
}

const char* const kDbSource =
    R"(<DBInfo id="DB1" vendor="sqlite" driver="" url="" user="" pwd="" dbcharset="UTF-8" datasource="orders"/>)";

class RetrieveEndToEndTest : public testing::Test {
protected:
    void SetUp() override {
        root = fs::canonical(scratch.Path()).string();
        // The page may name files in this folder only.
        config = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", root + "/cfg");
        fs::create_directories(root + "/cfg/ZelViewer");
        const std::string configFile = root + "/cfg/ZelViewer/allowed-folders.conf";
        WriteTextFile(configFile, root + "\n");
        ::chmod(configFile.c_str(), 0600);

        // The orders and their lines in a database of their own.
        database = root + "/orders.sqlite";
        const ProcessResult made = RunProgram(
            {"python3", "-c",
             "import csv, sqlite3, sys\n"
             "db = sqlite3.connect(sys.argv[1])\n"
             "db.execute('CREATE TABLE orders (order_id TEXT, customer TEXT)')\n"
             "db.execute('CREATE TABLE order_lines (order_id TEXT, line_id TEXT, kind TEXT, qty INTEGER)')\n"
             "for table, path in (('orders', sys.argv[2]), ('order_lines', sys.argv[3])):\n"
             "    rows = list(csv.reader(open(path)))[1:]\n"
             "    marks = ','.join('?' * len(rows[0]))\n"
             "    db.executemany('INSERT INTO %s VALUES (%s)' % (table, marks), rows)\n"
             "db.commit()\n",
             database, std::string(ZEL_TEST_DATA_DIR) + "/layout/orders.csv",
             std::string(ZEL_TEST_DATA_DIR) + "/layout/order_lines.csv"});
        ASSERT_EQ(made.status, 0) << made.errors;

        ctrl = new CZelViewerXCtrl(zeltest::WithDoubles(GetControlLibraryServices()));
        ASSERT_TRUE(ctrl->OnCreate());
        Put(ctrl, "execType", Variant("TYPE0"));
        Put(ctrl, "progress", Variant::Bool(true));
        Call(ctrl, "SetVariable", {Variant("Viewer.IsRunThread"), Variant("true")});
    }
    void TearDown() override {
        if (ctrl)
            ctrl->Release();
    }

    static std::string Definition(const std::string& dataSource) {
        std::string text = TestData("control/retrieve_orders.xml");
        text.replace(text.find("<!--DATASOURCE-->"), 17, dataSource);
        return text;
    }

    // The captions the progress window showed, in order.
    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        if (auto* w = dynamic_cast<HeadlessProgressWindow*>(ctrl->GetDisplay().ProgressWindow().get()))
            for (const CString& c : w->GetCaptionHistory())
                if (!c.IsEmpty() && (out.empty() || out.back() != c.ToUtf8()))
                    out.push_back(c.ToUtf8());
        return out;
    }

    // Every page of the last run drawn again, as the layout tests dump them.
    std::string Pages() const {
        EngineReportForm* form = EngineReportForm::FromInterface(ctrl->GetReportForm());
        if (!form || !form->GetRun())
            return std::string();
        ReportRun& run = *form->GetRun();
        LayoutDump dump;
        run.GetServices().SetPlacementSink([&dump](const PlacedItem& item) { dump.Add(item); });
        RecordingDC dc;
        const PageLoopResult result = run.DrawPages(dc, PageLoopOptions(), [&dc](int) {
            dc.Clear();
            return true;
        });
        run.GetServices().SetPlacementSink({});
        EXPECT_TRUE(result.ok) << result.error.ToUtf8();
        return dump.Text();
    }

    // The run made the report's reviewed pages.
    void ExpectOrderPages() {
        EXPECT_TRUE(sink.Texts().empty()) << sink.Texts()[0].ToUtf8();
        EXPECT_EQ(Call(ctrl, "getTotalPage").I4(), 7);
        ExpectDumpText(Pages(), "layout/master_detail_grouped.dump");
    }
    static void ExpectDumpText(const std::string& dump, const std::string& name) {
        EXPECT_EQ(dump, TestData(name)) << name;
    }

    // The orders and their lines as local files the page names.
    void UseLocalOrderFiles() {
        WriteTextFile(root + "/orders.csv", CsvRows("orders.csv"));
        WriteTextFile(root + "/lines.csv", CsvRows("order_lines.csv"));
        Put(ctrl, "isLocalData", Variant::Bool(true));
        Put(ctrl, "datasource",
            Variant(CString::FromUtf8("ORDERS#\"LRfile:" + root + "/orders.csv\"#LINES#\"LRfile:" + root +
                                      "/lines.csv\"")));
    }

    // The server's definition reply, then its data service.
    void ScriptServer(const std::string& definition) {
        ASSERT_TRUE(server.Script(
            "/zel/server", "[{\"form\": {\"ok\": true, \"first\": " + JsonQuote(definition) +
                               ", \"second\": \"\"}}, {\"dataservice\": {\"db\": " + JsonQuote(database) +
                               "}}]"));
        Put(ctrl, "ZelServerURL", Variant(CString::FromUtf8(server.Url("/zel/server"))));
        Put(ctrl, "jrfFileDir", Variant("report/"));
        Put(ctrl, "jrfFileName", Variant("orders.jrf"));
    }

    platform::ApplicationScope app;
    RecordingMessageSink sink;
    platform::ScopedMessageSink scopedSink{&sink};
    ScratchFolder scratch;
    std::string root, database;
    std::unique_ptr<ScopedEnv> config;
    ReportServerFixture server;
    CZelViewerXCtrl* ctrl = nullptr;
};

TEST_F(RetrieveEndToEndTest, DefinitionAndDataFromTheReportServer) {
    ASSERT_TRUE(server.Start()) << server.LastError();
    ScriptServer(Definition(kDbSource));
    Call(ctrl, "Retrieve");
    ExpectOrderPages();
    EXPECT_EQ(
        Captions(),
        (std::vector<std::string>{
            "Start Report..", "Receiving Report Form..", "Receiving Common Properties..", "Data Querying..",
            "Page Calculating..", "Page Calculating.. : page 1", "Page Calculating.. : page 2",
            "Page Calculating.. : page 3", "Page Calculating.. : page 4", "Page Calculating.. : page 5",
            "Page Calculating.. : page 6", "Page Calculating.. : page 7", "Page Loading..", "Complete"}));
    EXPECT_FALSE(ctrl->GetDisplay().ProgressWindow().get()->IsVisible());

    // The FORM request named the definition and the common file under the
    // report folder (taken from the server's root); the data request came
    // next.
    const std::vector<RecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    auto value = [](const std::string& text) {
        std::string out;
        for (char c : Base64Encode(text))
            out += c == '='   ? std::string("%3D")
                   : c == '+' ? std::string("%2B")
                   : c == '/' ? "%2F"
                              : std::string(1, c);
        return out;
    };
    EXPECT_EQ(requests[0].body, value("procid") + "=FORM&" + value("filename") + "=" +
                                    value("/report/orders.jrf") + "&" + value("commonFileName") + "=" +
                                    value("/report/property/commonitem.xml") + "&");
    EXPECT_EQ(requests[1].body.find("=FORM&"), std::string::npos);

    // The same run again gives the same pages: nothing of the first is left.
    server.Clear();
    ScriptServer(Definition(kDbSource));
    Call(ctrl, "Retrieve");
    ExpectOrderPages();

    // A data-ready message runs the loaded report again, with its data
    // fetched anew.
    ctrl->OnDataReady(0, 0);
    ExpectOrderPages();
    EXPECT_EQ(server.Requests().size(), 3u);
}

TEST_F(RetrieveEndToEndTest, LocalDefinitionFileWithLocalData) {
    const std::string folder = root + "/reports";
    fs::create_directories(folder);
    const std::string uds =
        R"(<UDSInfo id="DB1" udstype="File" filetype="CSV" columndelimiter="," rowdelimiter="ENTER"/>)";
    WriteTextFile(folder + "/orders.jrf", Deflate(Definition(uds)));
    WriteTextFile(root + "/orders.csv", CsvRows("orders.csv"));
    WriteTextFile(root + "/lines.csv", CsvRows("order_lines.csv"));
    Put(ctrl, "isLocalFile", Variant::Bool(true));
    Put(ctrl, "isLocalData", Variant::Bool(true));
    Put(ctrl, "jrfFileDir", Variant(CString::FromUtf8(folder)));
    Put(ctrl, "jrfFileName", Variant("orders.jrf"));
    Put(ctrl, "datasource",
        Variant(CString::FromUtf8("ORDERS#\"LRfile:" + root + "/orders.csv\"#LINES#\"LRfile:" + root +
                                  "/lines.csv\"")));
    Call(ctrl, "Retrieve");
    ExpectOrderPages();
    // Read, not deleted.
    EXPECT_TRUE(FileExists(root + "/orders.csv"));

    // A plain definition text is read as well.
    WriteTextFile(folder + "/plain.xml", Definition(uds));
    Put(ctrl, "jrfFileName", Variant("plain.xml"));
    Call(ctrl, "Retrieve");
    ExpectOrderPages();
}

TEST_F(RetrieveEndToEndTest, DataFromSQLiteThroughOdbc) {
    ASSERT_TRUE(server.Start()) << server.LastError();
    ASSERT_TRUE(server.Script("/zel/server", "{\"form\": {\"ok\": true, \"first\": " +
                                                 JsonQuote(Definition(kDbSource)) + ", \"second\": \"\"}}"));
    Put(ctrl, "ZelServerURL", Variant(CString::FromUtf8(server.Url("/zel/server"))));
    Put(ctrl, "jrfFileName", Variant("orders.jrf"));
    Call(ctrl, "SetADOConnection",
         {Variant("SQLite3"), Variant(CString::FromUtf8(database)), Variant(""), Variant("")});
    Call(ctrl, "Retrieve");
    ExpectOrderPages();
    // Only the definition came from the server.
    EXPECT_EQ(server.Requests().size(), 1u);
}

// The rows of a CSV file of the layout fixtures, without its header.
std::vector<PgRow> CsvTable(const std::string& name) {
    std::vector<PgRow> rows;
    std::istringstream lines(CsvRows(name));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        PgRow row;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ','))
            row.push_back(cell);
        rows.push_back(row);
    }
    return rows;
}

TEST_F(RetrieveEndToEndTest, DataFromPostgreSQLThroughOdbc) {
    PgServerFixture pg;
    ZEL_START_PG_SERVER(pg);
    ASSERT_TRUE(pg.CreateTable("orders", "order_id text, customer text", CsvTable("orders.csv")))
        << pg.LastError();
    ASSERT_TRUE(pg.CreateTable("order_lines", "order_id text, line_id text, kind text, qty integer",
                               CsvTable("order_lines.csv")))
        << pg.LastError();
    ASSERT_TRUE(server.Start()) << server.LastError();
    ASSERT_TRUE(server.Script("/zel/server", "{\"form\": {\"ok\": true, \"first\": " +
                                                 JsonQuote(Definition(kDbSource)) + ", \"second\": \"\"}}"));
    Put(ctrl, "ZelServerURL", Variant(CString::FromUtf8(server.Url("/zel/server"))));
    Put(ctrl, "jrfFileName", Variant("orders.jrf"));
    Call(ctrl, "SetADOConnection",
         {Variant("PostgreSQL"), Variant(CString::FromUtf8(pg.DataSource())),
          Variant(CString::FromUtf8(PgServerFixture::User())), Variant("")});
    Call(ctrl, "Retrieve");
    ExpectOrderPages();
}

// Each failure ends the run with its reason shown, no pages (not the
// count of the report before it), and the next call served: never a hang,
// a crash or an empty report shown as success.
TEST_F(RetrieveEndToEndTest, FailuresEndTheRunWithTheirReason) {
    ASSERT_TRUE(server.Start()) << server.LastError();
    const std::string good = Definition(kDbSource);
    std::string badSql = good;
    badSql.replace(badSql.find("FROM orders"), 11, "FROM no_such_table");
    struct Case {
        const char* name;
        std::string script; // the replies of the server's path
        std::string message;
    } cases[] = {
        {"form reply 500", R"({"status": 500, "body": "down"})", "[MSG]\t: "},
        {"server refuses the form", R"({"form": {"ok": false, "error": "no such report"}})",
         "no such report"},
        {"malformed definition",
         "{\"form\": {\"ok\": true, \"first\": \"<ZelReport><BC\", \"second\": \"\"}}", ""},
        {"corrupt data stream",
         "[{\"form\": {\"ok\": true, \"first\": " + JsonQuote(good) +
             ", \"second\": \"\"}}, {\"body\": {\"b64\": \"eJzLSM3JyVcozy/KSQEAGgQEXQ==\"}}]",
         ""},
        {"bad SQL",
         "[{\"form\": {\"ok\": true, \"first\": " + JsonQuote(badSql) +
             ", \"second\": \"\"}}, {\"dataservice\": {\"db\": " + JsonQuote(database) + "}}]",
         ""},
    };
    // No pages: nothing to count or to turn to, as before any retrieve.
    auto expectNoPages = [&] {
        EXPECT_EQ(Call(ctrl, "getTotalPage").I4(), 0);
        EXPECT_EQ(Call(ctrl, "getCurrPage").I4(), 0);
        EXPECT_EQ(Call(ctrl, "GetVariable", {Variant("retrieveStatus")}).Text(), CString("1"));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The report before the failure had its pages.
        sink.Clear();
        server.Clear();
        ScriptServer(good);
        Call(ctrl, "Retrieve");
        ExpectOrderPages();
        ASSERT_TRUE(server.Script("/zel/server", c.script));
        Put(ctrl, "ZelServerURL", Variant(CString::FromUtf8(server.Url("/zel/server"))));
        Put(ctrl, "jrfFileName", Variant("orders.jrf"));
        Call(ctrl, "Retrieve");
        ASSERT_FALSE(sink.Texts().empty());
        EXPECT_NE(sink.Texts().back().ToUtf8().find(c.message), std::string::npos)
            << sink.Texts().back().ToUtf8();
        expectNoPages();
        EXPECT_FALSE(ctrl->GetDisplay().ProgressWindow().get() &&
                     ctrl->GetDisplay().ProgressWindow().get()->IsVisible());
    }

    // No server there: the request fails with the transport's reason.
    sink.Clear();
    zeltest::ClosedPort closed;
    ASSERT_GT(closed.Port(), 0);
    Put(ctrl, "ZelServerURL", Variant(CString::FromUtf8(closed.Url("/zel/server"))));
    Call(ctrl, "Retrieve");
    ASSERT_EQ(sink.Texts().size(), 1u);
    EXPECT_EQ(Call(ctrl, "getTotalPage").I4(), 0);

    // A local definition that is not there.
    sink.Clear();
    Put(ctrl, "isLocalFile", Variant::Bool(true));
    Put(ctrl, "jrfFileDir", Variant(CString::FromUtf8(root)));
    Put(ctrl, "jrfFileName", Variant("missing.jrf"));
    Call(ctrl, "Retrieve");
    ASSERT_EQ(sink.Texts().size(), 1u);
    EXPECT_EQ(
        sink.Texts()[0].ToUtf8().rfind("[" + root + "/missing.jrf] We cannot find the report file (", 0), 0u)
        << sink.Texts()[0].ToUtf8();
    expectNoPages();

    // A page document shown, then one that does not load.
    sink.Clear();
    server.Clear();
    Put(ctrl, "isLocalFile", Variant::Bool(false));
    ScriptServer(good);
    Call(ctrl, "Retrieve");
    ExpectOrderPages();
    Put(ctrl, "exportFileName", Variant(CString::FromUtf8(root + "/orders.zrf")));
    Call(ctrl, "ExportFile", {Variant("Zrf")});
    ASSERT_TRUE(FileExists(root + "/orders.zrf"));
    Put(ctrl, "IsZRF", Variant("true"));
    Call(ctrl, "RetrieveZrf", {Variant(CString::FromUtf8(root + "/orders.zrf"))});
    EXPECT_EQ(Call(ctrl, "getTotalPage").I4(), 7);
    sink.Clear();
    WriteTextFile(root + "/broken.zrf", "not a page document");
    Call(ctrl, "RetrieveZrf", {Variant(CString::FromUtf8(root + "/broken.zrf"))});
    EXPECT_EQ(sink.Texts().size(), 1u);
    expectNoPages();
}

// What a host that has no person to read the boxes learns of a retrieve: a
// data file that cannot be read fails it with its reason, and the export of
// the report it left fails with it; the warnings of one that worked are kept.
TEST_F(RetrieveEndToEndTest, TheRetrieveKeepsItsFailureAndWarningsForTheHost) {
    const std::string uds =
        R"(<UDSInfo id="DB1" udstype="File" filetype="CSV" columndelimiter="," rowdelimiter="ENTER"/>)";
    WriteTextFile(root + "/orders.xml", Definition(uds));
    WriteTextFile(root + "/orders.csv", CsvRows("orders.csv"));
    std::string lines = CsvRows("order_lines.csv");
    WriteTextFile(root + "/lines.csv", lines);
    const size_t second = lines.find('\n') + 1;
    const size_t comma = lines.rfind(',', lines.find('\n', second));
    lines.replace(comma + 1, lines.find('\n', second) - comma - 1, "five");
    WriteTextFile(root + "/lines_bad.csv", lines);
    Put(ctrl, "isLocalFile", Variant::Bool(true));
    Put(ctrl, "isLocalData", Variant::Bool(true));
    Put(ctrl, "jrfFileDir", Variant(CString::FromUtf8(root)));
    Put(ctrl, "jrfFileName", Variant("orders.xml"));
    auto retrieve = [&](const char* linesFile) {
        sink.Clear();
        Put(ctrl, "datasource",
            Variant(CString::FromUtf8("ORDERS#\"LRfile:" + root + "/orders.csv\"#LINES#\"LRfile:" + root +
                                      "/" + linesFile + "\"")));
        Call(ctrl, "Retrieve");
    };
    auto variable = [&](const char* name) {
        return Call(ctrl, "GetVariable", {Variant(name)}).Text().ToUtf8();
    };

    retrieve("nothere.csv");
    EXPECT_EQ(variable("retrieveStatus"), "1");
    EXPECT_EQ(
        variable("retrieveError").rfind("The data file \"" + root + "/nothere.csv\" cannot be read: ", 0), 0u)
        << variable("retrieveError");
    EXPECT_GE(Call(ctrl, "getTotalPage").I4(), 1) << "the report it made is still shown";
    const std::string pdf = root + "/empty.pdf";
    Put(ctrl, "exportFileName", Variant(CString::FromUtf8(pdf)));
    Call(ctrl, "ExportFile", {Variant("PDF")});
    EXPECT_EQ(variable("exportStatus"), "1");
    EXPECT_NE(variable("exportError").find("not retrieved"), std::string::npos) << variable("exportError");
    EXPECT_NE(variable("exportError").find("nothere.csv"), std::string::npos) << variable("exportError");
    EXPECT_FALSE(FileExists(pdf));

    retrieve("lines_bad.csv");
    EXPECT_EQ(variable("retrieveStatus"), "0");
    EXPECT_EQ(variable("retrieveError"), "");
    EXPECT_NE(variable("retrieveWarnings").find("QTY of LINES the value \"five\""), std::string::npos)
        << variable("retrieveWarnings");

    // The next retrieve starts its own record.
    retrieve("lines.csv");
    ExpectOrderPages();
    EXPECT_EQ(variable("retrieveStatus"), "0");
    EXPECT_EQ(variable("retrieveWarnings"), "");
    Call(ctrl, "ExportFile", {Variant("PDF")});
    EXPECT_EQ(variable("exportStatus"), "0") << variable("exportError");
    EXPECT_TRUE(FileExists(pdf));
}

// A script that fails is shown, and the run goes on with the data it has.
TEST_F(RetrieveEndToEndTest, AFailingScriptIsShownAndTheRunGoesOn) {
    ASSERT_TRUE(server.Start()) << server.LastError();
    std::string definition = Definition(kDbSource);
    definition.replace(definition.find("<BC "), 4,
                       "<ScriptInfo type=\"sqlPre\"><![CDATA[x = 1 / 0;]]></ScriptInfo>\n  <BC ");
    ScriptServer(definition);
    Call(ctrl, "Retrieve");
    ASSERT_EQ(sink.Texts().size(), 1u);
    EXPECT_EQ(sink.Texts()[0], CString("[PreScript Error]\nDivision by zero."));
    sink.Clear();
    EXPECT_EQ(Call(ctrl, "getTotalPage").I4(), 7);
}

// A definition comes packed (a ".jrf" file: one zlib stream of the XML) or
// as the plain XML, from an address or in the server's FORM reply, and is
// told apart by what it holds, not by its name. A damaged packed one fails
// with a message naming it.
TEST_F(RetrieveEndToEndTest, PackedAndPlainDefinitionsFromAnAddressOrTheFormReply) {
    ASSERT_TRUE(server.Start()) << server.LastError();
    const std::string uds =
        R"(<UDSInfo id="DB1" udstype="File" filetype="CSV" columndelimiter="," rowdelimiter="ENTER"/>)";
    const std::string xml = Definition(uds);
    UseLocalOrderFiles();
    auto body = [](const std::string& bytes) {
        return "{\"body\": {\"b64\": \"" + Base64Encode(bytes) + "\"}}";
    };
    auto big = [](size_t n) {
        const char b[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
        return std::string(b, 4);
    };

    // From an address, with the file's name (a report folder of the embedded
    // viewer is taken from the start-up folder: this viewer has a frame).
    Put(ctrl, "execType", Variant("TYPE4"));
    Put(ctrl, "isLocalFile", Variant::Bool(true));
    Put(ctrl, "jrfFileDir", Variant(CString::FromUtf8(server.Url("/reports/"))));
    const struct {
        const char* name;
        std::string bytes;
    } good[] = {{"packed.jrf", Deflate(xml)}, {"plain.jrf", xml}, {"packed.xml", Deflate(xml)}};
    for (const auto& c : good) {
        SCOPED_TRACE(c.name);
        sink.Clear();
        ASSERT_TRUE(server.Script(std::string("/reports/") + c.name, body(c.bytes)));
        Put(ctrl, "jrfFileName", Variant(c.name));
        Call(ctrl, "Retrieve");
        ExpectOrderPages();
    }
    const std::string packed = Deflate(xml);
    sink.Clear();
    ASSERT_TRUE(server.Script("/reports/damaged.jrf", body(packed.substr(0, packed.size() / 2))));
    Put(ctrl, "jrfFileName", Variant("damaged.jrf"));
    Call(ctrl, "Retrieve");
    ASSERT_EQ(sink.Texts().size(), 1u);
    EXPECT_EQ(sink.Texts()[0].ToUtf8(), "[" + server.Url("/reports/damaged.jrf") +
                                            "] The report definition is a packed (.jrf) file, but its packed "
                                            "(zlib) data is cut short.");

    // A server that hands out its stored ".jrf" file as the FORM reply's
    // definition sends it packed twice; it loads as the plain one does.
    Put(ctrl, "isLocalFile", Variant::Bool(false));
    Put(ctrl, "ZelServerURL", Variant(CString::FromUtf8(server.Url("/zel/server"))));
    Put(ctrl, "jrfFileDir", Variant("report/"));
    Put(ctrl, "jrfFileName", Variant("orders.jrf"));
    const std::string twice = Deflate(packed);
    sink.Clear();
    ASSERT_TRUE(
        server.Script("/zel/server", body(std::string(1, '\x01') + big(twice.size()) + twice + big(0))));
    Call(ctrl, "Retrieve");
    ExpectOrderPages();
}

// With "isLog" a definition fetched from an address goes into the HTTP
// traffic log as the server's other replies do: the bytes read, then the
// text they held, the log closed; a failed fetch logs its reason.
TEST_F(RetrieveEndToEndTest, ADefinitionFetchedFromAnAddressIsInTheTrafficLog) {
    ASSERT_TRUE(server.Start()) << server.LastError();
    ScopedEnv data("XDG_DATA_HOME", root + "/data");
    ScopedEnv temp("TMPDIR", root + "/tmp");
    fs::create_directories(root + "/tmp");
    UseLocalOrderFiles();
    Put(ctrl, "execType", Variant("TYPE4"));
    Put(ctrl, "isLocalFile", Variant::Bool(true));
    Put(ctrl, "jrfFileDir", Variant(CString::FromUtf8(server.Url("/reports/"))));
    const std::string xml = Definition(
        R"(<UDSInfo id="DB1" udstype="File" filetype="CSV" columndelimiter="," rowdelimiter="ENTER"/>)");
    ASSERT_TRUE(server.Script("/reports/orders.jrf",
                              "{\"body\": {\"b64\": \"" + Base64Encode(Deflate(xml)) + "\"}}"));
    ASSERT_TRUE(server.Script("/reports/gone.jrf", "{\"status\": 404, \"body\": \"no such report\"}"));

    // The traffic logs of the run: UTF-16 files beside the control's own log.
    auto trafficLogs = [&] {
        std::vector<std::string> logs;
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.path().extension() == ".log" &&
                entry.path().string() != ctrl->GetLog().GetPath().ToUtf8()) {
                const std::string bytes = ReadTextFile(entry.path().string());
                std::u16string units;
                for (size_t i = 2; i + 1 < bytes.size(); i += 2)
                    units.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                                          (static_cast<uint8_t>(bytes[i + 1]) << 8)));
                if (bytes.compare(0, 2, "\xFF\xFE") == 0)
                    logs.push_back(CString(units).ToUtf8());
                fs::remove(entry.path());
            }
        return logs;
    };

    Put(ctrl, "jrfFileName", Variant("orders.jrf"));
    Call(ctrl, "Retrieve");
    ExpectOrderPages();
    EXPECT_TRUE(trafficLogs().empty()) << "no traffic log without the setting";

    Call(ctrl, "SetVariable", {Variant("isLog"), Variant("true")});
    Call(ctrl, "Retrieve");
    ExpectOrderPages();
    EXPECT_TRUE(GetHttpTrafficLogPath().IsEmpty()) << "the fetch closes its log";
    std::vector<std::string> logs = trafficLogs();
    ASSERT_EQ(logs.size(), 1u);
    const size_t inbuf = logs[0].find("[inbuf]\n");
    const size_t receive = logs[0].find("[receive]\n");
    ASSERT_NE(inbuf, std::string::npos) << logs[0];
    ASSERT_NE(receive, std::string::npos) << logs[0];
    EXPECT_LT(inbuf, receive);
    // What was received is the definition as it reads unpacked.
    EXPECT_NE(logs[0].find("<SQLInfo", receive), std::string::npos) << logs[0];

    sink.Clear();
    Put(ctrl, "jrfFileName", Variant("gone.jrf"));
    Call(ctrl, "Retrieve");
    EXPECT_EQ(sink.Texts().size(), 1u);
    logs = trafficLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("[status != Z_OK]\n"), std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find("404"), std::string::npos) << logs[0];
    EXPECT_EQ(logs[0].find("[receive]"), std::string::npos) << logs[0];
}

} // namespace
