// The database path of the data load against a real SQLite database file
// through the SQLite ODBC driver. The expected rows come from python's
// sqlite3 module reading the same file.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "DbTestSupport.h"
#include "db/AdoDataSource.h"
#include "db/AdoQueryRunner.h"
#include "db/DataLoad.h"
#include "db/QueryText.h"
#include "platform/Notifier.h"
#include "repository/CArgInfo.h"
#include "support/ReportServerFixture.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

using namespace dbtest;

namespace {

const char* kMakeOdbcDb = R"PY(
import sqlite3, sys
con = sqlite3.connect(sys.argv[1])
con.execute("CREATE TABLE t (id INTEGER, name TEXT, price REAL, day DATE, pic BLOB, pic2 BLOB)")
con.executemany("INSERT INTO t VALUES (?, ?, ?, ?, ?, ?)", [
    (1, "홍길동", 1.5, "2024-03-05", bytes(range(256)), b"\x89PNG"),
    (2, None, None, None, None, None),
    (3, "a#b", -2.0, "2023-12-31 23:59:58", b"\x00\xff", None),
    (4, "x' OR '1'='1", 0.1, "1999-01-02", None, None),
])
con.commit()
)PY";

// Each row as lines "T <hex>" (cell text as the data set should hold it),
// "B <hex>" (bytes of a picture), rows ended by "--".
const char* kDumpOdbcRows = R"PY(
import sqlite3, sys, datetime
con = sqlite3.connect(sys.argv[1])
for row in con.execute(sys.argv[2]):
    for v in row:
        if v is None: print("T ")
        elif isinstance(v, bytes): print("B " + v.hex())
        elif isinstance(v, float): print("T " + ("%.15g" % v).encode().hex())
        elif isinstance(v, str) and len(v) >= 10 and v[4] == "-" and v[7] == "-":
            print("T " + datetime.datetime.fromisoformat(v).strftime("%Y-%m-%d %H:%M:%S").encode().hex())
        else: print("T " + str(v).encode("utf-8").hex())
    print("--")
)PY";

const char* kPassword = "Pw-secret-42";

void AddDataSource(CReportForm& form) {
    auto dbs = std::make_unique<DbInfoMap>();
    dbs->emplace(CString("DB1"),
                 std::make_unique<CDBInfo>(CString("DB1"), CString("sqlite"), CString(), CString(), CString(),
                                           CString(), CString("UTF-8"), CString("ds")));
    form.SetDbInfos(std::move(dbs));
}

class AdoDataLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = temp.File("data.sqlite");
        std::ofstream(temp.File("make.py")) << kMakeOdbcDb;
        std::ofstream(temp.File("dump.py")) << kDumpOdbcRows;
        int status = 0;
        zeltest::RunCommand("python3 " + temp.File("make.py") + " " + db, &status);
        ASSERT_EQ(status, 0);
        UseExpressionSqlText(context);
        context.messageSink = [this](const CString& text) { shown.push_back(text); };
        context.adoConnection = {true, CString("SQLite3"), CString::FromUtf8(db), CString("user"),
                                 CString(kPassword)};
    }

    // Cells as python reads them; "<picture>" where bytes are, kept in order.
    Table Expected(const std::string& sql, std::vector<std::string>& blobs) {
        int status = 0;
        std::string out =
            zeltest::RunCommand("python3 " + temp.File("dump.py") + " " + db + " \"" + sql + "\"", &status);
        EXPECT_EQ(status, 0);
        Table rows(1);
        size_t pos = 0;
        while (pos < out.size()) {
            size_t nl = out.find('\n', pos);
            std::string line = out.substr(pos, nl - pos);
            pos = nl == std::string::npos ? out.size() : nl + 1;
            if (line == "--") {
                rows.emplace_back();
            } else if (line.rfind("B ", 0) == 0) {
                blobs.push_back(Unhex(line.substr(2)));
                rows.back().push_back("<picture>");
            } else {
                rows.back().push_back(Unhex(line.substr(2)));
            }
        }
        rows.pop_back();
        return rows;
    }

    std::shared_ptr<DATASET_DATAINFO> Get(const char* id) {
        std::shared_ptr<DATASET_DATAINFO> got;
        target.Lookup(CString(id), got);
        return got;
    }

    void ExpectNoPassword() {
        EXPECT_EQ(error.Find(CString(kPassword)), -1) << error.ToUtf8();
        for (const CString& text : shown)
            EXPECT_EQ(text.Find(CString(kPassword)), -1) << text.ToUtf8();
    }

    zeltest::ScratchFolder temp;
    std::string db;
    CPictureStore pictures{CString::FromUtf8(temp.Path())};
    DataContext context{pictures};
    DatasetMap target;
    CString error;
    RecordingMessageSink sink;
    platform::ScopedMessageSink scoped{&sink};
    // What the load hands the control to show, a box each.
    std::vector<CString> shown;
};

