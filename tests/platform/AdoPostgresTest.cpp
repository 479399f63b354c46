// The database layer against a PostgreSQL server of its own (the shared
// test server fixture), reached through psqlODBC over its socket. The
// expected texts come from the psql program.

#include <gtest/gtest.h>

#include "platform/Ado.h"
#include "support/PgServerFixture.h"

using namespace platform;

namespace {

class AdoPostgresTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEL_START_PG_SERVER(pg);
        ASSERT_TRUE(pg.CreateTable(
            "t", "id int, name text, amount numeric(10,2), day date, stamp timestamp, pic bytea",
            {{"1", "홍길동", "12.50", "2024-03-05", "2024-03-05 10:20:30", "\\x0001ff"},
             {"2", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
             {"3", "x' OR '1'='1", "-3", "1999-12-31", std::nullopt, std::nullopt}}))
            << pg.LastError();
    }

    std::string Psql(const std::string& sql) {
        zeltest::ProcessResult result = pg.Psql(sql);
        EXPECT_EQ(result.status, 0) << sql << ": " << result.errors;
        return result.output;
    }

    CString ConnectionString(const std::string& database = "postgres") const {
        return CString::FromUtf8(pg.ConnectionString(database, "Pw-pg-1"));
    }

    zeltest::PgServerFixture pg;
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

    // A command time-out ends a query that runs longer: far longer, so that
    // only the time-out can have ended it, however slow the machine.
    AdoCommand slow;
    slow.SetActiveConnection(c);
    slow.SetCommandText(CString("SELECT pg_sleep(120)"));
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
    refused.SetConnectionString(ConnectionString("nodb"));
    try {
        refused.Open(CString(), CString(), CString());
        ADD_FAILURE();
    } catch (const ComError& e) {
        EXPECT_FALSE(e.Description().IsEmpty());
        EXPECT_EQ(e.Description().Find(CString("Pw-pg-1")), -1) << e.Description().ToUtf8();
    }
}

// The fixture's table from rows keeps every text as given (the characters
// COPY escapes included), tells an empty text from NULL, and names a row the
// server refuses.
TEST_F(AdoPostgresTest, TableFromRowsKeepsTexts) {
    const std::vector<std::optional<std::string>> texts = {"tab\there", "two\nlines\r", "back\\slash \\N",
                                                           "",          std::nullopt,   "한글 text"};
    std::vector<zeltest::PgRow> rows;
    for (size_t i = 0; i < texts.size(); ++i)
        rows.push_back({std::to_string(i), texts[i]});
    ASSERT_TRUE(pg.CreateTable("texts", "n int, s text", rows)) << pg.LastError();
    EXPECT_EQ(Psql("SELECT count(*), count(s) FROM texts"), "6|5\n");

    AdoConnection c;
    c.SetConnectionString(ConnectionString());
    c.Open(CString(), CString(), CString());
    AdoCommand command;
    command.SetActiveConnection(c);
    command.SetCommandText(CString("SELECT s FROM texts ORDER BY n"));
    auto rs = command.Execute();
    for (const auto& want : texts) {
        ASSERT_FALSE(rs->IsEOF());
        if (want)
            EXPECT_EQ(rs->GetFieldValue(0).GetText().ToUtf8(), *want);
        else
            EXPECT_TRUE(rs->GetFieldValue(0).IsNull());
        rs->MoveNext();
    }
    EXPECT_TRUE(rs->IsEOF());

    EXPECT_FALSE(pg.CreateTable("numbers", "n int", {{"1"}, {"not a number"}}));
    EXPECT_NE(pg.LastError().find("invalid input syntax"), std::string::npos) << pg.LastError();
}

} // namespace
