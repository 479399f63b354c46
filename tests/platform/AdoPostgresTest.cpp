// The database layer against a PostgreSQL server of its own, started in a
// temp folder for the test and reached through psqlODBC over its socket.
// The expected texts come from the psql program. The server refuses to run
// as root, so under root it runs as nobody in a folder that nobody owns.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/Ado.h"
#include "support/ReportServerFixture.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

using namespace platform;

namespace {

std::string FindServerBin() {
    int status = 0;
    std::string out = zeltest::RunCommand(
        "dirname \"$(readlink -f \"$(command -v initdb 2>/dev/null || ls /usr/lib/postgresql/*/bin/initdb "
        "2>/dev/null | tail -1)\")\"",
        &status);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    if (status != 0 || out.empty() || !zeltest::FileExists(out + "/initdb") ||
        !zeltest::FileExists(out + "/pg_ctl") || !zeltest::FileExists(out + "/psql"))
        return std::string();
    return out;
}

class AdoPostgresTest : public ::testing::Test {
protected:
    void SetUp() override {
        bin = FindServerBin();
        ZEL_REQUIRE_CHECKER(bin.empty()
                                ? std::string("no PostgreSQL server programs (scripts/setup installs them)")
                                : std::string());
        if (geteuid() == 0) {
            zeltest::GiveToUnprivileged(temp.Path());
            asServer = "setpriv --reuid=" + std::to_string(zeltest::kNobody) +
                       " --regid=" + std::to_string(zeltest::kNobody) + " --clear-groups ";
        }
        port = std::to_string(40000 + getpid() % 20000);
        int status = 0;
        zeltest::RunCommand(asServer + bin + "/initdb -D " + temp.File("data") +
                                " -U zel --auth=trust -E UTF8 --locale=C >/dev/null 2>&1",
                            &status);
        ASSERT_EQ(status, 0) << "initdb";
        zeltest::RunCommand(asServer + bin + "/pg_ctl -D " + temp.File("data") + " -l " + temp.File("log") +
                                " -w -t 20 -o \"-k " + temp.Path() + " -p " + port +
                                " -c listen_addresses=''\" start >/dev/null 2>&1",
                            &status);
        ASSERT_EQ(status, 0) << zeltest::ReadFileBytes(temp.File("log"));
        started = true;
        Psql("CREATE TABLE t (id int, name text, amount numeric(10,2), day date, stamp timestamp, pic bytea);"
             "INSERT INTO t VALUES (1, '홍길동', 12.50, '2024-03-05', '2024-03-05 10:20:30', '\\x0001ff'),"
             "(2, NULL, NULL, NULL, NULL, NULL), (3, 'x'' OR ''1''=''1', -3, '1999-12-31', NULL, NULL);");
    }
    void TearDown() override {
        if (started)
            zeltest::RunCommand(asServer + bin + "/pg_ctl -D " + temp.File("data") +
                                " -m immediate stop >/dev/null 2>&1");
    }

    std::string Psql(const std::string& sql) {
        int status = 0;
        std::string out = zeltest::RunCommand(bin + "/psql -X -At -F '|' -h " + temp.Path() + " -p " + port +
                                                  " -U zel -d postgres -c \"" + sql + "\"",
                                              &status);
        EXPECT_EQ(status, 0) << sql;
        return out;
    }

    CString ConnectionString() const {
        return CString::FromUtf8("Provider=PostgreSQL;Data Source={Server=" + temp.Path() + ";Port=" + port +
                                 ";Database=postgres};User ID=zel;Password=Pw-pg-1");
    }