TEST_F(AdoDataLoadTest, DatasetsHoldTheRowsPythonReads) {
    const std::string sql = "SELECT id, name, price, day, pic, pic2 FROM t ORDER BY id";
    auto form = MakeForm({{"Q1", {"ID", "NAME", "PRICE", "DAY", "PIC", "PIC2"}, sql + " -- all rows"},
                          // More columns than fields: the last cells stay empty.
                          {"Q2", {"ID", "NAME", "EXTRA"}, "SELECT id, name FROM t WHERE id = 1"},
                          // Fewer columns than fields: the others are not read.
                          {"Q3", {"ID"}, "SELECT id, pic FROM t WHERE id = 1"},
                          {"Q4", {"N"}, "SELECT count(*) FROM t WHERE name LIKE '%#%'"}});
    AddDataSource(*form);
    target.SetAt(CString("OLD"), NewDataset());
    ASSERT_TRUE(LoadFormData(context, *form, {CString("Q1"), CString("Q2"), CString("Q3"), CString("Q4")},
                             target, error))
        << error.ToUtf8();
    EXPECT_TRUE(sink.Entries().empty());
    EXPECT_EQ(Get("OLD"), nullptr);

    std::vector<std::string> blobs;
    Table want = Expected(sql, blobs);
    ASSERT_EQ(want.size(), 4u);
    auto q1 = Get("Q1");
    ASSERT_NE(q1, nullptr);
    EXPECT_EQ(q1->columnCount, 6);
    Table rows = Rows(*q1);
    ASSERT_EQ(rows.size(), want.size());
    size_t blob = 0;
    std::vector<std::string> names;
    for (size_t r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), 6u);
        for (size_t c = 0; c < 6; ++c) {
            if (want[r][c] != "<picture>") {
                EXPECT_EQ(rows[r][c], want[r][c]) << "row " << r << " cell " << c;
                continue;
            }
            names.push_back(rows[r][c]);
            CString value;
            ASSERT_TRUE(pictures.Lookup(CString::FromUtf8(rows[r][c]), value)) << rows[r][c];
            std::string path = value.ToUtf8().substr(strlen("LOCALFILE:"));
            EXPECT_EQ(path.rfind(temp.Path() + "/ADOBLOB/", 0), 0u) << path;
            EXPECT_TRUE(pictures.IsOwnPicturePath(CString::FromUtf8(path)));
            EXPECT_EQ(zeltest::ReadFileBytes(path), blobs[blob++]);
        }
    }
    EXPECT_EQ(blob, blobs.size());
    // Two pictures of one record get consecutive names and files of their own.
    EXPECT_EQ(names, (std::vector<std::string>{"BLOB_0", "BLOB_1", "BLOB_2"}));
    EXPECT_EQ(rows[0][3], "2024-03-05 00:00:00");

    EXPECT_EQ(Rows(*Get("Q2")), (Table{{"1", "홍길동", ""}}));
    EXPECT_EQ(Rows(*Get("Q3")), (Table{{"1"}}));
    EXPECT_EQ(pictures.GetCount(), 3);
    // '#' inside the query reaches the database as written.
    EXPECT_EQ(Rows(*Get("Q4")), (Table{{"1"}}));

    pictures.Cleanup();
    EXPECT_FALSE(std::filesystem::exists(temp.Path() + "/ADOBLOB"));
}

