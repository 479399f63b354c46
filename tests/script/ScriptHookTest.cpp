// Hooks around a real data load: "sqlPre" rewrites a query and sets its
// argument before the request goes to the loopback report server (whose
// data service runs the query on SQLite), "sqlPost" stores a changed copy
// of the reply and a data set from its own query. Then how each caller
// treats a failing hook.

#include <gtest/gtest.h>

#include <fstream>

#include "ScriptTestSupport.h"
#include "db/DataLoad.h"
#include "db/DatasetLookup.h"
#include "db/DbTestSupport.h"
#include "db/QueryText.h"
#include "platform/Notifier.h"
#include "repository/CReportForm.h"
#include "script/FormDataRun.h"
#include "support/ClosedPort.h"
#include "support/ReportServerFixture.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace {

const char* kMakeDb = R"PY(
import sqlite3, sys
con = sqlite3.connect(sys.argv[1])
con.execute("CREATE TABLE u (k TEXT, v REAL)")
con.executemany("INSERT INTO u VALUES (?, ?)", [("a#b", 1.5), ("가", -2.0), ("z", None)])
con.commit()
)PY";

void AddScript(CReportForm& form, const char* type, const std::string& text) {
    if (form.GetScriptInfos() == nullptr)
        form.SetScriptInfos(std::make_unique<ScriptInfoMap>());
    (*form.GetScriptInfos())[CString(type)] =
        std::make_unique<CScriptInfo>(CString(type), CString::FromUtf8(text));
}

void SetArguments(CReportForm& form, const std::vector<std::string>& names) {
    auto args = std::make_unique<CArgInfo>();
    auto n = std::make_unique<CStringArray>();
    auto t = std::make_unique<CStringArray>();
    auto v = std::make_unique<CStringArray>();
    for (const std::string& name : names) {
        n->Add(CString::FromUtf8(name));
        t->Add(CString("STRING"));
        v->Add(CString());
    }
    args->SetArgNames(std::move(n));
    args->SetArgTypes(std::move(t));
    args->SetArgValues(std::move(v));
    form.SetArgInfo(std::move(args));
}

class ScriptHookTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Start()) << server.LastError();
        const std::string db = temp.File("data.sqlite");
        std::ofstream(temp.File("make.py")) << kMakeDb;
        int status = 0;
        zeltest::RunCommand("python3 " + temp.File("make.py") + " " + db, &status);
        ASSERT_EQ(status, 0);
        ASSERT_TRUE(server.Script("/zel/data", R"({"dataservice": {"db": )" + zeltest::JsonQuote(db) + "}}"));
        context.settings.ZelServerURL = CString::FromUtf8(server.Url("/zel/data"));
        context.settings.jrfFileName = CString("report/hooks.jrf");
        pictures.SetReportFileName(context.settings.jrfFileName);
        UseExpressionSqlText(context);

        form = dbtest::MakeForm({{"Q1", {"K", "V"}, "SELECT k, v FROM u ORDER BY k"}});
        auto dbs = std::make_unique<DbInfoMap>();
        dbs->emplace(CString("DB1"),
                     std::make_unique<CDBInfo>(CString("DB1"), CString("sqlite"), CString(), CString(),
                                               CString(), CString(), CString("UTF-8"), CString("ds")));
        form->SetDbInfos(std::move(dbs));
        SetArguments(*form, {"K", "A"});
        env.datasets = &maps;
        env.dataContext = &context;
        env.output = [this](const std::string& s) { output += s; };
        env.errorOutput = [this](const std::string& s) { errors += s; };
        env.showMessage = [this](const CString& text) { shown.push_back(text.ToUtf8()); };
        context.messageSink = [this](const CString& text) { dataMessages.push_back(text.ToUtf8()); };
    }

    // The preview's run sequence around the data load.
    bool LoadWithHooks() {
        RunScriptHook(*form, CString("sqlPre"), env, ScriptHookErrors::ShowAll);
        CStringArray ids{CString("Q1")};
        const bool loaded = LoadFormData(context, *form, ids, maps.primary, error);
        RunScriptHook(*form, CString("sqlPost"), env, ScriptHookErrors::ShowAll);
        return loaded;
    }

    zeltest::ReportServerFixture server;
    zeltest::ScratchFolder temp;
    CPictureStore pictures{CString::FromUtf8(temp.Path())};
    DataContext context{pictures};
    std::unique_ptr<CReportForm> form;
    DatasetMaps maps;
    ScriptEnvironment env;
    // What the hooks hand the control to show, a box each.
    std::vector<std::string> shown;
    // What the data layer hands the control to show.
    std::vector<std::string> dataMessages;
    std::string output, errors;
    CString error;
    RecordingMessageSink sink;
    platform::ScopedMessageSink scoped{&sink};
};

