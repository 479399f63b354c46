#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DbTestSupport.h"
#include "db/ArgumentFilter.h"
#include "db/DataLoad.h"
#include "db/DataStream.h"
#include "db/ParameterText.h"
#include "db/QueryText.h"
#include "db/UdsTextDataset.h"
#include "platform/Folders.h"
#include "platform/Notifier.h"
#include "support/ClosedPort.h"
#include "support/ReportServerFixture.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

using namespace dbtest;

namespace {

std::unique_ptr<CUDSInfo> MakeUds(const char* id, const char* row, const char* col, const char* stream = "",
                                  const char* trim = "", std::vector<std::string> lengths = {}) {
    UdsFields f;
    f.udstype = CString("File");
    f.id = CString(id);
    f.rowdelimiter = CString(row);
    f.columndelimiter = CString(col);
    f.streamtype = CString(stream);
    f.autotrim = CString(trim);
    auto l = std::make_unique<CStringArray>();
    for (auto& s : lengths)
        l->Add(CString::FromUtf8(s));
    return std::make_unique<CUDSInfo>(UdsForm::Stream, f, nullptr, nullptr, std::move(l));
}

class LocalDataTest : public ::testing::Test {
protected:
    zeltest::ScratchFolder temp;
    CPictureStore pictures{CString::FromUtf8(temp.Path())};
    DataContext context{pictures};
};

// A value that never completes is stored nowhere and swallows the rest: the
// warning says so, and how a file name is written.
TEST_F(LocalDataTest, ParameterStrings) {
    std::vector<std::string> warnings;
    context.warningSink = [&](const CString& text) { warnings.push_back(text.ToUtf8()); };
    struct Case {
        std::string text;
        std::map<std::string, std::string> want;
        std::string warning;
    } cases[] = {
        {"a#\"1\"#b#\"x#y\"", {{"a", "1"}, {"b", "x#y"}}, ""},
        {"a#1#b#\"2\"",
         {},
         "The datasource text gives a the value 1#b#\"2\" without the double quotes around it, so neither it "
         "nor anything after it in the text was used."},
        {"a#\"1\"#b#LRfile:/d/x.csv#c#\"3\"",
         {{"a", "1"}},
         "The datasource text gives b the value LRfile:/d/x.csv#c#\"3\" without the double quotes around it "
         "(write b#\"LRfile:/d/x.csv\"), so neither it nor anything after it in the text was used."},
        {"a#\"open#b#\"", {{"a", "open#b#"}}, ""},
        {"a#\"open#b#x",
         {},
         "The datasource text gives a the value \"open#b#x, whose opening double quote never closes, so "
         "neither it nor anything after it in the text was used."},
        {"a##b#\"\"", {{"a", ""}, {"b", ""}}, ""},
        {"a#\"x\"", {{"a", "x"}}, ""},
        {"a#\"p\b\bq\"#a#\"later\"", {{"a", "later"}}, ""},
        {"a#\"p\b\bq\"", {{"a", "p#q"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        warnings.clear();
        auto map = ParseParameterString(context, CString::FromUtf8(c.text));
        std::map<std::string, std::string> got;
        for (auto& [k, v] : *map)
            got[k.ToUtf8()] = v.ToUtf8();
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(warnings,
                  c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning});
    }
}

TEST_F(LocalDataTest, ParameterFilesAreReadAndOnlyWorkFilesDeleted) {
    zeltest::ScratchFolder work;
    context.settings.workFolder = CString::FromUtf8(work.Path());
    context.readableFolders = {CString::FromUtf8(work.Path()), CString::FromUtf8(temp.Path())};
    std::string inWork = work.File("data.txt");
    std::string outside = temp.File("keep.txt");
    std::ofstream(inWork) << "rows in work";
    std::ofstream(outside) << "rows outside";
    auto map = ParseParameterString(
        context, CString::FromUtf8("a#\"LDfile:" + inWork + "\"#b#\"LDfile:" + outside + "\"#c#\"LRfile:" +
                                   outside + "\"#d#\"LDfile:file:///etc/passwd\"#e#\"LRfile:ftp://host/x\""));
    CString v;
    ASSERT_TRUE(map->Lookup(CString("a"), v));
    EXPECT_EQ(v.ToUtf8(), "rows in work");
    EXPECT_FALSE(zeltest::FileExists(inWork));
    ASSERT_TRUE(map->Lookup(CString("b"), v));
    EXPECT_EQ(v.ToUtf8(), "rows outside");
    EXPECT_TRUE(zeltest::FileExists(outside)); // not the control's own file
    ASSERT_TRUE(map->Lookup(CString("c"), v));
    EXPECT_EQ(v.ToUtf8(), "rows outside");
    ASSERT_TRUE(map->Lookup(CString("d"), v));
    EXPECT_EQ(v.ToUtf8(), "");
    ASSERT_TRUE(map->Lookup(CString("e"), v));
    EXPECT_EQ(v.ToUtf8(), "");
}

TEST_F(LocalDataTest, WithoutAWorkFolderOnlyTempAndAppDataFilesAreDeleted) {
    // Files the data names are deleted after reading only from the private
    // temp folder and the app-data folder, however many folders it may read.
    zeltest::ScratchFolder home;
    zeltest::ScopedEnv tmp("TMPDIR", home.Path());
    zeltest::ScopedEnv data("XDG_DATA_HOME", home.File("data"));
    context.readableFolders = {CString::FromUtf8(home.Path()), CString::FromUtf8(temp.Path())};
    const std::string tempFolder = platform::GetSystemTempPath().ToUtf8();
    ASSERT_EQ(tempFolder.rfind(home.Path() + "/zelviewer-", 0), 0u) << tempFolder;
    std::filesystem::create_directories(home.File("data/ZelViewer"));
    struct Case {
        std::string path;
        bool deleted;
    } cases[] = {
        {tempFolder + "rows.txt", true},
        {home.File("data/ZelViewer/rows.txt"), true},
        {temp.File("rows.txt"), false},
        {home.File("data/rows.txt"), false},
    };
    for (const auto& c : cases) {
        std::ofstream(c.path) << "rows";
        EXPECT_EQ(ReadTextSource(context, CString::FromUtf8(c.path), true).ToUtf8(), "rows") << c.path;
        EXPECT_EQ(zeltest::FileExists(c.path), !c.deleted) << c.path;
    }
}

TEST_F(LocalDataTest, ArgumentFilters) {
    auto form = MakeForm({{"Q", {"A", "B"}, "SELECT A, B FROM T WHERE A = 'X' AND B = [Y] ORDER BY A"},
                          {"L", {"A"}, "select a from t where A = 'X' "},
                          {"N", {"A"}, "SELECT A FROM T WHERE A= 'X' "}});
    SetArgs(*form, {{"X", "STRING", "1"}, {"Y", "STRING", "2"}});
    for (bool cut : {false, true}) {
        ArgumentFilter f = BuildArgumentFilter(*form, *form->FindSqlInfo(CString("Q")), cut);
        ASSERT_EQ(f.entries.size(), 2u);
        EXPECT_EQ(f.entries[0].second.ToUtf8(), "1");
        EXPECT_EQ(f.entries[1].first, 1);
        EXPECT_EQ(f.entries[1].second.ToUtf8(), "2");
        EXPECT_TRUE(RowPassesArgumentFilter(f, {{0, CString("1")}, {1, CString("2")}}));
        EXPECT_FALSE(RowPassesArgumentFilter(f, {{0, CString("1")}, {1, CString("3")}}));
        EXPECT_TRUE(RowPassesArgumentFilter(f, {{0, CString("1")}}));
    }
    EXPECT_TRUE(BuildArgumentFilter(*form, *form->FindSqlInfo(CString("L")), true).Empty());
    EXPECT_TRUE(BuildArgumentFilter(*form, *form->FindSqlInfo(CString("N")), true).Empty());
}

TEST_F(LocalDataTest, UdsTexts) {
    auto form = MakeForm({{"Q", {"A", "B"}, ""}, {"F", {"A"}, "SELECT A FROM T WHERE A = 'X' ORDER BY A"}});
    SetArgs(*form, {{"X", "STRING", "5"}});
    auto enter = MakeUds("U1", "enter", "Comma");
    auto bars = MakeUds("U2", "ENTER", "||");
    auto empty = MakeUds("U3", "", "");
    auto fixed = MakeUds("U4", "ENTER", "COMMA", "TR_DOCUMENT", "YES", {"3", "2"});
    auto fixedNoWidth = MakeUds("U5", "ENTER", "COMMA", "TR_DOCUMENT", "YES", {});
    CDBInfo db(CString("DB"), CString("oracle"), CString(), CString(), CString(), CString(), CString(),
               CString());
    const CSQLInfo* q = form->FindSqlInfo(CString("Q"));
    auto read = [&](const CDBInfo* ds, const CSQLInfo* sql, const std::string& text) {
        auto r = ReadUdsTextDataset(context, *form, ds, sql, CString::FromUtf8(text));
        return r ? Rows(*r) : Table{{"<none>"}};
    };
    EXPECT_EQ(read(enter.get(), q, "a,b\nc,d"), (Table{{"a", "b"}, {"c", "d"}}));
    EXPECT_EQ(read(bars.get(), q, "a||b||x\n\nc"), (Table{{"a", "b"}, {"", ""}, {"c", ""}}));
    EXPECT_EQ(read(empty.get(), q, "a^tb^nc"), (Table{{"a", "b"}, {"c", ""}}));
    EXPECT_EQ(read(fixed.get(), q, "abc12de 34"), (Table{{"abc", "12"}, {"de", "34"}}));
    EXPECT_EQ(read(fixed.get(), q, "abc12de 34x"), (Table{{"abc", "12"}, {"de", "34"}}));
    EXPECT_EQ(read(fixed.get(), q, "a,c12"), (Table{{"a", "c"}}));
    EXPECT_EQ(read(fixedNoWidth.get(), q, "abc"), Table{});
    EXPECT_EQ(read(&db, q, "1^t2^n3"), (Table{{"1", "2"}, {"3", ""}}));
    EXPECT_EQ(read(enter.get(), form->FindSqlInfo(CString("F")), "5\n6\n5\n"), (Table{{"5"}, {"5"}}));
    EXPECT_EQ(read(enter.get(), q, ""), (Table{{"<none>"}}));
    // The CR of a CR LF line end belongs to the line end; any other CR in a
    // cell (a lone one or before that line end) becomes LF; with autotrim
    // every cell loses its leading and trailing blanks, line ends included.
    EXPECT_EQ(read(bars.get(), q, "a\r\nb||c\rd\r\r\ne"), (Table{{"a", ""}, {"b", "c\nd\n"}, {"e", ""}}));
    EXPECT_EQ(read(enter.get(), q, "a\rb,c\r\r\nd"), (Table{{"a\nb", "c\n"}, {"d", ""}}));
    EXPECT_EQ(read(enter.get(), q, ",x\n,,\n,\n,,,y"), (Table{{"", "x"}, {"", ""}, {"", ""}, {"", ""}}));
    auto trimmedCommas = MakeUds("U7", "ENTER", "COMMA", "", "YES");
    EXPECT_EQ(read(trimmedCommas.get(), q, " a ,\tb\r, c\n\r ,  "), (Table{{"a", "b"}, {"", ""}}));
    auto trimmed = MakeUds("U6", "ENTER", "||", "", "YES");
    EXPECT_EQ(read(trimmed.get(), q, " a ||\t b\r\r\n|| c \n   ||x\n \u3000||\u3000y z"),
              (Table{{"a", "b"}, {"", "c"}, {"", "x"}, {"", "y z"}}));
}

TEST_F(LocalDataTest, DataTextsGoToTheDefinitionsOfTheirDataSource) {
    auto form = MakeForm({{"Q1", {"A"}, ""}, {"Q2", {"A"}, ""}});
    form->GetSqlInfos()->at(CString("Q2"))->SetDbId(CString("DB2"));
    auto dbs = std::make_unique<DbInfoMap>();
    for (const char* id : {"DB1", "DB2"})
        (*dbs)[CString(id)] = std::make_unique<CDBInfo>(CString(id), CString("oracle"), CString(), CString(),
                                                        CString(), CString(), CString(), CString());
    form->SetDbInfos(std::move(dbs));
    ParameterMap p;
    p.SetAt(CString("DB1"), CString("for db1"));
    AssignFileDataTexts(*form, form->GetDbInfos(), &p);
    EXPECT_EQ(form->FindSqlInfo(CString("Q1"))->GetDataText().ToUtf8(), "for db1");
    EXPECT_EQ(form->FindSqlInfo(CString("Q2"))->GetDataText().ToUtf8(), "");
    p.clear();
    p.SetAt(CString("Q2"), CString("own"));
    AssignDataTexts(*form, form->GetDbInfos(), &p);
    EXPECT_EQ(form->FindSqlInfo(CString("Q2"))->GetDataText().ToUtf8(), "own");
    p.clear();
    p.SetAt(CString("DB2"), CString("by source"));
    AssignDataTexts(*form, form->GetDbInfos(), &p);
    EXPECT_EQ(form->FindSqlInfo(CString("Q2"))->GetDataText().ToUtf8(), "by source");

    // The local path of the load reads them.
    context.settings.isLocalData = true;
    DatasetMap target;
    CString error;
    CStringArray ids;
    ids.Add(CString("Q1"));
    ids.Add(CString("Q2"));
    ASSERT_TRUE(LoadFormData(context, *form, ids, target, error));
    EXPECT_EQ(target.GetCount(), 2);
    std::shared_ptr<DATASET_DATAINFO> r;
    ASSERT_TRUE(target.Lookup(CString("Q2"), r));
    EXPECT_EQ(Rows(*r), (Table{{"by source"}}));
}

TEST_F(LocalDataTest, TheServerLoadSendsOneBodyForAllDataSources) {
    zeltest::ReportServerFixture server;
    ASSERT_TRUE(server.Start()) << server.LastError();
    std::ofstream(temp.File("make.py")) << "import sqlite3,sys\ncon=sqlite3.connect(sys.argv[1])\n"
                                           "con.execute('CREATE TABLE t (a TEXT)')\n"
                                           "con.executemany('INSERT INTO t VALUES (?)', [('x',), ('y',)])\n"
                                           "con.commit()\n";
    int status = 0;
    zeltest::RunCommand("python3 " + temp.File("make.py") + " " + temp.File("d.sqlite"), &status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(server.Script("/data", R"({"dataservice": {"db": )" +
                                           zeltest::JsonQuote(temp.File("d.sqlite")) + "}}"));
    context.settings.ZelServerURL = CString::FromUtf8(server.Url("/data"));

    auto form = MakeForm({{"Q1", {"A"}, "SELECT a FROM t ORDER BY a"},
                          {"Q2", {"A"}, "SELECT a FROM t -- all\nWHERE a = 'y'"},
                          {"SKIP", {"A"}, "SELECT a FROM t"},
                          {"APP", {"A"}, "SELECT a FROM t"}});
    form->GetSqlInfos()->at(CString("Q2"))->SetDbId(CString("DB2"));
    auto dbs = std::make_unique<DbInfoMap>();
    for (const char* id : {"DB1", "DB2"})
        (*dbs)[CString(id)] = std::make_unique<CDBInfo>(CString(id), CString("oracle"), CString(), CString(),
                                                        CString(), CString(), CString("UTF-8"), CString());
    form->SetDbInfos(std::move(dbs));
    context.settings.appSqlIds = {CString("APP")};
    // A stand-in for the expression engine's comment removal.
    context.queryText.scanSqlText = [](const CString& text) {
        CString out = text;
        int c = out.Find(CString("--"));
        if (c >= 0)
            out = out.Left(c) + out.Mid(out.Find(u'\n', c));
        return out;
    };
    DatasetMap target;
    CString error;
    CStringArray ids;
    for (const char* id : {"Q1", "Q2", "APP"})
        ids.Add(CString(id));
    ASSERT_TRUE(LoadFormData(context, *form, ids, target, error)) << error.ToUtf8();
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].body.back(), '&');
    EXPECT_EQ(target.GetCount(), 2);
    std::shared_ptr<DATASET_DATAINFO> r;
    ASSERT_TRUE(target.Lookup(CString("Q1"), r));
    EXPECT_EQ(Rows(*r), (Table{{"x"}, {"y"}}));
    ASSERT_TRUE(target.Lookup(CString("Q2"), r));
    EXPECT_EQ(Rows(*r), (Table{{"y"}}));

    // A failed request is the load's error, not an empty report.
    zeltest::ClosedPort closed;
    ASSERT_GT(closed.Port(), 0);
    context.settings.ZelServerURL = CString::FromUtf8(closed.Url("/data"));
    EXPECT_FALSE(LoadFormData(context, *form, ids, target, error));
    EXPECT_FALSE(error.IsEmpty());
    // An empty id list clears the map.
    EXPECT_TRUE(LoadFormData(context, *form, CStringArray(), target, error));
    EXPECT_EQ(target.GetCount(), 0);
}

TEST_F(LocalDataTest, QueryTextsLeaveWithoutCommentsAndWithBoundArguments) {
    UseExpressionSqlText(context);
    auto form =
        MakeForm({{"Q", {"A"}, "SELECT a FROM t /* pick one */ WHERE a = :X -- by name\nORDER BY a"}});
    SetArgs(*form, {{"X", "STRING", "y' OR 'a'='a"}});
    CString prepared = PrepareQueryText(context, form->FindSqlInfo(CString("Q"))->GetQueryText());
    std::string sent = context.queryText.bindSqlArguments(*form, prepared).ToUtf8();
    EXPECT_EQ(sent.find("pick"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("by name"), std::string::npos) << sent;
    size_t hash = sent.find('#');
    ASSERT_NE(hash, std::string::npos) << sent;
    std::string sql = sent.substr(0, hash);
    EXPECT_NE(sql.find("a = ?"), std::string::npos) << sent;
    EXPECT_EQ(sql.find(":X"), std::string::npos) << sent;
    EXPECT_EQ(sql.find("'a'"), std::string::npos) << sent;
    EXPECT_EQ(sent.substr(hash), "#STRING#y' OR 'a'='a#");

    // Through the report server's data service: the value is bound, so the
    // quote in it cannot widen the query, and '#' in a value survives.
    zeltest::ReportServerFixture server;
    ASSERT_TRUE(server.Start()) << server.LastError();
    std::ofstream(temp.File("make.py")) << "import sqlite3,sys\ncon=sqlite3.connect(sys.argv[1])\n"
                                           "con.execute('CREATE TABLE t (a TEXT)')\n"
                                           "con.executemany('INSERT INTO t VALUES (?)', [('x',), ('y#1',)])\n"
                                           "con.commit()\n";
    int status = 0;
    zeltest::RunCommand("python3 " + temp.File("make.py") + " " + temp.File("d.sqlite"), &status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(server.Script("/data", R"({"dataservice": {"db": )" +
                                           zeltest::JsonQuote(temp.File("d.sqlite")) + "}}"));
    context.settings.ZelServerURL = CString::FromUtf8(server.Url("/data"));
    auto dbs = std::make_unique<DbInfoMap>();
    dbs->emplace(CString("DB1"),
                 std::make_unique<CDBInfo>(CString("DB1"), CString("oracle"), CString(), CString(), CString(),
                                           CString(), CString("UTF-8"), CString()));
    form->SetDbInfos(std::move(dbs));
    CStringArray ids;
    ids.Add(CString("Q"));
    DatasetMap target;
    CString error;
    std::shared_ptr<DATASET_DATAINFO> r;
    ASSERT_TRUE(LoadFormData(context, *form, ids, target, error)) << error.ToUtf8();
    ASSERT_TRUE(target.Lookup(CString("Q"), r));
    EXPECT_EQ(Rows(*r), Table{});
    SetArgs(*form, {{"X", "STRING", "y#1"}});
    ASSERT_TRUE(LoadFormData(context, *form, ids, target, error)) << error.ToUtf8();
    ASSERT_TRUE(target.Lookup(CString("Q"), r));
    EXPECT_EQ(Rows(*r), (Table{{"y#1"}}));
}

TEST_F(LocalDataTest, PayloadsChooseTheirReader) {
    auto form = MakeForm({{"D", {"A", "B"}, ""}, {"S", {"A", "B"}, ""}, {"Z", {"A", "B"}, ""}});
    ParameterMap payloads;
    payloads.SetAt(CString("D"), CString("1^t2"));
    payloads.SetAt(CString("S"), CString::FromUtf8("SSV:utf-8\x1e"
                                                   "d\x1e"
                                                   "_RowType_\x1f"
                                                   "A:S\x1eN\x1fx\x1e"));
    payloads.SetAt(CString("Z"), CString::FromUtf8("ZORed\x1ek1\x1e"
                                                   "A\x1f"
                                                   "B\x1eY\x1fN\x1eN\x1fN\x1e"
                                                   "x\x1fy"));
    context.settings.ClientType = CString("nexacro");
    DatasetMap target;
    CString error;
    CStringArray ids;
    ids.Add(CString("S"));
    ids.Add(CString("Z"));
    RecordingMessageSink sink;
    platform::ScopedMessageSink scoped(&sink);
    std::vector<std::string> told;
    context.messageSink = [&told](const CString& text) { told.push_back(text.ToUtf8()); };
    EXPECT_FALSE(ReceiveDatasets(context, *form, ids, &payloads, target, true, error));
    // Both say that nothing here can decrypt the data.
    EXPECT_EQ(error.ToUtf8(),
              "ZORed: the encrypted data set Z could not be read: the decryption component for "
              "encrypted data sets (the PKI control) does not exist on this system.");
    EXPECT_TRUE(sink.Texts().empty());
    EXPECT_EQ(told, std::vector<std::string>{"TrustPKI Load FAILED. (Err 01)\nThe decryption component for "
                                             "encrypted data sets (the PKI control) does not exist on this "
                                             "system."});
    std::shared_ptr<DATASET_DATAINFO> r;
    ASSERT_TRUE(target.Lookup(CString("D"), r));
    EXPECT_EQ(Rows(*r), (Table{{"1", "2"}}));
    ASSERT_TRUE(target.Lookup(CString("S"), r));
    EXPECT_EQ(Rows(*r), (Table{{"x", ""}}));
    EXPECT_EQ(target.GetCount(), 2);
}

TEST_F(LocalDataTest, ALocalNexacroLoadReadsTheHostsPayloads) {
    auto form = MakeForm({{"D", {"A", "B"}, ""}});
    ParameterMap payloads;
    payloads.SetAt(CString("D"), CString("1^t2^n3"));
    context.settings.isLocalData = true;
    context.settings.ClientType = CString("nexacro");
    context.payloads = &payloads;
    bool hostStep = false;
    context.hostDataStep = [&](const CReportForm&, DatasetMap&, CString&) { return hostStep = true; };
    DatasetMap target;
    target.SetAt(CString("OLD"), std::make_shared<DATASET_DATAINFO>());
    CStringArray ids;
    ids.Add(CString("D"));
    CString error;
    ASSERT_TRUE(LoadFormData(context, *form, ids, target, error)) << error.ToUtf8();
    std::shared_ptr<DATASET_DATAINFO> r;
    ASSERT_TRUE(target.Lookup(CString("D"), r));
    EXPECT_EQ(Rows(*r), (Table{{"1", "2"}, {"3", ""}}));
    EXPECT_EQ(target.GetCount(), 1);
    EXPECT_FALSE(hostStep);
    // Other clients read the local data texts, then the host's data.
    context.settings.ClientType = CString();
    ASSERT_TRUE(LoadFormData(context, *form, ids, target, error)) << error.ToUtf8();
    EXPECT_TRUE(hostStep);
}

} // namespace