TEST_F(AdoDataLoadTest, ArgumentsAreBoundAsParameters) {
    struct Case {
        const char* type;
        const char* value;
        const char* sql;
        Table want;
    } cases[] = {
        {"STRING", "' OR ''='", "SELECT id FROM t WHERE name = :A", {}},
        {"STRING", "x' OR '1'='1", "SELECT id FROM t WHERE name = :A", {{"4"}}},
        {"STRING", "1 OR 1=1", "SELECT id FROM t WHERE id = :A", {}},
        {"STRING", "홍길동", "SELECT id FROM t WHERE name = :A", {{"1"}}},
        {"NUMBER", "3", "SELECT id FROM t WHERE id = :A", {{"3"}}},
        {"NUMBER", "abc", "SELECT id FROM t WHERE coalesce(price, 0) > :A ORDER BY id", {{"1"}, {"4"}}},
        {"DATE", "20240305", "SELECT id FROM t WHERE day = :A", {{"1"}}},
        {"DATE", "2024-03-05", "SELECT id FROM t WHERE day = :A", {{"1"}}},
        {"DATETIME", "2023-12-31 23:59:58", "SELECT id FROM t WHERE day = :A", {{"3"}}},
        // A DATE read from a date-and-time text has no valid parts: NULL.
        {"DATE", "2024-03-05 00:00:00", "SELECT count(*) FROM t WHERE :A IS NULL", {{"4"}}},
        {"DATE", "20241305", "SELECT count(*) FROM t WHERE :A IS NULL", {{"4"}}},
        {"STRING", "", "SELECT count(*) FROM t WHERE :A = ''", {{"4"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.value + " " + c.sql);
        auto form = MakeForm({{"Q", {"A"}, c.sql}});
        AddDataSource(*form);
        SetArgs(*form, {{"A", c.type, c.value}});
        ASSERT_TRUE(LoadFormData(context, *form, {CString("Q")}, target, error)) << error.ToUtf8();
        auto got = Get("Q");
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(Rows(*got), c.want);
    }
}

TEST_F(AdoDataLoadTest, ConnectionFailuresStopTheLoad) {
    auto form = MakeForm({{"Q", {"A"}, "SELECT 1"}});
    AddDataSource(*form);
    struct Case {
        const char* what;
        AdoConnectionValues values;
    } cases[] = {
        {"missing file",
         {true, CString("SQLite"), CString::FromUtf8(temp.File("missing.sqlite")), CString("u"),
          CString(kPassword)}},
        {"unknown provider",
         {true, CString("Oracle.Nope"), CString::FromUtf8(db), CString("u"), CString(kPassword)}},
        {"unknown DSN",
         {true, CString("odbc"), CString("DSN=NoSuchDsn;PWD=") + CString(kPassword), CString("u"),
          CString(kPassword)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        context.adoConnection = c.values;
        target.SetAt(CString("Q"), NewDataset());
        EXPECT_FALSE(LoadFormData(context, *form, {CString("Q")}, target, error));
        EXPECT_EQ(error.ToUtf8(), "Connection is Faild!");
        EXPECT_EQ(target.GetCount(), 0);
        // The connection's own error box, with its code first, is the
        // control's to show; the load shows none of its own.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Left(6).ToUtf8(), "Code= ");
        EXPECT_TRUE(sink.Entries().empty());
        ExpectNoPassword();
    }
    EXPECT_FALSE(std::filesystem::exists(temp.File("missing.sqlite")));
}

TEST_F(AdoDataLoadTest, AFailingQueryIsReportedAndTheNextOneRuns) {
    auto form =
        MakeForm({{"BAD", {"A"}, "SELEC id FROM t"}, {"GOOD", {"A"}, "SELECT id FROM t WHERE id = 2"}});
    AddDataSource(*form);
    EXPECT_FALSE(LoadFormData(context, *form, {CString("BAD"), CString("GOOD")}, target, error));
    // The query's id, then the error text of the query runner.
    EXPECT_EQ(error.ToUtf8().rfind(
                  "The query BAD failed:\n[SQL Error]\nUnspecified error\nCode = 80004005\nSource = "
                  "ODBC\nDescription = ",
                  0),
              0u)
        << error.ToUtf8();
    EXPECT_NE(error.Find(CString("syntax error")), -1) << error.ToUtf8();
    EXPECT_EQ(Get("BAD"), nullptr);
    ASSERT_NE(Get("GOOD"), nullptr);
    EXPECT_EQ(Rows(*Get("GOOD")), (Table{{"2"}}));
    ExpectNoPassword();
}

TEST_F(AdoDataLoadTest, MetaDefinitionsLoadWithoutBeingAsked) {
    auto form = MakeForm({{"Q", {"A"}, "SELECT 1"}, {"NOT_ASKED", {"A"}, "SELECT 2"}});
    auto metaForm = MakeForm({{"M1", {"N"}, "SELECT count(*) FROM t"}, {"M2", {"N"}, "  "}});
    auto meta = std::make_unique<SqlInfoMap>();
    for (auto& e : *metaForm->GetSqlInfos())
        (*meta)[e.first] = std::move(e.second);
    form->SetMetaSqlInfos(std::move(meta));
    AddDataSource(*form);
    ASSERT_TRUE(LoadFormData(context, *form, {CString("Q")}, target, error)) << error.ToUtf8();
    EXPECT_NE(Get("Q"), nullptr);
    EXPECT_EQ(Get("NOT_ASKED"), nullptr);
    ASSERT_NE(Get("M1"), nullptr);
    EXPECT_EQ(Rows(*Get("M1")), (Table{{"4"}}));
    // A meta definition without a query asks nothing of the database.
    EXPECT_EQ(Get("M2"), nullptr);
    // An empty id list clears the map and opens no connection.
    context.adoConnection.dataSource = CString::FromUtf8(temp.File("missing.sqlite"));
    EXPECT_TRUE(LoadFormData(context, *form, {}, target, error));
    EXPECT_EQ(target.GetCount(), 0);
    EXPECT_TRUE(sink.Entries().empty());
    EXPECT_TRUE(shown.empty());
}

TEST(AdoStoredProcedure, CallEscapesAreAdaptedForSqlServer) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"{call p(?, ?)}", "SET NOCOUNT ON;\n{call p(?, ?)}"},
        {"{call p( )}", "SET NOCOUNT ON;\n{call p}"},
        {"{call p()}", "SET NOCOUNT ON;\n{call p}"},
        {"{CALL p()}", "{CALL p()}"},
        {"call p()", "call p()"},
        {"SELECT 1", "SELECT 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdaptStoredProcedureCall(CString(c.in)).ToUtf8(), c.out) << c.in;
}

TEST(AdoErrorTexts, ComposedFromTheError) {
    ComError full(E_FAIL, CString("ODBC"), CString("HY000: boom"));
    EXPECT_EQ(FormatSqlError(full).ToUtf8(),
              "[SQL Error]\nUnspecified error\nCode = 80004005\nSource = ODBC\nDescription = HY000: boom");
    ComError bare(E_POINTER);
    EXPECT_EQ(FormatSqlError(bare).ToUtf8(),
              "[SQL Error]\nInvalid pointer\nCode = 80004003\nSource = (null)\nDescription = (null)");
    EXPECT_EQ(AdoErrorText(bare).ToUtf8(),
              "Code= 80004003\nCode meaning= Invalid pointer\nSource= (null)\nDescription= (null)");
}

TEST(AdoCellTexts, ByValueKind) {
    zeltest::ScratchFolder temp;
    CPictureStore pictures(CString::FromUtf8(temp.Path()));
    using platform::AdoValue;
    struct Case {
        AdoValue value;
        const char* text;
    } cases[] = {
        {AdoValue(), ""},
        {AdoValue::Text(CString("가 b")), "가 b"},
        {AdoValue::Integer(-9007199254740993), "-9007199254740993"},
        {AdoValue::Double(0.1), "0.1"},
        {AdoValue::Double(-2.0), "-2"},
        {AdoValue::Bool(true), "True"},
        {AdoValue::Date({2024, 3, 5, 0, 0, 0}), "2024-03-05 00:00:00"},
        {AdoValue::Date({2024, 2, 29, 23, 59, 59}), "2024-02-29 23:59:59"},
        {AdoValue::Date({0, 0, 0, 0, 0, 0}), "Invalid DateTime"},
        {AdoValue::Date({2023, 2, 29, 0, 0, 0}), "Invalid DateTime"},
        {AdoValue::Bytes({}), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdoCellText(c.value, pictures).ToUtf8(), c.text) << c.text;
    EXPECT_EQ(pictures.GetCount(), 0);
    EXPECT_THROW(FetchAdoRecordset(nullptr, *NewDataset(), pictures), ComError);
}

} // namespace