TEST_F(ScriptHookTest, PreRewritesTheQueryAndPostStoresDataSets) {
    AddScript(*form, "sqlPre",
              "SQLInfo q = form.sqlinfos.get(\"Q1\");\n"
              "q.setSql(\"SELECT k, v FROM u WHERE k <> :K ORDER BY k\");\n"
              ":K = \"z\"; :NOPE = 1;\n"
              "String carried = \"from pre\";\n");
    AddScript(*form, "sqlPost",
              "write carried;\n"
              "DataSet d = form.getDataset(\"Q1\");\n"
              "while (d.next()) d.setString(1, \"<\" + d.getString(1) + \">\");\n"
              "form.setCompData(\"Q1\", d);\n"
              "DataSet r = Statement.executeQuery(\"DB1\", \"SELECT count(*), min(k) FROM u -- all rows\");\n"
              "form.setCompData(\"COUNT\", r);\n");
    ASSERT_TRUE(LoadWithHooks()) << error.ToUtf8();
    EXPECT_EQ(server.Requests().size(), 2u); // the load, then the script's own query
    EXPECT_TRUE(sink.Texts().empty());
    EXPECT_EQ(output, "Value of carried : NULL\n");
    EXPECT_EQ(errors, "");

    // The load sent the rewritten text with the argument the script set.
    std::shared_ptr<DATASET_DATAINFO> fetched;
    ASSERT_TRUE(maps.primary.Lookup(CString("Q1"), fetched));
    EXPECT_EQ(dbtest::Rows(*fetched), (dbtest::Table{{"a#b", "1.5"}, {"가", "-2.0"}}));
    EXPECT_EQ(form->GetArgInfo()->GetArgValue(CString("K")).ToUtf8(), "z");
    EXPECT_EQ(form->FindSqlInfo(CString("Q1"))->GetSql().ToUtf8(),
              "SELECT k, v FROM u WHERE k <> :K ORDER BY k");

    // Components find the script's copy before the fetched rows.
    auto shown = FindDataset(maps, false, CString("Q1"), CString("Q1"), nullptr);
    ASSERT_TRUE(shown);
    EXPECT_EQ(dbtest::Rows(*shown), (dbtest::Table{{"<a#b>", "1.5"}, {"<가>", "-2.0"}}));
    auto count = FindDataset(maps, false, CString("COUNT"), CString(), nullptr);
    ASSERT_TRUE(count);
    EXPECT_EQ(dbtest::Rows(*count), (dbtest::Table{{"3", "a#b"}}));
}

TEST_F(ScriptHookTest, AFormWithoutHooksLoadsUnchangedAndSilently) {
    EXPECT_EQ(RunScriptHook(*form, CString("sqlPre"), env, ScriptHookErrors::PassAll), -1);
    ASSERT_TRUE(LoadWithHooks()) << error.ToUtf8();
    std::shared_ptr<DATASET_DATAINFO> fetched;
    ASSERT_TRUE(maps.primary.Lookup(CString("Q1"), fetched));
    EXPECT_EQ(fetched->rowCount, 3);
    EXPECT_TRUE(sink.Texts().empty());
    EXPECT_EQ(output + errors, "");
}