    zeltest::ScratchFolder temp;
    std::string bin;
    std::string asServer; // the command prefix that drops root for the server
    std::string port;
    bool started = false;
};

TEST_F(AdoPostgresTest, ValuesAndBoundParameters) {
    AdoConnection c;
    c.SetConnectionString(ConnectionString());
    c.Open(CString(), CString(), CString());
    EXPECT_EQ(c.GetDbmsName().ToUtf8(), "PostgreSQL");

    AdoCommand command;
    command.SetActiveConnection(c);
    command.SetCommandText(
        CString("SELECT id, name, amount, day, stamp, pic FROM t WHERE id <> ? ORDER BY id"));
    command.AppendParameter(AdoDataType::Double, AdoValue::Double(3), 24);
    auto rs = command.Execute();
    // psql's texts of the same rows: "1|홍길동|12.50|2024-03-05|2024-03-05 10:20:30|\x0001ff".
    std::string want = Psql("SELECT id, name, amount, day, stamp, pic FROM t WHERE id <> 3 ORDER BY id");
    EXPECT_EQ(want, "1|홍길동|12.50|2024-03-05|2024-03-05 10:20:30|\\x0001ff\n2|||||\n");
    ASSERT_FALSE(rs->IsEOF());
    EXPECT_EQ(rs->GetFieldValue(0).GetInteger(), 1);
    EXPECT_EQ(rs->GetFieldValue(1).GetText().ToUtf8(), "홍길동");
    EXPECT_EQ(rs->GetFieldValue(2).GetText().ToUtf8(), "12.5");
    const AdoDateTime& day = rs->GetFieldValue(3).GetDate();
    EXPECT_EQ(std::vector<int>({day.year, day.month, day.day}), (std::vector<int>{2024, 3, 5}));
    const AdoDateTime& stamp = rs->GetFieldValue(4).GetDate();
    EXPECT_EQ(std::vector<int>({stamp.hour, stamp.minute, stamp.second}), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(rs->GetFieldValue(5).GetBytes(), (std::vector<uint8_t>{0, 1, 255}));
    rs->MoveNext();
    for (int i = 1; i < 6; ++i)
        EXPECT_TRUE(rs->GetFieldValue(i).IsNull()) << i;
    rs->MoveNext();
    EXPECT_TRUE(rs->IsEOF());

    struct Case {
        AdoDataType type;
        AdoValue value;
        const char* sql;
        int64_t count;
    } cases[] = {
        {AdoDataType::VarChar, AdoValue::Text(CString("홍길동")), "SELECT count(*) FROM t WHERE name = ?", 1},
        {AdoDataType::VarChar, AdoValue::Text(CString("' OR ''='")), "SELECT count(*) FROM t WHERE name = ?",
         0},
        {AdoDataType::VarChar, AdoValue::Text(CString("x' OR '1'='1")),
         "SELECT count(*) FROM t WHERE name = ?", 1},
        {AdoDataType::DBDate, AdoValue::Date({2024, 3, 5, 0, 0, 0}), "SELECT count(*) FROM t WHERE day = ?",
         1},
        {AdoDataType::DBTimeStamp, AdoValue::Date({2024, 3, 5, 10, 20, 30}),
         "SELECT count(*) FROM t WHERE stamp = ?", 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sql);
        AdoCommand q;
        q.SetActiveConnection(c);
        q.SetCommandText(CString(k.sql));
        q.AppendParameter(k.type, k.value, 1);
        auto r = q.Execute();
        ASSERT_FALSE(r->IsEOF());
        EXPECT_EQ(r->GetFieldValue(0).GetInteger(), k.count);
    }

    // A command time-out ends a query that runs longer.
    AdoCommand slow;
    slow.SetActiveConnection(c);
    slow.SetCommandText(CString("SELECT pg_sleep(5)"));
    slow.SetCommandTimeout(1);
    EXPECT_THROW(slow.Execute(), ComError);

    AdoCommand bad;
    bad.SetActiveConnection(c);
    bad.SetCommandText(CString("SELEC 1"));
    try {
        bad.Execute();
        ADD_FAILURE();
    } catch (const ComError& e) {
        EXPECT_NE(e.Description().Find(CString("syntax error")), -1) << e.Description().ToUtf8();
    }
    c.Close();

    // A wrong password user: the server refuses, the text holds no password.
    AdoConnection refused;
    refused.SetConnectionString(CString::FromUtf8("Provider=PostgreSQL;Data Source={Server=" + temp.Path() +
                                                  ";Port=" + port +
                                                  ";Database=nodb};User ID=zel;Password=Pw-pg-1"));
    try {
        refused.Open(CString(), CString(), CString());
        ADD_FAILURE();
    } catch (const ComError& e) {
        EXPECT_FALSE(e.Description().IsEmpty());
        EXPECT_EQ(e.Description().Find(CString("Pw-pg-1")), -1) << e.Description().ToUtf8();
    }
}

} // namespace
