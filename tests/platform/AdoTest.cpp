// The database layer against a real SQLite database file, created by
// python's sqlite3 module, through the SQLite ODBC driver.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/Ado.h"
#include "support/ReportServerFixture.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

using namespace platform;

namespace {

class AdoSqliteTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = temp.File("data.sqlite");
        std::ofstream(temp.File("make.py")) << R"PY(
import sqlite3, sys
con = sqlite3.connect(sys.argv[1])
con.execute("CREATE TABLE t (id INTEGER, name TEXT, price REAL, day DATE, pic BLOB, amount NUMERIC(10,2))")
con.executemany("INSERT INTO t VALUES (?, ?, ?, ?, ?, ?)", [
    (1, "홍길동", 1.5, "2024-03-05", bytes([0, 1, 2, 255]), "12.50"),
    (2, None, None, None, None, None),
])
con.commit()
)PY";
        int status = 0;
        zeltest::RunCommand("python3 " + temp.File("make.py") + " " + db, &status);
        ASSERT_EQ(status, 0);
    }

    void Open(AdoConnection& c) {
        c.SetConnectionString(CString("Provider=SQLite3;Data Source=") +
                              QuoteConnectionValue(CString::FromUtf8(db)));
        c.Open(CString(), CString(), CString());
    }

    zeltest::ScratchFolder temp;
    std::string db;
};

TEST(AdoConnectionText, ValuesAreBracedSoTheyCannotAddKeywords) {
    struct Case {
        const char* value;
        const char* quoted;
    } cases[] = {
        {"plain", "plain"},   {"a;Driver=evil", "{a;Driver=evil}"},
        {"x}y", "{x}}y}"},    {"{braced}", "{{braced}}}"},
        {" lead", "{ lead}"}, {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CString quoted = QuoteConnectionValue(CString(c.value));
        EXPECT_EQ(quoted.ToUtf8(), c.quoted);
        // Parsing the text back gives exactly one pair with the value.
        auto pairs = ParseConnectionText(CString("K=") + quoted + CString(";Other=1"));
        ASSERT_EQ(pairs.size(), 2u);
        EXPECT_EQ(pairs[0].second.ToUtf8(), c.value);
        EXPECT_EQ(pairs[1].first.ToUtf8(), "Other");
    }
}

TEST(AdoConnectionText, AnyValueRoundTripsAsOneValue) {
    // Values made of the characters that matter to the syntax: each must come
    // back as exactly the value it was, never as a further keyword.
    const char16_t alphabet[] = u";{}= \t\"'a가";
    uint32_t seed = 12345;
    for (int round = 0; round < 3000; ++round) {
        CString value;
        seed = seed * 1103515245u + 12345u;
        int length = static_cast<int>((seed >> 16) % 8);
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            value += alphabet[(seed >> 16) % (sizeof alphabet / sizeof alphabet[0] - 1)];
        }
        CString text = BuildOdbcConnectionText(
            {{CString("K"), value}, {CString("Driver"), value}, {CString("Z"), CString("1")}});
        auto pairs = ParseConnectionText(text);
        ASSERT_EQ(pairs.size(), 3u) << text.ToUtf8();
        EXPECT_EQ(pairs[0].second, value) << text.ToUtf8();
        EXPECT_EQ(pairs[1].second, value) << text.ToUtf8();
        EXPECT_EQ(pairs[2].first.ToUtf8(), "Z");
    }
}