TEST_F(ScriptHookTest, AQueryOnAnUnknownDataSourceAsksNoServer) {
    AddScript(
        *form, "sqlPost",
        "DataSet r = Statement.executeQuery(\"NOPE\", \"SELECT 1\"); n = r.getSize(); write n;"
        " DataSet s = Statement.executeQuery(\"DB1\", \"SELECT * FROM missing\"); m = s.getSize(); write m;");
    EXPECT_EQ(RunScriptHook(*form, CString("sqlPost"), env, ScriptHookErrors::PassAll), 0);
    EXPECT_EQ(output, "Value of n : 0\nValue of m : 0\n");
    // Only the second query reached the server; its failure is the
    // exchange's own report, and the script goes on with an empty result.
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(sink.Texts().empty());
    ASSERT_EQ(dataMessages.size(), 1u);
    EXPECT_NE(dataMessages[0].find("status 500"), std::string::npos);
}

TEST_F(ScriptHookTest, AFailingPreScriptIsShownAndTheLoadStillRuns) {
    AddScript(*form, "sqlPre", "int z = 0; :A = 1; int y = 5 / z; :A = 2;");
    ASSERT_TRUE(LoadWithHooks()) << error.ToUtf8();
    EXPECT_EQ(form->GetArgInfo()->GetArgValue(CString("A")).ToUtf8(), "1");
    EXPECT_EQ(shown, std::vector<std::string>{"[PreScript Error]\nDivision by zero."});
    EXPECT_TRUE(sink.Texts().empty());
    std::shared_ptr<DATASET_DATAINFO> fetched;
    EXPECT_TRUE(maps.primary.Lookup(CString("Q1"), fetched));
}

// A script stopped for its steps says why after the box's title; one the
// parser gives up on warns with its name and line, and nothing of it runs.
TEST_F(ScriptHookTest, AStoppedOrUnreadableScriptSaysWhyAndWhere) {
    std::vector<std::string> warnings;
    env.warning = [&warnings](const CString& text) { warnings.push_back(text.ToUtf8()); };
    env.maxSteps = 1000;
    AddScript(*form, "sqlPre", "int i = 0; while (true) { i = i + 1; }");
    EXPECT_EQ(RunScriptHook(*form, CString("sqlPre"), env, ScriptHookErrors::ShowAll), 3);
    EXPECT_EQ(shown, std::vector<std::string>{"[PreScript Error]\nThe script ran too long and was stopped."});
    AddScript(*form, "sqlPost", "int a = 1;\n:A = 2 +;\n");
    EXPECT_EQ(RunScriptHook(*form, CString("sqlPost"), env, ScriptHookErrors::ShowAll), 1);
    EXPECT_EQ(warnings, std::vector<std::string>{
                            "The script sqlPost has a syntax error on line 2; nothing of it ran."});
    EXPECT_EQ(errors, "Syntax error: parse error\n");
    EXPECT_EQ(form->GetArgInfo()->GetArgValue(CString("A")).ToUtf8(), "");
}

TEST_F(ScriptHookTest, EachCallerTreatsErrorsItsOwnWay) {
    AddScript(*form, "sqlPre", "x = 1 / 0;");
    AddScript(*form, "sqlPost", "x = StrUtil.trim();");
    AddScript(*form, "sqlPrintEnd", "}");

    // Printing shows class-library errors only; export shows nothing.
    EXPECT_THROW(RunScriptHook(*form, CString("sqlPre"), env, ScriptHookErrors::ShowLibraryErrors),
                 ScriptError);
    EXPECT_THROW(RunScriptHook(*form, CString("sqlPost"), env, ScriptHookErrors::PassAll),
                 CInvalidArgException);
    EXPECT_TRUE(sink.Texts().empty());
    EXPECT_EQ(RunScriptHook(*form, CString("sqlPost"), env, ScriptHookErrors::ShowLibraryErrors), 3);
    EXPECT_TRUE(sink.Texts().empty());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("[FILE]\t: QmxScript.cpp\n"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("[MSG]"), std::string::npos);
    // A syntax error is only a line on standard error.
    EXPECT_EQ(RunScriptHook(*form, CString("sqlPrintEnd"), env, ScriptHookErrors::ShowAll), 1);
    EXPECT_EQ(errors, "Syntax error: parse error\n");
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(sink.Texts().empty());
    // Every failed run gave the engine back.
    EXPECT_EQ(scripttest::RunScript("x = 1; write x;").out, "Value of x : 1\n");
}

TEST_F(ScriptHookTest, TheSharedRunSequenceLoadsBetweenTheHooks) {
    auto metas = std::make_unique<SqlInfoMap>();
    auto columns = std::make_unique<ColumnInfoList>();
    columns->push_back(
        std::make_unique<CColumnInfo>(CString("0"), CString("N"), CString("NUMBER"), CString(), CString()));
    (*metas)[CString("M")] = std::make_unique<CSQLInfo>(
        CString("M"), CString("db"), CString("DB1"), CString("SELECT count(*) FROM u"), CString(), CString(),
        CString(), nullptr, std::move(columns), 0, 1);
    form->SetMetaSqlInfos(std::move(metas));
    AddScript(*form, "sqlPre",
              ":K = \"a#b\"; SQLInfo q = form.sqlinfos.get(\"Q1\"); q.setSql(q.getSql() + \" LIMIT 1\");");
    AddScript(*form, "sqlPost", "DataSet m = form.getDataset(\"M\"); m.next(); n = m.getString(1); write n;");
    form->FindSqlInfo(CString("Q1"))->SetSql(CString("SELECT k FROM u WHERE k <> :K ORDER BY k"));
    std::vector<std::string> order;
    FormDataRunSteps steps;
    steps.collectSqlIds = [&order](CReportForm&, CStringArray& ids) {
        order.push_back("collect");
        ids.Add(CString("Q1"));
    };
    steps.resolveMetaColumns = [&order](CReportForm&) { order.push_back("meta"); };
    ASSERT_TRUE(RunFormDataLoad(*form, context, maps, env, ScriptHookErrors::ShowAll, steps, error))
        << error.ToUtf8();
    EXPECT_EQ(order, (std::vector<std::string>{"collect", "meta"}));
    EXPECT_EQ(output, "Value of n : 3\n");
    std::shared_ptr<DATASET_DATAINFO> fetched;
    ASSERT_TRUE(maps.primary.Lookup(CString("Q1"), fetched));
    EXPECT_EQ(dbtest::Rows(*fetched), (dbtest::Table{{"z", ""}}));

    // A failed load stops the sequence before "sqlPost".
    zeltest::ClosedPort closed;
    ASSERT_GT(closed.Port(), 0);
    context.settings.ZelServerURL = CString::FromUtf8(closed.Url("/zel/data"));
    output.clear();
    order.clear();
    EXPECT_FALSE(RunFormDataLoad(*form, context, maps, env, ScriptHookErrors::ShowAll, steps, error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_EQ(order, (std::vector<std::string>{"collect"}));
    EXPECT_EQ(output, "");
}

} // namespace

// A script that never ends stops soon after the job is to end, whether the
// stop comes from the job's own check or the data context's, and says which
// script it was. The stop is asked a few times before it says yes, so the
// loop has run between the checks; the step budget is far away.
TEST_F(ScriptHookTest, AScriptThatNeverEndsStopsWithTheJob) {
    AddScript(*form, "sqlPre", "x = 0; while (true) { x++; }");
    for (const bool viaDataContext : {false, true}) {
        SCOPED_TRACE(viaDataContext ? "the data context's check" : "the environment's check");
        int asked = 0;
        const auto stopAfterThree = [&asked] { return ++asked > 3; };
        ScriptEnvironment run = env;
        DataContext stopping(pictures);
        if (viaDataContext) {
            stopping.cancelCheck = stopAfterThree;
            run.dataContext = &stopping;
        } else {
            run.cancelled = stopAfterThree;
        }
        try {
            RunScriptHook(*form, CString("sqlPre"), run, ScriptHookErrors::PassAll);
            ADD_FAILURE() << "the script was not stopped";
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.GetMessage().ToUtf8(),
                      "The script sqlPre was stopped: the run was cancelled or its time limit passed.");
        }
        EXPECT_EQ(asked, 4);
    }
    // The engine is free again.
    EXPECT_EQ(scripttest::RunScript("x = 1; write x;").out, "Value of x : 1\n");
}