TEST(AdoConnectionText, ProvidersMapToOdbcConnections) {
    struct Case {
        const char* adoText;
        const char* user;
        const char* password;
        std::vector<std::string> parts; // each must appear in the ODBC text
    } cases[] = {
        {"Provider=sqlite;Data Source=/tmp/a b.db",
         "",
         "",
         {"Driver={", "Database=/tmp/a b.db", "NoCreat=1"}},
        {"Provider=PostgreSQL;Data Source=db.example:5433/sales;User ID=u;Password={p;x}",
         "",
         "",
         {"Server=db.example", "Port=5433", "Database=sales", "UID=u", "PWD={p;x}"}},
        {"Provider=PGSQL;Data Source={Server=h;Database=d};User ID=u",
         "",
         "",
         {"Server=h", "Database=d", "UID=u"}},
        {"MyDsn", "scott", "tiger", {"DSN=MyDsn", "UID=scott", "PWD=tiger"}},
        {"DSN=x;UID=old;PWD=old", "new", "secret", {"DSN=x", "UID=new", "PWD=secret"}},
        {"Provider=MSDASQL;Data Source=Reports", "", "", {"DSN=Reports"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adoText);
        std::string odbc =
            MapAdoConnectionString(CString(c.adoText), CString(c.user), CString(c.password)).ToUtf8();
        for (const std::string& part : c.parts)
            EXPECT_NE(odbc.find(part), std::string::npos) << odbc;
        EXPECT_EQ(odbc.find("old"), std::string::npos) << odbc;
    }
}

TEST(AdoConnectionText, UnknownProviderFailsWithoutThePassword) {
    for (const char* text : {"Provider=;Data Source=x;User ID=u;Password=Pw-123456",
                             "Provider=Nope.1;Data Source=x;User ID=u;Password=Pw-123456"}) {
        AdoConnection c;
        c.SetConnectionString(CString(text));
        try {
            c.Open(CString(), CString(), CString());
            ADD_FAILURE() << text;
        } catch (const ComError& e) {
            EXPECT_EQ(static_cast<uint32_t>(e.Error()), 0x800A0E7Au);
            EXPECT_EQ(e.Description().ToUtf8(),
                      "Provider cannot be found. It may not be properly installed.");
        }
        EXPECT_EQ(c.GetState(), 0);
    }
}

TEST(AdoConnectionText, DriverErrorsNeverShowThePassword) {
    // The driver manager fails on the unknown DSN; its text must not carry
    // the password, whichever way it was given.
    AdoConnection c;
    try {
        c.Open(CString("DSN=NoSuchDsnHere;PWD={Pw-987;654}"), CString("u"), CString());
        ADD_FAILURE();
    } catch (const ComError& e) {
        EXPECT_FALSE(e.Description().IsEmpty());
        EXPECT_EQ(e.Description().Find(CString("Pw-987")), -1) << e.Description().ToUtf8();
    }
    try {
        c.Open(CString("NoSuchDsnHere"), CString("u"), CString("Pw-987654"));
        ADD_FAILURE();
    } catch (const ComError& e) {
        EXPECT_EQ(e.Description().Find(CString("Pw-987654")), -1) << e.Description().ToUtf8();
    }
    // The mask covers any text the driver echoes.
    EXPECT_EQ(MaskSecret(CString("login as u/Pw-1 failed: Pw-1"), {CString("Pw-1")}).ToUtf8(),
              "login as u/**** failed: ****");
}

TEST_F(AdoSqliteTest, FieldValuesKeepTheirKinds) {
    AdoConnection c;
    Open(c);
    EXPECT_EQ(c.GetState(), 1);
    EXPECT_EQ(c.GetDbmsName().ToUtf8(), "SQLite");
    AdoCommand command;
    command.SetActiveConnection(c);
    command.SetCommandText(CString("SELECT id, name, price, day, pic, amount FROM t ORDER BY id"));
    auto rs = command.Execute();
    ASSERT_FALSE(rs->IsEOF());
    ASSERT_EQ(rs->GetFieldCount(), 6);
    EXPECT_EQ(rs->GetFieldValue(0).GetKind(), AdoValue::Kind::Integer);
    EXPECT_EQ(rs->GetFieldValue(0).GetInteger(), 1);
    EXPECT_EQ(rs->GetFieldValue(1).GetText().ToUtf8(), "홍길동");
    EXPECT_EQ(rs->GetFieldValue(2).GetKind(), AdoValue::Kind::Double);
    EXPECT_DOUBLE_EQ(rs->GetFieldValue(2).GetDouble(), 1.5);
    ASSERT_EQ(rs->GetFieldValue(3).GetKind(), AdoValue::Kind::Date);
    EXPECT_EQ(rs->GetFieldValue(3).GetDate().year, 2024);
    EXPECT_EQ(rs->GetFieldValue(3).GetDate().month, 3);
    EXPECT_EQ(rs->GetFieldValue(3).GetDate().day, 5);
    ASSERT_EQ(rs->GetFieldValue(4).GetKind(), AdoValue::Kind::Bytes);
    EXPECT_EQ(rs->GetFieldValue(4).GetBytes(), (std::vector<uint8_t>{0, 1, 2, 255}));
    rs->MoveNext();
    ASSERT_FALSE(rs->IsEOF());
    for (int i = 1; i < 6; ++i)
        EXPECT_TRUE(rs->GetFieldValue(i).IsNull()) << i;
    rs->MoveNext();
    EXPECT_TRUE(rs->IsEOF());
    EXPECT_THROW(rs->GetFieldValue(0), ComError);
    EXPECT_THROW(rs->MoveNext(), ComError);
    rs->Close();
    EXPECT_THROW(rs->IsEOF(), ComError);
    c.Close();
    EXPECT_EQ(c.GetState(), 0);
    EXPECT_THROW(c.Close(), ComError);
}

TEST_F(AdoSqliteTest, ParametersAreBoundNeverSpliced) {
    AdoConnection c;
    Open(c);
    auto count = [&](const AdoValue& v) {
        AdoCommand command;
        command.SetActiveConnection(c);
        command.SetCommandText(CString("SELECT count(*) FROM t WHERE name = ?"));
        command.AppendParameter(AdoDataType::VarChar, v, 1);
        auto rs = command.Execute();
        return rs->GetFieldValue(0).GetInteger();
    };
    EXPECT_EQ(count(AdoValue::Text(CString("홍길동"))), 1);
    EXPECT_EQ(count(AdoValue::Text(CString("x' OR '1'='1"))), 0);
    EXPECT_EQ(count(AdoValue()), 0);

    AdoCommand command;
    command.SetActiveConnection(c);
    command.SetCommandText(CString("SELECT ?, ?, ?, ?"));
    command.AppendParameter(AdoDataType::Double, AdoValue::Double(2.25), 24);
    command.AppendParameter(AdoDataType::DBDate, AdoValue::Date({2024, 3, 5, 0, 0, 0}), 24);
    command.AppendParameter(AdoDataType::DBTimeStamp, AdoValue::Date({2024, 3, 5, 10, 20, 30}), 24);
    command.AppendParameter(AdoDataType::VarChar, AdoValue::Text(CString("가나")), 2);
    auto rs = command.Execute();
    ASSERT_FALSE(rs->IsEOF());
    auto text = [&](int i) {
        const AdoValue& v = rs->GetFieldValue(i);
        return v.GetKind() == AdoValue::Kind::Double ? std::to_string(v.GetDouble()) : v.GetText().ToUtf8();
    };
    EXPECT_EQ(text(0).substr(0, 4), "2.25");
    EXPECT_EQ(text(1), "2024-03-05");
    EXPECT_EQ(text(2), "2024-03-05 10:20:30");
    EXPECT_EQ(text(3), "가나");
}

TEST_F(AdoSqliteTest, FailuresCarryTheDriversText) {
    AdoConnection c;
    Open(c);
    AdoCommand command;
    command.SetActiveConnection(c);
    command.SetCommandText(CString("SELEC id FROM t"));
    try {
        command.Execute();
        ADD_FAILURE();
    } catch (const ComError& e) {
        EXPECT_EQ(e.Error(), E_FAIL);
        EXPECT_EQ(e.ErrorMessage().ToUtf8(), "Unspecified error");
        EXPECT_NE(e.Description().Find(CString("syntax error")), -1) << e.Description().ToUtf8();
    }
    // A database file that is not there is an error, and none is created.
    AdoConnection missing;
    std::string path = temp.File("missing.sqlite");
    missing.SetConnectionString(CString::FromUtf8("Provider=SQLite;Data Source=" + path));
    EXPECT_THROW(missing.Open(CString(), CString(), CString()), ComError);
    EXPECT_FALSE(zeltest::FileExists(path));
    // A recordset still open when its connection closes: the close goes
    // through and the recordset can still be released safely.
    {
        AdoCommand command2;
        command2.SetActiveConnection(c);
        command2.SetCommandText(CString("SELECT id FROM t"));
        auto rs = command2.Execute();
        c.Close();
        EXPECT_EQ(c.GetState(), 0);
        rs.reset();
        EXPECT_THROW(command2.Execute(), ComError);
    }
    // A command without an open connection.
    AdoCommand orphan;
    orphan.SetCommandText(CString("SELECT 1"));
    EXPECT_THROW(orphan.Execute(), ComError);
}

} // namespace
